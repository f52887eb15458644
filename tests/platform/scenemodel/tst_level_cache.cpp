// A level keeps its decoded frames in the image cache under the cache's
// budget: reading a long level frame after frame costs the budget, not the
// level's length, while the frames nothing else can give back (an edit not
// yet saved, an undo copy) come back byte for byte.

#include "tiio.h"
#include "tlevelio.h"
#include "timage.h"
#include "timagecache.h"
#include "tmessagerepository.h"
#include "traster.h"
#include "tsystem.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "flattarga.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <set>

#include <unistd.h>

namespace {

const int Width = 1920, Height = 1080;

QByteArray pixelsOf(const TImageP &image) {
  const TRasterImageP ri = image;
  if (!ri || !ri->getRaster()) return QByteArray();
  const TRasterP raster = ri->getRaster();
  QByteArray bytes;
  for (int y = 0; y < raster->getLy(); ++y)
    bytes.append(reinterpret_cast<const char *>(raster->getRawData(0, y)),
                 raster->getLx() * raster->getPixelSize());
  return bytes;
}

// A format of this test's own: a small file that names a frame count, each
// frame a 1920 x 1080 picture in two flat halves made when it is read. A
// long level then costs its decoding alone, not minutes of a codec.
class FlatFrameReader final : public TImageReader {
public:
  FlatFrameReader(const TFilePath &path, int number) : TImageReader(path), m_number(number) {}
  TImageP load() override {
    TRaster32P raster(Width, Height);
    const TPixel32 top(m_number & 255, 20, 30, 255), bottom(40, m_number & 255, 60, 255);
    // One row of each half, copied down: this code is built unoptimised.
    std::fill_n(raster->pixels(0), Width, top);
    std::fill_n(raster->pixels(Height / 2), Width, bottom);
    for (int y = 1; y < Height; ++y)
      if (y != Height / 2)
        std::memcpy(raster->pixels(y), raster->pixels(y < Height / 2 ? 0 : Height / 2),
                    Width * sizeof(TPixel32));
    return TRasterImageP(TRasterP(raster));
  }

private:
  int m_number;
};

class FlatLevelReader final : public TLevelReader {
public:
  explicit FlatLevelReader(const TFilePath &path) : TLevelReader(path) {}
  TLevelP loadInfo() override {
    QFile file(getFilePath().getQString());
    if (!file.open(QIODevice::ReadOnly)) return TLevelP();
    const int count = file.readAll().trimmed().toInt();
    TLevelP level(new TLevel);
    for (int i = 1; i <= count; ++i) level->setFrame(TFrameId(i), TImageP());
    return level;
  }
  TSmartPointerT<TImageReader> getFrameReader(const TFrameId &fid) override {
    return TSmartPointerT<TImageReader>(new FlatFrameReader(getFilePath(), fid.getNumber()));
  }
};

// Resident memory now, and the most since resetPeak(), in MB.
double residentMegabytes(const char *key) {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith(key))
      return line.mid(int(qstrlen(key))).trimmed().split(' ').front().toDouble() / 1024;
  return -1;
}
bool resetPeak() {
  QFile clear("/proc/self/clear_refs");
  return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

}  // namespace

class LevelCacheTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  qint64 m_oldBudget = 0;

  // A level of count numbered Targa frames, all links to a few files.
  TXshSimpleLevelP longLevel(const QString &name, int count) {
    const QString folder = m_dir.filePath(name);
    QDir().mkpath(folder);
    const QString sources[2] = {folder + "/a.tga", folder + "/b.tga"};
    for (int k = 0; k < 2; ++k) {
      QFile file(sources[k]);
      if (!file.open(QIODevice::WriteOnly) || file.write(flatTarga(quint8(40 + 100 * k))) < 0)
        return TXshSimpleLevelP();
    }
    for (int i = 1; i <= count; ++i) {
      const QString frame = QString("%1/%2.%3.tga").arg(folder, name).arg(i, 4, 10, QChar('0'));
      if (::link(QFile::encodeName(sources[i % 2]).constData(),
                 QFile::encodeName(frame).constData()) != 0)
        return TXshSimpleLevelP();
    }
    QFile::remove(sources[0]);
    QFile::remove(sources[1]);
    TXshSimpleLevelP level(new TXshSimpleLevel(name.toStdWString()));
    level->setType(OVL_XSHLEVEL);
    level->setPath(TFilePath(folder + "/" + name + "..tga"));
    level->load();
    return level;
  }

  // A level of count Targa frames of their own, each of its number's shade.
  TXshSimpleLevelP distinctLevel(const QString &name, int count, int lx, int ly) {
    const QString folder = m_dir.filePath(name);
    if (!QDir().mkpath(folder)) return TXshSimpleLevelP();
    for (int i = 1; i <= count; ++i) {
      QFile file(QString("%1/%2.%3.tga").arg(folder, name).arg(i, 4, 10, QChar('0')));
      if (!file.open(QIODevice::WriteOnly) || file.write(flatTarga(i, lx, ly)) <= 0)
        return TXshSimpleLevelP();
    }
    TXshSimpleLevelP level(new TXshSimpleLevel(name.toStdWString()));
    level->setType(OVL_XSHLEVEL);
    level->setPath(TFilePath(folder + "/" + name + "..tga"));
    level->load();
    return level;
  }

  TXshSimpleLevelP flatLevel(const QString &name, int count) {
    QFile file(m_dir.filePath(name + ".flatframes"));
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(count)) < 0)
      return TXshSimpleLevelP();
    file.close();
    TXshSimpleLevelP level(new TXshSimpleLevel(name.toStdWString()));
    level->setType(OVL_XSHLEVEL);
    level->setPath(TFilePath(file.fileName()));
    level->load();
    return level;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    initImageIo();
    Tiio::defineLevelReader("flatframes",
                            [](const TFilePath &path) { return new FlatLevelReader(path); });
    m_oldBudget = TImageCache::instance()->getBudget();
    TImageCache::instance()->setRootDir(TFilePath(m_dir.filePath("cache")));
  }
  void cleanupTestCase() {
    TImageCache::instance()->clear(true);
    TImageCache::instance()->setBudget(m_oldBudget);
  }

  void longLevelReadsWithinTheBudget() {
    TImageCache *cache = TImageCache::instance();
    const qint64 budget = qint64(256) << 20;
    cache->setBudget(budget);
    const int count = 2000;
    TXshSimpleLevelP level = flatLevel("long", count);
    QVERIFY(level);
    QCOMPARE(level->getFrameCount(), count);
    const std::vector<TFrameId> fids = level->getFids();

    // Idle: the process has read frames before and let them go, so the
    // allocator's own reserves are already in the figure.
    const QByteArray firstFrame = pixelsOf(level->getFrame(fids[0]));
    QCOMPARE(firstFrame.size(), Width * Height * 4);
    for (int i = 0; i < 80; ++i) QVERIFY(level->getFrame(fids[size_t(i)]));
    level->invalidateFrames();
    QCOMPARE(cache->getMemoryUsage(), qint64(0));
    TSystem::releaseFreedMemory();
    const double idle = residentMegabytes("VmRSS:");
    QVERIFY(idle > 0);

    // Not to be lost: a frame edited as the tools do, one changed in place
    // though it was asked for as read only, and an undo copy.
    TRasterImageP edited = level->getFrame(fids[4], true);
    QVERIFY(edited);
    TRaster32P(edited->getRaster())->fill(TPixel32(1, 2, 3, 255));
    edited->getRaster()->getRawData()[17] = 99;
    const QByteArray editedPixels = pixelsOf(edited);
    TRasterImageP inPlace = level->getFrame(fids[6], false);
    TRaster32P(inPlace->getRaster())->pixels(500)[700] = TPixel32(9, 8, 7, 6);
    const QByteArray inPlacePixels = pixelsOf(inPlace);
    level->setDirtyFlag(true);
    TImageP undoCopy(edited->cloneImage());
    TRaster32P(TRasterImageP(undoCopy)->getRaster())->pixels(0)[0] = TPixel32(4, 5, 6, 7);
    const QByteArray undoPixels = pixelsOf(undoCopy);
    cache->add("LevelCacheTestUndo1", undoCopy, true);
    edited = TRasterImageP();
    inPlace = TRasterImageP();
    undoCopy = TImageP();

    const bool peakKnown = resetPeak();
    double most = 0;
    qint64 mostCounted = 0;
    for (const TFrameId &fid : fids) {
      const TImageP image = level->getFrame(fid);
      QVERIFY2(image, qPrintable(QString::fromStdString(fid.expand())));
      mostCounted = std::max(mostCounted, cache->getMemoryUsage());
      if (!peakKnown) most = std::max(most, residentMegabytes("VmRSS:"));
    }
    if (peakKnown) most = residentMegabytes("VmHWM:");
    QVERIFY2(mostCounted <= budget, qPrintable(QString::number(mostCounted >> 20)));
    QVERIFY2(most - idle < 512, qPrintable(QString("%1 MB above idle").arg(most - idle)));
    // The edits went to the folder and came back as they were.
    QVERIFY(cache->getSpilledCount() >= 1);
    QCOMPARE(pixelsOf(level->getFrame(fids[4])), editedPixels);
    QCOMPARE(pixelsOf(level->getFrame(fids[6])), inPlacePixels);
    QCOMPARE(pixelsOf(cache->get("LevelCacheTestUndo1", false)), undoPixels);
    // A frame let go is read again from its file.
    QCOMPARE(pixelsOf(level->getFrame(fids[0])), firstFrame);
    QVERIFY(level->getUnchangedFramePath(fids[4]).isEmpty());

    cache->remove("LevelCacheTestUndo1");
    level = TXshSimpleLevelP();
    QCOMPARE(cache->getEntryCount(), 0);
    QCOMPARE(cache->getSpilledCount(), 0);
  }

  void savedLevelGivesItsFramesBack() {
    TImageCache *cache = TImageCache::instance();
    cache->setBudget(2 * (qint64(Width) * Height * 4 + 1024));
    TXshSimpleLevelP level = longLevel("saved", 6);
    QVERIFY(level);
    const std::vector<TFrameId> fids = level->getFids();
    TRasterImageP edited = level->getFrame(fids[1], true);
    TRaster32P(edited->getRaster())->fill(TPixel32(10, 20, 30, 255));
    const QByteArray editedPixels = pixelsOf(edited);
    edited = TRasterImageP();
    level->setDirtyFlag(true);
    level->save();
    QVERIFY(!level->getDirtyFlag());
    // Saved, the edit is the file's: the cache may let it go like the others.
    for (const TFrameId &fid : fids) QVERIFY(level->getFrame(fid));
    QVERIFY(!level->getUnchangedFramePath(fids[1]).isEmpty());
    QCOMPARE(pixelsOf(level->getFrame(fids[1])), editedPixels);
    QCOMPARE(cache->getSpilledCount(), 0);
  }

  // An edit whose spill file is changed behind the program is said lost,
  // naming the level and the frame, never shown as if the file's were it.
  void lostEditIsSaid() {
    TImageCache *cache = TImageCache::instance();
    const QString folder = m_dir.filePath("lost");
    QVERIFY(QDir().mkpath(folder));
    for (int i = 1; i <= 3; ++i) {
      QFile file(QString("%1/lost.%2.tga").arg(folder).arg(i, 4, 10, QChar('0')));
      QVERIFY(file.open(QIODevice::WriteOnly) && file.write(flatTarga(i, 64, 48)) > 0);
    }
    TXshSimpleLevelP level(new TXshSimpleLevel(L"lostlevel"));
    level->setType(OVL_XSHLEVEL);
    level->setPath(TFilePath(folder + "/lost..tga"));
    level->load();
    const TFrameId fid = level->getFids()[1];
    TRasterImageP edited = level->getFrame(fid, true);
    TRaster32P(edited->getRaster())->fill(TPixel32(1, 2, 3, 255));
    edited = TRasterImageP();
    level->setDirtyFlag(true);
    cache->setBudget(0);
    QCOMPARE(cache->getSpilledCount(), 1);
    QDir spill(cache->getSpillDir().getQString());
    for (const QString &name : spill.entryList(QDir::Files)) QVERIFY(spill.remove(name));
    TMessageRepository::instance()->clear();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not read back"));
    const TRasterImageP shown = level->getFrame(fid, false);
    QVERIFY(shown);
    QVERIFY(TRaster32P(shown->getRaster())->pixels(0)[0] != TPixel32(1, 2, 3, 255));
    int said = 0;
    for (const auto &message : TMessageRepository::instance()->getMessages())
      if (message.first == TMessageRepository::Error && message.second.contains("lostlevel") &&
          message.second.contains(QString::fromStdString(fid.expand())))
        ++said;
    QCOMPARE(said, 1);
    cache->setBudget(qint64(64) << 20);
  }

  // A preview reads the frames while the tools edit them: the reads of the
  // file never take an edit's place, spilled or not, and the save has them all.
  void readerAndEditorOnOneLevel() {
    TImageCache *cache = TImageCache::instance();
    const int count = 60, lx = 64, ly = 48;
    cache->setBudget(8 * (qint64(lx) * ly * 4 + 256));
    for (int run = 0; run < 20; ++run) {
      const QString name = QString("race%1").arg(run), folder = m_dir.filePath(name);
      const TFilePath path(folder + "/" + name + "..tga");
      TXshSimpleLevelP level = distinctLevel(name, count, lx, ly);
      QVERIFY(level);
      const std::vector<TFrameId> fids = level->getFids();
      QCOMPARE(int(fids.size()), count);

      std::atomic<bool> done{false};
      std::unique_ptr<QThread> reader(QThread::create([&] {
        while (!done)
          for (const TFrameId &fid : fids) level->getFrame(fid, false);
      }));
      reader->start();
      for (int i = 0; i < count; ++i) {
        TRasterImageP edited = level->getFrame(fids[size_t(i)], true);
        QVERIFY(edited);
        TRaster32P(edited->getRaster())->pixels(ly / 4)[i] = TPixel32(run, i, 77, 255);
      }
      level->setDirtyFlag(true);
      done = true;
      QVERIFY(reader->wait());
      QVERIFY(cache->getSpilledCount() > 0);
      level->save();

      TXshSimpleLevelP saved(new TXshSimpleLevel(name.toStdWString()));
      saved->setType(OVL_XSHLEVEL);
      saved->setPath(path);
      saved->load();
      int lost = 0;
      for (int i = 0; i < count; ++i) {
        const TRasterImageP frame = saved->getFrame(fids[size_t(i)], false);
        const TPixel32 edit(run, i, 77, 255);
        if (!frame || TRaster32P(frame->getRaster())->pixels(ly / 4)[i] != edit) ++lost;
      }
      QVERIFY2(lost == 0, qPrintable(QString("run %1: %2 edits lost").arg(run).arg(lost)));
      level = saved = TXshSimpleLevelP();
      QCOMPARE(cache->getEntryCount(), 0);
    }
  }

  // Previews read the frames while the GUI thread makes some blank and puts
  // edits in others: each read gives the frame's image before the change or
  // after it, never none, never the file's again once the change was seen.
  void readersWhileFramesTurnBlank() {
    TImageCache *cache = TImageCache::instance();
    const int count = 40, lx = 16, ly = 12, blankLx = 10, blankLy = 7;
    cache->setBudget(8 * (qint64(lx) * ly * 4 + 256));
    const TPixel32 mark(1, 2, 3, 255);
    // 0: the file's picture, 1: the change, -1: anything else.
    const auto stateOf = [&](int i, const TImageP &image) {
      const TRasterImageP ri = image;
      const TRaster32P raster = ri ? TRaster32P(ri->getRaster()) : TRaster32P();
      if (!raster) return -1;
      if (raster->getLx() == lx && raster->getLy() == ly) return 0;
      if (i % 3 == 0)
        return raster->getLx() == 8 && raster->pixels(0)[0] == mark ? 1 : -1;
      return raster->getLx() == blankLx && raster->getLy() == blankLy &&
                     raster->pixels(0)[0] == TPixel32(0, 0, 0, 0)
                 ? 1
                 : -1;
    };
    for (int run = 0; run < 30; ++run) {
      const QString name = QString("blank%1").arg(run);
      TXshSimpleLevelP level = distinctLevel(name, count, lx, ly);
      QVERIFY(level);
      const std::vector<TFrameId> fids = level->getFids();
      QCOMPARE(int(fids.size()), count);

      std::atomic<bool> done{false};
      std::atomic<int> passes{0}, wrong{0};
      const auto read = [&] {
        std::vector<bool> changed(size_t(count), false);
        while (!done) {
          for (int i = 0; i < count; ++i) {
            const int state = stateOf(i, level->getFrame(fids[size_t(i)], false));
            if (state < 0 || (state == 0 && changed[size_t(i)])) ++wrong;
            if (state == 1) changed[size_t(i)] = true;
          }
          ++passes;
        }
      };
      std::unique_ptr<QThread> readers[2] = {std::unique_ptr<QThread>(QThread::create(read)),
                                             std::unique_ptr<QThread>(QThread::create(read))};
      for (auto &reader : readers) reader->start();
      QTRY_VERIFY(passes > 0);
      for (int i = 0; i < count; ++i) {
        if (i % 3 == 0) {
          TRaster32P edit(8, 8);
          edit->fill(mark);
          level->setFrame(fids[size_t(i)], TRasterImageP(TRasterP(edit)));
        } else {
          ImageInfo info;
          info.m_lx = blankLx, info.m_ly = blankLy, info.m_bpp = 32;
          level->setBlankFrame(fids[size_t(i)], info);
        }
      }
      const int editedAt = passes;
      QTRY_VERIFY(passes > editedAt + 2);
      done = true;
      for (auto &reader : readers) QVERIFY(reader->wait());
      QVERIFY2(wrong == 0, qPrintable(QString("run %1: %2 wrong reads").arg(run).arg(wrong)));
      for (int i = 0; i < count; ++i)
        QCOMPARE(stateOf(i, level->getFrame(fids[size_t(i)], false)), 1);
      level = TXshSimpleLevelP();
      QCOMPARE(cache->getEntryCount(), 0);
    }
  }

  // Previews read a level's frames while the GUI thread adds many new ones
  // (the frame list grows and moves), erases some and marks others scanned:
  // each frame that stays reads as its file's picture.
  void readersWhileFramesAreAdded() {
    TImageCache *cache = TImageCache::instance();
    cache->setBudget(qint64(64) << 20);
    const int count = 40, added = 1500, lx = 16, ly = 12;
    for (int run = 0; run < 8; ++run) {
      const QString name = QString("grow%1").arg(run);
      TXshSimpleLevelP level = distinctLevel(name, count, lx, ly);
      QVERIFY(level);
      const std::vector<TFrameId> fids = level->getFids();
      QCOMPARE(int(fids.size()), count);

      // The odd ones are erased: reading them again asks the list each time.
      std::atomic<bool> done{false};
      std::atomic<int> passes{0}, wrong{0};
      const auto read = [&] {
        while (!done) {
          for (int i = 0; i < count; ++i) {
            const TRasterImageP image = level->getFrame(fids[size_t(i)], false);
            const TRasterP raster = image ? image->getRaster() : TRasterP();
            if (i % 2 == 0 && (!raster || raster->getLx() != lx || raster->getLy() != ly))
              ++wrong;
          }
          ++passes;
        }
      };
      std::unique_ptr<QThread> readers[2] = {std::unique_ptr<QThread>(QThread::create(read)),
                                             std::unique_ptr<QThread>(QThread::create(read))};
      for (auto &reader : readers) reader->start();
      QTRY_VERIFY(passes > 0);
      TRaster32P small(1, 1);
      small->fill(TPixel32(5, 6, 7, 255));
      const TRasterImageP drawing{TRasterP(small)};
      std::set<TFrameId> expected(fids.begin(), fids.end());
      for (int k = 0; k < added; ++k) {
        // Out of order, so that ids go in between the ones already there.
        const TFrameId fid(count + 1 + (k * 7919) % added);
        if (k % 2)
          level->setFrame(fid, TImageP(drawing));
        else {
          ImageInfo info;
          info.m_lx = info.m_ly = 2, info.m_bpp = 32;
          level->setBlankFrame(fid, info);
        }
        expected.insert(fid);
        if (k % 5 == 0) level->setFrameStatus(fid, TXshSimpleLevel::Scanned);
        if (k % 7 == 3) {
          level->eraseFrame(fid);
          expected.erase(fid);
        }
        if (k % 50 == 0 && k / 25 < count) {
          level->eraseFrame(fids[size_t(k / 25 + 1)]);
          expected.erase(fids[size_t(k / 25 + 1)]);
        }
      }
      const int addedAt = passes;
      QTRY_VERIFY(passes > addedAt + 2);
      done = true;
      for (auto &reader : readers) QVERIFY(reader->wait());
      QVERIFY2(wrong == 0, qPrintable(QString("run %1: %2 wrong reads").arg(run).arg(wrong)));
      const std::vector<TFrameId> now = level->getFids();
      QVERIFY(std::vector<TFrameId>(expected.begin(), expected.end()) == now);
      level = TXshSimpleLevelP();
      QCOMPARE(cache->getEntryCount(), 0);
    }
  }
};

QTEST_GUILESS_MAIN(LevelCacheTest)
#include "tst_level_cache.moc"
