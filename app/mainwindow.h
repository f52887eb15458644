#pragma once

#include <QMainWindow>
#include <QString>

#include <vector>

class AboutPopup;
class MainWindowTopBar;
class QActionGroup;
class QDialog;
class QShowEvent;
class QSlider;
class QStackedWidget;
class QUrl;
class Room;
class RoomTabWidget;
class StatusBar;
class TFilePath;
class UpdateChecker;

// The program's one top-level window: the top bar (menus and room tabs), a
// stack with one page per room, and the status bar. It defines every
// command while it is built and handles the commands of the window itself:
// quitting, undo and redo, help links, full screen, transparency and the
// status bar.
class MainWindow final : public QMainWindow {
  Q_OBJECT

public:
  // argumentLayoutFileName: the room-list file given with -layout, or empty.
  explicit MainWindow(const QString &argumentLayoutFileName = QString(), QWidget *parent = nullptr,
                      Qt::WindowFlags flags = Qt::WindowFlags());
  // Saves every settings variable and removes the cache's "ffmpeg" folder.
  ~MainWindow() override;

  // The room layout named on the command line, shown in the title.
  QString getLayoutName() const { return m_layoutName; }
  void setLayoutName(const QString &name);

  QDialog *getTransparencyDialog() const { return m_transparencyTogglerWindow; }
  QSlider *getTransparencySlider() const { return m_transparencySlider; }
  // Null when no command surfaces are installed (MainWindowCommands).
  MainWindowTopBar *getTopBar() const { return m_topBar; }
  QStackedWidget *getStackedWidget() const { return m_stackedWidget; }

  // The rooms' state and the window geometry ("MainWindowGeometry" in the
  // user's "mainwindow.ini").
  Q_INVOKABLE void writeSettings();
  void refreshWriteSettings() { writeSettings(); }

  // The rooms, one page of the stack each, in the order of their tabs. Only
  // the current room is built at start-up; the others are read (name, file)
  // and get their panels when first shown. A room returned by getRoom,
  // getRoomByName or getCurrentRoom has its panels.
  int getRoomCount() const;
  Room *getRoom(int index) const;
  // The room as it is, without building it: for its name and file only.
  Room *getRoomPage(int index) const;
  // The first room in page order whose stored name is name.
  Room *getRoomByName(const QString &name) const;
  Room *getCurrentRoom() const;
  // The room left by the next room change.
  int getOldRoomIndex() const { return m_oldRoomIndex; }

  // When off, rooms are not written at exit, a new room gets no file and a
  // rename is not saved.
  void setSaveSettingsOnQuit(bool on) { m_saveSettingsOnQuit = on; }
  bool getSaveSettingsOnQuit() const { return m_saveSettingsOnQuit; }

  // The room list in the user's rooms folder: "layouts.txt", or the -layout
  // name for the whole run.
  QString getRoomListName() const { return m_roomListName; }
  // The file-name part of a room-list entry or of the -layout name, so that
  // no list reaches outside the rooms folders; empty when nothing is left.
  static QString roomFileName(const QString &entry);

  // Shows the floating panels saved with the current room, above the window.
  void startupFloatingPanels();
  // The first show puts the floating panels up once the window itself is
  // on screen.
  void setVisible(bool visible) override;
  // Toggles the maximized panel back, else maximizes the panel under the
  // pointer.
  void maximizePanel();
  // Reloads the rooms that have a shipped template and adds the templates the
  // user has no room file for, after asking.
  void resetRoomsLayout();

  // The default rooms, built when no room file can be read. Each adds its
  // tab; the caller adds the room as the next page.
  Room *create2DRoom();
  Room *createStopMotionRoom();
  Room *createTimingRoom();
  Room *createFXRoom();
  Room *createBrowserRoom();

  // The document operations' save guard (DocumentCommands): asks what to do
  // with the unsaved changes of the current scene. False when the caller
  // must not go on (cancelled, closed, or the chosen save failed); true
  // leaves the scene clean.
  bool saveSceneIfNeeded(const QString &msg);

  // Asks, then deletes the entries of the cache folder that this process
  // does not use. Links among them are removed, never followed.
  void clearCacheFolder();
  // Fetches the product's latest version number in the background; the
  // start-up code calls it once, when the check is enabled.
  void checkForUpdates();
  // The same against another address, as if running version were this
  // program's version.
  void checkForUpdates(const QUrl &url, const QString &runningVersion);

protected:
  void closeEvent(QCloseEvent *event) override;
  void showEvent(QShowEvent *event) override;

signals:
  // Emitted first when the window is asked to close; a receiver may set
  // doExit false to keep the program running.
  void exit(bool &doExit);

public slots:
  void toggleStatusBar(bool on);
  void toggleTransparency(bool on);
  void makeTransparencyDialog();
  void changeWindowTitle();
  // Shows the text as the title as it is, until changeWindowTitle().
  void changeWindowTitle(QString &title);
  void onInkCheckTriggered(bool on);
  void onInk1CheckTriggered(bool on);

  void onCurrentRoomChanged(int newRoomIndex);
  void onIndexSwapped(int firstIndex, int secondIndex);
  void insertNewRoom();
  void deleteRoom(int index);
  void renameRoom(int index, const QString name);
  // Offers a newer fetched version unless the user skipped it.
  void onUpdateCheckerDone(bool error);

private:
  void readSettings(const QString &argumentLayoutFileName);
  // Makes the member the handler of the command for the window's lifetime.
  void bindCommand(const char *id, void (MainWindow::*method)());
  void removeFfmpegCache();
  void emptyOutputsFolder();

  void onQuit();
  void onUndo();
  void onRedo();
  void onOpenOnlineManual();
  void onOpenWhatsNew();
  void onOpenCommunityForum();
  void onOpenReportABug();
  void onOpenCrashReportFolder();
  void onAbout();
  void autofillToggle();
  void fullScreenWindow();
  void onNewVectorLevelButtonPressed();
  void onNewKravoRasterLevelButtonPressed();
  void onNewRasterLevelButtonPressed();
  void newLevelOfType(int levelType);

  struct DefaultPane;
  Room *createDefaultRoom(const QString &name, const QString &objectName,
                          const std::vector<DefaultPane> &panes, const QString &hierarchy);
  // The top bar's room tabs; null without a top bar.
  RoomTabWidget *roomTabs() const;
  // Adds the room as the last page with its tab.
  void appendRoom(Room *room);
  // Gives a room without a file in the user's rooms folder the next free
  // "room<N>.ini" there and saves it.
  bool makeRoomPrivate(Room *room);
  // Loads a listed room file; a damaged one falls back to the shipped
  // template of the same name. Null when neither holds a room.
  Room *loadListedRoom(const TFilePath &path);
  // Both give why the file could not be written, or nothing.
  QString writeRoomList() const;
  QString writeCurrentRoomFile() const;

  bool m_saveSettingsOnQuit = true;
  QString m_currentRoomsChoice;
  MainWindowTopBar *m_topBar           = nullptr;
  StatusBar *m_statusBar               = nullptr;
  QDialog *m_transparencyTogglerWindow = nullptr;
  QSlider *m_transparencySlider        = nullptr;
  QActionGroup *m_toolsActionGroup     = nullptr;
  QStackedWidget *m_stackedWidget      = nullptr;
  QString m_layoutName;
  int m_oldRoomIndex = 0;
  QString m_roomListName;
  bool m_floatingPanelsShown = false;
  std::vector<const char *> m_boundCommands;
  // Built with the window; MI_About runs it modally.
  AboutPopup *m_aboutPopup = nullptr;
  UpdateChecker *m_updateChecker = nullptr;
  QString m_runningVersion;
};
