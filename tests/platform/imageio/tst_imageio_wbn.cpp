#include "filesizelimit.h"
#include "hstio.h"
#include "kravorasterformats.h"
#include "texception.h"
#include "tlevelio.h"
#include "wbnio.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

enum Pattern { Drawing, Noise, Flat };

struct FrameSample {
  int number;
  QString letter;
  TDimension size;
  TRect box;
  double dpi;
  Pattern pattern;

  TFrameId fid() const { return TFrameId(number, letter); }
};

typedef QVector<FrameSample> FrameSamples;

TPixelCM32 patternPixel(Pattern pattern, int x, int y) {
  switch (pattern) {
  case Drawing: {
    // Paint areas crossed by anti-aliased ink lines: long runs and short literals.
    const int paint = 2 + (x / 16) % 3;
    if ((x + y) % 23 < 2) return TPixelCM32(1, paint, (x * 13 + y * 7) % 256);
    return TPixelCM32(0, paint, 255);
  }
  case Noise:
    return TPixelCM32((x * 31 + y) % 4096, (y * 17 + x) % 4096, (x * 7 + y * 3) % 256);
  case Flat:
    return TPixelCM32(3, 5, 255);
  }
  return TPixelCM32();
}

TKravoImageP makeFrame(const FrameSample &sample) {
  TRasterCM32P raster(sample.size);
  raster->clear();
  const TRect box = sample.box * raster->getBounds();
  for (int y = box.y0; y <= box.y1; ++y)
    for (int x = box.x0; x <= box.x1; ++x) raster->pixels(y)[x] = patternPixel(sample.pattern, x, y);
  TKravoImageP image(raster, box);
  image->setDpi(sample.dpi, sample.dpi + 1);
  return image;
}

// Empty when equal, else the first difference.
QString difference(const TKravoImageP &a, const TKravoImageP &b) {
  if (!a || !b) return "missing image";
  const TRasterCM32P ra = a->getCMapped(), rb = b->getCMapped();
  if (ra->getSize() != rb->getSize()) return "size";
  if (a->getSavebox() != b->getSavebox()) return "save box";
  double ax, ay, bx, by;
  a->getDpi(ax, ay);
  b->getDpi(bx, by);
  if (ax != bx || ay != by) return "dpi";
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

template <class T>
void patch(QByteArray &bytes, qint64 offset, T value) {
  qToLittleEndian(value, bytes.data() + offset);
}

void patchDouble(QByteArray &bytes, qint64 offset, double value) {
  quint64 bits;
  std::memcpy(&bits, &value, sizeof bits);
  patch(bytes, offset, bits);
}

WbnIo::FrameTable tableOf(const QByteArray &bytes) {
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  const TFilePath name("fixture.wbn");
  return WbnIo::readTable(buffer, WbnIo::readHeader(buffer, name), name);
}

// Where the fields of a table entry without letter start.
enum EntryField {
  Number = 0, LetterSize = 4, Width = 5, BoxX1 = 21, DpiX = 29, CodecField = 45,
  Offset = 46, Length = 54, CodeLength = 62, EntrySize = 66
};

}  // namespace

Q_DECLARE_METATYPE(FrameSamples)

class TestImageIoWbn : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  TFilePath path(const QString &name) const { return TFilePath(m_dir.filePath(name)); }

  TFilePath writeLevel(const QString &name, const FrameSamples &samples) {
    const TFilePath fp = path(name);
    std::map<TFrameId, TImageP> frames;
    for (const FrameSample &sample : samples) frames[sample.fid()] = makeFrame(sample);
    TSmartPointerT<TLevelWriterWbn> writer(new TLevelWriterWbn(fp));
    writer->saveFrames(frames, false);
    return fp;
  }

  static FrameSamples threeFrames() {
    return {{1, "", TDimension(40, 30), TRect(0, 0, 39, 29), 72, Drawing},
            {2, "", TDimension(40, 30), TRect(5, 4, 30, 20), 72, Noise},
            {3, "", TDimension(40, 30), TRect(10, 0, 39, 9), 72, Flat}};
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    registerKravoRasterFormats();
  }

  void registry() {
    QVERIFY(TLevelReaderP(path("a.wbn")));
    QVERIFY(TLevelWriterP(path("a.WBN")));
    QVERIFY(TLevelReaderP(path("a.kvx")));
    QVERIFY(TLevelReaderP(path("a.kvu")));
    QVERIFY(!TLevelWriterP(path("a.kvx")));
    QVERIFY(!TLevelWriterP(path("a.kvu")));
  }

  void roundTrip_data() {
    QTest::addColumn<FrameSamples>("samples");
    QTest::addColumn<bool>("oneFrameAtATime");
    const FrameSamples mixed = {
        {1, "", TDimension(64, 48), TRect(0, 0, 63, 47), 120, Drawing},
        {1, "a", TDimension(64, 48), TRect(3, 5, 40, 30), 120, Drawing},
        {2, "b", TDimension(64, 48), TRect(63, 47, 63, 47), 150, Flat},
        {10, "", TDimension(64, 48), TRect(0, 10, 63, 12), 72.5, Noise}};
    QTest::newRow("letters, save boxes and dpi") << mixed << false;
    QTest::newRow("one frame writer per frame") << mixed << true;
    QTest::newRow("empty save box")
        << FrameSamples{{4, "", TDimension(16, 16), TRect(), 0, Drawing}} << false;
    QTest::newRow("noise in several zlib chunks")
        << FrameSamples{{1, "", TDimension(220, 200), TRect(0, 0, 219, 199), 300, Noise},
                      {2, "", TDimension(220, 200), TRect(7, 9, 200, 180), 300, Noise}}
        << false;
    QTest::newRow("frames of different sizes")
        << FrameSamples{{1, "", TDimension(8, 5), TRect(0, 0, 7, 4), 72, Drawing},
                      {2, "", TDimension(3, 90), TRect(1, 1, 2, 80), 96, Noise}}
        << true;
  }
  void roundTrip() {
    QFETCH(FrameSamples, samples);
    QFETCH(bool, oneFrameAtATime);
    const TFilePath fp = path(QString("round%1.wbn").arg(QTest::currentDataTag()));
    QFile::remove(fp.getQString());
    {
      TLevelWriterP writer(fp);
      QVERIFY(writer);
      if (oneFrameAtATime) {
        for (const FrameSample &sample : samples)
          writer->getFrameWriter(sample.fid())->save(makeFrame(sample));
      } else {
        std::map<TFrameId, TImageP> frames;
        for (const FrameSample &sample : samples) frames[sample.fid()] = makeFrame(sample);
        dynamic_cast<TLevelWriterWbn *>(writer.getPointer())->saveFrames(frames);
      }
    }
    QVERIFY(!QFile::exists(fp.getQString() + ".tmp"));

    std::map<TFrameId, FrameSample> byId;
    for (const FrameSample &sample : samples) byId[sample.fid()] = sample;
    QStringList expectedIds;
    for (const auto &item : byId) expectedIds << fidText(item.first);

    TLevelReaderP reader(fp);
    QVERIFY(reader);
    const TLevelP level = reader->loadInfo();
    QCOMPARE(fidsOf(level), expectedIds);
    for (const auto &item : byId) {
      const TKravoImageP loaded(reader->getFrameReader(item.first)->load());
      const QString diff = difference(loaded, makeFrame(item.second));
      QVERIFY2(diff.isEmpty(), qPrintable(fidText(item.first) + ": " + diff));
    }

    const WbnIo::Header header = WbnIo::readHeader(fp);
    const FrameSample &first     = byId.begin()->second;
    QCOMPARE(header.frameCount, int(samples.size()));
    QVERIFY(header.resolution == first.size);
    QCOMPARE(header.dpix, first.dpi);
    QCOMPARE(header.dpiy, first.dpi + 1);
  }

  // What the writer saves, the reader opens: levels at each bound the reader
  // applies are saved and reopen, and just past one the writer refuses
  // before it writes anything. Blank frames share one image, as a level's
  // untouched frames would.
  void levelsAtTheBoundsReopen_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("frames");
    QTest::addColumn<bool>("drawn");
    // Empty when the level is saved; else what the refusal says.
    QTest::addColumn<QString>("refusal");
    const QString tooLarge = "its frames hold", badSize = "a size a wbn level cannot hold";
    QTest::newRow("3840 x 2160, 518 frames, the first drawn") << QSize(3840, 2160) << 518 << true << "";
    QTest::newRow("1920 x 1080, 2,100 frames, the first drawn") << QSize(1920, 1080) << 2100 << true << "";
    QTest::newRow("3840 x 2160, 8,285 blank frames: the most of them")
        << QSize(3840, 2160) << 8285 << false << "";
    QTest::newRow("3840 x 2160, 8,286 blank frames") << QSize(3840, 2160) << 8286 << false << tooLarge;
    QTest::newRow("a blank frame of 4096 x 4096") << QSize(4096, 4096) << 1 << false << "";
    QTest::newRow("a blank frame of 4097 x 4096") << QSize(4097, 4096) << 1 << false << "";
    QTest::newRow("the largest frame, 16384 x 4096, blank") << QSize(16384, 4096) << 1 << false << "";
    QTest::newRow("a frame of 16385 x 1") << QSize(16385, 1) << 1 << false << badSize;
    QTest::newRow("a frame of 16384 x 4097") << QSize(16384, 4097) << 1 << false << badSize;
    QTest::newRow("100,000 frames: the most of them") << QSize(1, 1) << 100000 << false << "";
    QTest::newRow("100,001 frames") << QSize(1, 1) << 100001 << false << "too many frames";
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
    blank->setDpi(120, 120);
    TKravoImageP first = blank;
    if (drawn) {
      const FrameSample dot{1, "", dimension, TRect(100, 200, 102, 202), 120, Drawing};
      first = makeFrame(dot);
      first->setDpi(120, 120);
    }
    std::map<TFrameId, TImageP> level;
    for (int f = 1; f <= frames; ++f) level[TFrameId(f)] = f == 1 ? first : blank;

    const TFilePath fp = path("bounds.wbn");
    QFile::remove(fp.getQString());
    TSmartPointerT<TLevelWriterWbn> writer(new TLevelWriterWbn(fp));
    try {
      writer->saveFrames(level, false);
      QVERIFY2(saved, "the writer saved a level past a bound");
    } catch (const TException &e) {
      QVERIFY2(!saved, qPrintable(message(e)));
      QVERIFY2(message(e).contains("bounds.wbn") && message(e).contains(refusal),
               qPrintable(message(e)));
      QVERIFY(!QFile::exists(fp.getQString()));
      QVERIFY(!QFile::exists(fp.getQString() + ".tmp"));
      return;
    }
    TSmartPointerT<TLevelReaderWbn> reader(new TLevelReaderWbn(fp));
    QCOMPARE(reader->loadInfo()->getFrameCount(), frames);
    for (const int f : frames > 1 ? QVector<int>{1, frames} : QVector<int>{1}) {
      const TKravoImageP loaded = reader->loadFrame(TFrameId(f));
      const TKravoImageP &expected = f == 1 ? first : blank;
      const TRasterCM32P ra = loaded->getCMapped(), rb = expected->getCMapped();
      QVERIFY(ra->getSize() == rb->getSize());
      for (int y = 0; y < ra->getLy(); ++y)
        if (std::memcmp(ra->pixels(y), rb->pixels(y), size_t(ra->getLx()) * 4) != 0)
          QFAIL(qPrintable(QString("frame %1, row %2").arg(f).arg(y)));
    }
  }

  void noiseIsCompressed() {
    // A picture without long runs goes through zlib, in chunks.
    const TFilePath fp = writeLevel(
        "noise.wbn", {{1, "", TDimension(220, 200), TRect(0, 0, 219, 199), 72, Noise}});
    const WbnIo::FrameTable table = tableOf(readAll(fp.getQString()));
    const WbnIo::FrameEntry &entry = table.begin()->second;
    QCOMPARE(int(entry.codec), int(WbnIo::ZlibRunCode));
    QVERIFY(entry.codeLength > quint32(WbnIo::kChunkSize));
    QVERIFY(entry.length < entry.codeLength);
  }

  void randomAccess() {
    // Frame 2's data is destroyed: frames 1 and 3 still load, so each read goes
    // straight to its own frame.
    const TFilePath fp     = writeLevel("random.wbn", threeFrames());
    QByteArray bytes       = readAll(fp.getQString());
    const WbnIo::FrameEntry second = tableOf(bytes).at(TFrameId(2));
    for (quint64 i = 0; i < second.length; ++i) bytes[int(second.offset + i)] = char(0xee);
    QVERIFY(writeAll(fp.getQString(), bytes));

    TSmartPointerT<TLevelReaderWbn> reader(new TLevelReaderWbn(fp));
    QVERIFY(!reader->getFrameReader(TFrameId(7)));
    QVERIFY(reader->getFrameReader(TFrameId(2)));
    const FrameSamples samples = threeFrames();
    QVERIFY(difference(reader->loadFrame(TFrameId(3)), makeFrame(samples[2])).isEmpty());
    QVERIFY(difference(reader->loadFrame(TFrameId(1)), makeFrame(samples[0])).isEmpty());
    QVERIFY_EXCEPTION_THROWN(reader->loadFrame(TFrameId(2)), TException);
    QVERIFY_EXCEPTION_THROWN(reader->loadFrame(TFrameId(7)), TException);
  }

  void frameCountReadsOnlyTheHeader() {
    // Frame data and table are wiped out: the count still answers from the
    // header, while reading the table fails.
    const TFilePath fp = writeLevel("count.wbn", threeFrames());
    QByteArray bytes   = readAll(fp.getQString());
    bytes.replace(WbnIo::kHeaderSize, bytes.size() - WbnIo::kHeaderSize,
                  QByteArray(bytes.size() - WbnIo::kHeaderSize, '\xff'));
    QVERIFY(writeAll(fp.getQString(), bytes));
    QCOMPARE(WbnIo::getFrameCount(fp), 3);
    QVERIFY_EXCEPTION_THROWN(TLevelReaderP(fp)->loadInfo(), TException);

    // A header whose table would lie beyond the file is refused.
    QVERIFY(writeAll(fp.getQString(), bytes.left(WbnIo::kHeaderSize)));
    QVERIFY_EXCEPTION_THROWN(WbnIo::getFrameCount(fp), TException);
  }

  void countsAndFramesOnManyThreads() {
    const TFilePath fp = writeLevel("threads.wbn", threeFrames());
    TSmartPointerT<TLevelReaderWbn> reader(new TLevelReaderWbn(fp));
    QVector<QPair<int, QString>> jobs;
    for (int i = 0; i < 48; ++i) jobs << qMakePair(i, QString());
    const FrameSamples samples = threeFrames();
    QtConcurrent::blockingMap(jobs, [&](QPair<int, QString> &job) {
      const int i = job.first;
      try {
        if (i % 4 == 0)
          job.second = WbnIo::getFrameCount(fp) == 3 ? QString() : "count";
        else
          job.second = difference(reader->loadFrame(samples[i % 3].fid()), makeFrame(samples[i % 3]));
      } catch (const TException &e) {
        job.second = message(e);
      }
    });
    for (const auto &job : jobs) QVERIFY2(job.second.isEmpty(), qPrintable(job.second));
  }

  void replacingAFrameKeepsTheOthers() {
    const TFilePath fp          = writeLevel("replace.wbn", threeFrames());
    const QByteArray before     = readAll(fp.getQString());
    const WbnIo::FrameTable old = tableOf(before);

    TSmartPointerT<TLevelReaderWbn> reader(new TLevelReaderWbn(fp));
    QCOMPARE(reader->loadInfo()->getFrameCount(), 3);

    const FrameSample replacement = {2, "", TDimension(40, 30), TRect(1, 1, 12, 12), 200, Drawing};
    const FrameSample added       = {2, "a", TDimension(40, 30), TRect(0, 0, 39, 29), 72, Flat};
    TLevelWriterP(fp)->getFrameWriter(replacement.fid())->save(makeFrame(replacement));
    TLevelWriterP(fp)->getFrameWriter(added.fid())->save(makeFrame(added));

    const QByteArray after      = readAll(fp.getQString());
    const WbnIo::FrameTable now = tableOf(after);
    QCOMPARE(int(now.size()), 4);
    // Untouched frames are copied as stored.
    for (int f : {1, 3}) {
      const WbnIo::FrameEntry &a = old.at(TFrameId(f)), &b = now.at(TFrameId(f));
      QCOMPARE(after.mid(int(b.offset), int(b.length)), before.mid(int(a.offset), int(a.length)));
    }
    // The reader opened before the rewrite notices it and reads the new file.
    const FrameSamples samples = threeFrames();
    QVERIFY(difference(reader->loadFrame(TFrameId(3)), makeFrame(samples[2])).isEmpty());
    QVERIFY(difference(reader->loadFrame(TFrameId(1)), makeFrame(samples[0])).isEmpty());
    QVERIFY(difference(reader->loadFrame(TFrameId(2)), makeFrame(replacement)).isEmpty());
    QVERIFY(difference(reader->loadFrame(added.fid()), makeFrame(added)).isEmpty());

    // Without keeping the others, the file holds only what was given.
    TSmartPointerT<TLevelWriterWbn> writer(new TLevelWriterWbn(fp));
    writer->saveFrames({{TFrameId(5), makeFrame(samples[0])}}, false);
    QCOMPARE(fidsOf(TLevelReaderP(fp)->loadInfo()), QStringList{"5"});
  }

  void failedSaveKeepsThePreviousFile_data() {
    QTest::addColumn<QString>("failure");
    QTest::newRow("not a Kravo image") << "raster";
    QTest::newRow("frame id without number") << "fid";
    QTest::newRow("temporary file takes no byte") << "tmp";
    QTest::newRow("previous file is damaged") << "damaged";
  }
  void failedSaveKeepsThePreviousFile() {
    QFETCH(QString, failure);
    const TFilePath fp = writeLevel("failed.wbn", threeFrames());
    const QString tmp  = fp.getQString() + ".tmp";
    if (failure == "damaged") {
      QByteArray bytes = readAll(fp.getQString());
      patch(bytes, 40, quint64(bytes.size() + 100));
      QVERIFY(writeAll(fp.getQString(), bytes));
    }
    const QByteArray before = readAll(fp.getQString());

    TImageP image = makeFrame(threeFrames()[0]);
    TFrameId fid(4);
    if (failure == "raster") image = TRasterImageP(TRaster32P(4, 4));
    if (failure == "fid") fid = TFrameId(TFrameId::NO_FRAME);
    try {
      // A full disk; here a file size limit.
      std::unique_ptr<FileSizeLimit> limit(failure == "tmp" ? new FileSizeLimit(0) : nullptr);
      TSmartPointerT<TLevelWriterWbn>(new TLevelWriterWbn(fp))->saveFrames({{fid, image}});
      QFAIL("no exception");
    } catch (const TException &e) {
      QVERIFY2(message(e).contains("failed.wbn"), qPrintable(message(e)));
    }
    QCOMPARE(readAll(fp.getQString()), before);
    QVERIFY(!QFile::exists(tmp));
    QCOMPARE(QDir(m_dir.path()).entryList({"failed.wbn.*"}, QDir::Files | QDir::Hidden),
             QStringList());
  }

  void missingFolderAndFile() {
    const TFilePath missing = path("nowhere/level.wbn");
    QVERIFY_EXCEPTION_THROWN(
        TLevelWriterP(missing)->getFrameWriter(TFrameId(1))->save(makeFrame(threeFrames()[0])),
        TSystemException);
    QVERIFY_EXCEPTION_THROWN(TLevelReaderP(missing)->loadInfo(), TSystemException);
    QVERIFY_EXCEPTION_THROWN(WbnIo::getFrameCount(missing), TSystemException);
  }

  void hostileFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("mayLoad");

    const TFilePath fixture = writeLevel(
        "fixture.wbn", {{1, "", TDimension(40, 30), TRect(0, 0, 39, 29), 72, Drawing},
                        {2, "", TDimension(220, 200), TRect(0, 0, 219, 199), 72, Noise}});
    const QByteArray good         = readAll(fixture.getQString());
    const WbnIo::FrameTable table = tableOf(good);
    const WbnIo::FrameEntry first = table.at(TFrameId(1)), second = table.at(TFrameId(2));
    const qint64 e1 = qFromLittleEndian<quint64>(good.constData() + 40), e2 = e1 + EntrySize;
    auto changed    = [&good](std::function<void(QByteArray &)> change) {
      QByteArray bytes = good;
      change(bytes);
      return bytes;
    };

    QTest::newRow("the fixture itself") << good << true;
    QTest::newRow("empty file") << QByteArray() << false;
    QTest::newRow("truncated header") << good.left(40) << false;
    QTest::newRow("truncated table") << good.left(good.size() - 5) << false;
    QTest::newRow("a png") << QByteArray("\x89PNG\r\n\x1a\n").append(good.mid(8)) << false;
    QTest::newRow("text") << QByteArray(200, 'a') << false;
    QTest::newRow("future version") << changed([](QByteArray &b) { patch(b, 8, quint16(2)); })
                                    << false;
    QTest::newRow("absurd frame count")
        << changed([](QByteArray &b) { patch(b, 12, quint32(0xffffffff)); }) << false;
    QTest::newRow("frame count beyond table")
        << changed([](QByteArray &b) { patch(b, 12, quint32(3)); }) << false;
    QTest::newRow("absurd level size")
        << changed([](QByteArray &b) { patch(b, 16, quint32(1000000)); }) << false;
    QTest::newRow("nan dpi") << changed([](QByteArray &b) {
      patchDouble(b, 24, std::numeric_limits<double>::quiet_NaN());
    }) << false;
    QTest::newRow("table beyond the end")
        << changed([](QByteArray &b) { patch(b, 40, quint64(b.size() + 10)); }) << false;
    QTest::newRow("table offset wraps around")
        << changed([](QByteArray &b) { patch(b, 40, quint64(-8)); }) << false;
    QTest::newRow("table size beyond the end")
        << changed([](QByteArray &b) { patch(b, 48, quint32(0x7fffffff)); }) << false;
    QTest::newRow("negative frame number")
        << changed([=](QByteArray &b) { patch(b, e1 + Number, qint32(-5)); }) << false;
    QTest::newRow("letter longer than the table")
        << changed([=](QByteArray &b) { b[int(e1 + LetterSize)] = char(200); }) << false;
    QTest::newRow("duplicate frame id")
        << changed([=](QByteArray &b) { patch(b, e2 + Number, qint32(1)); }) << false;
    QTest::newRow("absurd frame size")
        << changed([=](QByteArray &b) { patch(b, e1 + Width, quint32(1 << 20)); }) << false;
    QTest::newRow("frame of width zero")
        << changed([=](QByteArray &b) { patch(b, e1 + Width, quint32(0)); }) << false;
    QTest::newRow("save box outside the frame")
        << changed([=](QByteArray &b) { patch(b, e1 + BoxX1, qint32(40)); }) << false;
    QTest::newRow("infinite frame dpi") << changed([=](QByteArray &b) {
      patchDouble(b, e1 + DpiX, std::numeric_limits<double>::infinity());
    }) << false;
    QTest::newRow("unknown codec")
        << changed([=](QByteArray &b) { b[int(e1 + CodecField)] = char(9); }) << false;
    QTest::newRow("data inside the header")
        << changed([=](QByteArray &b) { patch(b, e1 + Offset, quint64(8)); }) << false;
    QTest::newRow("data beyond the end")
        << changed([=](QByteArray &b) { patch(b, e2 + Length, quint64(1) << 40); }) << false;
    QTest::newRow("offset wraps around")
        << changed([=](QByteArray &b) { patch(b, e2 + Offset, quint64(-16)); }) << false;
    QTest::newRow("code longer than the save box")
        << changed([=](QByteArray &b) { patch(b, e2 + CodeLength, quint32(0xfffffff0)); })
        << false;
    QTest::newRow("run code shorter than the save box") << changed([=](QByteArray &b) {
      patch(b, e1 + Length, quint64(first.length - 4));
      patch(b, e1 + CodeLength, quint32(first.codeLength - 4));
    }) << false;
    QTest::newRow("run overruns the save box") << changed([=](QByteArray &b) {
      patch(b, qint64(first.offset), quint32(0xffffffff));
    }) << false;
    QTest::newRow("literal of zero pixels")
        << changed([=](QByteArray &b) { patch(b, qint64(first.offset), quint32(0)); }) << false;
    QTest::newRow("decompressed size mismatch") << changed([=](QByteArray &b) {
      patch(b, e2 + CodeLength, quint32(second.codeLength - 4));
    }) << false;
    QTest::newRow("chunk claims another size") << changed([=](QByteArray &b) {
      qToBigEndian(quint32(1000), b.data() + second.offset + 4);
    }) << false;
    QTest::newRow("chunk longer than zlib makes") << changed([=](QByteArray &b) {
      patch(b, qint64(second.offset), quint32(0x00ffffff));
    }) << false;
    QTest::newRow("damaged zlib data") << changed([=](QByteArray &b) {
      for (int i = 20; i < 60; ++i) b[int(second.offset) + i] = char(i * 37);
    }) << false;
    auto blankFrame = [=](quint32 lx, quint32 ly) {
      return changed([=](QByteArray &b) {
        patch(b, e1 + Width, lx);
        patch(b, e1 + Width + 4, ly);
        patch(b, e1 + BoxX1 - 8, qint32(0));
        patch(b, e1 + BoxX1 - 4, qint32(0));
        patch(b, e1 + BoxX1, qint32(-1));
        patch(b, e1 + BoxX1 + 4, qint32(-1));
        patch(b, e1 + CodecField, quint8(WbnIo::RunCode));
        patch(b, e1 + Length, quint64(0));
        patch(b, e1 + CodeLength, quint32(0));
      });
    };
    QTest::newRow("huge frame without data") << blankFrame(16384, 4096) << false;
    // One pixel's run for a frame of 64 M pixels: it once cost 256 MB to read.
    QTest::newRow("huge frame with one pixel of data") << changed([=](QByteArray &b) {
      patch(b, e1 + Width, quint32(16384));
      patch(b, e1 + Width + 4, quint32(4096));
      patch(b, e1 + BoxX1 - 8, qint32(0));
      patch(b, e1 + BoxX1 - 4, qint32(0));
      patch(b, e1 + BoxX1, qint32(0));
      patch(b, e1 + BoxX1 + 4, qint32(0));
      patch(b, e1 + CodecField, quint8(WbnIo::RunCode));
      patch(b, e1 + Length, quint64(8));
      patch(b, e1 + CodeLength, quint32(8));
      patch(b, qint64(first.offset), quint32(0x80000001u));
    }) << false;
    QTest::newRow("blank frame of the largest size kept empty") << blankFrame(4096, 4096) << true;

    // Inputs that once broke the reader.
    const QString crashes = QFINDTESTDATA("data");
    for (const QFileInfo &info :
         crashes.isEmpty() ? QFileInfoList()
                           : QDir(crashes).entryInfoList({"*.wbn"}, QDir::Files, QDir::Name))
      QTest::addRow("regression %s", qPrintable(info.fileName()))
          << readAll(info.filePath()) << true;
  }
  void hostileFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, mayLoad);
    const TFilePath fp = path("hostile.wbn");
    QVERIFY(writeAll(fp.getQString(), bytes));
    try {
      TSmartPointerT<TLevelReaderWbn> reader(new TLevelReaderWbn(fp));
      const TLevelP level = reader->loadInfo();
      for (const auto &item : *level) QVERIFY(reader->loadFrame(item.first));
      QVERIFY2(mayLoad, "no exception");
    } catch (const TException &e) {
      QVERIFY2(message(e).contains("hostile.wbn"), qPrintable(message(e)));
    }
  }

  // A frame larger than a blank frame may be is stored whole when its
  // drawing codes into fewer bytes than the reader asks of its size, so that
  // the reader does not take it for a frame that claims its size for nothing.
  void largeFrameReopens_data() {
    QTest::addColumn<QRect>("box");
    QTest::newRow("blank") << QRect();
    QTest::newRow("a dot") << QRect(100, 200, 3, 3);
  }
  void largeFrameReopens() {
    QFETCH(QRect, box);
    const TDimension size(4097, 4096);
    const TRect drawn = box.isNull() ? TRect() : TRect(box.left(), box.top(), box.right(), box.bottom());
    const FrameSample sample{1, "", size, drawn, 72, Flat};
    const TFilePath fp = writeLevel("large.wbn", {sample});
    TSmartPointerT<TLevelReaderWbn> reader(new TLevelReaderWbn(fp));
    reader->loadInfo();
    const TKravoImageP loaded = reader->loadFrame(TFrameId(1));
    QVERIFY(loaded);
    const TRasterCM32P raster = loaded->getCMapped(), expected = makeFrame(sample)->getCMapped();
    QVERIFY(raster->getSize() == size);
    for (int y = 0; y < size.ly; ++y)
      for (int x = 0; x < size.lx; ++x)
        if (raster->pixels(y)[x] != expected->pixels(y)[x])
          QFAIL(qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
  }

  void historyRoundTrip_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QStringList>("letters");
    QTest::newRow("plain") << "anna" << "desk-3" << QStringList{"", "a", ""};
    QTest::newRow("separators in names")
        << "jo\tdoe\n%20" << "host name;x" << QStringList{"b", "c"};
    QTest::newRow("letters that look like numbers")
        << QString::fromUtf8("Zoë") << "h" << QStringList{"7", "-", "a b"};
    QTest::newRow("no frames") << "u" << "h" << QStringList();
  }
  void historyRoundTrip() {
    QFETCH(QString, user);
    QFETCH(QString, host);
    QFETCH(QStringList, letters);
    HstIo::Entry entry;
    entry.date = QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 125), Qt::UTC);
    entry.user = user;
    entry.host = host;
    for (int i = 0; i < letters.size(); ++i) entry.fids.push_back(TFrameId(i * 10 + 1, letters[i]));
    HstIo::Entry second = HstIo::makeEntry({TFrameId(3)});
    QVERIFY(!second.user.isEmpty());

    const TFilePath fp = path("level.hst");
    QFile::remove(fp.getQString());
    HstIo::append(fp, entry);
    HstIo::append(fp, second);
    const HstIo::History loaded = HstIo::load(fp);
    QCOMPARE(int(loaded.size()), 2);
    QVERIFY(loaded[0] == entry);
    QVERIFY(loaded[1] == second);
    QVERIFY(readAll(fp.getQString()).startsWith("hst 1\n"));
    QVERIFY(!QFile::exists(fp.getQString() + ".tmp"));
  }

  void damagedHistory_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a history") << QByteArray("hello\n");
    QTest::newRow("bad date") << QByteArray("hst 1\nyesterday\tu\th\t1\n");
    QTest::newRow("missing field") << QByteArray("hst 1\n2024-01-01T00:00:00Z\tu\t1\n");
    QTest::newRow("bad frame id") << QByteArray("hst 1\n2024-01-01T00:00:00Z\tu\th\tx1\n");
    QTest::newRow("frame number too large")
        << QByteArray("hst 1\n2024-01-01T00:00:00Z\tu\th\t99999999999\n");
  }
  void damagedHistory() {
    QFETCH(QByteArray, bytes);
    const TFilePath fp = path("damaged.hst");
    QVERIFY(writeAll(fp.getQString(), bytes));
    try {
      HstIo::load(fp);
      QFAIL("no exception");
    } catch (const TException &e) {
      QVERIFY2(message(e).contains("damaged.hst"), qPrintable(message(e)));
    }
    // Appending never replaces a history it cannot read.
    QVERIFY_EXCEPTION_THROWN(HstIo::append(fp, HstIo::makeEntry({})), TException);
    QCOMPARE(readAll(fp.getQString()), bytes);
  }
};

QTEST_GUILESS_MAIN(TestImageIoWbn)
#include "tst_imageio_wbn.moc"
