#pragma once

// Reads one picture file of a raster format.

#include "tlevelio.h"

class RasterImageReader final : public TImageReader {
public:
  explicit RasterImageReader(const TFilePath &path) : TImageReader(path) {}

  // Throws TImageException naming the file.
  TImageP load() override;
};
