#pragma once

// A vector stroke: a chain of quadratic pieces through thick control points.
// Points 2i, 2i+1 and 2i+2 shape piece i, so a stroke of n pieces has 2n+1
// control points. The thickness of a point is the half width of the line
// there; it varies along a piece as the position does.

#include "tgeometry.h"

#include <algorithm>
#include <vector>

class TThickPoint : public TPointD {
public:
  double thick;

  TThickPoint() : thick(0) {}
  TThickPoint(double x, double y, double thickness = 0) : TPointD(x, y), thick(thickness) {}
  TThickPoint(const TPointD &p, double thickness = 0) : TPointD(p), thick(thickness) {}

  bool operator==(const TThickPoint &p) const { return x == p.x && y == p.y && thick == p.thick; }
  bool operator!=(const TThickPoint &p) const { return !(*this == p); }
};

class TStroke {
  std::vector<TThickPoint> m_points;
  int m_styleId         = 1;
  int m_fillStyleId     = 0;
  bool m_joinsFillBefore = false;

public:
  TStroke() = default;
  // An even count gets its last point repeated, so that every piece has its
  // three points; a single point makes a dot without pieces.
  explicit TStroke(const std::vector<TThickPoint> &points);

  int getControlPointCount() const { return int(m_points.size()); }
  // A point at the origin for an index out of range.
  TThickPoint getControlPoint(int index) const;
  const std::vector<TThickPoint> &getControlPoints() const { return m_points; }
  // Ignored for an index out of range.
  void setControlPoint(int index, const TThickPoint &point);
  int getChunkCount() const { return m_points.size() < 3 ? 0 : int(m_points.size() - 1) / 2; }

  // Style 1 (a new palette's black) until set.
  int getStyle() const { return m_styleId; }
  void setStyle(int styleId) { m_styleId = styleId; }

  // A closed stroke can fill its inside: 0 for no fill. A stroke that joins
  // the fill before it is one more loop of the filled shape that the nearest
  // earlier stroke with a fill of its own starts; the shape's loops fill
  // together under the even-odd rule, so an inner loop cuts a hole and a loop
  // inside that hole an island. Such a stroke's own fill style is ignored.
  int getFillStyle() const { return m_fillStyleId; }
  void setFillStyle(int styleId) { m_fillStyleId = std::max(0, styleId); }
  bool joinsFillBefore() const { return m_joinsFillBefore; }
  void setJoinsFillBefore(bool joins) { m_joinsFillBefore = joins; }

  // The parameter w runs from 0 to 1 over the whole stroke, each piece taking
  // an equal share; values outside are clamped.
  TThickPoint getThickPoint(double w) const;
  TPointD getPoint(double w) const { return getThickPoint(w); }

  double getLength(double w0 = 0, double w1 = 1) const;
  // The parameter where the length from the start reaches s (clamped to the stroke).
  double getParameterAtLength(double s) const;
  TThickPoint getThickPointAtLength(double s) const {
    return getThickPoint(getParameterAtLength(s));
  }
  TPointD getPointAtLength(double s) const { return getThickPointAtLength(s); }

  // The bounds of the part between w0 and w1, its thickness included.
  TRectD getBBox(double w0 = 0, double w1 = 1) const;
  double getMaxThickness() const;

  // With doChangeThickness the thickness scales as lengths do on average (by
  // the square root of the affine's area factor).
  void transform(const TAffine &aff, bool doChangeThickness = false);

private:
  // The piece holding w and the parameter inside it.
  void locate(double w, int &chunk, double &t) const;
  double chunkLength(int chunk, double t0, double t1) const;
};
