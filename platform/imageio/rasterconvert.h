#pragma once

// Pictures between QImage and rasters. A raster's row 0 is the bottom row and
// a QImage's the top one, so every copy is mirrored vertically. Rasters hold
// premultiplied colours.

#include "traster.h"

#include <QImage>

namespace RasterConvert {

// A raster of 16-bit channels (TRaster64) for the 16-bit formats, of 8-bit
// channels (TRaster32) for the others; empty for a null image.
TRasterP fromQImage(const QImage &image);
TRaster32P toRaster32(const QImage &image);

// ARGB32_Premultiplied from TRaster32, RGBA64_Premultiplied from TRaster64,
// Grayscale8/16 from grey rasters; a null image for colour-mapped or empty
// rasters.
QImage toQImage(const TRasterP &raster);

// A raster whose buffer holds a picture decoded as QImage rows of format
// RGB32 or ARGB32 (top row first) made what fromQImage gives for it, in
// place: rows upside down, colours premultiplied.
void makeRasterOfQImageRows(TRaster32 &raster, QImage::Format format);

bool isSixteenBit(QImage::Format format);

}  // namespace RasterConvert
