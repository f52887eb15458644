#pragma once

// Separation of scanned line drawings made with up to four pen colours into
// one raster per pen. Colours are points of the HLS bicone; a pixel is read as
// paper mixed with pens along the ray from the paper point through it.

#include "tgeometry.h"
#include "tpixel.h"
#include "traster.h"

#include <QRunnable>
#include <QVector3D>
#include <QVector4D>

class QSemaphore;
class QThreadPool;

// The parameter set of one separation; the defaults are those of a fresh
// program.
struct SeparationParameters {
  TPixel32 paperColor = TPixel32::White;
  TPixel32 mainColor  = TPixel32::Black;
  TPixel32 sub1Color  = TPixel32::Red;
  TPixel32 sub2Color  = TPixel32::Blue;
  TPixel32 sub3Color  = TPixel32::Green;
  double subAdjust    = 3.0;  // moves the main/sub boundary
  double borderSmooth = 0.1;  // half-width of the blending band
  bool doMatte        = true;
  double matteThreshold = 0.0;
  int matteRadius       = 0;
  // Preview only.
  bool showMask  = true;
  bool showAlpha = false;

  bool matteActive() const { return doMatte && matteThreshold > 0.0; }
};

namespace ColorSeparation {

extern const TPixel32 RedMaskColor;
extern const TPixel32 BlueMaskColor;

// (hue in degrees, lightness, saturation) to a point of the bicone.
QVector3D myHls2Xyz(const QVector3D &hls);
// A colour (its matte ignored) to a point of the bicone.
QVector3D colorToPoint(const TPixel32 &color);
// The plane through three points: normal (not normalised) and offset w, so
// that P lies on it when normal . P = w.
QVector4D getPane(const QVector3D &p0, const QVector3D &p1, const QVector3D &p2);
// Weights (main, sub 1, sub 2) of one pixel point; never negative nor NaN.
QVector3D separate3_Kernel(const QVector3D &pix_xyz, const QVector3D &paper_xyz,
                           const QVector3D &main_xyz, const QVector3D &sub1_xyz,
                           const QVector3D &sub2_xyz, const QVector4D &pane, float mainAdjust,
                           float borderRatio);

// The pool the separation spreads its pixels over: its own, so that waiting
// for it never waits for unrelated work queued on Qt's global pool.
QThreadPool *threadPool();

// Separates the first dim.lx x dim.ly pixels of src into the outputs (three
// with three colours, four in four-colour mode), which must be at least that
// large. Each output pixel is its pen colour premultiplied by the pixel's
// weight for that pen. Returns when every pixel is done. A null pool means
// threadPool().
void separate(const SeparationParameters &params, const TRaster32P &src, const TDimension &dim,
              const TRaster32P &main, const TRaster32P &sub1, const TRaster32P &sub2,
              const TRaster32P &sub3, bool isPreview, QThreadPool *pool = nullptr);

}  // namespace ColorSeparation

class Separate3ColorsTask final : public QRunnable {
  const int m_from, m_to;
  // Pixels are read from the source rows directly (index i is pixel
  // i % lx of row i / lx): no copy of a whole frame is made.
  const TRaster32P m_src;
  const int m_lx;
  float *m_out;
  const QVector3D m_paper_xyz, m_main_xyz, m_sub1_xyz, m_sub2_xyz;
  const QVector4D m_pane;
  const float m_mainAdjust, m_borderRatio;
  QSemaphore *m_done;

public:
  Separate3ColorsTask(int from, int to, const TRaster32P &src, int lx, float *out, const QVector3D &paper_xyz,
                      const QVector3D &main_xyz, const QVector3D &sub1_xyz,
                      const QVector3D &sub2_xyz, const QVector4D &pane, float mainAdjust,
                      float borderRatio, QSemaphore *done);
  void run() override;
};

class Separate4ColorsTask final : public QRunnable {
  const int m_from, m_to;
  const TRaster32P m_src;
  const int m_lx;
  float *m_out;
  const QVector3D m_paper_xyz, m_main_xyz, m_sub1_xyz, m_sub2_xyz, m_sub3_xyz;
  const QVector4D m_pane_m12, m_pane_m13, m_pane_m23, m_pane_123;
  const QVector3D m_R;
  const float m_mainAdjust, m_borderRatio;
  QSemaphore *m_done;

public:
  Separate4ColorsTask(int from, int to, const TRaster32P &src, int lx, float *out, const QVector3D &paper_xyz,
                      const QVector3D &main_xyz, const QVector3D &sub1_xyz,
                      const QVector3D &sub2_xyz, const QVector3D &sub3_xyz,
                      const QVector4D &pane_m12, const QVector4D &pane_m13,
                      const QVector4D &pane_m23, const QVector4D &pane_123, const QVector3D &R,
                      float mainAdjust, float borderRatio, QSemaphore *done);
  void run() override;
};
