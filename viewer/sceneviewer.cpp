#include "sceneviewer.h"

#include "fullscreenwidget.h"

SceneViewer::SceneViewer(ImageUtils::FullScreenWidget *parent) : ActiveViewer(parent) {
  m_viewerWidget = this;
  setObjectName("SceneViewer");
}

SceneViewer::~SceneViewer() {}

void SceneViewer::invalidateToolStatus() {}
int SceneViewer::getVGuideCount() { return 0; }
int SceneViewer::getHGuideCount() { return 0; }
double SceneViewer::getHGuide(int index) { return 0.0; }
double SceneViewer::getVGuide(int index) { return 0.0; }
void SceneViewer::resetInputMethod() {}
void SceneViewer::setFocus() {}
TRectD SceneViewer::getCameraRect() const { return TRectD(); }
TAffine SceneViewer::getViewMatrix() const { return TAffine(); }
TAffine SceneViewer::getSceneMatrix() const { return TAffine(); }
void SceneViewer::setViewMatrix(const TAffine &aff, int viewMode) {}
bool SceneViewer::is3DView() const { return false; }
void SceneViewer::mult3DMatrix() {}
double SceneViewer::projectToZ(const TPointD &delta) { return 0.0; }
void SceneViewer::zoomQt(bool forward, bool reset) {}
void SceneViewer::zoomQt(const QPoint &center, double factor) {}
void SceneViewer::zoom(const TPointD &center, double factor) {}
void SceneViewer::panQt(const QPointF &delta) {}
void SceneViewer::pan(const TPointD &delta) {}
void SceneViewer::navigatorPan(const QPoint &delta) {}
void SceneViewer::rotate(const TPointD &center, double angle) {}
void SceneViewer::rotate3D(double dPhi, double dTheta) {}
double SceneViewer::getDpiFactor() { return 0.0; }
TAffine SceneViewer::getNormalZoomScale() { return TAffine(); }
double SceneViewer::getZoomScaleFittingWithScreen() { return 0.0; }
void SceneViewer::set3DLeftSideView() {}
void SceneViewer::set3DRightSideView() {}
void SceneViewer::set3DTopView() {}
bool SceneViewer::canSwapCompared() const { return false; }
TPointD SceneViewer::winToWorld(const QPointF &pos) const { return TPointD(); }
TPointD SceneViewer::winToWorld(const TPointD &winPos) const { return TPointD(); }
TPointD SceneViewer::worldToPos(const TPointD &worldPos) const { return TPointD(); }
TRectD SceneViewer::getGeometry() const { return TRectD(); }
int SceneViewer::pick(const TPointD &point) { return -1; }
void SceneViewer::posToColumnIndexes(const TPointD &p, std::vector<int> &indexes, double distance, bool includeInvisible) const {}
int SceneViewer::posToColumnIndex(const TPointD &p, double distance, bool includeInvisible) const { return -1; }
int SceneViewer::posToRow(const TPointD &p, double distance, bool includeInvisible, bool currentColumnOnly) const { return -1; }
void SceneViewer::resetSceneViewer() {}
void SceneViewer::resetZoom() {}
void SceneViewer::resetRotation() {}
void SceneViewer::resetPosition() {}
void SceneViewer::setActualPixelSize() {}
void SceneViewer::flipX() {}
void SceneViewer::flipY() {}
void SceneViewer::zoomIn() {}
void SceneViewer::zoomOut() {}
void SceneViewer::fitToCamera() {}
void SceneViewer::fitToCameraOutline() {}
void SceneViewer::swapCompared() {}
void SceneViewer::onXsheetChanged() {}
void SceneViewer::onObjectSwitched() {}
void SceneViewer::onToolChanged() {}
void SceneViewer::onSceneChanged() {}
void SceneViewer::onLevelChanged() {}
void SceneViewer::onLevelSwitched() {}
void SceneViewer::onFrameSwitched() {}
void SceneViewer::onOnionSkinMaskChanged() {}
void SceneViewer::setReferenceMode(int mode) {}
void SceneViewer::doDeleteSubCamera() {}
void SceneViewer::onNewStopMotionImageReady() {}
void SceneViewer::onStopMotionLiveViewStopped() {}
void SceneViewer::onPreferenceChanged(const QString &prefName) {}
void SceneViewer::showEvent(QShowEvent *event) { ActiveViewer::showEvent(event); }
void SceneViewer::hideEvent(QHideEvent *event) { ActiveViewer::hideEvent(event); }
