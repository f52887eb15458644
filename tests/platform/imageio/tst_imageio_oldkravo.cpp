#include "kravorasterformats.h"
#include "oldkravoio.h"
#include "palettefile.h"
#include "texception.h"
#include "tlevelio.h"
#include "tpalette.h"
#include "wbnconvert.h"
#include "wbnio.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cstring>

namespace {

struct OldFrame {
  int number;
  char letter;
  TRect box;
};

typedef QVector<OldFrame> OldFrames;

const TDimension kSize(48, 36);
const int kDpi = 150;

TKravoImageP makeFrame(const OldFrame &frame, bool unpainted) {
  TRasterCM32P raster(kSize);
  raster->clear();
  const TRect box = frame.box * raster->getBounds();
  for (int y = box.y0; y <= box.y1; ++y)
    for (int x = box.x0; x <= box.x1; ++x) {
      const int tone = (x * 11 + y * 5 + frame.number) % 256;
      const bool line = (x + 2 * y + frame.number) % 9 < 3;
      raster->pixels(y)[x] = unpainted ? TPixelCM32(line ? 1 + x % 3 : 0, 0, line ? tone : 255)
                                       : TPixelCM32(line ? 1 : 0, 2 + x / 20, line ? tone : 255);
    }
  TKravoImageP image(raster, box);
  image->setDpi(kDpi, kDpi);
  return image;
}

QString difference(const TKravoImageP &a, const TKravoImageP &b) {
  if (!a || !b) return "missing image";
  const TRasterCM32P ra = a->getCMapped(), rb = b->getCMapped();
  if (ra->getSize() != rb->getSize()) return "size";
  if (a->getSavebox() != b->getSavebox()) return "save box";
  double ax, ay, bx, by;
  a->getDpi(ax, ay);
  b->getDpi(bx, by);
  if (ax != bx || ay != by) return QString("dpi %1 %2").arg(ax).arg(bx);
  for (int y = 0; y < ra->getLy(); ++y)
    for (int x = 0; x < ra->getLx(); ++x)
      if (ra->pixels(y)[x] != rb->pixels(y)[x]) return QString("pixel %1,%2").arg(x).arg(y);
  return QString();
}

QString fidText(const TFrameId &fid) { return QString::number(fid.getNumber()) + fid.getLetter(); }

QStringList fidsOf(const TLevelP &level) {
  QStringList fids;
  for (const auto &item : *level) fids << fidText(item.first);
  return fids;
}

QByteArray readAll(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString message(const TException &e) { return QString::fromStdWString(e.getMessage()); }

TPaletteP makePalette() {
  TPaletteP palette(new TPalette);
  palette->getPage(0)->addStyle(TPixel32(200, 30, 40));
  palette->getPage(0)->addStyle(TPixel32(10, 220, 90));
  palette->setPaletteName(L"old colours");
  return palette;
}

// A level kind of the test's own, whose frames are full-colour or grey rasters.
class RasterTestReader final : public TLevelReader {
  class Frame final : public TImageReader {
    TImageP m_image;

  public:
    Frame(const TFilePath &path, const TImageP &image) : TImageReader(path), m_image(image) {}
    TImageP load() override { return m_image; }
  };

public:
  static std::map<TFrameId, TImageP> frames;

  using TLevelReader::TLevelReader;
  TLevelP loadInfo() override {
    TLevelP level;
    for (const auto &item : frames) level->setFrame(item.first, TImageP());
    return level;
  }
  TSmartPointerT<TImageReader> getFrameReader(const TFrameId &fid) override {
    return TSmartPointerT<TImageReader>(new Frame(getFilePath(), frames.at(fid)));
  }
};
std::map<TFrameId, TImageP> RasterTestReader::frames;

}  // namespace

Q_DECLARE_METATYPE(OldFrames)

class TestImageIoOldKravo : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  TFilePath path(const QString &name) const { return TFilePath(m_dir.filePath(name)); }

  TFilePath writeOld(const QString &name, const OldFrames &frameList) {
    const TFilePath fp    = path(name);
    const bool unpainted  = fp.getType() == "kvu";
    std::map<TFrameId, TKravoImageP> frames;
    for (const OldFrame &frame : frameList)
      frames[TFrameId(frame.number, frame.letter)] = makeFrame(frame, unpainted);
    OldKravoIo::write(fp, frames);
    return fp;
  }

  static OldFrames someFrames() {
    return {{1, 0, TRect(0, 0, 47, 35)},
            {1, 'a', TRect(4, 3, 30, 20)},
            {2, 0, TRect()},
            {3, 'c', TRect(47, 0, 47, 35)},
            {12, 0, TRect(10, 10, 40, 30)}};
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    registerKravoRasterFormats();
    Tiio::defineLevelReader("tstras", [](const TFilePath &fp) { return new RasterTestReader(fp); });
  }

  void conversionKeepsPixelsAndIds_data() {
    QTest::addColumn<QString>("type");
    QTest::newRow("kvx") << "kvx";
    QTest::newRow("kvu") << "kvu";
  }
  void conversionKeepsPixelsAndIds() {
    QFETCH(QString, type);
    const OldFrames frameList = someFrames();
    const TFilePath src   = writeOld("level." + type, frameList);
    PaletteFile::save(src.withType("plt"), makePalette().getPointer());
    const TFilePath dst = path("level_" + type + ".wbn");

    QVector<int> progress;
    QVERIFY(convertOldLevelToWbn(src, dst, TFrameId(), TFrameId(), [&progress](int done) {
      progress << done;
      return true;
    }));
    QCOMPARE(progress, (QVector<int>{1, 2, 3, 4, 5}));

    // The old level read through the registry, and the wbn it became.
    TLevelReaderP oldReader(src), newReader(dst);
    QVERIFY(oldReader && newReader);
    const QStringList expected = {"1", "1a", "2", "3c", "12"};
    QCOMPARE(fidsOf(oldReader->loadInfo()), expected);
    QCOMPARE(fidsOf(newReader->loadInfo()), expected);
    for (const OldFrame &frame : frameList) {
      const TFrameId fid(frame.number, frame.letter);
      const TKravoImageP original = makeFrame(frame, type == "kvu");
      const QString oldDiff = difference(oldReader->getFrameReader(fid)->load(), original);
      const QString newDiff = difference(newReader->getFrameReader(fid)->load(), original);
      QVERIFY2(oldDiff.isEmpty(), qPrintable(fidText(fid) + ": " + oldDiff));
      QVERIFY2(newDiff.isEmpty(), qPrintable(fidText(fid) + ": " + newDiff));
    }

    // The palette moved to the wbn's companion.
    TPalette *palette = newReader->getPalette();
    QVERIFY(palette);
    QCOMPARE(palette->getStyleCount(), makePalette()->getStyleCount());
    QCOMPARE(palette->getStyle(2)->getMainColor(), TPixel32(200, 30, 40));
    QCOMPARE(palette->getStyle(3)->getMainColor(), TPixel32(10, 220, 90));
  }

  void conversionRangeAndCancel() {
    const TFilePath src = writeOld("range.kvx", someFrames());
    const TFilePath dst = path("range.wbn");
    QVERIFY(convertOldLevelToWbn(src, dst, TFrameId(1, 'a'), TFrameId(3, 'c')));
    QCOMPARE(fidsOf(TLevelReaderP(dst)->loadInfo()), (QStringList{"1a", "2", "3c"}));
    // No "plt" beside the old level: no palette beside the new one.
    QVERIFY(!QFile::exists(dst.withType("qsd").getQString()));

    // A stopped conversion writes nothing, not even over an older result.
    const QByteArray before = readAll(dst.getQString());
    int calls               = 0;
    QVERIFY(!convertOldLevelToWbn(src, dst, TFrameId(), TFrameId(), [&calls](int) {
      return ++calls < 2;
    }));
    QCOMPARE(calls, 2);
    QCOMPARE(readAll(dst.getQString()), before);
    QVERIFY(!convertOldLevelToWbn(src, path("never.wbn"), TFrameId(), TFrameId(),
                                  [](int) { return false; }));
    QVERIFY(!QFile::exists(path("never.wbn").getQString()));
  }

  void damagedPaletteStopsTheConversion() {
    const TFilePath src = writeOld("badpal.kvx", someFrames());
    QVERIFY(writeAll(src.withType("plt").getQString(), "not a palette"));
    const TFilePath dst = path("badpal.wbn");
    try {
      convertOldLevelToWbn(src, dst);
      QFAIL("no exception");
    } catch (const TException &e) {
      QVERIFY2(message(e).contains("badpal.plt"), qPrintable(message(e)));
    }
    QVERIFY(!QFile::exists(dst.getQString()));
  }

  void writerRefusesWhatTheLayoutCannotHold_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("ink");
    QTest::addColumn<int>("paint");
    QTest::addColumn<QString>("letter");
    QTest::newRow("paint in an unpainted level") << "a.kvu" << 1 << 2 << "";
    QTest::newRow("ink beyond 255 in an unpainted level") << "b.kvu" << 300 << 0 << "";
    QTest::newRow("letter outside a-z") << "c.kvx" << 1 << 1 << "A";
    QTest::newRow("two letters") << "d.kvx" << 1 << 1 << "ab";
  }
  void writerRefusesWhatTheLayoutCannotHold() {
    QFETCH(QString, name);
    QFETCH(int, ink);
    QFETCH(int, paint);
    QFETCH(QString, letter);
    TRasterCM32P raster(4, 4);
    raster->fill(TPixelCM32(ink, paint, 0));
    std::map<TFrameId, TKravoImageP> frames = {
        {TFrameId(1, letter), TKravoImageP(raster, raster->getBounds())}};
    QVERIFY_EXCEPTION_THROWN(OldKravoIo::write(path(name), frames), TException);
  }

  // What the writer saves, the reader opens: levels at each bound the reader
  // applies are saved and reopen, and just past one the writer refuses
  // before it writes anything. Blank frames share one image.
  void levelsAtTheBoundsReopen_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("frames");
    QTest::addColumn<bool>("drawn");
    // Empty when the level is saved; else what the refusal says.
    QTest::addColumn<QString>("refusal");
    const QString tooLarge = "its frames hold";
    QTest::newRow("3840 x 2160, 2 frames, the first lightly drawn")
        << QSize(3840, 2160) << 2 << true << "";
    QTest::newRow("3840 x 2160, 28 blank frames") << QSize(3840, 2160) << 28 << false << "";
    QTest::newRow("4096 x 4096, 4,096 blank frames: the most of them")
        << QSize(4096, 4096) << 4096 << false << "";
    QTest::newRow("4096 x 4096, 4,097 blank frames") << QSize(4096, 4096) << 4097 << false << tooLarge;
    QTest::newRow("a blank frame of 4097 x 4096") << QSize(4097, 4096) << 1 << false << "";
    QTest::newRow("the largest level, 8192 x 8192, blank") << QSize(8192, 8192) << 1 << false << "";
    QTest::newRow("a level of 8192 x 8193") << QSize(8192, 8193) << 1 << false << "out of range";
    QTest::newRow("a level of 32767 x 1") << QSize(32767, 1) << 1 << true << "";
    QTest::newRow("a level of 32768 x 1") << QSize(32768, 1) << 1 << false << "below 32768";
    QTest::newRow("65,535 frames: the most of them") << QSize(1, 1) << 65535 << false << "";
    QTest::newRow("65,536 frames") << QSize(1, 1) << 65536 << false << "at most 65535 frames";
    QTest::newRow("no frames") << QSize(1, 1) << 0 << false << "";
  }
  void levelsAtTheBoundsReopen() {
    QFETCH(QSize, size);
    QFETCH(int, frames);
    QFETCH(bool, drawn);
    QFETCH(QString, refusal);
    const bool saved = refusal.isEmpty();
    const TDimension dimension(size.width(), size.height());
    // A raster the writer refuses is never read: it needs no pixels.
    TRasterCM32P blankRaster(dimension);
    if (saved) blankRaster->clear();
    const TKravoImageP blank(blankRaster, TRect());
    blank->setDpi(kDpi, kDpi);
    TKravoImageP first = blank;
    if (drawn) {
      TRasterCM32P raster(dimension);
      raster->clear();
      const TRect dot = TRect(10, 0, 12, 0) * raster->getBounds();
      for (int x = dot.x0; x <= dot.x1; ++x) raster->pixels(0)[x] = TPixelCM32(1, 2, 40);
      first = TKravoImageP(raster, dot);
      first->setDpi(kDpi, kDpi);
    }
    std::map<TFrameId, TKravoImageP> level;
    for (int f = 1; f <= frames; ++f) level[TFrameId(f)] = f == 1 ? first : blank;

    const TFilePath fp = path("bounds.kvx");
    QFile::remove(fp.getQString());
    try {
      OldKravoIo::write(fp, level);
      QVERIFY2(saved, "the writer saved a level past a bound");
    } catch (const TException &e) {
      QVERIFY2(!saved, qPrintable(message(e)));
      QVERIFY2(message(e).contains("bounds.kvx") && message(e).contains(refusal),
               qPrintable(message(e)));
      QVERIFY(!QFile::exists(fp.getQString()));
      return;
    }
    TSmartPointerT<TLevelReaderOldKravo> reader(new TLevelReaderOldKravo(fp));
    QCOMPARE(reader->loadInfo()->getFrameCount(), frames);
    for (const int f : frames > 1 ? QVector<int>{1, frames} : QVector<int>(frames, 1)) {
      const TKravoImageP loaded    = reader->loadFrame(TFrameId(f));
      const TKravoImageP &expected = f == 1 ? first : blank;
      const TRasterCM32P ra = loaded->getCMapped(), rb = expected->getCMapped();
      QVERIFY(ra->getSize() == rb->getSize());
      for (int y = 0; y < ra->getLy(); ++y)
        if (std::memcmp(ra->pixels(y), rb->pixels(y), size_t(ra->getLx()) * 4) != 0)
          QFAIL(qPrintable(QString("frame %1, row %2").arg(f).arg(y)));
    }
  }

  void hostileFiles_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("mayLoad");

    const QByteArray kvx = readAll(writeOld("fixture.kvx", someFrames()).getQString());
    const QByteArray kvu = readAll(writeOld("fixture.kvu", someFrames()).getQString());
    const int record     = OldKravoIo::kHeaderSize;
    const int data       = record + OldKravoIo::kRecordSize;
    auto changed         = [](QByteArray bytes, std::function<void(char *)> change) {
      change(bytes.data());
      return bytes;
    };

    QTest::newRow("kvx fixture") << "kvx" << kvx << true;
    QTest::newRow("kvu fixture") << "kvu" << kvu << true;
    QTest::newRow("kvu named kvx") << "kvx" << kvu << true;
    QTest::newRow("empty file") << "kvx" << QByteArray() << false;
    QTest::newRow("truncated header") << "kvx" << kvx.left(10) << false;
    QTest::newRow("truncated record") << "kvx" << kvx.left(record + 7) << false;
    QTest::newRow("truncated pixel data") << "kvu" << kvu.left(data + 10) << false;
    QTest::newRow("wrong magic")
        << "kvx" << changed(kvx, [](char *b) { b[0] = 'Q'; }) << false;
    QTest::newRow("a wbn level") << "kvx" << QByteArray("\x89WBN\r\n\x1a\n").append(kvx) << false;
    QTest::newRow("frame count beyond the file")
        << "kvx" << changed(kvx, [](char *b) { qToBigEndian(quint16(60000), b + 4); }) << false;
    QTest::newRow("level of width zero")
        << "kvx" << changed(kvx, [](char *b) { qToBigEndian(quint16(0), b + 6); }) << false;
    QTest::newRow("absurd level size") << "kvx" << changed(kvx, [](char *b) {
      qToBigEndian(quint16(65535), b + 6);
      qToBigEndian(quint16(65535), b + 8);
    }) << false;
    QTest::newRow("letter outside a-z")
        << "kvx" << changed(kvx, [=](char *b) { b[record + 2] = '!'; }) << false;
    QTest::newRow("save box outside the level")
        << "kvx" << changed(kvx, [=](char *b) { qToBigEndian(qint16(48), b + record + 7); })
        << false;
    QTest::newRow("negative save box")
        << "kvx" << changed(kvx, [=](char *b) { qToBigEndian(qint16(-3), b + record + 3); })
        << false;
    QTest::newRow("data size beyond the file") << "kvx" << changed(kvx, [=](char *b) {
      qToBigEndian(quint32(0xfffffff0), b + record + 11);
    }) << false;
    QTest::newRow("runs beyond the save box")
        << "kvx" << changed(kvx, [=](char *b) { b[data] = char(255); }) << false;
    // One frame, whose last run is cut off together with the file.
    QByteArray single =
        readAll(writeOld("single.kvx", {{1, 0, TRect(0, 0, 47, 35)}}).getQString());
    single.chop(5);
    QTest::newRow("runs short of the save box") << "kvx" << changed(single, [=](char *b) {
      qToBigEndian(quint32(qFromBigEndian<quint32>(b + record + 11) - 5), b + record + 11);
    }) << false;
    QTest::newRow("duplicate frame id") << "kvx" << changed(kvx, [=](char *b) {
      // The second record is 1a: dropping its letter makes it 1 again.
      const int second = data + qFromBigEndian<quint32>(b + record + 11);
      b[second + 2]    = 0;
    }) << false;

    // Blank frames of a level far larger than the file: each frame read once
    // cost 256 MB. Kept with the fuzz inputs.
    const QString large = QFINDTESTDATA("../../../fuzz/regressions/oldkravo/large_level_small_file.kvx");
    QVERIFY(!large.isEmpty());
    QTest::newRow("large level in a small file") << "kvx" << readAll(large) << false;
    QTest::newRow("largest level of a small file") << "kvx" << changed(large.isEmpty() ? QByteArray() : readAll(large), [](char *b) {
      qToBigEndian(quint16(2048), b + 6);
      qToBigEndian(quint16(2048), b + 8);
    }) << true;
    QTest::newRow("save box beyond what its data can cover") << "kvx" << changed(single, [=](char *b) {
      qToBigEndian(quint32(5), b + record + 11);
    }) << false;

    // 65,535 frame records of a square level, the first carrying that many
    // bytes: the file is large, each frame is not, and every one read would
    // cost the level's size.
    auto records = [](int side, int firstLength) {
      QByteArray bytes("KVX1", 4);
      bytes.append(char(0xff)).append(char(0xff));
      bytes.append(char(side >> 8)).append(char(side & 0xff));
      bytes.append(char(side >> 8)).append(char(side & 0xff));
      bytes.append(QByteArray(6, '\0'));
      for (int f = 1; f <= 0xffff; ++f) {
        const int length = f == 1 ? firstLength : 0;
        char record[OldKravoIo::kRecordSize] = {char(f >> 8), char(f & 0xff), 0, 0, 0, 0, 0,
                                                char(0xff), char(0xff), char(0xff), char(0xff)};
        if (length > 0) std::memset(record + 3, 0, 8);  // a save box of one pixel
        qToBigEndian(quint32(length), record + 11);
        bytes.append(record, OldKravoIo::kRecordSize);
        bytes.append(QByteArray(length, '\0'));
      }
      return bytes;
    };
    QTest::newRow("thousands of empty frames of a large level") << "kvx" << records(8000, 0) << false;
    QTest::newRow("one 64 KB frame and thousands of empty ones")
        << "kvx" << records(8000, 1 << 16) << false;
    QTest::newRow("thousands of empty frames of the largest free size")
        << "kvx" << records(2048, 0) << false;

    const QString crashes = QFINDTESTDATA("data");
    for (const QFileInfo &info :
         crashes.isEmpty()
             ? QFileInfoList()
             : QDir(crashes).entryInfoList({"*.kvx", "*.kvu"}, QDir::Files, QDir::Name))
      QTest::addRow("regression %s", qPrintable(info.fileName()))
          << info.suffix() << readAll(info.filePath()) << true;
  }
  void hostileFiles() {
    QFETCH(QString, type);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, mayLoad);
    const TFilePath fp = path("hostile." + type);
    QVERIFY(writeAll(fp.getQString(), bytes));
    try {
      TSmartPointerT<TLevelReaderOldKravo> reader(new TLevelReaderOldKravo(fp));
      const TLevelP level = reader->loadInfo();
      for (const auto &item : *level) QVERIFY(reader->loadFrame(item.first));
      QVERIFY2(mayLoad, "no exception");
    } catch (const TException &e) {
      QVERIFY2(message(e).contains("hostile." + type), qPrintable(message(e)));
    }
  }

  void makeWbnFromOldAndWbnLevels() {
    const TFilePath src = writeOld("made.kvx", someFrames());
    PaletteFile::save(src.withType("plt"), makePalette().getPointer());
    const TFilePath wbn = makeWbn(src);
    QCOMPARE(wbn, path("made.wbn"));
    QCOMPARE(WbnIo::getFrameCount(wbn), 5);
    QVERIFY(QFile::exists(path("made.qsd").getQString()));
    QCOMPARE(makeWbn(wbn), wbn);
  }

  void makeWbnFromRasterFrames() {
    TRaster32P colour(6, 4);
    colour->fill(TPixel32::White);
    colour->pixels(1)[2] = TPixel32::Black;
    colour->pixels(2)[4] = TPixel32(128, 128, 128);
    colour->pixels(3)[0] = TPixel32(0, 0, 0, 0);  // transparent: paper
    TRasterImageP first(colour);
    first->setDpi(96, 96);
    TRasterGR8P grey(3, 3);
    grey->fill(TPixelGR8(255));
    grey->pixels(0)[0] = TPixelGR8(0);
    RasterTestReader::frames = {{TFrameId(1), first}, {TFrameId(2, 'b'), TRasterImageP(grey)}};

    const TFilePath wbn = makeWbn(path("scan..tstras"));
    QCOMPARE(wbn, path("scan.wbn"));
    TLevelReaderP reader(wbn);
    QCOMPARE(fidsOf(reader->loadInfo()), (QStringList{"1", "2b"}));

    const TKravoImageP one(reader->getFrameReader(TFrameId(1))->load());
    QCOMPARE(one->getSavebox(), TRect(2, 1, 4, 2));
    const TRasterCM32P cm = one->getCMapped();
    QCOMPARE(cm->pixels(1)[2], TPixelCM32(1, 0, 0));
    QCOMPARE(cm->pixels(2)[4].getInk(), 1);
    QVERIFY(qAbs(cm->pixels(2)[4].getTone() - 128) <= 1);
    QCOMPARE(cm->pixels(0)[0], TPixelCM32());
    QCOMPARE(cm->pixels(3)[0], TPixelCM32());
    double dpix, dpiy;
    one->getDpi(dpix, dpiy);
    QCOMPARE(dpix, 96.0);

    const TKravoImageP two(reader->getFrameReader(TFrameId(2, 'b'))->load());
    QCOMPARE(two->getSavebox(), TRect(0, 0, 0, 0));
    QCOMPARE(two->getCMapped()->pixels(0)[0], TPixelCM32(1, 0, 0));
    // A level without a palette gets a new one.
    QVERIFY(reader->getPalette());

    QVERIFY_EXCEPTION_THROWN(makeWbn(path("nothing.xyz")), TException);
  }
};

QTEST_GUILESS_MAIN(TestImageIoOldKravo)
#include "tst_imageio_oldkravo.moc"
