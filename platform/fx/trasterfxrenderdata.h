#pragma once

// Extra data that a render hands to the fxs it computes (carried in the
// render settings).

#include "tsmartpointer.h"

#include <string>

class TRasterFxRenderData : public TSmartObject {
public:
  TRasterFxRenderData() = default;
  ~TRasterFxRenderData() override = default;

  // A text that tells this data apart in a render's description.
  virtual std::string toString() const { return std::string(); }
};

typedef TSmartPointerT<TRasterFxRenderData> TRasterFxRenderDataP;
