#include "rastercodec.h"

#include "rasterconvert.h"
#include "replacingfile.h"
#include "sgicodec.h"
#include "tgacodec.h"
#include "pictureprofile.h"
#include "tiffcodec.h"
#include "imagefileerror.h"
#include "texception.h"
#include "tproperty.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

const double InchesPerMeter = 0.0254;

std::string lower(std::string s) {
  for (char &c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool isSgi(const std::string &ext) { return ext == "sgi" || ext == "rgb"; }

QByteArray qtFormat(const std::string &ext) {
  if (ext == "jpg" || ext == "jpeg") return "jpeg";
  if (ext == "tif" || ext == "tiff") return "tiff";
  return QByteArray::fromStdString(ext);
}

// Formats whose files can keep an alpha channel and 16-bit channels.
bool keepsAlpha(const std::string &ext) {
  return ext == "png" || ext == "tif" || ext == "tiff" || ext == "tga" || isSgi(ext);
}
bool keepsSixteenBits(const std::string &ext) {
  return ext == "png" || ext == "tif" || ext == "tiff" || isSgi(ext);
}

void checkSize(const TFilePath &path, int lx, int ly) {
  if (lx > MaxPictureSide || ly > MaxPictureSide)
    fail(path, "the picture is too large (" + std::to_string(lx) + " x " + std::to_string(ly) +
                   " pixels)");
}

// The most pixels one byte of a file of the format can stand for: its best
// compression, with room to spare. JPEG codes each 16 x 16 block of a flat
// picture in two bytes or so; deflate (PNG) packs at most about a thousand
// bytes, of eight one-bit pixels each, into one; BMP's run codes skip whole
// rows in a few bytes; TIFF's LZW and deflate codes pack a few thousand
// pixels of a byte each into one, its fax codes one-bit rows better still.
const qint64 JpegPixelsPerByte      = 512;
const qint64 TiffPixelsPerByte      = 4096;
const qint64 OneBitTiffPixelsPerByte = qint64(1) << 14;
const qint64 OtherPixelsPerByte     = qint64(1) << 14;
// Pictures up to this many pixels always pass, whatever their file holds.
const qint64 FreePixels = qint64(1) << 20;

qint64 pixelsPerByte(const std::string &ext, bool oneBit) {
  if (ext == "jpg" || ext == "jpeg") return JpegPixelsPerByte;
  if (ext == "tif" || ext == "tiff") return oneBit ? OneBitTiffPixelsPerByte : TiffPixelsPerByte;
  return OtherPixelsPerByte;
}

// A small file that claims a huge picture would make us allocate for
// nothing: the pixels must fit in what the file holds before it is decoded,
// given the format's best compression; small pictures always pass.
void checkClaimedSize(const TFilePath &path, const std::string &ext, bool oneBit, int lx, int ly,
                      qint64 fileSize) {
  checkSize(path, lx, ly);
  const qint64 pixels = qint64(lx) * ly;
  if (pixels > FreePixels && pixels > fileSize * pixelsPerByte(ext, oneBit))
    fail(path, "the picture claims more pixels than the file can hold");
}

// A picture of the formats Qt's plug-ins read, from the device. With
// `upright`, an 8-bit RGB or ARGB picture is decoded straight into a
// raster's buffer where the plug-in reuses the picture it is handed, as
// Qt's PNG and JPEG ones do: a frame then costs no picture of its own and
// no copy. `*upright` stays null when the plug-in made its own picture.
QImage readWithQt(QIODevice &device, const TFilePath &path, const std::string &ext,
                  bool &blackAndWhite, TRaster32P *upright = nullptr) {
  QImageReader reader(&device, qtFormat(ext));
  const QSize size            = reader.size();
  const QImage::Format format = reader.imageFormat();
  blackAndWhite               = format == QImage::Format_Mono || format == QImage::Format_MonoLSB;
  if (size.isValid())
    checkClaimedSize(path, ext, blackAndWhite, size.width(), size.height(), device.size());
  QImage image;
  TRaster32P raster;
  if (upright && !size.isEmpty() &&
      (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32)) {
    raster = TRaster32P(size.width(), size.height());
    image  = QImage(raster->getRawData(), size.width(), size.height(),
                    size.width() * int(sizeof(TPixel32)), format);
  }
  if (!reader.read(&image))
    fail(path, "cannot read the picture: " + reader.errorString().toStdString());
  if (raster && image.constBits() == raster->getRawData() && image.size() == size &&
      image.format() == format) {
    RasterConvert::makeRasterOfQImageRows(*raster, format);
    *upright = raster;
  }
  return image;
}

// A resolution equal to a new QImage's default was not in the file.
double dpiOf(int dotsPerMeter) {
  static const int defaultDotsPerMeter = QImage(1, 1, QImage::Format_ARGB32).dotsPerMeterX();
  if (dotsPerMeter <= 0 || dotsPerMeter == defaultDotsPerMeter) return 0;
  return dotsPerMeter * InchesPerMeter;
}

QString translated(const char *name) { return QCoreApplication::translate("Tiio", name); }

TEnumProperty *bitsPerPixel(const std::vector<std::wstring> &values, const std::wstring &value) {
  TEnumProperty *p = new TEnumProperty("Bits Per Pixel", values, value);
  p->setQStringName(translated("Bits Per Pixel"));
  return p;
}

struct WriteOptions {
  int bitsPerPixel = 0;  // 0: as the raster is
  bool alpha       = true;
  int quality      = -1;
};

WriteOptions optionsFrom(TPropertyGroup *properties) {
  WriteOptions o;
  if (!properties) return o;
  if (auto *bpp = dynamic_cast<TEnumProperty *>(properties->getProperty("Bits Per Pixel"))) {
    const QString text = QString::fromStdWString(bpp->getValue());
    int digits         = 0;
    while (digits < text.size() && text[digits].isDigit()) ++digits;
    o.bitsPerPixel = text.left(digits).toInt();
  }
  if (auto *alpha = dynamic_cast<TBoolProperty *>(properties->getProperty("Alpha Channel")))
    o.alpha = alpha->getValue();
  if (auto *quality = dynamic_cast<TIntProperty *>(properties->getProperty("Quality")))
    o.quality = quality->getValue();
  return o;
}

QImage::Format targetFormat(const std::string &ext, const WriteOptions &o, bool sixteenBit) {
  switch (o.bitsPerPixel) {
  case 1:
    return QImage::Format_Mono;
  case 8:
    return QImage::Format_Grayscale8;
  case 24:
    return QImage::Format_RGB32;
  case 32:
    return QImage::Format_ARGB32;
  case 48:
    return QImage::Format_RGBX64;
  case 64:
    return QImage::Format_RGBA64;
  default:
    break;
  }
  const bool alpha = keepsAlpha(ext) && o.alpha;
  if (sixteenBit && keepsSixteenBits(ext))
    return alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64;
  return alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
}

QImage convert(const QImage &image, QImage::Format format) {
  // Line art scans want a hard threshold, not a dither pattern.
  if (format == QImage::Format_Mono)
    return image.convertToFormat(format, Qt::MonoOnly | Qt::ThresholdDither);
  return image.convertToFormat(format);
}

bool keepsAlphaIn(QImage::Format format) {
  return QImage::toPixelFormat(format).alphaUsage() == QPixelFormat::UsesAlpha;
}

// Rasters hold premultiplied colours: made opaque as they are, they are the
// picture over black, as the movies show it. Qt's own conversion to a format
// without alpha would un-premultiply them instead.
QImage overBlack(QImage image) {
  if (image.format() == QImage::Format_ARGB32_Premultiplied) {
    for (int y = 0; y < image.height(); ++y) {
      QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) line[x] |= 0xff000000u;
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
  } else if (image.format() == QImage::Format_RGBA64_Premultiplied) {
    for (int y = 0; y < image.height(); ++y) {
      QRgba64 *line = reinterpret_cast<QRgba64 *>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) line[x].setAlpha(0xffff);
    }
    image.reinterpretAsFormat(QImage::Format_RGBX64);
  }
  return image;
}

// A full-colour raster written as 32-bit colour: converted where it lies,
// then turned right way up in place, so that no copy of it is made first
// (rasters run bottom to top); without alpha, flattened over black while it
// is turned. A null picture for every other case.
QImage upright32(const TRasterP &raster, const std::string &ext, const WriteOptions &options) {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
  const TRaster32P ras32 = raster;
  if (!ras32 || ras32->isEmpty()) return QImage();
  const QImage::Format format = targetFormat(ext, options, false);
  if (format == QImage::Format_RGB32) {
    const int lx = ras32->getLx(), ly = ras32->getLy();
    QImage flat(lx, ly, QImage::Format_RGB32);
    if (flat.isNull()) return QImage();
    for (int y = 0; y < ly; ++y) {
      // A pixel's blue, green, red, matte bytes are an ARGB32 word.
      const quint32 *src = reinterpret_cast<const quint32 *>(ras32->pixels(ly - 1 - y));
      QRgb *dst          = reinterpret_cast<QRgb *>(flat.scanLine(y));
      for (int x = 0; x < lx; ++x) dst[x] = src[x] | 0xff000000u;
    }
    return flat;
  }
  if (format != QImage::Format_ARGB32) return QImage();
  const QImage inPlace(static_cast<const uchar *>(ras32->getRawData()), ras32->getLx(), ras32->getLy(),
                       ras32->getWrap() * int(sizeof(TPixel32)),
                       QImage::Format_ARGB32_Premultiplied);
  QImage converted = convert(inPlace, format);
  if (converted.isNull() || converted.constBits() == inPlace.constBits()) return QImage();
  return std::move(converted).mirrored(false, true);
#else
  Q_UNUSED(raster)
  Q_UNUSED(ext)
  Q_UNUSED(options)
  return QImage();
#endif
}

}  // namespace

const std::vector<std::string> &RasterCodec::extensions() {
  static const std::vector<std::string> list = {"bmp", "jpeg", "jpg", "png", "rgb",
                                                "sgi", "tga",  "tif", "tiff"};
  return list;
}

bool RasterCodec::isRasterExtension(const std::string &extension) {
  const std::vector<std::string> &list = extensions();
  return std::find(list.begin(), list.end(), lower(extension)) != list.end();
}

TRasterImageP RasterCodec::read(const TFilePath &path) {
  const std::string ext = lower(path.getType());
  QFile file(path.getQString());
  if (!file.open(QIODevice::ReadOnly))
    fail(path, "cannot open the file: " + file.errorString().toStdString());

  QImage image;
  TRaster32P decoded;
  bool blackAndWhite = false;
  PictureProfile profile;
  if (isSgi(ext)) {
    image = SgiCodec::read(file.readAll(), path);
  } else if (ext == "tga") {
    image = TgaCodec::read(file.readAll(), path);
  } else if (ext == "tif" || ext == "tiff") {
    const QByteArray bytes = file.readAll();
    TiffCodec::Header header;
    if (TiffCodec::readsHere(bytes, header)) {
      checkClaimedSize(path, ext, false, header.m_width, header.m_height, bytes.size());
      double dpix = 0, dpiy = 0;
      TRasterImageP result(new TRasterImage(TiffCodec::read(bytes, path, dpix, dpiy)));
      result->setDpi(dpix, dpiy);
      return result;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    image = readWithQt(buffer, path, ext, blackAndWhite);
    profile = PictureProfile::fromIcc(TiffCodec::iccProfile(bytes));
  } else {
    if (ext == "png" || ext == "jpg" || ext == "jpeg") {
      // The colour chunks and markers lie at the file's start; mapped, only
      // the pages looked at are read.
      const uchar *mapped = file.size() < (qint64(1) << 30) ? file.map(0, file.size()) : nullptr;
      const QByteArray head =
          mapped ? QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), int(file.size()))
                 : QByteArray();
      profile = ext == "png" ? PictureProfile::fromPng(head) : PictureProfile::fromJpeg(head);
      if (mapped) file.unmap(const_cast<uchar *>(mapped));
    }
    // A picture in another colour space is converted from a picture of its own.
    image = readWithQt(file, path, ext, blackAndWhite, profile.isNull() ? &decoded : nullptr);
  }
  if (!profile.isNull() && !blackAndWhite) image = profile.toSrgb(image);
  checkSize(path, image.width(), image.height());

  const TRasterP raster = decoded ? TRasterP(decoded) : RasterConvert::fromQImage(image);
  if (!raster) fail(path, "cannot convert the picture");
  TRasterImageP result(raster);
  result->setDpi(dpiOf(image.dotsPerMeterX()), dpiOf(image.dotsPerMeterY()));
  result->setScanBWFlag(blackAndWhite);
  return result;
}

void RasterCodec::write(const TFilePath &path, const TImageP &image, TPropertyGroup *properties) {
  ReplacingFile::writeFile(path, encode(path, image, properties));
}

QByteArray RasterCodec::encode(const TFilePath &path, const TImageP &image,
                               TPropertyGroup *properties) {
  const std::string ext = lower(path.getType());
  if (!isRasterExtension(ext)) fail(path, "not a raster picture format");
  const TRasterImageP rasterImage = image;
  if (!rasterImage || !rasterImage->getRaster())
    fail(path, "only full-colour raster images can be written as \"" + ext + "\"");
  // The reader refuses what is larger; it is not written to be lost.
  const TDimension size = rasterImage->getRaster()->getSize();
  if (size.lx > MaxPictureSide || size.ly > MaxPictureSide)
    fail(path, "the picture is too large to be saved (" + std::to_string(size.lx) + " x " +
                   std::to_string(size.ly) + " pixels, at most " +
                   std::to_string(MaxPictureSide) + " a side)");
  const WriteOptions options = optionsFrom(properties);
  QImage out = upright32(rasterImage->getRaster(), ext, options);
  if (out.isNull()) {
    QImage source = RasterConvert::toQImage(rasterImage->getRaster());
    if (source.isNull()) fail(path, "this kind of raster cannot be written as \"" + ext + "\"");
    const QImage::Format format =
        targetFormat(ext, options, RasterConvert::isSixteenBit(source.format()));
    if (!keepsAlphaIn(format)) source = overBlack(std::move(source));
    out = convert(source, format);
  }
  if (out.isNull()) fail(path, "not enough memory to write the picture");
  double dpix, dpiy;
  rasterImage->getDpi(dpix, dpiy);
  if (dpix > 0 && dpiy > 0) {
    out.setDotsPerMeterX(int(std::lround(dpix / InchesPerMeter)));
    out.setDotsPerMeterY(int(std::lround(dpiy / InchesPerMeter)));
  }

  QByteArray bytes;
  if (isSgi(ext)) {
    const bool sixteen = RasterConvert::isSixteenBit(out.format());
    const bool grey =
        out.format() == QImage::Format_Grayscale8 || out.format() == QImage::Format_Mono;
    const bool alpha = out.hasAlphaChannel();
    bytes            = SgiCodec::write(out, grey ? 1 : alpha ? 4 : 3, sixteen ? 2 : 1);
    if (bytes.isEmpty()) fail(path, "the picture is too large for an SGI file");
  } else if (ext == "tga") {
    bytes = TgaCodec::write(out, out.hasAlphaChannel());
    if (bytes.isEmpty()) fail(path, "the picture is too large for a Targa file");
  } else {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, qtFormat(ext));
    if (options.quality >= 0) writer.setQuality(options.quality);
    if (!writer.write(out))
      fail(path, "cannot write the picture: " + writer.errorString().toStdString());
  }
  return bytes;
}

TPropertyGroup *RasterCodec::makeProperties(const std::string &extension) {
  const std::string ext = lower(extension);
  TPropertyGroup *group = nullptr;
  if (ext == "png" || ext == "tif" || ext == "tiff") {
    group = new TPropertyGroup;
    group->add(
        bitsPerPixel({L"24(RGB)", L"32(RGBM)", L"1(BW)", L"8(GREYTONES)", L"48(RGB)", L"64(RGBM)"},
                     L"32(RGBM)"));
  } else if (ext == "bmp") {
    group = new TPropertyGroup;
    group->add(bitsPerPixel({L"24(RGB)", L"8(GREYTONES)", L"1(BW)"}, L"24(RGB)"));
  } else if (isSgi(ext)) {
    group = new TPropertyGroup;
    group->add(bitsPerPixel({L"24(RGB)", L"32(RGBM)", L"8(GREYTONES)", L"48(RGB)", L"64(RGBM)"},
                            L"32(RGBM)"));
  } else if (ext == "tga") {
    group                = new TPropertyGroup;
    TBoolProperty *alpha = new TBoolProperty("Alpha Channel", true);
    alpha->setQStringName(translated("Alpha Channel"));
    group->add(alpha);
  } else if (ext == "jpg" || ext == "jpeg") {
    group                 = new TPropertyGroup;
    TIntProperty *quality = new TIntProperty("Quality", 0, 100, 90);
    quality->setQStringName(translated("Quality"));
    group->add(quality);
  }
  return group;
}
