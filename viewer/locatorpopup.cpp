#include "locatorpopup.h"

#include "sceneviewer.h"

#include "cameratestcheck.h"
#include "cleanuppreviewcheck.h"
#include "preferences.h"
#include "tapp.h"
#include "tframehandle.h"
#include "txshlevelhandle.h"

#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

LocatorPopup::LocatorPopup(QWidget *parent, Qt::WindowFlags flags) : QFrame(parent, flags) {
  setObjectName("LocatorPopup");
  m_initialZoom = true;
  // No full-screen host: the locator's viewer cannot go full screen.
  m_viewer = new SceneViewer(nullptr);
  m_viewer->setIsLocator();

  QVBoxLayout *layout = new QVBoxLayout();
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_viewer, 1);
  setLayout(layout);

  connect(m_viewer, &SceneViewer::onZoomChanged, this, &LocatorPopup::changeWindowTitle);
  connect(m_viewer, &SceneViewer::previewToggled, this, &LocatorPopup::changeWindowTitle);

  setWindowTitle(tr("Locator"));
  resize(400, 400);
}

LocatorPopup::~LocatorPopup() {
  // A locator destroyed while shown must not stay the one the viewers feed.
  if (TApp::instance()->getActiveLocator() == this) TApp::instance()->setActiveLocator(nullptr);
}

void LocatorPopup::onChangeViewAff(const TPointD &pos) {
  const TAffine scene = m_viewer->getSceneMatrix();
  const TAffine centred(scene.a11, 0, -pos.x * scene.a11, 0, scene.a22, -pos.y * scene.a22);
  m_viewer->setViewMatrix(centred, SceneViewer::SCENE_VIEWMODE);
  m_viewer->setViewMatrix(centred, SceneViewer::LEVEL_VIEWMODE);
  m_viewer->update();
}

QString LocatorPopup::makeWindowTitle() const {
  TApp *app         = TApp::instance();
  QString title     = tr("Locator");
  TFrameHandle *fh  = app->getCurrentFrame();
  TXshLevelHandle *lh = app->getCurrentLevel();
  bool showZoom     = false;
  if (fh->getFrameType() == TFrameHandle::LevelFrame)
    showZoom = lh->getLevel() != nullptr;
  else if (m_viewer->isPreviewEnabled())
    showZoom = true;
  else
    showZoom = Preferences::instance()->getBoolValue(actualPixelViewOnSceneEditingMode) &&
               lh->getSimpleLevel() && !CleanupPreviewCheck::instance()->isEnabled() &&
               !CameraTestCheck::instance()->isEnabled();
  if (!showZoom) return title;
  const double det = m_viewer->getViewMatrix().det();
  const int zoom   = int(std::sqrt(std::abs(det)) * 100.0 * m_viewer->getDpiFactor());
  return title + tr("  Zoom : ") + QString::number(zoom) + "%";
}

void LocatorPopup::changeWindowTitle() { setWindowTitle(makeWindowTitle()); }

void LocatorPopup::showEvent(QShowEvent *event) {
  QFrame::showEvent(event);
  if (m_initialZoom) {
    // The viewer fits itself to the camera on its own first show, which may
    // come after this one: zoom in once the show is over.
    m_initialZoom = false;
    QTimer::singleShot(0, m_viewer, [viewer = m_viewer]() {
      for (int i = 0; i < 4; ++i) viewer->zoomQt(true, false);
    });
  }
  TApp *app = TApp::instance();
  // One connection of each kind while shown, whatever the order of events.
  disconnect(m_frameConnection);
  disconnect(m_levelConnection);
  m_frameConnection = connect(app->getCurrentFrame(), &TFrameHandle::frameSwitched, this,
                              &LocatorPopup::changeWindowTitle);
  m_levelConnection = connect(app->getCurrentLevel(), &TXshLevelHandle::xshLevelSwitched, this,
                              &LocatorPopup::changeWindowTitle);
  app->setActiveLocator(this);
  changeWindowTitle();
}

void LocatorPopup::hideEvent(QHideEvent *event) {
  disconnect(m_frameConnection);
  disconnect(m_levelConnection);
  TApp *app = TApp::instance();
  if (app->getActiveLocator() == this) app->setActiveLocator(nullptr);
  QFrame::hideEvent(event);
}
