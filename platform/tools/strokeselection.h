#pragma once

#include "tfilepath.h"
#include "timage.h"
#include "tselection.h"
#include "txshsimplelevel.h"

#include <set>

// The strokes selected in the current vector image, by index.
class StrokeSelection : public TSelection {
public:
  StrokeSelection();
  ~StrokeSelection() override;

  void selectNone() override;
  bool isEmpty() const override;

  bool isSelected(int index) const;
  // Negative indexes name no stroke and are ignored.
  void select(int index, bool on);
  const std::set<int> &getSelection() const { return m_indexes; }

  // The drawing the indices refer to, and the level frame it is (for undo).
  // Changing the drawing empties the selection.
  void setImage(const TVectorImageP &image, TXshSimpleLevel *level = nullptr,
                const TFrameId &fid = TFrameId());
  const TVectorImageP &getImage() const { return m_image; }

  // Adds the clipboard's strokes (or a raster selection traced into
  // strokes) after the drawing's own, merging their styles into its palette,
  // and selects them; one undo record. Nothing without a drawing and its
  // level, or without strokes to paste.
  void paste();

private:
  std::set<int> m_indexes;
  TVectorImageP m_image;
  TXshSimpleLevelP m_level;
  TFrameId m_fid;
};
