#pragma once

// Writes a raster frame as an OpenEXR picture: half-float RGBA, values of
// 0 to 1 taken from the 8- or 16-bit channels as they are (premultiplied,
// no colour space change), compressed with ZIP.

#include "tlevelio.h"

#include <QByteArray>

class ExrImageWriter final : public TImageWriter {
public:
  explicit ExrImageWriter(const TFilePath &path) : TImageWriter(path) {}

  // Throws TImageException for an image that is not a 32- or 64-bit raster,
  // TSystemException when the file cannot be written.
  void save(const TImageP &image) override;

  // The whole file of the raster image, for writers that place it themselves.
  static QByteArray encode(const TImageP &image, const TFilePath &pathForMessages);
};
