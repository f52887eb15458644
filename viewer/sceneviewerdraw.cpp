// The viewer's frame loop: the GL context, the resize, the passes of one
// repaint in their fixed order, partial repaints through a scissor box, the
// frozen still image and the calibration framebuffer; then the first passes
// of a repaint: the background, the camera stand, the scene and the scene's
// overlay image.

#include "sceneviewer.h"

#include "cameratestcheck.h"
#include "childstack.h"
#include "commandmanager.h"
#include "icongenerator.h"
#include "imageconvert.h"
#include "kravocheck.h"
#include "kravoscene.h"
#include "lutcalibrator.h"
#include "onionskinmask.h"
#include "preferences.h"
#include "ruler.h"
#include "stage.h"
#include "stagepainter.h"
#include "stopmotionliveview.h"
#include "tapp.h"
#include "tcolumnhandle.h"
#include "tenv.h"
#include "tframehandle.h"
#include "tgl.h"
#include "timageutils.h"
#include "tonionskinmaskhandle.h"
#include "toolhandle.h"
#include "toolutils.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tstageobjecttree.h"
#include "tstroke.h"
#include "ttool.h"
#include "txshcell.h"
#include "txshchildlevel.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "viewerdraw.h"
#include "viewersettings.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QThread>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <set>

namespace {

// The marker of a pending full repaint; being inverted it is also empty.
const TRectD InvalidateAllRect(0, 0, -1, -1);

// The GL contexts registered by any scene viewer.
std::set<TGlContext> l_contexts;
// The display-list space shared by the viewers of the main window.
int l_mainDisplayListsSpaceId = -1;

// Display lists of a viewer's space are touched only while the viewer's own
// context is current: the proxy has nothing to do.
class DummyProxy final : public TGLDisplayListsProxy {
public:
  ~DummyProxy() override {}
  void makeCurrent() override {}
  void doneCurrent() override {}
};

// The on/off state of a view toggle: its command's checked state; off while
// the command is not defined.
bool viewerDrawToggleOn(const char *id) {
  QAction *action = CommandManager::instance()->getAction(id);
  return action && action->isChecked();
}

// A dirty rectangle is empty when it has no extent in either axis or is
// inverted; a line (extent in one axis only) is not.
bool viewerDrawRectEmpty(const TRectD &r) {
  return (r.x0 == r.x1 && r.y0 == r.y1) || r.x0 > r.x1 || r.y0 > r.y1;
}

TRectD viewerDrawUnite(const TRectD &a, const TRectD &b) {
  if (viewerDrawRectEmpty(a)) return b;
  if (viewerDrawRectEmpty(b)) return a;
  return TRectD(std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                std::max(a.y1, b.y1));
}

void viewerDrawClearTo(const TPixel32 &c) {
  glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

TPixel32 viewerDrawPixel(const QColor &c) {
  if (!c.isValid()) return TPixel32::Black;
  return TPixel32(c.red(), c.green(), c.blue(), 255);
}

// Rounds to the nearest whole pixel (halves upwards, on both sides of 0).
int viewerDrawRound(double v) { return int(std::floor(v + 0.5)); }

// A player for a stop-motion image of the dpi given, over the scene.
Stage::Player viewerDrawLivePlayer(const TPointD &dpi, int opacity, int row) {
  Stage::Player player;
  if (dpi.x > 0 && dpi.y > 0) player.m_dpiAff = TScale(Stage::inch / dpi.x, Stage::inch / dpi.y);
  player.m_opacity = (unsigned char)std::max(0, std::min(255, opacity));
  player.m_frame   = row;
  return player;
}

// Where the sub-xsheet being edited lies in the top xsheet at row of the
// current xsheet: the placements of the columns that hold the opened
// sub-xsheets, composed from the top down as the stage visit composes them.
// False at the top or when a cell on the way holds no sub-xsheet.
bool viewerDrawAncestorAffine(KravoScene *scene, int row, TAffine &out) {
  ChildStack *stack = scene ? scene->getChildStack() : nullptr;
  if (!stack || stack->getAncestorCount() == 0) return false;
  int r = stack->getAncestor(row).second;
  TAffine outer;
  for (int i = 0; i < stack->getAncestorCount(); ++i) {
    const ChildStack::AncestorInfo info = stack->getAncestorInfo(i);
    TXsheet *xsh = info.m_xsheet;
    if (!xsh || r < 0) return false;
    const TStageObjectId columnId = TStageObjectId::ColumnId(info.m_col);
    const TStageObjectId cameraId = xsh->getStageObjectTree()->getCurrentCameraId();
    const TAffine columnAff       = xsh->getPlacement(columnId, r);
    const TAffine cameraAff       = xsh->getPlacement(cameraId, r);
    if (i == 0) {
      TStageObject *object = xsh->getStageObject(columnId);
      if (!TStageObject::perspective(outer, cameraAff, xsh->getZ(cameraId, r), columnAff,
                                     xsh->getZ(columnId, r),
                                     object ? object->getGlobalNoScaleZ() : 0))
        return false;
    } else
      outer = outer * cameraAff.inv() * columnAff;
    const TXshCell cell = xsh->getCell(r, info.m_col);
    if (!cell.getChildLevel()) return false;
    r = cell.getFrameId().getNumber() - 1;
  }
  if (std::abs(outer.det()) < 1e-12) return false;
  out = outer;
  return true;
}

QOpenGLFramebufferObject *viewerDrawMakeFbo(int w, int h) {
  QOpenGLFramebufferObjectFormat format;
  if (Preferences::instance()->getBoolValue(displayIn30bit))
    format.setInternalTextureFormat(GL_RGB10_A2);
  else
    format.setTextureTarget(GL_TEXTURE_2D);
  return new QOpenGLFramebufferObject(w, h, format);
}

}  // namespace

// ---- invalidation ---------------------------------------------------------

void SceneViewer::invalidateAll() {
  m_clipRect = InvalidateAllRect;
  update();
  if (m_vRuler) m_vRuler->update();
  if (m_hRuler) m_hRuler->update();
}

void SceneViewer::GLInvalidateAll() { invalidateAll(); }

void SceneViewer::GLInvalidateRect(const TRectD &rect) {
  // A full repaint is pending already.
  if (m_clipRect == InvalidateAllRect) return;
  if (viewerDrawRectEmpty(rect))
    m_clipRect = InvalidateAllRect;
  else {
    m_clipRect = viewerDrawUnite(m_clipRect, rect);
    // The guide strokes drawn last time may move with the stroke drawn now.
    if (!viewerDrawRectEmpty(m_guidedDrawingBBox)) {
      TTool *tool = TApp::instance()->getCurrentTool()->getTool();
      const TAffine toolAff = tool ? tool->getMatrix() : TAffine();
      const TPointD a = toolAff * m_guidedDrawingBBox.getP00();
      const TPointD b = toolAff * m_guidedDrawingBBox.getP11();
      m_clipRect      = viewerDrawUnite(m_clipRect, TRectD(std::min(a.x, b.x), std::min(a.y, b.y),
                                                      std::max(a.x, b.x), std::max(a.y, b.y)));
    }
  }
  update();
  if (m_vRuler) m_vRuler->update();
  if (m_hRuler) m_hRuler->update();
  m_guidedDrawingBBox = TRectD(0, 0, 0, 0);
}

TRect SceneViewer::getActualClipRect(const TAffine &aff) {
  const int w = getDevPixWidth(), h = getDevPixHeight();
  TRectD box;
  if (is3DView()) {
    const TPointD p00 = winToWorld(TPointD(0, 0)), p01 = winToWorld(TPointD(0, h));
    const TPointD p10 = winToWorld(TPointD(w, 0)), p11 = winToWorld(TPointD(w, h));
    const TPointD a(std::min(p00.x, p01.x), std::min(p00.y, p10.y));
    const TPointD b(std::max(p10.x, p11.x), std::max(p01.y, p11.y));
    box = TRectD(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
  } else if (viewerDrawRectEmpty(m_clipRect)) {
    box = TRectD(-w / 2, -h / 2, w - w / 2, h - h / 2);
  } else {
    const TRectD r = aff * m_clipRect.enlarge(3);
    box = TRectD(std::ceil(r.x0), std::ceil(r.y0), std::floor(r.x1), std::floor(r.y1));
  }
  return TRect(viewerDrawRound(box.x0), viewerDrawRound(box.y0), viewerDrawRound(box.x1),
               viewerDrawRound(box.y1));
}

void SceneViewer::drawEnableScissor() {
  if (viewerDrawRectEmpty(m_clipRect) || m_draw3DMode) return;
  const TRect &r = m_actualClipRect;
  glEnable(GL_SCISSOR_TEST);
  glScissor(r.x0, r.y0, std::max(0, r.x1 - r.x0 + 1), std::max(0, r.y1 - r.y0 + 1));
}

void SceneViewer::drawDisableScissor() {
  if (!viewerDrawRectEmpty(m_clipRect) && !m_draw3DMode) glDisable(GL_SCISSOR_TEST);
  m_clipRect = TRectD(0, 0, 0, 0);
}

// ---- calibration framebuffer ---------------------------------------------

void SceneViewer::bindFBO() {
  if (m_fbo) m_fbo->bind();
}

void SceneViewer::releaseFBO() {
  if (!m_fbo) return;
  // Back to the view's own framebuffer, which is not the context's default.
  m_fbo->release();
  context()->functions()->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
}

void SceneViewer::onContextAboutToBeDestroyed() {
  if (!m_lutCalibrator) return;
  makeCurrent();
  m_lutCalibrator->cleanup();
  doneCurrent();
  if (context())
    disconnect(context(), SIGNAL(aboutToBeDestroyed()), this,
               SLOT(onContextAboutToBeDestroyed()));
}

// ---- the GL context -------------------------------------------------------

void SceneViewer::registerContext() {
  TGLDisplayListsManager *manager = TGLDisplayListsManager::instance();
  if (m_currentContext && l_contexts.erase(m_currentContext))
    manager->releaseContext(m_currentContext);

  int spaceId              = -1;
  QMainWindow *mainWindow  = TApp::instance()->getMainWindow();
  const bool inMainWindow  = mainWindow && mainWindow->isAncestorOf(this) &&
                            QThread::currentThread() == qApp->thread();
  if (inMainWindow) {
    // The space ends with its last context: make it again when needed.
    if (l_mainDisplayListsSpaceId < 0 || !manager->hasSpace(l_mainDisplayListsSpaceId))
      l_mainDisplayListsSpaceId = manager->storeProxy(new DummyProxy);
    spaceId = l_mainDisplayListsSpaceId;
  } else
    spaceId = manager->storeProxy(new DummyProxy);

  m_currentContext = tglGetCurrentContext();
  if (!m_currentContext) return;
  manager->attachContext(spaceId, m_currentContext);
  l_contexts.insert(m_currentContext);
  // A context that ends (the viewer re-parented or destroyed) leaves its
  // space; the viewer itself may be gone by then.
  if (QOpenGLContext *ctx = QOpenGLContext::currentContext()) {
    const TGlContext id = m_currentContext;
    connect(ctx, &QOpenGLContext::aboutToBeDestroyed, ctx, [id] {
      if (l_contexts.erase(id)) TGLDisplayListsManager::instance()->releaseContext(id);
    });
  }
}

void SceneViewer::initializeGL() {
  registerContext();
  if (m_lutCalibrator && !m_lutCalibrator->isInitialized()) {
    m_lutCalibrator->initialize();
    connect(context(), SIGNAL(aboutToBeDestroyed()), this, SLOT(onContextAboutToBeDestroyed()));
  }
  glClear(GL_COLOR_BUFFER_BIT);
  if (m_firstInitialized)
    m_firstInitialized = false;
  else {
    // A new context (the viewer was re-parented): set it up as the old one.
    resizeGL(width(), height());
    update();
  }
  // The table's display list belongs to the old context.
  m_tableDLId = -1;
}

void SceneViewer::resizeGL(int width, int height) {
  const double ratio = getDevPixRatio();
  const int w = qRound(width * ratio), h = qRound(height * ratio);
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, w, 0, h, -4000, 4000);
  m_projectionMatrix.setToIdentity();
  m_projectionMatrix.ortho(0, w, 0, h, -4000, 4000);
  glMatrixMode(GL_MODELVIEW);
  loadBaseTransform();

  // The frozen picture is grabbed again at the new size.
  if (m_freezedStatus == NORMAL_FREEZED) m_freezedStatus = UPDATE_FREEZED;
  if (m_previewMode != NO_PREVIEW) requestTimedRefresh();
  if (m_lutCalibrator && m_lutCalibrator->isValid()) {
    delete m_fbo;
    m_fbo = viewerDrawMakeFbo(w, h);
  }
  emit refreshNavi();
}

// ---- one repaint ----------------------------------------------------------

void SceneViewer::paintGL() {
  const bool calibrated = !m_isPicking && m_lutCalibrator && m_lutCalibrator->isValid();
  if (calibrated && m_fbo) m_fbo->bind();

  if (m_hRuler && m_vRuler) {
    const bool rulersOn = viewerDrawToggleOn("MI_ViewRuler");
    if (rulersOn && (m_hRuler->isHidden() || m_vRuler->isHidden())) {
      m_hRuler->show();
      m_vRuler->show();
    } else if (!rulersOn && (m_hRuler->isVisible() || m_vRuler->isVisible())) {
      m_hRuler->hide();
      m_vRuler->hide();
    }
  }

  // Every repaint starts from the base set at resize: origin at the centre's
  // whole pixel, y up, device pixels.
  const int w = getDevPixWidth(), h = getDevPixHeight();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, w, 0, h, -4000, 4000);
  glMatrixMode(GL_MODELVIEW);
  loadBaseTransform();
  glLineWidth(GLfloat(getDevPixRatio()));

  if (m_freezedStatus == NORMAL_FREEZED && m_viewGrabImage) {
    TBigMemoryManager *bigMemory = TBigMemoryManager::instance();
    const bool locked            = bigMemory && bigMemory->isActive();
    if (locked) m_viewGrabImage->lock();
    glPushMatrix();
    glLoadIdentity();
    glRasterPos2d(0, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glDrawPixels(m_viewGrabImage->getLx(), m_viewGrabImage->getLy(), GL_BGRA, GL_UNSIGNED_BYTE,
                 m_viewGrabImage->getRawData());
    glPopMatrix();
    if (locked) m_viewGrabImage->unlock();
    if (calibrated) m_lutCalibrator->onEndDraw(m_fbo, defaultFramebufferObject());
    drawViewerIndicators();
    m_clipRect = TRectD(0, 0, 0, 0);
    return;
  }

  drawBuildVars();
  drawEnableScissor();
  drawBackground();
  if (m_previewMode != FULL_PREVIEW) drawCameraStand();
  if (m_previewMode != NO_PREVIEW) drawPreview();
  drawOverlay();
  drawDisableScissor();
  drawViewerIndicators();

  if (m_freezedStatus == UPDATE_FREEZED) {
    // The picture just drawn, bottom row first, as the frozen image.
    TRaster32P grab(w, h);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, grab->getRawData());
    m_viewGrabImage = grab;
    m_freezedStatus = NORMAL_FREEZED;
  }
  if (calibrated) m_lutCalibrator->onEndDraw(m_fbo, defaultFramebufferObject());
}

// ---- the passes -----------------------------------------------------------

void SceneViewer::drawBuildVars() {
  TApp *app    = TApp::instance();
  const int row = app->getCurrentFrame()->getFrame();
  TXsheet *xsh  = app->getCurrentXsheet()->getXsheet();
  const TAffine view = getViewMatrix();
  if (xsh) {
    const TStageObjectId cameraId = xsh->getStageObjectTree()->getCurrentCameraId();
    const TAffine cameraPlacement = xsh->getPlacement(cameraId, row);
    const double cameraZ          = xsh->getZ(cameraId, row);
    m_drawCameraAff = view * cameraPlacement * TScale((1000 + cameraZ) / 1000);
    const TAffine tablePlacement = xsh->getPlacement(TStageObjectId::TableId, row);
    const double tableZ          = xsh->getZ(TStageObjectId::TableId, row);
    TAffine unused;
    m_drawIsTableVisible = TStageObject::perspective(unused, cameraPlacement, cameraZ,
                                                     tablePlacement, tableZ, 0);
    m_drawTableAff = view * tablePlacement;
  } else {
    m_drawCameraAff = m_drawTableAff = view;
    m_drawIsTableVisible             = false;
  }
  m_drawCameraTest = CameraTestCheck::instance()->isEnabled();

  const bool editing = app->getCurrentFrame()->isEditingLevel();
  if (m_previewMode != NO_PREVIEW) {
    m_drawEditingLevel = false;
    m_viewMode         = editing ? LEVEL_VIEWMODE : SCENE_VIEWMODE;
    m_draw3DMode       = false;
  } else {
    m_drawEditingLevel = editing;
    m_viewMode         = editing ? LEVEL_VIEWMODE : SCENE_VIEWMODE;
    m_draw3DMode       = is3DView();
  }

  if (!viewerDrawRectEmpty(m_clipRect) && !m_draw3DMode) {
    const TRect r = getActualClipRect(getViewMatrix());
    const int dx = originPixel().x(), dy = originPixel().y();
    m_actualClipRect = TRect(r.x0 + dx, r.y0 + dy, r.x1 + dx, r.y1 + dy);
  }

  TTool *tool = app->getCurrentTool()->getTool();
  if (tool && !m_isLocator) {
    tool->setViewer(this);
    tool->onSetViewer();
  }
}

void SceneViewer::drawBackground() {
  Preferences *prefs = Preferences::instance();
  const bool theme   = prefs->getBoolValue(useThemeViewerColors);
  TPixel32 color;
  TXshLevel *level = TApp::instance()->getCurrentLevel()->getLevel();
  if (m_visualSettings.m_colorMask != 0)
    color = TPixel32::Black;
  else if (m_previewMode != NO_PREVIEW)
    color = theme ? viewerDrawPixel(m_previewBgColor)
                  : viewerDrawPixel(prefs->getColorValue(previewBGColor));
  else if (level && level->getType() == PLI_XSHLEVEL &&
           TApp::instance()->getCurrentFrame()->isEditingLevel())
    color = viewerDrawPixel(prefs->getColorValue(levelEditorBoxColor));
  else
    color = theme ? viewerDrawPixel(m_bgColor) : viewerDrawPixel(prefs->getColorValue(viewerBGColor));
  viewerDrawClearTo(color);
  if (glGetError() == GL_INVALID_FRAMEBUFFER_OPERATION) {
    GLenum status = 0;
    if (QOpenGLContext *ctx = QOpenGLContext::currentContext())
      status = ctx->functions()->glCheckFramebufferStatus(GL_FRAMEBUFFER);
    qWarning("GL_INVALID_FRAMEBUFFER_OPERATION: framebuffer:%d", int(status));
  }
}

void SceneViewer::drawCameraStand() {
  // A broken framebuffer is reported; drawing goes on.
  glGetError();
  if (QOpenGLContext *ctx = QOpenGLContext::currentContext()) {
    const GLenum status = ctx->functions()->glCheckFramebufferStatus(GL_FRAMEBUFFER);
    const char *text    = nullptr;
    switch (status) {
    case GL_FRAMEBUFFER_COMPLETE:
      break;
    case GL_FRAMEBUFFER_UNDEFINED:
      text = "Warning: FB undefined: %d";
      break;
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
      text = "Warning: FB incomplete(attachment): %d";
      break;
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
      text = "Warning: FB incomplete(missing attachment): %d";
      break;
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER:
      text = "Warning: FB incomplete(draw buffer): %d";
      break;
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER:
      text = "Warning: FB incomplete(read buffer): %d";
      break;
    case GL_FRAMEBUFFER_UNSUPPORTED:
      text = "Warning: FB unsupported: %d";
      break;
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE:
      text = "Warning: FB incomplete(multi-sample): %d";
      break;
    default:
      text = "Warning: FB not complete(unknown cause): %d";
      break;
    }
    if (text) qWarning(text, int(status));
  }

  TXshSimpleLevel::m_rasterizePli = viewerDrawToggleOn("MI_RasterizePli");

  // A blank frame shows its colour and nothing of the stand or the scene.
  if (m_visualSettings.m_blankColor != TPixel32::Transparent) {
    viewerDrawClearTo(m_visualSettings.m_blankColor);
    return;
  }

  if (m_draw3DMode) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Popped at the end of the overlay pass.
    glPushMatrix();
    mult3DMatrix();
  } else
    glDisable(GL_DEPTH_TEST);

  if (!m_draw3DMode && viewerDrawToggleOn("MI_ViewTable") && m_drawIsTableVisible &&
      m_visualSettings.m_colorMask == 0 && !m_drawEditingLevel && !m_drawCameraTest) {
    glPushMatrix();
    tglMultMatrix(m_drawTableAff);
    ViewerDraw::drawDisk(m_tableDLId);
    glPopMatrix();
  }

  if (!m_drawEditingLevel && viewerDrawToggleOn("MI_ViewColorcard") && !m_drawCameraTest) {
    glPushMatrix();
    tglMultMatrix(m_drawCameraAff);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ViewerDraw::drawColorcard(m_visualSettings.m_colorMask & 0xff);
    glDisable(GL_BLEND);
    glPopMatrix();
  }

  TTool *tool = TApp::instance()->getCurrentTool()->getTool();
  if (m_drawEditingLevel && tool && tool->isEnabled()) {
    if (!m_isLocator) {
      tool->setViewer(this);
      tool->onSetViewer();
    }
    glPushMatrix();
    if (m_referenceMode == CAMERA3D_REFERENCE) {
      mult3DMatrix();
      tglMultMatrix(tool->getMatrix());
    } else
      tglMultMatrix(getViewMatrix() * tool->getMatrix());
    glScaled(m_dpiScale.x, m_dpiScale.y, 1);
    const TImageP image = tool->getImage(false, 0);
    TRectD box;
    if (TKravoImageP ki = image) {
      if (TRasterCM32P ras = ki->getRaster())
        box = KravoImageUtils::convertRasterToWorld(TRect(0, 0, ras->getLx() - 1, ras->getLy() - 1),
                                                    ki);
      box = TScale(ki->getSubsampling()) * box;
    } else if (TRasterImageP ri = image) {
      if (TRasterP ras = ri->getRaster()) {
        const int lx = ras->getLx(), ly = ras->getLy();
        box = TScale(ri->getSubsampling()) * TRectD(-lx / 2, -ly / 2, lx - lx / 2, ly - ly / 2);
      }
    } else if (TVectorImageP vi = image)
      box = vi->getBBox();
    if (image) {
      const bool blackBg = KravoCheck::instance()->getChecks() & KravoCheck::eBlackBg;
      ToolUtils::fillRect(box, blackBg ? TPixel32::Black
                                       : viewerDrawPixel(Preferences::instance()->getColorValue(
                                             levelEditorBoxColor)));
    }
    glPopMatrix();
  }

  if (m_draw3DMode) {
    glDepthFunc(GL_LESS);
    ViewerDraw::draw3DFrame(m_minZ, m_phi3D);
    glDepthFunc(GL_ALWAYS);
  }

  drawScene();

  if (viewerDrawToggleOn("MI_FieldGuide") && int(ShowSceneOverlay) != 0)
    drawSceneOverlay();
}

void SceneViewer::drawScene() {
  TApp *app          = TApp::instance();
  KravoScene *scene  = app->getCurrentScene()->getScene();
  TXsheet *xsh       = app->getCurrentXsheet()->getXsheet();
  TFrameHandle *frameHandle = app->getCurrentFrame();
  int row            = frameHandle->getFrame();
  if (!scene || !xsh) return;
  const TAffine view = getViewMatrix();
  const TRect local  = getActualClipRect(view);
  const int dx = originPixel().x(), dy = originPixel().y();
  const TRect clipBox(local.x0 + dx, local.y0 + dy, local.x1 + dx, local.y1 + dy);
  const bool editInPlace =
      viewerDrawToggleOn("MI_ToggleEditInPlace") && !frameHandle->isEditingLevel();
  const bool fillFullColorRaster        = TXshSimpleLevel::m_fillFullColorRaster;
  TXshSimpleLevel::m_fillFullColorRaster = false;

  const int guidedType = Preferences::instance()->getIntValue(guidedDrawingType);
  int frontStroke = -1, backStroke = -1;
  TTool *tool = app->getCurrentTool()->getTool();
  if (tool && tool->getViewer()) {
    frontStroke = tool->getViewer()->getGuidedFrontStroke();
    backStroke  = tool->getViewer()->getGuidedBackStroke();
  }
  m_minZ = 0;

  const OnionSkinMask osm = app->getCurrentOnionSkin()->getOnionSkinMask();
  const double ratio      = getDevPixRatio();
  TXshLevel *currentLevel = app->getCurrentLevel()->getLevel();
  const int col           = app->getCurrentColumn()->getColumnIndex();

  // The stop-motion images, over the scene.
  auto addStopMotion = [&](Stage::VisitArgs &args, int visitRow) {
    StopMotionLiveView *sm = m_stopMotion;
    if (!sm) return;
    const bool cameraFrame = visitRow + 1 == sm->m_xSheetFrameNumber;
    auto addLive           = [&]() {
      if (m_hasStopMotionLineUpImage && sm->m_showLineUpImage && m_stopMotionLineUpImage) {
        double dpix = 0, dpiy = 0;
        m_stopMotionLineUpImage->getDpi(dpix, dpiy);
        args.m_lineupImage  = m_stopMotionLineUpImage;
        args.m_lineupPlayer = viewerDrawLivePlayer(TPointD(dpix, dpiy), 255, visitRow);
      }
      if (m_hasStopMotionImage && m_stopMotionImage) {
        double dpix = 0, dpiy = 0;
        m_stopMotionImage->getDpi(dpix, dpiy);
        const bool opaque = sm->isZooming() || sm->isPickLiveViewZoom() ||
                            !m_hasStopMotionLineUpImage;
        args.m_liveViewImage  = m_stopMotionImage;
        args.m_liveViewPlayer =
            viewerDrawLivePlayer(TPointD(dpix, dpiy), opaque ? 255 : sm->m_opacity, visitRow);
      }
    };
    if (sm->m_alwaysUseLiveViewImages) {
      if (sm->m_liveViewStatus <= 0) return;
      if (cameraFrame) {
        if (sm->m_liveViewStatus == StopMotionLiveView::LiveViewOpen) addLive();
      } else if (m_hasStopMotionImage && m_stopMotionImage && !sm->isReviewing()) {
        TRaster32P raster;
        if (sm->loadLiveViewImage(visitRow, raster) && raster) {
          double dpix = 0, dpiy = 0;
          m_stopMotionImage->getDpi(dpix, dpiy);
          TRasterImageP image(new TRasterImage(raster));
          image->setDpi(dpix, dpiy);
          args.m_liveViewImage  = image;
          args.m_liveViewPlayer = viewerDrawLivePlayer(TPointD(dpix, dpiy), 255, visitRow);
        }
      }
    } else if (cameraFrame && sm->m_liveViewStatus == StopMotionLiveView::LiveViewOpen)
      addLive();
  };

  auto fillArgs = [&](Stage::VisitArgs &args, bool camera3d) {
    args.m_scene = scene;
    args.m_xsh   = xsh;
    args.m_row   = row;
    args.m_col   = col;
    args.m_osm   = &osm;
    args.m_xsheetLevel = 0;
    if (editInPlace && scene->getChildStack() && scene->getChildStack()->getAncestorCount() > 0) {
      const std::pair<TXsheet *, int> ancestor = scene->getChildStack()->getAncestor(row);
      if (ancestor.first) {
        args.m_xsh         = ancestor.first;
        args.m_row         = ancestor.second;
        args.m_xsheetLevel = scene->getChildStack()->getAncestorCount();
      }
    }
    if (!camera3d && currentLevel && currentLevel->getType() != SND_XSHLEVEL)
      args.m_currentFrameId = xsh->getCell(row, col).getFrameId();
    args.m_camera3d               = camera3d;
    args.m_isPlaying              = camera3d ? false : frameHandle->isPlaying();
    args.m_onlyVisible            = false;
    args.m_checkPreviewVisibility = false;
    args.m_rasterizePli           = false;
    args.m_isGuidedDrawingEnabled = guidedType;
    args.m_guidedFrontStroke      = frontStroke;
    args.m_guidedBackStroke       = backStroke;
    args.m_currentDrawingOnTop    = xsh->isCurrentDrawingOnTop();
    addStopMotion(args, args.m_row);
  };

  if (is3DView()) {
    Stage::OpenGlPainter painter(view, clipBox, m_visualSettings, true, false, ratio);
    painter.enableCamera3D(true);
    painter.setPhi(m_phi3D);
    Stage::VisitArgs args;
    fillArgs(args, true);
    Stage::visit(painter, args);
    m_minZ = painter.getMinZ();
    TXshSimpleLevel::m_fillFullColorRaster = fillFullColorRaster;
    return;
  }

  // Editing in place, the sub-xsheet keeps its own place in the view.
  TAffine aff = view;
  TAffine ancestorAff;
  if (editInPlace && viewerDrawAncestorAffine(scene, row, ancestorAff))
    aff = view * ancestorAff.inv();
  m_visualSettings.m_showBBox = viewerDrawToggleOn("MI_ViewBBox");
  Stage::RasterPainter painter(TDimension(getDevPixWidth(), getDevPixHeight()), aff, clipBox,
                               m_visualSettings, true, ratio);
  painter.setRasterDarkenBlendedView(
      Preferences::instance()->getBoolValue(showRasterImagesDarkenBlendedInViewer));
  if (frameHandle->isEditingLevel()) {
    Stage::visit(painter, currentLevel, frameHandle->getFid(), osm, frameHandle->isPlaying(), xsh,
                 guidedType, backStroke, frontStroke);
  } else {
    Stage::VisitArgs args;
    fillArgs(args, false);
    Stage::visit(painter, args);
  }
  painter.flushRasterImages();
  TXshSimpleLevel::m_fillFullColorRaster = fillFullColorRaster;

  if (m_viewMode != LEVEL_VIEWMODE)
    drawSpline(view, clipBox, m_referenceMode == CAMERA3D_REFERENCE, m_pixelSize);

  for (const TRectD &box : painter.getGuidedStrokeBBoxes())
    m_guidedDrawingBBox = viewerDrawUnite(m_guidedDrawingBBox, box);
}

void SceneViewer::drawSceneOverlay() {
  TApp *app = TApp::instance();
  if (app->getCurrentFrame()->isEditingLevel()) return;
  KravoScene *scene = app->getCurrentScene()->getScene();
  TXsheet *xsh      = app->getCurrentXsheet()->getXsheet();
  if (!scene || !xsh) return;
  TXshSimpleLevel *sl = scene->getOverlayLevel();
  if (!sl || sl->getFrameCount() == 0) return;
  const TFrameId fid  = sl->getFids().front();
  const TImageP image = sl->getFrame(fid, false);
  const TRasterImageP ri = image;
  const TKravoImageP ki  = image;
  const TVectorImageP vi = image;
  if (!ri && !ki && !vi) return;

  const int row      = app->getCurrentFrame()->getFrame();
  const TAffine view = getViewMatrix();
  const TRect local  = getActualClipRect(view);
  const int dx = originPixel().x(), dy = originPixel().y();
  const TRect clipBox(local.x0 + dx, local.y0 + dy, local.x1 + dx, local.y1 + dy);
  const TStageObjectId cameraId = xsh->getStageObjectTree()->getCurrentCameraId();
  const TAffine aff = view * xsh->getPlacement(cameraId, row) *
                      TScale((1000 + xsh->getZ(cameraId, row)) / 1000);

  Stage::Player player;
  player.m_frame                  = row;
  player.m_sl                     = sl;
  player.m_fid                    = fid;
  player.m_currentFrameId         = TFrameId(0);
  player.m_isCurrentColumn        = false;
  player.m_isCurrentXsheetLevel   = true;
  player.m_isEditingLevel         = true;
  player.m_isVisibleinOSM         = false;
  player.m_isGuidedDrawingEnabled = 0;
  player.m_guidedFrontStroke      = -1;
  player.m_guidedBackStroke       = -1;
  player.m_onionSkinDistance      = 0;
  player.m_fade                   = -1.0;
  player.m_ancestorColumnIndex    = -1;
  player.m_dpiAff                 = Stage::getDpiAffine(sl, fid, false);
  player.m_opacity =
      (unsigned char)std::max(0, std::min(255, scene->getProperties()->getOverlayOpacity()));
  player.m_image = image;

  const double ratio = getDevPixRatio();
  if (is3DView()) {
    Stage::OpenGlPainter painter(aff, clipBox, m_visualSettings, true, false, ratio);
    painter.enableCamera3D(true);
    painter.setPhi(m_phi3D);
    painter.onImage(player);
    return;
  }
  Stage::RasterPainter painter(TDimension(getDevPixWidth(), getDevPixHeight()), aff, clipBox,
                               m_visualSettings, true, ratio);
  if (ri)
    painter.onRasterImage(ri, player);
  else if (ki)
    painter.onKravoImage(ki, player);
  else
    painter.onVectorImage(vi, player);
  painter.flushRasterImages();
}

void SceneViewer::enableCamera3D() {}

// ---- icons after the display checks changed -------------------------------

void invalidateIcons() {
  TApp *app        = TApp::instance();
  TXshLevel *level = app->getCurrentLevel()->getLevel();
  if (level && level->getType() == PLI_XSHLEVEL) {
    if (TXshSimpleLevel *sl = level->getSimpleLevel())
      for (const TFrameId &fid : sl->getFids()) IconGenerator::instance()->invalidate(level, fid, false);
  }
  app->getCurrentScene()->notifySceneChanged(false);
  app->getCurrentLevel()->notifyLevelViewChange();
}
