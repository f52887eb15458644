#pragma once

// A column of palette levels: its cells choose the palette in force at each
// frame. It renders through its palette column fx, which it owns.

#include "txshcellcolumn.h"

class TPaletteColumnFx;

class TXshPaletteColumn final : public TXshCellColumn {
  TPaletteColumnFx *m_fx;  // one reference

public:
  TXshPaletteColumn();
  ~TXshPaletteColumn() override;

  TXshPaletteColumn *getPaletteColumn() override { return this; }
  ColumnType getColumnType() const override { return ePaletteType; }
  TFx *getFx() const override;
  TXshColumn *clone() const override;
  bool canBeParent() const override { return false; }
  bool canSetCell(const TXshCell &cell) const override;
};

typedef TSmartPointerT<TXshPaletteColumn> TXshPaletteColumnP;
