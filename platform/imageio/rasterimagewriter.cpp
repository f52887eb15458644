#include "rasterimagewriter.h"

#include "rastercodec.h"
#include "replacingfile.h"

void RasterImageWriter::save(const TImageP &image) {
  RasterCodec::write(getFilePath(), image, getProperties());
}

QByteArray RasterImageWriter::encode(const TImageP &image) const {
  return RasterCodec::encode(getFilePath(), image, getProperties());
}

void RasterImageWriter::writeEncoded(const QByteArray &bytes) {
  ReplacingFile::writeFile(getFilePath(), bytes);
}
