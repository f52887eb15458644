#pragma once

// Helpers of colour-mapped and full-colour raster images: between world
// coordinates (pixels, origin at the raster's centre) and raster
// coordinates (pixels, origin at the bottom-left pixel), and vector drawings
// drawn into ink.

#include "tgeometry.h"
#include "timage.h"

#include <vector>

class TPalette;
class TRasterFxRenderData;

namespace KravoImageUtils {

// The pixels covering area, which is in world coordinates of the image's
// raster; not clipped. Empty for an empty area or no image.
TRect convertWorldToRaster(const TRectD &area, const TKravoImageP &image);
// The world rectangle covered by the pixels of area.
TRectD convertRasterToWorld(const TRect &area, const TKravoImageP &image);

// Draws the strokes of vi into a new colour-mapped image of size pixels:
// each stroke point p lands at aff * p - offset, and each stroke lays pure
// ink of its own style id over the width of its thickness (scaled with aff
// when transformThickness). The image holds palette and no dpi; its save box
// is the bounds of the ink. Effects are the renderer's: none is applied here,
// so callers pass none.
TKravoImageP vectorToKravoImage(const TVectorImageP &vi, const TAffine &aff, TPalette *palette,
                                const TPointD &offset, const TDimension &size,
                                const std::vector<TSmartPointerT<TRasterFxRenderData>> *fxs,
                                bool transformThickness);

}  // namespace KravoImageUtils

namespace TRasterImageUtils {

// As KravoImageUtils' forms, for full-colour images.
TRect convertWorldToRaster(const TRectD &area, const TRasterImageP &image);
TRectD convertRasterToWorld(const TRect &area, const TRasterImageP &image);

}  // namespace TRasterImageUtils
