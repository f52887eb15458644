// Colour separation of one frame: weights, boundaries, the matte and the
// split of the pixels over the pool.

#include "colorseparation.h"

#include <QThreadPool>
#include <QtTest>

#include <cmath>

namespace {

struct Outputs {
  TRaster32P main, sub1, sub2, sub3;
  Outputs(int lx, int ly, bool four)
      : main(lx, ly), sub1(lx, ly), sub2(lx, ly), sub3(four ? TRaster32P(lx, ly) : TRaster32P()) {
    for (TRaster32P r : {main, sub1, sub2, sub3})
      if (r) r->fill(TPixel32(1, 2, 3, 4));  // anything the run must overwrite
  }
  void run(const SeparationParameters &params, const TRaster32P &src, bool preview = false,
           QThreadPool *pool = nullptr) {
    ColorSeparation::separate(params, src, TDimension(src->getLx(), src->getLy()), main, sub1,
                              sub2, sub3, preview, pool);
  }
};

TRaster32P filled(int lx, int ly, const TPixel32 &c) {
  TRaster32P r(lx, ly);
  r->fill(c);
  return r;
}

SeparationParameters noMatte() {
  SeparationParameters p;
  p.doMatte = false;
  return p;
}

}  // namespace

Q_DECLARE_METATYPE(TPixel32)

class TestColorSeparation : public QObject {
  Q_OBJECT

private slots:
  void onePixel_data();
  void onePixel();
  void hardBoundaryKeepsEdgeOnMainSide();
  void matteFallsOffWithDistance_data();
  void matteFallsOffWithDistance();
  void matteRadiusZeroKeepsSeeds();
  void previewMaskColour_data();
  void previewMaskColour();
  void everyPixelCoveredWhateverTheSplit_data();
  void everyPixelCoveredWhateverTheSplit();
  void fourColoursSortsIntoSectors();
  void degenerateColoursDoNotStopTheRun();
};

// The default pens: white paper, black main, red and blue subs.
void TestColorSeparation::onePixel_data() {
  QTest::addColumn<TPixel32>("source");
  QTest::addColumn<TPixel32>("main");
  QTest::addColumn<TPixel32>("sub1");
  QTest::addColumn<TPixel32>("sub2");
  const TPixel32 none = TPixel32::Transparent;
  QTest::newRow("paper") << TPixel32::White << none << none << none;
  QTest::newRow("lighter than paper") << TPixel32(255, 255, 255, 0) << none << none << none;
  QTest::newRow("black") << TPixel32::Black << TPixel32(0, 0, 0, 255) << none << none;
  QTest::newRow("grey 51") << TPixel32(51, 51, 51) << TPixel32(0, 0, 0, 204) << none << none;
  QTest::newRow("red pen") << TPixel32::Red << none << TPixel32(255, 0, 0, 255) << none;
  QTest::newRow("blue pen") << TPixel32::Blue << none << none << TPixel32(0, 0, 255, 255);
}

void TestColorSeparation::onePixel() {
  QFETCH(TPixel32, source);
  Outputs out(1, 1, false);
  out.run(noMatte(), filled(1, 1, source));
  QTEST(out.main->pixels(0)[0], "main");
  QTEST(out.sub1->pixels(0)[0], "sub1");
  QTEST(out.sub2->pixels(0)[0], "sub2");
}

// Paper above the plane y = 0 of the pens; the ray through P meets it at
// x = 2 P.x, so r1 = 0.25 is exactly the main/sub boundary at adjust 3.
void TestColorSeparation::hardBoundaryKeepsEdgeOnMainSide() {
  const QVector3D A(0, 1, 0), M(0, 0, 0), S1(1, 0, 0), S2(0, 0, 1);
  const QVector4D pane = ColorSeparation::getPane(M, S1, S2);
  const QVector3D at = ColorSeparation::separate3_Kernel(QVector3D(0.125f, 0.5f, 0), A, M, S1, S2,
                                                         pane, 3.f, 0.f);
  QCOMPARE(at, QVector3D(0.5f, 0, 0));
  const QVector3D past = ColorSeparation::separate3_Kernel(QVector3D(0.13f, 0.5f, 0), A, M, S1,
                                                           S2, pane, 3.f, 0.f);
  QCOMPARE(past.x(), 0.f);
  QVERIFY(past.y() > 0.3f);
  QCOMPARE(past.z(), 0.f);
}

// A black seed at the left end of a row of grey 204 (main weight 0.2, below
// the threshold): at chessboard distance k <= radius the weight fades by
// (radius - k) / radius, beyond it the preview shows the mask colour.
void TestColorSeparation::matteFallsOffWithDistance_data() {
  QTest::addColumn<int>("distance");
  QTest::addColumn<TPixel32>("expected");
  QTest::newRow("seed") << 0 << TPixel32(0, 0, 0, 255);
  QTest::newRow("1") << 1 << TPixel32(0, 0, 0, 34);
  QTest::newRow("2") << 2 << TPixel32(0, 0, 0, 17);
  QTest::newRow("3 = radius") << 3 << TPixel32(0, 0, 0, 0);
  QTest::newRow("4") << 4 << ColorSeparation::RedMaskColor;
  QTest::newRow("8") << 8 << ColorSeparation::RedMaskColor;
}

void TestColorSeparation::matteFallsOffWithDistance() {
  QFETCH(int, distance);
  TRaster32P src = filled(9, 2, TPixel32(204, 204, 204));
  src->pixels(0)[0] = TPixel32::Black;
  SeparationParameters params;
  params.matteThreshold = 0.5;
  params.matteRadius    = 3;
  Outputs out(9, 2, false);
  out.run(params, src, true);
  QTEST(out.main->pixels(0)[distance], "expected");
}

// Radius 0 divides 0 by 0 in the fall-off: seeds keep their weight.
void TestColorSeparation::matteRadiusZeroKeepsSeeds() {
  TRaster32P src = filled(2, 1, TPixel32(204, 204, 204));
  src->pixels(0)[0] = TPixel32(51, 51, 51);
  SeparationParameters params;
  params.matteThreshold = 0.5;
  Outputs out(2, 1, false);
  out.run(params, src);
  QCOMPARE(out.main->pixels(0)[0], TPixel32(0, 0, 0, 204));
  QCOMPARE(out.main->pixels(0)[1], TPixel32::Transparent);
}

void TestColorSeparation::previewMaskColour_data() {
  QTest::addColumn<double>("saturation");
  QTest::addColumn<bool>("showAlpha");
  QTest::addColumn<TPixel32>("mask");
  QTest::newRow("reddish pen") << 0.5 << false << ColorSeparation::BlueMaskColor;
  QTest::newRow("greyish pen") << 0.1 << false << ColorSeparation::RedMaskColor;
  QTest::newRow("show alpha keeps the mask") << 0.5 << true << ColorSeparation::BlueMaskColor;
}

void TestColorSeparation::previewMaskColour() {
  QFETCH(double, saturation);
  QFETCH(bool, showAlpha);
  double r, g, b;
  hls2rgb(20, 0.5, saturation, &r, &g, &b);
  SeparationParameters params;
  params.mainColor      = TPixel32(int(std::lround(r * 255)), int(std::lround(g * 255)),
                                   int(std::lround(b * 255)));
  params.matteThreshold = 0.5;
  params.showAlpha      = showAlpha;
  TRaster32P src        = filled(2, 1, TPixel32::White);
  src->pixels(0)[1]     = TPixel32::Black;
  Outputs out(2, 1, false);
  out.run(params, src, true);
  QTEST(out.main->pixels(0)[0], "mask");
  // Not a preview: outside the matte is transparent whatever the switches.
  out.run(params, src, false);
  QCOMPARE(out.main->pixels(0)[0], TPixel32::Transparent);
}

void TestColorSeparation::everyPixelCoveredWhateverTheSplit_data() {
  QTest::addColumn<int>("threads");
  QTest::addColumn<int>("lx");
  QTest::addColumn<int>("ly");
  QTest::newRow("1 thread") << 1 << 7 << 3;
  QTest::newRow("1x1 on 8 threads") << 8 << 1 << 1;
  QTest::newRow("21 pixels in 2 tasks") << 5 << 7 << 3;
  QTest::newRow("21 pixels in 4 tasks") << 8 << 7 << 3;
  QTest::newRow("3 pixels in 4 tasks") << 8 << 3 << 1;
}

void TestColorSeparation::everyPixelCoveredWhateverTheSplit() {
  QFETCH(int, threads);
  QFETCH(int, lx);
  QFETCH(int, ly);
  QThreadPool pool;
  pool.setMaxThreadCount(threads);
  Outputs out(lx + 1, ly + 1, false);
  out.run(noMatte(), filled(lx, ly, TPixel32::Black), false, &pool);
  for (int j = 0; j <= ly; ++j)
    for (int i = 0; i <= lx; ++i) {
      const bool inside = i < lx && j < ly;
      // Only the given size is written.
      QCOMPARE(out.main->pixels(j)[i], inside ? TPixel32::Black : TPixel32(1, 2, 3, 4));
      QCOMPARE(out.sub1->pixels(j)[i], inside ? TPixel32::Transparent : TPixel32(1, 2, 3, 4));
    }
}

void TestColorSeparation::fourColoursSortsIntoSectors() {
  TRaster32P src    = filled(4, 1, TPixel32::White);
  src->pixels(0)[0] = TPixel32::Red;
  src->pixels(0)[1] = TPixel32::Blue;
  src->pixels(0)[2] = TPixel32::Green;
  src->pixels(0)[3] = TPixel32::Black;
  Outputs out(4, 1, true);
  out.run(noMatte(), src);
  const TRaster32P outs[4] = {out.main, out.sub1, out.sub2, out.sub3};
  const TPixel32 pens[4]   = {TPixel32::Black, TPixel32::Red, TPixel32::Blue, TPixel32::Green};
  const int pixelOf[4]     = {3, 0, 1, 2};
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i < 4; ++i)
      QCOMPARE(outs[c]->pixels(0)[i], i == pixelOf[c] ? pens[c] : TPixel32::Transparent);
}

void TestColorSeparation::degenerateColoursDoNotStopTheRun() {
  SeparationParameters params = noMatte();
  params.sub1Color = params.sub2Color = params.mainColor;
  params.sub3Color                    = params.paperColor;
  TRaster32P src    = filled(3, 1, TPixel32(90, 40, 200));
  src->pixels(0)[0] = TPixel32::Black;
  for (bool four : {false, true}) {
    Outputs out(3, 1, four);
    out.run(params, src);
    for (TRaster32P r : {out.main, out.sub1, out.sub2, out.sub3})
      if (r)
        for (int i = 0; i < 3; ++i) QVERIFY(r->pixels(0)[i] != TPixel32(1, 2, 3, 4));
  }
}

QTEST_GUILESS_MAIN(TestColorSeparation)
#include "tst_colorseparation.moc"
