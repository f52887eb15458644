#pragma once

#include "tapplication.h"
#include "timage.h"

#include <QObject>
#include <QString>


class KravoScene;
class LocatorPopup;
class QEvent;
class QMainWindow;
class QTimer;
class Room;
class ActiveViewer;
class StatusBar;
class TXshLevel;
class TXshSimpleLevel;
class XsheetViewer;

// The one application object: it owns the handles of the current objects,
// keeps them in step when one of them changes, runs the autosave timer and
// relays texts to the status bar. Everything reaches it through instance().
class TApp final : public QObject, public TApplication {
  Q_OBJECT

public:
  // The kind of save an autosave runs: the document operations' saveAll,
  // saveScene or saveNonSceneFiles (DocumentCommands).
  enum AutosaveKind { AutosaveAll, AutosaveScene, AutosaveNonSceneFiles };

  static TApp *instance();

  // What the status bar says when the command with the id and label finds
  // nothing to run it now (no handler, and the current selection binds
  // none): what it needs, from its kind. Empty where nothing is said, as for
  // toggles, tools and tool options, which act through their own
  // connections.
  static QString commandNeedsText(const QString &id, const QString &label);
  // Says commandNeedsText() on the status bar: also for a handler that finds
  // nothing to work on.
  void showCommandNeeds(const QString &id, const QString &label);

  // Makes a new untitled scene current, with column 0 and frame 0.
  void init();
  bool isApplicationStarting() const { return m_isStarting; }

  TFrameHandle *getCurrentFrame() const override { return m_currentFrame; }
  TXshLevelHandle *getCurrentLevel() const override { return m_currentLevel; }
  TXsheetHandle *getCurrentXsheet() const override { return m_currentXsheet; }
  TObjectHandle *getCurrentObject() const override { return m_currentObject; }
  TColumnHandle *getCurrentColumn() const override { return m_currentColumn; }
  TSceneHandle *getCurrentScene() const override { return m_currentScene; }
  ToolHandle *getCurrentTool() const override { return m_currentTool; }
  TSelectionHandle *getCurrentSelection() const override { return m_currentSelection; }
  TOnionSkinMaskHandle *getCurrentOnionSkin() const override { return m_currentOnionSkinMask; }
  TPaletteHandle *getCurrentPalette() const override;
  TFxHandle *getCurrentFx() const override { return m_currentFx; }
  PaletteController *getPaletteController() const override { return m_paletteController; }
  TColorStyle *getCurrentLevelStyle() const override;
  int getCurrentLevelStyleIndex() const override;
  void setCurrentLevelStyleIndex(int index, bool forceUpdate = false) override;
  void refreshStatusBar() override;
  void showMessage(QString message, int duration = 0) override;

  void setMainWindow(QMainWindow *mainWindow) { m_mainWindow = mainWindow; }
  QMainWindow *getMainWindow() const { return m_mainWindow; }
  // The main window's current room; null without one.
  Room *getCurrentRoom() const;
  QString getCurrentRoomName() const;
  void writeSettings();

  void setActiveViewer(ActiveViewer *viewer);
  ActiveViewer *getActiveViewer() const { return m_activeViewer; }
  void setActiveLocator(LocatorPopup *locator);
  LocatorPopup *getActiveLocator() const { return m_activeLocator; }
  void setCurrentXsheetViewer(XsheetViewer *viewer) { m_xsheetViewer = viewer; }
  XsheetViewer *getCurrentXsheetViewer() const { return m_xsheetViewer; }

  bool isPenCloseToTablet() const { return m_isPenCloseToTablet; }
  bool isSaveInProgress() const { return m_saveInProgress; }
  void setSaveInProgress(bool inProgress) { m_saveInProgress = inProgress; }
  bool isAutosaveSuspended() const { return m_autosaveSuspended; }
  QTimer *getAutosaveTimer() const { return m_autosaveTimer; }

  // The kind of image under the current cell (scene editing) or of the
  // current level (level editing).
  TImage::Type getCurrentImageType();

  void setStatusBar(StatusBar *statusBar) { m_statusBar = statusBar; }
  StatusBar *getStatusBar() const { return m_statusBar; }
  void setStatusBarFrameInfo(const QString &text);

  bool getShowTitleBars() const { return m_showTitleBars; }
  bool getCanHideTitleBars() const { return m_canHideTitleBars; }
  void setShowTitleBars(bool on);
  void setCanHideTitleBars(bool on);
  void sendShowTitleBars(bool on, bool force = false);

  bool eventFilter(QObject *watched, QEvent *event) override;

signals:
  void tabletLeft();
  void showTitleBars(bool on);
  void activeViewerChanged();
  void activeLocatorChanged();
  // A style of the level's palette was edited: what caches or shows the
  // level's drawings (icons, rasterized frames) refreshes them.
  void levelPaletteChanged(TXshSimpleLevel *level);

public slots:
  void autosave();

protected slots:
  void onXsheetChanged();
  void onSceneSwitched();
  void onXsheetSwitched();
  void onXsheetSoundChanged();
  void onFrameSwitched();
  void onFxSwitched();
  void onColumnIndexSwitched();
  void onXshLevelSwitched(TXshLevel *oldLevel);
  void onXshLevelChanged();
  void onObjectSwitched();
  void onSplineChanged();
  void onSceneChanged();
  void onImageChanged();
  void onPaletteChanged();
  void onLevelColorStyleChanged();
  void onLevelColorStyleSwitched();
  void onToolEditingFinished();
  void onStartAutoSave();
  void onStopAutoSave();

private:
  TApp();
  ~TApp() override;

  void updateXshLevel();
  void updateCurrentFrame();
  void updateFrameIds();

  TSceneHandle *m_currentScene;
  TXsheetHandle *m_currentXsheet;
  TFrameHandle *m_currentFrame;
  TColumnHandle *m_currentColumn;
  TXshLevelHandle *m_currentLevel;
  ToolHandle *m_currentTool;
  TObjectHandle *m_currentObject;
  TSelectionHandle *m_currentSelection;
  TOnionSkinMaskHandle *m_currentOnionSkinMask;
  TFxHandle *m_currentFx;
  PaletteController *m_paletteController;

  QMainWindow *m_mainWindow     = nullptr;
  ActiveViewer *m_activeViewer   = nullptr;
  XsheetViewer *m_xsheetViewer  = nullptr;
  LocatorPopup *m_activeLocator = nullptr;
  StatusBar *m_statusBar        = nullptr;
  QTimer *m_autosaveTimer       = nullptr;

  bool m_autosaveSuspended  = false;
  bool m_saveInProgress     = false;
  bool m_isStarting         = false;
  bool m_isPenCloseToTablet = false;
  bool m_showTitleBars      = false;
  bool m_canHideTitleBars   = true;
};
