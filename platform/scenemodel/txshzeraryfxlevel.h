#pragma once

// The level of a zerary fx column (an fx that makes an image from nothing).

#include "txshlevel.h"

class TXshZeraryFxColumn;

class TXshZeraryFxLevel final : public TXshLevel {
  TXshZeraryFxColumn *m_column = nullptr;  // the column this level belongs to

public:
  TXshZeraryFxLevel();
  ~TXshZeraryFxLevel() override;

  TXshZeraryFxLevel *getZeraryFxLevel() override { return this; }

  TXshZeraryFxColumn *getColumn() const { return m_column; }
  void setColumn(TXshZeraryFxColumn *column) { m_column = column; }
};
