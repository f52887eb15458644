#pragma once

// The editor of the preview sub-camera: the part of the camera box that the
// sub-camera preview renders, moved and resized with the mouse in a viewer.
// The rectangle is the current camera's interest rectangle (camera pixels).

#include "tgeometry.h"

class SceneViewer;
class TMouseEvent;

class PreviewSubCameraManager {
public:
  // Which sides of the rectangle a press grabbed; all four move the body.
  enum Grab { NoGrab = 0, Left = 1, Right = 2, Bottom = 4, Top = 8, Body = 15 };

  static PreviewSubCameraManager *instance();

  // In the 3D view each returns true at once and does nothing. Otherwise:
  // the press records its position and the grabbed sides and returns false
  // (consumed); the move drags them while the button is down (or shows the
  // resize cursor near a side) and returns true only when the middle button
  // is held, so that the viewer pans; the release stores the rectangle as the
  // camera's interest rectangle, updates the sub-camera previewer and
  // returns false.
  bool mousePressEvent(SceneViewer *viewer, const TMouseEvent &event);
  bool mouseMoveEvent(SceneViewer *viewer, const TMouseEvent &event);
  bool mouseReleaseEvent(SceneViewer *viewer);

  // Removes the sub-camera rectangle: the whole camera is previewed again.
  void deleteSubCamera(SceneViewer *viewer);

  // The rectangle being edited, in camera pixels; the whole camera when
  // none is set.
  TRect getEditingCameraInterestRect() const;
  int getGrab() const { return m_grab; }

private:
  TPointD m_pressPos;  // GL window position of the press
  TRect m_pressRect;   // the rectangle at the press
  TRect m_editRect;    // the rectangle being dragged, camera pixels
  int m_grab      = NoGrab;
  bool m_dragging = false;

  // The rectangle's sides grabbed at a GL window position, within 20 pixels.
  int grabAt(SceneViewer *viewer, const TPointD &winPos) const;
  // Camera pixels to GL window positions of the viewer.
  TAffine cameraToWin(SceneViewer *viewer) const;
};
