#pragma once

// Pasting clipboard content into the cell selection: cells inserted or
// written over, frame numbers, and the dispatch of drawing content.

#include "cellselection.h"

#include "tundo.h"

#include <memory>
#include <set>

class TCellData;
class TXshLevel;

namespace CellPasteCmd {
void doPaste(TCellSelection &selection);
void pasteCells(TCellSelection &selection);
void overWritePasteCells(TCellSelection &selection);
void pasteKeyframesInto(TCellSelection &selection);
void overwritePasteNumbers(TCellSelection &selection);
}  // namespace CellPasteCmd

// The levels of the data's cells, sub-xsheets preceded by what they use.
void getLevelSetFromData(const TCellData *data, std::set<TXshLevel *> &levels);

// What the branches of one general paste share: the selected rectangle and
// the undo block, opened by the first branch that changes something and
// closed when the paste ends.
class CellPasteContext {
public:
  int m_r0, m_c0, m_r1, m_c1;

  explicit CellPasteContext(const TCellSelection &selection);
  ~CellPasteContext();
  CellPasteContext(const CellPasteContext &)            = delete;
  CellPasteContext &operator=(const CellPasteContext &) = delete;

  bool isSelectionEmpty() const { return m_r1 < m_r0 || m_c1 < m_c0; }
  void openBlock();
  bool isBlockOpen() const { return m_blockOpen; }
  void closeBlock();

private:
  bool m_blockOpen = false;
};

// Insert paste: undo takes the pasted rows out again, redo pastes the same
// cells again.
class PasteCellsUndo final : public TUndo {
public:
  // The cells are read from the pasted rectangle as it is now.
  PasteCellsUndo(const TCellSelection::Range &pasted, bool containsSoundColumn);
  ~PasteCellsUndo() override;

  int getSize() const override;
  void undo() const override;
  void redo() const override;
  QString getHistoryString() override;
  int getHistoryType() override { return HistoryType::Xsheet; }

private:
  TCellSelection::Range m_range;
  std::unique_ptr<TCellData> m_data;
  bool m_containsSoundColumn;
};
