#include "processor.h"

#include "tpixel.h"

#include <QOpenGLContext>
#include <GL/gl.h>

#include <cstdlib>

void DummyProcessor::process(TRaster32P raster) {
  if (!isActive() || !raster) return;
  const int lx = raster->getLx(), ly = raster->getLy();
  m_dummyData.assign(size_t(ly), 0);
  raster->lock();
  for (int r = 0; r < ly; ++r) {
    const TPixel32 *row = raster->pixels(r);
    int found = lx - 1;
    for (int j = 0; j + 1 < lx; ++j) {
      int a[3], b[3];
      rgb2hsv(a, row[j], 255);
      rgb2hsv(b, row[j + 1], 255);
      if (std::abs(a[0] - b[0]) > 5) {
        found = j;
        break;
      }
    }
    m_dummyData[size_t(r)] = found;
  }
  raster->unlock();
}

void DummyProcessor::draw() {
  if (!isActive() || !QOpenGLContext::currentContext()) return;
  glColor3d(1, 1, 1);
  glBegin(GL_LINE_STRIP);
  for (size_t r = 0; r < m_dummyData.size(); ++r) glVertex2d(m_dummyData[r], double(r));
  glEnd();
}
