#pragma once

// The editor of the preview sub-camera: the part of the camera box that the
// sub-camera preview renders, kept by the camera as its interest rectangle
// (camera pixels, both ends inclusive). While the viewer edits the
// sub-camera, dragging inside the rectangle moves it, dragging an edge or a
// corner moves those edges and dragging anywhere else draws a new one. The
// rectangle is held here while the button is down and written into the
// camera on release.

#include "tgeometry.h"

#include <QPointF>

class QMouseEvent;
class QPaintEvent;
class SceneViewer;
class TMouseEvent;

// An object that takes part in a viewer's mouse handling and drawing. A true
// answer leaves the event to the viewer's own handling.
class SceneViewerInteractiveGadget {
public:
  virtual ~SceneViewerInteractiveGadget() = default;

  virtual int getPriority() const { return 0; }
  virtual bool mousePressEvent(SceneViewer *, QMouseEvent *) { return true; }
  virtual bool mouseMoveEvent(SceneViewer *, QMouseEvent *) { return true; }
  virtual bool mouseReleaseEvent(SceneViewer *, QMouseEvent *) { return true; }
  virtual void draw(SceneViewer *, QPaintEvent *) {}
};

// What a press grabs: for each edge, an OUTER bit when the press reaches
// beyond it and an INNER bit when it reaches inside it.
enum EditPreviewDrag : unsigned char {
  NODRAG       = 0,
  OUTER_LEFT   = 1,
  INNER_LEFT   = 2,
  OUTER_RIGHT  = 4,
  INNER_RIGHT  = 8,
  OUTER_TOP    = 16,
  INNER_TOP    = 32,
  OUTER_BOTTOM = 64,
  INNER_BOTTOM = 128,
  OUTER        = 85,
  INNER        = 170,
  DRAG_LEFT    = 171,
  DRAG_RIGHT   = 174,
  DRAG_TOP     = 186,
  DRAG_BOTTOM  = 234
};

// The maps between a viewer's window, the stage and the camera's pixels at
// the current frame, taken from the viewer once so the geometry can be
// worked out (and tested) without a viewer.
struct SubCameraGeometry {
  // Device-pixel window position (y down) to stage coordinates.
  TAffine winToWorld;
  // The camera's placement at the current frame.
  TAffine cameraAff;
  TAffine stageToCameraRef, cameraToStageRef;
  // The camera's resolution (camera pixels).
  TDimension res = TDimension(0, 0);
  // The viewer's height in device pixels.
  double height = 0;

  // Device-pixel window position (y down) to camera pixels.
  TPointD winToCamera(const QPointF &pos) const;
  // Camera pixels to the window position with y upwards from the bottom.
  TPointD cameraToWin(const TPointD &cameraPos) const;

  // What a press at pos grabs of the rectangle r: NODRAG when r is empty.
  unsigned char dragEnum(const TRect &r, const QPointF &pos) const;
  // The displacement of the edges dragType grabbed of r (or of the whole
  // rectangle without OUTER bits, from the press at cameraPressPos), after
  // snapping pos to the camera frame within 20 device pixels. Truncated
  // toward zero.
  TPoint dragDistance(const TRect &r, unsigned char dragType, const TPointD &cameraPressPos,
                      QPointF &pos) const;
  // The rectangle drawn from the press at pressPos to pos, snapped to the
  // camera's box within 20 stage units.
  TRect newRect(const QPointF &pressPos, const QPointF &pos) const;
};

// The rectangle r moved by the drag distance d of the edges dragType grabbed.
TRect applySubCameraDrag(const TRect &r, unsigned char dragType, const TPoint &d);
// The rectangle with edges that crossed each other put back in order (a
// left edge dragged past the right one becomes the right one).
TRect normalizeSubCameraRect(const TRect &r);

class PreviewSubCameraManager : public SceneViewerInteractiveGadget {
public:
  static PreviewSubCameraManager *instance();

  unsigned char getDragType() const { return m_dragType; }
  void setDragType(unsigned char dragType) { m_dragType = dragType; }

  // While a gesture is under way, the rectangle being edited; otherwise
  // the current camera's interest rectangle.
  TRect getEditingCameraInterestRect() const;
  void setEditingCameraInterestRect(const TRect &rect) { m_editingInterestRect = rect; }
  // The same rectangle in stage coordinates.
  TRectD getEditingCameraInterestStageRect() const;

  // In the 3D view each answers true and changes nothing. Otherwise the
  // press records what it grabbed and answers false; the move drags it while
  // the left button is held, else shows the cursor of what a press would
  // grab, and answers true only with the middle button alone (the viewer
  // pans); the release writes the rectangle into the camera, refreshes the
  // sub-camera preview and answers false.
  bool mousePressEvent(SceneViewer *viewer, const TMouseEvent &event);
  bool mouseMoveEvent(SceneViewer *viewer, const TMouseEvent &event);
  bool mouseReleaseEvent(SceneViewer *viewer);

  // Removes the sub-camera: the whole camera is previewed again.
  void deleteSubCamera(SceneViewer *viewer);

  TPointD winToCamera(SceneViewer *viewer, const QPointF &pos) const;
  TPointD cameraToWin(SceneViewer *viewer, const TPointD &cameraPos) const;
  unsigned char getSubCameraDragEnum(SceneViewer *viewer, const QPointF &mousePos);
  TPoint getSubCameraDragDistance(SceneViewer *viewer, QPointF &mousePos);

  // The geometry of the viewer at the current frame.
  static SubCameraGeometry geometry(const SceneViewer *viewer);

private:
  PreviewSubCameraManager() = default;

  TRect m_editingInterestRect = TRect(0, 0, -1, -1);
  unsigned char m_dragType    = NODRAG;
  bool m_clickAndDrag         = false;
  QPointF m_mousePressPos;
  TPointD m_cameraMousePressPos;
  bool m_mousePressed = false;
};
