#pragma once

// A column that renders a zerary fx (an fx that makes an image from
// nothing). Its cells show the column's own zerary-fx level; its column fx
// holds the zerary fx.

#include "txshcellcolumn.h"

class TZeraryColumnFx;
class TXshZeraryFxLevel;

class TXshZeraryFxColumn final : public TXshCellColumn {
  TZeraryColumnFx *m_zeraryColumnFx;  // one reference
  TXshLevelP m_zeraryFxLevel;

public:
  // A column whose first frameCount rows show the fx.
  explicit TXshZeraryFxColumn(int frameCount = 0);
  ~TXshZeraryFxColumn() override;

  TXshZeraryFxColumn *getZeraryFxColumn() override { return this; }
  ColumnType getColumnType() const override { return eZeraryFxType; }
  TFx *getFx() const override;
  // The clone holds a copy of the zerary fx; it shares the fx only when
  // that kind cannot be copied.
  TXshColumn *clone() const override;
  bool canSetCell(const TXshCell &cell) const override;

  TZeraryColumnFx *getZeraryColumnFx() const { return m_zeraryColumnFx; }
  TXshZeraryFxLevel *getZeraryFxLevel() const;
  // The cell the column writes in its rows.
  TXshCell getZeraryFxCell() const;
};

typedef TSmartPointerT<TXshZeraryFxColumn> TXshZeraryFxColumnP;
