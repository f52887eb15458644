#include "viewerdraw.h"

#include "cameratestcheck.h"
#include "cleanupparameters.h"
#include "cleanuppreviewcheck.h"
#include "glwidgetforhighdpi.h"
#include "kravocheck.h"
#include "kravoscene.h"
#include "preferences.h"
#include "ruler.h"
#include "sceneviewer.h"
#include "subcameramanager.h"
#include "stage.h"
#include "tapp.h"
#include "tcamera.h"
#include "tcolumnhandle.h"
#include "tenv.h"
#include "tframehandle.h"
#include "tgl.h"
#include "tpixel.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <QOpenGLContext>
#include <QOpenGLContextGroup>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

KravoScene *viewerDrawScene() { return TApp::instance()->getCurrentScene()->getScene(); }

TXsheet *viewerDrawXsheet() { return TApp::instance()->getCurrentXsheet()->getXsheet(); }

int viewerDrawRow() { return TApp::instance()->getCurrentFrame()->getFrame(); }

double viewerDrawRatio(const QWidget *widget) { return getDevicePixelRatio(widget); }

void glColorPixel(const TPixel32 &c) { glColor4ub(c.r, c.g, c.b, c.m); }

// The 16-texel alpha texture of a stipple pattern, one per group of contexts
// sharing objects and pattern; 0 without a current context.
GLuint stippleTexture(unsigned short pattern) {
  static std::map<std::pair<const QOpenGLContextGroup *, unsigned short>, GLuint> textures;
  const QOpenGLContext *context = QOpenGLContext::currentContext();
  if (!context) return 0;
  QOpenGLContextGroup *group = context->shareGroup();
  auto it                    = textures.find({group, pattern});
  if (it != textures.end()) return it->second;
  if (std::none_of(textures.begin(), textures.end(),
                   [group](const auto &entry) { return entry.first.first == group; }))
    QObject::connect(group, &QObject::destroyed, [group] {
      for (auto e = textures.begin(); e != textures.end();)
        e = e->first.first == group ? textures.erase(e) : std::next(e);
    });
  unsigned char texels[16];
  for (int i = 0; i < 16; ++i) texels[i] = (pattern >> i) & 1 ? 255 : 0;
  GLuint id = 0;
  glPushAttrib(GL_TEXTURE_BIT);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_1D, id);
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexImage1D(GL_TEXTURE_1D, 0, GL_ALPHA8, 16, 0, GL_ALPHA, GL_UNSIGNED_BYTE, texels);
  glPopClientAttrib();
  glPopAttrib();
  textures[{group, pattern}] = id;
  return id;
}

// Stippled lines in the current colour (factor 1). GL's own stipple makes
// Mesa's software rasteriser cut every line into one primitive per dash on
// the CPU; here each line stays one primitive, textured with the pattern
// along its longer window axis, and an alpha test drops the same pixels.
// Without a context group, in perspective, or in a fully transparent colour
// (whose pixels the alpha test would drop), GL's stipple draws them.
class StippledLines {
public:
  explicit StippledLines(unsigned short pattern) {
    GLdouble mv[16], pr[16];
    GLint vp[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    glGetDoublev(GL_PROJECTION_MATRIX, pr);
    glGetIntegerv(GL_VIEWPORT, vp);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        double sum = 0;
        for (int k = 0; k < 4; ++k) sum += pr[k * 4 + r] * mv[c * 4 + k];
        m_toClip[r][c] = sum;
      }
    m_viewport[0] = vp[0], m_viewport[1] = vp[1], m_viewport[2] = vp[2], m_viewport[3] = vp[3];
    // In perspective the texture would not follow the window's pixels.
    const bool flat = m_toClip[3][0] == 0 && m_toClip[3][1] == 0 && m_toClip[3][3] > 0;
    GLfloat color[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    const GLuint texture = flat && color[3] > 0 ? stippleTexture(pattern) : 0;
    if (!texture) {
      glLineStipple(1, pattern);
      glEnable(GL_LINE_STIPPLE);
      return;
    }
    m_textured = true;
    // The few states changed, kept by hand: pushing the texture attributes
    // would copy and restore every texture unit's state at each use.
    m_saved.texture1D = glIsEnabled(GL_TEXTURE_1D);
    m_saved.texture2D = glIsEnabled(GL_TEXTURE_2D);
    m_saved.stipple   = glIsEnabled(GL_LINE_STIPPLE);
    m_saved.alphaTest = glIsEnabled(GL_ALPHA_TEST);
    glGetIntegerv(GL_TEXTURE_BINDING_1D, &m_saved.binding1D);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &m_saved.envMode);
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &m_saved.alphaFunc);
    glGetFloatv(GL_ALPHA_TEST_REF, &m_saved.alphaRef);
    glDisable(GL_LINE_STIPPLE);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_1D);
    glBindTexture(GL_TEXTURE_1D, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0);
  }
  ~StippledLines() {
    if (!m_textured) {
      glDisable(GL_LINE_STIPPLE);
      return;
    }
    auto setEnabled = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
    glAlphaFunc(GLenum(m_saved.alphaFunc), m_saved.alphaRef);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, m_saved.envMode);
    glBindTexture(GL_TEXTURE_1D, GLuint(m_saved.binding1D));
    setEnabled(GL_ALPHA_TEST, m_saved.alphaTest);
    setEnabled(GL_LINE_STIPPLE, m_saved.stipple);
    setEnabled(GL_TEXTURE_2D, m_saved.texture2D);
    setEnabled(GL_TEXTURE_1D, m_saved.texture1D);
  }
  StippledLines(const StippledLines &) = delete;
  StippledLines &operator=(const StippledLines &) = delete;

  // GL_LINES or GL_LINE_STRIP: the pattern restarts with each line of the
  // first and runs on through the second, as GL's stipple does.
  void begin(GLenum mode) {
    m_mode = mode;
    m_points.clear();
    if (!m_textured) glBegin(mode);
  }
  void vertex(double x, double y) {
    if (m_textured)
      m_points.emplace_back(x, y);
    else
      glVertex2d(x, y);
  }
  void end() {
    if (!m_textured) {
      glEnd();
      return;
    }
    // Drawn as separate lines, each textured from where it enters the
    // viewport: the pattern counts the pixels drawn, from bit 0, as Mesa's
    // stipple does after clipping (a strip's count goes on by whole pixels).
    glBegin(GL_LINES);
    const bool strip = m_mode == GL_LINE_STRIP;
    double run       = 0;
    for (size_t i = 0; i + 1 < m_points.size(); i += strip ? 1 : 2) {
      if (!strip) run = 0;
      const TPointD a = window(m_points[i]), b = window(m_points[i + 1]);
      const double length = std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y));
      double t0 = 0, t1 = 1;
      if (!clipToViewport(a, b, t0, t1)) continue;
      // The texture coordinate at t counts the pixels from the entry point.
      // Bit i goes to the pixel whose diamond the line leaves within its
      // i-th pixel, which lies before the pixel's centre by half a pixel
      // less the line's offset from that centre across its direction.
      const bool xMajor   = std::fabs(b.x - a.x) >= std::fabs(b.y - a.y);
      const double minor  = xMajor ? a.y + t0 * (b.y - a.y) : a.x + t0 * (b.x - a.x);
      const double offset = std::fabs(minor - std::floor(minor) - 0.5);
      const double entry  = run - t0 * length + 0.5 - offset - 1e-6;
      glTexCoord1d(entry / 16);
      glVertex2d(m_points[i].x, m_points[i].y);
      glTexCoord1d((entry + length) / 16);
      glVertex2d(m_points[i + 1].x, m_points[i + 1].y);
      run += std::ceil((t1 - t0) * length);
    }
    glEnd();
  }

private:
  struct {
    GLboolean texture1D = GL_FALSE, texture2D = GL_FALSE, stipple = GL_FALSE, alphaTest = GL_FALSE;
    GLint binding1D = 0, envMode = GL_MODULATE, alphaFunc = GL_ALWAYS;
    GLfloat alphaRef = 0;
  } m_saved;

  TPointD window(const TPointD &p) const {
    double clip[4];
    for (int r = 0; r < 4; ++r)
      clip[r] = m_toClip[r][0] * p.x + m_toClip[r][1] * p.y + m_toClip[r][3];
    const double w = std::fabs(clip[3]) > 1e-12 ? clip[3] : 1;
    return TPointD(m_viewport[0] + (clip[0] / w + 1) * 0.5 * m_viewport[2],
                   m_viewport[1] + (clip[1] / w + 1) * 0.5 * m_viewport[3]);
  }

  // Narrows [t0, t1] of the segment a-b to the part inside the viewport;
  // false when none is.
  bool clipToViewport(const TPointD &a, const TPointD &b, double &t0, double &t1) const {
    const double d[2] = {b.x - a.x, b.y - a.y}, p0[2] = {a.x, a.y};
    for (int axis = 0; axis < 2; ++axis) {
      const double lo = m_viewport[axis], hi = m_viewport[axis] + m_viewport[axis + 2];
      if (d[axis] == 0) {
        if (p0[axis] < lo || p0[axis] > hi) return false;
        continue;
      }
      double ta = (lo - p0[axis]) / d[axis], tb = (hi - p0[axis]) / d[axis];
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta), t1 = std::min(t1, tb);
    }
    return t0 < t1;
  }

  bool m_textured = false;
  double m_toClip[4][4] = {};
  double m_viewport[4]  = {};
  GLenum m_mode         = GL_LINES;
  std::vector<TPointD> m_points;
};

// The outline of a frame as the viewers draw it: the right and top edges
// one pixel in, so they fall on the frame's last pixels.
void drawFrameOutline(const TRectD &r, double px, StippledLines &lines) {
  lines.begin(GL_LINE_STRIP);
  lines.vertex(r.x0, r.y0);
  lines.vertex(r.x0, r.y1 - px);
  lines.vertex(r.x1 - px, r.y1 - px);
  lines.vertex(r.x1 - px, r.y0);
  lines.vertex(r.x0, r.y0);
  lines.end();
}

// The table's background colour: black with the black-background check.
TPixel32 tableBackgroundColor() {
  if (KravoCheck::instance()->getChecks() & KravoCheck::eBlackBg) return TPixel32::Black;
  const QColor c = Preferences::instance()->getColorValue(viewerBGColor);
  return TPixel32(c.red(), c.green(), c.blue(), c.alpha());
}

// The 120 points of the unit circle the disk is made of, 3 degrees apart.
const std::vector<TPointD> &diskSinCosTable() {
  static const std::vector<TPointD> table = [] {
    std::vector<TPointD> points(120);
    for (int i = 0; i < 120; ++i) {
      const double a = i * 2 * M_PI / 120;
      points[i]      = TPointD(std::cos(a), std::sin(a));
    }
    return points;
  }();
  return table;
}

// The visible area in the current model-view's units.
TRectD viewerDrawVisibleBounds(const SceneViewer *viewer) {
  GLdouble m[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, m);
  const TAffine aff(m[0], m[4], m[12], m[1], m[5], m[13]);
  const double ratio = viewerDrawRatio(viewer);
  return ViewerDraw::visibleBounds(aff, viewer->width() * ratio, viewer->height() * ratio);
}

void viewerDrawSegments(const std::vector<ViewerDraw::Segment> &segments) {
  glBegin(GL_LINES);
  for (const ViewerDraw::Segment &s : segments) {
    glVertex2d(s.first.x, s.first.y);
    glVertex2d(s.second.x, s.second.y);
  }
  glEnd();
}

}  // namespace

namespace ViewerDraw {

TRectD getCameraRect() {
  KravoScene *scene = viewerDrawScene();
  if (!scene) return TRectD();
  if (CleanupPreviewCheck::instance()->isEnabled() || CameraTestCheck::instance()->isEnabled()) {
    if (CleanupParameters *cp = scene->getProperties()->getCleanupParameters())
      return cp->m_camera.getStageRect();
  }
  TCamera *camera = scene->getCurrentCamera();
  return camera ? camera->getStageRect() : TRectD();
}

void drawColorcard(unsigned char channel) {
  KravoScene *scene = viewerDrawScene();
  if (!scene) return;
  TPixel32 color = (KravoCheck::instance()->getChecks() & KravoCheck::eBlackBg)
                       ? TPixel32::Black
                       : scene->getProperties()->getBgColor();
  if (channel == 0)
    color.m = 255;
  else if (channel == 8)
    color = TPixel32(color.m, color.m, color.m, color.m);
  else {
    if (!(channel & 1)) color.r = 0;
    if (!(channel & 2)) color.g = 0;
    if (!(channel & 4)) color.b = 0;
  }
  glColorPixel(color);
  tglFillRect(getCameraRect());
}

void drawCameraMask(SceneViewer *viewer) {
  const TRectD c = getCameraRect();
  const TRectD v = viewerDrawVisibleBounds(viewer);

  QColor maskColor = Preferences::instance()->getBoolValue(useThemeViewerColors)
                         ? viewer->m_previewBgColor
                         : Preferences::instance()->getColorValue(previewBGColor);
  if (!maskColor.isValid()) maskColor = Preferences::instance()->getColorValue(previewBGColor);
  const double alpha = std::clamp(int(CameraViewTransparency), 0, 100) / 100.0;
  glColor4d(maskColor.redF(), maskColor.greenF(), maskColor.blueF(), alpha);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  for (const TRectD &band : cameraMaskBands(c, v)) tglFillRect(band);
  glDisable(GL_BLEND);
}

void drawGridsAndOverlays(SceneViewer *, double) {
  glDisable(GL_BLEND);
  glDisable(GL_LINE_SMOOTH);
}

void drawCameraOverlays(const SceneViewer *viewer, double) {
  const double ratio = viewerDrawRatio(viewer->viewerWidget() ? viewer->viewerWidget() : viewer);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_LINE_SMOOTH);
  glColor4d(1, 0.3, 1, std::clamp(int(GuideOpacity), 0, 100) / 100.0);
  glLineWidth(0.5 * ratio);

  viewerDrawSegments(compositionGuideLines(getCameraRect(), int(ShowRuleOfThirds) != 0,
                                           int(ShowGoldenRatio) != 0));
  glLineWidth(1.0 * ratio);
  glDisable(GL_LINE_SMOOTH);
  glDisable(GL_BLEND);
}

void drawCamera(unsigned long flags, double pixelSize) {
  const TRectD rect        = getCameraRect();
  const bool cleanupPreview = CleanupPreviewCheck::instance()->isEnabled();

  if (flags & CAMERA_REFERENCE)
    glColor3d(1, 0, 1);
  else
    glColor3d(1, 0, 0);
  {
    StippledLines lines((flags & CAMERA_REFERENCE) ? 0xFFFC
                        : (flags & SOLID_LINE)     ? 0xFFFF
                                                   : 0xCCCC);
    drawFrameOutline(rect, pixelSize, lines);

    // An X of 5% of the frame's size on the camera's centre.
    const double dx = 0.05 * rect.x0, dy = 0.05 * rect.y0;
    lines.begin(GL_LINES);
    lines.vertex(-dx, -dy), lines.vertex(dx, dy);
    lines.vertex(-dx, dy), lines.vertex(dx, -dy);
    lines.end();
  }

  if (!(flags & CAMERA_3D)) {
    std::string name;
    if (cleanupPreview)
      name = "Cleanup Camera";
    else if (TXsheet *xsh = viewerDrawXsheet()) {
      const TStageObjectId cameraId = xsh->getStageObjectTree()->getCurrentCameraId();
      if (TStageObject *camera = xsh->getStageObject(cameraId)) name = camera->getName();
    }
    glPushMatrix();
    glTranslated(rect.x0, rect.y1 + 4, 0);
    glScaled(2, 2, 2);
    tglDrawText(TPointD(0, 0), name);
    glPopMatrix();
  }

  // The preview sub-camera: the rectangle being edited, else the camera's.
  if ((flags & SUBCAMERA) && !cleanupPreview) {
    const PreviewSubCameraManager *manager = PreviewSubCameraManager::instance();
    const TRect interest                   = manager->getEditingCameraInterestRect();
    if (interest.x1 >= interest.x0 && interest.y1 >= interest.y0) {
      glColor3d(1, 0, 1);
      StippledLines lines(0xCCCC);
      drawFrameOutline(manager->getEditingCameraInterestStageRect(), pixelSize, lines);
    }
  }
}

void draw3DFrame(double minZ, double phi) {
  const double a = Stage::bigBoxSize[0], b = Stage::bigBoxSize[1];
  const double xw = phi < 0 ? -a : a;
  auto line = [](double x0, double y0, double z0, double x1, double y1, double z1) {
    glVertex3d(x0, y0, z0);
    glVertex3d(x1, y1, z1);
  };
  glColor3d(0.9, 0.9, 0.86);
  glBegin(GL_LINES);
  line(-a, -b, minZ, -a, -b, 1000);
  line(a, -b, minZ, a, -b, 1000);
  line(xw, b, minZ, xw, b, 1000);
  line(-a, -b, minZ, a, -b, minZ);
  line(xw, -b, minZ, xw, b, minZ);
  line(-a, -b, 1000, a, -b, 1000);
  line(xw, -b, 1000, xw, b, 1000);
  glEnd();
  glColor3d(0.7, 0.7, 0.7);
  glBegin(GL_LINES);
  line(0, -b, minZ, 0, -b, 1000);
  line(xw, 0, minZ, xw, 0, 1000);
  glEnd();
}

void draw3DCamera(unsigned long flags, double zmin, double phi) {
  TXsheet *xsh = viewerDrawXsheet();
  if (!xsh) return;
  const int row                 = viewerDrawRow();
  const TStageObjectId cameraId = xsh->getStageObjectTree()->getCurrentCameraId();
  const TAffine camAff          = xsh->getPlacement(cameraId, row);
  const double zcam             = xsh->getZ(cameraId, row);
  const TRectD r                = getCameraRect();
  const std::array<TPointD, 4> corners = {camAff * TPointD(r.x0, r.y0), camAff * TPointD(r.x1, r.y0),
                                          camAff * TPointD(r.x1, r.y1), camAff * TPointD(r.x0, r.y1)};
  const int column = TApp::instance()->getCurrentColumn()->getColumnIndex();
  const double zcol = column >= 0 ? xsh->getZ(TStageObjectId::ColumnId(column), row) : 0;
  const std::vector<double> levels = cameraCageLevels(zcam, zmin, column >= 0, zcol);
  auto cornersAt = [&](double z, TPointD out[4]) {
    const std::array<TPointD, 4> c = cameraCageCorners(corners, zcam, z);
    std::copy(c.begin(), c.end(), out);
  };
  // In perspective: GL's own stipple.
  glLineStipple(1, (flags & CAMERA_REFERENCE) ? 0xFFFC : 0xCCCC);
  glEnable(GL_LINE_STIPPLE);
  const double floorY = -Stage::bigBoxSize[1];
  const double wallX  = phi < 0 ? -Stage::bigBoxSize[0] : Stage::bigBoxSize[0];

  for (double z : levels) {
    TPointD c[4];
    cornersAt(z, c);
    glColor3d(1, 0.8, 0.8);
    glBegin(GL_LINES);
    glVertex3d(c[0].x, floorY, z), glVertex3d(c[1].x, floorY, z);
    glVertex3d(wallX, c[1].y, z), glVertex3d(wallX, c[2].y, z);
    glEnd();
    glColor3d(1, 0, 0);
    glBegin(GL_LINE_STRIP);
    for (int j = 0; j <= 4; ++j) glVertex3d(c[j % 4].x, c[j % 4].y, z);
    glEnd();
  }
  if (levels.size() >= 2) {
    const double za = levels.front(), zb = levels.back();
    TPointD a[4], b[4];
    cornersAt(za, a);
    cornersAt(zb, b);
    glColor3d(1, 0.8, 0.8);
    glBegin(GL_LINES);
    glVertex3d(a[0].x, floorY, za), glVertex3d(b[0].x, floorY, zb);
    glVertex3d(a[1].x, floorY, za), glVertex3d(b[1].x, floorY, zb);
    glVertex3d(wallX, a[1].y, za), glVertex3d(wallX, b[1].y, zb);
    glVertex3d(wallX, a[2].y, za), glVertex3d(wallX, b[2].y, zb);
    glEnd();
    glColor3d(1, 0, 0);
    glBegin(GL_LINES);
    for (int j = 0; j < 4; ++j) glVertex3d(a[j].x, a[j].y, za), glVertex3d(b[j].x, b[j].y, zb);
    glEnd();
  }
  glDisable(GL_LINE_STIPPLE);
}

void drawFieldGuide() {
  KravoScene *scene = viewerDrawScene();
  if (!scene) return;
  const TSceneProperties *sp = scene->getProperties();
  const FieldGuideShape guide =
      fieldGuideShape(sp->getFieldGuideSize(), sp->getFieldGuideAspectRatio());
  glColor3d(0.4, 0.4, 0.4);
  viewerDrawSegments(guide.lines);
  std::vector<std::pair<TPointD, std::string>> labels;
  labels.reserve(guide.labels.size());
  for (const auto &label : guide.labels) labels.emplace_back(label.first, std::to_string(label.second));
  tglDrawTexts(labels);
}

bool getShowFieldGuide() { return int(ShowFieldGuide) == 1; }

unsigned int createDiskDisplayList() {
  const std::vector<TPointD> &table = diskSinCosTable();
  const GLuint id                   = glGenLists(1);
  const double r                    = 10 * Stage::inch;
  glNewList(id, GL_COMPILE);
  glColor3d(0.6, 0.65, 0.7);
  glBegin(GL_POLYGON);
  for (const TPointD &p : table) glVertex2d(r * p.x, r * p.y);
  glEnd();
  glColor3d(0, 0, 0);
  glBegin(GL_LINE_STRIP);
  for (const TPointD &p : table) glVertex2d(r * p.x, r * p.y);
  glVertex2d(r * table[0].x, r * table[0].y);
  glEnd();
  // The opening across the disk, from the 321-39 degree arc to the
  // 141-219 degree arc.
  glColorPixel(tableBackgroundColor());
  glBegin(GL_POLYGON);
  const double r2 = 0.9 * r;
  for (int i = 107; i < 120; ++i) glVertex2d(r2 * table[i].x, r2 * table[i].y);
  for (int i = 0; i <= 13; ++i) glVertex2d(r2 * table[i].x, r2 * table[i].y);
  for (int i = 47; i <= 73; ++i) glVertex2d(r2 * table[i].x, r2 * table[i].y);
  glEnd();
  glColor4d(0, 0, 0, 1);
  glEndList();
  return id;
}

void drawDisk(int &displayListId) {
  // The colour each list was built with, per group of contexts sharing lists:
  // every viewer's list follows a change of colour, not just the first one
  // drawn after it.
  static std::map<std::pair<const void *, int>, TPixel32> builtWith;
  const QOpenGLContext *context = QOpenGLContext::currentContext();
  const void *space = context ? static_cast<const void *>(context->shareGroup()) : nullptr;

  const TPixel32 bgColor = tableBackgroundColor();
  auto it = displayListId == -1 ? builtWith.end() : builtWith.find({space, displayListId});
  if (it == builtWith.end() || it->second != bgColor) {
    // The old list of this context is no longer drawn: free it.
    if (it != builtWith.end()) {
      builtWith.erase(it);
      if (glIsList(GLuint(displayListId))) glDeleteLists(GLuint(displayListId), 1);
    }
    displayListId                        = int(createDiskDisplayList());
    builtWith[{space, displayListId}] = bgColor;
  }
  glCallList(GLuint(displayListId));
}

void drawSafeArea() {
  glColor3d(1, 0, 0);
  StippledLines lines(0xCCCC);
  QList<QList<double>> entries;
  getSafeAreaSizeList(entries);
  for (const SafeAreaRect &area : safeAreaRects(getCameraRect(), entries)) {
    glColorPixel(area.color);
    const TRectD &r = area.rect;
    lines.begin(GL_LINE_STRIP);
    lines.vertex(r.x0, r.y0), lines.vertex(r.x1, r.y0), lines.vertex(r.x1, r.y1);
    lines.vertex(r.x0, r.y1), lines.vertex(r.x0, r.y0);
    lines.end();
  }
}

void drawGridAndGuides(SceneViewer *viewer, double scale, Ruler *vRuler, Ruler *hRuler, bool) {
  const int vGuideCount = vRuler ? vRuler->getGuideCount() : 0;
  const int hGuideCount = hRuler ? hRuler->getGuideCount() : 0;
  if (vGuideCount == 0 && hGuideCount == 0) return;

  const double ratio = viewerDrawRatio(viewer);
  const TRectD extent =
      guideExtent(viewer->getViewMatrix(), int(viewer->width() * ratio),
                  int(viewer->height() * ratio), scale);
  if (extent.x0 > extent.x1) return;
  const double x0 = extent.x0, x1 = extent.x1, y0 = extent.y0, y1 = extent.y1;

  glColor3d(0.7, 0.7, 0.7);
  StippledLines lines(0xAAAA);
  lines.begin(GL_LINES);
  for (int i = 0; i < hGuideCount; ++i) {
    const double x = hRuler->getGuide(i);
    lines.vertex(x, y0), lines.vertex(x, y1);
  }
  for (int i = 0; i < vGuideCount; ++i) {
    const double y = vRuler->getGuide(i);
    lines.vertex(x0, y), lines.vertex(x1, y);
  }
  lines.end();
}

// ---------------------------------------------------------------------------
// Geometry

TRectD visibleBounds(const TAffine &modelView, double width, double height) {
  if (std::fabs(modelView.det()) < 1e-12) return TRectD();
  const TAffine inv  = modelView.inv();
  const TPointD p[4] = {inv * TPointD(0, 0), inv * TPointD(width, 0), inv * TPointD(width, height),
                        inv * TPointD(0, height)};
  TRectD box(p[0], p[0]);
  for (const TPointD &q : p) {
    box.x0 = std::min(box.x0, q.x), box.x1 = std::max(box.x1, q.x);
    box.y0 = std::min(box.y0, q.y), box.y1 = std::max(box.y1, q.y);
  }
  return box;
}

std::vector<TRectD> cameraMaskBands(const TRectD &c, const TRectD &v) {
  if (c.x0 > v.x1 || c.x1 < v.x0 || c.y0 > v.y1 || c.y1 < v.y0) return {v};
  std::vector<TRectD> bands;
  if (c.x0 >= v.x0) bands.push_back(TRectD(v.x0, v.y0, c.x0, v.y1));
  if (v.x1 >= c.x1) bands.push_back(TRectD(c.x1, v.y0, v.x1, v.y1));
  if (v.x1 > c.x0 && v.x0 < c.x1) {
    const double xa = std::max(v.x0, c.x0), xb = std::min(v.x1, c.x1);
    if (c.y0 > v.y0) bands.push_back(TRectD(xa, v.y0, xb, c.y0));
    if (v.y1 > c.y1) bands.push_back(TRectD(xa, c.y1, xb, v.y1));
  }
  return bands;
}

std::vector<Segment> compositionGuideLines(const TRectD &r, bool ruleOfThirds, bool goldenRatio) {
  std::vector<Segment> lines;
  const double lx = r.x1 - r.x0, ly = r.y1 - r.y0;
  auto vertical   = [&](double x) { lines.emplace_back(TPointD(x, r.y0), TPointD(x, r.y1)); };
  auto horizontal = [&](double y) { lines.emplace_back(TPointD(r.x0, y), TPointD(r.x1, y)); };
  if (ruleOfThirds) {
    vertical(r.x0 + lx / 3), vertical(r.x0 + 2 * lx / 3);
    horizontal(r.y0 + ly / 3), horizontal(r.y0 + 2 * ly / 3);
  }
  if (goldenRatio) {
    const double px = lx / 1.618, py = ly / 1.618;
    vertical(r.x0 + px), vertical(r.x1 - px);
    horizontal(r.y0 + py), horizontal(r.y1 - py);
  }
  return lines;
}

FieldGuideShape fieldGuideShape(int fieldGuideSize, double aspectRatio) {
  FieldGuideShape g;
  const int n         = std::max(fieldGuideSize, 4);
  const double aspect = aspectRatio > 0 ? aspectRatio : 1;
  const double lx = 0.5 * n * Stage::inch, ly = lx / aspect;
  const double ux = lx / n, uy = ly / n;
  g.fields      = n;
  g.fieldWidth  = ux;
  g.fieldHeight = uy;
  for (int i = -n; i <= n; ++i) {
    g.lines.emplace_back(TPointD(i * ux, -ly), TPointD(i * ux, ly));
    g.lines.emplace_back(TPointD(-lx, i * uy), TPointD(lx, i * uy));
  }
  g.lines.emplace_back(TPointD(-lx, -ly), TPointD(lx, ly));
  g.lines.emplace_back(TPointD(-lx, ly), TPointD(lx, -ly));
  const TPointD offset(0.03 * ux, 0.03 * uy);
  for (int i = 1; i <= n; ++i) {
    g.labels.emplace_back(TPointD(0, i * uy) + offset, i);
    g.labels.emplace_back(TPointD(0, -i * uy) + offset, i);
    g.labels.emplace_back(TPointD(-i * ux, 0) + offset, i);
    g.labels.emplace_back(TPointD(i * ux, 0) + offset, i);
  }
  return g;
}

double guideStep(double scale) {
  double step     = 10;
  const double sc = std::fabs(scale);
  // A zero or broken scale would never reach the range.
  if (!(sc > 0) || !std::isfinite(sc)) return step;
  if (step * sc < 4)
    while (step * sc < 4) step *= 5;
  else
    while (step * sc > 20) step *= 0.2;
  return step;
}

TRectD guideExtent(const TAffine &viewMatrix, int width, int height, double scale) {
  if (std::fabs(viewMatrix.det()) < 1e-12) return TRectD();
  const int hw = (width - 10) / 2, hh = (height + 10) / 2;
  const TAffine inv = viewMatrix.inv();
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  bool first = true;
  for (double x : {double(-20 - hw), double(width + 10 - hw)})
    for (double y : {double(-10 - hh), double(height + 20 - hh)}) {
      const TPointD p = inv * TPointD(x, y);
      if (first) xmin = xmax = p.x, ymin = ymax = p.y, first = false;
      xmin = std::min(xmin, p.x), xmax = std::max(xmax, p.x);
      ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
    }
  const double step = guideStep(scale);
  return TRectD(std::floor(xmin / step) * step, std::floor(ymin / step) * step,
                std::ceil(xmax / step) * step, std::ceil(ymax / step) * step);
}

std::vector<SafeAreaRect> safeAreaRects(const TRectD &camera, const QList<QList<double>> &entries) {
  const double ux = camera.x1 >= camera.x0 ? 0.5 * (camera.x1 - camera.x0) : 0;
  const double uy = camera.y1 >= camera.y0 ? 0.5 * (camera.y1 - camera.y0) : 0;
  std::vector<SafeAreaRect> rects;
  for (const QList<double> &entry : entries) {
    if (entry.size() < 2) continue;  // a rectangle needs its two sizes
    TPixel32 color = TPixel32::Red;
    if (entry.size() == 5)
      color = TPixel32(std::clamp(int(entry[2]), 0, 255), std::clamp(int(entry[3]), 0, 255),
                       std::clamp(int(entry[4]), 0, 255), 255);
    const double fx = 0.01 * entry[0] * ux, fy = 0.01 * entry[1] * uy;
    rects.push_back({TRectD(-fx, -fy, fx, fy), color});
  }
  return rects;
}

std::vector<double> cameraCageLevels(double cameraZ, double zmin, bool hasColumn, double columnZ) {
  const double znear = cameraZ + 1000 - 100;
  std::vector<double> levels{znear};
  if (znear > 0) levels.push_back(0);
  if (zmin < znear) levels.push_back(zmin);
  if (hasColumn && columnZ < znear) levels.push_back(columnZ);
  std::sort(levels.begin(), levels.end());
  return levels;
}

std::array<TPointD, 4> cameraCageCorners(const std::array<TPointD, 4> &corners, double cameraZ,
                                         double z) {
  const TPointD center = 0.5 * (corners[0] + corners[2]);
  const double f       = (cameraZ + 1000 - z) * 0.001;
  std::array<TPointD, 4> out;
  for (int j = 0; j < 4; ++j) out[j] = center + f * (corners[j] - center);
  return out;
}

}  // namespace ViewerDraw
