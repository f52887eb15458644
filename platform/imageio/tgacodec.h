#pragma once

// The Targa format ("tga"). Qt's plugin only reads it, so we read and write
// it ourselves: true-colour, grey and colour-mapped pictures, plain or
// run-length encoded, of 8 to 32 bits per pixel.

#include "tfilepath.h"

#include <QByteArray>
#include <QImage>

namespace TgaCodec {

// An ARGB32 image (not premultiplied). Throws TImageException naming path for
// a damaged or unsupported file.
QImage read(const QByteArray &bytes, const TFilePath &path);

// 32 bits per pixel with alpha, or 24 without; uncompressed, bottom row
// first. Empty when the image is null or too large for the format.
QByteArray write(const QImage &image, bool alpha);

}  // namespace TgaCodec
