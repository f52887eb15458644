#include "sceneviewer.h"

void SceneViewer::onToolSwitched() {}
void SceneViewer::resetTabletStatus() {}
void SceneViewer::releaseBusyOnTabletMove() {}
void SceneViewer::mousePressEvent(QMouseEvent *event) { ActiveViewer::mousePressEvent(event); }
void SceneViewer::mouseMoveEvent(QMouseEvent *event) { ActiveViewer::mouseMoveEvent(event); }
void SceneViewer::mouseReleaseEvent(QMouseEvent *event) { ActiveViewer::mouseReleaseEvent(event); }
void SceneViewer::mouseDoubleClickEvent(QMouseEvent *event) { ActiveViewer::mouseDoubleClickEvent(event); }
void SceneViewer::tabletEvent(QTabletEvent *event) { ActiveViewer::tabletEvent(event); }
void SceneViewer::enterEvent(QEvent *event) { ActiveViewer::enterEvent(event); }
void SceneViewer::leaveEvent(QEvent *event) { ActiveViewer::leaveEvent(event); }
void SceneViewer::inputMethodEvent(QInputMethodEvent *event) { ActiveViewer::inputMethodEvent(event); }
void SceneViewer::onPress(const TMouseEvent &event) {}
void SceneViewer::onMove(const TMouseEvent &event) {}
void SceneViewer::onRelease(const TMouseEvent &event) {}
void SceneViewer::mousePan(const TMouseEvent &event) {}
void SceneViewer::mouseZoom(const TMouseEvent &event) {}
void SceneViewer::mouseRotate(const TMouseEvent &event) {}
void SceneViewer::mouseScrub(const TMouseEvent &event) {}
void SceneViewer::onEnter() {}
void SceneViewer::onLeave() {}
void SceneViewer::doQuit() {}
