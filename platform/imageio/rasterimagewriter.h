#pragma once

// Writes one picture file of a raster format with the options set on it
// (Tiio::makeWriterProperties).

#include "tlevelio.h"

#include <QByteArray>

class RasterImageWriter final : public TImageWriter {
public:
  explicit RasterImageWriter(const TFilePath &path) : TImageWriter(path) {}

  // Throws TImageException for an image the format cannot hold,
  // TSystemException when the file cannot be written.
  void save(const TImageP &image) override;
  // save in two steps, so that many pictures encode at once while one
  // thread writes them in order: encode gives the file's bytes (on any
  // thread, touching no file), writeEncoded writes them as save would.
  QByteArray encode(const TImageP &image) const;
  void writeEncoded(const QByteArray &bytes);
};
