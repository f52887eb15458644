#pragma once

// Fxs that compute rasters, their handle and the port that takes them.

#include "tfx.h"
#include "tfxport.h"

class TRasterFx : public TFx {
public:
  TRasterFx();
  ~TRasterFx() override;
};

class TRasterFxP final : public TDerivedSmartPointerT<TRasterFx, TFx> {
public:
  TRasterFxP() = default;
  TRasterFxP(TRasterFx *fx) : DerivedSmartPointer(fx) {}
  // Tested downcasts: empty when the fx is not a raster fx. The raw-pointer
  // form never takes a temporary reference, so an uncounted fx survives it.
  TRasterFxP(TFx *fx) : DerivedSmartPointer(dynamic_cast<TRasterFx *>(fx)) {}
  TRasterFxP(const TFxP &fx) : DerivedSmartPointer(fx) {}
};

typedef TFxPortT<TRasterFx> TRasterFxPort;
