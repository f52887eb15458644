#include "viewerzoomer.h"

#include "fullscreenwidget.h"
#include "sceneviewer.h"

ViewerZoomer::ViewerZoomer(SceneViewer *viewer) : ShortcutZoomer(viewer) {}

SceneViewer *ViewerZoomer::viewer() const { return static_cast<SceneViewer *>(getWidget()); }

bool ViewerZoomer::zoom(bool zoomIn, bool resetView) {
  if (resetView)
    viewer()->resetSceneViewer();
  else
    viewer()->zoomQt(zoomIn, false);
  return true;
}

bool ViewerZoomer::fit() {
  viewer()->fitToCamera();
  return true;
}

bool ViewerZoomer::setActualPixelSize() {
  viewer()->setActualPixelSize();
  return true;
}

bool ViewerZoomer::resetZoom() {
  viewer()->resetZoom();
  return true;
}

bool ViewerZoomer::resetRotation() {
  viewer()->resetRotation();
  return true;
}

bool ViewerZoomer::resetPosition() {
  viewer()->resetPosition();
  return true;
}

bool ViewerZoomer::setFlipX() {
  viewer()->flipX();
  return true;
}

bool ViewerZoomer::setFlipY() {
  viewer()->flipY();
  return true;
}

bool ViewerZoomer::toggleFullScreen(bool quit) {
  auto *host = qobject_cast<ImageUtils::FullScreenWidget *>(viewer()->parentWidget());
  return host && host->toggleFullScreen(quit);
}
