// Icons of levels kept in files: who reads the frames, on which thread, what
// is dropped unread, and what the bounded cache keeps.

#include "icongenerator.h"
#include "imagemanager.h"
#include "plilevelreader.h"
#include "plilevelwriter.h"
#include "preferences.h"
#include "rasterlevelreader.h"
#include "tiio.h"
#include "tlevelio.h"
#include "tpalette.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "wbnio.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QThread>
#include <QWaitCondition>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Every frame a level reader of the watched format loads, with the thread
// that loaded it, in the order the loads began. The readers themselves are
// the real ones. A closed gate holds each load once begun until a ticket
// lets one through.
struct ReadLog {
  QMutex mutex;
  QWaitCondition changed;
  int tickets = -1;  // -1: the gate is open
  QList<QThread *> threads;
  QList<int> frames;

  void add(int frame) {
    QMutexLocker guard(&mutex);
    threads.append(QThread::currentThread());
    frames.append(frame);
    while (tickets == 0) changed.wait(&mutex);
    if (tickets > 0) --tickets;
  }
  void setTickets(int count) {
    QMutexLocker guard(&mutex);
    tickets = count;
    changed.wakeAll();
  }
  void giveTicket() {
    QMutexLocker guard(&mutex);
    if (tickets >= 0) ++tickets;
    changed.wakeAll();
  }
  int count() {
    QMutexLocker guard(&mutex);
    return threads.size();
  }
  int countOn(QThread *thread) {
    QMutexLocker guard(&mutex);
    return threads.count(thread);
  }
  QList<int> framesFrom(int index) {
    QMutexLocker guard(&mutex);
    return frames.mid(index);
  }
};

ReadLog &readLog() {
  static ReadLog log;
  return log;
}

class LoggedFrameReader final : public TImageReader {
  TSmartPointerT<TImageReader> m_inner;
  int m_frame;

public:
  LoggedFrameReader(const TSmartPointerT<TImageReader> &inner, int frame)
      : TImageReader(inner->getFilePath()), m_inner(inner), m_frame(frame) {}
  TImageP load() override {
    readLog().add(m_frame);
    return m_inner->load();
  }
};

class LoggedLevelReader final : public TLevelReader {
  TLevelReaderP m_inner;

public:
  LoggedLevelReader(const TFilePath &path, TLevelReader *inner)
      : TLevelReader(path), m_inner(inner) {}
  TLevelP loadInfo() override { return m_inner->loadInfo(); }
  TSmartPointerT<TImageReader> getFrameReader(const TFrameId &fid) override {
    TSmartPointerT<TImageReader> frame = m_inner->getFrameReader(fid);
    return frame ? TSmartPointerT<TImageReader>(new LoggedFrameReader(frame, fid.getNumber()))
                 : TSmartPointerT<TImageReader>();
  }
  TPalette *getPalette() override { return m_inner->getPalette(); }
};

Tiio::LevelReaderFactory realReader(const std::string &ext) {
  if (ext == "pli") return [](const TFilePath &path) { return new PliLevelReader(path); };
  if (ext == "wbn") return [](const TFilePath &path) { return new TLevelReaderWbn(path); };
  return [](const TFilePath &path) { return new RasterLevelReader(path); };
}

// Logs the reads of one format while it lives.
struct WatchedFormat {
  std::string ext;
  explicit WatchedFormat(const std::string &extension) : ext(extension) {
    Tiio::LevelReaderFactory real = realReader(ext);
    Tiio::defineLevelReader(ext, [real](const TFilePath &path) -> TLevelReader * {
      return new LoggedLevelReader(path, real(path));
    });
  }
  ~WatchedFormat() { Tiio::defineLevelReader(ext, realReader(ext)); }
};

// A colour per frame number, told apart at a glance.
TPixel32 frameColor(int number) {
  static const TPixel32 colors[] = {TPixel32::Red, TPixel32::Green, TPixel32::Blue,
                                    TPixel32(255, 255, 0), TPixel32(0, 255, 255)};
  return colors[(number - 1) % 5];
}

TPaletteP colorPalette() {
  TPaletteP palette(new TPalette);
  for (int number = 1; number <= 5; ++number) palette->addStyle(frameColor(number));
  return palette;
}

// The style of frameColor(number) in colorPalette().
int colorStyle(const TPaletteP &palette, int number) {
  for (int style = 0; style < palette->getStyleCount(); ++style)
    if (palette->getStyle(style)->getMainColor() == frameColor(number) && style > 0) return style;
  return -1;
}

// Writes frames 1..count of a level of the extension, each filled with (or,
// for vector frames, drawn in) its frame colour; returns the level's path.
TFilePath writeLevel(const QTemporaryDir &dir, const std::string &ext, int count) {
  const TPaletteP palette = colorPalette();
  if (ext == "pli") {
    const TFilePath path(dir.filePath("V.pli"));
    PliLevelWriter writer(path);
    writer.setPalette(palette.getPointer());
    for (int number = 1; number <= count; ++number) {
      TVectorImageP drawing(new TVectorImage);
      TStroke *stroke = new TStroke(
          {TThickPoint(-50, 0, 20), TThickPoint(0, 0, 20), TThickPoint(50, 0, 20)});
      stroke->setStyle(colorStyle(palette, number));
      drawing->addStroke(stroke);
      drawing->setPalette(palette.getPointer());
      writer.addFrame(TFrameId(number), drawing);
    }
    writer.flush();
    return path;
  }
  if (ext == "wbn") {
    const TFilePath path(dir.filePath("K.wbn"));
    std::map<TFrameId, TImageP> frames;
    for (int number = 1; number <= count; ++number) {
      TRasterCM32P raster(40, 30);
      raster->fill(TPixelCM32(0, colorStyle(palette, number), 255));
      frames[TFrameId(number)] = TImageP(new TKravoImage(raster, raster->getBounds()));
    }
    TLevelWriterWbn(path).saveFrames(frames, false);
    return path;
  }
  const TFilePath path(dir.filePath("R..png"));
  TLevelWriterP writer(path);
  for (int number = 1; number <= count; ++number) {
    TRaster32P raster(40, 30);
    raster->fill(frameColor(number));
    writer->getFrameWriter(TFrameId(number))->save(TRasterImageP(TRasterP(raster)));
  }
  return path;
}

int levelType(const std::string &ext) {
  return ext == "pli" ? PLI_XSHLEVEL : ext == "wbn" ? KVX_XSHLEVEL : OVL_XSHLEVEL;
}

TXshSimpleLevelP loadLevel(const TFilePath &path, const std::string &ext) {
  TXshSimpleLevelP sl(new TXshSimpleLevel(L"A"));
  sl->setType(levelType(ext));
  sl->setPath(path);
  sl->load();
  // The colour-mapped file has no palette companion: the level's is the one.
  if (!sl->getPalette()) sl->setPalette(colorPalette().getPointer());
  return sl;
}

QColor centreOf(const QPixmap &pixmap) {
  const QImage image = pixmap.toImage();
  return image.pixelColor(image.width() / 2, image.height() / 2);
}

QColor qColor(const TPixel32 &pixel) { return QColor(pixel.r, pixel.g, pixel.b); }

std::vector<TFrameId> frameIds(std::initializer_list<int> numbers) {
  std::vector<TFrameId> fids;
  for (int number : numbers) fids.push_back(TFrameId(number));
  return fids;
}

}  // namespace

class IconGeneratorLevelsTest : public QObject {
  Q_OBJECT

  IconGenerator *generator() { return IconGenerator::instance(); }

private slots:
  void initTestCase() {
    initImageIo();
    Preferences::instance()->setValue(iconSize, QSize(80, 60), false);
  }

  void init() { generator()->clearRequests(); }

  // The icon of a frame as it is in its file is read there by a worker, never
  // by the level (whose reader belongs to the GUI thread), and announced on
  // the GUI thread.
  void fileFrameIsReadOffTheGuiThread_data() {
    QTest::addColumn<QString>("ext");
    QTest::newRow("png sequence") << "png";
    QTest::newRow("pli vector") << "pli";
    QTest::newRow("wbn colour-mapped") << "wbn";
  }
  void fileFrameIsReadOffTheGuiThread() {
    QFETCH(QString, ext);
    QTemporaryDir dir;
    const TFilePath path = writeLevel(dir, ext.toStdString(), 3);
    WatchedFormat watched(ext.toStdString());
    TXshSimpleLevelP sl = loadLevel(path, ext.toStdString());
    QCOMPARE(sl->getFrameCount(), 3);

    QThread *gui        = QThread::currentThread();
    const int logged    = readLog().count();
    const int readsFrom = IconGenerator::getFramesReadCount();
    QThread *heardOn    = nullptr;
    QObject listener;
    connect(generator(), &IconGenerator::iconGenerated, &listener,
            [&]() { heardOn = QThread::currentThread(); });

    QVERIFY(generator()->getIcon(sl.getPointer(), TFrameId(2), true).isNull());
    // Nothing is read before the GUI thread gets back to its event loop.
    QCOMPARE(IconGenerator::getFramesReadCount(), readsFrom);
    QTRY_VERIFY(!generator()->getIcon(sl.getPointer(), TFrameId(2), true).isNull());

    const QPixmap icon = generator()->getIcon(sl.getPointer(), TFrameId(2), true);
    QCOMPARE(icon.size(), QSize(80, 60));
    QCOMPARE(centreOf(icon), qColor(frameColor(2)));
    QCOMPARE(heardOn, gui);
    QCOMPARE(IconGenerator::getFramesReadCount(), readsFrom + 1);
    QCOMPARE(readLog().count(), logged + 1);
    QCOMPARE(readLog().countOn(gui), 0);
    // The level still holds the frame only in its file.
    QCOMPARE(sl->getUnchangedFramePath(TFrameId(2)), path);
    generator()->remove(sl.getPointer(), TFrameId(2));
  }

  // A frame edited in memory is drawn from a copy of the image in memory, not
  // from the file; the file is not read for it.
  void editedFrameIsDrawnFromMemory_data() {
    QTest::addColumn<QString>("edit");
    QTest::newRow("asked for to be modified") << "modify";
    QTest::newRow("set anew") << "set";
    QTest::newRow("read, then changed in place in a dirty level") << "dirty";
  }
  void editedFrameIsDrawnFromMemory() {
    QFETCH(QString, edit);
    QTemporaryDir dir;
    const TFilePath path = writeLevel(dir, "png", 2);
    TXshSimpleLevelP sl  = loadLevel(path, "png");
    const TFrameId fid(1);
    TRaster32P blue(40, 30);
    blue->fill(TPixel32::Blue);
    if (edit == "set") {
      sl->setFrame(fid, TRasterImageP(TRasterP(blue)));
    } else {
      TRasterImageP image = sl->getFrame(fid, edit == "modify");
      QVERIFY(image);
      TRaster32P(image->getRaster())->copy(blue);
      if (edit == "dirty") sl->setDirtyFlag(true);
    }
    QVERIFY(sl->getUnchangedFramePath(fid).isEmpty());

    const int readsFrom = IconGenerator::getFramesReadCount();
    generator()->getIcon(sl.getPointer(), fid, true);
    QTRY_VERIFY(!generator()->getIcon(sl.getPointer(), fid, true).isNull());
    QCOMPARE(centreOf(generator()->getIcon(sl.getPointer(), fid, true)), QColor(Qt::blue));
    QCOMPARE(IconGenerator::getFramesReadCount(), readsFrom);
    // The untouched frame still comes from the file.
    QCOMPARE(sl->getUnchangedFramePath(TFrameId(2)), path);
    generator()->remove(sl.getPointer(), fid);
  }

  // Cells scrolled past before the GUI thread got back to its event loop are
  // never read: only what a view still shows is made. A second view keeps
  // its own cells; a hidden or destroyed view wants nothing.
  void requestsOfCellsThatLeftTheViewAreDropped() {
    QTemporaryDir dir;
    const TFilePath path = writeLevel(dir, "png", 30);
    TXshSimpleLevelP sl  = loadLevel(path, "png");
    QObject strip;
    auto other = std::make_unique<QObject>();
    generator()->setWantedFrames(other.get(), sl.getPointer(), frameIds({5}));

    const int readsFrom = IconGenerator::getFramesReadCount();
    for (int number = 1; number <= 30; ++number)
      generator()->getIcon(sl.getPointer(), TFrameId(number), true);
    QCOMPARE(generator()->getPendingCount(), 30);
    generator()->setWantedFrames(&strip, sl.getPointer(), frameIds({28, 29, 30}));
    QCOMPARE(generator()->getPendingCount(), 4);
    QTRY_COMPARE(generator()->getPendingCount(), 0);
    QCOMPARE(IconGenerator::getFramesReadCount(), readsFrom + 4);
    for (int number : {5, 28, 29, 30})
      QCOMPARE(centreOf(generator()->getIcon(sl.getPointer(), TFrameId(number), true, true)),
               qColor(frameColor(number)));
    // A dropped cell asked for again is made.
    QVERIFY(generator()->getIcon(sl.getPointer(), TFrameId(6), true, true).isNull());
    generator()->setWantedFrames(&strip, sl.getPointer(), frameIds({6}));
    QVERIFY(generator()->getIcon(sl.getPointer(), TFrameId(6), true).isNull());
    QTRY_VERIFY(!generator()->getIcon(sl.getPointer(), TFrameId(6), true, true).isNull());

    // A hidden view wants nothing; icons of the other size are never dropped
    // (the xsheet does not tell).
    generator()->getIcon(sl.getPointer(), TFrameId(7), true);
    generator()->getIcon(sl.getPointer(), TFrameId(8), false);
    generator()->setWantedFrames(&strip, nullptr, {});
    QCOMPARE(generator()->getPendingCount(), 1);
    // A destroyed view stops wanting by itself.
    generator()->setWantedFrames(other.get(), sl.getPointer(), frameIds({9}));
    generator()->getIcon(sl.getPointer(), TFrameId(9), true);
    QCOMPARE(generator()->getPendingCount(), 2);
    other.reset();
    QCOMPARE(generator()->getPendingCount(), 1);
    QTRY_COMPARE(generator()->getPendingCount(), 0);
    QVERIFY(generator()->getIcon(sl.getPointer(), TFrameId(7), true, true).isNull());
    QVERIFY(generator()->getIcon(sl.getPointer(), TFrameId(9), true, true).isNull());
    QVERIFY(!generator()->getIcon(sl.getPointer(), TFrameId(8), false, true).isNull());
    for (int number = 1; number <= 30; ++number) generator()->remove(sl.getPointer(), TFrameId(number));
  }

  // The newest batch of requests is made first, in the order it was asked
  // for: a strip scrolled on gets its new cells before the old ones.
  void newestRequestsFirst() {
    QTemporaryDir dir;
    const TFilePath path = writeLevel(dir, "png", 12);
    WatchedFormat watched("png");
    TXshSimpleLevelP sl = loadLevel(path, "png");
    const int logged    = readLog().count();
    struct OpenGate {
      ~OpenGate() { readLog().setTickets(-1); }
    } openAtTheEnd;
    readLog().setTickets(0);
    for (int number = 1; number <= 6; ++number)
      generator()->getIcon(sl.getPointer(), TFrameId(number), true);
    // Both workers begin, on 1 and 2, and wait at the gate; 3 to 6 wait.
    QTRY_COMPARE(readLog().count(), logged + 2);
    for (int number = 7; number <= 12; ++number)
      generator()->getIcon(sl.getPointer(), TFrameId(number), true);
    QCoreApplication::processEvents();
    // One read through at a time: each ends and hands its worker the next job.
    for (int step = 1; step <= 10; ++step) {
      readLog().giveTicket();
      QTRY_COMPARE(readLog().count(), logged + 2 + step);
    }
    readLog().setTickets(-1);
    QTRY_COMPARE(generator()->getPendingCount(), 0);

    const QList<int> order = readLog().framesFrom(logged);
    QCOMPARE(QSet<int>(order.begin(), order.begin() + 2), QSet<int>({1, 2}));
    QCOMPARE(order.mid(2), QList<int>({7, 8, 9, 10, 11, 12, 3, 4, 5, 6}));
    for (int number = 1; number <= 12; ++number)
      generator()->remove(sl.getPointer(), TFrameId(number));
  }

  // The kept icons stay within the bound: the least recently asked for goes
  // first, and is made again when asked for.
  void cacheBoundDropsLeastRecentlyUsed() {
    QTemporaryDir dir;
    const TFilePath path = writeLevel(dir, "png", 4);
    TXshSimpleLevelP sl  = loadLevel(path, "png");
    struct RestoreLimit {
      qint64 limit = IconGenerator::instance()->getCacheLimit();
      ~RestoreLimit() { IconGenerator::instance()->setCacheLimit(limit); }
    } restoreAtTheEnd;
    auto make = [&](int number) {
      generator()->getIcon(sl.getPointer(), TFrameId(number), true);
      QTRY_VERIFY(!generator()->getIcon(sl.getPointer(), TFrameId(number), true, true).isNull());
    };
    // Whatever else is kept is older, so it goes before these.
    generator()->setCacheLimit(0);
    make(1);
    const qint64 one = generator()->getCacheBytes();
    QVERIFY(one >= 80 * 60 * 3);
    generator()->setCacheLimit(3 * one);
    make(2);
    make(3);
    generator()->getIcon(sl.getPointer(), TFrameId(1), true);  // 2 is now the oldest
    make(4);
    QCOMPARE(generator()->getCacheBytes(), 3 * one);
    QVERIFY(generator()->getIcon(sl.getPointer(), TFrameId(2), true, true).isNull());
    // Asking for a kept icon counts as a use too: 3 is now the oldest.
    for (int number : {3, 1, 4})
      QVERIFY(!generator()->getIcon(sl.getPointer(), TFrameId(number), true, true).isNull());
    make(2);
    QVERIFY(generator()->getIcon(sl.getPointer(), TFrameId(3), true, true).isNull());

    for (int number = 1; number <= 4; ++number)
      generator()->remove(sl.getPointer(), TFrameId(number));
    QCOMPARE(generator()->getCacheBytes(), 0);
  }

  // An invalidated strip icon is only marked: it is made again when next
  // asked for, the old one answered meanwhile. Removing forgets it.
  void invalidateMarksStripIconsAndRemoveForgets() {
    QTemporaryDir dir;
    const TFilePath path = writeLevel(dir, "png", 1);
    TXshSimpleLevelP sl  = loadLevel(path, "png");
    const TFrameId fid(1);
    generator()->getIcon(sl.getPointer(), fid, true);
    QTRY_VERIFY(!generator()->getIcon(sl.getPointer(), fid, true).isNull());

    TRaster32P blue(40, 30);
    blue->fill(TPixel32::Blue);
    sl->setFrame(fid, TRasterImageP(TRasterP(blue)));
    generator()->invalidate(sl.getPointer(), fid, false);
    QCOMPARE(generator()->getPendingCount(), 0);
    QCOMPARE(centreOf(generator()->getIcon(sl.getPointer(), fid, true, true)), QColor(Qt::red));
    QCOMPARE(centreOf(generator()->getIcon(sl.getPointer(), fid, true)), QColor(Qt::red));
    QCOMPARE(generator()->getPendingCount(), 1);
    QTRY_COMPARE(centreOf(generator()->getIcon(sl.getPointer(), fid, true)), QColor(Qt::blue));

    generator()->remove(sl.getPointer(), fid, true);
    QVERIFY(generator()->getIcon(sl.getPointer(), fid, true, true).isNull());
  }

  // A frame whose file cannot be read is tried once, not on every repaint;
  // an invalidate tries again.
  void unreadableFrameIsNotReadAgainAndAgain() {
    QTemporaryDir dir;
    const TFilePath path = writeLevel(dir, "png", 2);
    TXshSimpleLevelP sl  = loadLevel(path, "png");
    QFile damaged(dir.filePath("R.0002.png"));
    QVERIFY(damaged.exists());
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not a picture");
    damaged.close();

    const TFrameId fid(2);
    const int readsFrom = IconGenerator::getFramesReadCount();
    generator()->getIcon(sl.getPointer(), fid, true);
    QTRY_COMPARE(generator()->getPendingCount(), 0);
    for (int paint = 0; paint < 3; ++paint) {
      QVERIFY(generator()->getIcon(sl.getPointer(), fid, true).isNull());
      QCoreApplication::processEvents();
    }
    QCOMPARE(generator()->getPendingCount(), 0);
    QCOMPARE(IconGenerator::getFramesReadCount(), readsFrom + 1);

    TRaster32P green(40, 30);
    green->fill(TPixel32::Green);
    sl->setFrame(fid, TRasterImageP(TRasterP(green)));
    generator()->invalidate(sl.getPointer(), fid);
    generator()->getIcon(sl.getPointer(), fid, true);
    QTRY_VERIFY(!generator()->getIcon(sl.getPointer(), fid, true).isNull());
    QCOMPARE(centreOf(generator()->getIcon(sl.getPointer(), fid, true)), QColor(Qt::green));
    generator()->remove(sl.getPointer(), fid);
  }

  // Loading a level with its icons leaves every frame's icons kept, read by
  // the load itself; the images stay in memory only when asked for.
  void loadAllIconsKeepsIconsAndImagesWhenAsked_data() {
    QTest::addColumn<bool>("alsoImages");
    QTest::newRow("icons only") << false;
    QTest::newRow("icons and images") << true;
  }
  void loadAllIconsKeepsIconsAndImagesWhenAsked() {
    QFETCH(bool, alsoImages);
    QTemporaryDir dir;
    const TFilePath path = writeLevel(dir, "png", 3);
    WatchedFormat watched("png");
    TXshSimpleLevelP sl = loadLevel(path, "png");
    const int iconReads = IconGenerator::getFramesReadCount();
    const int logged    = readLog().count();

    sl->loadAllIconsAndPutInCache(alsoImages);
    QVERIFY(sl->iconsCached());
    QCOMPARE(readLog().count(), logged + 3);
    QCOMPARE(generator()->getPendingCount(), 0);
    for (int number = 1; number <= 3; ++number)
      for (bool filmStrip : {true, false})
        QCOMPARE(centreOf(generator()->getIcon(sl.getPointer(), TFrameId(number), filmStrip, true)),
                 qColor(frameColor(number)));
    QCOMPARE(IconGenerator::getFramesReadCount(), iconReads);

    // Images not kept are read again when asked for.
    for (int number = 1; number <= 3; ++number) QVERIFY(sl->getFrame(TFrameId(number)));
    QCOMPARE(readLog().count(), logged + (alsoImages ? 3 : 6));
    for (int number = 1; number <= 3; ++number) generator()->remove(sl.getPointer(), TFrameId(number));
  }

  // A frame read for its caller alone is not kept by the level; without the
  // flag it is.
  void fullsampledFrameForTheCallerAlone() {
    QTemporaryDir dir;
    const TFilePath path = writeLevel(dir, "png", 1);
    WatchedFormat watched("png");
    TXshSimpleLevelP sl = loadLevel(path, "png");
    const int logged    = readLog().count();
    const TFrameId fid(1);
    for (int twice = 0; twice < 2; ++twice)
      QVERIFY(sl->getFullsampledFrame(fid, ImageManager::dontPutInCache));
    QCOMPARE(readLog().count(), logged + 2);
    QVERIFY(sl->getFullsampledFrame(fid));
    QVERIFY(sl->getFullsampledFrame(fid, ImageManager::dontPutInCache));
    QCOMPARE(readLog().count(), logged + 3);
    QVERIFY(!sl->getFullsampledFrame(TFrameId(9), ImageManager::dontPutInCache));
  }
};

QTEST_MAIN(IconGeneratorLevelsTest)
#include "tst_icongenerator_levels.moc"
