#pragma once

// Binarize: 32-bit raster frames become two-level drawings, optionally with
// transparent paper. The swatch shows the current frame as it is or, with
// Preview, binarized; the dialog stays open after Apply.

#include "rasteradjustpopup.h"

#include <utility>
#include <vector>

class TXshLevel;

namespace RkGui {
class CheckBox;
}

class BinarizePopup final : public RasterAdjustPopup {
  Q_OBJECT

public:
  typedef std::vector<std::pair<TXshSimpleLevelP, TFrameId>> Frames;

  BinarizePopup();
  ~BinarizePopup() override;

  RkGui::CheckBox *previewCheckBox() const { return m_previewChk; }
  RkGui::CheckBox *alphaCheckBox() const { return m_alphaChk; }
  TRaster32P sample() const { return m_inRas; }
  TRaster32P preview() const { return m_outRas; }

  // The selected raster frames, each once: a cell rectangle's by level, then
  // frame id; the level strip's in its order. Returns their number.
  int getSelectedFrames();
  const Frames &frames() const { return m_frames; }

  void setSample(const TRasterP &ras);
  void computePreview();

public slots:
  void onPreviewCheckboxChanged(int state);
  void onAlphaCheckboxChanged(int state);
  void onLevelSwitched(TXshLevel *);
  void fetchSample();
  void apply() override;

protected:
  bool accepts(const TRasterP &raster) const override;
  void process(const TRasterP &in, const TRasterP &out) const override;
  TUndo *createUndo(TXshSimpleLevel *level, const TFrameId &fid,
                    const TRasterP &rasterCopy) const override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

  void connectHandles(bool on) override;
  void refreshSample() override { fetchSample(); }

private:
  void showInSwatch(const TRasterP &ras);

  RkGui::CheckBox *m_previewChk, *m_alphaChk;
  TRaster32P m_inRas, m_outRas;
  Frames m_frames;
};

class TBinarizeUndo final : public RasterAdjustUndo {
  bool m_alphaEnabled;

public:
  TBinarizeUndo(TXshSimpleLevel *level, const TFrameId &fid, bool alphaEnabled,
                const TRasterP &rasterCopy);

protected:
  void process(const TRasterP &raster) const override;
  bool accepts(const TRasterP &raster) const override;
};
