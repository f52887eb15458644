#pragma once

// The styles of a cleanup palette: each turns the lines of one colour of a
// scanned drawing into an output colour. Colour parameter 0 is the colour
// recognised in the scan, parameter 1 the output colour.

#include "tpalette.h"

class TCleanupStyle : public TColorStyle {
  TPixel32 m_color, m_outColor;
  double m_brightness   = 0;
  double m_contrast     = 50;
  bool m_contrastEnable = true;

public:
  explicit TCleanupStyle(const TPixel32 &color);

  bool hasMainColor() const override { return true; }
  TPixel32 getMainColor() const override { return m_color; }
  void setMainColor(const TPixel32 &color) override { m_color = color; }

  int getColorParamCount() const override { return 2; }
  // Any index but 1 is the main colour.
  TPixel32 getColorParamValue(int index) const override;
  void setColorParamValue(int index, const TPixel32 &color) override;

  double getBrightness() const { return m_brightness; }
  void setBrightness(double brightness) { m_brightness = brightness; }
  double getContrast() const { return m_contrast; }
  void setContrast(double contrast) { m_contrast = contrast; }
  void enableContrast(bool on) { m_contrastEnable = on; }
  bool isContrastEnabled() const { return m_contrastEnable; }

protected:
  // Everything of src but the class; for clone().
  void assignCleanupAttributes(const TCleanupStyle &src);
};

// The style of coloured lines.
class TColorCleanupStyle final : public TCleanupStyle {
public:
  explicit TColorCleanupStyle(const TPixel32 &color = TPixel32::Red) : TCleanupStyle(color) {}
  TColorStyle *clone() const override;
};

// The style of the black lines.
class TBlackCleanupStyle final : public TCleanupStyle {
public:
  explicit TBlackCleanupStyle(const TPixel32 &color = TPixel32::Black) : TCleanupStyle(color) {}
  TColorStyle *clone() const override;
};
