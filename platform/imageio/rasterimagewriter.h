#pragma once

// Writes one picture file of a raster format with the options set on it
// (Tiio::makeWriterProperties).

#include "tlevelio.h"

class RasterImageWriter final : public TImageWriter {
public:
  explicit RasterImageWriter(const TFilePath &path) : TImageWriter(path) {}

  // Throws TImageException for an image the format cannot hold,
  // TSystemException when the file cannot be written.
  void save(const TImageP &image) override;
};
