#include "timagecache.h"

#include <QtTest>

#include <atomic>
#include <memory>
#include <vector>

class ImageCacheTest : public QObject {
  Q_OBJECT

  TImageCache *cache() { return TImageCache::instance(); }

private slots:
  void init() { cache()->clear(false); }
  void cleanupTestCase() { cache()->clear(true); }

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
    const TFilePath root(QString("/tmp/quilbo cache"));
    cache()->setRootDir(root);
    QCOMPARE(cache()->getRootDir().getQString(), root.getQString());
    TImageP image(new TRasterImage);
    cache()->add("a", image, true);
    cache()->add("b", TImageP(new TRasterImage), true);
    cache()->clear(true);
    QCOMPARE(cache()->getEntryCount(), 0);
    QCOMPARE(image->getRefCount(), 1);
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
