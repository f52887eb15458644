#pragma once

// A sub-xsheet used as a level: frame n of the level is row n - 1 of its
// xsheet, which the level owns.

#include "txshlevel.h"

class TXsheet;

class TXshChildLevel final : public TXshLevel {
  TXsheet *m_xsheet;  // one reference

public:
  // Makes a new empty xsheet when given none.
  explicit TXshChildLevel(TXsheet *xsheet = nullptr);
  ~TXshChildLevel() override;

  TXshChildLevel *getChildLevel() override { return this; }

  TXsheet *getXsheet() const { return m_xsheet; }
  void setXsheet(TXsheet *xsheet);
  void setScene(KravoScene *scene) override;

  // 1 .. the sub-xsheet's frame count.
  void getFids(std::vector<TFrameId> &fids) const override;
  int getFrameCount() const;
};

typedef TSmartPointerT<TXshChildLevel> TXshChildLevelP;
