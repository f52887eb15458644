#include "sceneviewer.h"

bool SceneViewer::event(QEvent *e) { return ActiveViewer::event(e); }
void SceneViewer::touchEvent(QTouchEvent *e, int type) {}
void SceneViewer::gestureEvent(QGestureEvent *e) {}
