#include "mainwindow.h"

#include "commandcatalogue.h"
#include "commandmanager.h"
#include "dialogs.h"
#include "kravofolder.h"
#include "kravoscene.h"
#include "menubar.h"
#include "menuitemhandlers.h"
#include "preferences.h"
#include "statusbar.h"
#include "tapp.h"
#include "tenv.h"
#include "tfilepath.h"
#include "tfilestatus.h"
#include "timagecache.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "tsystem.h"
#include "tthread.h"
#include "tundo.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

TEnv::IntVar ShowStatusBarAction("ShowStatusBarAction", 1);
TEnv::IntVar TransparencySliderValue("TransparencySliderValue", 50);

// The web pages of the product. The first three go through translation so a
// language can point to pages of its own.
const char *const kOnlineManualUrl = QT_TRANSLATE_NOOP("MainWindow", "https://quilbo.org/manual/");
const char *const kWhatsNewUrl =
    QT_TRANSLATE_NOOP("MainWindow", "https://quilbo.org/manual/whats-new.html");
const char *const kCommunityForumUrl = QT_TRANSLATE_NOOP("MainWindow", "https://quilbo.org/forum/");
const char *const kIssueTrackerUrl   = "https://quilbo.org/issues/";

// Level types of the new-level commands.
const int kVectorLevelType      = 10;
const int kKravoRasterLevelType = 18;
const int kRasterLevelType      = 34;

MainWindow::SceneSaver &sceneSaver() {
  static MainWindow::SceneSaver saver;
  return saver;
}

// The toggles only drive the window through their own signals.
class ToggleStatusBar final : public MenuItemHandler {
public:
  ToggleStatusBar() : MenuItemHandler("MI_ShowStatusBar") {}
  void execute() override {}
} toggleStatusBarHandler;

class ToggleTransparency final : public MenuItemHandler {
public:
  ToggleTransparency() : MenuItemHandler("MI_ToggleTransparent") {}
  void execute() override {}
} toggleTransparencyHandler;

QString moduleFileToWrite(const QString &name) {
  return QDir(KravoFolder::getMyModuleDir().getQString()).filePath(name);
}

}  // namespace

void MainWindow::setSceneSaver(SceneSaver saver) { sceneSaver() = std::move(saver); }

MainWindow::MainWindow(const QString &argumentLayoutFileName, QWidget *parent,
                       Qt::WindowFlags flags)
    : QMainWindow(parent, flags) {
  setObjectName("MainWindow");
  TApp *app = TApp::instance();
  app->setMainWindow(this);

  m_toolsActionGroup = new QActionGroup(this);
  m_toolsActionGroup->setExclusive(true);

  m_currentRoomsChoice = Preferences::instance()->getStringValue(CurrentRoomChoice);

  // Before the catalogue: the transparency toggle connects to the dialog.
  makeTransparencyDialog();

  defineAllCommands(this, m_toolsActionGroup);
  // Closing the transparency dialog ends transparency and unchecks its toggle.
  connect(m_transparencyTogglerWindow, &QDialog::finished, this, [this] {
    toggleTransparency(false);
    CommandManager::instance()->setChecked("MI_ToggleTransparent", false);
  });
  CommandManager::instance()->loadShortcuts();

  TSceneHandle *sceneHandle = app->getCurrentScene();
  if (sceneHandle->getDirtyFlag()) sceneHandle->setDirtyFlag(false);

  m_topBar = new TopBar(this);
  addToolBar(m_topBar);
  addToolBarBreak(Qt::TopToolBarArea);

  m_stackedWidget = new QStackedWidget(this);
  m_stackedWidget->setObjectName("MainStackedWidget");
  m_stackedWidget->setFrameStyle(QFrame::StyledPanel);
  setCentralWidget(m_stackedWidget);

  m_statusBar = new StatusBar(this);
  m_statusBar->setObjectName("StatusBar");
  setStatusBar(m_statusBar);
  m_statusBar->setVisible(ShowStatusBarAction == 1);
  app->setStatusBar(m_statusBar);

  readSettings(argumentLayoutFileName);

  connect(sceneHandle, &TSceneHandle::nameSceneChanged, this,
          qOverload<>(&MainWindow::changeWindowTitle));
  changeWindowTitle();

  bindCommand("MI_Quit", &MainWindow::onQuit);
  bindCommand("MI_Undo", &MainWindow::onUndo);
  bindCommand("MI_Redo", &MainWindow::onRedo);
  bindCommand("MI_OpenOnlineManual", &MainWindow::onOpenOnlineManual);
  bindCommand("MI_OpenWhatsNew", &MainWindow::onOpenWhatsNew);
  bindCommand("MI_OpenCommunityForum", &MainWindow::onOpenCommunityForum);
  bindCommand("MI_OpenReportABug", &MainWindow::onOpenReportABug);
  bindCommand("MI_OpenCrashReportFolder", &MainWindow::onOpenCrashReportFolder);
  bindCommand("MI_FullScreenWindow", &MainWindow::fullScreenWindow);
  bindCommand("MI_NewVectorLevel", &MainWindow::onNewVectorLevelButtonPressed);
  bindCommand("MI_NewKravoRasterLevel", &MainWindow::onNewKravoRasterLevelButtonPressed);
  bindCommand("MI_NewRasterLevel", &MainWindow::onNewRasterLevelButtonPressed);

  removeFfmpegCache();
}

MainWindow::~MainWindow() {
  // The handlers point at this window.
  for (const char *id : m_boundCommands) CommandManager::instance()->setHandler(id, nullptr);
  TApp *app = TApp::instance();
  if (app->getMainWindow() == this) {
    app->setMainWindow(nullptr);
    app->setStatusBar(nullptr);
  }
  TEnv::saveAllEnvVariables();
  removeFfmpegCache();
  delete m_transparencyTogglerWindow;
}

void MainWindow::bindCommand(const char *id, void (MainWindow::*method)()) {
  setCommandHandler(id, this, method);
  m_boundCommands.push_back(id);
}

void MainWindow::setLayoutName(const QString &name) {
  m_layoutName = name;
  changeWindowTitle();
}

void MainWindow::readSettings(const QString &argumentLayoutFileName) {
  // The rooms, their files and the recent files join here as they land.
  Q_UNUSED(argumentLayoutFileName);
  m_topBar->loadMenubar();
}

void MainWindow::writeSettings() {
  const QString path = moduleFileToWrite("mainwindow.ini");
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return;
  QSettings settings(path, QSettings::IniFormat);
  settings.setValue("MainWindowGeometry", saveGeometry());
  settings.sync();
}

void MainWindow::removeFfmpegCache() {
  const TFilePath cache = KravoFolder::getCacheRootFolder();
  if (cache.isEmpty()) return;
  const TFilePath ffmpeg(cache.getQString() + "//ffmpeg");
  if (!TSystem::doesExistFileOrLevel(ffmpeg)) return;
  try {
    TSystem::rmDirTree(ffmpeg);
  } catch (...) {
  }
}

void MainWindow::emptyOutputsFolder() {
  const TFilePath stuff = TEnv::getStuffDir();
  if (stuff.isEmpty()) return;
  const TFilePath outputs = stuff + "outputs";
  if (!TFileStatus(outputs).isDirectory()) return;
  TFilePathSet items;
  try {
    TSystem::readDirectory(items, outputs, true, false, false);
  } catch (...) {
    return;
  }
  for (const TFilePath &item : items) {
    try {
      if (TSystem::doesExistFileOrLevel(item)) TSystem::removeFileOrLevel(item);
    } catch (...) {
      // One item that cannot go does not keep the others.
    }
  }
}

bool MainWindow::saveSceneIfNeeded(const QString &msg) {
  TSceneHandle *sceneHandle = TApp::instance()->getCurrentScene();
  if (!sceneHandle->getDirtyFlag()) return true;

  const QString question =
      tr("%1: the current scene has been modified.\nWhat would you like to do?").arg(msg);
  const int answer = RkGui::MsgBox(question, tr("Save All"), tr("Save Scene Only"),
                                   tr("Discard Changes"), tr("Cancel"), 0, this);
  switch (answer) {
  case 1:
  case 2: {
    // Without the scene-saving code nothing can be saved: treat it as a
    // failed save, never as done.
    const SceneSaver &saver = sceneSaver();
    if (!saver || !saver(answer == 1)) return false;
    break;
  }
  case 3:
    break;
  default:
    return false;
  }
  sceneHandle->setDirtyFlag(false);
  return true;
}

void MainWindow::closeEvent(QCloseEvent *event) {
  bool doExit = true;
  emit exit(doExit);
  if (!doExit) {
    event->ignore();
    return;
  }
  if (!saveSceneIfNeeded(tr("Quit"))) {
    event->ignore();
    return;
  }
  if (m_saveSettingsOnQuit) writeSettings();
  emptyOutputsFolder();
  TImageCache::instance()->clear(true);

  event->accept();
  TThread::shutdown();
  QCoreApplication::quit();
}

void MainWindow::changeWindowTitle() {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  if (!scene) return;

  TProject *project = scene->getProject();
  const QString projectName =
      project ? QString::fromStdString(TFilePath(project->getName()).getName()) : QString();

  QString sceneName = QString::fromStdWString(scene->getScenePath().getWideName());
  if (sceneName.isEmpty()) sceneName = tr("Untitled");
  if (TApp::instance()->getCurrentScene()->getDirtyFlag()) sceneName += "*";
  if (!m_layoutName.isEmpty()) sceneName = m_layoutName + " : " + sceneName;

  setWindowTitle(QString::fromStdString(TEnv::getApplicationFullName()) + " [" + projectName +
                 "] : " + sceneName);
}

void MainWindow::changeWindowTitle(QString &title) { setWindowTitle(title); }

void MainWindow::toggleStatusBar(bool on) {
  m_statusBar->setVisible(on);
  ShowStatusBarAction = on ? 1 : 0;
}

void MainWindow::makeTransparencyDialog() {
  if (m_transparencyTogglerWindow) return;
  m_transparencyTogglerWindow =
      new QDialog(nullptr, Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  m_transparencyTogglerWindow->setObjectName("TransparencyTogglerWindow");
  m_transparencyTogglerWindow->setFixedSize(250, 100);
  m_transparencyTogglerWindow->setWindowTitle(tr("Quilbo Transparency"));

  QPushButton *closeButton =
      new QPushButton(tr("Close to turn off Transparency."), m_transparencyTogglerWindow);
  connect(closeButton, &QPushButton::clicked, m_transparencyTogglerWindow, &QDialog::accept);

  // Negated so that the slider's left end is opaque and its right end is
  // 30 % opacity.
  m_transparencySlider = new QSlider(Qt::Horizontal, m_transparencyTogglerWindow);
  m_transparencySlider->setObjectName("TransparencySlider");
  m_transparencySlider->setRange(-100, -30);
  m_transparencySlider->setValue(-int(TransparencySliderValue));
  connect(m_transparencySlider, &QSlider::valueChanged, this, [this](int value) {
    TransparencySliderValue = -value;
    toggleTransparency(true);
  });

  QHBoxLayout *sliderLayout = new QHBoxLayout;
  sliderLayout->addWidget(new QLabel(tr("Amount: "), m_transparencyTogglerWindow));
  sliderLayout->addWidget(m_transparencySlider);
  QVBoxLayout *layout = new QVBoxLayout;
  layout->addLayout(sliderLayout);
  layout->addWidget(closeButton);
  m_transparencyTogglerWindow->setLayout(layout);
}

void MainWindow::toggleTransparency(bool on) {
  if (on) {
    setProperty("windowOpacity", int(TransparencySliderValue) / 100.0);
    m_transparencyTogglerWindow->show();
  } else
    setProperty("windowOpacity", 1.0);
}

void MainWindow::onInkCheckTriggered(bool on) {
  if (on && CommandManager::instance()->getAction("MI_Ink1Check"))
    CommandManager::instance()->setChecked("MI_Ink1Check", false);
}

void MainWindow::onInk1CheckTriggered(bool on) {
  if (on && CommandManager::instance()->getAction("MI_ICheck"))
    CommandManager::instance()->setChecked("MI_ICheck", false);
}

void MainWindow::onQuit() { close(); }

// A save in progress finishes first: the request is carried out afterwards,
// without blocking whoever finishes the save.
void MainWindow::onUndo() {
  if (TApp::instance()->isSaveInProgress()) {
    QTimer::singleShot(50, this, &MainWindow::onUndo);
    return;
  }
  if (!TUndoManager::manager()->undo()) RkGui::error(tr("No more Undo operations available."));
}

void MainWindow::onRedo() {
  if (TApp::instance()->isSaveInProgress()) {
    QTimer::singleShot(50, this, &MainWindow::onRedo);
    return;
  }
  if (!TUndoManager::manager()->redo()) RkGui::error(tr("No more Redo operations available."));
}

void MainWindow::onOpenOnlineManual() { QDesktopServices::openUrl(QUrl(tr(kOnlineManualUrl))); }

void MainWindow::onOpenWhatsNew() { QDesktopServices::openUrl(QUrl(tr(kWhatsNewUrl))); }

void MainWindow::onOpenCommunityForum() { QDesktopServices::openUrl(QUrl(tr(kCommunityForumUrl))); }

void MainWindow::onOpenReportABug() {
  const QString text =
      tr("To report a bug, open the issue tracker's page with the button below, press the "
         "\"New issue\" button there and fill out the form.");
  const int answer = RkGui::MsgBox(RkGui::INFORMATION, text, {tr("Report a Bug"), tr("Close")}, 1);
  if (answer == 1) QDesktopServices::openUrl(QUrl(QString::fromLatin1(kIssueTrackerUrl)));
}

// A file URL made from the path, so spaces, '#' and '%' in folder names stay
// part of the path.
void MainWindow::onOpenCrashReportFolder() {
  const TFilePath folder = KravoFolder::getCrashReportFolder();
  if (folder.isEmpty()) return;
  QDesktopServices::openUrl(QUrl::fromLocalFile(folder.getQString()));
}

void MainWindow::fullScreenWindow() {
  if (isFullScreen())
    showNormal();
  else
    showFullScreen();
}

void MainWindow::newLevelOfType(int levelType) {
  Preferences *prefs   = Preferences::instance();
  const int remembered = prefs->getIntValue(DefLevelType);
  prefs->setValue(DefLevelType, levelType, true);
  CommandManager::instance()->execute("MI_NewLevel");
  prefs->setValue(DefLevelType, remembered, true);
}

void MainWindow::onNewVectorLevelButtonPressed() { newLevelOfType(kVectorLevelType); }

void MainWindow::onNewKravoRasterLevelButtonPressed() { newLevelOfType(kKravoRasterLevelType); }

void MainWindow::onNewRasterLevelButtonPressed() { newLevelOfType(kRasterLevelType); }
