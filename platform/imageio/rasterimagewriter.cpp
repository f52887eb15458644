#include "rasterimagewriter.h"

#include "rastercodec.h"

void RasterImageWriter::save(const TImageP &image) {
  RasterCodec::write(getFilePath(), image, getProperties());
}
