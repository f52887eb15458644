#pragma once

// A column of drawing levels.

#include "txshcellcolumn.h"

class TXshLevelColumn final : public TXshCellColumn {
public:
  TXshLevelColumn();
  ~TXshLevelColumn() override;

  TXshLevelColumn *getLevelColumn() override { return this; }
  ColumnType getColumnType() const override { return eLevelType; }
};
