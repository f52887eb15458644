#pragma once

// Pictures from Qt into rasters.

#include "traster.h"

class QImage;
class QPixmap;

// A 32-bit raster of the picture: with premultiplied its colours are
// premultiplied by their matte (as rasters hold them), otherwise kept
// straight; with mirrored the picture's top row becomes the raster's top row
// (rasters count rows from the bottom), otherwise rows are copied in order.
// Empty for a null picture.
TRaster32P rasterFromQImage(const QImage &image, bool premultiplied = true, bool mirrored = true);
// The same for a pixmap, through its image.
TRaster32P rasterFromQPixmap(const QPixmap &pixmap, bool premultiplied = true,
                             bool mirrored = true);
