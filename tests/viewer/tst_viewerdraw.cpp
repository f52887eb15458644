// The geometry of the viewer's own drawing, worked out without GL: the camera
// mask's bands, the composition lines, the field guide, the ruler guides'
// extent, the safe-area rectangles and the 3D camera cage.

#include "stage.h"
#include "viewerdraw.h"

#include <QtTest>

#include <cmath>

namespace {

double bandArea(const std::vector<TRectD> &bands) {
  double area = 0;
  for (const TRectD &b : bands) area += (b.x1 - b.x0) * (b.y1 - b.y0);
  return area;
}

double overlapArea(const TRectD &a, const TRectD &b) {
  const double w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
  const double h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
  return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

Q_DECLARE_METATYPE(TRectD)

class TestViewerDraw : public QObject {
  Q_OBJECT

private slots:
  void visibleBoundsInverseOfTheView() {
    // Two device pixels per unit, origin at (100, 50).
    const TAffine view(2, 0, 100, 0, 2, 50);
    const TRectD v = ViewerDraw::visibleBounds(view, 400, 300);
    QCOMPARE(v.x0, -50.0);
    QCOMPARE(v.y0, -25.0);
    QCOMPARE(v.x1, 150.0);
    QCOMPARE(v.y1, 125.0);
  }

  // The mask covers what is visible outside the camera exactly once.
  void maskBands_data() {
    QTest::addColumn<TRectD>("camera");
    QTest::addColumn<int>("bands");
    const TRectD visible(0, 0, 100, 100);
    QTest::newRow("camera inside") << TRectD(20, 30, 70, 60) << 4;
    QTest::newRow("camera covers the view") << TRectD(-10, -10, 110, 110) << 0;
    QTest::newRow("camera across the left edge") << TRectD(-50, 20, 40, 80) << 3;
    QTest::newRow("camera off to the right") << TRectD(150, 20, 200, 80) << 1;
    QTest::newRow("camera off below") << TRectD(20, -90, 80, -10) << 1;
  }
  void maskBands() {
    QFETCH(TRectD, camera);
    QFETCH(int, bands);
    const TRectD visible(0, 0, 100, 100);
    const std::vector<TRectD> result = ViewerDraw::cameraMaskBands(camera, visible);
    QCOMPARE(int(result.size()), bands);
    // No two bands overlap (one opacity) and none covers the camera.
    for (size_t i = 0; i < result.size(); ++i) {
      QCOMPARE(overlapArea(result[i], camera), 0.0);
      for (size_t j = i + 1; j < result.size(); ++j) QCOMPARE(overlapArea(result[i], result[j]), 0.0);
    }
    const double expected = 100 * 100 - overlapArea(camera, visible);
    QCOMPARE(bandArea(result), expected);
  }

  void offScreenCameraMasksInOneFill() {
    const TRectD visible(-10, -20, 30, 40);
    const std::vector<TRectD> bands = ViewerDraw::cameraMaskBands(TRectD(500, 500, 900, 700), visible);
    QCOMPARE(int(bands.size()), 1);
    QCOMPARE(bands[0], visible);
  }

  void compositionLines() {
    const TRectD camera(-90, -60, 90, 60);
    QCOMPARE(int(ViewerDraw::compositionGuideLines(camera, false, false).size()), 0);
    const auto thirds = ViewerDraw::compositionGuideLines(camera, true, false);
    QCOMPARE(int(thirds.size()), 4);
    QCOMPARE(thirds[0].first.x, -30.0);
    QCOMPARE(thirds[1].first.x, 30.0);
    QCOMPARE(thirds[2].first.y, -20.0);
    QCOMPARE(thirds[3].first.y, 20.0);
    const auto both = ViewerDraw::compositionGuideLines(camera, true, true);
    QCOMPARE(int(both.size()), 8);
    QVERIFY(std::abs(both[4].first.x - (-90 + 180 / 1.618)) < 1e-9);
    QVERIFY(std::abs(both[5].first.x - (90 - 180 / 1.618)) < 1e-9);
  }

  // A field guide smaller than 4 fields is drawn with 4.
  void fieldGuide_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("fields");
    QTest::newRow("size 2 draws 4") << 2 << 4;
    QTest::newRow("size 0 draws 4") << 0 << 4;
    QTest::newRow("size 12") << 12 << 12;
  }
  void fieldGuide() {
    QFETCH(int, size);
    QFETCH(int, fields);
    const ViewerDraw::FieldGuideShape g = ViewerDraw::fieldGuideShape(size, 16.0 / 9.0);
    QCOMPARE(g.fields, fields);
    QCOMPARE(int(g.lines.size()), 2 * (2 * fields + 1) + 2);
    QCOMPARE(int(g.labels.size()), 4 * fields);
    const double lx = 0.5 * fields * Stage::inch;
    QCOMPARE(g.fieldWidth, lx / fields);
    QCOMPARE(g.fieldHeight, lx / (16.0 / 9.0) / fields);
    // The outer verticals bound the guide; the last label is the field count.
    QCOMPARE(g.lines.front().first.x, -lx);
    QCOMPARE(g.labels.back().second, fields);
  }

  void guideStep_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("step");
    QTest::newRow("10 units at 1:1 is 10 px") << 1.0 << 10.0;
    QTest::newRow("zoomed out: times 5") << 0.1 << 50.0;
    QTest::newRow("far out: times 25") << 0.02 << 250.0;
    QTest::newRow("zoomed in: a fifth") << 4.0 << 2.0;
    QTest::newRow("negative scale as its size") << -0.1 << 50.0;
    QTest::newRow("zero scale stays 10") << 0.0 << 10.0;
  }
  void guideStep() {
    QFETCH(double, scale);
    QFETCH(double, step);
    QVERIFY(std::abs(ViewerDraw::guideStep(scale) - step) < 1e-9);
  }

  void guideExtentCoversTheViewRounded() {
    // 1:1 view of a 200 x 100 viewport: device points -115..115 by -65..65.
    const TRectD e = ViewerDraw::guideExtent(TAffine(), 200, 100, 1);
    QCOMPARE(e, TRectD(-120, -70, 120, 70));
    QVERIFY(ViewerDraw::guideExtent(TAffine(0, 0, 0, 0, 0, 0), 200, 100, 1).isEmpty());
  }

  void safeAreaRectangles() {
    const TRectD camera(-100, -50, 100, 50);
    const QList<QList<double>> entries = {{80, 80}, {90, 50, 0, 128, 255}, {70, 70, 1},
                                          {60, 60, 1, 2}, {40}, {}};
    const std::vector<ViewerDraw::SafeAreaRect> rects = ViewerDraw::safeAreaRects(camera, entries);
    QCOMPARE(int(rects.size()), 4);
    QCOMPARE(rects[0].rect, TRectD(-80, -40, 80, 40));
    QCOMPARE(rects[0].color, TPixel32::Red);
    QCOMPARE(rects[1].rect, TRectD(-90, -25, 90, 25));
    QCOMPARE(rects[1].color, TPixel32(0, 128, 255, 255));
    QCOMPARE(rects[2].color, TPixel32::Red);
    QCOMPARE(rects[3].color, TPixel32::Red);
  }

  void cageLevels_data() {
    QTest::addColumn<double>("cameraZ");
    QTest::addColumn<double>("zmin");
    QTest::addColumn<bool>("hasColumn");
    QTest::addColumn<double>("columnZ");
    QTest::addColumn<QList<double>>("levels");
    QTest::newRow("camera at 0, column behind")
        << 0.0 << -500.0 << true << -100.0 << QList<double>{-500, -100, 0, 900};
    QTest::newRow("no column") << 0.0 << -500.0 << false << -100.0 << QList<double>{-500, 0, 900};
    QTest::newRow("column in front of the near level")
        << 0.0 << -500.0 << true << 950.0 << QList<double>{-500, 0, 900};
    QTest::newRow("camera at -900: no stage level") << -900.0 << -1000.0 << false << 0.0
                                                    << QList<double>{-1000, 0};
    QTest::newRow("only the near level") << -950.0 << 100.0 << false << 0.0 << QList<double>{-50};
  }
  void cageLevels() {
    QFETCH(double, cameraZ);
    QFETCH(double, zmin);
    QFETCH(bool, hasColumn);
    QFETCH(double, columnZ);
    QFETCH(QList<double>, levels);
    const std::vector<double> result = ViewerDraw::cameraCageLevels(cameraZ, zmin, hasColumn, columnZ);
    QCOMPARE(QList<double>(result.begin(), result.end()), levels);
  }

  void cageCornersScaleAboutTheCentre() {
    const std::array<TPointD, 4> corners = {TPointD(0, 0), TPointD(200, 0), TPointD(200, 100),
                                            TPointD(0, 100)};
    // At the stage plane with the camera at 0 the cage is the camera itself;
    // 500 units nearer it is half the size.
    QCOMPARE(ViewerDraw::cameraCageCorners(corners, 0, 0)[2], TPointD(200, 100));
    const auto half = ViewerDraw::cameraCageCorners(corners, 0, 500);
    QCOMPARE(half[0], TPointD(50, 25));
    QCOMPARE(half[2], TPointD(150, 75));
  }
};

QTEST_MAIN(TestViewerDraw)
#include "tst_viewerdraw.moc"
