#include "subcameramanager.h"

#include "previewer.h"
#include "sceneviewer.h"

#include "kravoscene.h"
#include "tapp.h"
#include "tcamera.h"
#include "tframehandle.h"
#include "tmouseevent.h"
#include "tscenehandle.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <QCursor>

#include <algorithm>
#include <cmath>

namespace {

// How far around the press point, in device pixels, an edge is grabbed.
const double kSubCameraGrabReach = 10;
// How close to the camera frame, in device pixels (stage units for a new
// rectangle), a dragged edge snaps to it.
const double kSubCameraSnap = 20;

TCamera *subCameraCurrentCamera() {
  KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
  return scene ? scene->getCurrentCamera() : nullptr;
}

TRect subCameraInterestRect() {
  TCamera *camera = subCameraCurrentCamera();
  return camera ? camera->getInterestRect() : TRect(0, 0, -1, -1);
}

bool subCameraHas(unsigned char type, unsigned char drag) { return (type & drag) == drag; }

int subCameraTrunc(double v) { return int(std::trunc(v)); }

Qt::CursorShape subCameraCursorFor(unsigned char grab) {
  if (grab == NODRAG) return Qt::ArrowCursor;
  if (!(grab & OUTER)) return Qt::SizeAllCursor;
  switch (grab) {
  case DRAG_LEFT:
  case DRAG_RIGHT:
    return Qt::SizeHorCursor;
  case DRAG_TOP:
  case DRAG_BOTTOM:
    return Qt::SizeVerCursor;
  case 187:  // top and left
  case 238:  // bottom and right
    return Qt::SizeFDiagCursor;
  case 190:  // top and right
  case 235:  // bottom and left
    return Qt::SizeBDiagCursor;
  default:
    return Qt::ArrowCursor;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Geometry

TPointD SubCameraGeometry::winToCamera(const QPointF &pos) const {
  const TPointD w = winToWorld * TPointD(pos.x(), pos.y());
  return stageToCameraRef * (cameraAff.inv() * w);
}

TPointD SubCameraGeometry::cameraToWin(const TPointD &cameraPos) const {
  const TPointD w   = cameraAff * (cameraToStageRef * cameraPos);
  const TPointD win = winToWorld.inv() * w;  // y down
  return TPointD(win.x, height - win.y);
}

unsigned char SubCameraGeometry::dragEnum(const TRect &r, const QPointF &p) const {
  if (r.x0 > r.x1 || r.y0 > r.y1) return NODRAG;
  const double d     = kSubCameraGrabReach;
  const TPointD q[4] = {winToCamera(p + QPointF(d, 0)), winToCamera(p - QPointF(d, 0)),
                        winToCamera(p + QPointF(0, d)), winToCamera(p - QPointF(0, d))};
  double minX = q[0].x, maxX = q[0].x, minY = q[0].y, maxY = q[0].y;
  for (const TPointD &c : q) {
    minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
  }
  unsigned char type = NODRAG;
  if (minX < r.x0) type |= OUTER_LEFT;
  if (maxX > r.x0) type |= INNER_LEFT;
  if (maxX > r.x1 + 1) type |= OUTER_RIGHT;
  if (minX < r.x1 + 1) type |= INNER_RIGHT;
  if (maxY > r.y1 + 1) type |= OUTER_TOP;
  if (minY < r.y1 + 1) type |= INNER_TOP;
  if (minY < r.y0) type |= OUTER_BOTTOM;
  if (maxY > r.y0) type |= INNER_BOTTOM;
  return type;
}

TPoint SubCameraGeometry::dragDistance(const TRect &r, unsigned char type,
                                       const TPointD &cameraPressPos, QPointF &pos) const {
  const bool edges = (type & OUTER) != 0;
  if (edges) {
    const TPointD c0 = cameraToWin(TPointD(0, 0));
    const TPointD c1 = cameraToWin(TPointD(res.lx, res.ly));
    if (subCameraHas(type, DRAG_LEFT) && std::abs(pos.x() - c0.x) < kSubCameraSnap)
      pos.setX(c0.x);
    else if (subCameraHas(type, DRAG_RIGHT) && std::abs(pos.x() - c1.x) < kSubCameraSnap)
      pos.setX(c1.x);
    if (subCameraHas(type, DRAG_BOTTOM) && std::abs(pos.y() - (height - c0.y)) < kSubCameraSnap)
      pos.setY(height - c0.y);
    else if (subCameraHas(type, DRAG_TOP) && std::abs(pos.y() - (height - c1.y)) < kSubCameraSnap)
      pos.setY(height - c1.y);
  }
  const TPointD q = winToCamera(pos);
  if (!edges)
    return TPoint(subCameraTrunc(q.x - cameraPressPos.x), subCameraTrunc(q.y - cameraPressPos.y));
  double dx = 0, dy = 0;
  if (subCameraHas(type, DRAG_LEFT))
    dx = q.x - r.x0;
  else if (subCameraHas(type, DRAG_RIGHT))
    dx = q.x - (r.x1 + 1);
  if (subCameraHas(type, DRAG_BOTTOM))
    dy = q.y - r.y0;
  else if (subCameraHas(type, DRAG_TOP))
    dy = q.y - (r.y1 + 1);
  return TPoint(subCameraTrunc(dx), subCameraTrunc(dy));
}

TRect SubCameraGeometry::newRect(const QPointF &pressPos, const QPointF &pos) const {
  const TPointD p = winToWorld * TPointD(pressPos.x(), pressPos.y());
  TPointD q       = winToWorld * TPointD(pos.x(), pos.y());
  const TRectD s  = cameraToStageRef * TRectD(0, 0, res.lx - 1, res.ly - 1);
  if (q.x < p.x && std::abs(q.x - s.x0) < kSubCameraSnap)
    q.x = s.x0;
  else if (q.x > p.x && std::abs(q.x - s.x1) < kSubCameraSnap)
    q.x = s.x1;
  if (q.y < p.y && std::abs(q.y - s.y0) < kSubCameraSnap)
    q.y = s.y0;
  else if (q.y > p.y && std::abs(q.y - s.y1) < kSubCameraSnap)
    q.y = s.y1;
  const TAffine toCamera = stageToCameraRef * cameraAff.inv();
  const TPointD a = toCamera * p, b = toCamera * q;
  const TRectD c(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
  return TRect(subCameraTrunc(c.x0), subCameraTrunc(c.y0), subCameraTrunc(c.x1 - 1),
               subCameraTrunc(c.y1 - 1));
}

TRect applySubCameraDrag(const TRect &r, unsigned char type, const TPoint &d) {
  TRect out = r;
  if (type & OUTER) {
    if (subCameraHas(type, DRAG_LEFT))
      out.x0 += d.x;
    else if (subCameraHas(type, DRAG_RIGHT))
      out.x1 += d.x;
    if (subCameraHas(type, DRAG_BOTTOM))
      out.y0 += d.y;
    else if (subCameraHas(type, DRAG_TOP))
      out.y1 += d.y;
  } else {
    out.x0 += d.x, out.x1 += d.x;
    out.y0 += d.y, out.y1 += d.y;
  }
  return out;
}

TRect normalizeSubCameraRect(const TRect &r) {
  // The edges are x0 and x1 + 1 (x1 is the last pixel inside): order the
  // edges, not the pixels, so the width is kept.
  int left = r.x0, right = r.x1 + 1, bottom = r.y0, top = r.y1 + 1;
  if (left > right) std::swap(left, right);
  if (bottom > top) std::swap(bottom, top);
  return TRect(left, bottom, right - 1, top - 1);
}

// ---------------------------------------------------------------------------
// The manager

PreviewSubCameraManager *PreviewSubCameraManager::instance() {
  static PreviewSubCameraManager manager;
  return &manager;
}

SubCameraGeometry PreviewSubCameraManager::geometry(const SceneViewer *viewer) {
  SubCameraGeometry g;
  const double h  = viewer->getDevPixHeight();
  const QPoint o  = viewer->originPixel();
  // Window (y down, origin top left) to the view's centred, y-up frame.
  const TAffine winToView(1, 0, -o.x(), 0, -1, h - o.y());
  g.winToWorld = viewer->getViewMatrix().inv() * winToView;
  g.height     = h;
  if (TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet())
    g.cameraAff = xsh->getCameraAff(TApp::instance()->getCurrentFrame()->getFrame());
  if (TCamera *camera = subCameraCurrentCamera()) {
    g.stageToCameraRef = camera->getStageToCameraRef();
    g.cameraToStageRef = camera->getCameraToStageRef();
    g.res              = camera->getRes();
  }
  return g;
}

TRect PreviewSubCameraManager::getEditingCameraInterestRect() const {
  return m_mousePressed ? m_editingInterestRect : subCameraInterestRect();
}

TRectD PreviewSubCameraManager::getEditingCameraInterestStageRect() const {
  TCamera *camera = subCameraCurrentCamera();
  if (!camera) return TRectD();
  if (!m_mousePressed) return camera->getInterestStageRect();
  const TRect &r = m_editingInterestRect;
  return camera->getCameraToStageRef() * TRectD(r.x0, r.y0, r.x1 + 1, r.y1 + 1);
}

TPointD PreviewSubCameraManager::winToCamera(SceneViewer *viewer, const QPointF &pos) const {
  return geometry(viewer).winToCamera(pos);
}

TPointD PreviewSubCameraManager::cameraToWin(SceneViewer *viewer, const TPointD &cameraPos) const {
  return geometry(viewer).cameraToWin(cameraPos);
}

unsigned char PreviewSubCameraManager::getSubCameraDragEnum(SceneViewer *viewer,
                                                            const QPointF &mousePos) {
  return geometry(viewer).dragEnum(subCameraInterestRect(), mousePos);
}

TPoint PreviewSubCameraManager::getSubCameraDragDistance(SceneViewer *viewer, QPointF &mousePos) {
  if (m_clickAndDrag) return TPoint(0, 0);
  return geometry(viewer).dragDistance(subCameraInterestRect(), m_dragType,
                                       m_cameraMousePressPos, mousePos);
}

bool PreviewSubCameraManager::mousePressEvent(SceneViewer *viewer, const TMouseEvent &event) {
  if (viewer->is3DView()) return true;
  m_mousePressed        = true;
  m_clickAndDrag        = false;
  m_mousePressPos       = event.m_mousePos * viewer->getDevPixRatio();
  m_dragType            = getSubCameraDragEnum(viewer, m_mousePressPos);
  m_editingInterestRect = subCameraInterestRect();
  if (!(m_dragType & OUTER)) m_cameraMousePressPos = winToCamera(viewer, m_mousePressPos);
  return false;
}

bool PreviewSubCameraManager::mouseMoveEvent(SceneViewer *viewer, const TMouseEvent &event) {
  if (viewer->is3DView()) return true;
  QPointF pos = event.m_mousePos * viewer->getDevPixRatio();

  if (event.m_buttons == Qt::LeftButton) {
    if ((m_dragType & INNER) != INNER &&
        (std::abs(pos.x() - m_mousePressPos.x()) > kSubCameraGrabReach ||
         std::abs(pos.y() - m_mousePressPos.y()) > kSubCameraGrabReach))
      m_clickAndDrag = true;
    if (m_clickAndDrag)
      m_editingInterestRect = geometry(viewer).newRect(m_mousePressPos, pos);
    else {
      const TPoint d        = getSubCameraDragDistance(viewer, pos);
      m_editingInterestRect = applySubCameraDrag(subCameraInterestRect(), m_dragType, d);
    }
    viewer->update();
  } else
    viewer->setCursor(subCameraCursorFor(getSubCameraDragEnum(viewer, pos)));

  return event.m_buttons == Qt::MiddleButton;
}

bool PreviewSubCameraManager::mouseReleaseEvent(SceneViewer *viewer) {
  if (viewer->is3DView()) return true;
  const bool wasPressed = m_mousePressed;
  m_mousePressed        = false;
  m_dragType            = NODRAG;
  m_clickAndDrag        = false;
  // A release without a press (the press went elsewhere) has nothing to write.
  if (wasPressed) {
    // An edge dragged across the opposite one would leave an inside-out,
    // hence empty, rectangle: the sub-camera would vanish. Keep the
    // rectangle the edges now enclose.
    if (TCamera *camera = subCameraCurrentCamera())
      camera->setInterestRect(normalizeSubCameraRect(m_editingInterestRect));
    Previewer::instance(true)->update();
  }
  viewer->update();
  return false;
}

void PreviewSubCameraManager::deleteSubCamera(SceneViewer *viewer) {
  if (TCamera *camera = subCameraCurrentCamera()) camera->setInterestRect(TRect(0, 0, -1, -1));
  Previewer::instance(true)->update();
  viewer->update();
}
