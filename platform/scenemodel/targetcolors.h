#pragma once

// The colours a cleanup recognises in a scanned drawing, each with the
// settings that tell it apart.

#include "tpixel.h"

#include <vector>

struct TargetColor {
  TPixel32 m_color;
  int m_index      = 0;  // style of the cleanup palette
  int m_brightness = 0;
  int m_contrast   = 50;
  int m_hRange     = 60;
  int m_lineWidth  = 0;
  int m_threshold  = 0;

  TargetColor() = default;
  TargetColor(const TPixel32 &color, int index) : m_color(color), m_index(index) {}
};

class TargetColors {
  std::vector<TargetColor> m_colors;

public:
  int getColorCount() const { return int(m_colors.size()); }
  // Throws std::out_of_range for an index out of range.
  const TargetColor &getColor(int i) const { return m_colors.at(i); }
  void setColor(int i, const TargetColor &color) { m_colors.at(i) = color; }
  void addColor(const TargetColor &color) { m_colors.push_back(color); }
  void clear() { m_colors.clear(); }
};
