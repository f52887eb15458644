#pragma once

// Raster operations: laying one raster over another, colour-mapped pixels
// through a palette, bounds of what a raster holds.

#include "tgeometry.h"
#include "traster.h"

class TPalette;

namespace TRop {

// How a transformed raster is sampled. Colour-mapped pixels are never
// blended: they always take the nearest pixel.
enum ResampleFilterType { ClosestPixel = 0, Bilinear = 1, Triangle = 2 };

// up over out with up's bottom-left pixel at pos, clipped to out.
// Full-colour pixels (premultiplied) compose by their matte; a colour-mapped
// pixel lays its ink where it is darker than out's and its paint where it has
// one; grey pixels are copied. Throws TRopException when the two rasters
// hold different pixel types.
void over(const TRasterP &out, const TRasterP &up, const TPoint &pos = TPoint());

// The same after transforming up by aff's linear part: the transformed
// raster's bounding box has its bottom-left corner at pos (aff's translation
// is not used). An identity linear part gives the form above.
void over(const TRasterP &out, const TRasterP &up, const TPoint &pos, const TAffine &aff,
          ResampleFilterType filter = Triangle);

// up over out through aff, which maps up's pixel space (pixel (i, j) covers
// [i, i + 1] x [j, j + 1]) onto out's. An integer translation copies pixels
// exactly; any other map samples up at the centres of out's pixels: the
// filter blends full-colour pixels (premultiplied; 32-bit ones get
// antialiased edges), the others take the nearest pixel. Rasters of
// different pixel types throw as above.
void over(const TRasterP &out, const TRasterP &up, const TAffine &aff,
          ResampleFilterType filter = Bilinear);

// A colour-mapped raster through the palette onto a full-colour one (32 or
// 64 bits), placed as above: each pixel's colour is its ink's colour and its
// paint's colour mixed by its tone; paint 0 and unknown styles are
// transparent.
void over(const TRasterP &out, const TRasterCM32P &up, const TPalette *palette,
          const TPoint &pos = TPoint(), const TAffine &aff = TAffine());

// Factors a premultiplied pixel's four channels are multiplied by as it is
// laid, in 65535ths: a column's colour filter and opacity.
struct ColorScale {
  unsigned r = 65535, g = 65535, b = 65535, m = 65535;
  bool isIdentity() const { return r == 65535 && g == 65535 && b == 65535 && m == 65535; }
  // A filter colour's red, green and blue and an opacity, each 0 ... 255:
  // the colour channels take both, the matte the opacity.
  static ColorScale fromFilter(const TPixel32 &filter, int opacity);
};

// up over out through aff as the form above, up's channels scaled first;
// full-colour rasters of 32 and 64 bits mix freely: a 32-bit up is widened
// on a 64-bit out (channel * 257) and scaled and composed at 16 bits; a
// 64-bit up is rounded to 8 bits on a 32-bit out. Other pixel types throw.
void over(const TRasterP &out, const TRasterP &up, const TAffine &aff, ResampleFilterType filter,
          const ColorScale &scale);

// Multiplies every pixel of out by the matte of the pixel at the same place
// of mask (by its complement when inverted); both full colour, of equal size,
// of 32 or 64 bits each.
void applyMatte(const TRasterP &out, const TRasterP &mask, bool inverted);

// Writes the colours of a colour-mapped raster (as the palette form of over
// would) into a full-colour raster of the same size, replacing its pixels.
void convert(const TRaster32P &out, const TRasterCM32P &in, const TPalette *palette);

// in made factor times smaller on each side, each pixel the average of a
// factor x factor block of in's (the blocks along the right and top edges
// average the pixels they hold): out is in's size divided by factor, rounded
// up. Grey pixels give grey ones, 32-bit ones (premultiplied) 32-bit ones,
// colour-mapped ones the average of the colours convert gives them through
// the palette, as 32-bit pixels. Null for other pixel types, an empty raster
// or a factor outside 1 ... 4096.
TRasterP reduce(const TRasterP &in, int factor, const TPalette *palette = nullptr);

// The bounds of the pixels that hold something: a matte above 0, a
// colour-mapped pixel with ink or paint, any grey pixel. An empty rectangle
// when there is none.
void computeBBox(const TRasterP &raster, TRect &bbox);

}  // namespace TRop
