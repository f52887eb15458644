#include "viewerpane.h"

#include "flipconsole.h"
#include "fullscreenwidget.h"
#include "preferences.h"
#include "sceneviewer.h"

#include <QVBoxLayout>

BaseViewerPanel::BaseViewerPanel(QWidget *parent, Qt::WindowFlags flags) : QFrame(parent, flags) {
  setFrameStyle(QFrame::StyledPanel);

  m_mainLayout = new QVBoxLayout;
  m_mainLayout->setContentsMargins(0, 0, 0, 0);
  m_mainLayout->setSpacing(0);

  m_fsWidget = new ImageUtils::FullScreenWidget(this);
  m_fsWidget->setObjectName("ViewerFullScreenHost");
  m_sceneViewer = new SceneViewer(m_fsWidget);
  m_fsWidget->setWidget(m_sceneViewer);
  const Preferences *preferences = Preferences::instance();
  m_sceneViewer->setBGColor(preferences->getColorValue(viewerBGColor));
  m_sceneViewer->setPreviewBGColor(preferences->getColorValue(previewBGColor));

  m_flipConsole = new FlipConsole(this);
  m_flipConsole->setObjectName("ViewerConsole");
  connect(m_flipConsole, &FlipConsole::buttonPressed, m_sceneViewer,
          &SceneViewer::onButtonPressed);
  m_mainLayout->addWidget(m_flipConsole, 0);

  setFocusProxy(m_sceneViewer);
}

BaseViewerPanel::~BaseViewerPanel() {}

void BaseViewerPanel::updateShowHide() { update(); }

void BaseViewerPanel::addShowHideContextMenu(QMenu *menu) { Q_UNUSED(menu); }

void BaseViewerPanel::setVisiblePartsFlag(unsigned flag) {
  m_visiblePartsFlag = flag;
  updateShowHide();
}

void BaseViewerPanel::save(QSettings &settings, bool forPopupIni) const {
  Q_UNUSED(settings);
  Q_UNUSED(forPopupIni);
}

void BaseViewerPanel::load(QSettings &settings) { checkOldVersionVisblePartsFlags(settings); }

void BaseViewerPanel::getPreviewButtonStates(bool &prev, bool &subCamPrev) {
  prev       = false;
  subCamPrev = false;
}

void BaseViewerPanel::enableFlipConsoleForCamerastand(bool on) { Q_UNUSED(on); }

void BaseViewerPanel::enableFullPreview(bool enabled) {
  m_sceneViewer->enablePreview(enabled ? SceneViewer::FULL_PREVIEW : SceneViewer::NO_PREVIEW);
}

void BaseViewerPanel::enableSubCameraPreview(bool enabled) {
  m_sceneViewer->enablePreview(enabled ? SceneViewer::SUBCAMERA_PREVIEW
                                       : SceneViewer::NO_PREVIEW);
}

void BaseViewerPanel::playAudioFrame(int frame) { Q_UNUSED(frame); }

bool BaseViewerPanel::hasSoundtrack() { return false; }

void BaseViewerPanel::updateFrameRange() {}
void BaseViewerPanel::updateFrameMarkers() {}
void BaseViewerPanel::onSceneChanged() {}
void BaseViewerPanel::onSceneSwitched() {}
void BaseViewerPanel::onXshLevelSwitched(TXshLevel *level) { Q_UNUSED(level); }
void BaseViewerPanel::onFrameSwitched() {}
void BaseViewerPanel::onFrameTypeChanged() {}
void BaseViewerPanel::onPlayingStatusChanged(bool playing) { Q_UNUSED(playing); }
void BaseViewerPanel::onButtonPressed(FlipConsole::EGadget gadget) { Q_UNUSED(gadget); }
void BaseViewerPanel::setFlipHButtonChecked(bool checked) { Q_UNUSED(checked); }
void BaseViewerPanel::setFlipVButtonChecked(bool checked) { Q_UNUSED(checked); }
void BaseViewerPanel::changeSceneFps(int value) { Q_UNUSED(value); }
void BaseViewerPanel::onShowHideActionTriggered(QAction *action) { Q_UNUSED(action); }
void BaseViewerPanel::onPreviewStatusChanged() {}
void BaseViewerPanel::onActiveViewerChanged() {}
