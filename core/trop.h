#pragma once

// Raster operations: laying one raster over another, colour-mapped pixels
// through a palette, bounds of what a raster holds.

#include "tgeometry.h"
#include "traster.h"

#include <map>
#include <vector>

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

// Writes the colours of a colour-mapped raster (as the palette form of over
// would) into a full-colour raster of the same size, replacing its pixels.
void convert(const TRaster32P &out, const TRasterCM32P &in, const TPalette *palette);

// The bounds of the pixels that hold something: a matte above 0, a
// colour-mapped pixel with ink or paint, any grey pixel. An empty rectangle
// when there is none.
void computeBBox(const TRasterP &raster, TRect &bbox);

// Fills out with in seen through aff, which maps in's pixel indices onto
// out's. Out pixels whose source falls outside in are blanked. Full-colour
// pixels are filtered (Triangle, Bilinear: bilinear); colour-mapped and grey
// ones take the nearest pixel. blur is accepted for the callers' sake.
// Throws TRopException when the two rasters hold different pixel types.
void resample(const TRasterP &out, const TRasterP &in, const TAffine &aff,
              ResampleFilterType filter = Triangle, double blur = 1.0);

// Lays the lines (ink pixels) of matchRas into out, both colour-mapped, over
// their common lower-left part. inkIndex >= 0 draws every line with that
// style; -1 gives each match ink a new style id after targetPalette's last;
// -2 keeps a match ink's id when targetPalette has that style in the same
// colour and gives it a new id otherwise. With -1 and -2 usedInks receives
// match ink -> target ink for every line laid. prevalence (0..100) weighs a
// match line against a line out already has: 0 keeps out's lines, 100 lets
// the match lines cover them. Paint is never changed.
void applyMatchLines(const TRasterCM32P &out, const TRasterCM32P &matchRas,
                     const TPalette *targetPalette, const TPalette *matchPalette, int inkIndex,
                     int prevalence, std::map<int, int> &usedInks);

// Erases the listed styles from a colour-mapped raster: inks (eraseInks) turn
// their pixels to pure paint, paints go to 0. With keepListed the styles not
// listed are erased instead.
void eraseColors(const TRasterCM32P &ras, const std::vector<int> *colorIds, bool eraseInks,
                 bool keepListed = false);

// up over out (colour-mapped, same lower-left corner, their common part):
// up's paint replaces out's where up has paint, up's ink where it is at
// least as dark. usedColors receives every style of up laid, mapped to the
// style out shows (the same id: the callers renumber up beforehand).
void overlayCmapped(const TRasterCM32P &out, const TRasterCM32P &up, const TPalette *outPalette,
                    const TPalette *upPalette, std::map<int, int> &usedColors);

}  // namespace TRop
