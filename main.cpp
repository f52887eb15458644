#include "batches.h"
#include "camerasettingspopup.h"
#include "commandmanager.h"
#include "commandsurfaces.h"
#include "crashhandler.h"
#include "dialogs.h"
#include "documentcommands.h"
#include "documentservices.h"
#include "expressionreferencemanager.h"
#include "filecommandservices.h"
#include "flipbook.h"
#include "flipbookpool.h"
#include "flipbookcommands.h"
#include "iconutils.h"
#include "iocommand.h"
#include "kravofolder.h"
#include "kravoscene.h"
#include "levelcreatepopup.h"
#include "levelsettingspopup.h"
#include "mainwindow.h"
#include "movierenderer.h"
#include "boardpanels.h"
#include "featuremodules.h"
#include "cleanuppanels.h"
#include "palettecontroller.h"
#include "preferences.h"
#include "previewer.h"
#include "previewfxmanager.h"
#include "savepresetpopup.h"
#include "projectpopup.h"
#include "rendercommand.h"
#include "renderpanels.h"
#include "resources.h"
#include "returnkeyguard.h"
#include "wheelguard.h"
#include "roompanelfactory.h"
#include "scenepreviewer.h"
#include "preferencespopup.h"
#include "scenesettingspopup.h"
#include "scriptengine.h"
#include "convertpopup.h"
#include "separatecolorspopup.h"
#include "splashpicture.h"
#include "startuppngreader.h"
#include "startuphooks.h"
#include "startuppopup.h"
#include "stylesheet.h"
#include "tapp.h"
#include "tbrushtipmanager.h"
#include "tcli.h"
#include "tenv.h"
#include "texception.h"
#include "tfilepath.h"
#include "tfilestatus.h"
#include "tipspopup.h"
#include "tiio.h"
#include "timagecache.h"
#include "tmessagerepository.h"
#include "toolhandle.h"
#include "tproject.h"
#include "traster.h"
#include "tscenehandle.h"
#include "tsoundio.h"
#include "tstringtable.h"
#include "tsystem.h"
#include "tthread.h"
#include "ttool.h"
#include "txshsimplelevel.h"
#include "tundo.h"
#include "versioncontrol.h"
#include "versioncontroldialogs.h"
#include "viewfile.h"
#include "xdtsio.h"
#include "curveio.h"
#include "exportcameratrackpopup.h"
#include "exportlevelpopup.h"
#include "exportscenepopup.h"
#include "exportxsheetpdf.h"
#include "xsheetviewercontent.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainterPath>
#include <QSettings>
#include <QSplashScreen>
#include <QtPlugin>
#include <QSurfaceFormat>
#include <QTimer>
#include <QTranslator>

#include <xcb/xcb.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

TEnv::IntVar SoftwareCurrentFontSize("SoftwareCurrentFontSize", 12);

// 1 is the status of a command-line error and of every script run; a fatal
// start-up error needs a status of its own, and never 0, so that callers see
// the failure.
const int kFatalStartupStatus = 2;

// Puts the start-up messages at the bottom of the splash picture.
const QString kStatusPrefix = QStringLiteral("\n\n\n\n\n\n\n\n");

QString applicationFullName() { return QString::fromStdString(TEnv::getApplicationFullName()); }

// Shows the message, then ends the process. The text goes to standard error
// as well, for sessions without a screen.
[[noreturn]] void fatalError(QString msg) {
  msg +=
      "\n" + QObject::tr("Installing %1 again could fix the problem.").arg(applicationFullName());
  std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
  std::fflush(stderr);
  // The splash stays on top of everything and would hide the box.
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (qobject_cast<QSplashScreen *>(widget)) widget->hide();
  RkGui::MsgBox(RkGui::CRITICAL, msg);
  std::exit(kFatalStartupStatus);
}

// Connected directly to the script engine: runs on its thread and touches
// only the standard streams.
void script_output(int type, const QString &text) {
  const bool toError = type == ScriptEngine::Warning || type == ScriptEngine::ExecutionError ||
                       type == ScriptEngine::SyntaxError ||
                       type == ScriptEngine::UndefinedEvaluationResult;
  FILE *stream           = toError ? stderr : stdout;
  const QByteArray bytes = text.toUtf8() + '\n';
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
  std::fflush(stream);
}

void kravoRunOutOfContMemHandler(unsigned long size) { Q_UNUSED(size); }

struct CommandLine {
  TFilePath loadFilePath;
  QString argumentLayoutFileName;
  std::map<std::string, QString> argumentPathValues;
};

// False on a command-line error, already reported on standard error.
bool parseCommandLine(int &argc, char *argv[], CommandLine &out) {
  const std::string prefix  = "QUILBO";
  const std::string rootKey = prefix + "ROOT";

  TCli::ArgumentT<TFilePath> filePathArg("filePath",
                                         "Source scene file to open or script file to run");
  TCli::QualifierT<std::string> layoutFileQual(
      "-layout filename",
      "Custom layout file to be used, it should be saved in "
      "$KRAVOPROFILES\\layouts\\personal\\[CurrentLayoutName].[UserName]\\. layouts.txt is used "
      "by default.");

  // Ordered by key; the root comes first in the usage, then the system folders.
  std::map<std::string, std::unique_ptr<TCli::QualifierT<TFilePath>>> folderQuals;
  std::vector<std::string> order;
  auto addFolder = [&](const std::string &key, const QString &help) {
    if (folderQuals.count(key)) return;
    folderQuals[key].reset(new TCli::QualifierT<TFilePath>(
        QString("-%1 folderpath").arg(QString::fromStdString(key)).toStdString(),
        help.toStdString()));
    order.push_back(key);
  };
  addFolder(rootKey, QString("%1 path. It will automatically set other system paths to %1 unless "
                             "individually specified with other qualifiers.")
                         .arg(QString::fromStdString(rootKey)));
  for (const auto &entry : TEnv::getSystemPathMap()) {
    const std::string key = QString("%1%2")
                                .arg(QString::fromStdString(prefix))
                                .arg(QString::fromStdString(entry.first))
                                .toStdString();
    addFolder(key, QString("%1 path.").arg(QString::fromStdString(key)));
  }

  TCli::UsageLine qualifiers = TCli::UsageLine() + layoutFileQual;
  for (const std::string &key : order) qualifiers = qualifiers + *folderQuals[key];

  TCli::Usage usage(argv[0]);
  usage.add(qualifiers);
  usage.add(qualifiers + filePathArg);
  if (!usage.parse(argc, argv, std::cerr)) return false;

  out.loadFilePath = filePathArg.getValue();
  if (layoutFileQual.isSelected())
    out.argumentLayoutFileName = QString::fromStdString(layoutFileQual.getValue());
  for (const auto &entry : folderQuals)
    if (entry.second->isSelected())
      out.argumentPathValues[entry.first] = entry.second->getValue().getQString();
  return true;
}

void showMessage(QSplashScreen &splash, const QString &text, bool processEvents = true) {
  splash.showMessage(kStatusPrefix + text, Qt::AlignRight | Qt::AlignBottom,
                     SplashPicture::messageColor());
  if (processEvents) qApp->processEvents();
}

// The file commands of the browser and the cast view files in a pooled
// flipbook; the flipbook's panel is handed back.
class AppFileCommandServices final : public FileCommandServices {
public:
  QWidget *viewFile(const TFilePath &path) override {
    FlipBook *flipbook = ::viewFile(path, -1, -1, -1, -1, nullptr, nullptr, false, false);
    return flipbook ? flipbook->parentWidget() : nullptr;
  }
  QWidget *viewLevel(TXshSimpleLevel *level) override {
    FlipBook *flipbook = FlipBookPool::instance()->pop();
    flipbook->setLevel(level);
    return flipbook->parentWidget();
  }
  bool hasTasksTree() override { return BatchesController::instance()->getTasksTree(); }
  bool addComposerTask(const TFilePath &scenePath, QString *error) override {
    return BatchesController::instance()->addComposerTask(scenePath, error);
  }
  bool addCleanupTask(const TFilePath &path, QString *error) override {
    return BatchesController::instance()->addCleanupTask(path, error);
  }
  QWidget *createExportScenePopup(const std::vector<TFilePath> &scenes) override {
    return new ExportScenePopup(scenes);
  }
  void setExportScenes(QWidget *popup, const std::vector<TFilePath> &scenes) override {
    if (auto *exportPopup = qobject_cast<ExportScenePopup *>(popup)) exportPopup->setScenes(scenes);
  }
  bool isConverting() override { return ConvertPopup::browserInstance()->isConverting(); }
  void convertFiles(const std::vector<TFilePath> &files) override {
    ConvertPopup *popup = ConvertPopup::browserInstance();
    popup->setFiles(files);
    popup->exec();
  }
  bool isSeparating() override { return SeparateColorsPopup::browserInstance()->isConverting(); }
  void separateFilesByColors(const std::vector<TFilePath> &files) override {
    SeparateColorsPopup *popup = SeparateColorsPopup::browserInstance();
    popup->setFiles(files);
    popup->show();
    popup->raise();
    popup->activateWindow();
  }
};

// Replacing a scene stops the previews and drops what they rendered of it.
class PreviewDocumentServices final : public XdtsIo::XdtsDocumentServices {
public:
  void suspendScenePreviews(bool suspend) override { Previewer::suspendRendering(suspend); }
  void suspendFxPreviews(bool suspend) override { PreviewFxManager::suspendRendering(suspend); }
  void clearScenePreviews() override { Previewer::clearAll(); }
  void resetFxPreviews(bool detachFlipbooks) override {
    PreviewFxManager::instance()->reset(detachFlipbooks);
  }
};

// Translation catalogues of the program and of its libraries; a missing one
// is skipped.
void installTranslators(std::vector<std::unique_ptr<QTranslator>> &translators) {
  const QString languageFolder =
      TEnv::getConfigDir().getQString() + "/loc/" + Preferences::instance()->getCurrentLanguage();
  const char *catalogues[] = {"quilbo",        "quilbogui",   "quilbocore", "quilboscene",
                              "quilbocolorfx", "quilbotools", "quilboimage"};
  auto install             = [&](const QString &name, const QString &folder) {
    std::unique_ptr<QTranslator> translator(new QTranslator);
    if (!translator->load(name, folder)) return;
    qApp->installTranslator(translator.get());
    translators.push_back(std::move(translator));
  };
  for (const char *catalogue : catalogues) install(catalogue, languageFolder);
  install("qt_" + QLocale::system().name(), QLibraryInfo::location(QLibraryInfo::TranslationsPath));

  Tiio::updateFileWritersPropertiesTranslation();
  TStringTable::updateTranslation(Preferences::instance()->getCurrentLanguage().toStdString());
  qApp->setLayoutDirection(Qt::LeftToRight);
}

void setUpEnvironment(const std::vector<std::string> &refusedKeys) {
  TBigMemoryManager::instance()->setRunOutOfContiguousMemoryHandler(
      [](TUINT64 size) { kravoRunOutOfContMemHandler((unsigned long)size); });

  for (const std::string &key : refusedKeys)
    RkGui::error(QObject::tr("The qualifier %1 is not a valid key name. Skipping.")
                     .arg(QString::fromStdString(key)));

  QCoreApplication::setOrganizationName("Quilbo");
  QCoreApplication::setOrganizationDomain("");
  QCoreApplication::setApplicationName(QString::fromStdString(TEnv::getApplicationName()));

  const TFilePath stuffDir = TEnv::getStuffDir();
  if (stuffDir.isEmpty())
    fatalError("Undefined or empty: \"" + TEnv::getRootVarPath().getQString() + "\"");
  if (!TFileStatus(stuffDir).isDirectory())
    fatalError("Folder \"" + stuffDir.getQString() + "\" not found or not readable");

  // A first start, or one that finds shipped files gone, copies them; a
  // profile that cannot take them still starts.
  for (const QString &problem : TEnv::installShippedFiles())
    std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());

  Tiio::defineStd();
  initImageIo(false);
  initSoundIo();
  // What an earlier render, killed, left half done is finished first.
  MovieRenderer::openJournal(MovieRenderer::defaultJournalFolder());

  TProjectManager::instance()->createSandboxIfNeeded();

  TFilePath cacheRoot = KravoFolder::getCacheRootFolder();
  if (cacheRoot.isEmpty()) cacheRoot = stuffDir + "cache";
  TImageCache::instance()->setRootDir(cacheRoot);

  const TFilePath favorites = KravoFolder::getMyFavoritesFolder();
  if (!favorites.isEmpty() && !TFileStatus(favorites).doesExist()) {
    try {
      TSystem::mkDir(favorites);
    } catch (const TException &) {
      // The browser shows no favourites then.
    }
  }
}

void setInterfaceFont() {
  Preferences *prefs   = Preferences::instance();
  const QString family = prefs->getStringValue(interfaceFont);
  const QString style  = prefs->getStringValue(interfaceFontStyle);
  bool bold = false, italic = false, kerning = false;
  QFontDatabase fonts;
  if (fonts.families().contains(family)) {
    bold    = fonts.bold(family, style);
    italic  = fonts.italic(family, style);
    kerning = QFont(family).kerning();
  }
  QFont font(family);
  font.setPixelSize(SoftwareCurrentFontSize);
  font.setWeight(bold ? 75 : 50);
  font.setItalic(italic);
  font.setKerning(kerning);
  qApp->setFont(font);
}

// Runs the script inside its project; every way out ends with status 1.
int runScript(const TFilePath &scriptPath) {
  if (!TFileStatus(scriptPath).doesExist()) {
    std::cerr << QObject::tr("Script file %1 does not exists.")
                     .arg(scriptPath.getQString())
                     .toLocal8Bit()
                     .constData()
              << std::endl;
    return 1;
  }

  TProjectManager *pm                    = TProjectManager::instance();
  std::shared_ptr<TProject> sceneProject = pm->loadSceneProject(scriptPath);
  if (!sceneProject) {
    std::cerr << QObject::tr(
                     "It is not possible to load the scene %1 because it does not "
                     "belong to any project.")
                     .arg(scriptPath.getQString())
                     .toLocal8Bit()
                     .constData()
              << std::endl;
    return 1;
  }
  TFilePath oldProjectPath;
  if (sceneProject->getProjectPath() != pm->getCurrentProjectPath()) {
    oldProjectPath = pm->getCurrentProjectPath();
    pm->setCurrentProjectPath(sceneProject->getProjectPath());
  }

  {
    ScriptEngine engine;
    QObject::connect(&engine, &ScriptEngine::output, &engine, &script_output, Qt::DirectConnection);
    // The path goes in as a value: nothing in it can become script text.
    engine.call("run", {scriptPath.getQString()});
    engine.wait(ULONG_MAX);
  }

  if (!oldProjectPath.isEmpty()) pm->setCurrentProjectPath(oldProjectPath);
  return 1;
}


// Whether the screen's default visual shows colours as they are (any other
// class would need a colour map of ours).
bool isTrueColor(const xcb_screen_t &screen) {
  for (xcb_depth_iterator_t depth = xcb_screen_allowed_depths_iterator(&screen); depth.rem;
       xcb_depth_next(&depth))
    for (xcb_visualtype_iterator_t visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
         xcb_visualtype_next(&visual))
      if (visual.data->visual_id == screen.root_visual)
        return visual.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR;
  return false;
}

// The arguments Qt is started with. Every window of the program is a raster
// window (the OpenGL views draw off screen), yet Qt's X11 GL integration
// picks each window's visual through GLX, which loads the GL driver (the
// longest step of the start-up) before the splash can show. Naming the
// screen's default visual (Qt's own "-visual" argument) lets the windows be
// made without GLX: the driver loads when the first view sets up, after the
// main window is on screen. Not with 30-bit display, whose visual GLX picks,
// nor on other platforms than X11.
// The connection stays open until Qt has made its own: the X server answers a
// new connection slowly for a while after another one closes.
std::vector<std::string> qtArguments(const char *program, bool displayIn30bit,
                                     xcb_connection_t *&connection) {
  std::vector<std::string> arguments{program};
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  const bool x11 = platform.isEmpty() || platform == "xcb" || platform.startsWith("xcb:");
  if (displayIn30bit || !x11 || qEnvironmentVariableIsEmpty("DISPLAY")) return arguments;
  int screenNumber = 0;
  connection       = xcb_connect(nullptr, &screenNumber);
  if (!xcb_connection_has_error(connection)) {
    xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screen.rem; ++i) xcb_screen_next(&screen);
    if (screen.rem && screen.data->root_depth >= 24 && isTrueColor(*screen.data)) {
      arguments.push_back("-visual");
      arguments.push_back(std::to_string(screen.data->root_visual));
    }
  }
  return arguments;
}

}  // namespace

// PNG files read while the first window is built skip the picture plug-ins.
Q_IMPORT_PLUGIN(StartupPngReaderPlugin)

int main(int argc, char *argv[]) {
  initQuilboResources();
  ThemeManager::getInstance()->buildIconPathsMap(":/icons");
  CrashHandler::install();

  CommandLine commandLine;
  if (argc > 1) {
    if (!parseCommandLine(argc, argv, commandLine)) return 1;
    argc = 1;
  }
  // Relative to where the program was started, whatever changes later.
  if (!commandLine.loadFilePath.isEmpty())
    commandLine.loadFilePath =
        TFilePath(QFileInfo(commandLine.loadFilePath.getQString()).absoluteFilePath());

  std::setlocale(LC_NUMERIC, "C");
  TEnv::setApplicationFileName(argv[0]);

  // The folders first: the preferences below are read from the profile the
  // command line chose.
  TEnv::setRootVarName("QUILBOROOT");
  TEnv::setSystemVarPrefix("QUILBO");
  std::vector<std::string> refusedKeys;
  for (const auto &entry : commandLine.argumentPathValues)
    if (!TEnv::setArgPathValue(entry.first, entry.second.toStdString()))
      refusedKeys.push_back(entry.first);

  Preferences *prefs = Preferences::instance();
  if (prefs->getBoolValue(highDpiScalingEnabled))
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
  // Qt keeps them for the application's life.
  xcb_connection_t *visualQuery = nullptr;
  static std::vector<std::string> qtArgumentTexts =
      qtArguments(argv[0], prefs->getBoolValue(displayIn30bit), visualQuery);
  static std::vector<char *> qtArgv;
  for (std::string &text : qtArgumentTexts) qtArgv.push_back(&text[0]);
  static int qtArgc = int(qtArgv.size());
  qtArgv.push_back(nullptr);
  const bool visualFixed =
      std::find(qtArgumentTexts.begin(), qtArgumentTexts.end(), "-visual") != qtArgumentTexts.end();
  std::unique_ptr<QApplication> app(new QApplication(qtArgc, qtArgv.data()));
  app->setProperty(PreferencesPopup::Display30bitChecker::windowVisualFixedProperty(), visualFixed);
  if (visualQuery) xcb_disconnect(visualQuery);
  // Return in any dialog's field commits the field and presses no button the
  // dialog did not name its default, also in dialogs built on QDialog alone.
  RkGui::installReturnKeyGuard();
  // The wheel over a page scrolls it: only a focused control takes it.
  RkGui::installWheelGuard();
  // Qt has set the numeric locale from the environment meanwhile.
  std::setlocale(LC_NUMERIC, "C");
  QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
  QCoreApplication::setAttribute(
      Qt::AA_DontShowIconsInMenus,
      prefs->getBoolValue(showAdvancedOptions) ? !prefs->getBoolValue(showIconsInMenu) : true);

  const QPixmap splashPixmap = SplashPicture::picture();
  QFont startupFont("Helvetica");
  startupFont.setPixelSize(10);
  startupFont.setWeight(50);
  app->setFont(startupFont);
  TMessageRepository::instance();

  const bool isRunScript = commandLine.loadFilePath.getType() == "kravoscript";

  std::unique_ptr<QSplashScreen> splash(new QSplashScreen(splashPixmap));
  {
    QPainterPath path;
    path.addRoundedRect(splash->rect(), 7.0, 7.0, Qt::AbsoluteSize);
    splash->setMask(QRegion(path.toFillPolygon().toPolygon()));
  }
  if (!isRunScript) splash->show();
  app->processEvents();

  splash->showMessage(kStatusPrefix + "Loading Translator...", Qt::AlignRight | Qt::AlignBottom,
                      SplashPicture::messageColor());
  app->processEvents();
  std::vector<std::unique_ptr<QTranslator>> translators;
  installTranslators(translators);

  showMessage(*splash, QObject::tr("Initializing QGLFormat..."));
  // GLUT is initialised when its fonts are first drawn (tglGlutReady): its own
  // connection to the X server sets up the GL driver a second time, which
  // would cost the start-up about as much as the first window does.

  showMessage(*splash, QObject::tr("Initializing environment..."));
  setUpEnvironment(refusedKeys);
  // The handler is in place since the first steps; its folder is known only now.
  CrashHandler::createReportFolder();

  if (prefs->getBoolValue(displayIn30bit)) {
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setRedBufferSize(10);
    format.setGreenBufferSize(10);
    format.setBlueBufferSize(10);
    format.setAlphaBufferSize(2);
    QSurfaceFormat::setDefaultFormat(format);
  }

  TThread::init();

  // The working copies show in every folder tree: their folders must exist.
  try {
    VersionControl::instance()->initAtStartUp();
  } catch (const TException &e) {
    fatalError(QString::fromStdWString(e.getMessage()));
  } catch (...) {
    fatalError("Unhandled exception encountered");
  }

  showMessage(*splash, QObject::tr("Loading styles..."));
  QApplication::setStyle("windows");

  showMessage(*splash, QObject::tr("Loading brush tips..."), false);
  TBrushTipManager::instance();

  showMessage(*splash, QObject::tr("Loading shaders..."));
  // The shader effects are loaded here once they exist.

  showMessage(*splash, QObject::tr("Initializing Quilbo..."));
  TApp::instance()->init();

  showMessage(*splash, QObject::tr("Loading Plugins..."));
  // Plug-ins are loaded here once the plug-in loader exists.

  showMessage(*splash, QObject::tr("Creating main window..."));
  // The window takes its commands, top bar and panels from the folders above
  // its own.
  CommandSurfaces::install();
  installVersionControlDialogs();
  RoomPanelFactory::install();
  installScenePreviewers();
  installFlipbookServices();
  installRenderCommands();
  installRenderPanels();
  installCleanupPanels();
  installBoardPanels();
  // Stop motion and sound are modules, loaded when first used.
  FeatureModules::install();
  installCameraSettingsPopup();
  installLevelCreatePopup();
  installLevelSettingsPopup();
  installSavePresetPopup();
  installSceneSettingsPopup();
  installPreferencesPopup();
  installProjectCommands();
  CurveIo::installPanelServices();
  installExportXsheetPdfPopup();
  installExportLevelPopup();
  installExportCameraTrackPopup();
  static AppFileCommandServices fileCommandServices;
  FileCommandServices::install(&fileCommandServices);
  static PreviewDocumentServices documentServices;
  DocumentServices::install(&documentServices);
  XsheetViewerContent::install();
  // Drops and the level commands load through the full loader.
  IoCmd::installLoadResources();
  std::unique_ptr<MainWindow> w(new MainWindow(commandLine.argumentLayoutFileName));
  // The folders above the shell finish their start-up on the built window.
  StartupHooks::runAfterMainWindow();
  CrashHandler::attachParentWindow(w.get());
  CrashHandler::reportProjectInfo(true);
  // Expression references follow the scene from here on, before the window shows it.
  ExpressionReferenceManager::instance()->init();
  std::unique_ptr<QSettings> geometrySettings(
      new QSettings(KravoFolder::getModuleFile(QStringLiteral("mainwindow.ini")).getQString(),
                    QSettings::IniFormat));
  w->restoreGeometry(geometrySettings->value("MainWindowGeometry").toByteArray());

  int status = 1;
  if (isRunScript) {
    // A script reads its pictures through Qt's plug-ins as usual.
    StartupPngReaderPlugin::finish();
    status = runScript(commandLine.loadFilePath);
  } else {
    showMessage(*splash, QObject::tr("Loading style sheet..."));
    app->setStyleSheet(RkGui::applicationStyleSheet());

    showMessage(*splash, QObject::tr("Loading Perspective Grid..."));
    if (TTool *tool = ToolHandle::findTool("T_PerspectiveGrid", ToolHandle::VectorImage))
      tool->loadTool();
    showMessage(*splash, QObject::tr("Loading Symmetry Guide..."));
    if (TTool *tool = ToolHandle::findTool("T_Symmetry", ToolHandle::VectorImage)) tool->loadTool();

    // The title names the project and the scene from the first moment, not
    // only after the first scene change.
    w->changeWindowTitle();
    showMessage(*splash, TEnv::getIsPortable() ? QObject::tr("Starting Quilbo...")
                                               : QObject::tr("Starting main window..."));

    app->setQuitOnLastWindowClosed(false);

    // The window is shown before the splash is closed onto it: closing onto a
    // window that is not on screen yet waits a whole second for it to appear.
    w->show();
    splash->finish(w.get());
    // Pictures read from here on go through Qt's plug-ins as usual.
    QTimer::singleShot(0, [] { StartupPngReaderPlugin::finish(); });
    // The check starts a transfer in another process: only once the window
    // is on screen.
    if (prefs->getBoolValue(latestVersionCheckEnabled))
      QTimer::singleShot(0, w.get(), [window = w.get()] { window->checkForUpdates(); });

    if (prefs->getBoolValue(startupPopupEnabled)) {
      // Lives with the main window, its parent.
      StartupPopup *startupPopup = new StartupPopup();
      startupPopup->show();
      startupPopup->raise();
      startupPopup->activateWindow();
    }

    if (prefs->getBoolValue(tipsPopupEnabled)) {
      // Lives with the main window, its parent.
      TipsPopup *tipsPopup = new TipsPopup();
      tipsPopup->setModal(true);
      tipsPopup->resize(600, 600);
      tipsPopup->show();
      tipsPopup->raise();
      tipsPopup->activateWindow();
    }

    CommandManager::instance()->execute("T_Hand");

    if (!commandLine.loadFilePath.isEmpty()) {
      splash->showMessage(
          QObject::tr("Loading file '%1'...").arg(commandLine.loadFilePath.getQString()),
          Qt::AlignRight | Qt::AlignBottom, Qt::black);
      // The user's pictures are read through Qt's plug-ins as usual.
      StartupPngReaderPlugin::finish();
      const TFilePath scenePath = commandLine.loadFilePath.withType("zmr");
      if (TSystem::doesExistFileOrLevel(scenePath))
        DocumentCommands::instance()->loadScene(scenePath, true, false);
    }

    setInterfaceFont();

    if (QAction *action = CommandManager::instance()->getAction("MI_OpenTMessage"))
      QObject::connect(TMessageRepository::instance(), &TMessageRepository::openMessageCenter,
                       action, &QAction::trigger);

    TSceneHandle *sceneHandle = TApp::instance()->getCurrentScene();
    QObject::connect(TUndoManager::manager(), &TUndoManager::somethingChanged, sceneHandle,
                     [sceneHandle] { sceneHandle->setDirtyFlag(true); });

    app->installEventFilter(TApp::instance());
    TApp::instance()->getPaletteController()->editLevelPalette();

    status = app->exec();
  }

  TUndoManager::manager()->reset();
  // Flipbooks still showing fx previews keep their frames after the previews go.
  PreviewFxManager::instance()->reset(true);

  geometrySettings.reset();
  w.reset();
  translators.clear();
  splash.reset();
  app.reset();
  return status;
}
