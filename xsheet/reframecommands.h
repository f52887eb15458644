#pragma once

// Reframing: every drawing of a column block held for a fixed number of rows,
// optionally followed by empty cells. The commands of the cell and column
// selections build one ReframeUndo each.

#include "cellrangecommands.h"
#include "cellselection.h"

#include "tundo.h"
#include "txshcell.h"

#include <QString>

#include <set>
#include <vector>

class TXsheet;

class ReframeUndo final : public TUndo {
  int m_r0, m_r1;
  int m_c0, m_c1;
  int m_step;
  std::vector<int> m_orgRows;
  std::vector<int> m_newRows;
  int m_maximumRows = 0;
  int m_withBlank;
  std::vector<TXshCell> m_cells;
  std::vector<int> m_columnIndeces;
  std::vector<ColumnStateSnapshot> m_columnStates;

public:
  // Empty columns and columns without cells are dropped from the list. Each
  // column's block runs from r0 to the end of the hold that covers r1.
  ReframeUndo(int r0, int r1, std::vector<int> columnIndeces, int step, int withBlank);

  // At least one column remains.
  bool isValid() const { return !m_columnIndeces.empty(); }
  // The tallest block after the first reframe (known once added).
  int maximumRows() const { return m_maximumRows; }
  // The last row any column would reach after the reframe, counted in 64
  // bits: a typed step times blanks may lie far past what an int holds.
  qint64 lastRowAfter() const;

  // The first reframe; it records the rows each block then takes.
  void onAdd() override;
  void redo() const override;
  void undo() const override;
  int getSize() const override;
  QString getHistoryString() override;
  int getHistoryType() override { return HistoryType::Xsheet; }
};

// Whether the reframe dialog leaves out its blank field: a column of the range
// (rows r0..r1) or of the list (whole columns) is empty, has no cells, holds an
// empty row or a stop frame, or every column shows one single drawing.
bool hasBlankOrAllIdentical(const TCellSelection::Range &range, const TXsheet *xsh);
bool hasBlankOrAllIdentical(const std::set<int> &columns, const TXsheet *xsh);
