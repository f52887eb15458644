#pragma once

// A sub-xsheet used as a level.

#include "txshlevel.h"

class TXsheet;

class TXshChildLevel final : public TXshLevel {
  TXsheet *m_xsheet = nullptr;  // not owned until the xsheet itself exists

public:
  explicit TXshChildLevel(TXsheet *xsheet = nullptr);
  ~TXshChildLevel() override;

  TXshChildLevel *getChildLevel() override { return this; }

  TXsheet *getXsheet() const { return m_xsheet; }
  void setXsheet(TXsheet *xsheet) { m_xsheet = xsheet; }
};
