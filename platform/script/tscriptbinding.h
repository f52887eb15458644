#pragma once

// The script objects that stand for images and levels. Scripts make empty
// ones with "new Image()" and "new Level()"; the program hands filled ones to
// scripts as wrapped objects.

#include "timage.h"
#include "txshsimplelevel.h"

#include <QObject>

class QScriptEngine;

namespace TScriptBinding {

class Image final : public QObject {
  Q_OBJECT

public:
  explicit Image(const TImageP &img = TImageP());
  ~Image() override;

  // Possibly empty.
  TImageP getImg() const { return m_img; }

private:
  TImageP m_img;
};

class Level final : public QObject {
  Q_OBJECT

public:
  explicit Level(TXshSimpleLevel *level = nullptr);
  ~Level() override;

  // The drawing level; null for an empty level.
  TXshSimpleLevel *getSimpleLevel() const { return m_level.getPointer(); }

private:
  TXshSimpleLevelP m_level;
};

// Adds the constructors "Image" and "Level" to the engine's global object.
void defineBindings(QScriptEngine *engine);

}  // namespace TScriptBinding
