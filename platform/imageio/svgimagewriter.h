#pragma once

// Exports a vector frame as an SVG picture: each stroke a path in its
// style's colour, as wide as its thickest point.

#include "tlevelio.h"

class SvgImageWriter final : public TImageWriter {
public:
  explicit SvgImageWriter(const TFilePath &path) : TImageWriter(path) {}

  // Throws TImageException for an image that is not a vector image,
  // TSystemException when the file cannot be written.
  void save(const TImageP &image) override;
};
