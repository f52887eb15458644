#pragma once

// An effect that makes an image from nothing. It lives in a zerary fx
// column, whose column fx holds it and stands for it in the fx graph.

#include "trasterfx.h"

class TZeraryColumnFx;

class TZeraryFx : public TRasterFx {
  TZeraryColumnFx *m_columnFx = nullptr;  // not counted: the column fx holds this fx

public:
  TZeraryFx();
  ~TZeraryFx() override;

  // The column fx holding this fx; null while no column holds it.
  TZeraryColumnFx *getColumnFx() const { return m_columnFx; }
  void setColumnFx(TZeraryColumnFx *fx) { m_columnFx = fx; }
};
