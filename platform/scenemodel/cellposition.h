#pragma once

// Cell coordinates of the exposure sheet that do not depend on how the
// sheet is shown: a frame (row) and a layer (column, -1 is the camera column).

#include <algorithm>

class CellPosition {
  int m_frame = 0;
  int m_layer = 0;

public:
  CellPosition() = default;
  CellPosition(int frame, int layer) : m_frame(frame), m_layer(layer) {}

  int frame() const { return m_frame; }
  int layer() const { return m_layer; }

  void setFrame(int frame) { m_frame = frame; }
  void setLayer(int layer) { m_layer = layer; }

  CellPosition &operator+=(const CellPosition &other) {
    m_frame += other.m_frame;
    m_layer += other.m_layer;
    return *this;
  }
  CellPosition operator+(const CellPosition &other) const {
    return CellPosition(m_frame + other.m_frame, m_layer + other.m_layer);
  }
  CellPosition operator-(const CellPosition &other) const {
    return CellPosition(m_frame - other.m_frame, m_layer - other.m_layer);
  }
  bool operator==(const CellPosition &other) const {
    return m_frame == other.m_frame && m_layer == other.m_layer;
  }
  bool operator!=(const CellPosition &other) const { return !(*this == other); }
};

// Two corners of a block of cells, kept ordered: from() is the smallest frame
// and layer, to() the largest.
class CellRange {
  CellPosition m_from, m_to;

public:
  CellRange() = default;
  CellRange(const CellPosition &a, const CellPosition &b)
      : m_from(std::min(a.frame(), b.frame()), std::min(a.layer(), b.layer()))
      , m_to(std::max(a.frame(), b.frame()), std::max(a.layer(), b.layer())) {}

  const CellPosition &from() const { return m_from; }
  const CellPosition &to() const { return m_to; }
  bool contains(const CellPosition &p) const {
    return m_from.frame() <= p.frame() && p.frame() <= m_to.frame() &&
           m_from.layer() <= p.layer() && p.layer() <= m_to.layer();
  }
  bool operator==(const CellRange &other) const {
    return m_from == other.m_from && m_to == other.m_to;
  }
};

// A stretch of one axis in pixels, from() <= to().
class NumberRange {
  int m_from = 0;
  int m_to   = 0;

public:
  NumberRange() = default;
  NumberRange(int a, int b) : m_from(std::min(a, b)), m_to(std::max(a, b)) {}

  int from() const { return m_from; }
  int to() const { return m_to; }
  int length() const { return m_to - m_from; }
  int middle() const { return (m_from + m_to) / 2; }

  // The range with a added to its start and b to its end (ordered again).
  NumberRange adjusted(int a, int b) const { return NumberRange(m_from + a, m_to + b); }
  // Where value lies in the range, 0 at from() and 1 at to(), clamped.
  double ratio(int value) const {
    if (m_to == m_from) return 0.0;
    double r = double(value - m_from) / double(m_to - m_from);
    return std::min(1.0, std::max(0.0, r));
  }
  // The point at ratio w of the range (0 gives from(), 1 gives to()).
  int weight(double w) const { return m_from + int(w * (m_to - m_from) + 0.5); }
  bool contains(int value) const { return m_from <= value && value <= m_to; }
  bool operator==(const NumberRange &other) const {
    return m_from == other.m_from && m_to == other.m_to;
  }
};
