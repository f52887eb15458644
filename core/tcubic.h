#pragma once

// A cubic Bezier segment.

#include "tgeometry.h"

#include <algorithm>

class TCubic {
  TPointD m_p0, m_p1, m_p2, m_p3;

public:
  TCubic() = default;
  TCubic(const TPointD &p0, const TPointD &p1, const TPointD &p2, const TPointD &p3)
      : m_p0(p0), m_p1(p1), m_p2(p2), m_p3(p3) {}

  const TPointD &getP0() const { return m_p0; }
  const TPointD &getP1() const { return m_p1; }
  const TPointD &getP2() const { return m_p2; }
  const TPointD &getP3() const { return m_p3; }
  void setP0(const TPointD &p) { m_p0 = p; }
  void setP1(const TPointD &p) { m_p1 = p; }
  void setP2(const TPointD &p) { m_p2 = p; }
  void setP3(const TPointD &p) { m_p3 = p; }

  TPointD getPoint(double t) const {
    const double s = 1 - t;
    const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
    return TPointD(a * m_p0.x + b * m_p1.x + c * m_p2.x + d * m_p3.x,
                   a * m_p0.y + b * m_p1.y + c * m_p2.y + d * m_p3.y);
  }

  // The bounds of the control polygon, which hold the curve.
  TRectD getBBox() const {
    return TRectD(
        std::min({m_p0.x, m_p1.x, m_p2.x, m_p3.x}), std::min({m_p0.y, m_p1.y, m_p2.y, m_p3.y}),
        std::max({m_p0.x, m_p1.x, m_p2.x, m_p3.x}), std::max({m_p0.y, m_p1.y, m_p2.y, m_p3.y}));
  }
};
