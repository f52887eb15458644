#pragma once

// Single raster pictures in the common formats, through Qt's image plugins
// (our own codecs for SGI and Targa, which Qt cannot write). Pictures are
// read into premultiplied rasters, 16-bit files into TRaster64.

#include "timage.h"

#include <QByteArray>

#include <string>
#include <vector>

class TPropertyGroup;

namespace RasterCodec {

// Lower case, without the dot.
const std::vector<std::string> &extensions();
bool isRasterExtension(const std::string &extension);

// Throws TImageException naming the file when it is missing, damaged, not a
// picture of a known kind, or larger than 32768 pixels on a side.
TRasterImageP read(const TFilePath &path);

// Writes aside (ReplacingFile), renamed over the file, so a failure keeps the
// previous file. The options are those of makeProperties (or null: keep the
// raster's depth and alpha where the format allows). Throws TImageException
// for an image the format cannot hold, TSystemException when the file cannot
// be written.
void write(const TFilePath &path, const TImageP &image, TPropertyGroup *properties);
// The bytes write puts in the file, made without touching it; the format is
// the path's. Throws TImageException as write does.
QByteArray encode(const TFilePath &path, const TImageP &image, TPropertyGroup *properties);

// A new group of the format's writing options; null for a format without any.
TPropertyGroup *makeProperties(const std::string &extension);

}  // namespace RasterCodec
