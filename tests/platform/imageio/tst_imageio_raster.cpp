#include "actinguser.h"
#include "filebytes.h"
#include "filesizelimit.h"
#include "rasterconvert.h"
#include "rasterlevelreader.h"
#include "replacingfile.h"
#include "texception.h"
#include "tiio.h"
#include "tlevelio.h"
#include "tproperty.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

namespace {

const int Lx = 37, Ly = 23;

// A smooth picture (kind to lossy formats) whose corners differ, so a flip
// shows; with alpha, its right part is half transparent and one column clear.
TRaster32P makePicture(bool withAlpha) {
  TRaster32P raster(Lx, Ly);
  for (int y = 0; y < Ly; ++y)
    for (int x = 0; x < Lx; ++x) {
      int m = 255;
      if (withAlpha && x >= Lx - 8) m = x == Lx - 1 ? 0 : 128;
      const int r = 40 + 5 * x, g = 30 + 8 * y, b = 200 - 3 * x - 2 * y;
      raster->pixels(y)[x] = TPixel32(r * m / 255, g * m / 255, b * m / 255, m);
    }
  return raster;
}

int channelDistance(const TPixel32 &a, const TPixel32 &b) {
  return std::max(
      {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.m - b.m)});
}

// Largest and mean channel difference.
void compare(const TRaster32P &a, const TRaster32P &b, int &maxDiff, double &meanDiff) {
  maxDiff    = 0;
  double sum = 0;
  for (int y = 0; y < a->getLy(); ++y)
    for (int x = 0; x < a->getLx(); ++x) {
      const int d = channelDistance(a->pixels(y)[x], b->pixels(y)[x]);
      maxDiff     = std::max(maxDiff, d);
      sum += d;
    }
  meanDiff = sum / (a->getLx() * a->getLy());
}

TImageP readSingle(const TFilePath &path) {
  TLevelReaderP reader(path);
  if (!reader) throw TException("no reader");
  TSmartPointerT<TImageReader> frame = reader->getFrameReader(TFrameId(TFrameId::NO_FRAME));
  if (!frame) throw TException("no frame reader");
  return frame->load();
}

void writeSingle(const TFilePath &path, const TImageP &image, TPropertyGroup *props = nullptr) {
  TImageWriterP writer(path);
  QVERIFY(writer);
  writer->setProperties(props);
  writer->save(image);
}

QByteArray sgiHeader(int storage, int bpc, int dimension, int x, int y, int z, int colormap = 0) {
  uchar h[512] = {};
  qToBigEndian<quint16>(474, h);
  h[2] = uchar(storage);
  h[3] = uchar(bpc);
  qToBigEndian<quint16>(quint16(dimension), h + 4);
  qToBigEndian<quint16>(quint16(x), h + 6);
  qToBigEndian<quint16>(quint16(y), h + 8);
  qToBigEndian<quint16>(quint16(z), h + 10);
  qToBigEndian<quint32>(quint32(colormap), h + 104);
  return QByteArray(reinterpret_cast<const char *>(h), sizeof h);
}

quint32 crc32(const QByteArray &bytes) {
  quint32 crc = 0xffffffffu;
  for (char c : bytes) {
    crc ^= uchar(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A small valid PNG of one grey pixel whose header claims lx x ly pixels.
QByteArray pngClaiming(int lx, int ly) {
  QByteArray png;
  QBuffer b(&png);
  b.open(QIODevice::WriteOnly);
  QImage one(1, 1, QImage::Format_Grayscale8);
  one.fill(0);
  one.save(&b, "png");
  // Signature (8), IHDR length (4), then "IHDR", width, height, ... and CRC.
  uchar ihdr[17];
  std::memcpy(ihdr, png.constData() + 12, sizeof ihdr);
  qToBigEndian<quint32>(quint32(lx), ihdr + 4);
  qToBigEndian<quint32>(quint32(ly), ihdr + 8);
  const QByteArray chunk(reinterpret_cast<const char *>(ihdr), sizeof ihdr);
  uchar crc[4];
  qToBigEndian<quint32>(crc32(chunk), crc);
  return png.left(12) + chunk + QByteArray(reinterpret_cast<const char *>(crc), 4) +
         png.mid(12 + 17 + 4);
}

// A small JPEG whose frame header claims lx x ly pixels, cut right after
// its scan header: no picture data at all.
QByteArray jpegClaiming(int lx, int ly) {
  QByteArray jpeg;
  QBuffer b(&jpeg);
  b.open(QIODevice::WriteOnly);
  QImage(8, 8, QImage::Format_RGB32).save(&b, "jpeg");
  const int sof = jpeg.indexOf("\xff\xc0");
  const int sos = jpeg.indexOf("\xff\xda");
  if (sof < 0 || sos < 0) return QByteArray();
  uchar *d = reinterpret_cast<uchar *>(jpeg.data());
  qToBigEndian<quint16>(quint16(ly), d + sof + 5);
  qToBigEndian<quint16>(quint16(lx), d + sof + 7);
  return jpeg.left(sos + 2 + qFromBigEndian<quint16>(d + sos + 2));
}

// A grey uncompressed TIFF of lx x ly pixels in one strip, without the strip.
QByteArray tiffClaiming(int lx, int ly) {
  QByteArray tiff("II*\0", 4);
  auto u16 = [&](quint16 v) { tiff.append(char(v & 0xff)).append(char(v >> 8)); };
  auto u32 = [&](quint32 v) { u16(quint16(v & 0xffff)), u16(quint16(v >> 16)); };
  u32(8);
  const quint32 entries[][3] = {{256, 4, quint32(lx)}, {257, 4, quint32(ly)}, {258, 3, 8},
                                {259, 3, 1},           {262, 3, 1},           {273, 4, 200},
                                {277, 3, 1},           {278, 4, quint32(ly)},
                                {279, 4, quint32(lx) * quint32(ly)}};
  u16(quint16(sizeof entries / sizeof entries[0]));
  for (const auto &e : entries) {
    u16(quint16(e[0])), u16(quint16(e[1])), u32(1);
    if (e[1] == 3)
      u16(quint16(e[2])), u16(0);
    else
      u32(e[2]);
  }
  u32(0);
  return tiff;
}

// A Targa header for lx x ly pixels.
QByteArray tgaHeader(int type, int depth, int lx, int ly, int descriptor, int mapLength = 0,
                     int mapDepth = 0) {
  QByteArray h(18, '\0');
  h[1]  = char(mapLength ? 1 : 0);
  h[2]  = char(type);
  h[5]  = char(mapLength & 0xff);
  h[6]  = char(mapLength >> 8);
  h[7]  = char(mapDepth);
  h[12] = char(lx & 0xff);
  h[13] = char(lx >> 8);
  h[14] = char(ly & 0xff);
  h[15] = char(ly >> 8);
  h[16] = char(depth);
  h[17] = char(descriptor);
  return h;
}

}  // namespace

class ImageIoRasterTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  TFilePath path(const QString &name) const { return TFilePath(m_dir.filePath(name)); }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    initImageIo();
  }

  void roundTrip_data() {
    QTest::addColumn<QString>("ext");
    QTest::addColumn<bool>("alpha");
    QTest::addColumn<int>("maxDiff");
    QTest::addColumn<double>("meanDiff");
    // Half-transparent pixels are unpremultiplied on writing and premultiplied
    // again on reading, which may move them by one step.
    QTest::newRow("png") << "png" << true << 1 << 0.5;
    QTest::newRow("tif") << "tif" << true << 1 << 0.5;
    QTest::newRow("tiff") << "tiff" << true << 1 << 0.5;
    QTest::newRow("tga") << "tga" << true << 1 << 0.5;
    QTest::newRow("sgi") << "sgi" << true << 1 << 0.5;
    QTest::newRow("rgb") << "rgb" << true << 1 << 0.5;
    QTest::newRow("bmp") << "bmp" << false << 0 << 0.0;
    QTest::newRow("jpg, lossy") << "jpg" << false << 40 << 4.0;
    QTest::newRow("jpeg, lossy") << "jpeg" << false << 40 << 4.0;
  }
  void roundTrip() {
    QFETCH(QString, ext);
    QFETCH(bool, alpha);
    QFETCH(int, maxDiff);
    QFETCH(double, meanDiff);
    const TFilePath fp = path("round." + ext);
    TRasterImageP image(TRasterP(makePicture(alpha)));
    image->setDpi(150, 150);
    writeSingle(fp, image);
    QVERIFY(!QFile::exists(fp.getQString() + ".tmp"));

    TLevelReaderP reader(fp);
    QVERIFY(reader);
    TLevelP level = reader->loadInfo();
    QCOMPARE(level->getFrameCount(), 1);
    QCOMPARE(level->begin()->first, TFrameId(TFrameId::NO_FRAME));

    TRasterImageP back = readSingle(fp);
    QVERIFY(back);
    TRaster32P raster = back->getRaster();
    QVERIFY(raster);
    QCOMPARE(raster->getSize(), TDimension(Lx, Ly));
    int worst;
    double mean;
    compare(makePicture(alpha), raster, worst, mean);
    QVERIFY2(worst <= maxDiff, qPrintable(QString("largest difference %1").arg(worst)));
    QVERIFY2(mean <= meanDiff, qPrintable(QString("mean difference %1").arg(mean)));
    if (ext != "sgi" && ext != "rgb" && ext != "tga") {
      double dpix, dpiy;
      back->getDpi(dpix, dpiy);
      QVERIFY2(std::abs(dpix - 150) < 0.5, qPrintable(QString::number(dpix)));
    }
  }

  // What the writers save, the reader opens: pictures at the largest side
  // the reader takes are saved and reopen, past it the writer refuses them
  // before anything is written; flat pictures in each format's best
  // compression stay within the pixels the reader lets a byte stand for.
  void picturesAtTheBoundsReopen_data() {
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("bitsPerPixel");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("saved");
    for (const char *ext : {"png", "tif", "tga", "sgi", "bmp", "jpg", "exr"}) {
      QTest::addRow("%s, 32768 x 1", ext) << ext << "" << QSize(32768, 1) << true;
      QTest::addRow("%s, 1 x 32769", ext) << ext << "" << QSize(1, 32769) << false;
    }
    QTest::newRow("flat png of 2048 x 2048 in 1 bit") << "png" << "1(BW)" << QSize(2048, 2048) << true;
    QTest::newRow("flat png of 2048 x 2048 in grey") << "png" << "8(GREYTONES)" << QSize(2048, 2048) << true;
    QTest::newRow("flat tif of 2048 x 2048 in 1 bit") << "tif" << "1(BW)" << QSize(2048, 2048) << true;
    QTest::newRow("flat bmp of 2048 x 2048 in 1 bit") << "bmp" << "1(BW)" << QSize(2048, 2048) << true;
    QTest::newRow("flat jpg of 2048 x 2048 at quality 0") << "jpg" << "0" << QSize(2048, 2048) << true;
    QTest::newRow("flat exr of 2048 x 2048") << "exr" << "" << QSize(2048, 2048) << true;
  }
  void picturesAtTheBoundsReopen() {
    QFETCH(QString, ext);
    QFETCH(QString, bitsPerPixel);
    QFETCH(QSize, size);
    QFETCH(bool, saved);
    TRaster32P raster(size.width(), size.height());
    raster->fill(TPixel32(0, 0, 0, 255));
    std::unique_ptr<TPropertyGroup> props(Tiio::makeWriterProperties(ext.toStdString()));
    if (!bitsPerPixel.isEmpty()) {
      QVERIFY(props);
      if (auto *bpp = dynamic_cast<TEnumProperty *>(props->getProperty("Bits Per Pixel")))
        bpp->setValue(bitsPerPixel.toStdWString());
      else if (auto *quality = dynamic_cast<TIntProperty *>(props->getProperty("Quality")))
        quality->setValue(bitsPerPixel.toInt());
      else
        QFAIL("no such property");
    }
    const TFilePath fp = path("bounds." + ext);
    QFile::remove(fp.getQString());
    try {
      TImageWriterP writer(fp);
      QVERIFY(writer);
      writer->setProperties(props.get());
      writer->save(TRasterImageP(TRasterP(raster)));
      QVERIFY2(saved, "the writer saved a picture past a bound");
    } catch (const TException &e) {
      const QString message = QString::fromStdWString(e.getMessage());
      QVERIFY2(!saved && message.contains("too large to be saved"), qPrintable(message));
      QVERIFY(!QFile::exists(fp.getQString()));
      return;
    }
    TRasterImageP back;
    try {
      back = readSingle(fp);
    } catch (const TException &e) {
      QFAIL(qPrintable(QString::fromStdWString(e.getMessage())));
    }
    QVERIFY(back && back->getRaster());
    QCOMPARE(back->getRaster()->getSize(), TDimension(size.width(), size.height()));
  }

  void targaVariants_data() {
    QTest::addColumn<QByteArray>("bytes");
    // Pixels in file order: blue, green, red (then alpha).
    const QByteArray red("\x00\x00\xff", 3), blue("\xff\x00\x00", 3);
    QTest::newRow("plain, bottom row first")
        << tgaHeader(2, 24, 2, 2, 0) + blue + blue + red + blue;
    QTest::newRow("plain, top row first")
        << tgaHeader(2, 24, 2, 2, 0x20) + red + blue + blue + blue;
    QTest::newRow("run-length, across rows") << tgaHeader(10, 24, 2, 2, 0x20) +
                                                    QByteArray(1, '\x00') + red +
                                                    QByteArray(1, char(0x82)) + blue;
    QTest::newRow("colour-mapped, run-length")
        << tgaHeader(9, 8, 2, 2, 0x20, 2, 24) + blue + red + QByteArray("\x00\x01\x82\x00", 4);
    QTest::newRow("grey and alpha")
        << tgaHeader(3, 16, 2, 2, 0x28) + QByteArray("\xff\xff", 2) + QByteArray(6, '\x00');
  }
  void targaVariants() {
    QFETCH(QByteArray, bytes);
    const TFilePath fp = path("variant.tga");
    writeBytes(fp.getQString(), bytes);
    TRaster32P raster = TRasterImageP(readSingle(fp))->getRaster();
    QVERIFY(raster);
    QCOMPARE(raster->getSize(), TDimension(2, 2));
    // Top left is the only light pixel.
    const TPixel32 topLeft = raster->pixels(1)[0], other = raster->pixels(0)[1];
    QVERIFY(topLeft.r == 255 && topLeft.m == 255);
    QVERIFY(other.r == 0);
  }

  void qimageCopiesAreMirrored() {
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::black);
    image.setPixel(0, 0, qRgb(255, 0, 0));  // top left
    image.setPixel(2, 1, qRgb(0, 0, 255));  // bottom right
    TRaster32P raster = RasterConvert::fromQImage(image);
    QVERIFY(raster);
    QCOMPARE(raster->pixels(1)[0], TPixel32(255, 0, 0));
    QCOMPARE(raster->pixels(0)[2], TPixel32(0, 0, 255));
    QCOMPARE(raster->pixels(0)[0], TPixel32(0, 0, 0));

    const QImage back = RasterConvert::toQImage(raster);
    QCOMPARE(back.pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(back.pixel(2, 1), qRgb(0, 0, 255));

    // A picture file's top row is the raster's top row too.
    const TFilePath fp = path("mirror.png");
    QVERIFY(image.save(fp.getQString()));
    TRaster32P read = TRasterImageP(readSingle(fp))->getRaster();
    QCOMPARE(read->pixels(1)[0], TPixel32(255, 0, 0));
  }

  // A full-colour raster is written as its picture made upright and
  // converted: the file holds the very bytes of that picture, also for a
  // piece of a larger raster (rows further apart than its width).
  void writtenAsItsPicture_data() {
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("bits");  // empty: the format's default
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("piece");
    QTest::newRow("png") << "png" << QString() << int(QImage::Format_ARGB32) << false;
    QTest::newRow("png, piece") << "png" << QString() << int(QImage::Format_ARGB32) << true;
    QTest::newRow("png rgb") << "png" << "24(RGB)" << int(QImage::Format_RGB32) << false;
    QTest::newRow("tif, piece") << "tif" << "32(RGBM)" << int(QImage::Format_ARGB32) << true;
    QTest::newRow("bmp") << "bmp" << "24(RGB)" << int(QImage::Format_RGB32) << false;
  }
  void writtenAsItsPicture() {
    QFETCH(QString, ext);
    QFETCH(QString, bits);
    QFETCH(int, format);
    QFETCH(bool, piece);
    TRaster32P raster = makePicture(true);
    if (piece) raster = TRaster32P(raster->extract(3, 2, Lx - 5, Ly - 4));
    std::unique_ptr<TPropertyGroup> props(Tiio::makeWriterProperties(ext.toStdString()));
    if (!bits.isEmpty()) {
      auto *bpp = dynamic_cast<TEnumProperty *>(props->getProperty("Bits Per Pixel"));
      QVERIFY(bpp);
      bpp->setValue(bits.toStdWString());
    }
    const TFilePath fp =
        path("as_picture_" + QString(QTest::currentDataTag()).replace(' ', '_').remove(',') +
             "." + ext);
    writeSingle(fp, TRasterImageP(TRasterP(raster)), props.get());

    // Without alpha the premultiplied picture is made opaque: it lies over black.
    QImage picture = RasterConvert::toQImage(raster);
    if (format == QImage::Format_RGB32) {
      for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
          picture.setPixel(x, y, picture.pixel(x, y) | 0xff000000u);
      picture.reinterpretAsFormat(QImage::Format_RGB32);
    } else {
      picture = picture.convertToFormat(QImage::Format(format));
    }
    QByteArray expected;
    QBuffer buffer(&expected);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, ext.toLatin1());
    QVERIFY(writer.write(picture));
    QVERIFY(!expected.isEmpty());
    QVERIFY(fileBytes(fp.getQString()) == expected);
  }

  // A half-transparent red written where the file keeps no alpha is the red
  // over black, as a movie shows it, never the red made opaque.
  void withoutAlphaThePictureLiesOverBlack_data() {
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("option");  // a "Bits Per Pixel" value, or "no alpha"
    QTest::addColumn<bool>("sixteenBits");
    QTest::addColumn<int>("tolerance");
    QTest::newRow("jpg") << "jpg" << QString() << false << 3;
    QTest::newRow("bmp") << "bmp" << QString() << false << 0;
    QTest::newRow("24-bit png") << "png" << "24(RGB)" << false << 0;
    QTest::newRow("24-bit tif") << "tif" << "24(RGB)" << false << 0;
    QTest::newRow("24-bit sgi") << "sgi" << "24(RGB)" << false << 0;
    QTest::newRow("tga without alpha") << "tga" << "no alpha" << false << 0;
    QTest::newRow("48-bit png of a 16-bit raster") << "png" << "48(RGB)" << true << 0;
    QTest::newRow("jpg of a 16-bit raster") << "jpg" << QString() << true << 3;
    QTest::newRow("grey png") << "png" << "8(GREYTONES)" << false << 0;
  }
  void withoutAlphaThePictureLiesOverBlack() {
    QFETCH(QString, ext);
    QFETCH(QString, option);
    QFETCH(bool, sixteenBits);
    QFETCH(int, tolerance);
    TRasterP raster;
    if (sixteenBits) {
      TRaster64P ras(16, 16);
      ras->fill(TPixel64(0x8080, 0, 0, 0x8080));
      raster = ras;
    } else {
      TRaster32P ras(16, 16);
      ras->fill(TPixel32(128, 0, 0, 128));
      raster = ras;
    }
    std::unique_ptr<TPropertyGroup> props(Tiio::makeWriterProperties(ext.toStdString()));
    if (option == "no alpha") {
      auto *alpha = dynamic_cast<TBoolProperty *>(props->getProperty("Alpha Channel"));
      QVERIFY(alpha);
      alpha->setValue(false);
    } else if (!option.isEmpty()) {
      auto *bpp = dynamic_cast<TEnumProperty *>(props->getProperty("Bits Per Pixel"));
      QVERIFY(bpp);
      bpp->setValue(option.toStdWString());
    }
    const TFilePath fp =
        path("over_black_" + QString(QTest::currentDataTag()).replace(' ', '_') + "." + ext);
    writeSingle(fp, TRasterImageP(raster), props.get());

    // Grey files hold what Qt makes of the opaque colour.
    QColor expected(128, 0, 0);
    if (option.startsWith("8(")) {
      QImage opaque(1, 1, QImage::Format_RGB32);
      opaque.fill(expected);
      const int grey = qGray(opaque.convertToFormat(QImage::Format_Grayscale8).pixel(0, 0));
      expected       = QColor(grey, grey, grey);
    }
    const TRasterImageP back = readSingle(fp);
    QVERIFY(back);
    TRaster32P ras32 = back->getRaster();
    TPixel32 p;
    if (ras32) {
      p = ras32->pixels(8)[8];
    } else {
      const TRaster64P ras64 = back->getRaster();
      QVERIFY(ras64);
      const TPixel64 q = ras64->pixels(8)[8];
      p = TPixel32(q.r / 257, q.g / 257, q.b / 257, q.m / 257);
    }
    QCOMPARE(int(p.m), 255);
    const int d = std::max({std::abs(p.r - expected.red()), std::abs(p.g - expected.green()),
                            std::abs(p.b - expected.blue())});
    QVERIFY2(d <= tolerance, qPrintable(QString("read back %1,%2,%3 for %4,%5,%6")
                                            .arg(p.r).arg(p.g).arg(p.b)
                                            .arg(expected.red()).arg(expected.green())
                                            .arg(expected.blue())));
  }

  void readingPremultiplies() {
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(200, 100, 50, 128));
    const TFilePath fp = path("half.png");
    QVERIFY(image.save(fp.getQString()));
    const TPixel32 p = TRaster32P(TRasterImageP(readSingle(fp))->getRaster())->pixels(0)[0];
    QCOMPARE(int(p.m), 128);
    QVERIFY(std::abs(p.r - 100) <= 1 && std::abs(p.g - 50) <= 1 && std::abs(p.b - 25) <= 1);
  }

  // Pictures are decoded into the raster's own buffer where Qt's plug-ins
  // allow it; the pixels are those of Qt's picture converted and mirrored.
  void readAsQtsPictureConverted_data() {
    QTest::addColumn<QString>("ext");
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("size");
    QTest::newRow("png, every colour at every alpha")
        << "png" << int(QImage::Format_ARGB32) << QSize(256, 256);
    QTest::newRow("png, odd height") << "png" << int(QImage::Format_ARGB32) << QSize(31, 17);
    QTest::newRow("png of 2 MB and more") << "png" << int(QImage::Format_ARGB32)
                                          << QSize(1024, 700);
    QTest::newRow("png rgb") << "png" << int(QImage::Format_RGB32) << QSize(256, 255);
    QTest::newRow("jpg") << "jpg" << int(QImage::Format_RGB32) << QSize(64, 33);
    QTest::newRow("bmp") << "bmp" << int(QImage::Format_RGB32) << QSize(64, 33);
  }

  void readAsQtsPictureConverted() {
    QFETCH(QString, ext);
    QFETCH(int, format);
    QFETCH(QSize, size);
    QImage image(size, QImage::Format(format));
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x)
        image.setPixel(x, y, qRgba(x & 255, (x ^ 0x5a) & 255, (255 - x - y) & 255, y & 255));
    const TFilePath fp = path("qt." + ext);
    QVERIFY(image.save(fp.getQString()));

    const TRaster32P expected = RasterConvert::fromQImage(QImage(fp.getQString()));
    const TRaster32P read     = TRasterImageP(readSingle(fp))->getRaster();
    QVERIFY(expected && read);
    QCOMPARE(read->getSize(), expected->getSize());
    for (int y = 0; y < read->getLy(); ++y)
      QVERIFY2(std::memcmp(read->pixels(y), expected->pixels(y),
                           std::size_t(read->getLx()) * sizeof(TPixel32)) == 0,
               qPrintable(QString("row %1").arg(y)));
  }

  void sixteenBitPng() {
    QImage image(4, 3, QImage::Format_RGBA64);
    image.fill(QColor(0, 0, 0));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x)
        reinterpret_cast<QRgba64 *>(image.scanLine(y))[x] =
            QRgba64::fromRgba64(quint16(0x1234 + x), quint16(0x4321 + y), 0xabcd, 0xffff);
    const TFilePath fp = path("deep.png");
    QVERIFY(image.save(fp.getQString()));

    TRaster64P raster = TRasterImageP(readSingle(fp))->getRaster();
    QVERIFY(raster);
    // Row 0 is the file's bottom row.
    QCOMPARE(raster->pixels(0)[1], TPixel64(0x1235, 0x4321 + 2, 0xabcd, 0xffff));
    QCOMPARE(raster->pixels(2)[3], TPixel64(0x1237, 0x4321, 0xabcd, 0xffff));

    // And back: our writer keeps the 16 bits.
    const TFilePath out = path("deep2.png");
    writeSingle(out, TRasterImageP(TRasterP(raster)));
    QImageReader check(out.getQString());
    QCOMPARE(check.imageFormat(), QImage::Format_RGBA64);
    TRaster64P again = TRasterImageP(readSingle(out))->getRaster();
    QVERIFY(again);
    QCOMPARE(again->pixels(2)[3], raster->pixels(2)[3]);
  }

  void bitsPerPixelOption_data() {
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("depth");
    QTest::newRow("png grey") << "png"
                              << "8(GREYTONES)" << 8;
    QTest::newRow("png bw") << "png"
                            << "1(BW)" << 1;
    QTest::newRow("png rgb") << "png"
                             << "24(RGB)" << 32;
    QTest::newRow("tif grey") << "tif"
                              << "8(GREYTONES)" << 8;
    QTest::newRow("bmp bw") << "bmp"
                            << "1(BW)" << 1;
  }
  void bitsPerPixelOption() {
    QFETCH(QString, ext);
    QFETCH(QString, value);
    QFETCH(int, depth);
    std::unique_ptr<TPropertyGroup> props(Tiio::makeWriterProperties(ext.toStdString()));
    QVERIFY(props);
    auto *bpp = dynamic_cast<TEnumProperty *>(props->getProperty("Bits Per Pixel"));
    QVERIFY(bpp);
    bpp->setValue(value.toStdWString());
    const TFilePath fp =
        path("bpp_" + QString(QTest::currentDataTag()).replace(' ', '_') + "." + ext);
    writeSingle(fp, TRasterImageP(TRasterP(makePicture(false))), props.get());
    const QImage written(fp.getQString());
    QCOMPARE(written.depth(), depth);
    if (depth > 1) QVERIFY(!written.hasAlphaChannel());
    QVERIFY(TRasterImageP(readSingle(fp)));
  }

  void writerProperties() {
    std::unique_ptr<TPropertyGroup> png(Tiio::makeWriterProperties("png"));
    auto *bpp = dynamic_cast<TEnumProperty *>(png->getProperty("Bits Per Pixel"));
    QVERIFY(bpp);
    // A black-and-white scan picks the third value.
    QCOMPARE(QString::fromStdWString(bpp->getRange().at(2)), QString("1(BW)"));

    std::unique_ptr<TPropertyGroup> jpg(Tiio::makeWriterProperties("jpg"));
    QVERIFY(dynamic_cast<TIntProperty *>(jpg->getProperty("Quality")));

    std::unique_ptr<TPropertyGroup> tga(Tiio::makeWriterProperties("tga"));
    auto *alpha = dynamic_cast<TBoolProperty *>(tga->getProperty("Alpha Channel"));
    QVERIFY(alpha);
    alpha->setValue(false);
    const TFilePath fp = path("noalpha.tga");
    writeSingle(fp, TRasterImageP(TRasterP(makePicture(true))), tga.get());
    TRaster32P back = TRasterImageP(readSingle(fp))->getRaster();
    QCOMPARE(int(back->pixels(0)[Lx - 1].m), 255);

    QVERIFY(!Tiio::makeWriterProperties("xyz"));
    QVERIFY(!Tiio::makeWriterProperties("pli"));
  }

  void jpegQualityChangesTheFile() {
    std::unique_ptr<TPropertyGroup> props(Tiio::makeWriterProperties("jpg"));
    auto *quality = dynamic_cast<TIntProperty *>(props->getProperty("Quality"));
    const TRasterImageP image(TRasterP(makePicture(false)));
    quality->setValue(5);
    writeSingle(path("low.jpg"), image, props.get());
    quality->setValue(100);
    writeSingle(path("high.jpg"), image, props.get());
    QVERIFY(QFileInfo(m_dir.filePath("low.jpg")).size() <
            QFileInfo(m_dir.filePath("high.jpg")).size());
  }

  void sequenceWithLetters() {
    const TFilePath level = path("seq/A..png");
    QVERIFY(QDir().mkpath(m_dir.filePath("seq")));
    const QList<TFrameId> fids = {TFrameId(1), TFrameId(2), TFrameId(3, 'a'), TFrameId(3, 'b'),
                                  TFrameId(10)};
    {
      TLevelWriterP writer(level);
      QVERIFY(writer);
      for (int i = 0; i < fids.size(); ++i) {
        TRaster32P raster(4, 4);
        raster->fill(TPixel32(10 * i, 0, 0));
        writer->getFrameWriter(fids[i])->save(TRasterImageP(TRasterP(raster)));
      }
    }
    for (const char *name : {"A.0001.png", "A.0003a.png", "A.0003b.png", "A.0010.png"})
      QVERIFY2(QFile::exists(m_dir.filePath(QString("seq/") + name)), name);
    // Files that are not frames of A.
    writeBytes(m_dir.filePath("seq/A.png"), "x");
    writeBytes(m_dir.filePath("seq/AB.0001.png"), "x");
    writeBytes(m_dir.filePath("seq/A.0001.tif"), "x");
    // An underscore frame counts as well.
    QFile::copy(m_dir.filePath("seq/A.0001.png"), m_dir.filePath("seq/A_0020.png"));

    TLevelReaderP reader(level);
    TLevelP info = reader->loadInfo();
    QList<TFrameId> read;
    for (const auto &frame : *info) read.append(frame.first);
    QCOMPARE(read, fids + QList<TFrameId>{TFrameId(20)});

    TRaster32P third = TRasterImageP(reader->getFrameReader(TFrameId(3, 'a'))->load())->getRaster();
    QCOMPARE(third->pixels(0)[0], TPixel32(20, 0, 0));
    TRaster32P last = TRasterImageP(reader->getFrameReader(TFrameId(20))->load())->getRaster();
    QCOMPARE(last->pixels(0)[0], TPixel32(0, 0, 0));
    QVERIFY(!reader->getFrameReader(TFrameId(4)));

    // One frame file on its own is a single picture.
    const TFilePath single = path("seq/A.0003b.png");
    TLevelReaderP singleReader(single);
    QCOMPARE(singleReader->loadInfo()->getFrameCount(), 1);
    TRaster32P b = TRasterImageP(readSingle(single))->getRaster();
    QCOMPARE(b->pixels(0)[0], TPixel32(30, 0, 0));
    TLevelWriterP(single)
        ->getFrameWriter(TFrameId(TFrameId::NO_FRAME))
        ->save(TRasterImageP(TRasterP(makePicture(false))));
    QCOMPARE(fileBytes(m_dir.filePath("seq/A.png")), QByteArray("x"));
    QCOMPARE(TRasterImageP(readSingle(single))->getRaster()->getLx(), Lx);
  }

  void sequenceWithUnderscoreWriting() {
    const TFilePath level = path("under/U..png");
    QVERIFY(QDir().mkpath(m_dir.filePath("under")));
    TLevelWriterP writer(level);
    writer->getFrameWriter(TFrameId(7, '\0', 4, '_'))
        ->save(TRasterImageP(TRasterP(makePicture(false))));
    QVERIFY(QFile::exists(m_dir.filePath("under/U_0007.png")));
    TLevelP info = TLevelReaderP(level)->loadInfo();
    QCOMPARE(info->getFrameCount(), 1);
    QCOMPARE(info->begin()->first, TFrameId(7));
  }

  // A level saved as one picture per frame reads back as the old save or the
  // new one, never a mix, whichever step of the save the process is killed
  // at; a save that fails (a write cut short) leaves the old frames whole.
  void sequenceSaveIsOldOrNew() {
    const TFilePath level = path("kill/K..png");
    QVERIFY(QDir().mkpath(m_dir.filePath("kill")));
    auto save = [&](const QList<int> &ids, int shade) {
      std::vector<std::pair<TFrameId, TImageP>> frames;
      for (int id : ids) {
        TRaster32P raster = makePicture(false);
        raster->pixels(0)[0] = TPixel32(shade, 0, 0);
        frames.emplace_back(TFrameId(id), TRasterImageP(TRasterP(raster)));
      }
      TLevelWriterP(level)->saveLevel(frames);
    };
    // "ids:shade" when every frame has one shade, "mixed" otherwise.
    auto state = [&]() {
      TLevelReaderP reader(level);
      QStringList ids;
      QSet<int> shades;
      const TLevelP info = reader->loadInfo();
      for (const auto &frame : *info) {
        ids.append(QString::number(frame.first.getNumber()));
        TImageP image = reader->getFrameReader(frame.first)->load();
        shades.insert(TRaster32P(TRasterImageP(image)->getRaster())->pixels(0)[0].r);
      }
      if (shades.size() != 1) return QString("mixed");
      return ids.join(',') + ":" + QString::number(*shades.begin());
    };
    const QString oldSave = "1,2,3:10", newSave = "1,2,5:20";
    // No folder of a save is left beside the level, whatever its name.
    auto staged = [&]() {
      return QDir(m_dir.filePath("kill")).entryList({".K*saving"}, QDir::AllEntries | QDir::Hidden);
    };

    static int killAt, steps;
    QSet<QString> seen;
    for (killAt = 1;; ++killAt) {
      save({1, 2, 3}, 10);
      QCOMPARE(state(), oldSave);
      const pid_t child = ::fork();
      QVERIFY(child >= 0);
      if (child == 0) {
        steps = 0;
        ReplacingLevel::setStepHook([](const char *) {
          if (++steps == killAt) ::raise(SIGKILL);
        });
        try {
          save({1, 2, 5}, 20);
        } catch (...) {
          ::_exit(1);
        }
        ::_exit(0);
      }
      int status = 0;
      QCOMPARE(::waitpid(child, &status, 0), child);
      const QString after = state();
      QVERIFY2(after == oldSave || after == newSave, qPrintable(QString("killed at step %1: %2").arg(killAt).arg(after)));
      QCOMPARE(staged(), QStringList());
      seen.insert(after);
      if (WIFEXITED(status)) {
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(after, newSave);
        break;
      }
      QVERIFY(killAt < 20);
    }
    QCOMPARE(seen.size(), 2);

    save({1, 2, 3}, 10);
    const QByteArray firstFrame = fileBytes(m_dir.filePath("kill/K.0001.png"));
    QString message;
    {
      FileSizeLimit limit(64);
      try {
        save({1, 2, 5}, 20);
      } catch (const TException &e) {
        message = QString::fromStdWString(e.getMessage());
      }
    }
    QVERIFY2(message.contains(FileSizeLimit::reason()), qPrintable(message));
    QCOMPARE(state(), oldSave);
    QCOMPARE(fileBytes(m_dir.filePath("kill/K.0001.png")), firstFrame);
    QCOMPARE(staged(), QStringList());
  }

  // Something another user planted at a name a save of the level could use
  // (the fixed one of earlier versions, or one shaped as a save's own) is no
  // save of the user's: nothing is finished, removed or written through it,
  // and the save goes through beside it.
  void somethingPlantedAtAStagingNameIsLeftAlone_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    for (const char *kind : {"link", "folder", "file"}) {
      QTest::addRow("%s at the fixed name", kind) << kind << ".L..png.saving";
      QTest::addRow("%s at a name of a save's own", kind) << kind << ".L..png.abcdef.saving";
    }
  }
  void somethingPlantedAtAStagingNameIsLeftAlone() {
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QVERIFY2(canActAsNobody(), "planting as another user needs a run as root");
    const QString folder = m_dir.filePath("plant-" + QString(QTest::currentDataTag()).replace(' ', '_'));
    const TFilePath level(folder + "/L..png");
    const QString victim = folder + "-victim", planted = folder + "/" + name;
    QVERIFY(QDir().mkpath(folder) && QDir().mkpath(victim));
    // What a journal of the user's would say: frame 1 from here, frame 3 gone.
    const QString holder = kind == "folder" ? planted : victim;
    if (kind == "folder") QVERIFY(QDir().mkpath(planted));
    if (kind != "file") {
      QVERIFY(writeAsNobody(holder + "/journal", "L.0001.png\nL.0003.png"));
      QVERIFY(writeAsNobody(holder + "/L.0001.png", "the victim's own"));
      QVERIFY(giveToNobody(holder));
    }
    if (kind == "link") {
      QVERIFY(QFile::link(victim, planted));
      QVERIFY(giveLinkToNobody(planted));
    }
    if (kind == "file") QVERIFY(writeAsNobody(planted, "planted"));
    const auto plantedState = [&]() {
      QStringList state{QFileInfo(planted).isSymLink() ? "link" : QFileInfo(planted).isDir() ? "folder" : "file"};
      if (kind == "file") state << QString::fromLatin1(fileBytes(planted));
      else
        for (const QString &file : QDir(holder).entryList(QDir::Files, QDir::Name))
          state << file + "=" + QString::fromLatin1(fileBytes(holder + "/" + file));
      return state;
    };
    const QStringList before = plantedState();

    auto frames = [this](std::initializer_list<int> ids, bool dark) {
      std::vector<std::pair<TFrameId, TImageP>> list;
      for (int id : ids) list.emplace_back(TFrameId(id), TRasterImageP(TRasterP(makePicture(dark))));
      return list;
    };
    TLevelWriterP(level)->saveLevel(frames({1, 2, 3}, false));
    const QByteArray light = fileBytes(folder + "/L.0001.png");
    QCOMPARE(TLevelReaderP(level)->loadInfo()->getFrameCount(), 3);
    TLevelWriterP(level)->saveLevel(frames({1, 2}, true));

    QCOMPARE(TLevelReaderP(level)->loadInfo()->getFrameCount(), 2);
    QVERIFY(fileBytes(folder + "/L.0001.png") != light);
    QVERIFY(!QFileInfo::exists(folder + "/L.0003.png"));
    QCOMPARE(plantedState(), before);
    QCOMPARE(QDir(folder).entryList({".L*saving"}, QDir::AllEntries | QDir::Hidden | QDir::System),
             QStringList{name});
  }

  // A save of an earlier version killed after its journal, in the folder of
  // the fixed name, is finished by the next listing of the level.
  void anInterruptedSaveInTheFixedFolderIsFinished() {
    const TFilePath level = path("older/O..png");
    QVERIFY(QDir().mkpath(m_dir.filePath("older")));
    TLevelWriterP(level)->saveLevel({{TFrameId(1), TRasterImageP(TRasterP(makePicture(false)))},
                                     {TFrameId(2), TRasterImageP(TRasterP(makePicture(false)))}});
    const QString staging = ReplacingLevel::legacyStagingFolder(level).getQString();
    QCOMPARE(staging, m_dir.filePath("older/.O..png.saving"));
    QVERIFY(QDir().mkdir(staging));
    QVERIFY(QFile::copy(m_dir.filePath("older/O.0001.png"), staging + "/O.0005.png"));
    QFile journal(staging + "/journal");
    QVERIFY(journal.open(QIODevice::WriteOnly));
    journal.write("O.0005.png");
    journal.close();

    const TLevelP info = TLevelReaderP(level)->loadInfo();
    QCOMPARE(info->getFrameCount(), 1);
    QCOMPARE(info->begin()->first, TFrameId(5));
    QVERIFY(!QFileInfo::exists(staging));
  }

  void tgaGluedFrameNames() {
    QVERIFY(QDir().mkpath(m_dir.filePath("retas")));
    for (const char *name : {"B0001.tga", "B0002.tga"})
      writeSingle(TFilePath(m_dir.filePath(QString("retas/") + name)),
                  TRasterImageP(TRasterP(makePicture(false))));
    TLevelReaderP reader(path("retas/B..tga"));
    TLevelP info = reader->loadInfo();
    QCOMPARE(info->getFrameCount(), 2);
    QVERIFY(reader->getFrameReader(TFrameId(2))->load());
  }

  void emptySequenceHasNoFrames() {
    TLevelP info = TLevelReaderP(path("nothing/Z..png"))->loadInfo();
    QCOMPARE(info->getFrameCount(), 0);
  }

  void damagedFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QImage big(40000, 1, QImage::Format_Mono);
    big.fill(0);
    QByteArray bigPng;
    {
      QBuffer b(&bigPng);
      b.open(QIODevice::WriteOnly);
      big.save(&b, "png");
    }
    QByteArray png;
    {
      QBuffer b(&png);
      b.open(QIODevice::WriteOnly);
      QImage(64, 64, QImage::Format_RGB32).save(&b, "png");
    }
    QByteArray rle  = sgiHeader(1, 1, 2, 4, 2, 1);
    uchar table[16] = {};
    qToBigEndian<quint32>(0x7fffff00, table);  // row far outside the file
    rle += QByteArray(reinterpret_cast<const char *>(table), sizeof table);

    QTest::newRow("empty png") << "empty.png" << QByteArray();
    QTest::newRow("garbage png") << "garbage.png" << QByteArray("this is no picture at all");
    QTest::newRow("truncated png") << "cut.png" << png.left(60);
    QTest::newRow("too wide png") << "wide.png" << bigPng;
    QTest::newRow("small png claiming a huge picture") << "claim.png" << pngClaiming(20000, 20000);
    QTest::newRow("garbage tif") << "garbage.tif" << QByteArray(300, 'x');
    QTest::newRow("garbage jpg") << "garbage.jpg" << QByteArray("\xff\xd8\xff\x00", 4);
    QTest::newRow("sgi wrong magic") << "magic.sgi" << QByteArray(600, '\x01');
    QTest::newRow("sgi short header") << "short.sgi" << sgiHeader(0, 1, 3, 4, 4, 3).left(100);
    QTest::newRow("sgi truncated data")
        << "cut.sgi" << sgiHeader(0, 1, 3, 4, 4, 3) + QByteArray(20, 'a');
    QTest::newRow("sgi huge claimed size")
        << "huge.sgi" << sgiHeader(1, 1, 3, 30000, 30000, 4) + QByteArray(30000 * 4 * 8, '\0');
    QTest::newRow("sgi row outside the file") << "row.sgi" << rle;
    QTest::newRow("sgi bad sample size")
        << "bpc.sgi" << sgiHeader(0, 3, 3, 1, 1, 3) + QByteArray(9, 'a');
    QTest::newRow("tga truncated") << "cut.tga" << tgaHeader(2, 24, 4, 4, 0) + QByteArray(20, 'a');
    QTest::newRow("tga unknown type")
        << "type.tga" << tgaHeader(7, 24, 1, 1, 0) + QByteArray(3, 'a');
    QTest::newRow("tga bad depth") << "depth.tga" << tgaHeader(2, 13, 1, 1, 0) + QByteArray(3, 'a');
    QTest::newRow("tga run past the picture")
        << "run.tga" << tgaHeader(10, 24, 2, 1, 0) + QByteArray("\xff\x01\x02\x03", 4);
    QTest::newRow("tga huge claimed size")
        << "huge.tga" << tgaHeader(10, 32, 30000, 30000, 0) + QByteArray(1000, '\x7f');
    QTest::newRow("tga index outside the colour map")
        << "index.tga"
        << tgaHeader(1, 8, 1, 1, 0, 1, 24) + QByteArray(3, 'a') + QByteArray(1, '\x05');
    QTest::newRow("tga colour map beyond the file")
        << "map.tga" << tgaHeader(1, 8, 1, 1, 0, 200, 24) + QByteArray(3, 'a');
    QTest::newRow("sgi colour map")
        << "cmap.sgi" << sgiHeader(0, 1, 2, 1, 1, 1, 1) + QByteArray(1, 'a');
  }
  void damagedFiles() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const TFilePath fp = path(name);
    writeBytes(fp.getQString(), bytes);
    try {
      readSingle(fp);
      QFAIL("no exception");
    } catch (const TException &e) {
      const QString message = QString::fromStdWString(e.getMessage());
      QVERIFY2(message.contains(name), qPrintable(message));
    }
  }

  // A file cut after its header costs no more than it holds; a blank
  // picture, which packs into few bytes, still reads.
  void claimedSizeFollowsTheFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("reads");
    QByteArray blank;
    {
      QBuffer b(&blank);
      b.open(QIODevice::WriteOnly);
      QImage mono(4000, 4000, QImage::Format_Mono);
      mono.fill(0);
      mono.save(&b, "png", 0);
    }
    QTest::newRow("jpeg cut after its header") << "cut.jpg" << jpegClaiming(16000, 12000) << false;
    QTest::newRow("tiff without its strip") << "cut.tif" << tiffClaiming(16000, 4000) << false;
    // Padded so that the file could hold the pixels at the best compression
    // a file of the kind once was allowed.
    QTest::newRow("jpeg padded to 16 KB")
        << "padded.jpg" << jpegClaiming(8000, 8000).leftJustified(16000, '\0') << false;
    QTest::newRow("tiff padded to 1.1 KB")
        << "padded.tif" << tiffClaiming(16000, 4000).leftJustified(1100, '\0') << false;
    QTest::newRow("blank one-bit png") << "blank.png" << blank << true;
  }
  void claimedSizeFollowsTheFile() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, reads);
    QVERIFY(!bytes.isEmpty() && bytes.size() < 16384);
    const TFilePath fp = path(name);
    writeBytes(fp.getQString(), bytes);
    try {
      const TRasterImageP image = readSingle(fp);
      QVERIFY(reads);
      QCOMPARE(image->getRaster()->getLx(), 4000);
    } catch (const TException &e) {
      const QString message = QString::fromStdWString(e.getMessage());
      QVERIFY2(!reads && message.contains(name) && message.contains("claims more pixels"),
               qPrintable(message));
    }
  }

  // A damaged single picture is refused when its level is opened, not shown
  // as a blank frame.
  void unreadablePictureIsRefusedOnOpening_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty png") << "empty.png" << QByteArray();
    QTest::newRow("text named png") << "text.png" << QByteArray("no picture at all");
    QTest::newRow("empty jpg") << "empty.jpg" << QByteArray();
  }
  void unreadablePictureIsRefusedOnOpening() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const TFilePath fp = path(name);
    writeBytes(fp.getQString(), bytes);
    try {
      TLevelReaderP(fp)->loadInfo();
      QFAIL("no exception");
    } catch (const TException &e) {
      const QString message = QString::fromStdWString(e.getMessage());
      QVERIFY2(message.contains(name), qPrintable(message));
    }
  }

  void missingFileThrows() {
    TLevelReaderP reader(path("missing.png"));
    QVERIFY_EXCEPTION_THROWN(reader->loadInfo(), TException);
    QVERIFY(!reader->getFrameReader(TFrameId(TFrameId::NO_FRAME)));
  }

  void failedWriteKeepsThePreviousFile() {
    const TFilePath fp = path("keep.png");
    writeSingle(fp, TRasterImageP(TRasterP(makePicture(true))));
    const QByteArray before = fileBytes(fp.getQString());

    // Not a raster image.
    TImageWriterP writer(fp);
    QVERIFY_EXCEPTION_THROWN(writer->save(TImageP(new TVectorImage)), TException);
    // The side file takes no byte (a full disk; here a file size limit).
    {
      FileSizeLimit limit(0);
      QVERIFY_EXCEPTION_THROWN(writer->save(TRasterImageP(TRasterP(makePicture(false)))),
                               TException);
    }

    QCOMPARE(fileBytes(fp.getQString()), before);
    QVERIFY(!QFile::exists(fp.getQString() + ".tmp"));
  }

  void everyFormatIsRegistered() {
    for (const char *ext : {"png", "tif", "tiff", "tga", "jpg", "jpeg", "bmp", "sgi", "rgb", "pli",
                            "qsd", "plt", "wbn", "kvx", "kvu"})
      QVERIFY2(TLevelReaderP(path(QString("x.") + ext)), ext);
    for (const char *ext : {"png", "tif", "tga", "jpg", "bmp", "sgi", "pli", "wbn", "svg"})
      QVERIFY2(TLevelWriterP(path(QString("x.") + ext)), ext);
    QVERIFY(!TLevelWriterP(path("x.plt")));
  }

  void supportedFormats() {
    QStringList images, levels, codecs;
    TImageWriter::getSupportedFormats(images, false);
    TLevelWriter::getSupportedFormats(levels, false);
    Tiio::Writer::getSupportedFormats(codecs, true);
    for (const char *ext : {"png", "tif", "tga", "jpg", "bmp", "sgi", "rgb"})
      QVERIFY2(codecs.contains(ext), ext);
    QVERIFY(images.contains("svg"));
    QVERIFY(levels.contains("pli"));
    // The three lists never repeat a format.
    for (const QString &ext : codecs) QVERIFY(!images.contains(ext) && !levels.contains(ext));
    for (const QString &ext : images) QVERIFY(!levels.contains(ext));

    QStringList renderLevels;
    TLevelWriter::getSupportedFormats(renderLevels, true);
    QVERIFY(!renderLevels.contains("pli"));
  }
};

QTEST_GUILESS_MAIN(ImageIoRasterTest)
#include "tst_imageio_raster.moc"
