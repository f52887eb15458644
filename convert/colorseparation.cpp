#include "colorseparation.h"

#include "tcores.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <functional>
#include <memory>
#include <cmath>
#include <vector>

const TPixel32 ColorSeparation::RedMaskColor(255, 128, 128, TPixel32::maxChannelValue);
const TPixel32 ColorSeparation::BlueMaskColor(128, 128, 255, TPixel32::maxChannelValue);

namespace {

QVector3D myRgb2Hls(float r, float g, float b) {
  double h, l, s;
  rgb2hls(r, g, b, &h, &l, &s);
  return QVector3D(float(h), float(l), float(s));
}

QVector3D pointOf(const float *rgb) {
  return ColorSeparation::myHls2Xyz(myRgb2Hls(rgb[0], rgb[1], rgb[2]));
}

// The bicone point of pixel i of the first lx columns of src.
QVector3D pixelPoint(const TRaster32P &src, int lx, int i) {
  const TPixel32 &p = src->pixels(i / lx)[i % lx];
  const float max   = float(TPixel32::maxChannelValue);
  const float rgb[3] = {p.r / max, p.g / max, p.b / max};
  return pointOf(rgb);
}

float ramp(float r, float c, float b) {
  if (std::isnan(r)) return 0.f;
  if (c - b >= r) return 1.f;
  if (r < c + b) return 1.f - (r - c + b) / (2.f * b);
  return 0.f;
}

float half(float v) { return v >= 0.5f ? 1.f : 2.f * v; }

float positive(float v) { return std::isnan(v) || v < 0.f ? 0.f : v; }

// Where the line from a through b meets the plane; not finite when parallel.
QVector3D meet(const QVector3D &a, const QVector3D &dir, const QVector4D &pane) {
  const QVector3D n = pane.toVector3D();
  return a + ((pane.w() - QVector3D::dotProduct(n, a)) / QVector3D::dotProduct(n, dir)) * dir;
}

// Runs body(from, to) over [0, count) split into contiguous ranges, one per
// task of the pool, and returns when all are done; one task runs here.
void forRanges(QThreadPool *pool, int tasks, int count,
               const std::function<void(int, int)> &body) {
  tasks = std::min(tasks, count);
  if (tasks <= 1) {
    if (count > 0) body(0, count);
    return;
  }
  QSemaphore done;
  for (int t = 0, from = 0; t < tasks; ++t) {
    const int to = int(std::llround(double(count) * (t + 1) / tasks));
    pool->start(QRunnable::create([&body, &done, from, to] {
      body(from, to);
      done.release();
    }));
    from = to;
  }
  done.acquire(tasks);
}

// Matte seeds: 1 where the weight reaches the threshold.
void maskByThres(const float *weights, unsigned char *mask, size_t from, size_t to,
                 float threshold) {
  for (size_t i = from; i < to; ++i)
    mask[i] = (threshold <= weights[i] || std::isnan(weights[i])) ? 1 : 0;
}

// One widening pass over rows j0..j1 - 1: every channel's matte grows by one
// pixel in the 8-neighbourhood. Reads the mask as it was before the pass
// (prev), so that bytes set in this pass do not count, and writes mask.
void expandMask(const unsigned char *prev, unsigned char *mask, int lx, int ly, int channels,
                int pass, int j0, int j1) {
  const unsigned char level = (unsigned char)(pass + 1), value = (unsigned char)(pass + 2);
  auto reached = [level](unsigned char b) { return b != 0 && b <= level; };
  for (int j = j0; j < j1; ++j)
    for (int i = 0; i < lx; ++i) {
      const unsigned char *px = &prev[(size_t(j) * lx + i) * channels];
      bool found[4]   = {false, false, false, false};
      int missing     = 0;
      for (int c = 0; c < channels; ++c)
        if (!(found[c] = reached(px[c]))) ++missing;
      if (!missing) continue;
      for (int y = std::max(0, j - 1); y <= std::min(ly - 1, j + 1) && missing; ++y)
        for (int x = std::max(0, i - 1); x <= std::min(lx - 1, i + 1) && missing; ++x) {
          const unsigned char *nb = &prev[(size_t(y) * lx + x) * channels];
          for (int c = 0; c < channels; ++c)
            if (!found[c] && reached(nb[c])) found[c] = true, --missing;
        }
      unsigned char *out = &mask[(size_t(j) * lx + i) * channels];
      for (int c = 0; c < channels; ++c)
        if (px[c] == 0 && found[c]) out[c] = value;
    }
}

TPixel32 maskColorFor(const TPixel32 &pen) {
  const TPixelD d = toPixelD(pen);
  double h, l, s;
  rgb2hls(d.r, d.g, d.b, &h, &l, &s);
  return ((h <= 30 || h >= 330) && s >= 0.2) ? ColorSeparation::BlueMaskColor
                                             : ColorSeparation::RedMaskColor;
}

TPixel32 scaled(const TPixel32 &c, float a) {
  auto ch = [a](int v) { return int(std::lround(double(v) * a)); };
  return TPixel32(ch(c.r), ch(c.g), ch(c.b), ch(255));
}

}  // namespace

QVector3D ColorSeparation::myHls2Xyz(const QVector3D &hls) {
  const float a = 3.1415927f * hls.x() / 180.f;
  const float c = 1.f - 2.f * std::fabs(hls.y() - 0.5f);
  return QVector3D(std::cos(a) * hls.z() * c, hls.y() - 0.5f, std::sin(a) * hls.z() * c);
}

QVector3D ColorSeparation::colorToPoint(const TPixel32 &color) {
  const float max = float(TPixel32::maxChannelValue);
  const float rgb[3] = {color.r / max, color.g / max, color.b / max};
  return pointOf(rgb);
}

QVector4D ColorSeparation::getPane(const QVector3D &p0, const QVector3D &p1, const QVector3D &p2) {
  const QVector3D n = QVector3D::crossProduct(p1 - p0, p2 - p0);
  return QVector4D(n, QVector3D::dotProduct(p0, n));
}

QVector3D ColorSeparation::separate3_Kernel(const QVector3D &P, const QVector3D &A,
                                            const QVector3D &M, const QVector3D &S1,
                                            const QVector3D &S2, const QVector4D &pane,
                                            float mainAdjust, float borderRatio) {
  const QVector3D e = P - A, n = pane.toVector3D();
  const float d = QVector3D::dotProduct(n, e);
  if (d == 0.f) return QVector3D();
  const QVector3D Q = A + ((pane.w() - QVector3D::dotProduct(n, A)) / d) * e;

  const float F   = 1.f / (mainAdjust + 1.f);
  const float r1  = QVector3D::dotProduct(Q - M, S1 - M) / (S1 - M).lengthSquared();
  const float r2  = QVector3D::dotProduct(Q - M, S2 - M) / (S2 - M).lengthSquared();
  const float r12 = QVector3D::dotProduct(Q - S1, S2 - S1) / (S2 - S1).lengthSquared();
  const float l1 = ramp(r1, F, borderRatio), l2 = ramp(r2, F, borderRatio),
              l12 = ramp(r12, 0.5f, borderRatio);

  const float mainBase = half(l1) * half(l2);
  const float sub1Base = half(1.f - l1) * half(l12);
  const float sub2Base = half(1.f - l2) * half(1.f - l12);

  const float gM = QVector3D::dotProduct(e, M - A) / (M - A).lengthSquared();
  const float g1 = QVector3D::dotProduct(e, S1 - A) / (S1 - A).lengthSquared();
  const float g2 = QVector3D::dotProduct(e, S2 - A) / (S2 - A).lengthSquared();
  return QVector3D(positive(mainBase * gM), positive(sub1Base * g1), positive(sub2Base * g2));
}

QThreadPool *ColorSeparation::threadPool() {
  static QThreadPool *pool = [] {
    QThreadPool *p = new QThreadPool;
    p->setMaxThreadCount(TCores::usableCount());
    return p;
  }();
  return pool;
}

// ---------------------------------------------------------------------------

Separate3ColorsTask::Separate3ColorsTask(int from, int to, const TRaster32P &src, int lx,
                                         float *out,
                                         const QVector3D &paper_xyz, const QVector3D &main_xyz,
                                         const QVector3D &sub1_xyz, const QVector3D &sub2_xyz,
                                         const QVector4D &pane, float mainAdjust,
                                         float borderRatio, QSemaphore *done)
    : m_from(from)
    , m_to(to)
    , m_src(src)
    , m_lx(lx)
    , m_out(out)
    , m_paper_xyz(paper_xyz)
    , m_main_xyz(main_xyz)
    , m_sub1_xyz(sub1_xyz)
    , m_sub2_xyz(sub2_xyz)
    , m_pane(pane)
    , m_mainAdjust(mainAdjust)
    , m_borderRatio(borderRatio)
    , m_done(done) {}

void Separate3ColorsTask::run() {
  for (int i = m_from; i < m_to; ++i) {
    const QVector3D P = pixelPoint(m_src, m_lx, i);
    QVector3D w;
    if (P.y() < m_paper_xyz.y())
      w = ColorSeparation::separate3_Kernel(P, m_paper_xyz, m_main_xyz, m_sub1_xyz, m_sub2_xyz,
                                            m_pane, m_mainAdjust, m_borderRatio);
    float *out = m_out + size_t(i) * 3;
    out[0] = w.x(), out[1] = w.y(), out[2] = w.z();
  }
  m_done->release();
}

Separate4ColorsTask::Separate4ColorsTask(
    int from, int to, const TRaster32P &src, int lx, float *out, const QVector3D &paper_xyz,
    const QVector3D &main_xyz, const QVector3D &sub1_xyz, const QVector3D &sub2_xyz,
    const QVector3D &sub3_xyz, const QVector4D &pane_m12, const QVector4D &pane_m13,
    const QVector4D &pane_m23, const QVector4D &pane_123, const QVector3D &R, float mainAdjust,
    float borderRatio, QSemaphore *done)
    : m_from(from)
    , m_to(to)
    , m_src(src)
    , m_lx(lx)
    , m_out(out)
    , m_paper_xyz(paper_xyz)
    , m_main_xyz(main_xyz)
    , m_sub1_xyz(sub1_xyz)
    , m_sub2_xyz(sub2_xyz)
    , m_sub3_xyz(sub3_xyz)
    , m_pane_m12(pane_m12)
    , m_pane_m13(pane_m13)
    , m_pane_m23(pane_m23)
    , m_pane_123(pane_123)
    , m_R(R)
    , m_mainAdjust(mainAdjust)
    , m_borderRatio(borderRatio)
    , m_done(done) {}

void Separate4ColorsTask::run() {
  for (int i = m_from; i < m_to; ++i) {
    float *out = m_out + size_t(i) * 4;
    std::fill(out, out + 4, 0.f);
    const QVector3D P = pixelPoint(m_src, m_lx, i);
    if (P.y() >= m_paper_xyz.y()) continue;
    const QVector3D e = P - m_paper_xyz;
    if (QVector3D::dotProduct(m_pane_123.toVector3D(), e) == 0.f) continue;
    const QVector3D Q = meet(m_paper_xyz, e, m_pane_123);

    // Which pair of sub colours the pixel's ray falls between, seen from above:
    // in the hue plane (x, z), since y is the lightness axis, along which the
    // sub colours of one lightness do not spread at all.
    const QVector3D q = Q - m_R, a = m_sub1_xyz - m_R, p = m_sub2_xyz - m_R, u = m_sub3_xyz - m_R;
    const float k2 = (q.z() * a.x() - q.x() * a.z()) / (p.z() * a.x() - a.z() * p.x());
    const float k1 = (q.x() - k2 * p.x()) / a.x();
    if (k1 >= 0.f && k2 >= 0.f) {
      const QVector3D w =
          ColorSeparation::separate3_Kernel(P, m_paper_xyz, m_main_xyz, m_sub1_xyz, m_sub2_xyz,
                                            m_pane_m12, m_mainAdjust, m_borderRatio);
      out[0] = w.x(), out[1] = w.y(), out[2] = w.z();
      continue;
    }
    const float k3  = (q.z() * a.x() - q.x() * a.z()) / (u.z() * a.x() - a.z() * u.x());
    const float k1b = (q.x() - k3 * u.x()) / a.x();
    if (k1b >= 0.f && k3 >= 0.f) {
      const QVector3D w =
          ColorSeparation::separate3_Kernel(P, m_paper_xyz, m_main_xyz, m_sub1_xyz, m_sub3_xyz,
                                            m_pane_m13, m_mainAdjust, m_borderRatio);
      out[0] = w.x(), out[1] = w.y(), out[3] = w.z();
      continue;
    }
    const QVector3D w =
        ColorSeparation::separate3_Kernel(P, m_paper_xyz, m_main_xyz, m_sub2_xyz, m_sub3_xyz,
                                          m_pane_m23, m_mainAdjust, m_borderRatio);
    out[0] = w.x(), out[2] = w.y(), out[3] = w.z();
  }
  m_done->release();
}

// ---------------------------------------------------------------------------

void ColorSeparation::separate(const SeparationParameters &params, const TRaster32P &src,
                               const TDimension &dim, const TRaster32P &main,
                               const TRaster32P &sub1, const TRaster32P &sub2,
                               const TRaster32P &sub3, bool isPreview, QThreadPool *pool) {
  const bool four = bool(sub3);
  const int channels = four ? 4 : 3;
  const int lx = std::max(0, dim.lx), ly = std::max(0, dim.ly);
  const TRaster32P outs[4] = {main, sub1, sub2, sub3};
  if (!src || lx == 0 || ly == 0) return;
  if (src->getLx() < lx || src->getLy() < ly) return;
  for (int c = 0; c < channels; ++c)
    if (!outs[c] || outs[c]->getLx() < lx || outs[c]->getLy() < ly) return;

  if (!pool) pool = threadPool();
  const int maxThreads = pool->maxThreadCount();
  const int count = lx * ly;
  const int tasks = std::min(count, maxThreads > 3 ? maxThreads / 2 : 1);

  // Every pass below works on rows or pixels of its own, spread over the
  // same tasks as the separation itself. Every weight and mask byte is
  // written before it is read, so neither buffer is cleared first.
  std::unique_ptr<float[]> weights(new float[size_t(count) * channels]);

  const QVector3D A = colorToPoint(params.paperColor), M = colorToPoint(params.mainColor),
                  S1 = colorToPoint(params.sub1Color), S2 = colorToPoint(params.sub2Color),
                  S3 = colorToPoint(params.sub3Color);
  const float adjust = float(params.subAdjust), border = float(params.borderSmooth);

  QSemaphore done;
  for (int t = 0, from = 0; t < tasks; ++t) {
    const int to = int(std::llround(double(count) * (t + 1) / tasks));
    QRunnable *task;
    if (four) {
      const QVector4D m12 = getPane(M, S1, S2), m13 = getPane(M, S1, S3),
                      m23 = getPane(M, S2, S3), s123 = getPane(S1, S2, S3);
      task = new Separate4ColorsTask(from, to, src, lx, weights.get(), A, M, S1, S2, S3,
                                     m12, m13, m23, s123, meet(A, M - A, s123), adjust, border,
                                     &done);
    } else {
      task = new Separate3ColorsTask(from, to, src, lx, weights.get(), A, M, S1, S2,
                                     getPane(M, S1, S2), adjust, border, &done);
    }
    pool->start(task);
    from = to;
  }
  done.acquire(tasks);

  const bool matte = params.matteActive();
  const int radius = std::max(0, params.matteRadius);
  const size_t values = size_t(count) * channels;
  std::unique_ptr<unsigned char[]> mask;
  if (matte) {
    mask.reset(new unsigned char[values]);
    const float threshold = float(params.matteThreshold);
    forRanges(pool, tasks, ly, [&](int j0, int j1) {
      maskByThres(weights.get(), mask.get(), size_t(j0) * lx * channels,
                  size_t(j1) * lx * channels, threshold);
    });
    std::unique_ptr<unsigned char[]> prev;
    if (radius > 0) prev.reset(new unsigned char[values]);
    for (int r = 0; r < radius && r < 254; ++r) {
      std::copy(mask.get(), mask.get() + values, prev.get());
      forRanges(pool, tasks, ly, [&](int j0, int j1) {
        expandMask(prev.get(), mask.get(), lx, ly, channels, r, j0, j1);
      });
    }
  }

  TPixel32 pens[4]       = {params.mainColor, params.sub1Color, params.sub2Color,
                            params.sub3Color};
  TPixel32 maskColors[4] = {TPixel32::Transparent, TPixel32::Transparent, TPixel32::Transparent,
                            TPixel32::Transparent};
  if (isPreview && params.showMask)
    for (int c = 0; c < channels; ++c) maskColors[c] = maskColorFor(pens[c]);
  if (isPreview && params.showAlpha)
    for (int c = 0; c < channels; ++c) pens[c] = TPixel32::White;

  forRanges(pool, tasks, ly, [&](int j0, int j1) {
    for (int j = j0; j < j1; ++j) {
      TPixel32 *rows[4];
      for (int c = 0; c < channels; ++c) rows[c] = outs[c]->pixels(j);
      for (int i = 0; i < lx; ++i) {
        const size_t at = (size_t(j) * lx + i) * channels;
        for (int c = 0; c < channels; ++c) {
          if (matte && mask[at + c] == 0) {
            rows[c][i] = maskColors[c];
            continue;
          }
          float v = weights[at + c];
          // A seed keeps its weight; with no widening there is nothing to fade.
          if (matte && radius > 0) v *= float(radius + 1 - mask[at + c]) / float(radius);
          const float a = std::isnan(v) ? 0.f : std::min(1.f, std::max(0.f, v));
          rows[c][i] = scaled(pens[c], a);
        }
      }
    }
  });
}
