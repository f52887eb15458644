#include "imageconvert.h"

#include "rasterconvert.h"

#include <QImage>
#include <QPixmap>

TRaster32P rasterFromQImage(const QImage &source, bool premultiplied, bool mirrored) {
  if (source.isNull()) return TRaster32P();
  if (premultiplied && mirrored) return RasterConvert::toRaster32(source);
  const QImage image = source.convertToFormat(premultiplied ? QImage::Format_ARGB32_Premultiplied
                                                            : QImage::Format_ARGB32);
  if (image.isNull()) return TRaster32P();
  const int lx = image.width(), ly = image.height();
  TRaster32P raster(lx, ly);
  for (int y = 0; y < ly; ++y) {
    const QRgb *src = reinterpret_cast<const QRgb *>(image.constScanLine(mirrored ? ly - 1 - y : y));
    TPixel32 *dst   = raster->pixels(y);
    for (int x = 0; x < lx; ++x)
      dst[x] = TPixel32(qRed(src[x]), qGreen(src[x]), qBlue(src[x]), qAlpha(src[x]));
  }
  return raster;
}

TRaster32P rasterFromQPixmap(const QPixmap &pixmap, bool premultiplied, bool mirrored) {
  if (pixmap.isNull()) return TRaster32P();
  return rasterFromQImage(pixmap.toImage(), premultiplied, mirrored);
}
