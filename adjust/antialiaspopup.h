#pragma once

// Apply Antialias: softens the jagged edges of raster and Kravo raster
// frames; the swatch follows a slider when it is released.

#include "rasteradjustpopup.h"

namespace RkGui {
class IntField;
}

namespace Antialias {
// ras smoothed in place.
void onChange(const TRasterP &ras, int threshold, int softness);
}  // namespace Antialias

class AntialiasPopup final : public RasterAdjustPopup {
  Q_OBJECT

  RkGui::IntField *m_thresholdField, *m_softnessField;

public:
  AntialiasPopup();
  ~AntialiasPopup() override;

  RkGui::IntField *thresholdField() const { return m_thresholdField; }
  RkGui::IntField *softnessField() const { return m_softnessField; }

public slots:
  void onValuesChanged(bool dragging);

protected:
  bool accepts(const TRasterP &raster) const override;
  bool takesKravo() const override { return true; }
  void process(const TRasterP &in, const TRasterP &out) const override;
  TUndo *createUndo(TXshSimpleLevel *level, const TFrameId &fid,
                    const TRasterP &rasterCopy) const override;
};

class TRasterAntialiasUndo final : public RasterAdjustUndo {
  int m_threshold, m_softness;

public:
  TRasterAntialiasUndo(int threshold, int softness, TXshSimpleLevel *level, const TFrameId &fid,
                       const TRasterP &rasterCopy);
  QString getHistoryString() override;

protected:
  void process(const TRasterP &raster) const override;
  bool accepts(const TRasterP &raster) const override;
  bool takesKravo() const override { return true; }
};
