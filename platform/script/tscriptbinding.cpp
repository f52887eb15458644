#include "tscriptbinding.h"

#include <QScriptContext>
#include <QScriptEngine>

namespace TScriptBinding {

Image::Image(const TImageP &img) : m_img(img) {}
Image::~Image() {}

Level::Level(TXshSimpleLevel *level) : m_level(level) {}
Level::~Level() {}

namespace {

// The script's garbage collector owns what a script makes.
QScriptValue newImage(QScriptContext *, QScriptEngine *engine) {
  return engine->newQObject(new Image(), QScriptEngine::ScriptOwnership);
}

QScriptValue newLevel(QScriptContext *, QScriptEngine *engine) {
  return engine->newQObject(new Level(), QScriptEngine::ScriptOwnership);
}

}  // namespace

void defineBindings(QScriptEngine *engine) {
  QScriptValue global = engine->globalObject();
  global.setProperty("Image", engine->newFunction(newImage));
  global.setProperty("Level", engine->newFunction(newLevel));
}

}  // namespace TScriptBinding
