#pragma once

#include "tfilepath.h"
#include "tgeometry.h"
#include "timage.h"
#include "tselection.h"
#include "txshsimplelevel.h"

// An area selected in the current raster drawing (colour-mapped or full
// colour), in world coordinates of the drawing.
class RasterSelection final : public TSelection {
public:
  RasterSelection();
  ~RasterSelection() override;

  bool isEmpty() const override { return m_selectedArea.isEmpty(); }
  void selectNone() override;
  void select(const TRectD &area) { m_selectedArea = area; }
  const TRectD &getSelectedArea() const { return m_selectedArea; }

  // The drawing the area belongs to, and the level frame it is (for undo).
  // Changing the drawing empties the selection.
  void setCurrentImage(const TImageP &image, TXshSimpleLevel *level = nullptr,
                       const TFrameId &fid = TFrameId());
  const TImageP &getCurrentImage() const { return m_image; }

  // Lays the clipboard's raster selection (or its strokes, drawn at the
  // drawing's dpi) over the drawing where it was copied from, and selects
  // what it covered; one undo record that gives every pixel back. Nothing
  // without a drawing and its level, without a fitting record, or with a
  // full-colour selection over a colour-mapped drawing.
  void pasteSelection();

private:
  TImageP m_image;
  TXshSimpleLevelP m_level;
  TFrameId m_fid;
  TRectD m_selectedArea;
};
