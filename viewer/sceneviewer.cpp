#include "sceneviewer.h"

#include "cameratestcheck.h"
#include "cleanupparameters.h"
#include "cleanuppreviewcheck.h"
#include "commandmanager.h"
#include "fullscreenwidget.h"
#include "imageutils.h"
#include "kravoscene.h"
#include "lutcalibrator.h"
#include "movieframeloader.h"
#include "onionskinmask.h"
#include "palettecontroller.h"
#include "pickbuffer.h"
#include "subcameramanager.h"
#include "preferences.h"
#include "ruler.h"
#include "stage.h"
#include "stopmotionliveview.h"
#include "tapp.h"
#include "tcamera.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tobjecthandle.h"
#include "tonionskinmaskhandle.h"
#include "toolcursor.h"
#include "toolhandle.h"
#include "toolutils.h"
#include "tpalettehandle.h"
#include "tproperty.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tstageobjecttree.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevel.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "viewerdraw.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QMatrix4x4>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QRect>
#include <QResizeEvent>
#include <QScreen>
#include <QVector3D>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initSceneViewerResources() {
  static bool registered = false;
  if (registered) return;
  Q_INIT_RESOURCE(quilbo_viewer);
  registered = true;
}

namespace {

TApp *svcApp() { return TApp::instance(); }

TXsheet *svcXsheet() { return svcApp()->getCurrentXsheet()->getXsheet(); }

int svcFrame() { return svcApp()->getCurrentFrame()->getFrame(); }

TTool *svcTool() { return svcApp()->getCurrentTool()->getTool(); }

// The checked state of a checkable command of the catalogue; off while the
// command does not exist (no catalogue loaded), as the toggles start off.
bool svcCommandChecked(const char *id) {
  QAction *action = CommandManager::instance()->getAction(id);
  return action && action->isChecked();
}

// The placement and depth of the current camera at the current frame.
TStageObjectId svcCameraId(TXsheet *xsh) {
  return xsh->getStageObjectTree()->getCurrentCameraId();
}

TCamera *svcSceneCamera() {
  KravoScene *scene = svcApp()->getCurrentScene()->getScene();
  return scene ? scene->getCurrentCamera() : nullptr;
}

// Stage inches per shown pixel for a dpi; a dpi that is no positive number
// (a camera or level without extent) counts as the standard one rather than
// making the view scale infinite.
double svcDpiFactorOf(double dpi) {
  return dpi > 0 && std::isfinite(dpi) ? Stage::inch / dpi : Stage::inch / Stage::standardDpi;
}

double svcCameraDpiFactor() {
  TCamera *camera = svcSceneCamera();
  return svcDpiFactorOf(camera ? camera->getDpi().x : Stage::standardDpi);
}

TPointD svcCleanupCameraDpi() {
  KravoScene *scene = svcApp()->getCurrentScene()->getScene();
  if (!scene || !scene->getProperties()->getCleanupParameters()) return TPointD();
  return scene->getProperties()->getCleanupParameters()->m_camera.getDpi();
}

bool svcCleanupOrCameraTest() {
  return CleanupPreviewCheck::instance()->isEnabled() || CameraTestCheck::instance()->isEnabled();
}

// The current level when it is a simple level that is not a vector level.
TXshSimpleLevel *svcRasterLevel() {
  TXshSimpleLevel *sl = svcApp()->getCurrentLevel()->getSimpleLevel();
  return sl && sl->getType() != PLI_XSHLEVEL ? sl : nullptr;
}

double svcNorm2(const TPointD &p) { return p.x * p.x + p.y * p.y; }

// The frame id the current level is edited at: the level frame, or the
// drawing of the current cell.
TFrameId svcFrameId() {
  TApp *app = svcApp();
  if (app->getCurrentFrame()->isEditingLevel()) return app->getCurrentFrame()->getFid();
  TXsheet *xsh = svcXsheet();
  if (!xsh) return TFrameId();
  return xsh->getCell(svcFrame(), app->getCurrentColumn()->getColumnIndex()).getFrameId();
}

bool svcIsLevelTool(const TTool *tool) {
  return tool->getToolType() & (TTool::LevelReadTool | TTool::LevelWriteTool);
}

// A GL column-major matrix as Qt's.
QMatrix4x4 svcQtMatrix(const double *m) {
  QMatrix4x4 out;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) out(row, col) = float(m[col * 4 + row]);
  return out;
}

// Narrows the projection to a w by h pixel box around the GL window point
// (x, y): the box fills the clip volume, so only what is drawn there hits.
void svcMultPickMatrix(double x, double y, double w, double h, const GLint viewport[4]) {
  if (w <= 0 || h <= 0) return;
  glTranslated((viewport[2] - 2 * (x - viewport[0])) / w, (viewport[3] - 2 * (y - viewport[1])) / h,
               0);
  glScaled(viewport[2] / w, viewport[3] / h, 1.0);
}

// The players of one top-level column only, handed on to another visitor.
class SceneViewerColumnFilter final : public Stage::Visitor {
public:
  SceneViewerColumnFilter(Stage::Visitor &inner, int column) : m_inner(inner), m_column(column) {}
  void onImage(const Stage::Player &player) override {
    if (player.m_ancestorColumnIndex == m_column) m_inner.onImage(player);
  }

private:
  Stage::Visitor &m_inner;
  int m_column;
};

// Vector levels are picked by their strokes: keep them from being
// rasterized while a pick visits the scene.
class SceneViewerRasterizePliOff {
public:
  SceneViewerRasterizePliOff() : m_old(TXshSimpleLevel::m_rasterizePli) {
    TXshSimpleLevel::m_rasterizePli = false;
  }
  ~SceneViewerRasterizePliOff() { TXshSimpleLevel::m_rasterizePli = m_old; }

private:
  bool m_old;
};

}  // namespace

// ---------------------------------------------------------------------------
// The object

SceneViewer::SceneViewer(ImageUtils::FullScreenWidget *parent) : ActiveViewer(parent) {
  initSceneViewerResources();
  m_viewerWidget           = this;
  m_guidedStrokePickerMode = 0;
  m_guidedFrontStroke      = -1;
  m_guidedBackStroke       = -1;
  setObjectName("SceneViewer");

  // The visual settings carry no scene properties of their own here: the
  // painters read the current scene's directly.
  m_stopMotion = StopMotionLiveView::instance();

  setAttribute(Qt::WA_KeyCompression);
  setAttribute(Qt::WA_InputMethodEnabled);
  setMouseTracking(true);
  setAttribute(Qt::WA_TabletTracking);
  setAttribute(Qt::WA_AcceptTouchEvents);
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  grabGesture(Qt::SwipeGesture);
  grabGesture(Qt::PanGesture);
  grabGesture(Qt::PinchGesture);
  grabGesture(Qt::TapGesture);

  setViewMatrix(getNormalZoomScale(), SCENE_VIEWMODE);
  setViewMatrix(getNormalZoomScale(), LEVEL_VIEWMODE);
  m_rotationAngle[0] = m_rotationAngle[1] = 0;

  // The 3D view's handle pictures are made when that view is first drawn.

  Preferences *prefs = Preferences::instance();
  if (prefs->getBoolValue(colorCalibrationEnabled)) m_lutCalibrator = new LutCalibrator();
  if (prefs->getBoolValue(displayIn30bit)) setTextureFormat(GL_RGB10_A2);
}

SceneViewer::~SceneViewer() {
  // The base destroys the context after this object is gone: its
  // aboutToBeDestroyed must not reach this viewer's slots any more.
  if (QOpenGLContext *glContext = context()) disconnect(glContext, nullptr, this, nullptr);
  if (m_fbo) {
    // The framebuffer belongs to the widget's context: free it there.
    if (context()) makeCurrent();
    delete m_fbo;
    m_fbo = nullptr;
    if (context()) doneCurrent();
  }
  delete m_lutCalibrator;
  m_lutCalibrator = nullptr;
  // The context's display lists go with it; releasing an unknown context
  // is a no-op, so a viewer that never drew is fine.
  if (m_currentContext) TGLDisplayListsManager::instance()->releaseContext(m_currentContext);
  m_currentContext = nullptr;
  emit viewerDestructing();
}

void SceneViewer::invalidateToolStatus() {
  TApp *app  = svcApp();
  TTool *tool = svcTool();
  if (!tool) {
    setCursor(Qt::ForbiddenCursor);
    return;
  }
  m_toolDisableReason = tool->updateEnabled(svcFrame(), app->getCurrentColumn()->getColumnIndex());
  if (tool->isEnabled()) {
    setToolCursor(this, tool->getCursorId());
    tool->setViewer(this);
    tool->onSetViewer();
    tool->updateMatrix();
  } else
    setCursor(Qt::ForbiddenCursor);
}

int SceneViewer::getVGuideCount() {
  if (!m_vRuler || !svcCommandChecked("MI_ViewGuide")) return 0;
  return m_vRuler->getGuideCount();
}

int SceneViewer::getHGuideCount() {
  if (!m_hRuler || !svcCommandChecked("MI_ViewGuide")) return 0;
  return m_hRuler->getGuideCount();
}

double SceneViewer::getHGuide(int index) {
  if (!m_hRuler || index < 0 || index >= m_hRuler->getGuideCount()) return 0.0;
  return m_hRuler->getGuide(index);
}

double SceneViewer::getVGuide(int index) {
  if (!m_vRuler || index < 0 || index >= m_vRuler->getGuideCount()) return 0.0;
  return m_vRuler->getGuide(index);
}

void SceneViewer::resetInputMethod() {
  if (QInputMethod *im = QGuiApplication::inputMethod()) im->reset();
}

void SceneViewer::setFocus() { QWidget::setFocus(Qt::OtherFocusReason); }

TRectD SceneViewer::getCameraRect() const {
  TCamera *camera = svcSceneCamera();
  if (!camera) return TRectD();
  return m_drawCameraAff * camera->getStageRect();
}

void SceneViewer::showEvent(QShowEvent *event) {
  TApp *app = svcApp();
  if (m_previewMode != NO_PREVIEW)
    Previewer::instance(m_previewMode == SUBCAMERA_PREVIEW)->addListener(this);

  TSceneHandle *sceneHandle      = app->getCurrentScene();
  TFrameHandle *frameHandle      = app->getCurrentFrame();
  TPaletteHandle *levelPalette   = app->getPaletteController()->getCurrentLevelPalette();
  TObjectHandle *objectHandle    = app->getCurrentObject();
  TOnionSkinMaskHandle *osmHandle = app->getCurrentOnionSkin();
  TXshLevelHandle *levelHandle   = app->getCurrentLevel();
  TXsheetHandle *xsheetHandle    = app->getCurrentXsheet();
  ToolHandle *toolHandle         = app->getCurrentTool();
  const auto repaint             = static_cast<void (QWidget::*)()>(&QWidget::update);

  // Each connection only after the previous one held, as a chain.
  bool ret = true;
  ret = ret && bool(connect(sceneHandle, &TSceneHandle::sceneSwitched, this,
                            &SceneViewer::resetSceneViewer));
  ret = ret && bool(connect(sceneHandle, &TSceneHandle::sceneChanged, this,
                            &SceneViewer::onSceneChanged));
  ret = ret && bool(connect(frameHandle, &TFrameHandle::frameSwitched, this,
                            &SceneViewer::onFrameSwitched));
  ret = ret && bool(connect(levelPalette, &TPaletteHandle::colorStyleChanged, this, repaint));
  ret = ret && bool(connect(objectHandle, &TObjectHandle::objectSwitched, this,
                            &SceneViewer::onObjectSwitched));
  ret = ret && bool(connect(objectHandle, &TObjectHandle::objectChanged, this, repaint));
  ret = ret && bool(connect(osmHandle, &TOnionSkinMaskHandle::onionSkinMaskChanged, this,
                            &SceneViewer::onOnionSkinMaskChanged));
  ret = ret && bool(connect(levelHandle, &TXshLevelHandle::xshLevelChanged, this, repaint));
  ret = ret && bool(connect(levelHandle, &TXshLevelHandle::xshCanvasSizeChanged, this, repaint));
  ret = ret && bool(connect(levelHandle, &TXshLevelHandle::xshLevelSwitched, this,
                            &SceneViewer::onLevelSwitched));
  ret = ret && bool(connect(xsheetHandle, &TXsheetHandle::xsheetChanged, this,
                            &SceneViewer::onXsheetChanged));
  ret = ret && bool(connect(xsheetHandle, &TXsheetHandle::xsheetSwitched, this, repaint));
  ret = ret && bool(connect(MovieFrameLoader::instance(), &MovieFrameLoader::frameReady, this,
                            repaint));
  ret = ret && bool(connect(toolHandle, &ToolHandle::toolChanged, this,
                            &SceneViewer::onToolChanged));
  ret = ret && bool(connect(toolHandle, &ToolHandle::toolCursorTypeChanged, this,
                            &SceneViewer::onToolChanged));
  ret = ret && bool(connect(app, &TApp::tabletLeft, this, &SceneViewer::resetTabletStatus));
  if (m_stopMotion) {
    ret = ret && bool(connect(m_stopMotion, &StopMotionLiveView::newLiveViewImageReady, this,
                              &SceneViewer::onNewStopMotionImageReady));
    ret = ret && bool(connect(m_stopMotion, &StopMotionLiveView::liveViewStopped, this,
                              &SceneViewer::onStopMotionLiveViewStopped));
  }
  Q_ASSERT(ret);

  if (m_hRuler && m_vRuler) {
    const bool on = svcCommandChecked("MI_ViewRuler");
    m_hRuler->setVisible(on);
    m_vRuler->setVisible(on);
  }

  if (!m_shownOnce) {
    fitToCamera();
    m_shownOnce = true;
  }

  app->setActiveViewer(this);
  onPreferenceChanged("ColorCalibration");
  update();
  ActiveViewer::showEvent(event);
}

void SceneViewer::hideEvent(QHideEvent *event) {
  TApp *app = svcApp();
  if (m_previewMode != NO_PREVIEW)
    Previewer::instance(m_previewMode == SUBCAMERA_PREVIEW)->removeListener(this);

  disconnect(app->getCurrentScene(), nullptr, this, nullptr);
  disconnect(app->getCurrentFrame(), nullptr, this, nullptr);
  disconnect(app->getPaletteController()->getCurrentLevelPalette(), nullptr, this, nullptr);
  disconnect(app->getCurrentObject(), nullptr, this, nullptr);
  disconnect(app->getCurrentOnionSkin(), nullptr, this, nullptr);
  disconnect(app->getCurrentLevel(), nullptr, this, nullptr);
  disconnect(app->getCurrentXsheet(), nullptr, this, nullptr);
  disconnect(app->getCurrentTool(), nullptr, this, nullptr);
  disconnect(MovieFrameLoader::instance(), nullptr, this, nullptr);
  disconnect(app, &TApp::tabletLeft, this, &SceneViewer::resetTabletStatus);
  if (m_stopMotion) {
    disconnect(m_stopMotion, &StopMotionLiveView::newLiveViewImageReady, this,
               &SceneViewer::onNewStopMotionImageReady);
    disconnect(m_stopMotion, &StopMotionLiveView::liveViewStopped, this,
               &SceneViewer::onStopMotionLiveViewStopped);
  }
  ActiveViewer::hideEvent(event);
}

void SceneViewer::onSceneChanged() {
  onLevelChanged();
  invalidateAll();
}

void SceneViewer::onXsheetChanged() {
  TTool *tool = svcTool();
  if (tool && tool->isEnabled()) tool->updateMatrix();
  onLevelChanged();
  invalidateAll();
}

void SceneViewer::onObjectSwitched() {
  TTool *tool = svcTool();
  if (tool && tool->isEnabled()) tool->updateMatrix();
  onLevelChanged();
  invalidateAll();
}

void SceneViewer::updateDpiScale() {
  TTool *tool = svcTool();
  TXshLevel *level = svcApp()->getCurrentLevel()->getLevel();
  TXshSimpleLevel *sl = level ? level->getSimpleLevel() : nullptr;
  m_dpiScale = tool && sl ? getCurrentDpiScale(sl, tool->getCurrentFid()) : TPointD(1, 1);
}

void SceneViewer::onLevelChanged() {
  if (!svcTool()) return;
  updateDpiScale();
}

void SceneViewer::onLevelSwitched() {
  invalidateToolStatus();
  updateDpiScale();
}

void SceneViewer::onFrameSwitched() {
  invalidateToolStatus();
  TTool *tool = svcTool();
  if (tool && tool->isEnabled()) {
    tool->setViewer(this);
    tool->onSetViewer();
    tool->updateMatrix();
    tool->onEnter();
  }
  invalidateAll();
}

void SceneViewer::onToolChanged() {
  if (TTool *tool = svcTool()) setToolCursor(this, tool->getCursorId());
  invalidateAll();
}

void SceneViewer::onOnionSkinMaskChanged() { invalidateAll(); }

void SceneViewer::setReferenceMode(int mode) {
  if (m_referenceMode == mode) return;
  TFrameHandle *frameHandle = svcApp()->getCurrentFrame();
  // Back to scene editing, at the scene frame it left.
  if (frameHandle->isEditingLevel()) frameHandle->setFrame(frameHandle->getFrame());
  if (m_freezedStatus != NO_FREEZED) {
    freeze(false);
    emit freezeStateChanged(false);
  }
  m_referenceMode = mode;
  invalidateAll();
  emit onZoomChanged();
}

void SceneViewer::doDeleteSubCamera() {
  PreviewSubCameraManager::instance()->deleteSubCamera(this);
}

void SceneViewer::onNewStopMotionImageReady() {
  if (!m_stopMotion) return;
  const TPointD dpi = m_stopMotion->getLiveViewDpi();
  TRaster32P lineUp = m_stopMotion->getLineUpImage();
  if (lineUp) {
    m_stopMotionLineUpImage = TRasterImageP(new TRasterImage(lineUp->clone()));
    m_stopMotionLineUpImage->setDpi(dpi.x, dpi.y);
    m_hasStopMotionLineUpImage = true;
  }
  TRaster32P live = m_stopMotion->getLiveViewImage();
  if (!live) return;
  m_stopMotionImage = TRasterImageP(new TRasterImage(live->clone()));
  m_stopMotionImage->setDpi(dpi.x, dpi.y);
  m_hasStopMotionImage = true;
  if (m_stopMotion->isPickLiveViewZoom()) setToolCursor(this, ToolCursor::ZoomCursor);
  onSceneChanged();
}

void SceneViewer::onStopMotionLiveViewStopped() {
  m_hasStopMotionImage       = false;
  m_hasStopMotionLineUpImage = false;
  onSceneChanged();
}

void SceneViewer::onPreferenceChanged(const QString &prefName) {
  if (prefName != "ColorCalibration") return;
  Preferences *prefs = Preferences::instance();
  if (prefs->getBoolValue(colorCalibrationEnabled)) {
    // Until the widget has its context the calibration waits for it.
    if (!context()) return;
    makeCurrent();
    if (m_lutCalibrator)
      m_lutCalibrator->cleanup();
    else
      m_lutCalibrator = new LutCalibrator();
    m_lutCalibrator->initialize();
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this,
            &SceneViewer::onContextAboutToBeDestroyed, Qt::UniqueConnection);
    if (m_lutCalibrator->isValid() && !m_fbo) {
      const QSize size(getDevPixWidth(), getDevPixHeight());
      if (prefs->getBoolValue(displayIn30bit)) {
        QOpenGLFramebufferObjectFormat format;
        format.setInternalTextureFormat(GL_RGB10_A2);
        m_fbo = new QOpenGLFramebufferObject(size, format);
      } else
        m_fbo = new QOpenGLFramebufferObject(size, QOpenGLFramebufferObject::NoAttachment,
                                             GL_TEXTURE_2D);
    }
    doneCurrent();
  }
  update();
}

// Ends a key-held navigation: pointer routing's (sceneviewerevents.cpp) to
// fill; the placeholder stays here until it does.

// ---------------------------------------------------------------------------
// View transforms

int SceneViewer::viewMatrixIndex() const {
  return svcApp()->getCurrentFrame()->isEditingLevel() ? LEVEL_VIEWMODE : SCENE_VIEWMODE;
}

QPoint SceneViewer::originPixel() const {
  return QPoint(getDevPixWidth() / 2, getDevPixHeight() / 2);
}

void SceneViewer::loadBaseTransform() const {
  const QPoint o = originPixel();
  glLoadIdentity();
  // Lines along whole coordinates light the pixels beside them alike.
  glTranslated(0.375, 0.375, 0);
  glTranslated(o.x(), o.y(), 0);
}

TPointD SceneViewer::centreOffset(const QPointF &pos) const {
  const QPoint o = originPixel();
  return TPointD(pos.x() - o.x(), getDevPixHeight() - o.y() - pos.y());
}

QPoint SceneViewer::widgetMiddle() const {
  return QPoint((getDevPixWidth() - 1) / 2, (getDevPixHeight() - 1) / 2);
}

QPoint SceneViewer::viewOrigin() const {
  const QPoint o = originPixel();
  return QPoint(o.x(), getDevPixHeight() - o.y());
}

TAffine SceneViewer::getViewMatrix() const {
  if (is3DView()) return TAffine();
  const int index = viewMatrixIndex();
  if (m_referenceMode == CAMERA_REFERENCE) {
    TXsheet *xsh = svcXsheet();
    if (xsh) return m_viewAff[index] * xsh->getCameraAff(svcFrame()).inv();
  }
  return m_viewAff[index];
}

TAffine SceneViewer::getSceneMatrix() const {
  if (is3DView()) return TAffine();
  return m_viewAff[viewMatrixIndex()];
}

void SceneViewer::setViewMatrix(const TAffine &aff, int viewMode) {
  m_viewAff[viewMode] = aff;
  // A shown preview follows the view once it stops changing.
  if (m_previewMode != NO_PREVIEW) requestTimedRefresh();
}

bool SceneViewer::is3DView() const {
  return m_referenceMode == CAMERA3D_REFERENCE && !CameraTestCheck::instance()->isEnabled();
}

void SceneViewer::mult3DMatrix() {
  glTranslated(m_pan3D.x, m_pan3D.y, 0);
  glScaled(m_zoomScale3D, m_zoomScale3D, 1);
  glRotated(m_theta3D, 1, 0, 0);
  glRotated(m_phi3D, 0, 1, 0);
}

double SceneViewer::projectToZ(const TPointD &delta) {
  if (!context()) return 0.0;
  if (QOpenGLContext::currentContext() != context()) makeCurrent();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  mult3DMatrix();
  GLdouble modelView[16];
  GLint viewport[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
  glGetIntegerv(GL_VIEWPORT, viewport);
  glPopMatrix();
  const QMatrix4x4 mv = svcQtMatrix(modelView);
  const QRect vp(viewport[0], viewport[1], viewport[2], viewport[3]);
  const QVector3D p0 = QVector3D(0, 0, 0).project(mv, m_projectionMatrix, vp);
  const QVector3D p1 = QVector3D(0, 0, 1).project(mv, m_projectionMatrix, vp);
  const TPointD z(p1.x() - p0.x(), p1.y() - p0.y());
  const double zz = svcNorm2(z);
  return zz > 0 ? (z.x * delta.x + z.y * delta.y) / zz : 0.0;
}

void SceneViewer::zoomQt(bool forward, bool reset) {
  if (is3DView()) {
    const bool refused =
        !reset && ((forward && m_zoomScale3D >= 500) || (!forward && m_zoomScale3D <= 0.01));
    if (!refused) {
      const double oldScale = m_zoomScale3D;
      const double newScale = reset ? 1.0 : ImageUtils::getQuantizedZoomFactor(oldScale, forward);
      m_pan3D        = m_pan3D * (newScale / oldScale);
      m_zoomScale3D = newScale;
    }
  } else {
    const double f = getDpiFactor();
    double fit     = 0;
    auto *host     = qobject_cast<ImageUtils::FullScreenWidget *>(parentWidget());
    if (f != 1 && host && host->isFullScreen()) fit = getZoomScaleFittingWithScreen();
    const bool aboutViewCentre = Preferences::instance()->getIntValue(viewerZoomCenter) != 0;
    const TPointD centre = aboutViewCentre ? TPointD() : centreOffset(m_lastMousePos);
    for (int i = 0; i < 2; ++i) {
      const double d = std::abs(m_viewAff[i].det());
      if (!reset && ((forward && d >= 100000) || (!forward && d <= 5e-5))) continue;
      const double current = f * std::sqrt(d);
      if (!(current > 0)) continue;
      double target = reset ? 1.0 : ImageUtils::getQuantizedZoomFactor(current, forward);
      // A step across the zoom that fills the full screen stops there.
      if ((target - fit) * (current - fit) < -0.001) target = fit;
      setViewMatrix(TScale(centre, target / current) * m_viewAff[i], i);
    }
  }
  invalidateAll();
  emit onZoomChanged();
}

void SceneViewer::zoomQt(const QPoint &center, double factor) {
  if (factor == 1) return;
  if (!(factor > 0) || !std::isfinite(factor)) return;
  const TPointD c = centreOffset(QPointF(center));
  if (is3DView()) {
    if ((m_zoomScale3D < 500 || factor < 1) && (m_zoomScale3D > 0.01 || factor > 1)) {
      const double oldScale = m_zoomScale3D;
      m_zoomScale3D *= factor;
      const double k = m_zoomScale3D / oldScale;
      m_pan3D        = c + (m_pan3D - c) * k;
    }
  } else {
    for (int i = 0; i < 2; ++i) {
      const double d = std::abs(m_viewAff[i].det());
      if ((d < 100000 || factor < 1) && (d > 5e-5 || factor > 1)) {
        // The view in use keeps the point under the centre given; the other
        // one zooms about its middle.
        const TPointD about = i == m_viewMode ? c : TPointD();
        setViewMatrix(TScale(about, factor) * m_viewAff[i], i);
      }
    }
  }
  invalidateAll();
  emit onZoomChanged();
}

void SceneViewer::zoom(const TPointD &center, double factor) {
  zoomQt(QPoint(int(center.x), int(getDevPixHeight() - center.y)), factor);
}

void SceneViewer::zoomIn() {
  m_lastMousePos = QPointF(widgetMiddle());
  zoomQt(true, false);
}

void SceneViewer::zoomOut() {
  m_lastMousePos = QPointF(widgetMiddle());
  zoomQt(false, false);
}

void SceneViewer::panQt(const QPointF &delta) {
  if (std::abs(delta.x()) <= 1e-12 && std::abs(delta.y()) <= 1e-12) return;
  if (is3DView())
    m_pan3D += TPointD(delta.x(), -delta.y());
  else
    setViewMatrix(TTranslation(delta.x(), -delta.y()) * m_viewAff[m_viewMode], m_viewMode);
  invalidateAll();
  emit refreshNavi();
}

void SceneViewer::pan(const TPointD &delta) { panQt(QPointF(delta.x, delta.y)); }

void SceneViewer::navigatorPan(const QPoint &delta) {
  panQt(QPointF(delta));
  m_pos += QPointF(delta);
}

void SceneViewer::rotate(const TPointD &center, double angle) {
  if (angle == 0) return;
  // Mirrored in one axis, the picture turns the other way round on screen.
  if (m_isFlippedX != m_isFlippedY) angle = -angle;
  m_rotationAngle[m_viewMode] += angle;
  const TPointD about = m_viewAff[m_viewMode] * center;
  setViewMatrix(TRotation(about, angle) * m_viewAff[m_viewMode], m_viewMode);
  invalidateAll();
}

void SceneViewer::rotate3D(double dPhi, double dTheta) {
  if (dPhi == 0 && dTheta == 0) return;
  m_phi3D   = std::min(90.0, std::max(-90.0, m_phi3D + dPhi));
  m_theta3D = std::min(90.0, std::max(0.0, m_theta3D + dTheta));
  invalidateAll();
}

void SceneViewer::set3DLeftSideView() {
  m_phi3D   = -90;
  m_theta3D = 0;
  invalidateAll();
}

void SceneViewer::set3DRightSideView() {
  m_phi3D   = 90;
  m_theta3D = 0;
  invalidateAll();
}

void SceneViewer::set3DTopView() {
  m_phi3D   = 0;
  m_theta3D = 90;
  invalidateAll();
}

void SceneViewer::flipX() {
  for (int i = 0; i < 2; ++i) {
    const double a     = m_rotationAngle[i];
    m_rotationAngle[i] = -a;
    const double turn  = m_isFlippedX == m_isFlippedY ? -2 * a : 2 * a;
    m_viewAff[i]       = m_viewAff[i] * TRotation(turn) * TScale(-1, 1);
  }
  m_isFlippedX = !m_isFlippedX;
  for (int i = 0; i < 2; ++i) {
    m_viewAff[i].a13 = -m_viewAff[i].a13;
    setViewMatrix(m_viewAff[i], i);
  }
  invalidateAll();
  emit onZoomChanged();
  emit onFlipHChanged(m_isFlippedX);
}

void SceneViewer::flipY() {
  for (int i = 0; i < 2; ++i) {
    const double a     = m_rotationAngle[i];
    m_rotationAngle[i] = -a;
    const double turn  = m_isFlippedX == m_isFlippedY ? -2 * a : 2 * a;
    m_viewAff[i]       = m_viewAff[i] * TRotation(turn) * TScale(1, -1);
  }
  m_isFlippedY = !m_isFlippedY;
  for (int i = 0; i < 2; ++i) {
    m_viewAff[i].a23 = -m_viewAff[i].a23;
    setViewMatrix(m_viewAff[i], i);
  }
  invalidateAll();
  emit onZoomChanged();
  emit onFlipVChanged(m_isFlippedY);
}

bool SceneViewer::cameraBoxInView(TRectD &box) const {
  const TRectD cameraRect = ViewerDraw::getCameraRect();
  // A camera with no extent has no box to fit.
  if (cameraRect.isEmpty()) return false;
  TXsheet *xsh = svcXsheet();
  TAffine placement;
  double z = 0;
  if (xsh) {
    const TStageObjectId cameraId = svcCameraId(xsh);
    placement                     = xsh->getPlacement(cameraId, svcFrame());
    z                             = xsh->getZ(cameraId, svcFrame());
  }
  const TAffine m = getViewMatrix() * placement * TScale((z + 1000) / 1000);
  const TPointD corners[4] = {m * cameraRect.getP00(), m * cameraRect.getP01(),
                              m * cameraRect.getP10(), m * cameraRect.getP11()};
  box = TRectD(corners[0], corners[0]);
  for (const TPointD &p : corners) {
    box.x0 = std::min(box.x0, p.x);
    box.y0 = std::min(box.y0, p.y);
    box.x1 = std::max(box.x1, p.x);
    box.y1 = std::max(box.y1, p.y);
  }
  return true;
}

double SceneViewer::fitFactor(const TRectD &box) const {
  const double lx = std::max(0.0, box.x1 - box.x0), ly = std::max(0.0, box.y1 - box.y0);
  // No extent (a camera of no size, or one that the view crushes to a line)
  // leaves the zoom as it is.
  if (!(lx > 0) || !(ly > 0)) return 0;
  const double factor = std::min(getDevPixWidth() / lx, getDevPixHeight() / ly);
  return std::isfinite(factor) && factor > 0 ? factor : 0;
}

void SceneViewer::fitToCameraOutline() {
  TRectD box;
  if (!cameraBoxInView(box)) return;
  if (!is3DView()) panQt(QPointF(-(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2));
  const double factor = fitFactor(box);
  if (factor != 0) {
    zoomQt(viewOrigin(), factor);
    zoomQt(viewOrigin(), 0.95);  // a margin round the camera
  }
}

void SceneViewer::fitToCamera() {
  const bool flippedX = m_isFlippedX, flippedY = m_isFlippedY;
  resetSceneViewer();
  m_isFlippedX = flippedX;
  m_isFlippedY = flippedY;
  TRectD box;
  if (cameraBoxInView(box)) {
    // Not rounded: a camera moved by a fraction would leave a column of
    // background at one edge.
    if (!is3DView()) panQt(QPointF(-(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2));
    const double factor = fitFactor(box);
    if (factor != 0) {
      TAffine aff = m_viewAff[m_viewMode];
      if (flippedX) aff = TScale(-1, 1) * aff;
      if (flippedY) aff = TScale(1, -1) * aff;
      setViewMatrix(aff, m_viewMode);
      zoomQt(viewOrigin(), factor);
    }
  }
  emit onFlipHChanged(flippedX);
  emit onFlipVChanged(flippedY);
}

void SceneViewer::resetSceneViewer() {
  setViewMatrix(getNormalZoomScale(), SCENE_VIEWMODE);
  setViewMatrix(getNormalZoomScale(), LEVEL_VIEWMODE);
  m_rotationAngle[0] = m_rotationAngle[1] = 0;
  m_pos        = QPointF(0, 0);
  m_theta3D    = 20;
  m_phi3D      = 30;
  m_isFlippedX = m_isFlippedY = false;
  m_pan3D      = TPointD(0, 0);
  fitToCameraOutline();
  m_zoomScale3D = 1;
  emit onZoomChanged();
  emit onFlipHChanged(false);
  emit onFlipVChanged(false);
  invalidateAll();
}

void SceneViewer::resetRotation() {
  const double a    = m_rotationAngle[m_viewMode];
  const double turn = m_isFlippedX == m_isFlippedY ? -a : a;
  TPointD centre    = m_viewAff[m_viewMode].inv() * TPointD(0, 0);
  TTool *tool       = svcTool();
  if (tool && tool->getName() == "T_Rotate") {
    TPropertyGroup *props = tool->getProperties(0);
    TProperty *onCamera   = props ? props->getProperty("Rotate On Camera Center") : nullptr;
    if (onCamera && onCamera->getValueAsString() == "1") centre = TPointD(0, 0);
  }
  rotate(centre, turn);
}

void SceneViewer::resetPosition() {
  TAffine aff = m_viewAff[m_viewMode];
  aff.a13 = aff.a23 = 0;
  setViewMatrix(aff, m_viewMode);
  invalidateAll();
}

void SceneViewer::resetZoom() {
  const TAffine &current = m_viewAff[m_viewMode];
  const TPointD t(current.a13, current.a23);
  const double a = m_rotationAngle[m_viewMode];
  TAffine aff    = getNormalZoomScale() * TRotation(t, a);
  aff.a13        = t.x;
  aff.a23        = t.y;
  if (m_isFlippedX) aff = aff * TScale(-1, 1);
  if (m_isFlippedY) aff = aff * TScale(1, -1);
  setViewMatrix(aff, m_viewMode);
  invalidateAll();
  emit onZoomChanged();
}

void SceneViewer::setActualPixelSize() {
  TXshSimpleLevel *sl = svcApp()->getCurrentLevel()->getSimpleLevel();
  if (!sl) return;
  const TPointD dpi =
      CleanupPreviewCheck::instance()->isEnabled() ? svcCleanupCameraDpi() : sl->getDpi(svcFrameId());
  const double sx = m_isFlippedX ? -1 : 1, sy = m_isFlippedY ? -1 : 1;
  TAffine aff;
  if (svcNorm2(dpi) < 1e-16)
    aff = getNormalZoomScale() * TScale(sx, sy);
  else
    aff = TScale(sx * dpi.x / Stage::inch, sy * dpi.y / Stage::inch);
  setViewMatrix(aff, SCENE_VIEWMODE);
  setViewMatrix(aff, LEVEL_VIEWMODE);
  // The matrices carry no rotation any more: a later rotation reset must
  // not turn them back by the old angle.
  m_rotationAngle[0] = m_rotationAngle[1] = 0;
  m_pos         = QPointF(0, 0);
  m_zoomScale3D = 1;
  m_pan3D       = TPointD(0, 0);
  m_theta3D     = 20;
  m_phi3D       = 30;
  emit onZoomChanged();
  invalidateAll();
}

double SceneViewer::getDpiFactor() {
  Preferences *prefs = Preferences::instance();
  if (prefs->getBoolValue(pixelsOnly)) return Stage::inch / Stage::standardDpi;
  if (m_previewMode != NO_PREVIEW) return svcCameraDpiFactor();
  if (svcApp()->getCurrentFrame()->isEditingLevel()) {
    if (TXshSimpleLevel *sl = svcRasterLevel()) {
      const TPointD imageDpi = sl->getImageDpi(TFrameId(TFrameId::NO_FRAME));
      if (imageDpi != TPointD(0, 0)) return svcDpiFactorOf(imageDpi.x);
      const TPointD dpi = sl->getDpi();
      if (dpi != TPointD(0, 0)) return svcDpiFactorOf(dpi.x);
    }
    return svcCameraDpiFactor();
  }
  if (!prefs->getBoolValue(actualPixelViewOnSceneEditingMode)) return svcCameraDpiFactor();
  if (svcCleanupOrCameraTest()) return svcDpiFactorOf(svcCleanupCameraDpi().x);
  if (TXshSimpleLevel *sl = svcRasterLevel()) {
    const TPointD dpi = sl->getDpi();
    if (svcNorm2(dpi) >= 1e-16) return svcDpiFactorOf(dpi.x);
  }
  return svcCameraDpiFactor();
}

TAffine SceneViewer::getNormalZoomScale() { return TScale(1.0 / getDpiFactor()); }

double SceneViewer::getZoomScaleFittingWithScreen() {
  TDimension size(0, 0);
  TXshSimpleLevel *sl = svcRasterLevel();
  if (m_previewMode != NO_PREVIEW) {
    if (TCamera *camera = svcSceneCamera()) size = camera->getRes();
  } else if (svcApp()->getCurrentFrame()->isEditingLevel()) {
    if (sl && sl->getImageDpi() != TPointD(0, 0)) size = sl->getResolution();
  } else if (Preferences::instance()->getBoolValue(actualPixelViewOnSceneEditingMode) &&
             !svcCleanupOrCameraTest()) {
    if (sl && sl->getDpi() != TPointD(0, 0)) size = sl->getResolution();
  }
  if (size.lx <= 0 || size.ly <= 0) return 0;
  QScreen *screen = this->screen();
  if (!screen) return 0;
  const QRect geometry = screen->geometry();
  return std::min(double(geometry.height() - 40) / size.ly, double(geometry.width() - 40) / size.lx);
}

void SceneViewer::swapCompared() {
  m_compareSettings.m_swapCompared = !m_compareSettings.m_swapCompared;
  invalidateAll();
}

bool SceneViewer::canSwapCompared() const {
  return m_visualSettings.m_doCompare && m_previewMode != NO_PREVIEW;
}

// ---------------------------------------------------------------------------
// Point mapping and picking

TPointD SceneViewer::winToWorld(const QPointF &pos) const {
  const TPointD p = centreOffset(pos);
  if (!is3DView()) return getViewMatrix().inv() * p;

  // Back onto the plane of the current camera, through the orbit.
  TXsheet *xsh = svcXsheet();
  const double z = xsh ? xsh->getZ(svcCameraId(xsh), svcFrame()) : 0;
  const double phi = m_phi3D * M_PI / 180, theta = m_theta3D * M_PI / 180;
  const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
  const double cosTheta = std::cos(theta), sinTheta = std::sin(theta);
  const double x = (p.x - m_pan3D.x) / m_zoomScale3D - sinPhi * z;
  const double y = (p.y - m_pan3D.y) / m_zoomScale3D + sinTheta * cosPhi * z;
  // Seen edge-on the plane has no point to give.
  if (std::abs(cosPhi * cosTheta) <= 0.001) return TPointD(0, 0);
  return TPointD(x / cosPhi, (cosPhi * y - sinPhi * sinTheta * x) / (cosPhi * cosTheta));
}

TPointD SceneViewer::winToWorld(const TPointD &winPos) const {
  return winToWorld(QPointF(winPos.x, getDevPixHeight() - winPos.y));
}

TPointD SceneViewer::worldToPos(const TPointD &worldPos) const {
  const TPointD q = getViewMatrix() * worldPos;
  const QPoint o   = originPixel();
  return TPointD(o.x() + q.x, o.y() + q.y);
}

TRectD SceneViewer::getGeometry() const {
  const QRect rect = geometry();
  const qreal ratio = getDevPixRatio();
  TPointD p0 = winToWorld(QPointF(rect.topLeft()) * ratio);
  TPointD p1 = winToWorld(QPointF(rect.bottomRight()) * ratio);
  if (TTool *tool = svcTool()) {
    const TAffine toTool = tool->getMatrix().inv();
    p0 = toTool * p0;
    p1 = toTool * p1;
    if (svcIsLevelTool(tool) && !svcApp()->getCurrentObject()->isSpline() && m_dpiScale.x != 0 &&
        m_dpiScale.y != 0) {
      p0 = TPointD(p0.x / m_dpiScale.x, p0.y / m_dpiScale.y);
      p1 = TPointD(p1.x / m_dpiScale.x, p1.y / m_dpiScale.y);
    }
  }
  return TRectD(std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x),
                std::max(p0.y, p1.y));
}

int SceneViewer::pick(const TPointD &point) {
  // Without a GL context there is nothing drawn to pick.
  if (!context()) return -1;
  m_isPicking = true;
  makeCurrent();
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);

  static const int bufferSize = 512;
  GLuint selectBuffer[bufferSize] = {};
  glSelectBuffer(bufferSize, selectBuffer);
  glRenderMode(GL_SELECT);

  GLdouble projection[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  svcMultPickMatrix(point.x, point.y, 5, 5, viewport);
  glMultMatrixd(projection);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glInitNames();

  const TRectD oldClipRect = m_clipRect;
  const int oldPreviewMode = m_previewMode;
  m_clipRect               = TRectD(point.x, point.y, point.x + 1, point.y + 1);
  m_previewMode            = NO_PREVIEW;
  paintGL();
  m_clipRect    = oldClipRect;
  m_previewMode = oldPreviewMode;

  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  const int hitCount = glRenderMode(GL_RENDER);

  const int name = lastPickedName(selectBuffer, bufferSize, hitCount);
  m_isPicking    = false;
  return name;
}

namespace {

// The scene at the current frame as the pick visits it.
Stage::VisitArgs sceneViewerPickArgs(const OnionSkinMask &osm, bool onlyVisible) {
  TApp *app = svcApp();
  Stage::VisitArgs args;
  args.m_scene       = app->getCurrentScene()->getScene();
  args.m_xsh         = svcXsheet();
  args.m_row         = svcFrame();
  args.m_col         = app->getCurrentColumn()->getColumnIndex();
  args.m_osm         = &osm;
  args.m_onlyVisible = onlyVisible;
  return args;
}

}  // namespace

void SceneViewer::posToColumnIndexes(const TPointD &p, std::vector<int> &indexes, double distance,
                                     bool includeInvisible) const {
  const TPointD centred = p - TPointD(originPixel().x(), originPixel().y());
  Stage::Picker picker(getViewMatrix(), centred, distance);
  const OnionSkinMask osm = svcApp()->getCurrentOnionSkin()->getOnionSkinMask();
  const Stage::VisitArgs args = sceneViewerPickArgs(osm, includeInvisible);
  if (!args.m_xsh) return;
  {
    SceneViewerRasterizePliOff rasterizeOff;
    Stage::visit(picker, args);
  }
  const std::vector<int> &hits = picker.getColumnIndexes();
  indexes.insert(indexes.end(), hits.begin(), hits.end());
}

int SceneViewer::posToColumnIndex(const TPointD &p, double distance, bool includeInvisible) const {
  std::vector<int> indexes;
  posToColumnIndexes(p, indexes, distance, includeInvisible);
  return indexes.empty() ? -1 : indexes.back();
}

int SceneViewer::posToRow(const TPointD &p, double distance, bool includeInvisible,
                          bool currentColumnOnly) const {
  TApp *app = svcApp();
  const TPointD centred = p - TPointD(originPixel().x(), originPixel().y());
  Stage::Picker picker(getViewMatrix(), centred, distance);
  const OnionSkinMask osm = app->getCurrentOnionSkin()->getOnionSkinMask();
  TFrameHandle *frameHandle = app->getCurrentFrame();
  if (frameHandle->isEditingLevel()) {
    TXshLevel *level = app->getCurrentLevel()->getLevel();
    if (!level) return -1;
    Stage::visit(picker, level, frameHandle->getFid(), osm, frameHandle->isPlaying(),
                 svcXsheet(), 0, -1, -1);
  } else {
    const Stage::VisitArgs args = sceneViewerPickArgs(osm, includeInvisible);
    if (!args.m_xsh) return -1;
    SceneViewerRasterizePliOff rasterizeOff;
    if (currentColumnOnly) {
      SceneViewerColumnFilter filter(picker, args.m_col);
      Stage::visit(filter, args);
    } else
      Stage::visit(picker, args);
  }
  return picker.getRow();
}

T3DPointD computeNew3DPosition(T3DPointD start3DPos, TPointD delta2D, TPointD &new2dPos,
                               double *modelView3D, double *projection3D, int *viewport3D,
                               int devPixRatio) {
  const QMatrix4x4 modelView  = svcQtMatrix(modelView3D);
  const QMatrix4x4 projection = svcQtMatrix(projection3D);
  const QRect viewport(viewport3D[0], viewport3D[1], viewport3D[2], viewport3D[3]);
  const QVector3D win =
      QVector3D(float(-start3DPos.x), float(-start3DPos.y), float(start3DPos.z))
          .project(modelView, projection, viewport);
  new2dPos = TPointD(win.x() + delta2D.x, win.y() + delta2D.y);
  const QVector3D moved =
      QVector3D(float(new2dPos.x), float(new2dPos.y), 1.0f).unproject(modelView, projection, viewport);
  new2dPos.y = viewport3D[3] - new2dPos.y - 20 * devPixRatio;
  return T3DPointD(moved.x(), moved.y(), moved.z());
}
