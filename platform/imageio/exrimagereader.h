#pragma once

// Reads an OpenEXR picture into a raster of 16-bit channels. The file holds
// linear light; the stored colours are those values raised to 1 / gamma
// (the level's colour space gamma), premultiplied by alpha as rasters are.

#include "tlevelio.h"

#include <QByteArray>

class ExrImageReader final : public TImageReader {
public:
  explicit ExrImageReader(const TFilePath &path) : TImageReader(path) {}

  // The gamma of the level read, 2.2 unless set.
  void setColorSpaceGamma(double gamma) { m_colorSpaceGamma = gamma; }

  // Throws TImageException naming the file when it is missing, damaged, not
  // an EXR picture, or claims more pixels than its size can hold.
  TImageP load() override;

  // The picture held in the bytes; the path names it in messages.
  static TImageP decode(const QByteArray &bytes, double gamma, const TFilePath &path);

private:
  double m_colorSpaceGamma = 2.2;
};
