#pragma once

// Writes a raster frame as an OpenEXR picture: half-float RGBA, compressed
// with ZIP. EXR holds linear light: the stored colours (0 to 1 from the 8- or
// 16-bit channels) are raised to the colour space gamma, premultiplied by
// alpha as before. The gamma is the writer's "Color Space Gamma" option, 2.2
// without one, so that ExrImageReader gives back the colours.

#include "tlevelio.h"

#include <QByteArray>

class ExrImageWriter final : public TImageWriter {
public:
  explicit ExrImageWriter(const TFilePath &path) : TImageWriter(path) {}

  // Throws TImageException for an image that is not a 32- or 64-bit raster,
  // TSystemException when the file cannot be written.
  void save(const TImageP &image) override;

  // The whole file of the raster image, for writers that place it themselves.
  static QByteArray encode(const TImageP &image, const TFilePath &pathForMessages,
                           double gamma = DefaultGamma);

  static constexpr double DefaultGamma = 2.2;
  // The option's name; a TDoubleProperty.
  static const char *gammaOptionName() { return "Color Space Gamma"; }
};
