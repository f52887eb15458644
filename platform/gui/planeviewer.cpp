#include "planeviewer.h"

#include "stage.h"
#include "strokeoutline.h"
#include "tpalette.h"
#include "trop.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

PlaneViewer::PlaneViewer(QWidget *parent) : GLWidgetForHighDpi(parent) {
  setMouseTracking(false);
}

void PlaneViewer::setBgColor(const TPixel32 &color1, const TPixel32 &color2) {
  m_bgColor1 = color1;
  m_bgColor2 = color2;
  update();
}

void PlaneViewer::zoomView(double factor, const TPointD &center) {
  // Extreme zooms would lose the picture and make the matrix useless.
  const double zoom = std::min(std::max(m_zoom * factor, 1.0 / 64), 64.0);
  factor            = zoom / m_zoom;
  const TPointD origin(getDevPixWidth() * 0.5 + m_pan.x, getDevPixHeight() * 0.5 + m_pan.y);
  const TPointD newOrigin = center + (origin - center) * factor;
  m_pan += newOrigin - origin;
  m_zoom = zoom;
  update();
}

void PlaneViewer::panView(const TPointD &delta) {
  m_pan += delta;
  update();
}

void PlaneViewer::resetView() {
  m_zoom = 1;
  m_pan  = TPointD();
  update();
}

TAffine PlaneViewer::viewMatrix() const {
  return TTranslation(getDevPixWidth() * 0.5 + m_pan.x, getDevPixHeight() * 0.5 + m_pan.y) *
         TScale(m_zoom);
}

void PlaneViewer::resizeGL(int, int) {
  glViewport(0, 0, getDevPixWidth(), getDevPixHeight());
}

void PlaneViewer::drawBackground() {
  const int w = getDevPixWidth(), h = getDevPixHeight();
  glViewport(0, 0, w, h);
  glClearColor(m_bgColor1.r / 255.0, m_bgColor1.g / 255.0, m_bgColor1.b / 255.0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  if (m_bgColor1 == m_bgColor2) return;

  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, w, 0, h, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glColor3ub(m_bgColor2.r, m_bgColor2.g, m_bgColor2.b);
  const double size = std::max(m_chessSize * getDevPixRatio(), 1.0);
  glBegin(GL_QUADS);
  for (int j = 0; j * size < h; ++j)
    for (int i = (j & 1); i * size < w; i += 2) {
      glVertex2d(i * size, j * size);
      glVertex2d((i + 1) * size, j * size);
      glVertex2d((i + 1) * size, (j + 1) * size);
      glVertex2d(i * size, (j + 1) * size);
    }
  glEnd();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

void PlaneViewer::pushGLWorldCoordinates() {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, getDevPixWidth(), 0, getDevPixHeight(), -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  const TAffine aff = viewMatrix();
  const GLdouble m[16] = {aff.a11, aff.a21, 0, 0, aff.a12, aff.a22, 0, 0,
                          0,       0,       1, 0, aff.a13, aff.a23, 0, 1};
  glMultMatrixd(m);
}

void PlaneViewer::popGLWorldCoordinates() {
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

void PlaneViewer::draw(const TRasterP &raster, const TPalette *palette) {
  const TRaster32P ras = toDisplayRaster(raster, palette);
  if (!ras || ras->getLx() <= 0 || ras->getLy() <= 0) return;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, m_zoom >= 2 ? GL_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, ras->getWrap());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, ras->getLx(), ras->getLy(), 0, GL_BGRA,
               GL_UNSIGNED_BYTE, ras->getRawData());
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);

  const double x0 = -ras->getLx() * 0.5, y0 = -ras->getLy() * 0.5;
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glBegin(GL_QUADS);
  glTexCoord2d(0, 0), glVertex2d(x0, y0);
  glTexCoord2d(1, 0), glVertex2d(-x0, y0);
  glTexCoord2d(1, 1), glVertex2d(-x0, -y0);
  glTexCoord2d(0, 1), glVertex2d(x0, -y0);
  glEnd();
  glDisable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &texture);
}

void PlaneViewer::draw(const TImageP &image, const TPalette *levelPalette) {
  if (!image) return;
  TRasterP raster;
  const TPalette *palette = image->getPalette() ? image->getPalette() : levelPalette;
  double dpix = 0, dpiy = 0;
  if (TRasterImageP ri = image) {
    raster = ri->getRaster();
    ri->getDpi(dpix, dpiy);
  } else if (TKravoImageP ki = image) {
    raster = ki->getRaster();
    ki->getDpi(dpix, dpiy);
  } else if (TVectorImageP vi = image) {
    // Filled at the view's zoom (at most four pixels a unit), then laid in
    // world coordinates.
    const TRectD box = vi->getBBox().enlarge(2);
    if (box.isEmpty()) return;
    const double scale = std::min(4.0, m_zoom);
    const int lx = std::min(4096, int(std::ceil(box.getLx() * scale))),
              ly = std::min(4096, int(std::ceil(box.getLy() * scale)));
    if (lx <= 0 || ly <= 0) return;
    TRaster32P picture(lx, ly);
    picture->clear();
    drawVectorStrokes(picture, *vi, palette, TScale(scale) * TTranslation(-box.x0, -box.y0));
    glPushMatrix();
    glTranslated(box.x0 + lx / scale * 0.5, box.y0 + ly / scale * 0.5, 0);
    glScaled(1 / scale, 1 / scale, 1);
    draw(picture);
    glPopMatrix();
    return;
  }
  if (!raster) return;
  if (dpix <= 0 || dpiy <= 0) dpix = dpiy = Stage::inch;
  glPushMatrix();
  glScaled(Stage::inch / dpix, Stage::inch / dpiy, 1);
  // The stage keeps an odd raster's extra pixel right of and above the origin.
  glTranslated((raster->getLx() % 2) * 0.5, (raster->getLy() % 2) * 0.5, 0);
  draw(raster, palette);
  glPopMatrix();
}

void PlaneViewer::wheelEvent(QWheelEvent *event) {
  const int delta = event->angleDelta().y();
  if (delta == 0) return;
  const double ratio = getDevPixRatio();
  const QPointF pos  = event->position();
  zoomView(delta > 0 ? 1.25 : 0.8, TPointD(pos.x() * ratio, (height() - pos.y()) * ratio));
  event->accept();
}

void PlaneViewer::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton && event->button() != Qt::MiddleButton) return;
  m_panning = true;
  m_lastPos = event->pos();
}

void PlaneViewer::mouseMoveEvent(QMouseEvent *event) {
  if (!m_panning) return;
  const QPoint d = event->pos() - m_lastPos;
  m_lastPos      = event->pos();
  panView(TPointD(d.x(), -d.y()) * getDevPixRatio());
}

void PlaneViewer::mouseReleaseEvent(QMouseEvent *) { m_panning = false; }

TRaster32P toDisplayRaster(const TRasterP &raster, const TPalette *palette) {
  if (!raster) return TRaster32P();
  const int lx = raster->getLx(), ly = raster->getLy();
  if (TRaster32P ras32 = raster) return ras32;
  TRaster32P out(lx, ly);
  if (TRaster64P ras64 = raster) {
    for (int y = 0; y < ly; ++y) {
      const TPixel64 *in = ras64->pixels(y);
      TPixel32 *o        = out->pixels(y);
      for (int x = 0; x < lx; ++x)
        o[x] = TPixel32(in[x].r >> 8, in[x].g >> 8, in[x].b >> 8, in[x].m >> 8);
    }
  } else if (TRasterGR8P gr8 = raster) {
    for (int y = 0; y < ly; ++y)
      for (int x = 0; x < lx; ++x) {
        const int v = gr8->pixels(y)[x].value;
        out->pixels(y)[x] = TPixel32(v, v, v, 255);
      }
  } else if (TRasterGR16P gr16 = raster) {
    for (int y = 0; y < ly; ++y)
      for (int x = 0; x < lx; ++x) {
        const int v = gr16->pixels(y)[x].value >> 8;
        out->pixels(y)[x] = TPixel32(v, v, v, 255);
      }
  } else if (TRasterCM32P cm = raster) {
    if (!palette) return TRaster32P();
    TRop::convert(out, cm, palette);
  } else
    return TRaster32P();
  return out;
}
