#pragma once

// Brightness and Contrast: one lookup table per run moves channel values
// toward white or black and bends them around the middle.

#include "rasteradjustpopup.h"

#include <vector>

namespace RkGui {
class IntField;
}

namespace BrightnessContrast {
// The table for contrast and brightness in [-1, 1]; its size (256 or 65536)
// fixes the largest channel value.
void my_compute_lut(double contrast, double brightness, std::vector<int> &lut);
// Reads in, writes out (the same kind, at least as large; may be in itself).
// Field values -127..127. RGBM pixels are looked up straight and premultiplied
// again; transparent ones are never written. Other kinds are left alone.
void onChange(const TRasterP &in, const TRasterP &out, int contrast, int brightness);
}  // namespace BrightnessContrast

class BrightnessAndContrastPopup final : public RasterAdjustPopup {
  Q_OBJECT

  RkGui::IntField *m_brightnessField, *m_contrastField;

public:
  BrightnessAndContrastPopup();
  ~BrightnessAndContrastPopup() override;

  RkGui::IntField *brightnessField() const { return m_brightnessField; }
  RkGui::IntField *contrastField() const { return m_contrastField; }

public slots:
  void onValuesChanged(bool dragging);

protected:
  bool accepts(const TRasterP &raster) const override;
  void process(const TRasterP &in, const TRasterP &out) const override;
  TUndo *createUndo(TXshSimpleLevel *level, const TFrameId &fid,
                    const TRasterP &rasterCopy) const override;
};

class TRasterBrightnessUndo final : public RasterAdjustUndo {
  int m_brightness, m_contrast;

public:
  TRasterBrightnessUndo(int brightness, int contrast, TXshSimpleLevel *level,
                        const TFrameId &fid, const TRasterP &rasterCopy);

protected:
  void process(const TRasterP &raster) const override;
  bool accepts(const TRasterP &raster) const override;
};
