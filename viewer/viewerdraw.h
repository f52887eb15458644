#pragma once

// What the scene viewer draws besides the scene: the camera frame, the table
// disk, the colour card, the field guide, the safe area, the camera mask, the
// guides and grids, and the 3D stand.

#include "tgeometry.h"

class Ruler;
class SceneViewer;

namespace ViewerDraw {

enum CameraFlags {
  CAMERA_REFERENCE = 1,
  CAMERA_3D        = 2,
  SAFE_AREA        = 4,
  SOLID_LINE       = 8,
  SUBCAMERA        = 16
};

// The stage rectangle of the cleanup camera when the cleanup preview or the
// camera test is on, else of the current camera.
TRectD getCameraRect();

void drawCamera(unsigned long flags, double pixelSize);
void draw3DCamera(unsigned long flags, double zmin, double phi);
void draw3DFrame(double minZ, double phi);
void drawCameraMask(SceneViewer *viewer);
void drawCameraOverlays(const SceneViewer *viewer, double pixelSize);
void drawGridAndGuides(SceneViewer *viewer, double scale, Ruler *vRuler, Ruler *hRuler,
                       bool gridEnabled);
void drawGridsAndOverlays(SceneViewer *viewer, double pixelSize);
void drawColorcard(unsigned char channel);
// The table disk through a display list, rebuilt (its id stored back) when
// the id is -1 or the table colour changed.
void drawDisk(int &displayListId);
void drawFieldGuide();
bool getShowFieldGuide();
void drawSafeArea();

}  // namespace ViewerDraw

// The motion paths of the stage objects, under the view matrix; camera3d in
// the 3D view. The clip rectangle is not used.
void drawSpline(const TAffine &viewMatrix, const TRect &clipRect, bool camera3d, double pixelSize);
