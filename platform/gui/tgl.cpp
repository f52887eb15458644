#include "tgl.h"

#include <QGuiApplication>

#include <GL/gl.h>
#include <GL/freeglut.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

namespace {

// Stroke glyphs are about 100 units tall; the viewers' texts are ~7 units.
const double kTglTextScale = 0.07;

void *tglStrokeFont(TGlStrokeFont font) {
  return font == TGL_STROKE_MONO_ROMAN ? GLUT_STROKE_MONO_ROMAN : GLUT_STROKE_ROMAN;
}

// GLUT's fonts need glutInit, which ends the process when it finds no X
// display: it is run only on the X platform, once.
bool tglGlutReady() {
  static bool ready = [] {
    if (glutGet(GLUT_INIT_STATE)) return true;
    if (QGuiApplication::platformName() != "xcb") return false;
    int argc        = 1;
    char name[]     = "quilbo";
    char *argv[]    = {name, nullptr};
    glutInit(&argc, argv);
    return true;
  }();
  return ready;
}

}  // namespace

double tglGetPixelSize2() {
  GLdouble mv[16], pr[16];
  GLint viewport[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, mv);
  glGetDoublev(GL_PROJECTION_MATRIX, pr);
  glGetIntegerv(GL_VIEWPORT, viewport);
  // The 2x2 linear part of projection x model-view (column-major), scaled
  // from clip units to window pixels: pixels per unit along x and y.
  double m[2][2];
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += pr[k * 4 + r] * mv[c * 4 + k];
      m[r][c] = sum * (r == 0 ? viewport[2] : viewport[3]) * 0.5;
    }
  const double det = std::fabs(m[0][0] * m[1][1] - m[0][1] * m[1][0]);
  return 1.0 / std::max(det, 1e-12);
}

namespace {

// One character of a stroke font as plain segments (x0, y0, x1, y1 in font
// units, base line at 0) and the advance the font moves on by after it.
struct StrokeGlyph {
  std::vector<float> segments;
  float advance = 0;
  bool captured = false;
};

// Lets GLUT draw the character into a feedback buffer under a projection that
// gives window coordinates equal to font units shifted by kOrigin, and keeps
// what comes back; glyphs reach at most a few hundred units from their
// origin. Empty and not captured when the buffer is too small or GL reports
// no feedback.
StrokeGlyph captureStrokeGlyph(void *glutFont, unsigned char c) {
  const float kOrigin = 1024;
  StrokeGlyph glyph;
  std::vector<GLfloat> buffer(8192);
  glPushAttrib(GL_VIEWPORT_BIT | GL_TRANSFORM_BIT | GL_ENABLE_BIT);
  for (GLenum plane = GL_CLIP_PLANE0; plane <= GL_CLIP_PLANE5; ++plane) glDisable(plane);
  glViewport(0, 0, GLsizei(2 * kOrigin), GLsizei(2 * kOrigin));
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(-kOrigin, kOrigin, -kOrigin, kOrigin, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glFeedbackBuffer(GLsizei(buffer.size()), GL_2D, buffer.data());
  glRenderMode(GL_FEEDBACK);
  glutStrokeCharacter(glutFont, c);
  // The font has moved the origin on by the advance: a point there tells it.
  glBegin(GL_POINTS);
  glVertex2f(0, 0);
  glEnd();
  const GLint count = glRenderMode(GL_RENDER);
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glPopAttrib();
  if (count <= 0) return glyph;

  bool advanceSeen = false;
  for (GLint i = 0; i < count;) {
    const GLint token = GLint(buffer[size_t(i++)]);
    if ((token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) && i + 4 <= count) {
      for (int k = 0; k < 4; ++k) glyph.segments.push_back(buffer[size_t(i + k)] - kOrigin);
      i += 4;
    } else if (token == GL_POINT_TOKEN && i + 2 <= count) {
      glyph.advance = buffer[size_t(i)] - kOrigin;
      advanceSeen   = true;
      i += 2;
    } else if (token == GL_POLYGON_TOKEN && i < count) {
      i += 1 + 2 * GLint(buffer[size_t(i)]);
    } else if (token == GL_PASS_THROUGH_TOKEN || token == GL_BITMAP_TOKEN ||
               token == GL_DRAW_PIXEL_TOKEN || token == GL_COPY_PIXEL_TOKEN) {
      i += token == GL_PASS_THROUGH_TOKEN ? 1 : 2;
    } else {
      return StrokeGlyph();  // not what GLUT's stroke fonts draw
    }
  }
  glyph.captured = advanceSeen;
  if (!advanceSeen) glyph.segments.clear();
  return glyph;
}

// The glyph of c, captured on first use (a GL context must be current).
// One that could not be captured is not tried again: GLUT draws it, and a
// kept glyph never changes under a thread drawing it.
const StrokeGlyph &strokeGlyph(void *glutFont, unsigned char c) {
  static std::mutex mutex;
  static std::map<std::pair<void *, unsigned char>, StrokeGlyph> glyphs;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = glyphs.find({glutFont, c});
  if (it == glyphs.end())
    it = glyphs.emplace(std::make_pair(glutFont, c), captureStrokeGlyph(glutFont, c)).first;
  return it->second;
}

// Draws the texts' lines as one primitive, or character by character through
// GLUT where a glyph could not be captured.
void drawStrokeTexts(const std::vector<std::pair<TPointD, std::string>> &texts, void *glutFont) {
  // The glyphs are captured before the primitive begins: feedback cannot
  // be set up inside it.
  std::vector<std::vector<const StrokeGlyph *>> glyphs(texts.size());
  std::vector<bool> captured(texts.size(), true);
  for (size_t t = 0; t < texts.size(); ++t)
    for (unsigned char c : texts[t].second) {
      if (c < 32 || c >= 127) continue;
      const StrokeGlyph &glyph = strokeGlyph(glutFont, c);
      glyphs[t].push_back(&glyph);
      if (!glyph.captured) captured[t] = false;
    }
  glBegin(GL_LINES);
  for (size_t t = 0; t < texts.size(); ++t) {
    if (!captured[t]) continue;
    const TPointD &pos = texts[t].first;
    double advance     = 0;
    for (const StrokeGlyph *glyph : glyphs[t]) {
      const std::vector<float> &v = glyph->segments;
      for (size_t k = 0; k + 1 < v.size(); k += 2)
        glVertex2d(pos.x + kTglTextScale * (advance + v[k]), pos.y + kTglTextScale * v[k + 1]);
      advance += glyph->advance;
    }
  }
  glEnd();
  for (size_t t = 0; t < texts.size(); ++t) {
    if (captured[t]) continue;
    glPushMatrix();
    glTranslated(texts[t].first.x, texts[t].first.y, 0);
    glScaled(kTglTextScale, kTglTextScale, kTglTextScale);
    for (unsigned char c : texts[t].second)
      if (c >= 32 && c < 127) glutStrokeCharacter(glutFont, c);
    glPopMatrix();
  }
}

}  // namespace

void tglDrawText(const TPointD &pos, const std::string &text, TGlStrokeFont font) {
  if (!tglGlutReady()) return;
  drawStrokeTexts({{pos, text}}, tglStrokeFont(font));
}

void tglDrawTexts(const std::vector<std::pair<TPointD, std::string>> &texts, TGlStrokeFont font) {
  if (!tglGlutReady() || texts.empty()) return;
  drawStrokeTexts(texts, tglStrokeFont(font));
}

double tglGetTextWidth(const std::string &text, TGlStrokeFont font) {
  if (!tglGlutReady()) return 0;
  void *glutFont = tglStrokeFont(font);
  double width   = 0;
  for (unsigned char c : text)
    if (c >= 32 && c < 127) width += glutStrokeWidth(glutFont, c);
  return width * kTglTextScale;
}

void tglMultMatrix(const TAffine &aff) {
  const GLdouble m[16] = {aff.a11, aff.a21, 0, 0, aff.a12, aff.a22, 0, 0,
                          0,       0,       1, 0, aff.a13, aff.a23, 0, 1};
  glMultMatrixd(m);
}

void tglDrawSegment(const TPointD &p0, const TPointD &p1) {
  glBegin(GL_LINES);
  glVertex2d(p0.x, p0.y);
  glVertex2d(p1.x, p1.y);
  glEnd();
}

void tglDrawRect(const TRectD &rect) {
  glBegin(GL_LINE_LOOP);
  glVertex2d(rect.x0, rect.y0);
  glVertex2d(rect.x1, rect.y0);
  glVertex2d(rect.x1, rect.y1);
  glVertex2d(rect.x0, rect.y1);
  glEnd();
}

void tglFillRect(const TRectD &rect) {
  glBegin(GL_QUADS);
  glVertex2d(rect.x0, rect.y0);
  glVertex2d(rect.x1, rect.y0);
  glVertex2d(rect.x1, rect.y1);
  glVertex2d(rect.x0, rect.y1);
  glEnd();
}

void tglDrawDisk(const TPointD &center, double radius) {
  if (radius <= 0) return;
  // About one side per two pixels of circumference, 8 to 256 sides.
  const double pixel = std::sqrt(tglGetPixelSize2());
  const int sides =
      std::clamp(int(std::ceil(M_PI * radius / std::max(pixel, 1e-9))), 8, 256);
  glBegin(GL_TRIANGLE_FAN);
  glVertex2d(center.x, center.y);
  for (int i = 0; i <= sides; ++i) {
    const double a = 2 * M_PI * i / sides;
    glVertex2d(center.x + radius * std::cos(a), center.y + radius * std::sin(a));
  }
  glEnd();
}
