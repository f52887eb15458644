#pragma once

// The SGI image format ("sgi", "rgb"): 1 to 4 channels of 8 or 16 bits,
// stored plane by plane, bottom row first, plain or run-length encoded.
// Qt has no plugin for it, so we read and write it ourselves.

#include "tfilepath.h"

#include <QByteArray>
#include <QImage>

namespace SgiCodec {

// 16-bit files give RGBA64 images, 8-bit ones ARGB32 (grey when the file has
// one or two channels). Throws TImageException naming path for a damaged or
// unsupported file.
QImage read(const QByteArray &bytes, const TFilePath &path);

// channels: 1 (grey), 3 (RGB) or 4 (RGBA); bytesPerChannel: 1 or 2. Written
// uncompressed. Empty when the image is null or too large for the format.
QByteArray write(const QImage &image, int channels, int bytesPerChannel);

}  // namespace SgiCodec
