#include "viewerzoomer.h"

#include "fullscreenwidget.h"
#include "sceneviewer.h"

ViewerZoomer::ViewerZoomer(SceneViewer *viewer) : ShortcutZoomer(viewer), m_viewer(viewer) {}

bool ViewerZoomer::zoom(bool zoomIn, bool resetView) {
  if (resetView)
    m_viewer->resetSceneViewer();
  else
    m_viewer->zoomQt(zoomIn, false);
  return true;
}

bool ViewerZoomer::fit() {
  m_viewer->fitToCamera();
  return true;
}

bool ViewerZoomer::setActualPixelSize() {
  m_viewer->setActualPixelSize();
  return true;
}

bool ViewerZoomer::resetZoom() {
  m_viewer->resetZoom();
  return true;
}

bool ViewerZoomer::resetRotation() {
  m_viewer->resetRotation();
  return true;
}

bool ViewerZoomer::resetPosition() {
  m_viewer->resetPosition();
  return true;
}

bool ViewerZoomer::setFlipX() {
  m_viewer->flipX();
  return true;
}

bool ViewerZoomer::setFlipY() {
  m_viewer->flipY();
  return true;
}

bool ViewerZoomer::toggleFullScreen(bool quit) {
  auto *host = qobject_cast<ImageUtils::FullScreenWidget *>(m_viewer->parentWidget());
  return host && host->toggleFullScreen(quit);
}
