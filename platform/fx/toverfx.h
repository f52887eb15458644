#pragma once

// Lays its inputs one over the other: port 0 on top, the last port at the
// bottom. Its ports form one dynamic group, "Source1", "Source2", ...; a
// new over fx has none.

#include "tfxport.h"
#include "trasterfx.h"

class OverFx final : public TRasterFx {
  mutable TFxPortDynamicGroup m_sources;

public:
  OverFx();
  ~OverFx() override;

  std::string getFxType() const override { return "overFx"; }
  TFxPortDynamicGroup *dynamicPortGroup(int groupIndex) const override;

protected:
  // With ports named as this one's, so that a copy takes the same inputs.
  TFx *create() const override;
};
