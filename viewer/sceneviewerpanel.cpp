#include "sceneviewerpanel.h"

#include "flipconsole.h"
#include "fullscreenwidget.h"
#include "preferences.h"
#include "ruler.h"
#include "sceneviewer.h"

#include <QGridLayout>
#include <QVBoxLayout>

BaseViewerPanel::BaseViewerPanel(QWidget *parent) : QFrame(parent) {
  setFrameStyle(QFrame::NoFrame);

  m_fsWidget = new ImageUtils::FullScreenWidget(this);
  m_fsWidget->setObjectName("ViewerFullScreenHost");
  m_sceneViewer = new SceneViewer(m_fsWidget);
  m_fsWidget->setWidget(m_sceneViewer);
  const Preferences *preferences = Preferences::instance();
  m_sceneViewer->setBGColor(preferences->getColorValue(viewerBGColor));
  m_sceneViewer->setPreviewBGColor(preferences->getColorValue(previewBGColor));

  m_vRuler = new Ruler(this, m_sceneViewer, true);
  m_hRuler = new Ruler(this, m_sceneViewer, false);
  m_vRuler->setObjectName("ViewerVerticalRuler");
  m_hRuler->setObjectName("ViewerHorizontalRuler");
  m_sceneViewer->setRulers(m_vRuler, m_hRuler);

  // The rulers touch the viewer: no spacing, no margins.
  auto *viewerLayout = new QGridLayout;
  viewerLayout->setContentsMargins(0, 0, 0, 0);
  viewerLayout->setSpacing(0);
  viewerLayout->addWidget(m_hRuler, 0, 1);
  viewerLayout->addWidget(m_vRuler, 1, 0);
  viewerLayout->addWidget(m_fsWidget, 1, 1);
  viewerLayout->setRowStretch(1, 1);
  viewerLayout->setColumnStretch(1, 1);

  m_console = new FlipConsole(this);
  m_console->setObjectName("ViewerConsole");
  connect(m_console, &FlipConsole::buttonPressed, m_sceneViewer, &SceneViewer::onButtonPressed);

  auto *mainLayout = new QVBoxLayout(this);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  mainLayout->setSpacing(0);
  mainLayout->addLayout(viewerLayout, 1);
  mainLayout->addWidget(m_console, 0);

  setFocusProxy(m_sceneViewer);
}

BaseViewerPanel::~BaseViewerPanel() {}

void BaseViewerPanel::addShowHideContextMenu(QMenu *menu) { Q_UNUSED(menu); }

void BaseViewerPanel::enableFullPreview(bool enabled) {
  m_sceneViewer->enablePreview(enabled ? SceneViewer::FULL_PREVIEW : SceneViewer::NO_PREVIEW);
}

void BaseViewerPanel::enableSubCameraPreview(bool enabled) {
  m_sceneViewer->enablePreview(enabled ? SceneViewer::SUBCAMERA_PREVIEW
                                       : SceneViewer::NO_PREVIEW);
}

SceneViewerPanel::SceneViewerPanel(QWidget *parent) : BaseViewerPanel(parent) {
  setObjectName("SceneViewerPanel");
}

void SceneViewerPanelContent::install() {
  static SceneViewerPanelContent content;
  ViewerPanelContent::install(&content);
}

QWidget *SceneViewerPanelContent::createSceneViewerContent(QWidget *parent) {
  return new SceneViewerPanel(parent);
}

namespace {

// The program takes every object of the libraries: this puts the viewer in
// the "SceneViewer" panels from the start.
struct SceneViewerPanelInstaller {
  SceneViewerPanelInstaller() { SceneViewerPanelContent::install(); }
} sceneViewerPanelInstaller;

}  // namespace
