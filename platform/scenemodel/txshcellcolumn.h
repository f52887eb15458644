#pragma once

// A column made of cells. Cells are stored from the first non-empty row to
// the last one; rows outside that span are empty.

#include "txshcell.h"
#include "txshcolumn.h"

#include <vector>

class TXshCellColumn : public TXshColumn {
  int m_first = 0;
  std::vector<TXshCell> m_cells;  // row m_first + i; first and last are never empty

public:
  TXshCellColumn();
  ~TXshCellColumn() override;

  TXshCellColumn *getCellColumn() override { return this; }

  int getMaxFrame(bool ignoreLastStop = false) const override;
  bool isEmpty() const override { return getCellCount() == 0; }
  int getRange(int &r0, int &r1, bool ignoreLastStop = false) const override;

  // The rows from the first non-empty cell to the last one.
  int getCellCount() const { return int(m_cells.size()); }
  int getFirstRow() const { return m_first; }
  // The cell stored at the row; both lookups (implicit holds and stop frames)
  // are answered by the full scene model, this column keeps explicit cells.
  virtual TXshCell getCell(int row, bool implicitLookup = true, bool stopFrameLookup = true) const;
  // False for a negative row. Setting an empty cell at an end shrinks the span.
  virtual bool setCell(int row, const TXshCell &cell);
  bool isCellEmpty(int row) const { return getCell(row, false, false).isEmpty(); }
};
