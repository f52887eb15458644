#include "sceneviewer.h"

void SceneViewer::invalidateAll() {}
void SceneViewer::GLInvalidateAll() {}
void SceneViewer::GLInvalidateRect(const TRectD &rect) {}
void SceneViewer::bindFBO() {}
void SceneViewer::releaseFBO() {}
TRect SceneViewer::getActualClipRect(const TAffine &aff) { return TRect(); }
void SceneViewer::onContextAboutToBeDestroyed() {}
void SceneViewer::initializeGL() { ActiveViewer::initializeGL(); }
void SceneViewer::resizeGL(int width, int height) { ActiveViewer::resizeGL(width, height); }
void SceneViewer::paintGL() { ActiveViewer::paintGL(); }
void SceneViewer::registerContext() {}
void SceneViewer::drawEnableScissor() {}
void SceneViewer::drawDisableScissor() {}
void SceneViewer::drawBuildVars() {}
void SceneViewer::drawBackground() {}
void SceneViewer::drawCameraStand() {}
void SceneViewer::drawScene() {}
void SceneViewer::drawSceneOverlay() {}
void SceneViewer::enableCamera3D() {}

void invalidateIcons() {}
