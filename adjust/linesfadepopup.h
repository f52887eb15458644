#pragma once

// Color Fade: blends 32-bit raster frames toward one colour by a percentage,
// keeping each pixel's coverage.

#include "rasteradjustpopup.h"

#include "tpixel.h"

namespace RkGui {
class ColorField;
class IntField;
}  // namespace RkGui

namespace LinesFade {
// Every pixel of rasIn (within its size) moves by intensity percent toward
// col laid on the pixel's own coverage; rasOut may be rasIn.
void onChange(const TRaster32P &rasIn, const TRaster32P &rasOut, TPixel32 col, int intensity);
}  // namespace LinesFade

class LinesFadePopup final : public RasterAdjustPopup {
  Q_OBJECT

  RkGui::ColorField *m_linesColorField;
  RkGui::IntField *m_intensity;

public:
  LinesFadePopup();
  ~LinesFadePopup() override;

  RkGui::ColorField *colorField() const { return m_linesColorField; }
  RkGui::IntField *intensityField() const { return m_intensity; }

public slots:
  void onLinesColorChanged(const TPixel32 &color, bool dragging);
  void onIntensityChanged(bool dragging);

protected:
  bool accepts(const TRasterP &raster) const override;
  void process(const TRasterP &in, const TRasterP &out) const override;
  TUndo *createUndo(TXshSimpleLevel *level, const TFrameId &fid,
                    const TRasterP &rasterCopy) const override;
};

class TLineFadeUndo final : public RasterAdjustUndo {
  TPixel32 m_color;
  int m_intensity;

public:
  TLineFadeUndo(const TPixel32 &color, int intensity, TXshSimpleLevel *level, const TFrameId &fid,
                const TRasterP &rasterCopy);

protected:
  void process(const TRasterP &raster) const override;
  bool accepts(const TRasterP &raster) const override;
};
