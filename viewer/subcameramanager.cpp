#include "subcameramanager.h"

#include "previewer.h"
#include "sceneviewer.h"

#include "kravoscene.h"
#include "tapp.h"
#include "tcamera.h"
#include "tmouseevent.h"
#include "tscenehandle.h"
#include "tstageobjecttree.h"
#include "txsheet.h"

#include <algorithm>
#include <cmath>

namespace {

// How close to a side, in device pixels, the pointer grabs it.
const double kSubCameraGrabDistance = 20;

TCamera *subCameraCurrentCamera() {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  return scene ? scene->getXsheet()->getStageObjectTree()->getCurrentCamera() : nullptr;
}

}  // namespace

PreviewSubCameraManager *PreviewSubCameraManager::instance() {
  static PreviewSubCameraManager manager;
  return &manager;
}

TRect PreviewSubCameraManager::getEditingCameraInterestRect() const {
  if (m_dragging) return m_editRect;
  TCamera *camera = subCameraCurrentCamera();
  if (!camera) return TRect();
  const TRect rect = camera->getInterestRect();
  if (!rect.isEmpty()) return rect;
  const TDimension res = camera->getRes();
  return TRect(0, 0, res.lx - 1, res.ly - 1);
}

TAffine PreviewSubCameraManager::cameraToWin(SceneViewer *viewer) const {
  TCamera *camera = subCameraCurrentCamera();
  if (!camera) return TAffine();
  return TTranslation(viewer->getDevPixWidth() * 0.5, viewer->getDevPixHeight() * 0.5) *
         viewer->m_drawCameraAff * camera->getCameraToStageRef();
}

int PreviewSubCameraManager::grabAt(SceneViewer *viewer, const TPointD &winPos) const {
  const TRect rect = getEditingCameraInterestRect();
  const TRectD win = cameraToWin(viewer) *
                     TRectD(rect.x0, rect.y0, rect.x1 + 1, rect.y1 + 1);
  const double d = kSubCameraGrabDistance;
  if (winPos.x < win.x0 - d || winPos.x > win.x1 + d || winPos.y < win.y0 - d ||
      winPos.y > win.y1 + d)
    return NoGrab;
  int grab = NoGrab;
  if (std::abs(winPos.x - win.x0) < d) grab |= Left;
  else if (std::abs(winPos.x - win.x1) < d) grab |= Right;
  if (std::abs(winPos.y - win.y0) < d) grab |= Bottom;
  else if (std::abs(winPos.y - win.y1) < d) grab |= Top;
  if (grab == NoGrab && win.contains(winPos)) grab = Body;
  return grab;
}

bool PreviewSubCameraManager::mousePressEvent(SceneViewer *viewer, const TMouseEvent &event) {
  if (viewer->is3DView()) return true;
  m_pressPos  = event.m_pos;
  m_pressRect = getEditingCameraInterestRect();
  m_editRect  = m_pressRect;
  m_grab      = grabAt(viewer, event.m_pos);
  m_dragging  = m_grab != NoGrab;
  return false;
}

bool PreviewSubCameraManager::mouseMoveEvent(SceneViewer *viewer, const TMouseEvent &event) {
  if (viewer->is3DView()) return true;
  if (event.m_buttons & Qt::MiddleButton) return true;

  if (!(event.m_buttons & Qt::LeftButton) || !m_dragging) {
    const int grab = grabAt(viewer, event.m_pos);
    if ((grab & (Left | Right)) && (grab & (Top | Bottom)) && grab != Body)
      viewer->setCursor(((grab & Left) != 0) == ((grab & Top) != 0) ? Qt::SizeFDiagCursor
                                                                      : Qt::SizeBDiagCursor);
    else if (grab == Left || grab == Right)
      viewer->setCursor(Qt::SizeHorCursor);
    else if (grab == Top || grab == Bottom)
      viewer->setCursor(Qt::SizeVerCursor);
    else
      viewer->setCursor(Qt::ArrowCursor);
    return false;
  }

  // The drag in camera pixels.
  const TAffine winToCamera = cameraToWin(viewer).inv();
  const TPointD d = winToCamera * event.m_pos - winToCamera * m_pressPos;
  const int dx = int(std::lround(d.x)), dy = int(std::lround(d.y));
  TRect rect = m_pressRect;
  if (m_grab & Left) rect.x0 += dx;
  if (m_grab & Right) rect.x1 += dx;
  if (m_grab & Bottom) rect.y0 += dy;
  if (m_grab & Top) rect.y1 += dy;
  // A side dragged across the other makes no rectangle: keep one pixel.
  if (rect.x1 < rect.x0) rect.x1 = rect.x0;
  if (rect.y1 < rect.y0) rect.y1 = rect.y0;
  m_editRect = rect;
  viewer->update();
  return false;
}

bool PreviewSubCameraManager::mouseReleaseEvent(SceneViewer *viewer) {
  if (viewer->is3DView()) return true;
  if (m_dragging) {
    if (TCamera *camera = subCameraCurrentCamera()) {
      const TDimension res = camera->getRes();
      // Only the part inside the camera can be rendered.
      const TRect rect = m_editRect * TRect(0, 0, res.lx - 1, res.ly - 1);
      camera->setInterestRect(rect);
    }
    Previewer::instance(true)->update();
  }
  m_dragging = false;
  m_grab     = NoGrab;
  viewer->update();
  return false;
}

void PreviewSubCameraManager::deleteSubCamera(SceneViewer *viewer) {
  if (TCamera *camera = subCameraCurrentCamera()) camera->setInterestRect(TRect());
  m_dragging = false;
  m_grab     = NoGrab;
  Previewer::instance(true)->update();
  viewer->update();
}
