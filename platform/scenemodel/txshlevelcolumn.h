#pragma once

// A column of drawing levels and sub-xsheets. It renders through its column
// fx, which it owns.

#include "txshcellcolumn.h"

class TLevelColumnFx;

class TXshLevelColumn final : public TXshCellColumn {
  TLevelColumnFx *m_fx;  // one reference

public:
  TXshLevelColumn();
  ~TXshLevelColumn() override;

  TXshLevelColumn *getLevelColumn() override { return this; }
  ColumnType getColumnType() const override { return eLevelType; }
  TFx *getFx() const override;
  TLevelColumnFx *getLevelColumnFx() const { return m_fx; }
  TXshColumn *clone() const override;

  // Drawing levels (meshes excepted) and sub-xsheets.
  bool canSetCell(const TXshCell &cell) const override;

  // Gives the count cells from row the frame numbers (and letters) of cells,
  // each keeping the level it shows there, or the level shown above it when
  // empty; an empty source cell empties the row. True when a cell changed.
  bool setNumbers(int row, int count, const TXshCell cells[]);
};

typedef TSmartPointerT<TXshLevelColumn> TXshLevelColumnP;
