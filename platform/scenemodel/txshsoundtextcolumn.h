#pragma once

// A column whose cells show the frames of a sound-text level.

#include "txshcellcolumn.h"

class TXshSoundTextColumn final : public TXshCellColumn {
public:
  TXshSoundTextColumn();
  ~TXshSoundTextColumn() override;

  TXshSoundTextColumn *getSoundTextColumn() override { return this; }
  ColumnType getColumnType() const override { return eSoundTextType; }
};

typedef TSmartPointerT<TXshSoundTextColumn> TXshSoundTextColumnP;
