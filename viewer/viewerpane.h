#pragma once

// The panels that host a scene viewer: the viewer in its full-screen host,
// the playback console under it with the keyframe navigator, the title-bar
// toggles of the dock panel around it and that panel's title. The plain
// viewer panel adds rulers; the combo viewer panel (comboviewerpane.h) adds
// the tool bar and the tool options bar as well.

#include "flipconsole.h"
#include "flipconsoleowner.h"
#include "tsoundtrack.h"
#include "saveloadqsettings.h"

#include <QFrame>

#include <vector>
#include <QList>
#include <QMetaObject>

class QAction;
class QGridLayout;
class QMenu;
class QSettings;
class QVBoxLayout;
class Ruler;
class SceneViewer;
class TPanelTitleBar;
class TPanelTitleBarButton;
class TPanelTitleBarButtonForPreview;
class TPanelTitleBarButtonSet;
class TXshLevel;
class ViewerKeyframeNavigator;
namespace ImageUtils {
class FullScreenWidget;
}

class BaseViewerPanel : public QFrame, public FlipConsoleOwner, public SaveLoadQSettings {
  Q_OBJECT

public:
  // The visible parts, bits of the flag kept in the room settings.
  enum VP_Parts {
    VPPARTS_None        = 0,
    VPPARTS_PLAYBAR     = 0x1,
    VPPARTS_FRAMESLIDER = 0x2,
    VPPARTS_TOOLBAR     = 0x4,
    VPPARTS_TOOLOPTIONS = 0x8,
    VPPARTS_End         = 0x10,
    VPPARTS_ALL         = VPPARTS_PLAYBAR | VPPARTS_FRAMESLIDER,
    VPPARTS_COMBO_ALL   = VPPARTS_ALL | VPPARTS_TOOLBAR | VPPARTS_TOOLOPTIONS
  };

  explicit BaseViewerPanel(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~BaseViewerPanel() override;

  SceneViewer *getSceneViewer() const { return m_sceneViewer; }
  ImageUtils::FullScreenWidget *getFullScreenHost() const { return m_fsWidget; }
  FlipConsole *getConsole() const { return m_flipConsole; }
  // The rulers of the concrete panel; null in a panel without rulers.
  Ruler *getVRuler() const { return m_vRuler; }
  Ruler *getHRuler() const { return m_hRuler; }

  // ---- playback, previews, visible parts, settings (viewerpane.cpp) ----
  virtual void updateShowHide();
  virtual void addShowHideContextMenu(QMenu *menu);
  void setVisiblePartsFlag(unsigned flag);
  unsigned getVisiblePartsFlag() const { return m_visiblePartsFlag; }

  void save(QSettings &settings, bool forPopupIni = false) const override;
  void load(QSettings &settings) override;
  // Converts an old-format "visibleParts" entry; each concrete panel knows its own.
  virtual void checkOldVersionVisblePartsFlags(QSettings &settings) = 0;

  void getPreviewButtonStates(bool &prev, bool &subCamPrev);
  void enableFlipConsoleForCamerastand(bool on);
  void enableFullPreview(bool enabled);
  void enableSubCameraPreview(bool enabled);
  void playAudioFrame(int frame);
  bool hasSoundtrack();
  // Runs a play of the sound; false, and the status bar says why once a Play,
  // when the device is missing or refuses it.
  bool playSound(const std::function<void()> &play);
  ViewerKeyframeNavigator *getKeyframeNavigator() const { return m_keyFrameButton; }
  // The last mix of the scene's sound; null when none is held.
  TSoundTrackP getSoundtrack() const { return m_sound; }
  bool isPlaying() const { return m_playing; }
  bool isPreviewWiredToCommands() const { return m_isActive; }

  // FlipConsoleOwner: shows frame (counted from 1) of the console.
  void onDrawFrame(int frame, const ImagePainter::VisualSettings &settings,
                   QElapsedTimer *timer = nullptr, qint64 targetInstant = 0) override;
  // FlipConsoleOwner: a Play or Loop at the scene's rate hands the whole
  // range to the sound device at once, and the console follows the sound.
  void onPlaySound(int first, int last, int fps, bool loop) override;
  void onStopSound() override;
  bool soundClock(qint64 &msecs) override;
  // (owner p1: add declarations above)

  // ---- title bar and window title (viewerpanetitle.cpp) ----
  // Puts the panel's toggles into the title bar of the dock panel; once.
  void initializeTitleBar(TPanelTitleBar *titleBar);
  // The title the hosting dock panel gets; empty when there is no current scene.
  QString makeWindowTitle() const;
  // (owner p2: add declarations above)

public slots:
  // ---- viewerpane.cpp ----
  void updateFrameRange();
  void updateFrameMarkers();
  void onSceneChanged();
  void onSceneSwitched();
  void onXshLevelSwitched(TXshLevel *level);
  void onFrameSwitched();
  void onFrameTypeChanged();
  void onPlayingStatusChanged(bool playing);
  void onButtonPressed(FlipConsole::EGadget gadget);
  void setFlipHButtonChecked(bool checked);
  void setFlipVButtonChecked(bool checked);
  void changeSceneFps(int value);
  void onShowHideActionTriggered(QAction *action);
  void onPreviewStatusChanged();
  void onActiveViewerChanged();
  // (owner p1: add slots above)

  // ---- viewerpanetitle.cpp ----
  void changeWindowTitle();
  void onSymmetryGuideToggled(bool value);
  void onPerspectiveGuideToggled(bool value);
  void onToolSwitched();
  // (owner p2: add slots above)

protected:
  // The rulers round the viewer, made for this panel and told to the viewer,
  // in a grid with the viewer's host; the concrete panels place the grid.
  QGridLayout *makeRulerGrid();
  // The "GUI Show / Hide" submenu of the parts given (label, bit), then the
  // view toggles.
  struct ShownPart {
    const char *label;
    unsigned part;
  };
  void addShowHideMenu(QMenu *menu, const std::vector<ShownPart> &parts);

  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

  QVBoxLayout *m_mainLayout = nullptr;
  SceneViewer *m_sceneViewer = nullptr;
  ImageUtils::FullScreenWidget *m_fsWidget = nullptr;
  FlipConsole *m_flipConsole = nullptr;
  ViewerKeyframeNavigator *m_keyFrameButton = nullptr;

  // The title-bar buttons (owner p2 makes them; p1 reads the two preview ones).
  TPanelTitleBarButtonSet *m_referenceModeBs = nullptr;
  TPanelTitleBarButtonForPreview *m_previewButton = nullptr;
  TPanelTitleBarButtonForPreview *m_subcameraPreviewButton = nullptr;
  TPanelTitleBarButton *m_symmetryButton = nullptr;
  TPanelTitleBarButton *m_perspectiveButton = nullptr;

  bool m_onionSkinActive      = false;
  unsigned m_visiblePartsFlag = VPPARTS_None;
  bool m_playSound            = true;
  bool m_hasSoundtrack        = false;
  bool m_playing              = false;
  double m_fps                = 0;
  int m_viewerFps             = 0;
  double m_samplesPerFrame    = 0;
  bool m_first                = true;
  bool m_soundLeads           = false;  // the device plays the range, the frames follow
  bool m_soundFailureShown    = false;  // the Play said why it is silent
  TSoundTrackP m_sound;
  // What showEvent connected; hideEvent removes exactly these.
  QList<QMetaObject::Connection> m_showConnections;
  bool m_isActive = false;

  // Made by the concrete panels (owner p2).
  Ruler *m_vRuler = nullptr;
  Ruler *m_hRuler = nullptr;
};

// The plain viewer panel: rulers round the viewer, the console under it
// (sceneviewerpane.cpp, owner p2).
class SceneViewerPanel final : public BaseViewerPanel {
  Q_OBJECT

public:
  explicit SceneViewerPanel(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  void checkOldVersionVisblePartsFlags(QSettings &settings) override;

  // The visible parts of the old "visibleParts" entry of the plain panel.
  enum OldV_Parts {
    OldVPARTS_None        = 0,
    OldVPARTS_PLAYBAR     = 0x1,
    OldVPARTS_FRAMESLIDER = 0x4,
    OldVPARTS_End         = 0x8,
    OldVPARTS_ALL         = OldVPARTS_PLAYBAR | OldVPARTS_FRAMESLIDER
  };
  // The visible parts an old "visibleParts" value stands for.
  static unsigned convertOldVisibleParts(unsigned oldParts);
};
