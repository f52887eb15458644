#pragma once

#include "tselection.h"

class TCellSelection;
class TKeyframeSelection;
class TXsheetHandle;

// A block of cells together with the keyframes inside it, so that copy, cut,
// paste and clear act on drawings and animation at once. Owns both parts.
class TCellKeyframeSelection final : public TSelection {
public:
  TCellKeyframeSelection(TCellSelection *cellSelection, TKeyframeSelection *keyframeSelection);
  ~TCellKeyframeSelection() override;

  void enableCommands() override;
  bool isEmpty() const override;
  void selectNone() override;

  TCellSelection *getCellSelection() const { return m_cellSelection; }
  TKeyframeSelection *getKeyframeSelection() const { return m_keyframeSelection; }
  void setXsheetHandle(TXsheetHandle *xsheetHandle) { m_xsheetHandle = xsheetHandle; }

  // One cell, with its keyframe when its stage object has one there.
  void selectCellKeyframe(int row, int col);
  // The rectangle (corners in any order) and every keyframe inside it, the
  // camera's included for column -1.
  void selectCellsKeyframes(int r0, int c0, int r1, int c1);

  // Puts the cells and the keyframes, placed relative to the cells' corner,
  // on the clipboard together; an empty selection leaves the clipboard alone.
  void copyCellsKeyframes();
  void pasteCellsKeyframes();
  // Takes out the rows of the cells and the keyframes, one undo step.
  void cutCellsKeyframes();
  // Empties the cells and removes the keyframes without moving the rest.
  void deleteCellsKeyframes();

private:
  TCellSelection *m_cellSelection;
  TKeyframeSelection *m_keyframeSelection;
  TXsheetHandle *m_xsheetHandle = nullptr;
};
