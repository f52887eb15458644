#pragma once

// Levels: for each of five channels (0 the colour channels together, 1 red,
// 2 green, 3 blue, 4 matte) an input range of 8-bit values, inclusive, is
// mapped linearly onto an output range; values below or above the input range
// take the ends of the output range.

#include "traster.h"

namespace TRop {

// out gets in adjusted; both of one size and pixel kind (32- or 64-bit RGBM,
// 8- or 16-bit grey: grey uses the colour channels' tables), and may be one
// raster. RGBM pixels are adjusted straight and premultiplied by the new
// matte. Other kinds are left alone.
void rgbmAdjust(const TRasterP &out, const TRasterP &in, const int *in0, const int *in1,
                const int *out0, const int *out1);

}  // namespace TRop
