#include "sceneviewer.h"
#include "viewerdraw.h"

void SceneViewer::drawOverlay() {}
void SceneViewer::drawViewerIndicators() {}

void drawSpline(const TAffine &viewMatrix, const TRect &clipRect, bool camera3d, double pixelSize) {}
