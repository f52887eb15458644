#pragma once

// Raster operations of match lines and Smart Raster merges: resampling
// through an affine map, laying match lines, erasing and overlaying styles of
// colour-mapped rasters.

#include "trop.h"

#include <map>
#include <vector>

namespace TRop {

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
