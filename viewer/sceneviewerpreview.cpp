#include "sceneviewer.h"

// The preview in the viewer: the rendered frame of the camera previewer
// (full preview) or of the sub-camera previewer, painted into the camera box;
// the freeze of the picture and the switch of the visual settings.

#include "cellselection.h"
#include "kravoscene.h"
#include "preferences.h"
#include "stage.h"
#include "tapp.h"
#include "tcamera.h"
#include "tenv.h"
#include "tframehandle.h"
#include "tgl.h"
#include "toutputproperties.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tselectionhandle.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "viewersettings.h"

#include <QCursor>

#include <GL/gl.h>

#include <algorithm>

namespace {

KravoScene *previewScene() { return TApp::instance()->getCurrentScene()->getScene(); }

int previewCurrentRow() { return std::max(0, TApp::instance()->getCurrentFrame()->getFrame()); }

}  // namespace

std::vector<int> SceneViewer::previewQueueOrder(int current, int r0, int r1, int step,
                                                int frameCount) {
  // A step of 0 or less would never advance: take it as 1.
  if (step <= 0) step = 1;
  if (r0 > r1) {
    r0 = 0;
    r1 = frameCount - 1;
  }
  std::vector<int> frames;
  for (int f = current; f <= r1; f += step) frames.push_back(f);
  for (int f = r0; f < current; f += step) frames.push_back(f);
  return frames;
}

TRectD SceneViewer::getPreviewRect() const {
  KravoScene *scene = previewScene();
  if (!scene) return TRectD();
  TXsheet *xsh         = scene->getXsheet();
  TStageObjectTree *tr = xsh->getStageObjectTree();
  const TCamera *cam   = tr->getCurrentCamera();
  const TStageObjectId cameraId = tr->getCurrentCameraId();
  const int row                 = previewCurrentRow();
  const TDimension res          = cam->getRes();
  const TDimensionD size        = cam->getSize();
  if (res.lx <= 0 || res.ly <= 0) return TRectD();

  const TAffine cameraAff =
      xsh->getPlacement(cameraId, row) * TScale((1000 + xsh->getZ(cameraId, row)) / 1000);
  const TAffine pixelScale(Stage::inch * size.lx / res.lx, 0, 0, 0,
                           Stage::inch * size.ly / res.ly, 0);
  const TAffine aff = getViewMatrix() * cameraAff * pixelScale;
  // A degenerate view shows no camera pixel.
  if (aff.det() == 0) return TRectD();
  const double w = getDevPixWidth(), h = getDevPixHeight();
  return aff.inv() * TRectD(-w / 2, -h / 2, w / 2, h / 2);
}

void SceneViewer::onRenderStarted(int) { emit previewStatusChanged(); }

void SceneViewer::onRenderCompleted(int) {
  invalidateAll();
  emit previewStatusChanged();
}

void SceneViewer::onPreviewUpdate() {
  update();
  emit previewStatusChanged();
}

void SceneViewer::setVisual(const ImagePainter::VisualSettings &settings) {
  const bool repaint = m_visualSettings.needRepaint(settings);
  m_visualSettings   = settings;
  if (repaint) invalidateAll();
}

void SceneViewer::enablePreview(int previewMode) {
  if (previewMode == m_previewMode) return;

  TApp *app            = TApp::instance();
  TFrameHandle *frames = app->getCurrentFrame();
  if (frames->isEditingLevel() && previewMode != NO_PREVIEW)
    frames->setFrame(frames->getFrame());

  if (m_freezedStatus != NO_FREEZED) {
    freeze(false);
    emit freezeStateChanged(false);
  }

  if (m_previewMode != NO_PREVIEW) {
    Previewer *old = Previewer::instance(m_previewMode == SUBCAMERA_PREVIEW);
    old->removeListener(this);
    old->clearAllUnfinishedFrames();
  }

  m_previewMode = previewMode;

  if (m_previewMode != NO_PREVIEW) {
    Previewer *previewer = Previewer::instance(m_previewMode == SUBCAMERA_PREVIEW);
    previewer->addListener(this);

    const int behavior = ViewerPreviewBehavior;
    KravoScene *scene  = previewScene();
    if (behavior == 1 && scene) {
      int r0 = 0, r1 = -1, step = 1;
      scene->getProperties()->getPreviewProperties()->getRange(r0, r1, step);
      const std::vector<int> order = previewQueueOrder(
          previewCurrentRow(), r0, r1, step, scene->getXsheet()->getFrameCount());
      previewer->addFramesToRenderQueue(order);
    } else if (behavior == 2) {
      auto *cells = dynamic_cast<TCellSelection *>(app->getCurrentSelection()->getSelection());
      if (cells && !cells->isEmpty()) {
        int r0, c0, r1, c1;
        cells->getSelectedCells(r0, c0, r1, c1);
        if (r0 < r1) {
          std::vector<int> order;
          for (int r = r0; r <= r1; ++r) order.push_back(r);
          previewer->addFramesToRenderQueue(order);
        }
      }
    }
    previewer->update();
  }

  invalidateAll();
  emit previewToggled();
}

void SceneViewer::freeze(bool on) {
  if (on) {
    setCursor(Qt::ForbiddenCursor);
    m_freezedStatus = UPDATE_FREEZED;
  } else {
    m_viewGrabImage = TRaster32P();
    m_freezedStatus = NO_FREEZED;
  }
  invalidateAll();
}

void SceneViewer::regeneratePreviewFrame() {
  Previewer::instance(m_previewMode == SUBCAMERA_PREVIEW)->clear(previewCurrentRow());
  update();
}

void SceneViewer::regeneratePreview() {
  Previewer::instance(m_previewMode == SUBCAMERA_PREVIEW)->clear();
  update();
}

void SceneViewer::drawPreview() {
  KravoScene *scene = previewScene();
  if (!scene) return;
  const TCamera *camera = scene->getXsheet()->getStageObjectTree()->getCurrentCamera();
  Previewer *previewer  = Previewer::instance(m_previewMode == SUBCAMERA_PREVIEW);
  const int frame       = previewCurrentRow();

  const TRaster32P raster = previewer->getRaster(frame, true);
  if (raster && raster->getLx() > 0 && raster->getLy() > 0) {
    const bool subRect = m_previewMode == SUBCAMERA_PREVIEW && !camera->getInterestRect().isEmpty();
    const TRectD box   = subRect ? camera->getInterestStageRect() : camera->getStageRect();
    const TAffine fit  = TTranslation(0.5 * (box.x0 + box.x1), 0.5 * (box.y0 + box.y1)) *
                        TScale(std::max(0.0, box.getLx()) / raster->getLx(),
                               std::max(0.0, box.getLy()) / raster->getLy());
    ImagePainter::paintImage(TImageP(new TRasterImage(raster)), raster->getSize(),
                             TDimension(getDevPixWidth(), getDevPixHeight()),
                             m_drawCameraAff * fit, m_visualSettings, m_compareSettings,
                             TRect(0, 0, -1, -1));
  }

  glPushMatrix();
  tglMultMatrix(m_drawCameraAff);
  const TDimensionD size = camera->getSize();
  const double width = size.lx * Stage::inch, height = size.ly * Stage::inch;
  const TRectD frameRect(-width / 2, -height / 2, width - width / 2, height - height / 2);
  const TPixel32 blank = m_visualSettings.m_blankColor;
  if (blank != TPixel32::Transparent) {
    glColor4ub(blank.r, blank.g, blank.b, blank.m);
    glRectd(frameRect.x0, frameRect.y0, frameRect.x1, frameRect.y1);
  }
  const bool playing = TApp::instance()->getCurrentFrame()->isPlaying();
  if (!previewer->isFrameReady(frame) || (playing && previewer->isBusy())) {
    glColor3d(1.0, 0.0, 0.0);
    tglDrawRect(frameRect);
    tglDrawRect(frameRect.isEmpty() ? frameRect : frameRect.enlarge(5));
  }
  glPopMatrix();
}
