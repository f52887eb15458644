#include "tcleanupstyle.h"

TCleanupStyle::TCleanupStyle(const TPixel32 &color) : m_color(color), m_outColor(color) {}

TPixel32 TCleanupStyle::getColorParamValue(int index) const {
  return index == 1 ? m_outColor : m_color;
}

void TCleanupStyle::setColorParamValue(int index, const TPixel32 &color) {
  if (index == 1)
    m_outColor = color;
  else
    m_color = color;
}

void TCleanupStyle::assignCleanupAttributes(const TCleanupStyle &src) {
  assignAttributes(src);
  m_color          = src.m_color;
  m_outColor       = src.m_outColor;
  m_brightness     = src.m_brightness;
  m_contrast       = src.m_contrast;
  m_contrastEnable = src.m_contrastEnable;
}

TColorStyle *TColorCleanupStyle::clone() const {
  TColorCleanupStyle *style = new TColorCleanupStyle(getMainColor());
  style->assignCleanupAttributes(*this);
  return style;
}

TColorStyle *TBlackCleanupStyle::clone() const {
  TBlackCleanupStyle *style = new TBlackCleanupStyle(getMainColor());
  style->assignCleanupAttributes(*this);
  return style;
}
