// EXR pictures: what is written reads back as the same colours through the
// gamma, the reader takes the gamma it is given, pictures of other programs'
// kinds (a data window inside the picture, grey channels) read, and files
// that are damaged or claim more than they hold are refused before anything
// large is allocated.

#include "exrimagereader.h"
#include "exrimagewriter.h"
#include "filebytes.h"
#include "texception.h"
#include "tiio.h"
#include "tlevelio.h"
#include "tproperty.h"

#include "timage.h"
#include "traster.h"

#include <ImfChannelList.h>
#include <ImfHeader.h>
#include <ImfOutputFile.h>
#include <ImfRgbaFile.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <vector>

namespace {

TImageP readFrame(const TFilePath &path, const TFrameId &fid, double gamma = 2.2) {
  TLevelReaderP reader(path);
  if (!reader) throw TException("no reader");
  reader->loadInfo();
  TSmartPointerT<TImageReader> frame = reader->getFrameReader(fid);
  if (!frame) throw TException("no frame reader");
  if (auto *exr = dynamic_cast<ExrImageReader *>(frame.getPointer())) exr->setColorSpaceGamma(gamma);
  return frame->load();
}

// Sets the four numbers of a box attribute of the header in place.
void patchBox(QByteArray &bytes, const char *name, qint32 x0, qint32 y0, qint32 x1, qint32 y1) {
  const QByteArray key = QByteArray(name) + '\0' + "box2i" + '\0';
  const int at         = bytes.indexOf(key);
  QVERIFY(at > 0);
  // After the name and type: the attribute's size, then four little-endian ints.
  const int values          = at + key.size() + 4;
  const qint32 numbers[4]   = {x0, y0, x1, y1};
  for (int k = 0; k < 4; ++k)
    for (int b = 0; b < 4; ++b)
      bytes[values + 4 * k + b] = char((quint32(numbers[k]) >> (8 * b)) & 0xff);
}

}  // namespace

class ImageIoExrTest final : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  TFilePath path(const QString &name) const { return TFilePath(m_dir.filePath(name)); }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    initImageIo();
  }

  // Written with a gamma and read with the same one: the same colours, half
  // transparent and clear pixels included; the file itself holds linear light.
  void roundTrip_data() {
    QTest::addColumn<double>("gamma");
    QTest::newRow("2.2") << 2.2;
    QTest::newRow("1") << 1.0;
  }
  void roundTrip() {
    QFETCH(double, gamma);
    TRaster32P raster(5, 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) raster->pixels(y)[x] = TPixel32(40 * x, 20 + 50 * y, 200, 255);
    raster->pixels(0)[0] = TPixel32(64, 32, 0, 128);
    raster->pixels(0)[1] = TPixel32(0, 0, 0, 0);
    const TFilePath fp = path(QString("round%1.exr").arg(gamma));
    TPropertyGroup options;
    options.add(new TDoubleProperty(ExrImageWriter::gammaOptionName(), 0.1, 10.0, gamma));
    TImageWriterP writer(fp);
    QVERIFY(writer);
    writer->setProperties(&options);
    writer->save(TRasterImageP(new TRasterImage(raster)));

    Imf::RgbaInputFile file(fp.getQString().toLocal8Bit().constData());
    std::vector<Imf::Rgba> top(5);
    file.setFrameBuffer(top.data(), 1, 0);
    file.readPixels(0, 0);
    // Row 0 of the picture is the raster's top row (y = 2).
    QVERIFY(std::abs(float(top[1].r) - float(std::pow(40 / 255.0, gamma))) < 0.002f);

    TRasterImageP image = readFrame(fp, TFrameId(TFrameId::NO_FRAME), gamma);
    QVERIFY(image);
    TRaster64P read = image->getRaster();
    QVERIFY(read);
    QCOMPARE(read->getLx(), 5);
    QCOMPARE(read->getLy(), 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) {
        const TPixel32 a = raster->pixels(y)[x];
        const TPixel64 b = read->pixels(y)[x];
        const int d      = std::max({std::abs(a.r * 257 - b.r), std::abs(a.g * 257 - b.g),
                                std::abs(a.b * 257 - b.b), std::abs(a.m * 257 - b.m)});
        QVERIFY2(d < 257 * 2, qPrintable(QString("%1,%2: %3").arg(x).arg(y).arg(d)));
      }
  }

  // The reader's gamma is the level's: read with 1, the linear light stays.
  void gammaOfTheReader() {
    TRaster32P raster(1, 1);
    raster->pixels(0)[0] = TPixel32(128, 128, 128, 255);
    const TFilePath fp   = path("grey.exr");
    TImageWriterP writer(fp);
    writer->save(TRasterImageP(new TRasterImage(raster)));
    TRaster64P linear = TRasterImageP(readFrame(fp, TFrameId(TFrameId::NO_FRAME), 1.0))->getRaster();
    const double expected = std::pow(128 / 255.0, 2.2) * 65535;
    QVERIFY(std::abs(linear->pixels(0)[0].r - expected) < 65535 * 0.002);
  }

  // A numbered sequence reads as a level, frame by frame.
  void sequence() {
    for (int f : {1, 2, 4}) {
      TRaster32P raster(2, 2);
      raster->fill(TPixel32(10 * f, 0, 0, 255));
      TImageWriterP(path(QString("seq.%1.exr").arg(f, 4, 10, QChar('0'))))
          ->save(TRasterImageP(new TRasterImage(raster)));
    }
    TLevelReaderP reader(path("seq..exr"));
    QVERIFY(reader);
    TLevelP level = reader->loadInfo();
    QCOMPARE(level->getFrameCount(), 3);
    TRaster64P four = TRasterImageP(readFrame(path("seq..exr"), TFrameId(4)))->getRaster();
    QVERIFY(std::abs(four->pixels(1)[1].r - 40 * 257) < 300);
  }

  // Another program's picture: grey channels only, a data window smaller
  // than the picture and away from the origin. Outside it the picture is clear.
  void dataWindowAndGreyChannels() {
    const TFilePath fp = path("window.exr");
    Imf::Header header(Imath::Box2i(Imath::V2i(-2, -2), Imath::V2i(5, 3)),
                       Imath::Box2i(Imath::V2i(0, 0), Imath::V2i(1, 0)));
    header.channels().insert("Y", Imf::Channel(Imf::FLOAT));
    std::vector<float> luminance = {1.0f, 0.25f};
    {
      Imf::OutputFile out(fp.getQString().toLocal8Bit().constData(), header);
      Imf::FrameBuffer buffer;
      buffer.insert("Y", Imf::Slice(Imf::FLOAT, reinterpret_cast<char *>(luminance.data()),
                                    sizeof(float), 0));
      out.setFrameBuffer(buffer);
      out.writePixels(1);
    }
    TRaster64P read = TRasterImageP(readFrame(fp, TFrameId(TFrameId::NO_FRAME), 1.0))->getRaster();
    QCOMPARE(read->getLx(), 8);
    QCOMPARE(read->getLy(), 6);
    // Picture row y = 0 is raster row 3 (top is y = -2, raster row 5).
    const TPixel64 white = read->pixels(3)[2];
    QCOMPARE(int(white.m), 65535);
    QVERIFY(white.r > 65000 && white.g > 65000 && white.b > 65000);
    QVERIFY(std::abs(int(read->pixels(3)[3].g) - 65535 / 4) < 300);
    QCOMPARE(read->pixels(0)[0], TPixel64(0, 0, 0, 0));
    QCOMPARE(read->pixels(3)[4], TPixel64(0, 0, 0, 0));
  }

  // Damaged and hostile files: refused with a message naming the file.
  void refusals_data() {
    QTest::addColumn<QString>("damage");
    QTest::newRow("not an EXR") << "text";
    QTest::newRow("truncated") << "truncated";
    QTest::newRow("huge claim") << "huge";
    QTest::newRow("far window") << "far";
    QTest::newRow("empty window") << "inverted";
  }
  void refusals() {
    QFETCH(QString, damage);
    TRaster32P raster(16, 16);
    raster->fill(TPixel32(1, 2, 3, 255));
    const TFilePath good = path("good_" + damage + ".exr");
    TImageWriterP(good)->save(TRasterImageP(new TRasterImage(raster)));
    QByteArray bytes = fileBytes(good.getQString());
    if (damage == "text")
      bytes = "not a picture at all";
    else if (damage == "truncated")
      bytes.truncate(bytes.size() - 20);
    else if (damage == "huge") {
      patchBox(bytes, "dataWindow", 0, 0, 30000, 30000);
      patchBox(bytes, "displayWindow", 0, 0, 30000, 30000);
    } else if (damage == "far") {
      patchBox(bytes, "dataWindow", 2000000000, 0, 2000000015, 15);
      patchBox(bytes, "displayWindow", 2000000000, 0, 2000000015, 15);
    } else if (damage == "inverted") {
      patchBox(bytes, "displayWindow", 15, 15, 0, 0);
    }
    const TFilePath bad = path("bad_" + damage + ".exr");
    writeBytes(bad.getQString(), bytes);
    bool refused = false;
    try {
      ExrImageReader(bad).load();
    } catch (const TImageException &e) {
      refused = true;
      QVERIFY(QString::fromStdWString(e.getMessage()).contains("bad_" + damage));
    }
    QVERIFY(refused);
  }

  // A single file that is no EXR is refused when the level is opened.
  void notAnExrOnOpening() {
    const TFilePath fp = path("fake.exr");
    writeBytes(fp.getQString(), "PNG or so");
    TLevelReaderP reader(fp);
    QVERIFY(reader);
    QVERIFY_EXCEPTION_THROWN(reader->loadInfo(), TImageException);
  }
};

QTEST_GUILESS_MAIN(ImageIoExrTest)
#include "tst_imageio_exr.moc"
