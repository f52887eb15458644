#include "stopmotionmodule.h"

#include "commandmanager.h"
#include "dialogs.h"
#include "stopmotionpanelcontent.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <memory>
#include <vector>

namespace {

struct LoaderState {
  QString path;      // set by setPath
  QString error;     // of the last failed load
  bool loaded = false;
  bool told   = false;  // the user has been told of a failure
};

LoaderState &loaderState() {
  static LoaderState s;
  return s;
}

QString moduleTr(const char *text) { return QCoreApplication::translate("StopMotionModule", text); }

bool engineInstalled() { return StopMotionPanelContent::isInstalled(); }

QString tryLoad(const QString &file) {
  if (!QFileInfo::exists(file))
    return moduleTr("the file %1 is missing").arg(QDir::toNativeSeparators(file));
  // Never unloaded: once its static objects have registered themselves
  // (commands, providers), the program holds pointers into it, even when
  // it is then refused.
  static std::vector<std::unique_ptr<QLibrary>> libraries;
  libraries.emplace_back(new QLibrary(file));
  QLibrary *library = libraries.back().get();
  // Every symbol is bound now, so that a module that does not fit this
  // program fails here rather than when one of its functions first runs.
  library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
  if (!library->load()) {
    const QString reason = library->errorString();
    libraries.pop_back();
    return reason;
  }
  auto init = reinterpret_cast<bool (*)(int)>(library->resolve("quilboStopMotionModuleInit"));
  if (!init) return moduleTr("%1 is not a stop-motion module").arg(QDir::toNativeSeparators(file));
  if (!init(StopMotionModule::kInterfaceVersion))
    return moduleTr("%1 was built for another version of Quilbo").arg(QDir::toNativeSeparators(file));
  return QString();
}

// Runs a stop-motion command once the module has replaced this handler.
class LoadingCommand final : public MenuItemHandler {
  std::string m_id;

public:
  explicit LoadingCommand(const char *id) : MenuItemHandler(id), m_id(id) {}
  void execute() override {
    if (!StopMotionModule::load()) return;
    MenuItemHandler *engine = CommandManager::instance()->getMenuItemHandler(m_id.c_str());
    if (engine && engine != this) engine->execute();
  }
};

}  // namespace

namespace StopMotionModule {

QString path() {
  if (!loaderState().path.isEmpty()) return loaderState().path;
  const QString fromEnvironment = qEnvironmentVariable("QUILBO_STOPMOTION_MODULE");
  if (!fromEnvironment.isEmpty()) return fromEnvironment;
  return QDir(QCoreApplication::applicationDirPath()).filePath("quilbo-stopmotion.so");
}

void setPath(const QString &file) { loaderState().path = file; }

bool load() {
  LoaderState &s = loaderState();
  if (s.loaded || engineInstalled()) return true;
  const QString reason = tryLoad(path());
  s.loaded = reason.isEmpty();
  if (s.loaded) {
    s.error.clear();
    return true;
  }
  s.error = moduleTr("Stop motion is not available: its module could not be loaded (%1). "
               "The rest of Quilbo works as usual.")
                .arg(reason);
  if (!s.told) {
    s.told = true;
    RkGui::warning(s.error);
  }
  return false;
}

QString errorString() { return loaderState().error; }

void installCommands() {
  static const char *const ids[] = {
      "MI_StopMotionCapture",         "MI_StopMotionRaiseOpacity",
      "MI_StopMotionLowerOpacity",    "MI_StopMotionToggleLiveView",
      "MI_StopMotionToggleZoom",      "MI_StopMotionPickFocusCheck",
      "MI_StopMotionLowerSubsampling", "MI_StopMotionRaiseSubsampling",
      "MI_StopMotionJumpToCamera",    "MI_StopMotionRemoveFrame",
      "MI_StopMotionNextFrame",       "MI_StopMotionToggleUseLiveViewImages",
      "MI_StopMotionExportImageSequence", "MI_OpenGPhotoEventLog"};
  static std::vector<std::unique_ptr<LoadingCommand>> handlers;
  if (!handlers.empty()) return;
  for (const char *id : ids) {
    // A handler already there (the engine linked in) stays.
    if (CommandManager::instance()->getMenuItemHandler(id)) continue;
    handlers.emplace_back(new LoadingCommand(id));
  }
}

}  // namespace StopMotionModule
