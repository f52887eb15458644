#pragma once

#include <QMainWindow>
#include <QString>

#include <functional>
#include <vector>

class QActionGroup;
class QDialog;
class QSlider;
class QStackedWidget;
class StatusBar;
class TopBar;

// The program's one top-level window: the top bar (menus and room tabs), a
// stack with one page per room, and the status bar. It defines every
// command while it is built and handles the commands of the window itself:
// quitting, undo and redo, help links, full screen, transparency and the
// status bar.
class MainWindow final : public QMainWindow {
  Q_OBJECT

public:
  // How the save guard saves: all modified files (saveAll) or the scene
  // only; true when the save succeeded. The scene-saving code installs it.
  using SceneSaver = std::function<bool(bool saveAll)>;
  static void setSceneSaver(SceneSaver saver);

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
  TopBar *getTopBar() const { return m_topBar; }
  QStackedWidget *getStackedWidget() const { return m_stackedWidget; }

  // The rooms' state and the window geometry ("MainWindowGeometry" in the
  // user's "mainwindow.ini").
  Q_INVOKABLE void writeSettings();

  // Asks what to do with the unsaved changes of the current scene: save all,
  // save the scene only, discard or cancel. False when the caller must not go
  // on (cancelled, closed, or the chosen save failed or is not possible);
  // true leaves the scene clean.
  bool saveSceneIfNeeded(const QString &msg);

protected:
  void closeEvent(QCloseEvent *event) override;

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
  void fullScreenWindow();
  void onNewVectorLevelButtonPressed();
  void onNewKravoRasterLevelButtonPressed();
  void onNewRasterLevelButtonPressed();
  void newLevelOfType(int levelType);

  bool m_saveSettingsOnQuit = true;
  QString m_currentRoomsChoice;
  TopBar *m_topBar                     = nullptr;
  StatusBar *m_statusBar               = nullptr;
  QDialog *m_transparencyTogglerWindow = nullptr;
  QSlider *m_transparencySlider        = nullptr;
  QActionGroup *m_toolsActionGroup     = nullptr;
  QStackedWidget *m_stackedWidget      = nullptr;
  QString m_layoutName;
  std::vector<const char *> m_boundCommands;
};
