#include "viewerdraw.h"

#include "sceneviewer.h"

namespace ViewerDraw {

TRectD getCameraRect() { return TRectD(); }
void drawCamera(unsigned long, double) {}
void draw3DCamera(unsigned long, double, double) {}
void draw3DFrame(double, double) {}
void drawCameraMask(SceneViewer *) {}
void drawCameraOverlays(const SceneViewer *, double) {}
void drawGridAndGuides(SceneViewer *, double, Ruler *, Ruler *, bool) {}
void drawGridsAndOverlays(SceneViewer *, double) {}
void drawColorcard(unsigned char) {}
void drawDisk(int &) {}
void drawFieldGuide() {}
bool getShowFieldGuide() { return false; }
void drawSafeArea() {}

}  // namespace ViewerDraw
