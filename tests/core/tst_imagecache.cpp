#include "timagecache.h"

#include "traster.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <vector>

Q_DECLARE_METATYPE(TImageP)

class ImageCacheTest : public QObject {
  Q_OBJECT

  TImageCache *cache() { return TImageCache::instance(); }

  QTemporaryDir m_root;
  const qint64 m_defaultBudget = TImageCache::defaultBudget();

  // A 100 x 100 picture whose every pixel differs from its neighbours.
  static TImageP picture(int seed) {
    TRaster32P raster(100, 100);
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x)
        raster->pixels(y)[x] = TPixel32(x + seed, y, (x * y + seed) & 255, 255);
    return TImageP(new TRasterImage(raster));
  }
  static QByteArray pixelsOf(const TImageP &image) {
    TRasterP raster;
    if (TRasterImageP ri = image) raster = ri->getRaster();
    if (TKravoImageP ki = image) raster = ki->getCMapped();
    if (!raster) return QByteArray();
    QByteArray bytes;
    for (int y = 0; y < raster->getLy(); ++y)
      bytes.append(reinterpret_cast<const char *>(raster->getRawData(0, y)),
                   raster->getLx() * raster->getPixelSize());
    return bytes;
  }
  static const qint64 pictureBytes = 100 * 100 * 4 + 256;

private slots:
  void initTestCase() {
    QVERIFY(m_root.isValid());
    QVERIFY(m_defaultBudget >= (qint64(256) << 20));
  }
  void init() {
    cache()->clear(false);
    cache()->setRootDir(TFilePath(m_root.path()));
    cache()->setBudget(m_defaultBudget);
  }
  void cleanupTestCase() {
    cache()->clear(true);
    cache()->setBudget(m_defaultBudget);
  }

  void keepsTheImageItself() {
    TImageP image(new TRasterImage);
    cache()->add("DrawingData1-1", image, true);
    QVERIFY(cache()->isCached("DrawingData1-1"));
    QCOMPARE(cache()->get("DrawingData1-1", false).getPointer(), image.getPointer());
    QCOMPARE(cache()->get("DrawingData1-1", true).getPointer(), image.getPointer());
    // the entry holds its own reference until it is removed
    QCOMPARE(image->getRefCount(), 2);
    cache()->remove("DrawingData1-1");
    QVERIFY(!cache()->isCached("DrawingData1-1"));
    QVERIFY(!cache()->get("DrawingData1-1", false));
    QCOMPARE(image->getRefCount(), 1);
    cache()->remove("DrawingData1-1");
  }

  void overwrite_data() {
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("overwrite replaces") << true << true;
    QTest::newRow("no overwrite keeps the first") << false << false;
  }
  void overwrite() {
    QFETCH(bool, overwrite);
    QFETCH(bool, replaced);
    TImageP first(new TRasterImage), second(new TVectorImage);
    cache()->add("cutFrames7-1a", first, true);
    cache()->add("cutFrames7-1a", second, overwrite);
    const TImageP kept = cache()->get("cutFrames7-1a", false);
    QCOMPARE(kept.getPointer(), (replaced ? second : first).getPointer());
    QCOMPARE(cache()->getEntryCount(), 1);
    // the image that lost its place is no longer held
    QCOMPARE((replaced ? first : second)->getRefCount(), 1);
  }

  void nullImagesAndUnknownIds() {
    cache()->add("empty", TImageP(), true);
    QVERIFY(!cache()->isCached("empty"));
    QVERIFY(!cache()->get("never added", false));
    cache()->remove("never added");
    QCOMPARE(cache()->getEntryCount(), 0);
  }

  void idsAreExact() {
    TImageP a(new TRasterImage), b(new TRasterImage);
    cache()->add("UndoInsertEmptyFrames1", a, true);
    cache()->add("UndoInsertEmptyFrames12", b, true);
    QCOMPARE(cache()->get("UndoInsertEmptyFrames1", false).getPointer(), a.getPointer());
    QVERIFY(!cache()->isCached("undoinsertemptyframes1"));
    QVERIFY(!cache()->isCached("UndoInsertEmptyFrames1 "));
  }

  void clearAndRootDir() {
    const TFilePath root(m_root.path() + "/quilbo cache");
    cache()->setRootDir(root);
    QCOMPARE(cache()->getRootDir().getQString(), root.getQString());
    QCOMPARE(cache()->getSpillDir().getQString(),
             root.getQString() + "/" + QString::number(QCoreApplication::applicationPid()));
    TImageP image(new TRasterImage);
    cache()->add("a", image, true);
    cache()->add("b", picture(1), true);
    cache()->setBudget(0);  // b goes to the folder
    QCOMPARE(cache()->getSpilledCount(), 1);
    QVERIFY(QDir(cache()->getSpillDir().getQString()).exists());
    cache()->clear(true);
    QCOMPARE(cache()->getEntryCount(), 0);
    QCOMPARE(cache()->getSpilledCount(), 0);
    QCOMPARE(image->getRefCount(), 1);
    QVERIFY(!QDir(cache()->getSpillDir().getQString()).exists());
    QVERIFY(QDir(root.getQString()).exists());
  }

  void readablePicturesGoOldestFirst() {
    cache()->setBudget(3 * pictureBytes);
    for (int i = 0; i < 5; ++i) cache()->addReadable(QString("frame%1").arg(i), picture(i));
    QCOMPARE(cache()->getMemoryUsage(), 3 * pictureBytes);
    QCOMPARE(cache()->getSpilledCount(), 0);
    QVERIFY(!cache()->isCached("frame0"));
    QVERIFY(!cache()->isCached("frame1"));
    // a use makes frame2 the most recent: frame3 goes next
    QVERIFY(cache()->get("frame2", false));
    cache()->addReadable("frame5", picture(5));
    QVERIFY(cache()->isCached("frame2"));
    QVERIFY(!cache()->isCached("frame3"));
    QVERIFY(cache()->getMemoryUsage() <= cache()->getBudget());
  }

  void heldPicturesStay() {
    cache()->setBudget(2 * pictureBytes);
    const TImageP shown = picture(0);
    cache()->addReadable("shown", shown);
    cache()->add("kept", shown->cloneImage(), true);
    for (int i = 1; i < 4; ++i) cache()->addReadable(QString("frame%1").arg(i), picture(i));
    // the image on screen is not let go, the one only the cache held is
    QCOMPARE(cache()->get("shown", false).getPointer(), shown.getPointer());
    QCOMPARE(pixelsOf(cache()->get("kept", false)), pixelsOf(shown));
  }

  void keptImagesComeBackExactly_data() {
    QTest::addColumn<TImageP>("image");
    QTest::newRow("full colour") << picture(7);
    TRaster64P deep(64, 48);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) deep->pixels(y)[x] = TPixel64(x * 1000, y * 997, x ^ y, 65535);
    TRasterImage *ri = new TRasterImage(deep);
    ri->setDpi(120, 90);
    ri->setSavebox(TRect(3, 4, 40, 30));
    ri->setSubsampling(2);
    QTest::newRow("16 bits with a save box") << TImageP(ri);
    TRasterCM32P mapped(80, 60);
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 80; ++x) mapped->pixels(y)[x] = TPixelCM32(x % 7, y % 5, (x + y) & 255);
    TKravoImage *ki = new TKravoImage(mapped, TRect(10, 10, 50, 40));
    ki->setDpi(72, 72);
    QTest::newRow("colour-mapped") << TImageP(ki);
  }
  void keptImagesComeBackExactly() {
    QFETCH(TImageP, image);
    const QByteArray pixels = pixelsOf(image);
    const TRectD box        = image->getBBox();
    // the table keeps the fetched image: the cache gets one of its own
    TImageP copy(image->cloneImage());
    const TImage *address = copy.getPointer();
    cache()->add("undo copy", copy, true);
    copy = TImageP();
    cache()->setBudget(0);
    QCOMPARE(cache()->getSpilledCount(), 1);
    QCOMPARE(cache()->getMemoryUsage(), 0);
    QVERIFY(cache()->getSpilledBytes() > 0);
    const TImageP back = cache()->get("undo copy", true);
    QCOMPARE(back.getPointer(), address);
    QCOMPARE(pixelsOf(back), pixels);
    QCOMPARE(back->getBBox(), box);
    QCOMPARE(cache()->getSpilledCount(), 0);
    QVERIFY(QDir(cache()->getSpillDir().getQString()).isEmpty());
  }

  void pictureChangedInPlaceIsNotLost() {
    cache()->setBudget(pictureBytes);
    cache()->addReadable("frame", picture(1));
    TRasterImageP changed = cache()->get("frame", false);
    changed->getRaster()->getRawData()[5] ^= 0x55;
    const QByteArray pixels = pixelsOf(changed);
    changed = TRasterImageP();
    cache()->addReadable("other", picture(2));
    QCOMPARE(cache()->getSpilledCount(), 1);
    QCOMPARE(pixelsOf(cache()->get("frame", false)), pixels);
  }

  // A picture only a render has read goes over the budget unlooked-at; once
  // handed out it may be changed in place, and then it stays.
  void unseenPictures_data() {
    QTest::addColumn<bool>("handOut");
    QTest::addColumn<bool>("change");
    QTest::newRow("never handed out") << false << false;
    QTest::newRow("handed out unchanged") << true << false;
    QTest::newRow("handed out and changed in place") << true << true;
  }
  void unseenPictures() {
    QFETCH(bool, handOut);
    QFETCH(bool, change);
    cache()->setBudget(pictureBytes);
    cache()->addReadableUnseen("frame", picture(1));
    QByteArray pixels;
    if (handOut) {
      TRasterImageP shown = cache()->get("frame", false);
      QVERIFY(shown);
      if (change) shown->getRaster()->getRawData()[5] ^= 0x55;
      pixels = pixelsOf(shown);
    }
    cache()->addReadableUnseen("other", picture(2));
    QCOMPARE(cache()->isCached("frame"), change);
    QCOMPARE(cache()->getSpilledCount(), change ? 1 : 0);
    if (change) QCOMPARE(pixelsOf(cache()->get("frame", false)), pixels);
  }

  void unseenPictureReplacesNothing_data() {
    QTest::addColumn<bool>("readable");
    QTest::newRow("kept") << false;
    QTest::newRow("readable") << true;
  }
  void unseenPictureReplacesNothing() {
    QFETCH(bool, readable);
    const TImageP first = picture(1);
    if (readable)
      cache()->addReadable("frame", first);
    else
      cache()->add("frame", first, true);
    cache()->addReadableUnseen("frame", picture(2));
    QCOMPARE(cache()->get("frame", false).getPointer(), first.getPointer());
    QCOMPARE(cache()->getEntryCount(), 1);
  }

  void unreadableSpillFileIsReported() {
    cache()->add("kept", picture(3), true);
    cache()->setBudget(0);
    const QDir folder(cache()->getSpillDir().getQString());
    for (const QString &name : folder.entryList(QDir::Files)) {
      QFile file(folder.filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write("damaged");
    }
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not read back"));
    QVERIFY(!cache()->get("kept", false));
    QVERIFY(!cache()->isCached("kept"));
  }

  void renameCarriesSpilledEntries() {
    const TImageP image = picture(4);
    const QByteArray pixels = pixelsOf(image);
    cache()->add("from", image->cloneImage(), true);
    cache()->add("to", picture(5), true);
    cache()->setBudget(0);
    cache()->rename("from", "to");
    QVERIFY(!cache()->isCached("from"));
    QCOMPARE(cache()->getEntryCount(), 1);
    QCOMPARE(cache()->getSpilledCount(), 1);
    QCOMPARE(pixelsOf(cache()->get("to", false)), pixels);
  }

  void concurrentUse() {
    const int threadCount = 8, rounds = 2000;
    std::atomic<int> mismatches{0};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < threadCount; ++t) {
      threads.emplace_back(QThread::create([t, &mismatches, this] {
        const QString own = QString("thread%1-").arg(t);
        for (int i = 0; i < rounds; ++i) {
          TImageP image(new TRasterImage);
          const QString id = own + QString::number(i % 16);
          cache()->add(id, image, true);
          if (cache()->get(id, false).getPointer() != image.getPointer()) ++mismatches;
          // a shared id that every thread fights over
          cache()->add("shared", image, i % 2 == 0);
          if (!cache()->get("shared", false)) ++mismatches;
          if (i % 3 == 0) {
            cache()->remove(id);
            if (cache()->isCached(id)) ++mismatches;
          }
        }
      }));
      threads.back()->start();
    }
    for (auto &thread : threads) QVERIFY(thread->wait());
    QCOMPARE(mismatches.load(), 0);
    // each thread keeps the id of each of its last 16 rounds that did not remove it
    int perThread = 0;
    for (int i = rounds - 16; i < rounds; ++i)
      if (i % 3 != 0) ++perThread;
    QCOMPARE(cache()->getEntryCount(), 1 + perThread * threadCount);
  }
};

QTEST_GUILESS_MAIN(ImageCacheTest)
#include "tst_imagecache.moc"
