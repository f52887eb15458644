#include "viewerpane.h"

#include "cellselection.h"
#include "commandmanager.h"
#include "flipconsole.h"
#include "fullscreenwidget.h"
#include "keyframenavigator.h"
#include "kravoscene.h"
#include "onionskinmask.h"
#include "pane.h"
#include "playrange.h"
#include "preferences.h"
#include "previewer.h"
#include "ruler.h"
#include "sceneviewer.h"
#include "tapp.h"
#include "tframehandle.h"
#include "tobjecthandle.h"
#include "tonionskinmaskhandle.h"
#include "toolhandle.h"
#include "toutputproperties.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tselectionhandle.h"
#include "tsounddeviceexception.h"
#include "tsoundoutputdevice.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"
#include "viewercommands.h"
#include "cameratestcheck.h"
#include "cleanuppreviewcheck.h"

#include <QAction>
#include <QActionGroup>
#include <QGridLayout>
#include <QMenu>
#include <QSettings>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace {

// The console groups a viewer shows unless the room settings say otherwise:
// frame rate, playback buttons, custom widget, viewer controls, sound.
const unsigned kViewerConsoleDefaultMask = 12332;

// The gadgets that only make sense on the camera-stand view.
const FlipConsole::EGadget kCamerastandGadgets[] = {
    FlipConsole::eMatte,  FlipConsole::eSave,   FlipConsole::eCompare, FlipConsole::eSaveImg,
    FlipConsole::eGRed,   FlipConsole::eGGreen, FlipConsole::eGBlue,   FlipConsole::eBlackBg,
    FlipConsole::eWhiteBg, FlipConsole::eCheckBg};

double viewerPaneSceneFps() {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  return scene ? scene->getProperties()->getOutputProperties()->getFrameRate() : 24.0;
}

TXsheet *viewerPaneXsheet() { return TApp::instance()->getCurrentXsheet()->getXsheet(); }

bool viewerPaneCommandChecked(const char *id) {
  QAction *action = CommandManager::instance()->getAction(id);
  return action && action->isChecked();
}

}  // namespace

BaseViewerPanel::BaseViewerPanel(QWidget *parent, Qt::WindowFlags flags) : QFrame(parent, flags) {
  TApp *app = TApp::instance();
  setFrameStyle(QFrame::StyledPanel);

  m_mainLayout = new QVBoxLayout;
  m_mainLayout->setContentsMargins(0, 0, 0, 0);
  m_mainLayout->setSpacing(0);
  // The concrete panel sets the layout once it has put its own parts in.

  m_fsWidget = new ImageUtils::FullScreenWidget(this);
  m_fsWidget->setObjectName("ViewerFullScreenHost");
  m_sceneViewer = new SceneViewer(m_fsWidget);
  m_fsWidget->setWidget(m_sceneViewer);
  m_sceneViewer->setIsStyleShortcutSwitchable();
  const Preferences *preferences = Preferences::instance();
  m_sceneViewer->setBGColor(preferences->getColorValue(viewerBGColor));
  m_sceneViewer->setPreviewBGColor(preferences->getColorValue(previewBGColor));

  m_keyFrameButton = new ViewerKeyframeNavigator(nullptr, app->getCurrentFrame());
  m_keyFrameButton->setObjectHandle(app->getCurrentObject());
  m_keyFrameButton->setXsheetHandle(app->getCurrentXsheet());

  const std::vector<int> leftOut = {FlipConsole::eFilledRaster, FlipConsole::eDefineLoadBox,
                                    FlipConsole::eUseLoadBox,   FlipConsole::eDecreaseGain,
                                    FlipConsole::eIncreaseGain, FlipConsole::eResetGain};
  m_flipConsole = new FlipConsole(m_mainLayout, leftOut, false, m_keyFrameButton,
                                  "SceneViewerConsole", this, true);
  m_flipConsole->setObjectName("ViewerConsole");
  if (!m_flipConsole->parentWidget()) m_flipConsole->setParent(this);
  m_mainLayout->addWidget(m_flipConsole);

  for (FlipConsole::EGadget gadget : kCamerastandGadgets)
    m_flipConsole->enableButton(gadget, false, false);
  m_flipConsole->setChecked(FlipConsole::eSound, true);
  m_playSound = m_flipConsole->isChecked(FlipConsole::eSound);
  m_flipConsole->setFrameRate(int(viewerPaneSceneFps()), true);
  m_flipConsole->setFrameHandle(app->getCurrentFrame());

  if (QAction *rasterize = CommandManager::instance()->getAction("MI_RasterizePli"))
    connect(rasterize, &QAction::changed, this, &BaseViewerPanel::changeWindowTitle);
  connect(m_sceneViewer, &SceneViewer::onZoomChanged, this, &BaseViewerPanel::changeWindowTitle);
  connect(m_flipConsole, &FlipConsole::playStateChanged, app->getCurrentFrame(),
          &TFrameHandle::setPlaying);
  connect(m_flipConsole, &FlipConsole::changeSceneFps, this, &BaseViewerPanel::changeSceneFps);
  connect(m_flipConsole, &FlipConsole::playStateChanged, this,
          &BaseViewerPanel::onPlayingStatusChanged);
  connect(m_flipConsole, &FlipConsole::buttonPressed, m_sceneViewer,
          &SceneViewer::onButtonPressed);
  connect(m_flipConsole, &FlipConsole::buttonPressed, this, &BaseViewerPanel::onButtonPressed);
  connect(m_sceneViewer, &SceneViewer::previewStatusChanged, this,
          &BaseViewerPanel::onPreviewStatusChanged);
  connect(m_sceneViewer, &SceneViewer::onFlipHChanged, this,
          &BaseViewerPanel::setFlipHButtonChecked);
  connect(m_sceneViewer, &SceneViewer::onFlipVChanged, this,
          &BaseViewerPanel::setFlipVButtonChecked);
  connect(app->getCurrentScene(), &TSceneHandle::sceneSwitched, this,
          &BaseViewerPanel::onSceneSwitched);
  connect(app, &TApp::activeViewerChanged, this, &BaseViewerPanel::onActiveViewerChanged);

  m_flipConsole->setCustomizemask(kViewerConsoleDefaultMask);
  setFocusProxy(m_sceneViewer);
}

BaseViewerPanel::~BaseViewerPanel() {
  // The children (the viewer among them) die after this body, and the
  // viewer's death changes the active viewer: nothing may call back into
  // the half-destroyed panel by then.
  TApp *app = TApp::instance();
  disconnect(app, nullptr, this, nullptr);
  disconnect(app->getCurrentScene(), nullptr, this, nullptr);
  for (const QMetaObject::Connection &c : m_showConnections) disconnect(c);
  if (m_sceneViewer) disconnect(m_sceneViewer, nullptr, this, nullptr);
  if (m_flipConsole) disconnect(m_flipConsole, nullptr, this, nullptr);
}

// ---- shown and hidden ----------------------------------------------------------

void BaseViewerPanel::showEvent(QShowEvent *event) {
  QFrame::showEvent(event);
  TApp *app                  = TApp::instance();
  TSceneHandle *sceneHandle  = app->getCurrentScene();
  TXshLevelHandle *levelHandle = app->getCurrentLevel();
  TFrameHandle *frameHandle  = app->getCurrentFrame();

  // A second show without a hide in between must not double anything.
  for (const QMetaObject::Connection &c : m_showConnections) disconnect(c);
  m_showConnections.clear();
  auto &c = m_showConnections;
  c << connect(app->getCurrentXsheet(), &TXsheetHandle::xsheetChanged, this,
               &BaseViewerPanel::onSceneChanged);
  c << connect(sceneHandle, &TSceneHandle::sceneSwitched, this, &BaseViewerPanel::onSceneChanged);
  c << connect(sceneHandle, &TSceneHandle::sceneChanged, this, &BaseViewerPanel::onSceneChanged);
  c << connect(sceneHandle, &TSceneHandle::nameSceneChanged, this,
               &BaseViewerPanel::changeWindowTitle);
  c << connect(levelHandle, &TXshLevelHandle::xshLevelChanged, this,
               &BaseViewerPanel::changeWindowTitle);
  c << connect(levelHandle, &TXshLevelHandle::xshLevelTitleChanged, this,
               &BaseViewerPanel::changeWindowTitle);
  c << connect(frameHandle, &TFrameHandle::frameSwitched, this,
               &BaseViewerPanel::changeWindowTitle);
  c << connect(levelHandle, &TXshLevelHandle::xshLevelChanged, this,
               &BaseViewerPanel::updateFrameRange);
  c << connect(frameHandle, &TFrameHandle::frameTypeChanged, this,
               &BaseViewerPanel::onFrameTypeChanged);
  c << connect(levelHandle, &TXshLevelHandle::xshLevelSwitched, this,
               &BaseViewerPanel::onXshLevelSwitched);
  c << connect(frameHandle, &TFrameHandle::frameSwitched, this, &BaseViewerPanel::onFrameSwitched);
  c << connect(app->getCurrentTool(), &ToolHandle::toolSwitched, m_sceneViewer,
               &SceneViewer::onToolSwitched);
  c << connect(app->getCurrentTool(), &ToolHandle::toolSwitched, this,
               &BaseViewerPanel::onToolSwitched);
  c << connect(sceneHandle, &TSceneHandle::preferenceChanged, m_flipConsole,
               &FlipConsole::onPreferenceChanged);

  m_flipConsole->setActive(true);
  m_flipConsole->onPreferenceChanged(QString());
  onSceneChanged();
  changeWindowTitle();
}

void BaseViewerPanel::hideEvent(QHideEvent *event) {
  QFrame::hideEvent(event);
  for (const QMetaObject::Connection &c : m_showConnections) disconnect(c);
  m_showConnections.clear();
  m_flipConsole->setActive(false);
}

// ---- visible parts and settings -------------------------------------------------

void BaseViewerPanel::updateShowHide() {
  m_flipConsole->showHidePlaybar(m_visiblePartsFlag & VPPARTS_PLAYBAR);
  m_flipConsole->showHideFrameSlider(m_visiblePartsFlag & VPPARTS_FRAMESLIDER);
  update();
}

void BaseViewerPanel::addShowHideContextMenu(QMenu *menu) {
  addShowHideMenu(menu, {{QT_TR_NOOP("Playback Toolbar"), VPPARTS_PLAYBAR},
                         {QT_TR_NOOP("Frame Slider"), VPPARTS_FRAMESLIDER}});
}

void BaseViewerPanel::addShowHideMenu(QMenu *menu, const std::vector<ShownPart> &parts) {
  QMenu *showHideMenu = menu->addMenu(tr("GUI Show / Hide"));
  auto *group         = new QActionGroup(showHideMenu);
  group->setExclusive(false);
  for (const ShownPart &part : parts) {
    QAction *action = showHideMenu->addAction(tr(part.label));
    action->setCheckable(true);
    action->setChecked(m_visiblePartsFlag & part.part);
    action->setData(part.part);
    group->addAction(action);
  }
  connect(group, &QActionGroup::triggered, this, &BaseViewerPanel::onShowHideActionTriggered);

  menu->addSeparator();
  CommandManager *commands = CommandManager::instance();
  for (const char *id : {"MI_ViewCamera", "MI_ViewTable", "MI_ShowSymmetryGuide",
                         "MI_ShowPerspectiveGrids", "MI_FieldGuide", "MI_SafeArea", "MI_ViewBBox",
                         "MI_ViewColorcard", "MI_ViewRuler"})
    if (QAction *action = commands->getAction(id)) menu->addAction(action);
}

QGridLayout *BaseViewerPanel::makeRulerGrid() {
  m_vRuler = new Ruler(this, m_sceneViewer, true);
  m_hRuler = new Ruler(this, m_sceneViewer, false);
  m_vRuler->setObjectName("ViewerVerticalRuler");
  m_hRuler->setObjectName("ViewerHorizontalRuler");
  m_sceneViewer->setRulers(m_vRuler, m_hRuler);

  // The rulers touch the viewer: no spacing, no margins.
  auto *grid = new QGridLayout;
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  grid->addWidget(m_vRuler, 1, 0);
  grid->addWidget(m_hRuler, 0, 1);
  grid->addWidget(m_fsWidget, 1, 1);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(1, 1);
  return grid;
}

void BaseViewerPanel::setVisiblePartsFlag(unsigned flag) {
  m_visiblePartsFlag = flag;
  updateShowHide();
}

void BaseViewerPanel::onShowHideActionTriggered(QAction *action) {
  m_visiblePartsFlag ^= action->data().toUInt();
  updateShowHide();
}

void BaseViewerPanel::save(QSettings &settings, bool forPopupIni) const {
  Q_UNUSED(forPopupIni);
  settings.setValue("viewerVisibleParts", m_visiblePartsFlag);
  settings.setValue("consoleParts", m_flipConsole->getCustomizeMask());
}

void BaseViewerPanel::load(QSettings &settings) {
  checkOldVersionVisblePartsFlags(settings);
  m_visiblePartsFlag = settings.value("viewerVisibleParts", m_visiblePartsFlag).toUInt();
  updateShowHide();
  m_flipConsole->setCustomizemask(
      settings.value("consoleParts", kViewerConsoleDefaultMask).toUInt());
}

// ---- drawing played frames ---------------------------------------------------------

void BaseViewerPanel::onDrawFrame(int frame, const ImagePainter::VisualSettings &settings,
                                  QElapsedTimer *, qint64) {
  TFrameHandle *frameHandle = TApp::instance()->getCurrentFrame();
  m_sceneViewer->setVisual(settings);

  if (m_sceneViewer->isPreviewEnabled()) {
    Previewer *previewer =
        Previewer::instance(m_sceneViewer->getPreviewMode() == SceneViewer::SUBCAMERA_PREVIEW);
    previewer->getRaster(frame - 1, settings.m_recomputeIfNeeded);
    // While playing, a frame not rendered yet shows the latest rendered one
    // before it.
    if (frameHandle->isPlaying() && !previewer->isFrameReady(frame - 1)) {
      for (int f = frame; f >= 1; --f)
        if (previewer->isFrameReady(f - 1)) {
          frame = f;
          break;
        }
      m_flipConsole->setCurrentFrame(frame, false);
    }
  }

  if (frame != frameHandle->getFrameIndex() + 1 && !settings.m_drawBlankFrame) {
    const int oldFrame = frameHandle->getFrame();
    frameHandle->setCurrentFrame(frame);
    if (!frameHandle->isPlaying() && !frameHandle->isEditingLevel() &&
        oldFrame != frameHandle->getFrame())
      frameHandle->scrubXsheet(frame - 1, frame - 1, viewerPaneXsheet(), 25);
  } else if (settings.m_blankColor.m != 0)
    m_sceneViewer->update();
}

// ---- frames -------------------------------------------------------------------------

void BaseViewerPanel::updateFrameRange() {
  TFrameHandle *frameHandle = TApp::instance()->getCurrentFrame();
  m_flipConsole->setFrameRange(1, frameHandle->getMaxFrameIndex() + 1, 1,
                               frameHandle->getFrameIndex() + 1);
}

void BaseViewerPanel::updateFrameMarkers() {
  int r0 = -1, r1 = -2, step = 1;
  XsheetGUI::getPlayRange(r0, r1, step);
  if (TApp::instance()->getCurrentFrame()->isEditingLevel())
    m_flipConsole->setMarkers(1, 0);
  else
    m_flipConsole->setMarkers(r0 + 1, r1 + 1);
}

void BaseViewerPanel::onFrameSwitched() {
  const int index = TApp::instance()->getCurrentFrame()->getFrameIndex();
  m_flipConsole->setCurrentFrame(index + 1, false);
  if (m_keyFrameButton->getCurrentFrame() != index) {
    m_keyFrameButton->setFrameHandle(TApp::instance()->getCurrentFrame());
    m_keyFrameButton->refresh();
  }
  if (!m_playing || !m_playSound || m_soundLeads) return;
  if (m_first) {
    if (hasSoundtrack()) playAudioFrame(index);
  } else if (m_hasSoundtrack)
    playAudioFrame(index);
}

void BaseViewerPanel::onFrameTypeChanged() {
  if (TApp::instance()->getCurrentFrame()->isEditingLevel()) {
    if (m_sceneViewer->isPreviewEnabled()) {
      if (m_previewButton) m_previewButton->setPressed(false);
      if (m_subcameraPreviewButton) m_subcameraPreviewButton->setPressed(false);
      enableFlipConsoleForCamerastand(false);
      m_sceneViewer->enablePreview(SceneViewer::NO_PREVIEW);
    }
    CameraTestCheck::instance()->setIsEnabled(false);
    CleanupPreviewCheck::instance()->setIsEnabled(false);
  }
  m_flipConsole->setChecked(FlipConsole::eDefineSubCamera, false);
  m_sceneViewer->setEditPreviewSubcamera(false);
  updateFrameRange();
  updateFrameMarkers();
}

void BaseViewerPanel::onXshLevelSwitched(TXshLevel *) {
  changeWindowTitle();
  m_sceneViewer->update();
  if (TApp::instance()->getCurrentFrame()->isEditingLevel()) updateFrameRange();
}

void BaseViewerPanel::setFlipHButtonChecked(bool checked) {
  m_flipConsole->setChecked(FlipConsole::eFlipHorizontal, checked);
}

void BaseViewerPanel::setFlipVButtonChecked(bool checked) {
  m_flipConsole->setChecked(FlipConsole::eFlipVertical, checked);
}

// ---- scene ----------------------------------------------------------------------------

void BaseViewerPanel::onSceneChanged() {
  updateFrameRange();
  updateFrameMarkers();
  changeWindowTitle();
  m_flipConsole->setFrameRate(int(viewerPaneSceneFps()), false);
  TFrameHandle *frameHandle = TApp::instance()->getCurrentFrame();
  if (m_keyFrameButton->getCurrentFrame() != frameHandle->getFrameIndex()) {
    m_keyFrameButton->setFrameHandle(frameHandle);
    m_keyFrameButton->refresh();
  }
}

void BaseViewerPanel::onSceneSwitched() {
  if (m_previewButton) m_previewButton->setPressed(false);
  if (m_subcameraPreviewButton) m_subcameraPreviewButton->setPressed(false);
  enableFlipConsoleForCamerastand(false);
  m_sceneViewer->enablePreview(SceneViewer::NO_PREVIEW);
  m_flipConsole->setChecked(FlipConsole::eDefineSubCamera, false);
  m_flipConsole->setFrameRate(int(viewerPaneSceneFps()), true);
  m_sceneViewer->setEditPreviewSubcamera(false);
  onSceneChanged();
  hasSoundtrack();
}

void BaseViewerPanel::changeSceneFps(int value) {
  TSceneHandle *sceneHandle = TApp::instance()->getCurrentScene();
  KravoScene *scene         = sceneHandle->getScene();
  if (!scene) return;
  TOutputProperties *output = scene->getProperties()->getOutputProperties();
  if (output->getFrameRate() == double(value)) return;
  output->setFrameRate(value);
  scene->updateSoundColumnFrameRate();
  sceneHandle->notifySceneChanged(false);
  if (!sceneHandle->getDirtyFlag()) sceneHandle->setDirtyFlag(true);  // emits nameSceneChanged
  if (TXsheet *xsh = viewerPaneXsheet()) xsh->updateFrameCount();
  TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
}

// ---- playback and sound -------------------------------------------------------------------

void BaseViewerPanel::onButtonPressed(FlipConsole::EGadget gadget) {
  if (gadget == FlipConsole::eSound) m_playSound = !m_playSound;
}

void BaseViewerPanel::onPlayingStatusChanged(bool playing) {
  if (playing) {
    hasSoundtrack();
    m_playing           = true;
    m_soundFailureShown = false;
    // The console asks for the sound next (onPlaySound).
  } else {
    m_playing = false;
    m_first   = true;
    m_soundLeads = false;  // the console stopped the sound, or lets its end play out
    if (EnvViewerPreviewBehavior == 2 && FlipConsole::m_currentConsole == m_flipConsole) {
      Previewer *previewer = Previewer::instance(m_sceneViewer->getPreviewMode() ==
                                                 SceneViewer::SUBCAMERA_PREVIEW);
      if (m_sceneViewer->isPreviewEnabled() && !previewer->isBusy()) {
        CommandManager *commands = CommandManager::instance();
        if (viewerPaneCommandChecked("MI_ToggleViewerPreview"))
          commands->getAction("MI_ToggleViewerPreview")->trigger();
        else if (viewerPaneCommandChecked("MI_ToggleViewerSubCameraPreview"))
          commands->getAction("MI_ToggleViewerSubCameraPreview")->trigger();
      }
    }
  }

  if (Preferences::instance()->getBoolValue(onionSkinDuringPlayback)) return;
  TOnionSkinMaskHandle *onionHandle = TApp::instance()->getCurrentOnionSkin();
  OnionSkinMask mask                = onionHandle->getOnionSkinMask();
  if (playing) {
    m_onionSkinActive = mask.isEnabled();
    if (m_onionSkinActive) {
      mask.enable(false);
      onionHandle->setOnionSkinMask(mask);
      onionHandle->notifyOnionSkinMaskChanged();
    }
  } else if (m_onionSkinActive) {
    mask.enable(true);
    onionHandle->setOnionSkinMask(mask);
    onionHandle->notifyOnionSkinMaskChanged();
  }
  m_sceneViewer->invalidateToolStatus();
}

bool BaseViewerPanel::hasSoundtrack() {
  if (m_sound) {
    m_sound         = TSoundTrackP();
    m_hasSoundtrack = false;
    m_first         = true;
  }
  TXsheet::SoundProperties properties;
  if (m_sceneViewer->getPreviewMode() == SceneViewer::NO_PREVIEW) properties.m_isPreview = true;
  TXsheet *xsh = viewerPaneXsheet();
  // Sound is a bonus of playback: whatever goes wrong while mixing, the
  // message is printed and playback goes on silently. The callers are slots,
  // where an escaping exception would end the program.
  try {
    m_sound = xsh ? xsh->makeSound(&properties, -1) : TSoundTrackP();
  } catch (const TSoundDeviceException &e) {
    qWarning("%s", qPrintable(QString::fromStdWString(e.getMessage())));
    m_sound = TSoundTrackP();
  } catch (...) {
    qWarning("Unhandled exception encountered");
    m_sound = TSoundTrackP();
  }
  m_hasSoundtrack = bool(m_sound);
  return m_hasSoundtrack;
}

void BaseViewerPanel::onPlaySound(int first, int last, int fps, bool loop) {
  onStopSound();
  if (!m_playing) return;
  TFrameHandle *frameHandle = TApp::instance()->getCurrentFrame();
  if (!m_sound) hasSoundtrack();
  const double sceneFps = viewerPaneSceneFps();
  // Ping-pong, blank frames between passes, a step over frames, a level's
  // frames or a rate of the console's own do not map onto one run of the
  // sound: those play it frame by frame, as the frames come.
  int from = 0, to = 0, step = 1;
  m_flipConsole->getFrameRange(from, to, step);
  const bool byFrame = m_flipConsole->isChecked(FlipConsole::ePingPong) || step != 1 ||
                       (loop && m_flipConsole->isChecked(FlipConsole::eBlankFrames)) ||
                       frameHandle->isEditingLevel() || sceneFps <= 0 || double(fps) != sceneFps;
  if (!m_sound || byFrame) {
    m_first = true;
    if (m_sound) playAudioFrame(frameHandle->getFrameIndex());
    return;
  }
  m_fps             = sceneFps;
  m_first           = false;
  m_samplesPerFrame = m_sound->getSampleRate() / sceneFps;
  const auto sampleAt = [this](int frame) { return TINT32(std::floor(frame * m_samplesPerFrame)); };
  const int current   = std::max(first - 1, std::min(last - 1, frameHandle->getFrameIndex()));
  TXsheet *xsh        = viewerPaneXsheet();
  if (!xsh) return;
  m_soundLeads = playSound([&] {
    xsh->play(m_sound, sampleAt(current), sampleAt(last) - 1, loop, sampleAt(first - 1));
  });
}

void BaseViewerPanel::onStopSound() {
  if (!m_soundLeads) return;
  m_soundLeads = false;
  if (TXsheet *xsh = viewerPaneXsheet()) xsh->stopScrub();
}

bool BaseViewerPanel::soundClock(qint64 &msecs) {
  if (!m_soundLeads) return false;
  TXsheet *xsh = viewerPaneXsheet();
  if (!xsh || !xsh->isPlayingSound()) return false;
  msecs = qint64(std::floor(xsh->soundPlayedTime() * 1000));
  return true;
}

bool BaseViewerPanel::playSound(const std::function<void()> &play) {
  // A sound device that is missing or refuses the sound leaves the frames
  // silent and playback goes on; the status bar says why, once a Play.
  QString failure;
  try {
    play();
    return true;
  } catch (const TSoundDeviceException &e) {
    failure = e.getType() == TSoundDeviceException::NoDevice
                  ? TSoundOutputDevice::unavailableMessage()
                  : tr("The sound cannot be played: %1")
                        .arg(QString::fromStdWString(e.getMessage()));
  } catch (...) {
    failure = tr("The sound cannot be played.");
  }
  if (!m_soundFailureShown) {
    m_soundFailureShown = true;
    TApp::instance()->showMessage(failure, 5000);
  }
  return false;
}

void BaseViewerPanel::playAudioFrame(int frame) {
  if (m_first) {
    m_first = false;
    m_fps   = viewerPaneSceneFps();
    if (!m_sound || m_fps == 0) return;
    m_samplesPerFrame = m_sound->getSampleRate() / std::abs(m_fps);
  }
  if (!m_sound) return;
  m_viewerFps = m_flipConsole->getCurrentFps();
  const double s0 = frame * m_samplesPerFrame;
  const double s1 = s0 + m_samplesPerFrame;
  TXsheet *xsh    = viewerPaneXsheet();
  if (!xsh) return;
  // The slices go to one open stream, which keeps itself in step when the
  // console plays faster than the scene: it is not closed at every frame.
  playSound([&] { xsh->play(m_sound, int(s0), int(s1), false); });
}

// ---- previews -------------------------------------------------------------------------------

void BaseViewerPanel::getPreviewButtonStates(bool &prev, bool &subCamPrev) {
  prev       = m_previewButton && m_previewButton->isPressed();
  subCamPrev = m_subcameraPreviewButton && m_subcameraPreviewButton->isPressed();
}

void BaseViewerPanel::enableFlipConsoleForCamerastand(bool on) {
  for (FlipConsole::EGadget gadget : kCamerastandGadgets)
    m_flipConsole->enableButton(gadget, on, false);
  m_flipConsole->enableProgressBar(on);
  update();
}

void BaseViewerPanel::enableFullPreview(bool enabled) {
  if (m_subcameraPreviewButton) m_subcameraPreviewButton->setPressed(false);
  if (QAction *other = CommandManager::instance()->getAction("MI_ToggleViewerSubCameraPreview"))
    if (other->isChecked()) other->setChecked(false);
  if (!enabled && EnvViewerPreviewBehavior == 2 &&
      FlipConsole::m_currentConsole == m_flipConsole &&
      TApp::instance()->getCurrentFrame()->isPlaying())
    CommandManager::instance()->execute("MI_Pause");
  m_sceneViewer->enablePreview(enabled ? SceneViewer::FULL_PREVIEW : SceneViewer::NO_PREVIEW);
  m_flipConsole->setProgressBarStatus(Previewer::instance(false)->getProgressBarStatus());
  enableFlipConsoleForCamerastand(enabled);
}

void BaseViewerPanel::enableSubCameraPreview(bool enabled) {
  if (m_previewButton) m_previewButton->setPressed(false);
  if (QAction *other = CommandManager::instance()->getAction("MI_ToggleViewerPreview"))
    if (other->isChecked()) other->setChecked(false);
  if (!enabled && EnvViewerPreviewBehavior == 2 &&
      FlipConsole::m_currentConsole == m_flipConsole &&
      TApp::instance()->getCurrentFrame()->isPlaying())
    CommandManager::instance()->execute("MI_Pause");
  m_sceneViewer->enablePreview(enabled ? SceneViewer::SUBCAMERA_PREVIEW
                                       : SceneViewer::NO_PREVIEW);
  m_flipConsole->setProgressBarStatus(Previewer::instance(true)->getProgressBarStatus());
  enableFlipConsoleForCamerastand(enabled);
}

void BaseViewerPanel::onActiveViewerChanged() {
  QAction *preview    = CommandManager::instance()->getAction("MI_ToggleViewerPreview");
  QAction *subPreview = CommandManager::instance()->getAction("MI_ToggleViewerSubCameraPreview");
  const bool isMine   = TApp::instance()->getActiveViewer() ==
                      static_cast<ActiveViewer *>(m_sceneViewer);
  if (isMine) {
    if (m_isActive) return;
    if (m_previewButton && preview) {
      connect(m_previewButton, &TPanelTitleBarButton::toggled, preview, &QAction::trigger);
      connect(preview, &QAction::triggered, m_previewButton, &TPanelTitleBarButton::setPressed);
    }
    if (m_subcameraPreviewButton && subPreview) {
      connect(m_subcameraPreviewButton, &TPanelTitleBarButton::toggled, subPreview,
              &QAction::trigger);
      connect(subPreview, &QAction::triggered, m_subcameraPreviewButton,
              &TPanelTitleBarButton::setPressed);
    }
    m_isActive = true;
  } else if (m_isActive) {
    if (m_previewButton && preview) {
      disconnect(m_previewButton, &TPanelTitleBarButton::toggled, preview, &QAction::trigger);
      disconnect(preview, &QAction::triggered, m_previewButton,
                 &TPanelTitleBarButton::setPressed);
    }
    if (m_subcameraPreviewButton && subPreview) {
      disconnect(m_subcameraPreviewButton, &TPanelTitleBarButton::toggled, subPreview,
                 &QAction::trigger);
      disconnect(subPreview, &QAction::triggered, m_subcameraPreviewButton,
                 &TPanelTitleBarButton::setPressed);
    }
    m_isActive = false;
  }
}

void BaseViewerPanel::onPreviewStatusChanged() {
  // A frame's render state changed: the slider shows it.
  m_flipConsole->updateProgressBar();
  TFrameHandle *frameHandle = TApp::instance()->getCurrentFrame();
  auto *selection = dynamic_cast<TCellSelection *>(
      TApp::instance()->getCurrentSelection()->getSelection());
  if (EnvViewerPreviewBehavior == 2 && FlipConsole::m_currentConsole == m_flipConsole &&
      !frameHandle->isPlaying() && m_sceneViewer->isPreviewEnabled() && selection &&
      !selection->isEmpty()) {
    Previewer *previewer = Previewer::instance(m_sceneViewer->getPreviewMode() ==
                                               SceneViewer::SUBCAMERA_PREVIEW);
    int r0, c0, r1, c1;
    selection->getSelectedCells(r0, c0, r1, c1);
    if (!previewer->isBusy() && r0 < r1) {
      for (int r = r0; r <= r1; ++r)
        if (!previewer->isFrameReady(r)) {
          update();
          return;
        }
      m_flipConsole->setStopAt(r1 + 1);
      m_flipConsole->setStartAt(r0 + 1);
      frameHandle->setFrame(r0);
      CommandManager::instance()->execute("MI_Loop");
    }
  }
  update();
}
