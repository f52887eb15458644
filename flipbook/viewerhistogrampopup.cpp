#include "viewerhistogrampopup.h"

#include "kravoscene.h"
#include "menuitemhandlers.h"
#include "previewer.h"
#include "scenefx.h"
#include "sceneviewer.h"
#include "tapp.h"
#include "tcamera.h"
#include "tframehandle.h"
#include "trasterfx.h"
#include "trenderer.h"
#include "trop.h"
#include "tsceneproperties.h"
#include "tscenehandle.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevel.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include <QTimer>

#include <algorithm>

OpenPopupCommandHandler<ViewerHistogramPopup> openHistogramPopup("MI_ViewerHistogram");

ViewerHistogramPopup::ViewerHistogramPopup()
    : HistogramPopup(nullptr), m_renderer(new TRenderer(1)) {
  setObjectName("ViewerHistogramPopup");
  setWindowTitle(tr("Viewer Histogram"));
  m_renderer->addPort(this);
}

ViewerHistogramPopup::~ViewerHistogramPopup() {
  m_renderer->removePort(this);
  m_renderer->stopRendering(true);
}

void ViewerHistogramPopup::refresh() {
  m_refreshPending = false;
  stopRender();
  TApp *app        = TApp::instance();
  TFrameHandle *fh = app->getCurrentFrame();
  const int row    = std::max(0, fh->getFrame());

  if (auto *viewer = dynamic_cast<SceneViewer *>(app->getActiveViewer())) {
    if (viewer->isPreviewEnabled()) {
      // A frame still rendering counts nothing; the viewer says when it is ready.
      Previewer *previewer = Previewer::instance(viewer->getPreviewMode() ==
                                                 SceneViewer::SUBCAMERA_PREVIEW);
      const TRaster32P raster = previewer->getRaster(row, false);
      const bool ready = raster && raster->getLx() > 0 && raster->getLy() > 0;
      setImage(ready ? TImageP(new TRasterImage(raster)) : TImageP());
      return;
    }
  }

  if (fh->isEditingLevel()) {
    TXshLevel *level    = app->getCurrentLevel()->getLevel();
    TXshSimpleLevel *sl = level ? level->getSimpleLevel() : nullptr;
    const bool shown    = sl && sl->isFid(fh->getFid());
    setImage(shown ? sl->getFrame(fh->getFid(), false) : TImageP());
    return;
  }

  renderSheetRow();
}

void ViewerHistogramPopup::renderSheetRow() {
  TApp *app         = TApp::instance();
  KravoScene *scene = app->getCurrentScene()->getScene();
  TXsheet *xsh      = app->getCurrentXsheet()->getXsheet();
  TCamera *camera   = scene ? scene->getCurrentCamera() : nullptr;
  const TDimension res = camera ? camera->getRes() : TDimension();
  if (!xsh || res.lx <= 0 || res.ly <= 0) {
    setImage(TImageP());
    return;
  }
  // The row as the scene renders it at the camera's resolution over the
  // scene's background, as a flipbook plays a scene.
  const int row       = std::max(0, app->getCurrentFrame()->getFrame());
  m_renderBackground  = scene->getProperties()->getBgColor();
  const TRasterFxP fx = buildSceneFx(scene, xsh, row, 1, true);
  if (!fx) {
    TRaster32P raster(res.lx, res.ly);
    raster->fill(m_renderBackground);
    setImage(TRasterImageP(new TRasterImage(raster)));
    return;
  }
  TRenderSettings info;
  info.m_bpp       = 32;
  info.m_affine    = getCameraRenderAffine(xsh, row, 1);
  info.m_cameraBox = TRectD(-res.lx * 0.5, -res.ly * 0.5, res.lx * 0.5, res.ly * 0.5);
  m_renderId       = m_renderer->startRendering({TRenderer::RenderData(row, info, TFxP(fx))});
}

void ViewerHistogramPopup::onRenderRasterCompleted(const RenderData &data) {
  if (data.m_renderId != m_renderId) return;
  m_renderId             = 0;
  const TRaster32P drawn = data.m_rasA;
  if (!drawn) {
    setImage(TImageP());
    return;
  }
  TRaster32P raster(drawn->getLx(), drawn->getLy());
  raster->fill(m_renderBackground);
  TRop::over(raster, drawn);
  setImage(TRasterImageP(new TRasterImage(raster)));
}

void ViewerHistogramPopup::onRenderFailure(const RenderData &data, TException &) {
  if (data.m_renderId != m_renderId) return;
  m_renderId = 0;
  setImage(TImageP());
}

void ViewerHistogramPopup::stopRender() {
  if (m_renderId) m_renderer->abortRendering(m_renderId);
  m_renderId = 0;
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
  TApp *app  = TApp::instance();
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
  stopRender();
}

void ViewerHistogramPopup::disconnectAll() {
  for (const QMetaObject::Connection &c : m_appConnections) disconnect(c);
  for (const QMetaObject::Connection &c : m_viewerConnections) disconnect(c);
  m_appConnections.clear();
  m_viewerConnections.clear();
  m_viewer         = nullptr;
  m_refreshPending = false;
}
