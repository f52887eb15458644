#pragma once

// Fxs that compute rasters, their handle and the port that takes them.

#include "tfx.h"
#include "tfxport.h"
#include "tgeometry.h"
#include "traster.h"

class TRenderSettings;

// A raster with its place: pixel (0, 0)'s bottom-left corner stands at
// m_pos in render space (the settings' m_affine applied to fx space).
class TTile {
public:
  TRasterP m_ras;
  TPointD m_pos;

  TTile() = default;
  TTile(const TRasterP &ras, const TPointD &pos = TPointD()) : m_ras(ras), m_pos(pos) {}
  const TRasterP &getRaster() const { return m_ras; }
};

class TRasterFx : public TFx {
public:
  TRasterFx();
  ~TRasterFx() override;

  // Draws the fx at frame over the tile's raster (cleared by the caller).
  // Returns at once when the settings' cancel flag is set.
  void compute(TTile &tile, double frame, const TRenderSettings &info);
  // The part of render space the fx draws into; false when it draws
  // nothing.
  bool getBBox(double frame, TRectD &bbox, const TRenderSettings &info);

protected:
  // What compute draws; by default the fx passes its first input on.
  virtual void doCompute(TTile &tile, double frame, const TRenderSettings &info);
  // By default the first input's box; false without one.
  virtual bool doGetBBox(double frame, TRectD &bbox, const TRenderSettings &info);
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
