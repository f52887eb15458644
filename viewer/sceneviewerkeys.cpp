#include "sceneviewer.h"

void SceneViewer::onButtonPressed(FlipConsole::EGadget button) {}
void SceneViewer::keyPressEvent(QKeyEvent *event) { ActiveViewer::keyPressEvent(event); }
void SceneViewer::keyReleaseEvent(QKeyEvent *event) { ActiveViewer::keyReleaseEvent(event); }
void SceneViewer::wheelEvent(QWheelEvent *event) { ActiveViewer::wheelEvent(event); }
void SceneViewer::contextMenuEvent(QContextMenuEvent *event) { ActiveViewer::contextMenuEvent(event); }
void SceneViewer::onContextMenu(const QPoint &pos, const QPoint &globalPos) {}
void SceneViewer::dragEnterEvent(QDragEnterEvent *event) { ActiveViewer::dragEnterEvent(event); }
void SceneViewer::dropEvent(QDropEvent *event) { ActiveViewer::dropEvent(event); }
