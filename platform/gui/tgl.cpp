#include "tgl.h"

#include <QGuiApplication>

#include <GL/gl.h>
#include <GL/freeglut.h>

#include <algorithm>
#include <cmath>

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

void tglDrawText(const TPointD &pos, const std::string &text, TGlStrokeFont font) {
  if (!tglGlutReady()) return;
  void *glutFont = tglStrokeFont(font);
  glPushMatrix();
  glTranslated(pos.x, pos.y, 0);
  glScaled(kTglTextScale, kTglTextScale, kTglTextScale);
  for (unsigned char c : text)
    if (c >= 32 && c < 127) glutStrokeCharacter(glutFont, c);
  glPopMatrix();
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
