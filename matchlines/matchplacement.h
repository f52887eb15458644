#pragma once

// Where a drawing of one column lands in the raster of a drawing of another,
// shared by applying match lines and by the raster merges.

#include "tgeometry.h"

// aff: the upper drawing's centred pixels to the lower drawing's centred
// pixels. On return aff maps the upper raster's pixels into a raster of
// outSize whose lower-left corner sits at offset in the lower raster; outSize
// is cut to the lower raster. False when the upper drawing lies wholly
// outside the lower raster.
bool placeOverRaster(TAffine &aff, const TDimension &upper, const TDimension &lower,
                     TPoint &offset, TDimension &outSize);

class TPalette;
class TXshCell;
#include "timage.h"

#include <functional>

// Brings a colour-mapped upper raster where pairAff (upper drawing to lower
// drawing) puts it, resampled when it is not just moved, and hands op the
// region of lower it covers with it, both locked. The rectangle of lower the
// upper raster was placed on, unclipped; empty when it lies outside.
TRect layOverCmapped(const TRasterCM32P &lower, TRasterCM32P upper, const TAffine &pairAff,
                     const std::function<void(const TRasterCM32P &region,
                                              const TRasterCM32P &upper)> &op);

// The palette of a cell's drawing: the image's own, else its level's.
TPalette *drawingPalette(const TImageP &image, const TXshCell &cell);
