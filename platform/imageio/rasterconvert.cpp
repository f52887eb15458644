#include "rasterconvert.h"

#include <cstring>

namespace {

void copyRows32(const QImage &image, TRaster32 &raster) {
  const int lx = image.width(), ly = image.height();
  for (int y = 0; y < ly; ++y) {
    const QRgb *src = reinterpret_cast<const QRgb *>(image.constScanLine(ly - 1 - y));
    TPixel32 *dst   = raster.pixels(y);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // ARGB32 words are laid out blue, green, red, alpha: the pixel's own order.
    std::memcpy(static_cast<void *>(dst), src, size_t(lx) * sizeof(TPixel32));
#else
    for (int x = 0; x < lx; ++x)
      dst[x] = TPixel32(qRed(src[x]), qGreen(src[x]), qBlue(src[x]), qAlpha(src[x]));
#endif
  }
}

// As QImage's conversions to ARGB32_Premultiplied.
inline QRgb premultipliedOf(QRgb argb) {
  const uint alpha = qAlpha(argb);
  if (alpha == 255) return argb;
  if (alpha == 0) return 0;
  return qPremultiply(argb);
}

}  // namespace

void RasterConvert::makeRasterOfQImageRows(TRaster32 &raster, QImage::Format format) {
  Q_ASSERT(format == QImage::Format_RGB32 || format == QImage::Format_ARGB32);
  const int lx = raster.getLx();
  const bool premultiply = format == QImage::Format_ARGB32;
  auto convert = [premultiply](QRgb pixel) {
    return premultiply ? premultipliedOf(pixel) : pixel | 0xff000000u;
  };
  for (int top = raster.getLy() - 1, bottom = 0; bottom <= top; --top, ++bottom) {
    QRgb *up   = reinterpret_cast<QRgb *>(raster.pixels(top));
    QRgb *down = reinterpret_cast<QRgb *>(raster.pixels(bottom));
    if (up == down) {
      for (int x = 0; x < lx; ++x) up[x] = convert(up[x]);
      break;
    }
    for (int x = 0; x < lx; ++x) {
      const QRgb was = up[x];
      up[x]          = convert(down[x]);
      down[x]        = convert(was);
    }
  }
#if Q_BYTE_ORDER != Q_LITTLE_ENDIAN
  for (int y = 0; y < raster.getLy(); ++y) {
    TPixel32 *row = raster.pixels(y);
    for (int x = 0; x < lx; ++x) {
      const QRgb pixel = *reinterpret_cast<const QRgb *>(&row[x]);
      row[x]           = TPixel32(qRed(pixel), qGreen(pixel), qBlue(pixel), qAlpha(pixel));
    }
  }
#endif
}

bool RasterConvert::isSixteenBit(QImage::Format format) {
  switch (format) {
  case QImage::Format_RGBX64:
  case QImage::Format_RGBA64:
  case QImage::Format_RGBA64_Premultiplied:
  case QImage::Format_Grayscale16:
    return true;
  default:
    return false;
  }
}

TRaster32P RasterConvert::toRaster32(const QImage &source) {
  if (source.isNull()) return TRaster32P();
  const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return TRaster32P();
  TRaster32P raster(image.width(), image.height());
  copyRows32(image, *raster);
  return raster;
}

TRasterP RasterConvert::fromQImage(const QImage &source) {
  if (source.isNull()) return TRasterP();
  if (!isSixteenBit(source.format())) return toRaster32(source);

  const QImage image = source.convertToFormat(QImage::Format_RGBA64_Premultiplied);
  if (image.isNull()) return TRasterP();
  const int lx = image.width(), ly = image.height();
  TRaster64P raster(lx, ly);
  for (int y = 0; y < ly; ++y) {
    const QRgba64 *src = reinterpret_cast<const QRgba64 *>(image.constScanLine(ly - 1 - y));
    TPixel64 *dst      = raster->pixels(y);
    for (int x = 0; x < lx; ++x)
      dst[x] = TPixel64(src[x].red(), src[x].green(), src[x].blue(), src[x].alpha());
  }
  return raster;
}

QImage RasterConvert::toQImage(const TRasterP &raster) {
  if (!raster || raster->isEmpty()) return QImage();
  const int lx = raster->getLx(), ly = raster->getLy();

  if (TRaster32P ras32 = raster) {
    QImage image(lx, ly, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    for (int y = 0; y < ly; ++y) {
      const TPixel32 *src = ras32->pixels(y);
      QRgb *dst           = reinterpret_cast<QRgb *>(image.scanLine(ly - 1 - y));
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
      std::memcpy(static_cast<void *>(dst), src, size_t(lx) * sizeof(TPixel32));
#else
      for (int x = 0; x < lx; ++x) dst[x] = qRgba(src[x].r, src[x].g, src[x].b, src[x].m);
#endif
    }
    return image;
  }
  if (TRaster64P ras64 = raster) {
    QImage image(lx, ly, QImage::Format_RGBA64_Premultiplied);
    if (image.isNull()) return image;
    for (int y = 0; y < ly; ++y) {
      const TPixel64 *src = ras64->pixels(y);
      QRgba64 *dst        = reinterpret_cast<QRgba64 *>(image.scanLine(ly - 1 - y));
      for (int x = 0; x < lx; ++x)
        dst[x] = QRgba64::fromRgba64(src[x].r, src[x].g, src[x].b, src[x].m);
    }
    return image;
  }
  if (TRasterGR8P gr8 = raster) {
    QImage image(lx, ly, QImage::Format_Grayscale8);
    if (image.isNull()) return image;
    for (int y = 0; y < ly; ++y)
      std::memcpy(image.scanLine(ly - 1 - y), gr8->pixels(y), size_t(lx));
    return image;
  }
  if (TRasterGR16P gr16 = raster) {
    QImage image(lx, ly, QImage::Format_Grayscale16);
    if (image.isNull()) return image;
    for (int y = 0; y < ly; ++y)
      std::memcpy(image.scanLine(ly - 1 - y), gr16->pixels(y), size_t(lx) * 2);
    return image;
  }
  return QImage();
}
