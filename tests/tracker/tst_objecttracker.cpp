// One region followed across frames: template matching at half-pixel steps,
// the location search's size bounds, and the visibility a match decides.

#include "objecttracker.h"

#include <QtTest>

namespace {

const TPixel32 kWhite(255, 255, 255), kRed(220, 30, 40), kBlue(20, 40, 200);

// lx x ly of white; positions are columns from the left and rows from the top.
TRaster32P frame(int lx, int ly) {
  TRaster32P raster(lx, ly);
  raster->fill(kWhite);
  return raster;
}

void paint(const TRaster32P &raster, int x0, int y0, int w, int h, const TPixel32 &colour) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      if (x >= 0 && y >= 0 && x < raster->getLx() && y < raster->getLy())
        raster->pixels(raster->getLy() - 1 - y)[x] = colour;
}

// A two-colour patch (red with a blue corner), top-left at (x, y).
TRaster32P patchFrame(int lx, int ly, int x, int y) {
  TRaster32P raster = frame(lx, ly);
  paint(raster, x, y, 12, 10, kRed);
  paint(raster, x, y, 5, 4, kBlue);
  return raster;
}

}  // namespace

class ObjectTrackerTest : public QObject {
  Q_OBJECT

private slots:
  // The patch moves; the region follows it, also where the search range is
  // cut by the frame's edge on one side.
  void matchingFollowsAMovedPatch_data() {
    QTest::addColumn<int>("x0");
    QTest::addColumn<int>("y0");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::newRow("inside") << 40 << 30 << 3 << -2;
    QTest::newRow("no move") << 40 << 30 << 0 << 0;
    QTest::newRow("against the left edge") << 1 << 30 << 4 << 1;
    QTest::newRow("against the bottom edge") << 40 << 68 << -5 << 0;
  }
  void matchingFollowsAMovedPatch() {
    QFETCH(int, x0);
    QFETCH(int, y0);
    QFETCH(int, dx);
    QFETCH(int, dy);
    const TRaster32P first = patchFrame(100, 80, x0, y0), next = patchFrame(100, 80, x0 + dx, y0 + dy);
    CObjectTracker tracker(100, 80, true, false, false);
    // The region: the patch's box, centre at its middle.
    tracker.ObjectTrackerInitObjectParameters(0, short(x0 + 6), short(y0 + 5), 12, 10, 8, 0, 0.2f,
                                              0.12f);
    tracker.ObjeckTrackerHandlerByUser(first);
    const float d = tracker.Matching(next, first);
    QCOMPARE(d, 0.0f);
    QCOMPARE(tracker.GetVisibility(), std::string("VISIBLE"));
    QVERIFY(tracker.track);
    QCOMPARE(int(tracker.GetPosition().X), x0 + 6 + dx);
    QCOMPARE(int(tracker.GetPosition().Y), y0 + 5 + dy);
  }

  // A frame of one colour matches everywhere alike: the nearest shift, none,
  // wins and the region stays.
  void aTieKeepsTheRegionWhereItIs() {
    const TRaster32P plain = frame(60, 60);
    CObjectTracker tracker(60, 60, true, false, false);
    tracker.ObjectTrackerInitObjectParameters(0, 30, 30, 10, 10, 8, 1, 0.2f, 0.12f);
    tracker.ObjeckTrackerHandlerByUser(plain);
    tracker.ObjeckTrackerHandlerByUser(plain);
    QCOMPARE(tracker.Matching(plain, plain), 0.0f);
    QCOMPARE(int(tracker.GetPosition().X), 30);
    QCOMPARE(int(tracker.GetPosition().Y), 30);
  }

  // The patch is gone: the match is far, the region is lost and stays at its
  // previous centre; with occlusion handled the decision is left alone.
  void aVanishedPatchIsLost_data() {
    QTest::addColumn<bool>("occlusion");
    QTest::newRow("judged") << false;
    QTest::newRow("occlusion handled") << true;
  }
  void aVanishedPatchIsLost() {
    QFETCH(bool, occlusion);
    const TRaster32P first = patchFrame(100, 80, 40, 30), empty = frame(100, 80);
    CObjectTracker tracker(100, 80, true, false, occlusion);
    tracker.ObjectTrackerInitObjectParameters(3, 46, 35, 12, 10, 8, 0, 0.2f, 0.12f);
    tracker.ObjeckTrackerHandlerByUser(first);
    QVERIFY(tracker.Matching(empty, first) > 0.2f);
    QCOMPARE(tracker.track, occlusion);
    QCOMPARE(tracker.GetVisibility(), std::string(occlusion ? "" : "INVISIBLE"));
    if (!occlusion) {
      QCOMPARE(int(tracker.GetPosition().X), 46);
      QCOMPARE(int(tracker.GetPosition().Y), 35);
    }
  }

  // A region whose colour shrinks to a dot narrows its window step by step;
  // the window stops at four pixels instead of turning empty or negative.
  void theSizeSearchStopsAtFourPixels() {
    TRaster32P first = frame(80, 80);
    paint(first, 20, 20, 41, 41, kRed);
    TRaster32P dot = frame(80, 80);
    paint(dot, 39, 39, 3, 3, kRed);
    CObjectTracker tracker(80, 80, true, false, false);
    tracker.ObjectTrackerInitObjectParameters(0, 40, 40, 40, 40, 8, 5, 0.9f, 0.5f);
    tracker.ObjeckTrackerHandlerByUser(first);
    for (int i = 0; i < 4; ++i) tracker.ObjeckTrackerHandlerByUser(dot);
    QVERIFY(tracker.specs().W < 40);
    QVERIFY(tracker.specs().W >= 4);
    QVERIFY(tracker.specs().H >= 4);
  }

  // Without a size step the window keeps its size.
  void noSizeStepKeepsTheSize() {
    const TRaster32P first = patchFrame(100, 80, 40, 30), next = patchFrame(100, 80, 44, 33);
    CObjectTracker tracker(100, 80, true, false, false);
    tracker.ObjectTrackerInitObjectParameters(0, 46, 35, 12, 10, 8, 0, 0.2f, 0.12f);
    tracker.ObjeckTrackerHandlerByUser(first);
    tracker.ObjeckTrackerHandlerByUser(next);
    QCOMPARE(int(tracker.specs().W), 12);
    QCOMPARE(int(tracker.specs().H), 10);
  }

  // A search and a match follow a patch that moved, with or without
  // weighing down the colours around it; the weights stay those of the
  // surroundings the model was taken in.
  void theSearchFollowsAMovedPatch_data() {
    QTest::addColumn<bool>("background");
    QTest::newRow("plain") << false;
    QTest::newRow("background weighed") << true;
  }
  void theSearchFollowsAMovedPatch() {
    QFETCH(bool, background);
    // A second colour beside the patch, so that the ring's bins differ.
    TRaster32P first = patchFrame(100, 80, 40, 30), next = patchFrame(100, 80, 43, 32);
    paint(first, 30, 28, 4, 14, kBlue);
    paint(next, 30, 28, 4, 14, kBlue);
    CObjectTracker tracker(100, 80, true, background, false);
    tracker.ObjectTrackerInitObjectParameters(0, 46, 35, 12, 10, 8, 0, 0.2f, 0.12f);
    tracker.ObjeckTrackerHandlerByUser(first);
    const std::vector<float> weights = tracker.specs().weights_background;
    tracker.ObjeckTrackerHandlerByUser(next);
    QCOMPARE(tracker.Matching(next, first), 0.0f);
    QCOMPARE(tracker.GetVisibility(), std::string("VISIBLE"));
    QCOMPARE(int(tracker.GetPosition().X), 49);
    QCOMPARE(int(tracker.GetPosition().Y), 37);
    QVERIFY(tracker.specs().weights_background == weights);
  }

  // A weighted histogram is still a distribution: its bins add up to one.
  void aWeightedHistogramSumsToOne() {
    TRaster32P raster = patchFrame(100, 80, 40, 30);
    paint(raster, 30, 28, 4, 14, kBlue);
    CObjectTracker tracker(100, 80, true, true, false);
    tracker.ObjectTrackerInitObjectParameters(0, 46, 35, 12, 10, 8, 0, 0.2f, 0.12f);
    std::vector<float> histogram(8192);
    raster->lock();
    tracker.FindHistogram(raster, histogram.data(), 1.0f);
    raster->unlock();
    double sum = 0;
    for (float v : histogram) sum += v;
    QVERIFY(std::fabs(sum - 1) < 1e-5);
    // The blue beside the patch is rarer in the ring than the white: it weighs more.
    const auto &w = tracker.specs().weights_background;
    QVERIFY(*std::min_element(w.begin(), w.end()) < 1.0f);
  }

  // Background weighting over a window as large as the frame: no ring, so
  // every bin weighs alike and the histogram stays finite.
  void aWindowWithoutBackgroundStillWeighs() {
    const TRaster32P small = patchFrame(16, 14, 2, 2);
    CObjectTracker tracker(16, 14, true, true, false);
    tracker.ObjectTrackerInitObjectParameters(0, 8, 7, 40, 40, 8, 0, 0.2f, 0.12f);
    std::vector<float> histogram(8192);
    const TRaster32P locked = small;
    locked->lock();
    tracker.FindHistogram(locked, histogram.data(), 1.0f);
    locked->unlock();
    double sum = 0;
    for (float v : histogram) {
      QVERIFY(std::isfinite(v));
      sum += v;
    }
    QVERIFY(sum > 0);
    for (float w : tracker.specs().weights_background) QCOMPARE(w, 1.0f);
  }

  void positionsAndReferences() {
    CObjectTracker tracker(50, 40, true, false, false);
    tracker.ObjectTrackerInitObjectParameters(0, 10, 12, 6, 6, 8, 0, 0.2f, 0.12f);
    // The reference starts at the region's own start.
    QCOMPARE(tracker.GetInitials().x, 10.0);
    QCOMPARE(tracker.GetInitials().y, 12.0);
    tracker.SetPosition(49, 39);
    QCOMPARE(tracker.GetVisibility(), std::string());
    tracker.SetPosition(50, 5);
    QCOMPARE(tracker.GetVisibility(), std::string("INVISIBLE"));
    QCOMPARE(int(tracker.GetPosition().X), 50);
    QVERIFY(tracker.track);
  }
};

QTEST_APPLESS_MAIN(ObjectTrackerTest)
#include "tst_objecttracker.moc"
