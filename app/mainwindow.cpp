#include "mainwindow.h"

#include "aboutpopup.h"
#include "commandmanager.h"
#include "desktopopen.h"
#include "dialogs.h"
#include "documentcommands.h"
#include "flipbookhistory.h"
#include "kravofolder.h"
#include "kravoscene.h"
#include "mainwindowcommands.h"
#include "mainwindowtopbar.h"
#include "menuitemhandlers.h"
#include "preferences.h"
#include "recentfiles.h"
#include "room.h"
#include "roompanels.h"
#include "roomtabwidget.h"
#include "statusbar.h"
#include "tapp.h"
#include "tdockwindows.h"
#include "tenv.h"
#include "texception.h"
#include "tfilepath.h"
#include "tfilestatus.h"
#include "timagecache.h"
#include "toolhandle.h"
#include "tproject.h"
#include "tpalettehandle.h"
#include "tscenehandle.h"
#include "tselection.h"
#include "tsystem.h"
#include "tthread.h"
#include "ttool.h"
#include "tundo.h"
#include "updatechecker.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QShowEvent>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <climits>
#include <optional>
#include <string>
#include <tuple>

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
const char *const kLatestVersionUrl  = "https://quilbo.org/latest-version.txt";
const char *const kDownloadUrl       = "https://quilbo.org/download/";

// A newer version the user chose to skip.
TEnv::StringVar SkipVersion("SkipVersion", "0.0");

// Level types of the new-level commands.
const int kVectorLevelType      = 10;
const int kKravoRasterLevelType = 18;
const int kRasterLevelType      = 34;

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

bool isRegularFile(const TFilePath &fp) {
  return !fp.isEmpty() && QFileInfo(fp.getQString()).isFile();
}

const char *const kRoomListName    = "layouts.txt";
const char *const kCurrentRoomName = "currentRoom.txt";

// The room files a room list names, in order: each line, cut at its first
// line feed or carriage return and stripped of blanks and tabs at both ends,
// names a file in the list's own folder (its file-name part only). Lines are
// read in pieces of up to 1023 characters.
QList<TFilePath> readRoomList(const TFilePath &listFile) {
  QList<TFilePath> paths;
  QFile file(listFile.getQString());
  if (!file.open(QIODevice::ReadOnly)) return paths;
  const TFilePath folder = listFile.getParentDir();
  while (!file.atEnd()) {
    QByteArray line = file.readLine(1024);
    if (line.isEmpty()) break;
    for (const char end : {'\n', '\r'})
      if (line.contains(end)) line.truncate(line.indexOf(end));
    int first = 0, last = line.size();
    while (first < last && (line[first] == ' ' || line[first] == '\t')) ++first;
    while (last > first && (line[last - 1] == ' ' || line[last - 1] == '\t')) --last;
    const QString entry =
        MainWindow::roomFileName(QString::fromUtf8(line.mid(first, last - first)));
    if (!entry.isEmpty()) paths.append(folder + entry);
  }
  return paths;
}

}  // namespace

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

  MainWindowCommands *commands = MainWindowCommands::instance();
  commands->defineCommands(this, m_toolsActionGroup);
  // Closing the transparency dialog ends transparency and unchecks its toggle.
  connect(m_transparencyTogglerWindow, &QDialog::finished, this, [this] {
    toggleTransparency(false);
    CommandManager::instance()->setChecked("MI_ToggleTransparent", false);
  });
  CommandManager::instance()->loadShortcuts();
  commands->shortcutsLoaded();

  TSceneHandle *sceneHandle = app->getCurrentScene();
  if (sceneHandle->getDirtyFlag()) sceneHandle->setDirtyFlag(false);

  m_topBar = commands->createTopBar(this);
  if (m_topBar) {
    addToolBar(m_topBar);
    addToolBarBreak(Qt::TopToolBarArea);
  }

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

  // Made only now, so that choosing the current room at start-up is no room
  // change.
  connect(m_stackedWidget, &QStackedWidget::currentChanged, this,
          &MainWindow::onCurrentRoomChanged);
  if (RoomTabWidget *roomTabBar = roomTabs()) {
    connect(roomTabBar, &QTabBar::currentChanged, m_stackedWidget,
            &QStackedWidget::setCurrentIndex);
    connect(roomTabBar, &RoomTabWidget::indexSwapped, this, &MainWindow::onIndexSwapped);
    connect(roomTabBar, &RoomTabWidget::insertNewTabRoom, this, &MainWindow::insertNewRoom);
    connect(roomTabBar, &RoomTabWidget::deleteTabRoom, this, &MainWindow::deleteRoom);
    connect(roomTabBar, &RoomTabWidget::renameTabRoom, this, &MainWindow::renameRoom);
  }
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
  bindCommand("MI_ResetRoomLayout", &MainWindow::resetRoomsLayout);
  bindCommand("MI_AutoFillToggle", &MainWindow::autofillToggle);
  bindCommand("MI_MaximizePanel", &MainWindow::maximizePanel);

  m_aboutPopup = new AboutPopup(this);
  bindCommand("MI_About", &MainWindow::onAbout);
  bindCommand("MI_ClearCacheFolder", &MainWindow::clearCacheFolder);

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

void MainWindow::writeSettings() {
  FlipbookHistory::instance()->keepFloatingFlipbooksAndSave(getCurrentRoom());
  // A room never shown writes back what it read.
  QStringList failures;
  for (int i = 0; i < getRoomCount(); ++i)
    if (!getRoomPage(i)->save() && !getRoomPage(i)->saveError().isEmpty())
      failures << getRoomPage(i)->saveError();
  // A set of rooms chosen during the run keeps its own list.
  if (Preferences::instance()->getStringValue(CurrentRoomChoice) == m_currentRoomsChoice)
    failures << writeRoomList();
  failures << writeCurrentRoomFile();
  failures.removeAll(QString());
  if (!failures.isEmpty())
    RkGui::warning(tr("The rooms could not be saved:") + "\n" + failures.join("\n"));
  if (TTool *tool = ToolHandle::findTool("T_PerspectiveGrid", ToolHandle::VectorImage))
    tool->saveTool();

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
  return DocumentCommands::instance()->saveSceneIfNeeded(msg);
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

void MainWindow::onOpenOnlineManual() { RkGui::openWithDesktop(QUrl(tr(kOnlineManualUrl))); }

void MainWindow::onOpenWhatsNew() { RkGui::openWithDesktop(QUrl(tr(kWhatsNewUrl))); }

void MainWindow::onOpenCommunityForum() {
  RkGui::openWithDesktop(QUrl(tr(kCommunityForumUrl)));
}

void MainWindow::onOpenReportABug() {
  const QString text =
      tr("To report a bug, open the issue tracker's page with the button below, press the "
         "\"New issue\" button there and fill out the form.");
  const int answer = RkGui::MsgBox(RkGui::INFORMATION, text, {tr("Report a Bug"), tr("Close")}, 1);
  if (answer == 1) RkGui::openWithDesktop(QUrl(QString::fromLatin1(kIssueTrackerUrl)));
}

// A file URL made from the path, so spaces, '#' and '%' in folder names stay
// part of the path.
void MainWindow::onAbout() { m_aboutPopup->exec(); }

// The key gives no other sign of what it did: the status bar says it.
void MainWindow::autofillToggle() {
  TApp *app              = TApp::instance();
  TPaletteHandle *handle = app->getCurrentPalette();
  TPalette *palette      = handle ? handle->getPalette() : nullptr;
  if (!palette) return;
  const int index = handle->getStyleIndex();
  if (handle->toggleAutopaint()) {
    const TColorStyle *style = handle->getStyle();
    app->showMessage(style && style->isAutopaint() ? tr("Autofill is on for style %1.").arg(index)
                                                   : tr("Autofill is off for style %1.").arg(index),
                     5000);
  } else if (palette->isLocked()) {
    app->showMessage(tr("The palette is locked: autofill stays as it is."), 5000);
  } else {
    app->showMessage(tr("Autofill needs a colour: choose a style other than 0 first."), 5000);
  }
}

void MainWindow::onOpenCrashReportFolder() {
  const TFilePath folder = KravoFolder::getCrashReportFolder();
  if (folder.isEmpty()) return;
  RkGui::openWithDesktop(QUrl::fromLocalFile(folder.getQString()));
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

// Rooms

QString MainWindow::roomFileName(const QString &entry) {
  QString name = entry;
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
  // "C:name" names a file relative to a drive's own current folder.
  if (name.size() > 1 && name[1] == QLatin1Char(':') && name[0].isLetter()) name = name.mid(2);
  if (name == "." || name == "..") return QString();
  return name;
}

int MainWindow::getRoomCount() const { return m_stackedWidget->count(); }

Room *MainWindow::getRoom(int index) const {
  Room *room = getRoomPage(index);
  if (room) room->build();
  return room;
}

Room *MainWindow::getRoomPage(int index) const {
  return qobject_cast<Room *>(m_stackedWidget->widget(index));
}

Room *MainWindow::getRoomByName(const QString &name) const {
  for (int i = 0; i < getRoomCount(); ++i) {
    Room *room = getRoomPage(i);
    if (room && room->getName() == name) return getRoom(i);
  }
  return nullptr;
}

Room *MainWindow::getCurrentRoom() const {
  Room *room = qobject_cast<Room *>(m_stackedWidget->currentWidget());
  if (room) room->build();
  return room;
}

RoomTabWidget *MainWindow::roomTabs() const {
  return m_topBar ? m_topBar->getRoomTabWidget() : nullptr;
}

void MainWindow::appendRoom(Room *room) {
  m_stackedWidget->addWidget(room);
  if (RoomTabWidget *roomTabBar = roomTabs()) roomTabBar->addTab(room->getTrName());
}

Room *MainWindow::loadListedRoom(const TFilePath &path) {
  Room *room = new Room(this);
  if (room->read(path)) return room;
  // A damaged room comes back as shipped, and its file gets the restored room.
  const TFilePath templates = KravoFolder::getTemplateRoomsDir();
  const TFilePath shipped = templates.isEmpty() ? TFilePath() : templates + path.withoutParentDir();
  if (!shipped.isEmpty() && shipped != path && room->read(shipped)) {
    qWarning() << "Room file" << path.getQString() << "is damaged; its default layout is used";
    room->setPath(path);
    return room;
  }
  qWarning() << "Room file" << path.getQString() << "holds no room; it is left as it is";
  delete room;
  return nullptr;
}

void MainWindow::readSettings(const QString &argumentLayoutFileName) {
  if (m_topBar) m_topBar->loadMenubar();
  RoomTabWidget *roomTabBar = roomTabs();

  m_roomListName = kRoomListName;
  TFilePath listFile;
  if (!argumentLayoutFileName.isEmpty()) {
    const QString name = roomFileName(argumentLayoutFileName);
    const TFilePath candidate = name.isEmpty() ? TFilePath() : KravoFolder::getRoomsFile(name);
    if (!candidate.isEmpty() && isRegularFile(candidate)) {
      listFile       = candidate;
      m_roomListName = name;
      int cut        = name.indexOf("_layout");
      if (cut < 0) cut = name.indexOf(".txt");
      m_layoutName = cut < 0 ? name : name.left(cut);
    } else {
      RkGui::warning("Room layout file " + argumentLayoutFileName + " not found!");
    }
  }
  if (listFile.isEmpty()) listFile = KravoFolder::getRoomsFile(QString(kRoomListName));

  // The rooms are read here; only the current one is built (see below).
  QList<Room *> rooms;
  if (!listFile.isEmpty() && isRegularFile(listFile)) {
    QList<TFilePath> loaded;
    for (const TFilePath &path : readRoomList(listFile)) {
      // A file listed twice would be one file for two rooms.
      if (loaded.contains(path) || !isRegularFile(path)) continue;
      loaded.append(path);
      if (Room *room = loadListedRoom(path)) {
        // Flipbooks are numbered across all rooms, from those that exist
        // when the history below is read: a room holding one is built now.
        if (room->holdsPanel("FlipBook")) room->build();
        rooms.append(room);
        if (roomTabBar) roomTabBar->addTab(room->getTrName());
      }
    }
  }

  const TFilePath moduleDir = KravoFolder::getMyModuleDir();
  if (!moduleDir.isEmpty()) FlipbookHistory::instance()->load(moduleDir + "fliphistory.ini");

  if (rooms.isEmpty())
    rooms = {create2DRoom(), createStopMotionRoom(), createTimingRoom(), createFXRoom(),
             createBrowserRoom()};

  for (Room *room : rooms) makeRoomPrivate(room);

  // The room current at the last exit: the first of its name.
  int current                     = 0;
  const TFilePath currentRoomFile = KravoFolder::getRoomsFile(QString(kCurrentRoomName));
  QFile file(currentRoomFile.getQString());
  if (!currentRoomFile.isEmpty() && file.open(QIODevice::ReadOnly)) {
    QByteArray line = file.readLine(1024);
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    const QString name = QString::fromUtf8(line);
    if (!name.isEmpty()) {
      for (int i = 0; i < rooms.size(); ++i) {
        if (rooms[i]->getName() != name) continue;
        current = i;
        break;
      }
    }
  }

  // The stack shows the first page it gets, and a room builds when shown:
  // the current room goes in first, the others around it in their order.
  m_stackedWidget->addWidget(rooms[current]);
  for (int i = 0; i < rooms.size(); ++i)
    if (i != current) m_stackedWidget->insertWidget(i, rooms[i]);
  rooms[current]->build();
  m_oldRoomIndex = current;
  if (roomTabBar) roomTabBar->setCurrentIndex(current);

  writeRoomList();

  RecentFiles::instance()->loadRecentFiles();
  RoomPanels::instance()->roomsRead();
}

bool MainWindow::makeRoomPrivate(Room *room) {
  const TFilePath myRooms = KravoFolder::getMyRoomsDir();
  if (myRooms.isEmpty()) return false;
  if (!room->getPath().isEmpty() && room->getPath().getParentDir() == myRooms) return true;
  TFilePath path;
  for (int n = 1;; ++n) {
    path = myRooms + ("room" + QString::number(n) + ".ini");
    if (!TFileStatus(path).doesExist()) break;
  }
  room->setPath(path);
  return TSystem::touchParentDir(path) && room->save();
}

QString MainWindow::writeRoomList() const {
  const TFilePath myRooms = KravoFolder::getMyRoomsDir();
  if (myRooms.isEmpty() || m_roomListName.isEmpty()) return QString();
  QByteArray list;
  for (int i = 0; i < getRoomCount(); ++i) {
    const TFilePath path = getRoomPage(i)->getPath();
    // A room without a file has nothing to list.
    if (path.isEmpty()) continue;
    list += path.withoutParentDir().getQString().toUtf8() + '\n';
  }
  return writeRoomFile(myRooms + m_roomListName, list);
}

QString MainWindow::writeCurrentRoomFile() const {
  const TFilePath myRooms = KravoFolder::getMyRoomsDir();
  Room *room              = getRoomPage(m_stackedWidget->currentIndex());
  if (myRooms.isEmpty() || !room) return QString();
  return writeRoomFile(myRooms + QString(kCurrentRoomName), room->getName().toUtf8());
}

struct MainWindow::DefaultPane {
  const char *type;
  QRect rect;
};

// Laid out for a main area of 1920 by 995 pixels.
Room *MainWindow::createDefaultRoom(const QString &name, const QString &objectName,
                                    const std::vector<DefaultPane> &panes,
                                    const QString &hierarchy) {
  Room *room = new Room(this);
  room->setName(name);
  room->setObjectName(objectName);
  if (RoomTabWidget *roomTabBar = roomTabs()) roomTabBar->addTab(room->getTrName());

  DockLayout *layout = room->dockLayout();
  QList<QRect> rects;
  DockWidget *browser = nullptr;
  for (const DefaultPane &pane : panes) {
    const QString type = QString::fromLatin1(pane.type);
    TDockWidget *panel = RoomPanels::instance()->createPanel(room, type);
    // The room file names panels by their object names.
    panel->setObjectName(type);
    panel->setGeometry(pane.rect);
    rects.append(panel->geometry());
    room->addDockWidget(panel);
    if (type == "SceneCast" && browser)
      layout->dockItem(panel, browser, 8);
    else
      layout->dockItem(panel, nullptr, 0);
    if (type == "Browser") browser = panel;
  }
  layout->restoreState(DockLayout::State(rects, hierarchy));
  return room;
}

Room *MainWindow::create2DRoom() {
  return createDefaultRoom("2D", "2DRoom",
                           {{"StyleEditor", QRect(34, 30, 259, 358)},
                            {"Timeline", QRect(34, 764, 1886, 211)},
                            {"SceneViewer", QRect(297, 30, 1623, 730)},
                            {"ToolBar", QRect(0, 30, 30, 945)},
                            {"ToolOptions", QRect(0, 0, 1920, 26)},
                            {"LevelPalette", QRect(34, 392, 259, 368)}},
                           "-1 1 [ 4 [ 3 [ [ [ 0 5 ] 2 ] 1 ] ] ] ");
}

Room *MainWindow::createStopMotionRoom() {
  return createDefaultRoom("StopMotion", "StopMotionRoom",
                           {{"SceneViewer", QRect(0, 0, 1529, 774)},
                            {"Timeline", QRect(0, 778, 1920, 197)},
                            {"StopMotionController", QRect(1533, 0, 387, 774)}},
                           "-1 1 [ [ 0 2 ] 1 ] ");
}

Room *MainWindow::createTimingRoom() {
  return createDefaultRoom("Timing", "TimingRoom",
                           {{"SceneViewer", QRect(995, 30, 925, 710)},
                            {"ToolBar", QRect(0, 0, 35, 995)},
                            {"ToolOptions", QRect(39, 0, 1881, 26)},
                            {"Timeline", QRect(39, 744, 1881, 251)},
                            {"FunctionEditor", QRect(39, 30, 952, 710)}},
                           "-1 0 [ 1 [ 2 [ 4 0 ] 3 ] ] ");
}

Room *MainWindow::createFXRoom() {
  return createDefaultRoom("FX", "FXRoom",
                           {{"Timeline", QRect(0, 743, 1920, 252)},
                            {"SceneViewer", QRect(849, 0, 1071, 739)},
                            {"Schematic", QRect(0, 0, 845, 739)}},
                           "-1 1 [ [ 2 1 ] 0 ] ");
}

Room *MainWindow::createBrowserRoom() {
  return createDefaultRoom(
      "Browser", "BrowserRoom",
      {{"Browser", QRect(0, 0, 1920, 497)}, {"SceneCast", QRect(0, 501, 1920, 494)}},
      "-1 1 [ 0 1 ] ");
}

void MainWindow::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  Room *room = getCurrentRoom();
  if (room && !room->dockLayout()->isEnabled()) {
    room->dockLayout()->setEnabled(true);
    room->dockLayout()->setGeometry(room->rect());
  }
}

void MainWindow::setVisible(bool visible) {
  // The show event comes before the window is mapped: panels shown there
  // would be mapped first, and a window manager stacks the window over them.
  QMainWindow::setVisible(visible);
  if (visible && isVisible() && !m_floatingPanelsShown) {
    m_floatingPanelsShown = true;
    startupFloatingPanels();
  }
}

void MainWindow::startupFloatingPanels() {
  Room *room = getCurrentRoom();
  if (!room) return;
  DockLayout *layout = room->dockLayout();
  for (int i = 0; i < layout->count(); ++i) {
    DockWidget *item = layout->dockWidgetAt(i);
    if (!item || !item->isFloating()) continue;
    item->show();
    item->raise();
  }
}

void MainWindow::onCurrentRoomChanged(int newRoomIndex) {
  Room *oldRoom = getRoomPage(m_oldRoomIndex);
  // Built when shown; its own panels come before the ones it takes in.
  Room *newRoom = getRoom(newRoomIndex);
  if (oldRoom && newRoom && oldRoom != newRoom) {
    // Floating panels follow the user from room to room, in the same place.
    const QList<DockWidget *> items = oldRoom->findChildren<DockWidget *>();
    for (DockWidget *item : items) {
      if (!item->isFloating() || item->isHidden()) continue;
      if (RoomPanels::instance()->panelType(item) == "Locator") {
        item->close();
        continue;
      }
      const QRect geometry = item->geometry();
      oldRoom->removeDockWidget(item);
      newRoom->addDockWidget(item);
      item->setFloating(true);
      item->setGeometry(geometry);
      item->show();
    }
  }
  m_oldRoomIndex = newRoomIndex;
  TSelection::setCurrent(nullptr);
}

void MainWindow::onIndexSwapped(int firstIndex, int secondIndex) {
  QWidget *moved = m_stackedWidget->widget(firstIndex);
  if (!moved || secondIndex < 0 || secondIndex >= getRoomCount()) return;
  // The move itself is no room change; the tab bar makes the moved room
  // current afterwards.
  QWidget *current = m_stackedWidget->currentWidget();
  {
    QSignalBlocker blocker(m_stackedWidget);
    if (moved != current) {
      m_stackedWidget->removeWidget(moved);
      m_stackedWidget->insertWidget(secondIndex, moved);
    } else {
      // Taking the current page out would show, and so build, a neighbour:
      // the rooms in between move the other way instead.
      const int step = secondIndex > firstIndex ? 1 : -1;
      for (int i = firstIndex + step; i != secondIndex + step; i += step) {
        QWidget *room = m_stackedWidget->widget(i);
        m_stackedWidget->removeWidget(room);
        m_stackedWidget->insertWidget(i - step, room);
      }
    }
    m_stackedWidget->setCurrentWidget(current);
  }
  m_oldRoomIndex = m_stackedWidget->currentIndex();
}

void MainWindow::insertNewRoom() {
  Room *room = new Room(this);
  room->setName("New Room");
  if (m_saveSettingsOnQuit) makeRoomPrivate(room);
  m_stackedWidget->insertWidget(0, room);
  // The current room moved one place to the right.
  m_oldRoomIndex = m_stackedWidget->currentIndex();
}

void MainWindow::deleteRoom(int index) {
  Room *room = getRoomPage(index);
  if (!room) return;
  // A room that never had a file, or whose file is gone, has nothing to delete.
  const TFilePath path = room->getPath();
  if (!path.isEmpty() && TFileStatus(path).doesExist()) {
    try {
      TSystem::deleteFile(path);
    } catch (...) {
      RkGui::error(tr("Cannot delete") + path.getQString());
      if (RoomTabWidget *roomTabBar = roomTabs()) roomTabBar->insertTab(index, room->getTrName());
      return;
    }
  }
  if (index < m_oldRoomIndex) --m_oldRoomIndex;
  m_stackedWidget->removeWidget(room);
  delete room;
}

void MainWindow::renameRoom(int index, const QString name) {
  Room *room = getRoomPage(index);
  if (!room) return;
  room->setName(name);
  if (m_saveSettingsOnQuit && !room->save() && !room->saveError().isEmpty())
    RkGui::warning(tr("The room could not be saved:") + "\n" + room->saveError());
}

void MainWindow::maximizePanel() {
  Room *room = getCurrentRoom();
  if (!room) return;
  DockLayout *layout = room->dockLayout();
  DockWidget *maximized = layout->getMaximized();
  if (maximized && maximized->isMaximized()) {
    maximized->maximizeDock();
    return;
  }
  DockWidget *item = layout->containerOf(room->mapFromGlobal(QCursor::pos()));
  if (!item || !RoomPanels::instance()->isMaximizable(item)) return;
  item->maximizeDock();
}

void MainWindow::resetRoomsLayout() {
  if (RkGui::MsgBox(tr("Are you sure you want to reload and restore default rooms?\nCustom rooms "
                       "will not be touched."),
                    tr("Yes"), tr("No"), 0) != 1)
    return;
  const TFilePath myRooms   = KravoFolder::getMyRoomsDir();
  const TFilePath templates = KravoFolder::getTemplateRoomsDir();
  if (myRooms.isEmpty() || templates.isEmpty()) return;

  TFilePathSet files;
  try {
    TSystem::readDirectory(files, templates, false, true, false);
  } catch (...) {
    return;
  }
  for (const TFilePath &shipped : files) {
    if (shipped.getType() != "ini") continue;
    const TFilePath mine = myRooms + shipped.withoutParentDir();
    if (TFileStatus(mine).doesExist()) {
      // The user's own file is reloaded, never replaced.
      for (int i = 0; i < getRoomCount(); ++i) {
        if (getRoomPage(i)->getPath() != mine) continue;
        getRoomPage(i)->reload();
        break;
      }
      continue;
    }
    try {
      TSystem::copyFile(mine, shipped, true);
    } catch (...) {
      return;
    }
    Room *room = new Room(this);
    room->hide();
    if (!room->read(mine)) {
      delete room;
      return;
    }
    // A flipbook takes its number in the flipbook pool when it is made.
    if (room->holdsPanel("FlipBook")) room->build();
    // The stack shows the page, and builds it, when it becomes current.
    appendRoom(room);
  }
}

// Cache clearing and version check

namespace {

// A folder entered when emptying; a link to one is removed as a link.
bool isRealFolder(const TFilePath &path) {
  const QFileInfo info(path.getQString());
  return info.isDir() && !info.isSymLink();
}

// A version as (major, minor, patch), compared part by part as numbers.
struct VersionCode {
  int major = 0, minor = 0, patch = 0;
  bool operator<(const VersionCode &other) const {
    return std::tie(major, minor, patch) < std::tie(other.major, other.minor, other.patch);
  }
  bool operator==(const VersionCode &other) const {
    return std::tie(major, minor, patch) == std::tie(other.major, other.minor, other.patch);
  }
};

// A part read as std::stoi reads it (leading white space and a sign, then
// digits up to the first other character), without its exceptions: no
// digits, or a number too large for an int, gives nothing.
std::optional<int> readVersionPart(const std::string &text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t digits = i;
  long long value     = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
  }
  if (i == digits) return std::nullopt;
  if (negative) value = -value;
  if (value > INT_MAX || value < INT_MIN) return std::nullopt;
  return int(value);
}

// "1.5.1" gives (1, 5, 1), "1.5" (1, 5, 0) and "1." (1, 0, 0); a fourth part
// is ignored. An empty part ("", ".", "1..2") gives no code.
std::optional<VersionCode> get_version_code_from(const std::string &version) {
  VersionCode code;
  const size_t first = version.find('.');
  const std::optional<int> major = readVersionPart(version.substr(0, first));
  if (!major) return std::nullopt;
  code.major = *major;
  if (first == std::string::npos || first + 1 >= version.size()) return code;

  const size_t second = version.find('.', first + 1);
  const std::optional<int> minor = readVersionPart(
      version.substr(first + 1, second == std::string::npos ? std::string::npos
                                                            : second - first - 1));
  if (!minor) return std::nullopt;
  code.minor = *minor;
  if (second == std::string::npos || second + 1 >= version.size()) return code;

  const std::optional<int> patch = readVersionPart(version.substr(second + 1));
  if (!patch) return std::nullopt;
  code.patch = *patch;
  return code;
}

}  // namespace

void MainWindow::clearCacheFolder() {
  const QString title = tr("Clear Cache Folder");
  auto showBox = [this, &title](RkGui::MsgType type, const QString &text,
                                const QStringList &buttons, int defaultButton) {
    RkGui::Dialog *box = RkGui::createMsgBox(type, text, buttons, defaultButton, this);
    box->setWindowTitle(title);
    const int answer = box->exec();
    delete box;
    return answer;
  };

  TFilePath cacheRoot = KravoFolder::getCacheRootFolder();
  if (cacheRoot.isEmpty() && !TEnv::getStuffDir().isEmpty())
    cacheRoot = TEnv::getStuffDir() + "cache";

  TFilePathSet entries;
  // Never a folder relative to the working folder.
  if (!cacheRoot.isEmpty()) {
    try {
      TSystem::readDirectory(entries, cacheRoot, false, false, false);
    } catch (...) {
    }
  }

  // This process's own folder.
  const TFilePath ownFolder = cacheRoot + QString::number(TSystem::getProcessId());
  entries.erase(std::remove(entries.begin(), entries.end(), ownFolder), entries.end());

  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  if (!cacheRoot.isEmpty() && scene && scene->isUntitled()) {
    // The untitled scene keeps its files in a folder of "temp": everything
    // else there may go.
    const TFilePath temp = cacheRoot + "temp";
    entries.erase(std::remove(entries.begin(), entries.end(), temp), entries.end());
    TFilePathSet tempEntries;
    if (isRealFolder(temp)) {
      try {
        TSystem::readDirectory(tempEntries, temp, false, false, false);
      } catch (...) {
      }
    }
    const TFilePath sceneFolder   = scene->getScenePath().getParentDir();
    const TFilePath scratchFolder = scene->getTemporaryFolder();
    for (const TFilePath &entry : tempEntries)
      if (entry != sceneFolder && entry != scratchFolder) entries.push_back(entry);
  }

  if (entries.empty()) {
    showBox(RkGui::INFORMATION, tr("There are no unused items in the cache folder."),
            {tr("OK")}, 0);
    return;
  }

  QString message = tr("Deleting the following items:\n");
  const int shown = std::min<int>(5, int(entries.size()));
  for (int i = 0; i < shown; ++i) {
    message += "   ";
    if (isRealFolder(entries[i])) message += "<DIR> ";
    message += (entries[i] - cacheRoot).getQString() + "\n";
  }
  if (int(entries.size()) > shown)
    message += tr("   ... and %1 more items\n").arg(int(entries.size()) - shown);
  message += tr("\nAre you sure?\n\nN.B. Make sure you are not running another process of "
                "Quilbo,\nor you may delete necessary files for it.");
  if (showBox(RkGui::QUESTION, message, {tr("OK"), tr("Cancel")}, -1) != 1) return;

  for (const TFilePath &entry : entries) {
    const QString failure = tr("Can't delete %1 : ").arg(entry.getQString());
    try {
      if (isRealFolder(entry))
        TSystem::rmDirTree(entry);
      else
        TSystem::deleteFile(entry);
    } catch (const TException &e) {
      showBox(RkGui::WARNING, failure + QString::fromStdWString(e.getMessage()), {tr("OK")}, 0);
    } catch (...) {
      showBox(RkGui::WARNING, failure, {tr("OK")}, 0);
    }
  }
}

void MainWindow::checkForUpdates() {
  checkForUpdates(QUrl(QString::fromLatin1(kLatestVersionUrl)),
                  QString::fromStdString(TEnv::getApplicationVersion()));
}

void MainWindow::checkForUpdates(const QUrl &url, const QString &runningVersion) {
  if (m_updateChecker) {
    m_updateChecker->disconnect(this);
    m_updateChecker->deleteLater();
  }
  m_runningVersion = runningVersion;
  m_updateChecker  = new UpdateChecker(url, this);
  connect(m_updateChecker, &UpdateChecker::done, this, &MainWindow::onUpdateCheckerDone);
}

void MainWindow::onUpdateCheckerDone(bool error) {
  UpdateChecker *checker = m_updateChecker;
  if (!checker) return;
  // One answer per check, whatever it says.
  m_updateChecker = nullptr;
  checker->disconnect(this);
  checker->deleteLater();
  if (error) return;

  const QString latest = checker->getLatestVersion();
  if (!QRegularExpression("^[0-9.]*$").match(latest).hasMatch()) return;
  const std::optional<VersionCode> running = get_version_code_from(m_runningVersion.toStdString());
  const std::optional<VersionCode> fetched = get_version_code_from(latest.toStdString());
  if (!running || !fetched || !(*running < *fetched)) return;
  const std::optional<VersionCode> skipped = get_version_code_from(std::string(SkipVersion));
  if (skipped && *skipped == *fetched) return;

  RkGui::MessageAndCheckboxDialog *dialog = RkGui::createMsgandCheckbox(
      RkGui::INFORMATION,
      tr("Version %1 is now available.\n\nVisit the Web site for more information.\n")
          .arg(latest),
      tr("Check for the latest version on launch."),
      {tr("Visit Web Site"), tr("Skip version"), tr("Cancel")}, 0, Qt::Checked);
  const int answer = dialog->exec();
  if (dialog->getChecked() == 0)
    Preferences::instance()->setValue(latestVersionCheckEnabled, false, true);
  dialog->deleteLater();
  if (answer == 1)
    RkGui::openWithDesktop(QUrl(QString::fromLatin1(kDownloadUrl)));
  else if (answer == 2)
    SkipVersion = latest.toStdString();
}
