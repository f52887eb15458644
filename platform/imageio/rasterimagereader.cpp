#include "rasterimagereader.h"

#include "rastercodec.h"

TImageP RasterImageReader::load() { return RasterCodec::read(getFilePath()); }
