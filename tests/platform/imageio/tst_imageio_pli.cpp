#include "filebytes.h"
#include "filesizelimit.h"
#include "pliformat.h"
#include "plilevelreader.h"
#include "plilevelwriter.h"
#include "texception.h"
#include "tiio.h"
#include "tlevelio.h"
#include "tpalette.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

TPaletteP makePalette() {
  TPaletteP palette(new TPalette);
  palette->setPaletteName(L"vector palette");
  TPalette::Page *skin = palette->addPage(L"skin");
  skin->addStyle(TPixel32(250, 200, 180));
  skin->addStyle(TPixel32(200, 120, 100, 128));
  palette->getPage(0)->addStyle(TPixel32::Red);
  return palette;
}

// Strokes of 1 to 9 points (even counts get their last point repeated).
TVectorImageP makeFrame(int seed, int strokes, const TPaletteP &palette) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> coord(-500, 500), thick(0, 8);
  TVectorImageP image(new TVectorImage);
  image->setPalette(palette.getPointer());
  for (int s = 0; s < strokes; ++s) {
    std::vector<TThickPoint> points(1 + random() % 9);
    for (TThickPoint &p : points) p = TThickPoint(coord(random), coord(random), thick(random));
    TStroke *stroke = new TStroke(points);
    stroke->setStyle(int(random() % 5));
    // Filled shapes of one to three loops, and strokes without fill.
    if (s % 4 == 0) stroke->setFillStyle(1 + s % 7);
    stroke->setJoinsFillBefore(s % 4 == 1 || s % 4 == 2);
    image->addStroke(stroke);
  }
  return image;
}

bool sameStrokes(const TVectorImageP &a, const TVectorImageP &b) {
  if (a->getStrokeCount() != b->getStrokeCount()) return false;
  for (int i = 0; i < a->getStrokeCount(); ++i) {
    const TStroke *sa = a->getStroke(i), *sb = b->getStroke(i);
    if (sa->getStyle() != sb->getStyle() || sa->getControlPoints() != sb->getControlPoints() ||
        sa->getFillStyle() != sb->getFillStyle() || sa->joinsFillBefore() != sb->joinsFillBefore())
      return false;
  }
  return true;
}

typedef std::map<TFrameId, TVectorImageP> Frames;

Frames makeFrames(const TPaletteP &palette) {
  Frames frames;
  frames[TFrameId(1)]      = makeFrame(1, 12, palette);
  frames[TFrameId(2, 'a')] = makeFrame(2, 0, palette);
  frames[TFrameId(2, 'b')] = makeFrame(3, 30, palette);
  frames[TFrameId(10)]     = makeFrame(4, 5, palette);
  return frames;
}

void writeLevel(const TFilePath &path, const Frames &frames) {
  TLevelWriterP writer(path);
  QVERIFY(writer);
  for (const auto &frame : frames) writer->getFrameWriter(frame.first)->save(frame.second);
}

template <class T>
void put(QByteArray &b, int offset, T value) {
  qToLittleEndian<T>(value, b.data() + offset);
}
template <class T>
T get(const QByteArray &b, int offset) {
  return qFromLittleEndian<T>(b.constData() + offset);
}

// Offsets in a file of frames without letters: the header, then the frame
// table (section head at 32, payload at 48, entries of 21 bytes from 52).
const int FrameCountAt = 8, HeaderSizeAt = 12, TableLengthAt = 40, FirstEntryAt = 52;
const int EntrySize = 21;

int frameOffset(const QByteArray &b, int entry = 0) {
  return int(get<quint64>(b, FirstEntryAt + entry * EntrySize + 5));
}

// One frame (id 1) with one stroke of three points, or two frames.
QByteArray baseFile(int frameCount = 1) {
  PliFormat::Frames frames;
  for (int f = 1; f <= frameCount; ++f) {
    TVectorImageP image(new TVectorImage);
    image->addStroke(
        new TStroke({TThickPoint(0, 0, 1), TThickPoint(5, 5, 2), TThickPoint(10, 0, 1)}));
    frames[TFrameId(f)] = image;
  }
  return PliFormat::encode(frames, nullptr);
}

typedef std::function<void(QByteArray &)> Damage;

}  // namespace

Q_DECLARE_METATYPE(Damage)

class ImageIoPliTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  TFilePath path(const QString &name) const { return TFilePath(m_dir.filePath(name)); }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    initImageIo();
  }

  void roundTrip() {
    const TPaletteP palette = makePalette();
    const Frames frames     = makeFrames(palette);
    const TFilePath fp      = path("walk.pli");
    writeLevel(fp, frames);
    QVERIFY(!QFile::exists(fp.getQString() + ".tmp"));

    TLevelReaderP reader(fp);
    QVERIFY(reader);
    TLevelP info = reader->loadInfo();
    QCOMPARE(info->getFrameCount(), int(frames.size()));
    auto expected = frames.begin();
    for (const auto &frame : *info) {
      QCOMPARE(frame.first, expected->first);
      QCOMPARE(frame.first.getLetter(), expected->first.getLetter());
      ++expected;
    }

    TPalette *readPalette = reader->getPalette();
    QVERIFY(readPalette);
    QCOMPARE(info->getPalette(), readPalette);
    QCOMPARE(readPalette->getPaletteName(), std::wstring(L"vector palette"));
    QCOMPARE(readPalette->getStyleCount(), palette->getStyleCount());
    QCOMPARE(readPalette->getPageCount(), 2);
    QCOMPARE(readPalette->getStyle(3)->getMainColor(), TPixel32(200, 120, 100, 128));
    QCOMPARE(readPalette->getStylePage(4)->getIndex(), 0);

    for (const auto &frame : frames) {
      TVectorImageP image = reader->getFrameReader(frame.first)->load();
      QVERIFY(image);
      QVERIFY2(sameStrokes(image, frame.second),
               qPrintable(QString::number(frame.first.getNumber()) + frame.first.getLetter()));
      QCOMPARE(image->getPalette(), readPalette);
    }
    QVERIFY(!reader->getFrameReader(TFrameId(2)));
    QVERIFY(!reader->getFrameReader(TFrameId(3, 'a')));
  }

  // What the writer saves, the reader opens: a frame at each bound the
  // reader applies is saved and reopens, and just past one the writer
  // refuses it before it writes anything.
  void framesAtTheBoundsReopen_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("thick");
    // Empty when the frame is saved; else what the refusal says.
    QTest::addColumn<QString>("refusal");
    const double largest = std::numeric_limits<double>::max();
    const double inf     = std::numeric_limits<double>::infinity();
    QTest::newRow("frame 0, style 0, one point of no thickness")
        << 0 << "" << 1 << 0 << 1.0 << 0.0 << "";
    QTest::newRow("frame -1") << -1 << "" << 1 << 0 << 1.0 << 0.0 << "cannot be written";
    QTest::newRow("a letter of 255 bytes") << 1 << QString(255, 'a') << 3 << 1 << 1.0 << 1.0 << "";
    QTest::newRow("a letter of 256 bytes")
        << 1 << QString(256, 'a') << 3 << 1 << 1.0 << 1.0 << "cannot be written";
    QTest::newRow("a stroke without points") << 1 << "" << 0 << 1 << 1.0 << 1.0 << "has no points";
    QTest::newRow("style -1") << 1 << "" << 3 << -1 << 1.0 << 1.0 << "negative style";
    QTest::newRow("the largest coordinate and thickness")
        << 1 << "" << 3 << 1 << largest << largest << "";
    QTest::newRow("an infinite coordinate") << 1 << "" << 3 << 1 << inf << 1.0 << "not a number";
    QTest::newRow("a negative thickness") << 1 << "" << 3 << 1 << 1.0 << -0.5 << "negative thickness";
  }
  void framesAtTheBoundsReopen() {
    QFETCH(int, number);
    QFETCH(QString, letter);
    QFETCH(int, points);
    QFETCH(int, style);
    QFETCH(double, x);
    QFETCH(double, thick);
    QFETCH(QString, refusal);
    TVectorImageP image(new TVectorImage);
    TStroke *stroke = new TStroke(std::vector<TThickPoint>(size_t(points), TThickPoint(x, 2, thick)));
    stroke->setStyle(style);
    image->addStroke(stroke);
    const TFrameId fid(number, letter);
    const TFilePath fp = path("bounds.pli");
    QFile::remove(fp.getQString());
    TSmartPointerT<PliLevelWriter> writer(new PliLevelWriter(fp));
    try {
      writer->saveLevel({{fid, image}});
      QVERIFY2(refusal.isEmpty(), "the writer saved a frame past a bound");
    } catch (const TException &e) {
      const QString message = QString::fromStdWString(e.getMessage());
      QVERIFY2(!refusal.isEmpty() && message.contains(refusal) && message.contains("bounds.pli"),
               qPrintable(message));
      QVERIFY(!QFile::exists(fp.getQString()));
      QVERIFY(!QFile::exists(fp.getQString() + ".tmp"));
      return;
    }
    TLevelReaderP reader(fp);
    QVERIFY(reader);
    const TLevelP info = reader->loadInfo();
    QCOMPARE(info->getFrameCount(), 1);
    QCOMPARE(info->begin()->first.getLetter(), letter);
    const TVectorImageP loaded = reader->getFrameReader(fid)->load();
    QVERIFY(loaded && sameStrokes(loaded, image));
  }

  void flushWritesAtOnce() {
    const TFilePath fp = path("flush.pli");
    TLevelWriterP writer(fp);
    auto *pli = dynamic_cast<PliLevelWriter *>(writer.getPointer());
    QVERIFY(pli);
    writer->getFrameWriter(TFrameId(5, 'c'))->save(makeFrame(5, 3, makePalette()));
    pli->flush();
    QCOMPARE(PliLevelReader::readFrameCount(fp), 1);
    QCOMPARE(TLevelReaderP(fp)->loadInfo()->begin()->first, TFrameId(5, 'c'));
  }

  void frameCountWithoutReadingTheFrames() {
    QByteArray bytes = baseFile(2);
    // Damage the strokes of the second frame only.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    quint64 bits;
    std::memcpy(&bits, &nan, sizeof bits);
    put<quint64>(bytes, frameOffset(bytes, 1) + 21, bits);
    const TFilePath fp = path("count.pli");
    writeBytes(fp.getQString(), bytes);

    QCOMPARE(PliLevelReader::readFrameCount(fp), 2);
    TLevelReaderP reader(fp);
    QCOMPARE(reader->loadInfo()->getFrameCount(), 2);
    QVERIFY(reader->getFrameReader(TFrameId(1))->load());
    QVERIFY_EXCEPTION_THROWN(reader->getFrameReader(TFrameId(2))->load(), TException);
  }

  void twoReadersAtOnce() {
    const TPaletteP palette = makePalette();
    const Frames frames     = makeFrames(palette);
    const TFilePath fp      = path("threads.pli");
    writeLevel(fp, frames);
    int expected = 0;
    for (const auto &frame : frames) expected += frame.second->getStrokeCount();

    auto readAll = [fp]() {
      int strokes = 0;
      TLevelReaderP reader(fp);
      TLevelP info = reader->loadInfo();
      for (const auto &frame : *info)
        strokes += TVectorImageP(reader->getFrameReader(frame.first)->load())->getStrokeCount();
      return strokes + 1000 * PliLevelReader::readFrameCount(fp);
    };
    QList<QFuture<int>> runs;
    for (int i = 0; i < 4; ++i) runs.append(QtConcurrent::run(readAll));
    for (QFuture<int> &run : runs) QCOMPARE(run.result(), expected + 1000 * int(frames.size()));

    // One reader shared by two threads.
    TLevelReaderP shared(fp);
    auto loadFrom = [shared](const TFrameId &fid) {
      return TVectorImageP(shared->getFrameReader(fid)->load())->getStrokeCount();
    };
    QFuture<int> a = QtConcurrent::run(loadFrom, TFrameId(2, 'b'));
    QFuture<int> b = QtConcurrent::run(loadFrom, TFrameId(1));
    QCOMPARE(a.result(), 30);
    QCOMPARE(b.result(), 12);
  }

  void damagedFiles_data() {
    QTest::addColumn<int>("frames");
    QTest::addColumn<Damage>("damage");
    const quint64 huge = std::numeric_limits<quint64>::max() / 2;
    QTest::newRow("empty") << 1 << Damage([](QByteArray &b) { b.clear(); });
    QTest::newRow("header only") << 1 << Damage([](QByteArray &b) { b.truncate(32); });
    QTest::newRow("wrong magic") << 1 << Damage([](QByteArray &b) { b[0] = 'X'; });
    QTest::newRow("newer version") << 1 << Damage([](QByteArray &b) { put<quint16>(b, 4, 2); });
    QTest::newRow("truncated") << 1 << Damage([](QByteArray &b) { b.chop(1); });
    QTest::newRow("truncated in the table") << 1 << Damage([](QByteArray &b) { b.truncate(60); });
    QTest::newRow("trailing data") << 1 << Damage([](QByteArray &b) { b.append('x'); });
    QTest::newRow("header size beyond the file")
        << 1 << Damage([](QByteArray &b) { put<quint32>(b, HeaderSizeAt, b.size() + 1); });
    QTest::newRow("frame count differs from the table")
        << 1 << Damage([](QByteArray &b) { put<quint32>(b, FrameCountAt, 2); });
    QTest::newRow("absurd frame count")
        << 1 << Damage([](QByteArray &b) { put<quint32>(b, FrameCountAt, 0xffffffffu); });
    QTest::newRow("table beyond the file")
        << 1 << Damage([huge](QByteArray &b) { put<quint64>(b, TableLengthAt, huge); });
    QTest::newRow("no table") << 1 << Damage([](QByteArray &b) {
      std::memcpy(b.data() + 32, "XXXX", 4);
    });
    QTest::newRow("letter beyond the table")
        << 1 << Damage([](QByteArray &b) { b[FirstEntryAt + 4] = char(200); });
    QTest::newRow("frame beyond the file")
        << 1
        << Damage([](QByteArray &b) { put<quint64>(b, FirstEntryAt + 5, quint64(b.size()) + 10); });
    QTest::newRow("frame length beyond the file")
        << 1 << Damage([huge](QByteArray &b) { put<quint64>(b, FirstEntryAt + 13, huge); });
    QTest::newRow("negative frame number")
        << 1 << Damage([](QByteArray &b) { put<qint32>(b, FirstEntryAt, -4); });
    QTest::newRow("same frame twice")
        << 2 << Damage([](QByteArray &b) { put<qint32>(b, FirstEntryAt + EntrySize, 1); });
    QTest::newRow("frame that is not the table's")
        << 1 << Damage([](QByteArray &b) { put<qint32>(b, frameOffset(b), 7); });
    QTest::newRow("absurd stroke count")
        << 1 << Damage([](QByteArray &b) { put<quint32>(b, frameOffset(b) + 5, 0xffffffffu); });
    QTest::newRow("absurd point count")
        << 1 << Damage([](QByteArray &b) { put<quint32>(b, frameOffset(b) + 17, 0x10000000u); });
    QTest::newRow("stroke without points")
        << 1 << Damage([](QByteArray &b) { put<quint32>(b, frameOffset(b) + 17, 0); });
    QTest::newRow("negative style")
        << 1 << Damage([](QByteArray &b) { put<qint32>(b, frameOffset(b) + 9, -5); });
    QTest::newRow("infinite coordinate") << 1 << Damage([](QByteArray &b) {
      const double inf = std::numeric_limits<double>::infinity();
      quint64 bits;
      std::memcpy(&bits, &inf, sizeof bits);
      put<quint64>(b, frameOffset(b) + 21 + 8, bits);
    });
    QTest::newRow("negative thickness") << 1 << Damage([](QByteArray &b) {
      const double neg = -1;
      quint64 bits;
      std::memcpy(&bits, &neg, sizeof bits);
      put<quint64>(b, frameOffset(b) + 21 + 16, bits);
    });
    QTest::newRow("garbage palette") << 1 << Damage([](QByteArray &b) {
      const int paletteAt = FirstEntryAt + EntrySize + 16;
      const int length    = int(get<quint64>(b, paletteAt - 8));
      std::memset(b.data() + paletteAt, 'x', length);
    });
  }
  void damagedFiles() {
    QFETCH(int, frames);
    QFETCH(Damage, damage);
    QByteArray bytes = baseFile(frames);
    // The undamaged file reads.
    {
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::ReadOnly);
      QCOMPARE(PliFormat::readLevel(buffer, TFilePath("x.pli"))->getFrameCount(), frames);
    }
    damage(bytes);
    const QString name = QString("damaged_%1.pli").arg(QTest::currentDataTag()).replace(' ', '_');
    const TFilePath fp = path(name);
    writeBytes(fp.getQString(), bytes);
    try {
      TLevelReaderP reader(fp);
      TLevelP info = reader->loadInfo();
      for (const auto &frame : *info) reader->getFrameReader(frame.first)->load();
      QFAIL("no exception");
    } catch (const TException &e) {
      const QString message = QString::fromStdWString(e.getMessage());
      QVERIFY2(message.contains(name), qPrintable(message));
    }
  }

  // Inputs kept from fuzzing (and any that ever crashed the reader).
  void savedFuzzInputsFailCleanly() {
    const QString folder = QFINDTESTDATA("data");
    QVERIFY(!folder.isEmpty());
    const QStringList inputs = QDir(folder).entryList({"pli_*"}, QDir::Files);
    QVERIFY(!inputs.isEmpty());
    for (const QString &name : inputs) {
      QFile file(QDir(folder).filePath(name));
      QVERIFY(file.open(QIODevice::ReadOnly));
      try {
        PliFormat::readLevel(file, TFilePath(name));
      } catch (const TException &) {
      }
    }
  }

  void failedWriteKeepsThePreviousFile() {
    const TFilePath fp = path("keep.pli");
    writeLevel(fp, makeFrames(makePalette()));
    const QByteArray before = fileBytes(fp.getQString());

    {
      TLevelWriterP writer(fp);
      // A raster image has no place in a vector level.
      QVERIFY_EXCEPTION_THROWN(
          writer->getFrameWriter(TFrameId(1))->save(TRasterImageP(TRasterP(TRaster32P(2, 2)))),
          TException);
      // Reserved frame ids have no writer.
      QVERIFY(!writer->getFrameWriter(TFrameId(TFrameId::NO_FRAME)));
    }
    QCOMPARE(fileBytes(fp.getQString()), before);

    {
      TLevelWriterP writer(fp);
      writer->getFrameWriter(TFrameId(1))->save(makeFrame(9, 2, makePalette()));
      {
        // The file aside takes no byte (a full disk; here a file size limit).
        FileSizeLimit limit(0);
        QVERIFY_EXCEPTION_THROWN(dynamic_cast<PliLevelWriter *>(writer.getPointer())->flush(),
                                 TException);
      }
      // The failure was the caller's to report: dropping the writer does not
      // write behind its back.
    }
    QCOMPARE(fileBytes(fp.getQString()), before);
  }

  void svgExport() {
    const TPaletteP palette = makePalette();
    TVectorImageP image(new TVectorImage);
    image->setPalette(palette.getPointer());
    TStroke *stroke =
        new TStroke({TThickPoint(0, 0, 2), TThickPoint(50, 80, 3), TThickPoint(100, 0, 2)});
    stroke->setStyle(4);
    image->addStroke(stroke);
    image->addStroke(new TStroke({TThickPoint(20, 20, 1)}));

    const TFilePath fp = path("export.svg");
    TImageWriterP writer(fp);
    QVERIFY(writer);
    writer->save(image);
    QSvgRenderer renderer(fp.getQString());
    QVERIFY(renderer.isValid());
    const QByteArray svg = fileBytes(fp.getQString());
    QVERIFY(svg.contains("<path"));
    QVERIFY(svg.contains("#ff0000"));

    // Frames of a level go to numbered files.
    TLevelWriterP level(path("anim..svg"));
    level->getFrameWriter(TFrameId(3))->save(image);
    QVERIFY(QFile::exists(m_dir.filePath("anim.0003.svg")));
    QVERIFY_EXCEPTION_THROWN(writer->save(TRasterImageP(TRasterP(TRaster32P(2, 2)))), TException);
  }
};

QTEST_GUILESS_MAIN(ImageIoPliTest)
#include "tst_imageio_pli.moc"
