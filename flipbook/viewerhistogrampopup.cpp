#include "viewerhistogrampopup.h"

#include "kravoscene.h"
#include "menuitemhandlers.h"
#include "previewer.h"
#include "sceneviewer.h"
#include "tapp.h"
#include "tcamera.h"
#include "tframehandle.h"
#include "tscenehandle.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevel.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include <QTimer>

#include <algorithm>

OpenPopupCommandHandler<ViewerHistogramPopup> openHistogramPopup("MI_ViewerHistogram");

ViewerHistogramPopup::ViewerHistogramPopup() : HistogramPopup(nullptr) {
  setObjectName("ViewerHistogramPopup");
  setWindowTitle(tr("Viewer Histogram"));
}

TImageP ViewerHistogramPopup::viewerImage() {
  TApp *app         = TApp::instance();
  TFrameHandle *fh  = app->getCurrentFrame();
  KravoScene *scene = app->getCurrentScene()->getScene();
  const int row     = std::max(0, fh->getFrame());

  if (auto *viewer = dynamic_cast<SceneViewer *>(app->getActiveViewer())) {
    if (viewer->isPreviewEnabled()) {
      // A frame still rendering counts nothing; the viewer says when it is ready.
      Previewer *previewer = Previewer::instance(viewer->getPreviewMode() ==
                                                 SceneViewer::SUBCAMERA_PREVIEW);
      const TRaster32P raster = previewer->getRaster(row, false);
      if (!raster || raster->getLx() <= 0 || raster->getLy() <= 0) return TImageP();
      return TRasterImageP(new TRasterImage(raster));
    }
  }

  if (fh->isEditingLevel()) {
    TXshLevel *level = app->getCurrentLevel()->getLevel();
    TXshSimpleLevel *sl = level ? level->getSimpleLevel() : nullptr;
    if (!sl || !sl->isFid(fh->getFid())) return TImageP();
    return sl->getFrame(fh->getFid(), false);
  }

  TXsheet *xsh = app->getCurrentXsheet()->getXsheet();
  if (!scene || !xsh) return TImageP();
  TCamera *camera = scene->getCurrentCamera();
  if (!camera) return TImageP();
  const TDimension res = camera->getRes();
  if (res.lx <= 0 || res.ly <= 0) return TImageP();
  // The frame as the scene renders it, at the camera's resolution, as a
  // flipbook plays a scene.
  TRaster32P raster(res.lx, res.ly);
  raster->clear();
  scene->renderFrame(raster, row, xsh, true, false, true);
  return TRasterImageP(new TRasterImage(raster));
}

void ViewerHistogramPopup::refresh() {
  m_refreshPending = false;
  setImage(viewerImage());
}

void ViewerHistogramPopup::scheduleRefresh() {
  if (m_refreshPending) return;
  m_refreshPending = true;
  QTimer::singleShot(0, this, [this] {
    if (m_refreshPending && isVisible()) refresh();
    m_refreshPending = false;
  });
}

void ViewerHistogramPopup::followActiveViewer() {
  auto *viewer = dynamic_cast<SceneViewer *>(TApp::instance()->getActiveViewer());
  if (viewer && viewer == m_viewer) return;
  for (const QMetaObject::Connection &c : m_viewerConnections) disconnect(c);
  m_viewerConnections.clear();
  m_viewer = viewer;
  if (!viewer) return;
  m_viewerConnections = {
      connect(viewer, &SceneViewer::previewToggled, this, &ViewerHistogramPopup::scheduleRefresh),
      connect(viewer, &SceneViewer::previewStatusChanged, this,
              &ViewerHistogramPopup::scheduleRefresh),
  };
}

void ViewerHistogramPopup::showEvent(QShowEvent *event) {
  HistogramPopup::showEvent(event);
  disconnectAll();
  TApp *app = TApp::instance();
  auto later = [this] { scheduleRefresh(); };
  m_appConnections = {
      connect(app->getCurrentFrame(), &TFrameHandle::frameSwitched, this, later),
      connect(app->getCurrentFrame(), &TFrameHandle::frameTypeChanged, this, later),
      connect(app->getCurrentXsheet(), &TXsheetHandle::xsheetSwitched, this, later),
      connect(app->getCurrentXsheet(), &TXsheetHandle::xsheetChanged, this, later),
      connect(app->getCurrentScene(), &TSceneHandle::sceneSwitched, this, later),
      connect(app->getCurrentLevel(), &TXshLevelHandle::xshLevelSwitched, this, later),
      connect(app->getCurrentLevel(), &TXshLevelHandle::xshLevelChanged, this, later),
      connect(app, &TApp::activeViewerChanged, this,
              [this] {
                followActiveViewer();
                scheduleRefresh();
              }),
  };
  followActiveViewer();
  // What changed while hidden is counted at once.
  refresh();
}

void ViewerHistogramPopup::hideEvent(QHideEvent *event) {
  HistogramPopup::hideEvent(event);
  disconnectAll();
}

void ViewerHistogramPopup::disconnectAll() {
  for (const QMetaObject::Connection &c : m_appConnections) disconnect(c);
  for (const QMetaObject::Connection &c : m_viewerConnections) disconnect(c);
  m_appConnections.clear();
  m_viewerConnections.clear();
  m_viewer         = nullptr;
  m_refreshPending = false;
}
