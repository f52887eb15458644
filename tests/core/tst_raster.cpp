#include "texception.h"
#include "traster.h"
#include "tsystem.h"

#include <QtTest>

Q_DECLARE_METATYPE(TRect)
Q_DECLARE_METATYPE(TPoint)

namespace {

// Every pixel of a 32-bit raster holds its own coordinates, so a view's first
// pixel tells where it starts.
TRaster32P makeCoordinateRaster(int lx, int ly) {
  TRaster32P ras(lx, ly);
  for (int y = 0; y < ly; ++y)
    for (int x = 0; x < lx; ++x) ras->pixels(y)[x] = TPixel32(x, y, 0, 255);
  return ras;
}

}  // namespace

class RasterTest : public QObject {
  Q_OBJECT

private slots:
  void init() { TRaster::releaseFreeBuffers(); }
  void cleanup() {
    TBigMemoryManager::instance()->shutdown();
    TRaster::releaseFreeBuffers();
  }

  void newRasterHasGaplessRows() {
    TRaster32P ras(7, 3);
    QCOMPARE(ras->getLx(), 7);
    QCOMPARE(ras->getLy(), 3);
    QCOMPARE(ras->getWrap(), 7);
    QCOMPARE(ras->getPixelSize(), 4);
    QCOMPARE(ras->getBounds(), TRect(0, 0, 6, 2));
    QVERIFY(!ras->isEmpty());
    QVERIFY(ras->getParent() == nullptr);
    QCOMPARE((void *)ras->pixels(2), (void *)(ras->getRawData() + 2 * 7 * 4));
    QVERIFY(TRasterGR8P(0, 0)->isEmpty());
  }

  void extract_data() {
    QTest::addColumn<int>("lx");
    QTest::addColumn<int>("ly");
    QTest::addColumn<TRect>("rect");
    QTest::addColumn<bool>("expectHandle");
    QTest::addColumn<TRect>("expectRect");
    QTest::addColumn<QSize>("expectSize");

    QTest::newRow("partly outside, clipped")
        << 100 << 50 << TRect(-10, -10, 5, 5) << true << TRect(0, 0, 5, 5) << QSize(6, 6);
    QTest::newRow("inside") << 100 << 50 << TRect(10, 20, 19, 29) << true
                            << TRect(10, 20, 19, 29) << QSize(10, 10);
    QTest::newRow("covers everything") << 100 << 50 << TRect(-5, -5, 200, 200) << true
                                       << TRect(0, 0, 99, 49) << QSize(100, 50);
    QTest::newRow("top right corner pixel") << 100 << 50 << TRect(99, 49, 120, 60) << true
                                            << TRect(99, 49, 99, 49) << QSize(1, 1);
    QTest::newRow("right of the raster") << 100 << 50 << TRect(200, 0, 300, 10) << false
                                         << TRect(200, 0, 300, 10) << QSize();
    QTest::newRow("left of the raster") << 100 << 50 << TRect(-10, 0, -1, 10) << false
                                        << TRect(-10, 0, -1, 10) << QSize();
    QTest::newRow("above the raster") << 100 << 50 << TRect(0, 50, 10, 60) << false
                                      << TRect(0, 50, 10, 60) << QSize();
    QTest::newRow("inverted, touching") << 100 << 50 << TRect(5, 5, 2, 2) << true
                                        << TRect(0, 0, -1, -1) << QSize(0, 0);
    QTest::newRow("zero width") << 100 << 50 << TRect(10, 10, 9, 20) << true
                                << TRect(0, 0, -1, -1) << QSize(0, 0);
    QTest::newRow("empty source") << 0 << 0 << TRect(0, 0, 5, 5) << false << TRect(0, 0, 5, 5)
                                  << QSize();
  }

  void extract() {
    QFETCH(int, lx);
    QFETCH(int, ly);
    QFETCH(TRect, rect);
    QFETCH(bool, expectHandle);
    QFETCH(TRect, expectRect);
    QFETCH(QSize, expectSize);

    const TRect asked = rect;
    TRaster32P ras    = makeCoordinateRaster(lx, ly);
    TRasterP sub      = ras->extract(rect);
    QCOMPARE(bool(sub), expectHandle);
    QCOMPARE(rect, expectRect);
    if (!sub) {
      QCOMPARE(ras->getRefCount(), 1);
      return;
    }
    QCOMPARE(QSize(sub->getLx(), sub->getLy()), expectSize);
    QCOMPARE(sub->getWrap(), ras->getWrap());
    QCOMPARE(sub->getPixelSize(), 4);
    QVERIFY(sub->getParent() == ras.getPointer());
    QVERIFY(!sub->isBufferOwner());
    QCOMPARE(ras->getRefCount(), 2);  // the view keeps its parent
    const TRect start = expectSize.isEmpty() ? TRect(0, 0, 0, 0) : expectRect;
    QVERIFY(sub->getRawData() == ras->getRawData(start.x0, start.y0));

    // The corner form gives the same view without reporting the rectangle.
    TRasterP sub2 = ras->extract(asked.x0, asked.y0, asked.x1, asked.y1);
    QVERIFY(sub2);
    QVERIFY(sub2->getRawData() == sub->getRawData());
    QCOMPARE(sub2->getSize(), sub->getSize());
  }

  void viewWritesIntoParentAndOutlivesHandle() {
    TRaster32P ras(10, 10);
    ras->fill(TPixel32::Black);
    TRaster32P sub = ras->extractT(2, 3, 4, 5);
    QVERIFY(sub);
    const TPixel32 *rootPixels = ras->pixels(0);
    ras                        = TRaster32P();  // only the view holds the root now
    sub->fill(TPixel32::Red);
    QVERIFY(sub->getParent() != nullptr);
    QCOMPARE(sub->getParent()->getRefCount(), 1);
    QCOMPARE(rootPixels[3 * 10 + 2], TPixel32::Red);
    QCOMPARE(rootPixels[5 * 10 + 4], TPixel32::Red);
    QCOMPARE(rootPixels[5 * 10 + 5], TPixel32::Black);
    QCOMPARE(rootPixels[2 * 10 + 2], TPixel32::Black);
  }

  void viewOfViewUsesRootBufferAndLocksRoot_data() {
    QTest::addColumn<bool>("managerActive");
    QTest::newRow("manager active") << true;
    QTest::newRow("manager inactive") << false;
  }

  void viewOfViewUsesRootBufferAndLocksRoot() {
    QFETCH(bool, managerActive);
    if (managerActive) QVERIFY(TBigMemoryManager::instance()->init(1 << 20));
    QCOMPARE(TBigMemoryManager::instance()->isActive(), managerActive);

    TRaster32P root = makeCoordinateRaster(40, 30);
    TRaster32P mid  = root->extractT(5, 5, 30, 25);
    TRaster32P leaf = mid->extractT(2, 3, 10, 10);
    QCOMPARE(leaf->getWrap(), 40);
    QVERIFY(leaf->getRawData() == root->getRawData(7, 8));
    QCOMPARE(leaf->pixels(0)[0], TPixel32(7, 8, 0, 255));

    leaf->lock();
    QCOMPARE(root->getLockCount(), managerActive ? 1 : 0);
    QCOMPARE(mid->getLockCount(), 0);
    QCOMPARE(leaf->getLockCount(), 0);
    mid->lock();
    QCOMPARE(root->getLockCount(), managerActive ? 2 : 0);
    mid->unlock();
    leaf->unlock();
    QCOMPARE(root->getLockCount(), 0);
  }

  void managerInitAndHandler() {
    TBigMemoryManager *manager = TBigMemoryManager::instance();
    QVERIFY(!manager->isActive());
    QVERIFY(!manager->init(0));
    QVERIFY(!manager->isActive());
    QVERIFY(manager->init(4096));
    QVERIFY(!manager->init(8192));  // switched on once
    QCOMPARE(manager->getPoolSize(), TUINT64(4096));
    TUINT64 asked = 0;
    manager->setRunOutOfContiguousMemoryHandler([&asked](TUINT64 bytes) { asked = bytes; });
    manager->notifyRunOutOfContiguousMemory(123);
    QCOMPARE(asked, TUINT64(123));
    manager->setRunOutOfContiguousMemoryHandler(nullptr);
    manager->shutdown();
    QVERIFY(!manager->isActive());
  }

  void typedHandleFromOtherPixelTypeIsEmpty() {
    TRasterP rgbm = TRaster32P(4, 4);
    TRasterP cm   = TRasterCM32P(4, 4);
    QVERIFY(TRaster32P(rgbm));
    QVERIFY(!TRasterCM32P(rgbm));  // same pixel size, other type
    QVERIFY(TRasterCM32P(cm));
    QVERIFY(!TRaster32P(cm));
    QVERIFY(!TRasterGR8P(rgbm));
    QVERIFY(!TRaster64P(rgbm));
    QVERIFY(!TRasterGR16P(TRasterP(TRasterGR8P(2, 2))));
    QCOMPARE(rgbm->getRefCount(), 1);
    QVERIFY(!TRaster32P(TRasterP()));
  }

  void cloneOfViewIsIndependent() {
    TRaster32P root = makeCoordinateRaster(20, 10);
    TRaster32P sub  = root->extractT(3, 2, 8, 6);
    TRaster32P copy = sub->clone();
    QVERIFY(copy);
    QVERIFY(copy->getParent() == nullptr);
    QVERIFY(copy->isBufferOwner());
    QCOMPARE(copy->getSize(), sub->getSize());
    QCOMPARE(copy->getWrap(), copy->getLx());
    QVERIFY(copy->getRawData() != sub->getRawData());
    for (int y = 0; y < sub->getLy(); ++y)
      for (int x = 0; x < sub->getLx(); ++x)
        QCOMPARE(copy->pixels(y)[x], sub->pixels(y)[x]);
    copy->fill(TPixel32::Red);
    QCOMPARE(sub->pixels(0)[0], TPixel32(3, 2, 0, 255));
    QCOMPARE(root->pixels(2)[3], TPixel32(3, 2, 0, 255));
  }

  void createKeepsTypeAndSize() {
    TRasterGR16P ras(5, 4);
    TRasterP same  = ras->create();
    TRasterP other = ras->create(2, 9);
    QVERIFY(TRasterGR16P(same));
    QCOMPARE(same->getSize(), TDimension(5, 4));
    QCOMPARE(other->getSize(), TDimension(2, 9));
    QVERIFY(same->getRawData() != ras->getRawData());
  }

  void createReplacesHeldRaster() {
    TRaster32P ras(3, 3);
    TRaster32P old = ras;
    QCOMPARE(old->getRefCount(), 2);
    ras.create(TDimension(5, 6));
    QCOMPARE(old->getRefCount(), 1);
    QCOMPARE(ras->getSize(), TDimension(5, 6));
    QCOMPARE(ras->getRefCount(), 1);
  }

  void copyIsClipped_data() {
    QTest::addColumn<TPoint>("offset");
    QTest::addColumn<TRect>("changed");
    QTest::newRow("inside") << TPoint(3, 3) << TRect(3, 3, 6, 6);
    QTest::newRow("over the top right") << TPoint(8, 7) << TRect(8, 7, 9, 9);
    QTest::newRow("over the bottom left") << TPoint(-2, -3) << TRect(0, 0, 1, 0);
    QTest::newRow("outside") << TPoint(10, 0) << TRect();
  }

  void copyIsClipped() {
    QFETCH(TPoint, offset);
    QFETCH(TRect, changed);
    TRasterGR8P dst(10, 10), src(4, 4);
    dst->fill(TPixelGR8(1));
    src->fill(TPixelGR8(7));
    dst->copy(src, offset);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x)
        QCOMPARE(int(dst->pixels(y)[x].value), changed.contains(TPoint(x, y)) ? 7 : 1);
  }

  void copyBetweenOverlappingViews() {
    TRaster32P root = makeCoordinateRaster(10, 10);
    TRasterP src    = root->extract(0, 0, 5, 5);
    root->copy(src, TPoint(2, 1));
    for (int y = 1; y <= 6; ++y)
      for (int x = 2; x <= 7; ++x)
        QCOMPARE(root->pixels(y)[x], TPixel32(x - 2, y - 1, 0, 255));
  }

  void copyOfOtherPixelSizeThrows() {
    TRaster32P dst(4, 4);
    TRasterGR8P src(4, 4);
    QVERIFY_EXCEPTION_THROWN(dst->copy(src, TPoint()), TRopException);
  }

  void fillOutsideLeavesInside() {
    TRasterGR8P ras(6, 5);
    ras->fill(TPixelGR8(0));
    ras->fillOutside(TRect(1, 1, 3, 2), TPixelGR8(9));
    const TRect inside(1, 1, 3, 2);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x)
        QCOMPARE(int(ras->pixels(y)[x].value), inside.contains(TPoint(x, y)) ? 0 : 9);
    ras->fillOutside(TRect(20, 20, 30, 30), TPixelGR8(4));
    QCOMPARE(int(ras->pixels(2)[2].value), 4);
  }

  void clearGivesBlankPixels() {
    TRasterCM32P cm(3, 2);
    cm->fill(TPixelCM32(5, 6, 0));
    cm->clear();
    QCOMPARE(cm->pixels(1)[2], TPixelCM32());
    TRaster32P rgbm(3, 2);
    rgbm->fill(TPixel32::White);
    TRasterP(rgbm)->clear();
    QCOMPARE(rgbm->pixels(1)[2], TPixel32(0, 0, 0, 0));
  }

  void detachUnshares() {
    TRaster32P ras(4, 4);
    UCHAR *own = ras->getRawData();
    ras.detach();
    QVERIFY(ras->getRawData() == own);  // sole holder: nothing to do

    TRaster32P other = ras;
    other.detach();
    QVERIFY(other->getRawData() != own);
    QCOMPARE(ras->getRefCount(), 1);

    TRaster32P view = ras->extractT(1, 1, 2, 2);
    view.detach();
    QVERIFY(view->getParent() == nullptr);
    QCOMPARE(view->getSize(), TDimension(2, 2));
    QCOMPARE(ras->getRefCount(), 1);
  }

  void rasterOverCallerBuffer() {
    std::vector<TPixel32> pixels(6 * 2);
    {
      TRaster32P ras(4, 2, 6, pixels.data(), false);
      ras->fill(TPixel32::Blue);
      QCOMPARE(ras->getWrap(), 6);
    }
    QCOMPARE(pixels[6 + 3], TPixel32::Blue);
    QCOMPARE(pixels[6 + 4], TPixel32());
  }

  void bigBufferLetGoServesTheNextOfItsSize_data() {
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<QSize>("first");
    QTest::addColumn<int>("nextPixelSize");
    QTest::addColumn<QSize>("next");
    QTest::addColumn<bool>("pooled");
    QTest::addColumn<bool>("reused");
    QTest::newRow("same size") << 4 << QSize(1920, 1080) << 4 << QSize(1920, 1080) << true << true;
    QTest::newRow("same 2 MB class") << 4 << QSize(1920, 1080) << 4 << QSize(1900, 1080) << true
                                     << true;
    QTest::newRow("other pixel type, same bytes")
        << 4 << QSize(1920, 1080) << 8 << QSize(960, 1080) << true << true;
    QTest::newRow("other class") << 4 << QSize(1920, 1080) << 4 << QSize(3840, 2160) << true
                                 << false;
    QTest::newRow("small: the heap's") << 4 << QSize(500, 500) << 4 << QSize(500, 500) << false
                                       << false;
  }

  void bigBufferLetGoServesTheNextOfItsSize() {
    QFETCH(int, pixelSize);
    QFETCH(QSize, first);
    QFETCH(int, nextPixelSize);
    QFETCH(QSize, next);
    QFETCH(bool, pooled);
    QFETCH(bool, reused);
    auto make = [](int size, const QSize &dim) -> TRasterP {
      if (size == 8) return TRaster64P(dim.width(), dim.height());
      return TRaster32P(dim.width(), dim.height());
    };
    TRasterP ras           = make(pixelSize, first);
    const UCHAR *buffer    = ras->getRawData();
    const std::size_t held = TRaster::freeBufferBytes();
    ras                    = TRasterP();
    QCOMPARE(TRaster::freeBufferBytes() > held, pooled);
    TRasterP again = make(nextPixelSize, next);
    if (pooled) QCOMPARE(again->getRawData() == buffer, reused);  // the heap may reuse too
    QCOMPARE(again->getSize(), TDimension(next.width(), next.height()));
    QVERIFY(again->isBufferOwner());
    // The whole raster is usable (ASan checks the buffer's bounds).
    again->getRawData()[std::size_t(again->getLx()) * again->getLy() * nextPixelSize - 1] = 1;
    again = TRasterP();
    TSystem::releaseFreedMemory();
    QCOMPARE(TRaster::freeBufferBytes(), std::size_t(0));
  }

  void poolStaysUnderItsCapAndKeepsTheLatestSizes() {
    const std::size_t cap      = TRaster::freeBufferCap();
    const std::size_t frame    = std::size_t(8) << 20;  // 1920 x 1080 x 4 in whole 2 MB
    QVERIFY(cap >= 4 * frame);
    std::vector<TRaster32P> frames;
    std::vector<const UCHAR *> buffers;
    for (std::size_t i = 0; i < cap / frame + 3; ++i) {
      frames.push_back(TRaster32P(1920, 1080));
      buffers.push_back(frames.back()->getRawData());
    }
    frames.clear();
    QVERIFY(TRaster::freeBufferBytes() <= cap);
    QVERIFY(TRaster::freeBufferBytes() > cap - frame);

    // A picture of another size let go now pushes out the oldest frames.
    TRaster32P big(3840, 2160);
    const UCHAR *bigBuffer = big->getRawData();
    big                    = TRaster32P();
    QVERIFY(TRaster::freeBufferBytes() <= cap);
    TRaster32P frame1(1920, 1080);
    QVERIFY(frame1->getRawData() == buffers.back());  // the latest let go comes first
    TRaster32P big2(3840, 2160);
    QVERIFY(big2->getRawData() == bigBuffer);

    frame1 = TRaster32P();
    big2   = TRaster32P();
    QVERIFY(TRaster::freeBufferBytes() > 0);
    TSystem::releaseFreedMemory();
    QCOMPARE(TRaster::freeBufferBytes(), std::size_t(0));
  }

  void callerBufferIsFreedByTheCaller_data() {
    QTest::addColumn<int>("lx");
    QTest::addColumn<int>("ly");
    QTest::newRow("small") << 16 << 16;
    QTest::newRow("big") << 1920 << 1080;
  }

  void callerBufferIsFreedByTheCaller() {
    QFETCH(int, lx);
    QFETCH(int, ly);
    UCHAR *own = new UCHAR[std::size_t(lx) * ly * 4];
    {
      TRaster32P ras(lx, ly, lx, reinterpret_cast<TPixel32 *>(own), true);
      QVERIFY(ras->isBufferOwner());
      ras->fill(TPixel32::Red);
    }  // delete[]: ASan reports any other way of freeing it
    QCOMPARE(TRaster::freeBufferBytes(), std::size_t(0));
  }

  void viewKeepsItsParentsBigBuffer() {
    TRaster32P root           = makeCoordinateRaster(1920, 1080);
    TRaster32P view           = root->extractT(100, 200, 299, 399);
    const UCHAR *rootBuffer   = root->getRawData();
    root                      = TRaster32P();
    QCOMPARE(TRaster::freeBufferBytes(), std::size_t(0));
    TRaster32P other(1920, 1080);
    other->fill(TPixel32::Red);
    QVERIFY(other->getRawData() != rootBuffer);
    QCOMPARE(view->pixels(0)[0], TPixel32(100, 200, 0, 255));
    QCOMPARE(view->pixels(199)[199], TPixel32(299 % 256, 399 % 256, 0, 255));
    view = TRaster32P();  // now the parent's buffer is let go
    QVERIFY(TRaster::freeBufferBytes() > 0);
    TRaster32P next(1920, 1080);
    QVERIFY(next->getRawData() == rootBuffer);
  }
};

QTEST_GUILESS_MAIN(RasterTest)
#include "tst_raster.moc"
