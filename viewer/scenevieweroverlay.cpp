// The overlay pass of the scene viewer (camera, guides, safe area, the
// tools' drawings...), its indicator texts and the motion paths.

#include "sceneviewer.h"
#include "viewerdraw.h"
#include "viewersettings.h"

#include "cameratestcheck.h"
#include "commandmanager.h"
#include "glwidgetforhighdpi.h"
#include "iconutils.h"
#include "imageconvert.h"
#include "kravocheck.h"
#include "preferences.h"
#include "ruler.h"
#include "stage.h"
#include "stopmotionliveview.h"
#include "tapp.h"
#include "tenv.h"
#include "tframehandle.h"
#include "tgl.h"
#include "tobjecthandle.h"
#include "toolhandle.h"
#include "tstageobject.h"
#include "tstageobjectspline.h"
#include "tstageobjecttree.h"
#include "tstroke.h"
#include "ttool.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include <QAction>
#include <QCoreApplication>
#include <QMatrix4x4>
#include <QRect>
#include <QVector3D>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

// The main window's settings of the two guide tools (same names, same values).

// The checked state of a toggle command; an undefined command is off.
bool overlayToggleOn(const char *id) {
  QAction *action = CommandManager::instance()->getAction(id);
  return action && action->isChecked();
}

// The current object is the motion-path panel's, with its path being edited.
bool overlayMotionPathSelected() {
  TApp *app     = TApp::instance();
  TXsheet *xsh  = app->getCurrentXsheet()->getXsheet();
  TObjectHandle *objects = app->getCurrentObject();
  return xsh && objects->isSpline() &&
         objects->getObjectId() == xsh->getStageObjectTree()->getMotionPathViewerId();
}

// Where an icon of the 3D view goes: the window position of the start point
// (mirrored in x and y) moved by (-10, -10), taken back to the far plane for
// the raster position. The window position is stored y down for picking.
TPointD overlayPlace3DIcon(const T3DPointD &start, const QMatrix4x4 &modelView,
                           const QMatrix4x4 &projection, const QRect &viewport, double ratio,
                           TPointD &windowPos) {
  QVector3D win = QVector3D(-start.x, -start.y, start.z).project(modelView, projection, viewport);
  win += QVector3D(-10, -10, 0);
  windowPos = TPointD(win.x(), viewport.height() - win.y() - 20 * ratio);
  const QVector3D raster = QVector3D(win.x(), win.y(), 1).unproject(modelView, projection, viewport);
  return TPointD(raster.x(), raster.y());
}

void overlayBlitIcon(const TRaster32P &icon, const TPointD &rasterPos) {
  if (!icon) return;
  glRasterPos2d(rasterPos.x, rasterPos.y);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  icon->lock();
  glDrawPixels(icon->getLx(), icon->getLy(), GL_BGRA, GL_UNSIGNED_BYTE, icon->getRawData());
  icon->unlock();
}

// A tool's matrix under the view (or the 3D view), as the tool draws.
void overlayMultToolMatrix(SceneViewer *viewer, bool in3D, const TAffine &toolMatrix) {
  if (in3D) {
    viewer->mult3DMatrix();
    tglMultMatrix(toolMatrix);
  } else
    tglMultMatrix(viewer->getViewMatrix() * toolMatrix);
}

// The perspective-grid and symmetry tools draw their guides when shown or current.
void overlayDrawGuideTool(SceneViewer *viewer, bool in3D, const char *toolName, bool shown) {
  TTool *guideTool = TTool::getTool(toolName, ToolHandle::VectorImage);
  TTool *current   = TApp::instance()->getCurrentTool()->getTool();
  if (!guideTool || !current) return;
  if (!shown && guideTool != current) return;
  glPushMatrix();
  overlayMultToolMatrix(viewer, in3D, TTool::getCurrentColumnMatrix(-1));
  guideTool->draw(viewer);
  glPopMatrix();
}

}  // namespace

//-----------------------------------------------------------------------------
// Frame-rate meter

FrameRateMeter &FrameRateMeter::instance() {
  static FrameRateMeter meter;
  return meter;
}

int FrameRateMeter::tick() {
  ++m_frames;
  if (!m_stopWatch.isRunning()) m_stopWatch.start();
  const qint64 total = m_stopWatch.getTotalTime();
  if (total > 1000) {
    m_stopWatch.stop();
    m_rate = std::floor(m_frames * 1000.0 / double(total) + 0.5);
    m_stopWatch.start(true);
    m_frames = 0;
  }
  return int(m_rate);
}

void FrameRateMeter::reset() {
  m_stopWatch.stop();
  m_stopWatch.reset();
  m_frames = 0;
  m_rate   = 0;
}

//-----------------------------------------------------------------------------
// Overlay pass

void SceneViewer::drawOverlay() {
  TApp *app               = TApp::instance();
  const double ratio      = getDevicePixelRatio(this);
  const bool in3D         = m_draw3DMode;
  auto updatePixelSize    = [&] { m_pixelSize = std::sqrt(tglGetPixelSize2()) * ratio; };

  // Camera mask.
  if (m_referenceMode == CAMERA_REFERENCE && !m_drawCameraTest) {
    glPushMatrix();
    tglMultMatrix(m_drawCameraAff);
    ViewerDraw::drawCameraMask(this);
    glPopMatrix();
  }

  if (!m_drawCameraTest) {
    // Ruler guides; off with the guide toggle, as the tools' guide counts are.
    const bool hasGuides = (m_vRuler && m_vRuler->getGuideCount() > 0) ||
                           (m_hRuler && m_hRuler->getGuideCount() > 0);
    if (overlayToggleOn("MI_ViewGuide") && hasGuides) {
      const double scale = in3D ? m_zoomScale3D : m_viewAff[m_viewMode == LEVEL_VIEWMODE].det();
      glPushMatrix();
      tglMultMatrix(getViewMatrix());
      ViewerDraw::drawGridAndGuides(this, scale, m_vRuler, m_hRuler, false);
      glPopMatrix();
    }

    // Camera.
    if (!overlayMotionPathSelected() && overlayToggleOn("MI_ViewCamera") && !m_drawEditingLevel) {
      unsigned long flags = 0;
      if (m_referenceMode == CAMERA_REFERENCE) flags |= ViewerDraw::CAMERA_REFERENCE;
      if (in3D) flags |= ViewerDraw::CAMERA_3D;
      if (m_previewMode == SUBCAMERA_PREVIEW || m_editPreviewSubCamera)
        flags |= ViewerDraw::SUBCAMERA;
      if (in3D)
        ViewerDraw::draw3DCamera(flags, m_minZ, m_phi3D);
      else {
        glPushMatrix();
        tglMultMatrix(m_drawCameraAff);
        updatePixelSize();
        ViewerDraw::drawCamera(flags, m_pixelSize);
        glPopMatrix();
      }
    }

    // Field guide and composition lines.
    if (overlayToggleOn("MI_FieldGuide")) {
      glPushMatrix();
      tglMultMatrix(m_drawCameraAff);
      ViewerDraw::drawCameraOverlays(this, m_pixelSize);
      glPopMatrix();
      glPushMatrix();
      tglMultMatrix(m_drawTableAff);
      if (ViewerDraw::getShowFieldGuide()) ViewerDraw::drawFieldGuide();
      if (!in3D) ViewerDraw::drawGridsAndOverlays(this, m_pixelSize);
      glPopMatrix();
    }

    // Stop-motion marks: the camera frame's red dot, the zoom box being picked.
    if (m_stopMotion && m_stopMotion->m_liveViewStatus == StopMotionLiveView::LiveViewOpen) {
      const int frame = app->getCurrentFrame()->getFrame();
      if (frame + 1 == m_stopMotion->m_xSheetFrameNumber) {
        const int w = int(width() * ratio), h = int(height() * ratio);
        glPushMatrix();
        loadBaseTransform();
        glColor3d(1, 0, 0);
        tglDrawDisk(TPointD(15 - (w - 1) / 2, (h - 1) / 2 - 15), 10);
        glPopMatrix();
      }
      if (m_stopMotion->isPickLiveViewZoom()) {
        glPushMatrix();
        tglMultMatrix(m_drawCameraAff);
        updatePixelSize();
        const TRect r = m_stopMotion->getZoomRect();
        const double p = m_pixelSize;
        glColor3d(1, 0, 0);
        glBegin(GL_LINE_STRIP);
        glVertex2d(r.x0, r.y0);
        glVertex2d(r.x0, r.y1 - p);
        glVertex2d(r.x1 - p, r.y1 - p);
        glVertex2d(r.x1 - p, r.y0);
        glVertex2d(r.x0, r.y0);
        glEnd();
        glPopMatrix();
      }
    }

    // Safe area.
    if (overlayToggleOn("MI_SafeArea") && !m_drawEditingLevel && !in3D) {
      glPushMatrix();
      tglMultMatrix(m_drawCameraAff);
      ViewerDraw::drawSafeArea();
      glPopMatrix();
    }

    // Playback frame rate.
    if (app->getCurrentFrame()->isPlaying())
      m_FPS = FrameRateMeter::instance().tick();
    else {
      m_FPS = 0;
      FrameRateMeter::instance().reset();
    }
  }

  // The 3D view's icons, then the end of the 3D transform the camera stand opened.
  if (in3D) {
    if (!m_isPicking) {
      // Made on first use: most viewers never show the 3D view.
      if (!m_3DTop) {
        m_3DSideR = rasterFromQPixmap(svgToPixmap(":Resources/3Dside_r.svg"));
        m_3DSideL = rasterFromQPixmap(svgToPixmap(":Resources/3Dside_l.svg"));
        m_3DTop   = rasterFromQPixmap(svgToPixmap(":Resources/3Dtop.svg"));
      }
      glColor3d(0, 0, 0);
      GLfloat mv[16], pr[16];
      GLint vp[4];
      glGetFloatv(GL_MODELVIEW_MATRIX, mv);
      glGetFloatv(GL_PROJECTION_MATRIX, pr);
      glGetIntegerv(GL_VIEWPORT, vp);
      const QMatrix4x4 modelView = QMatrix4x4(mv).transposed();
      const QMatrix4x4 projection = QMatrix4x4(pr).transposed();
      const QRect viewport(vp[0], vp[1], vp[2], vp[3]);
      if (m_phi3D > 0) {
        const TPointD top = overlayPlace3DIcon(T3DPointD(500, 500, 1000), modelView, projection,
                                               viewport, ratio, m_topRasterPos);
        overlayBlitIcon(m_3DTop, top);
        const TPointD side = overlayPlace3DIcon(T3DPointD(-500, -500, 1000), modelView,
                                                projection, viewport, ratio, m_sideRasterPos);
        overlayBlitIcon(m_3DSideR, side);
      } else {
        const TPointD top = overlayPlace3DIcon(T3DPointD(-500, 500, 1000), modelView, projection,
                                               viewport, ratio, m_topRasterPos);
        overlayBlitIcon(m_3DTop, top);
        const TPointD side = overlayPlace3DIcon(T3DPointD(500, -500, 1000), modelView,
                                                projection, viewport, ratio, m_sideRasterPos);
        overlayBlitIcon(m_3DSideL, side);
      }
    }
    glDisable(GL_DEPTH_TEST);
    glPopMatrix();
  }

  // Guide tools.
  overlayDrawGuideTool(this, in3D, "T_PerspectiveGrid", int(ShowPerspectiveGrids) != 0);
  overlayDrawGuideTool(this, in3D, "T_Symmetry", int(ShowSymmetryGuide) != 0);

  // The current tool's own drawing.
  TTool *tool               = app->getCurrentTool()->getTool();
  TXshSimpleLevel *level    = app->getCurrentLevel()->getSimpleLevel();
  const bool levelReadOnly  = level && level->isReadOnly();
  if (tool && (tool->isEnabled() || levelReadOnly)) {
    glPushMatrix();
    overlayMultToolMatrix(this, in3D, tool->getMatrix());
    const int type = tool->getToolType();
    if ((type & (TTool::LevelReadTool | TTool::LevelWriteTool)) &&
        !app->getCurrentObject()->isSpline())
      glScaled(m_dpiScale.x, m_dpiScale.y, 1);
    updatePixelSize();
    tool->draw();
    glPopMatrix();
    if (tool->getName() == "T_RGBPicker") tool->onImageChanged();
  }

  // The centre of a rotation drag.
  glPushMatrix();
  loadBaseTransform();
  drawRotationCentre();
  glPopMatrix();

  // The locator's cross at the centre, one pixel longer on the positive sides.
  if (m_isLocator) {
    glPushMatrix();
    loadBaseTransform();
    glColor3d(1, 0, 0);
    tglDrawSegment(TPointD(-4, 0), TPointD(5, 0));
    tglDrawSegment(TPointD(0, -4), TPointD(0, 5));
    glPopMatrix();
  }
}

//-----------------------------------------------------------------------------
// Indicators

QStringList getViewerIndicatorTexts(const SceneViewer *viewer) {
  auto tr = [](const char *text) { return QCoreApplication::translate("SceneViewer", text); };
  QStringList texts;
  if (viewer->m_freezedStatus != SceneViewer::NO_FREEZED) texts << tr("FROZEN");
  if (overlayMotionPathSelected()) texts << tr("Motion Path Selected");
  if (!viewer->isPreviewEnabled()) {
    static const struct {
      int bit;
      const char *text;
    } checks[] = {{KravoCheck::eTransparency, "Transparency Check"},
                  {KravoCheck::eInk, "Ink Check"},
                  {KravoCheck::eInk1, "Ink#1 Check"},
                  {KravoCheck::ePaint, "Paint Check"},
                  {KravoCheck::eInksOnly, "Inks Only Check"},
                  {KravoCheck::eBlackBg, "Black BG Check"},
                  {KravoCheck::eGap, "Fill Check"},
                  {KravoCheck::eAutoclose, "Gap Check"}};
    const int on = KravoCheck::instance()->getChecks();
    for (const auto &check : checks)
      if (on & check.bit) texts << tr(check.text);
  }
  return texts;
}

void SceneViewer::drawViewerIndicators() {
  if (!Preferences::instance()->getBoolValue(viewerIndicatorEnabled)) return;
  const QStringList texts = getViewerIndicatorTexts(this);
  if (texts.isEmpty()) return;

  const double ratio = getDevicePixelRatio(this);
  const int w = int(width() * ratio), h = int(height() * ratio);
  const int s = std::max(1, int(std::lround(2 * ratio)));
  const int x = (15 - (w - 1) / s) / 2;
  const int y = ((h - 1) / s - 25) / 2;
  glPushMatrix();
  loadBaseTransform();
  glScaled(s, s, s);
  glColor3d(1, 0, 0);
  for (int i = 0; i < texts.size(); ++i)
    tglDrawText(TPointD(x, y - 10 * i), texts[i].toUtf8().toStdString());
  glPopMatrix();
}

//-----------------------------------------------------------------------------
// Motion paths

std::array<double, 3> getMotionPathColor(int colorIndex) {
  static const std::array<double, 3> colors[11] = {
      {1, 0, 1}, {1, 1, 0}, {0, 1, 1}, {1, 0, 0},       {0, 0, 1},      {0, 1, 0},
      {0, 0, 0}, {1, 1, 1}, {0.7, 0.7, 0.7}, {0.5, 0.5, 0.5}, {0.3, 0.3, 0.3}};
  return colors[std::clamp(colorIndex, 0, 10)];
}

double getCubicYfromX(TCubic c, double x, double &s0, double &s1) {
  double a = s0, b = s1;
  // Each step halves the interval: the tolerance ends it within ~14 steps;
  // the cap only guards against a NaN.
  for (int i = 0; i < 64; ++i) {
    const double s  = 0.5 * (a + b);
    const TPointD p = c.getPoint(s);
    if (std::fabs(x - p.x) < 0.001 || std::fabs(a - b) < 0.0001) return p.y;
    if (p.x > x)
      b = s;
    else
      a = s;
  }
  return c.getPoint(0.5 * (a + b)).y;
}

namespace {

// The path's stroke as the viewer samples it.
TStroke overlaySplineStroke(const TStageObjectSpline *spline) {
  std::vector<TThickPoint> points;
  points.reserve(spline->getStroke().size());
  for (const TPointD &p : spline->getStroke()) points.push_back(TThickPoint(p, 0));
  return TStroke(points);
}

// A line strip along the stroke, a sample every ten pixels of its length.
void overlayDrawSampledPath(const TStroke &stroke, double pixelSize) {
  const int n =
      std::max(2, int(stroke.getLength() / std::max(pixelSize, 0.1) * 0.1 + 5));
  glBegin(GL_LINE_STRIP);
  for (int i = 0; i < n; ++i) {
    const TPointD p = stroke.getPoint(double(i) / (n - 1));
    glVertex2d(p.x, p.y);
  }
  glEnd();
}

// A tick across the path at each animation step; the playing step gets a disk.
void overlayDrawStepMarks(const TStageObjectSpline *spline, const TStroke &stroke) {
  const int steps = spline->getSteps();
  if (steps <= 0) return;
  const double length             = stroke.getLength();
  const std::vector<TPointD> &ip = spline->getInterpolationStroke();
  int cubicStart                  = 3;
  auto hasCubic = [&](int start) { return start >= 0 && start + 3 < int(ip.size()); };
  const double inv = 1.0 / (std::max(steps, 2) - 1);
  const int w      = spline->getWidth();

  for (int i = 0; i <= steps; ++i) {
    double t;
    if (i == 0)
      t = 0;
    else if (i == steps)
      t = 1;
    else {
      if (!hasCubic(cubicStart)) continue;  // no timing curve: only the ends
      const double X = i * inv > 1 ? 1000 : std::round(1000 * i * inv);
      if (X > ip[cubicStart + 3].x && hasCubic(cubicStart + 3)) cubicStart += 3;
      const TCubic cubic(ip[cubicStart], ip[cubicStart + 1], ip[cubicStart + 2],
                         ip[cubicStart + 3]);
      double s0 = 0, s1 = 1;
      const double y = getCubicYfromX(cubic, X, s0, s1);
      if (y < 0) continue;
      t = y > 1000 ? 1 : y / 1000;
    }
    const TPointD p      = stroke.getPointAtLength(t * length);
    const TPointD before = i == 0 ? p : stroke.getPointAtLength((t - 0.02) * length);
    const TPointD after  = i == steps ? p : stroke.getPointAtLength((t + 0.02) * length);
    const TPointD d      = after - before;
    if (d.x * d.x + d.y * d.y < 1e-16) continue;
    const double angle = std::atan2(d.y, d.x) * 180 / 3.14159265;
    glPushMatrix();
    glTranslated(p.x, p.y, 0);
    glRotated(angle, 0, 0, 1);
    tglDrawSegment(TPointD(0, w + 20), TPointD(0, -20 - w));
    glPopMatrix();
    if (i == spline->getCurrentStep() && spline->getIsPlaying()) tglDrawDisk(p, 3 * w + 4);
  }
}

}  // namespace

void drawSpline(const TAffine &viewMatrix, const TRect &, bool camera3d, double pixelSize) {
  TApp *app    = TApp::instance();
  TXsheet *xsh = app->getCurrentXsheet()->getXsheet();
  if (!xsh) return;
  TStageObjectTree *tree = xsh->getStageObjectTree();
  TObjectHandle *objects = app->getCurrentObject();
  const int row          = app->getCurrentFrame()->getFrame();
  const TStageObjectId objId   = objects->getObjectId();
  const TStageObjectId pathViewerId = tree->getMotionPathViewerId();
  const bool pathViewerEditing = objects->isSpline() && objId == pathViewerId;

  // The placement every path is drawn under: the current object's parent,
  // seen through the current camera (the identity when there is no object).
  TStageObject *object = objId == TStageObjectId::NoneId || objId == pathViewerId
                             ? nullptr
                             : tree->getStageObject(objId, false);
  TAffine parent;
  double z = 0, noScaleZ = 0;
  if (object) {
    const TStageObjectId parentId = object->getParent();
    if (parentId != TStageObjectId::NoneId) parent = xsh->getPlacement(parentId, row);
    z        = xsh->getZ(objId, row);
    noScaleZ = object->getGlobalNoScaleZ();
  }
  TAffine pathAff;
  if (!camera3d) {
    const TStageObjectId cameraId = tree->getCurrentCameraId();
    pathAff = viewMatrix * TStageObject::perspective(xsh->getPlacement(cameraId, row),
                                                     xsh->getZ(cameraId, row), parent, z,
                                                     noScaleZ);
  }
  auto setPathTransform = [&] {
    if (camera3d) {
      tglMultMatrix(parent);
      glTranslated(0, 0, z);
    }
    tglMultMatrix(pathAff);
  };

  // The path being edited, with its control points numbered and the centre
  // of the object that follows it.
  if (objects->isSpline() && object && object->getSpline()) {
    const TStageObjectSpline *spline = object->getSpline();
    if (spline->getStroke().empty()) return;
    const TStroke stroke = overlaySplineStroke(spline);
    glPushMatrix();
    setPathTransform();
    glColor3d(1, 0.5, 0);
    glLineStipple(1, 0x18FF);
    glEnable(GL_LINE_STIPPLE);
    overlayDrawSampledPath(stroke, pixelSize);
    glDisable(GL_LINE_STIPPLE);
    const int count = stroke.getControlPointCount();
    for (int k = 0; k <= (count - 1) / 4; ++k)
      tglDrawText(stroke.getControlPoint(4 * k), std::to_string(k));
    glPushMatrix();
    const TPointD centre = object->getPlacement(row) * (object->getCenter(row) * Stage::inch);
    tglMultMatrix(parent.inv() * TTranslation(centre));
    tglDrawDisk(TPointD(), 5 * std::sqrt(tglGetPixelSize2()));
    glPopMatrix();
    glPopMatrix();
  }

  // Every active path, and the one of the motion-path panel being edited.
  const TStageObject *pathViewer = tree->getStageObject(pathViewerId, false);
  const TStageObjectSpline *editedInPanel =
      pathViewer && pathViewer->getSpline() ? pathViewer->getSpline() : objects->getCurrentSpline();
  // The repaint's line width; the screen's ratio stands for the viewer's.
  const double lineWidth = getDevicePixelRatio();
  for (int i = 0; i < tree->getSplineCount(); ++i) {
    const TStageObjectSpline *spline = tree->getSpline(i);
    if (!spline) continue;
    if (!spline->getActive() && !(pathViewerEditing && spline == editedInPanel)) continue;
    if (spline->getStroke().empty()) continue;  // nothing to draw; the others still are
    const TStroke stroke = overlaySplineStroke(spline);
    glPushMatrix();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);
    setPathTransform();
    glLineWidth(spline->getWidth());
    const std::array<double, 3> color = getMotionPathColor(spline->getColor());
    glColor3d(color[0], color[1], color[2]);
    overlayDrawSampledPath(stroke, pixelSize);
    overlayDrawStepMarks(spline, stroke);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_BLEND);
    glLineWidth(lineWidth);
    glPopMatrix();
  }
}
