#include "featuremodules.h"

#include "commandmanager.h"
#include "dialogs.h"
#include "exrcodec.h"
#include "stopmotionpanelcontent.h"
#include "tsoundoutputdevice.h"
#include "vectorizercore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QThread>

#include <mutex>

#include <memory>
#include <vector>

namespace {

using FeatureModules::Module;

struct ModuleInfo {
  const char *fileName;
  const char *environmentVariable;
  const char *entryPoint;
  // The translation context of the texts below.
  const char *context;
  // Said when the module could not be loaded; %1 is why.
  const char *unavailable;
  // Said of a library that is not this module; %1 is its file.
  const char *notTheModule;
  // Whether the feature is there without loading: linked into this program.
  bool (*linkedIn)();
  // The module's commands, run by stand-ins until it is loaded.
  std::vector<const char *> commands;
};

bool soundOutputLinkedIn() { return TSoundOutputDevice::hasOutput(); }

const ModuleInfo &info(Module module) {
  static const ModuleInfo modules[FeatureModules::ModuleCount] = {
      {"quilbo-stopmotion.so", "QUILBO_STOPMOTION_MODULE", "quilboStopMotionModuleInit",
       "StopMotionModule",
       QT_TRANSLATE_NOOP("StopMotionModule",
                         "Stop motion is not available: its module could not be loaded (%1). "
                         "The rest of Quilbo works as usual."),
       QT_TRANSLATE_NOOP("StopMotionModule", "%1 is not a stop-motion module"),
       &StopMotionPanelContent::isInstalled,
       {"MI_StopMotionCapture", "MI_StopMotionRaiseOpacity", "MI_StopMotionLowerOpacity",
        "MI_StopMotionToggleLiveView", "MI_StopMotionToggleZoom", "MI_StopMotionPickFocusCheck",
        "MI_StopMotionLowerSubsampling", "MI_StopMotionRaiseSubsampling",
        "MI_StopMotionJumpToCamera", "MI_StopMotionRemoveFrame", "MI_StopMotionNextFrame",
        "MI_StopMotionToggleUseLiveViewImages", "MI_StopMotionExportImageSequence",
        "MI_OpenGPhotoEventLog"}},
      {"quilbo-sound.so", "QUILBO_SOUND_MODULE", "quilboSoundModuleInit", "SoundModule",
       QT_TRANSLATE_NOOP("SoundModule",
                         "Sound is not available: its module could not be loaded (%1). "
                         "The rest of Quilbo works as usual."),
       QT_TRANSLATE_NOOP("SoundModule", "%1 is not a sound module"), &soundOutputLinkedIn,
       {"MI_AudioRecording", "MI_LipSyncPopup", "MI_SoundTrack"}},
      {"quilbo-vectorizer.so", "QUILBO_VECTORIZER_MODULE", "quilboVectorizerModuleInit",
       "VectorizerModule",
       QT_TRANSLATE_NOOP("VectorizerModule",
                         "Conversion to vectors is not available: its module could not be "
                         "loaded (%1). The rest of Quilbo works as usual."),
       QT_TRANSLATE_NOOP("VectorizerModule", "%1 is not a vectorizer module"),
       &VectorizerCore::hasEngine,
       {}},
      {"quilbo-exr.so", "QUILBO_EXR_MODULE", "quilboExrModuleInit", "ExrModule",
       QT_TRANSLATE_NOOP("ExrModule",
                         "EXR pictures cannot be read or written: their module could not be "
                         "loaded (%1). The rest of Quilbo works as usual."),
       QT_TRANSLATE_NOOP("ExrModule", "%1 is not an EXR module"), &ExrCodec::installed,
       {}},
  };
  return modules[module];
}

struct LoaderState {
  QString path;      // set by setPath
  QString error;     // of the last failed load
  bool loaded = false;
  bool told   = false;  // the user has been told of a failure
};

LoaderState &loaderState(Module module) {
  static LoaderState states[FeatureModules::ModuleCount];
  return states[module];
}

QString moduleTr(Module module, const char *text) {
  return QCoreApplication::translate(info(module).context, text);
}

QString tryLoad(Module module, const QString &file) {
  if (!QFileInfo::exists(file))
    return QCoreApplication::translate("FeatureModules", "the file %1 is missing")
        .arg(QDir::toNativeSeparators(file));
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
  auto init = reinterpret_cast<bool (*)(int)>(library->resolve(info(module).entryPoint));
  if (!init)
    return moduleTr(module, info(module).notTheModule).arg(QDir::toNativeSeparators(file));
  if (!init(FeatureModules::kInterfaceVersion))
    return QCoreApplication::translate("FeatureModules",
                                       "%1 was built for another version of Quilbo")
        .arg(QDir::toNativeSeparators(file));
  return QString();
}

// Runs a module's command once the module has replaced this handler.
class LoadingCommand final : public MenuItemHandler {
  Module m_module;
  std::string m_id;

public:
  LoadingCommand(Module module, const char *id) : MenuItemHandler(id), m_module(module), m_id(id) {}
  void execute() override {
    if (!FeatureModules::load(m_module)) return;
    MenuItemHandler *handler = CommandManager::instance()->getMenuItemHandler(m_id.c_str());
    if (handler && handler != this) handler->execute();
  }
};

bool loadSoundOutput() { return FeatureModules::load(FeatureModules::Sound); }
bool loadVectorizer() { return FeatureModules::load(FeatureModules::Vectorizer); }
bool loadExrCodec() { return FeatureModules::load(FeatureModules::Exr); }

std::mutex &loaderMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

namespace FeatureModules {

QString path(Module module) {
  if (!loaderState(module).path.isEmpty()) return loaderState(module).path;
  const QString fromEnvironment = qEnvironmentVariable(info(module).environmentVariable);
  if (!fromEnvironment.isEmpty()) return fromEnvironment;
  return QDir(QCoreApplication::applicationDirPath()).filePath(info(module).fileName);
}

void setPath(Module module, const QString &file) {
  std::lock_guard<std::mutex> lock(loaderMutex());
  loaderState(module).path = file;
}

bool load(Module module) {
  QString tell;
  {
    std::lock_guard<std::mutex> lock(loaderMutex());
    LoaderState &s = loaderState(module);
    if (s.loaded || info(module).linkedIn()) return true;
    const QString reason = tryLoad(module, path(module));
    s.loaded             = reason.isEmpty();
    if (s.loaded) {
      s.error.clear();
      return true;
    }
    s.error = moduleTr(module, info(module).unavailable).arg(reason);
    if (!s.told) {
      s.told = true;
      tell   = s.error;
    }
  }
  if (!tell.isEmpty()) {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
      RkGui::warning(tell);
    else
      QMetaObject::invokeMethod(app, [tell] { RkGui::warning(tell); }, Qt::QueuedConnection);
  }
  return false;
}

QString errorString(Module module) {
  std::lock_guard<std::mutex> lock(loaderMutex());
  return loaderState(module).error;
}

void install() {
  static std::vector<std::unique_ptr<LoadingCommand>> handlers;
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int m = 0; m < ModuleCount; ++m)
    for (const char *id : info(Module(m)).commands) {
      // A handler already there (the feature linked in) stays.
      if (CommandManager::instance()->getMenuItemHandler(id)) continue;
      handlers.emplace_back(new LoadingCommand(Module(m), id));
    }
  TSoundOutputDevice::setOutputLoader(loadSoundOutput);
  VectorizerCore::setEngineLoader(loadVectorizer);
  ExrCodec::setLoader(loadExrCodec);
}

}  // namespace FeatureModules
