#include "scriptconsolepanel.h"

#include "floatingpanelcommand.h"
#include "kravofolder.h"
#include "scriptconsole.h"
#include "scriptengine.h"
#include "tapp.h"
#include "tfilepath.h"
#include "tfilestatus.h"
#include "tscriptbinding.h"
#include "tselectionhandle.h"

#include <QFileDialog>
#include <QMainWindow>
#include <QScriptContext>
#include <QScriptEngine>
#include <QStringList>

namespace {

struct FlipbookShowers {
  ScriptConsolePanel::ImageShower showImage;
  ScriptConsolePanel::LevelShower showLevel;
};

FlipbookShowers &flipbookShowers() {
  static FlipbookShowers showers;
  return showers;
}

RunScriptCommand::PathChooser &pathChooser() {
  static RunScriptCommand::PathChooser chooser;
  return chooser;
}

// Runs on the evaluating thread: hands the call to the GUI thread.
QScriptValue mainThreadRelay(QScriptContext *context, QScriptEngine *) {
  const QScriptValue function = context->callee().data();
  ScriptEngine *engine        = qobject_cast<ScriptEngine *>(function.data().toQObject());
  if (!engine) return QScriptValue();
  return engine->evaluateOnMainThread(function, context->argumentsObject());
}

// Makes name a global function of the engine that runs on the GUI thread.
void def(ScriptEngine *engine, const QString &name, QScriptEngine::FunctionSignature function) {
  QScriptEngine *scriptEngine = engine->getQScriptEngine();
  QScriptValue native         = scriptEngine->newFunction(function);
  native.setData(scriptEngine->newQObject(engine));
  QScriptValue relay = scriptEngine->newFunction(mainThreadRelay);
  relay.setData(native);
  QScriptValue global = scriptEngine->globalObject();
  global.setProperty(name, relay, global.propertyFlags(name));
}

QScriptValue view(QScriptContext *context, QScriptEngine *engine) {
  const QString wrongArguments = QStringLiteral("expected one argument : an image or a level");
  if (context->argumentCount() != 1) return context->throwError(wrongArguments);
  const QScriptValue argument    = context->argument(0);
  auto *image                    = qscriptvalue_cast<TScriptBinding::Image *>(argument);
  auto *level                    = qscriptvalue_cast<TScriptBinding::Level *>(argument);
  const FlipbookShowers &showers = flipbookShowers();
  if (image) {
    const TImageP img = image->getImg();
    if (!img) return context->throwError(QStringLiteral("Can't view an empty image"));
    if (showers.showImage) showers.showImage(img);
  } else if (level) {
    TXshSimpleLevel *sl = level->getSimpleLevel();
    if (!sl) return context->throwError(QStringLiteral("Can't view an empty level"));
    if (showers.showLevel) showers.showLevel(sl);
  } else
    return context->throwError(wrongArguments);
  return engine->globalObject().property("void");
}

QScriptValue dummy(QScriptContext *, QScriptEngine *engine) { return engine->nullValue(); }

QString chooseWithDialog(QFileDialog *dialog) {
  if (dialog->exec() != QDialog::Accepted) return QString();
  const QStringList files = dialog->selectedFiles();
  return files.isEmpty() ? QString() : files.first();
}

RunScriptCommand runScriptCommand;

}  // namespace

ScriptConsolePanel::ScriptConsolePanel(QWidget *parent, Qt::WindowFlags flags)
    : TPanel(parent, flags, TDockWidget::vertical) {
  setObjectName("ScriptConsole");
  setPanelType("ScriptConsole");
  setIsMaximizable(false);
  setWindowTitle(tr("Script Console"));

  m_scriptConsole = new ScriptConsole(this);
  def(m_scriptConsole->getEngine(), "view", view);
  def(m_scriptConsole->getEngine(), "dummy", dummy);

  setWidget(m_scriptConsole);
  setMinimumHeight(80);
  allowMultipleInstances(false);
  resize(800, 300);

  connect(m_scriptConsole, &QTextEdit::selectionChanged, this, &ScriptConsolePanel::selectNone);
}

ScriptConsolePanel::~ScriptConsolePanel() {}

void ScriptConsolePanel::executeCommand(const QString &cmd) {
  m_scriptConsole->executeCommand(cmd);
}

void ScriptConsolePanel::selectNone() {
  TApp::instance()->getCurrentSelection()->setSelection(nullptr);
}

void ScriptConsolePanel::setFlipbookShowers(ImageShower showImage, LevelShower showLevel) {
  flipbookShowers() = {std::move(showImage), std::move(showLevel)};
}

RunScriptCommand::RunScriptCommand() : MenuItemHandler("MI_RunScript") {}

void RunScriptCommand::setPathChooser(PathChooser chooser) { pathChooser() = std::move(chooser); }

QString RunScriptCommand::runCommandFor(const QString &path) {
  QString text = path;
  text.replace('\\', QLatin1String("\\\\"));
  text.replace('"', QLatin1String("\\\""));
  return QStringLiteral("run(\"%1\")").arg(text);
}

void RunScriptCommand::execute() {
  if (!m_dialog) {
    m_dialog = new QFileDialog(TApp::instance()->getMainWindow(), tr("Run script"));
    m_dialog->setObjectName("RunScriptPopup");
    m_dialog->setFileMode(QFileDialog::ExistingFile);
    m_dialog->setAcceptMode(QFileDialog::AcceptOpen);
    QStringList patterns;
    for (const char *type : {"qs", "js", "txt", "kravoscript"})
      patterns << QStringLiteral("*.%1").arg(type);
    m_dialog->setNameFilter(patterns.join(' '));
    const TFilePath library = KravoFolder::getLibraryFolder();
    const TFilePath scripts = library + "scripts";
    m_dialog->setDirectory((TFileStatus(scripts).isDirectory() ? scripts : library).getQString());
  }

  const QString path = pathChooser() ? pathChooser()(m_dialog) : chooseWithDialog(m_dialog);
  if (path.isEmpty()) return;

  auto *panel = qobject_cast<ScriptConsolePanel *>(
      OpenFloatingPanel::getOrOpenFloatingPanel("ScriptConsole"));
  if (!panel) return;
  panel->executeCommand(runCommandFor(path));
}
