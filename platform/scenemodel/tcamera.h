#pragma once

// A camera's frame: its size in inches and its resolution in pixels.

#include "tgeometry.h"

class TCamera {
  TDimensionD m_size;
  TDimension m_res;
  bool m_xPrevalence;

public:
  TCamera() : m_size(16, 9), m_res(1920, 1080), m_xPrevalence(true) {}

  TDimensionD getSize() const { return m_size; }
  void setSize(const TDimensionD &size) { m_size = size; }
  TDimension getRes() const { return m_res; }
  void setRes(const TDimension &res) { m_res = res; }
  // When true the horizontal size fixes the dpi.
  bool isXPrevalence() const { return m_xPrevalence; }
  void setXPrevalence(bool on) { m_xPrevalence = on; }
  // Pixels per inch, in each direction.
  TPointD getDpi() const {
    return TPointD(m_size.lx > 0 ? m_res.lx / m_size.lx : 0,
                   m_size.ly > 0 ? m_res.ly / m_size.ly : 0);
  }

  bool operator==(const TCamera &c) const {
    return m_size == c.m_size && m_res == c.m_res && m_xPrevalence == c.m_xPrevalence;
  }
  bool operator!=(const TCamera &c) const { return !(*this == c); }
};
