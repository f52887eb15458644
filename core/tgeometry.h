#pragma once

// Points, rectangles, sizes and affine transforms.

#include <algorithm>
#include <cmath>

template <class T>
class TPointT {
public:
  T x, y;
  TPointT() : x(0), y(0) {}
  TPointT(T _x, T _y) : x(_x), y(_y) {}

  TPointT &operator+=(const TPointT &a) { x += a.x; y += a.y; return *this; }
  TPointT &operator-=(const TPointT &a) { x -= a.x; y -= a.y; return *this; }
  TPointT operator+(const TPointT &a) const { return TPointT(x + a.x, y + a.y); }
  TPointT operator-(const TPointT &a) const { return TPointT(x - a.x, y - a.y); }
  TPointT operator-() const { return TPointT(-x, -y); }
  bool operator==(const TPointT &p) const { return x == p.x && y == p.y; }
  bool operator!=(const TPointT &p) const { return !(*this == p); }
};

typedef TPointT<int> TPoint;
typedef TPointT<double> TPointD;

template <class T>
inline TPointT<T> operator*(T a, const TPointT<T> &p) { return TPointT<T>(a * p.x, a * p.y); }
template <class T>
inline TPointT<T> operator*(const TPointT<T> &p, T a) { return TPointT<T>(a * p.x, a * p.y); }
inline TPointD operator*(double a, const TPoint &p) { return TPointD(a * p.x, a * p.y); }
inline TPointD convert(const TPoint &p) { return TPointD(p.x, p.y); }
inline TPoint convert(const TPointD &p) {
  return TPoint(int(std::floor(p.x + 0.5)), int(std::floor(p.y + 0.5)));
}
inline double norm2(const TPointD &p) { return p.x * p.x + p.y * p.y; }
inline double norm(const TPointD &p) { return std::sqrt(norm2(p)); }

class T3DPointD {
public:
  double x, y, z;
  T3DPointD() : x(0), y(0), z(0) {}
  T3DPointD(double _x, double _y, double _z) : x(_x), y(_y), z(_z) {}
  bool operator==(const T3DPointD &p) const { return x == p.x && y == p.y && z == p.z; }
  bool operator!=(const T3DPointD &p) const { return !(*this == p); }
};

template <class T>
class TDimensionT {
public:
  T lx, ly;
  TDimensionT() : lx(0), ly(0) {}
  TDimensionT(T _lx, T _ly) : lx(_lx), ly(_ly) {}
  bool operator==(const TDimensionT &d) const { return lx == d.lx && ly == d.ly; }
  bool operator!=(const TDimensionT &d) const { return !(*this == d); }
};

typedef TDimensionT<int> TDimension;
typedef TDimensionT<double> TDimensionD;

// Integer rectangles are inclusive of both corners (a 1x1 rect has x0 == x1);
// double rectangles are not.
template <class T>
class TRectT {
public:
  T x0, y0, x1, y1;

  TRectT() : x0(0), y0(0), x1(-1), y1(-1) {}
  TRectT(T _x0, T _y0, T _x1, T _y1) : x0(_x0), y0(_y0), x1(_x1), y1(_y1) {}
  TRectT(const TPointT<T> &p0, const TPointT<T> &p1)
      : x0(p0.x), y0(p0.y), x1(p1.x), y1(p1.y) {}
  TRectT(const TPointT<T> &bottomLeft, const TDimensionT<T> &d);
  explicit TRectT(const TDimensionT<T> &d);

  T getLx() const;
  T getLy() const;
  TDimensionT<T> getSize() const { return TDimensionT<T>(getLx(), getLy()); }
  TPointT<T> getP00() const { return TPointT<T>(x0, y0); }
  TPointT<T> getP11() const { return TPointT<T>(x1, y1); }
  TPointT<T> getP01() const { return TPointT<T>(x0, y1); }
  TPointT<T> getP10() const { return TPointT<T>(x1, y0); }

  bool isEmpty() const;
  bool operator==(const TRectT &r) const {
    return x0 == r.x0 && y0 == r.y0 && x1 == r.x1 && y1 == r.y1;
  }
  bool operator!=(const TRectT &r) const { return !(*this == r); }

  bool contains(const TPointT<T> &p) const;
  bool contains(const TRectT &r) const {
    return x0 <= r.x0 && r.x1 <= x1 && y0 <= r.y0 && r.y1 <= y1;
  }
  bool overlaps(const TRectT &r) const {
    return x0 <= r.x1 && r.x0 <= x1 && y0 <= r.y1 && r.y0 <= y1;
  }
  // Intersection.
  TRectT operator*(const TRectT &r) const {
    if (isEmpty() || r.isEmpty()) return TRectT();
    TRectT out(std::max(x0, r.x0), std::max(y0, r.y0), std::min(x1, r.x1),
               std::min(y1, r.y1));
    return out.isEmpty() ? TRectT() : out;
  }
  // Union (bounding box).
  TRectT operator+(const TRectT &r) const {
    if (isEmpty()) return r;
    if (r.isEmpty()) return *this;
    return TRectT(std::min(x0, r.x0), std::min(y0, r.y0), std::max(x1, r.x1),
                  std::max(y1, r.y1));
  }
  TRectT &operator+=(const TRectT &r) { return *this = *this + r; }
  TRectT &operator*=(const TRectT &r) { return *this = *this * r; }
  TRectT operator+(const TPointT<T> &d) const {
    return TRectT(x0 + d.x, y0 + d.y, x1 + d.x, y1 + d.y);
  }
  TRectT operator-(const TPointT<T> &d) const {
    return TRectT(x0 - d.x, y0 - d.y, x1 - d.x, y1 - d.y);
  }
  TRectT enlarge(T d) const { return TRectT(x0 - d, y0 - d, x1 + d, y1 + d); }
};

typedef TRectT<int> TRect;
typedef TRectT<double> TRectD;

template <>
inline TRectT<int>::TRectT(const TPointT<int> &p, const TDimensionT<int> &d)
    : x0(p.x), y0(p.y), x1(p.x + d.lx - 1), y1(p.y + d.ly - 1) {}
template <>
inline TRectT<double>::TRectT(const TPointT<double> &p, const TDimensionT<double> &d)
    : x0(p.x), y0(p.y), x1(p.x + d.lx), y1(p.y + d.ly) {}
template <>
inline TRectT<int>::TRectT(const TDimensionT<int> &d) : x0(0), y0(0), x1(d.lx - 1), y1(d.ly - 1) {}
template <>
inline TRectT<double>::TRectT(const TDimensionT<double> &d) : x0(0), y0(0), x1(d.lx), y1(d.ly) {}
template <>
inline int TRectT<int>::getLx() const { return x1 >= x0 ? x1 - x0 + 1 : 0; }
template <>
inline int TRectT<int>::getLy() const { return y1 >= y0 ? y1 - y0 + 1 : 0; }
template <>
inline double TRectT<double>::getLx() const { return x1 >= x0 ? x1 - x0 : 0; }
template <>
inline double TRectT<double>::getLy() const { return y1 >= y0 ? y1 - y0 : 0; }
template <>
inline bool TRectT<int>::isEmpty() const { return x0 > x1 || y0 > y1; }
template <>
inline bool TRectT<double>::isEmpty() const { return x0 >= x1 || y0 >= y1; }
template <>
inline bool TRectT<int>::contains(const TPointT<int> &p) const {
  return x0 <= p.x && p.x <= x1 && y0 <= p.y && p.y <= y1;
}
template <>
inline bool TRectT<double>::contains(const TPointT<double> &p) const {
  return x0 <= p.x && p.x < x1 && y0 <= p.y && p.y < y1;
}

inline TRectD convert(const TRect &r) { return TRectD(r.x0, r.y0, r.x1 + 1, r.y1 + 1); }
inline TRect convert(const TRectD &r) {
  return TRect(int(std::floor(r.x0)), int(std::floor(r.y0)), int(std::ceil(r.x1)) - 1,
               int(std::ceil(r.y1)) - 1);
}

// The 2D affine map (x, y) -> (a11 x + a12 y + a13, a21 x + a22 y + a23).
class TAffine {
public:
  double a11, a12, a13, a21, a22, a23;

  TAffine() : a11(1), a12(0), a13(0), a21(0), a22(1), a23(0) {}
  TAffine(double p11, double p12, double p13, double p21, double p22, double p23)
      : a11(p11), a12(p12), a13(p13), a21(p21), a22(p22), a23(p23) {}

  TAffine operator*(const TAffine &b) const {
    return TAffine(a11 * b.a11 + a12 * b.a21, a11 * b.a12 + a12 * b.a22,
                   a11 * b.a13 + a12 * b.a23 + a13, a21 * b.a11 + a22 * b.a21,
                   a21 * b.a12 + a22 * b.a22, a21 * b.a13 + a22 * b.a23 + a23);
  }
  TAffine &operator*=(const TAffine &b) { return *this = *this * b; }
  TPointD operator*(const TPointD &p) const {
    return TPointD(p.x * a11 + p.y * a12 + a13, p.x * a21 + p.y * a22 + a23);
  }
  // The bounding box of the transformed rectangle.
  TRectD operator*(const TRectD &r) const;

  bool operator==(const TAffine &b) const {
    return a11 == b.a11 && a12 == b.a12 && a13 == b.a13 && a21 == b.a21 && a22 == b.a22 &&
           a23 == b.a23;
  }
  bool operator!=(const TAffine &b) const { return !(*this == b); }

  double det() const { return a11 * a22 - a12 * a21; }
  TAffine inv() const;
  bool isIdentity(double eps = 1e-8) const {
    return std::abs(a11 - 1) <= eps && std::abs(a12) <= eps && std::abs(a13) <= eps &&
           std::abs(a21) <= eps && std::abs(a22 - 1) <= eps && std::abs(a23) <= eps;
  }
  bool isTranslation(double eps = 1e-8) const {
    return std::abs(a11 - 1) <= eps && std::abs(a12) <= eps && std::abs(a21) <= eps &&
           std::abs(a22 - 1) <= eps;
  }
  // The affine that takes (u, v) to (x, y) keeping this linear part.
  TAffine place(double u, double v, double x, double y) const {
    return TAffine(a11, a12, x - (a11 * u + a12 * v), a21, a22, y - (a21 * u + a22 * v));
  }
  TAffine place(const TPointD &pa, const TPointD &pb) const {
    return place(pa.x, pa.y, pb.x, pb.y);
  }
};

class TTranslation final : public TAffine {
public:
  TTranslation(double x, double y) : TAffine(1, 0, x, 0, 1, y) {}
  explicit TTranslation(const TPointD &p) : TAffine(1, 0, p.x, 0, 1, p.y) {}
};

class TRotation final : public TAffine {
public:
  explicit TRotation(double degrees);
  TRotation(const TPointD &center, double degrees);
};

class TScale final : public TAffine {
public:
  explicit TScale(double s) : TAffine(s, 0, 0, 0, s, 0) {}
  TScale(double sx, double sy) : TAffine(sx, 0, 0, 0, sy, 0) {}
  TScale(const TPointD &center, double s);
};

inline TRectD TAffine::operator*(const TRectD &r) const {
  if (r.isEmpty()) return r;
  TPointD p[4] = {*this * r.getP00(), *this * r.getP01(), *this * r.getP10(),
                  *this * r.getP11()};
  TRectD out(p[0].x, p[0].y, p[0].x, p[0].y);
  for (int i = 1; i < 4; ++i) {
    out.x0 = std::min(out.x0, p[i].x);
    out.y0 = std::min(out.y0, p[i].y);
    out.x1 = std::max(out.x1, p[i].x);
    out.y1 = std::max(out.y1, p[i].y);
  }
  return out;
}

inline TAffine TAffine::inv() const {
  if (a12 == 0 && a21 == 0) {
    double i11 = a11 == 0 ? 0 : 1.0 / a11, i22 = a22 == 0 ? 0 : 1.0 / a22;
    return TAffine(i11, 0, -a13 * i11, 0, i22, -a23 * i22);
  }
  double d = det();
  if (d == 0) return TAffine(0, 0, 0, 0, 0, 0);
  d = 1.0 / d;
  return TAffine(a22 * d, -a12 * d, (a12 * a23 - a22 * a13) * d, -a21 * d, a11 * d,
                 (a21 * a13 - a11 * a23) * d);
}

inline TRotation::TRotation(double degrees) {
  double r = degrees * M_PI / 180.0, c = std::cos(r), s = std::sin(r);
  a11 = c, a12 = -s, a21 = s, a22 = c;
}
inline TRotation::TRotation(const TPointD &center, double degrees) {
  TAffine a = TTranslation(center) * TRotation(degrees) * TTranslation(-center);
  static_cast<TAffine &>(*this) = a;
}
inline TScale::TScale(const TPointD &center, double s) {
  TAffine a = TTranslation(center) * TScale(s) * TTranslation(-center);
  static_cast<TAffine &>(*this) = a;
}
