#include "tstroke.h"

#include <algorithm>
#include <cmath>

namespace {

TThickPoint quadratic(const TThickPoint &p0, const TThickPoint &p1, const TThickPoint &p2,
                      double t) {
  const double s = 1 - t, a = s * s, b = 2 * s * t, c = t * t;
  return TThickPoint(a * p0.x + b * p1.x + c * p2.x, a * p0.y + b * p1.y + c * p2.y,
                     a * p0.thick + b * p1.thick + c * p2.thick);
}

// Where the derivative of a quadratic in one coordinate vanishes; -1 when it
// has no such point.
double extremum(double v0, double v1, double v2) {
  const double d = v0 - 2 * v1 + v2;
  if (d == 0) return -1;
  return (v0 - v1) / d;
}

}  // namespace

TStroke::TStroke(const std::vector<TThickPoint> &points) : m_points(points) {
  if (m_points.size() >= 2 && m_points.size() % 2 == 0) m_points.push_back(m_points.back());
}

TThickPoint TStroke::getControlPoint(int index) const {
  if (index < 0 || index >= int(m_points.size())) return TThickPoint();
  return m_points[index];
}

void TStroke::setControlPoint(int index, const TThickPoint &point) {
  if (index < 0 || index >= int(m_points.size())) return;
  m_points[index] = point;
}

void TStroke::locate(double w, int &chunk, double &t) const {
  const int n    = getChunkCount();
  w              = std::isnan(w) ? 0 : std::min(std::max(w, 0.0), 1.0);
  const double x = w * n;
  chunk          = std::min(int(x), n - 1);
  t              = x - chunk;
}

TThickPoint TStroke::getThickPoint(double w) const {
  if (m_points.empty()) return TThickPoint();
  if (getChunkCount() == 0) return m_points.front();
  int chunk;
  double t;
  locate(w, chunk, t);
  return quadratic(m_points[2 * chunk], m_points[2 * chunk + 1], m_points[2 * chunk + 2], t);
}

double TStroke::chunkLength(int chunk, double t0, double t1) const {
  // Five-point Gauss-Legendre on the speed |B'(t)|, which is smooth on a piece.
  static const double nodes[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                                  0.9061798459386640};
  static const double weights[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889,
                                    0.4786286704993665, 0.2369268850561891};
  const TPointD &p0 = m_points[2 * chunk], &p1 = m_points[2 * chunk + 1],
                &p2 = m_points[2 * chunk + 2];
  const TPointD a = 2.0 * (p1 - p0), b = 2.0 * (p0 - 2.0 * p1 + p2);
  const double half = (t1 - t0) / 2, mid = (t0 + t1) / 2;
  double sum = 0;
  for (int i = 0; i < 5; ++i) {
    const double t = mid + half * nodes[i];
    sum += weights[i] * norm(a + t * b);
  }
  return sum * half;
}

double TStroke::getLength(double w0, double w1) const {
  if (getChunkCount() == 0) return 0;
  if (w1 < w0) std::swap(w0, w1);
  int c0, c1;
  double t0, t1;
  locate(w0, c0, t0);
  locate(w1, c1, t1);
  if (c0 == c1) return chunkLength(c0, t0, t1);
  double length = chunkLength(c0, t0, 1);
  for (int c = c0 + 1; c < c1; ++c) length += chunkLength(c, 0, 1);
  return length + chunkLength(c1, 0, t1);
}

double TStroke::getParameterAtLength(double s) const {
  const int n = getChunkCount();
  if (n == 0 || !(s > 0)) return 0;
  for (int c = 0; c < n; ++c) {
    const double length = chunkLength(c, 0, 1);
    if (s > length) {
      s -= length;
      continue;
    }
    // The length grows with t, so halving the interval finds it.
    double lo = 0, hi = 1;
    for (int i = 0; i < 40; ++i) {
      const double t = (lo + hi) / 2;
      if (chunkLength(c, 0, t) < s)
        lo = t;
      else
        hi = t;
    }
    return (c + (lo + hi) / 2) / n;
  }
  return 1;
}

TRectD TStroke::getBBox(double w0, double w1) const {
  if (m_points.empty()) return TRectD();
  if (getChunkCount() == 0) {
    const TThickPoint &p = m_points.front();
    return TRectD(p.x - p.thick, p.y - p.thick, p.x + p.thick, p.y + p.thick);
  }
  if (w1 < w0) std::swap(w0, w1);
  int c0, c1;
  double t0, t1;
  locate(w0, c0, t0);
  locate(w1, c1, t1);
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL, thick = 0;
  for (int c = c0; c <= c1; ++c) {
    const TThickPoint &p0 = m_points[2 * c], &p1 = m_points[2 * c + 1], &p2 = m_points[2 * c + 2];
    const double lo = c == c0 ? t0 : 0, hi = c == c1 ? t1 : 1;
    double ts[5] = {lo, hi, extremum(p0.x, p1.x, p2.x), extremum(p0.y, p1.y, p2.y),
                    extremum(p0.thick, p1.thick, p2.thick)};
    for (double t : ts) {
      if (t < lo || t > hi) continue;
      const TThickPoint p = quadratic(p0, p1, p2, t);
      x0                  = std::min(x0, p.x);
      y0                  = std::min(y0, p.y);
      x1                  = std::max(x1, p.x);
      y1                  = std::max(y1, p.y);
      thick               = std::max(thick, p.thick);
    }
  }
  return TRectD(x0 - thick, y0 - thick, x1 + thick, y1 + thick);
}

double TStroke::getMaxThickness() const {
  double thick = 0;
  for (const TThickPoint &p : m_points) thick = std::max(thick, p.thick);
  return thick;
}

void TStroke::transform(const TAffine &aff, bool doChangeThickness) {
  const double scale = doChangeThickness ? std::sqrt(std::abs(aff.det())) : 1.0;
  for (TThickPoint &p : m_points) {
    const TPointD q = aff * static_cast<const TPointD &>(p);
    p.x             = q.x;
    p.y             = q.y;
    p.thick *= scale;
  }
}
