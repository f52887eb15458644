#pragma once

// Edge smoothing: a pixel that differs from a neighbour by more than the
// threshold moves toward the mean of its 3 x 3 neighbourhood by softness
// percent; flat areas stay as they are.

#include "traster.h"

namespace TRop {

// Reads src, writes dst (same size and pixel kind; not the same raster).
// 32-bit RGBM compares and blends every channel; colour-mapped rasters blend
// the tone and keep their ink and paint. threshold 0..255, softness 0..100.
void antialias(const TRasterP &src, const TRasterP &dst, int threshold, int softness);

}  // namespace TRop
