// The colour-mapped raster operations of match lines and merges, on 8x8
// rasters with known inks and paints: which ink a match line takes, how the
// prevalence weighs lines, erasing and overlaying styles, and resampling.

#include "texception.h"
#include "tpalette.h"
#include "tropcmapped.h"

#include <QtTest>

namespace {

// Paint `paint` everywhere, a line of `ink` on row y at tone `tone`.
TRasterCM32P lineRaster(int ink, int y, int paint = 0, int tone = 0) {
  TRasterCM32P ras(8, 8);
  ras->fill(TPixelCM32(0, paint, 255));
  if (y >= 0)
    for (int x = 0; x < 8; ++x) ras->pixels(y)[x] = TPixelCM32(ink, paint, tone);
  return ras;
}

TPalette *paletteOf(int count) {
  TPalette *palette = new TPalette();
  while (palette->getStyleCount() < count)
    palette->getPage(0)->addStyle(TPixel32(palette->getStyleCount() * 10, 0, 0));
  return palette;
}

}  // namespace

class TRopCmappedTest : public QObject {
  Q_OBJECT

private slots:
  // -1 gives each match ink a new id after the palette; -2 keeps an id whose
  // style has the same colour on both sides; an index uses that style; only
  // the two automatic modes report the inks they laid.
  void matchLineInks_data() {
    QTest::addColumn<int>("inkIndex");
    QTest::addColumn<int>("inkOfLine3");
    QTest::addColumn<int>("inkOfLine5");
    QTest::addColumn<int>("reported");
    QTest::newRow("use style 4") << 4 << 4 << 4 << 0;
    QTest::newRow("add inks") << -1 << 8 << 9 << 2;
    QTest::newRow("merge inks") << -2 << 3 << 8 << 2;
  }
  void matchLineInks() {
    QFETCH(int, inkIndex);
    QFETCH(int, inkOfLine3);
    QFETCH(int, inkOfLine5);
    QFETCH(int, reported);
    TPaletteP target(paletteOf(8)), match(paletteOf(8));
    match->getStyle(5)->setMainColor(TPixel32::Green);
    TRasterCM32P out = lineRaster(1, 0, 2);
    TRasterCM32P up  = lineRaster(3, 3);
    for (int x = 0; x < 8; ++x) up->pixels(5)[x] = TPixelCM32(5, 0, 0);
    std::map<int, int> used;
    TRop::applyMatchLines(out, up, target.getPointer(), match.getPointer(), inkIndex, 0, used);
    QCOMPARE(out->pixels(3)[2].getInk(), inkOfLine3);
    QCOMPARE(out->pixels(5)[2].getInk(), inkOfLine5);
    QCOMPARE(out->pixels(5)[2].getTone(), 0);
    QCOMPARE(out->pixels(5)[2].getPaint(), 2);  // paint never changes
    QCOMPARE(out->pixels(0)[2].getInk(), 1);    // out's own line stays
    QCOMPARE(int(used.size()), reported);
  }

  // Where both have a line, 0 keeps out's, 100 the match line's.
  void prevalence_data() {
    QTest::addColumn<int>("prevalence");
    QTest::addColumn<int>("ink");
    QTest::newRow("keep") << 0 << 1;
    QTest::newRow("cover") << 100 << 3;
  }
  void prevalence() {
    QFETCH(int, prevalence);
    QFETCH(int, ink);
    TRasterCM32P out = lineRaster(1, 4, 0, 40);
    TRasterCM32P up  = lineRaster(3, 4, 0, 40);
    std::map<int, int> used;
    TRop::applyMatchLines(out, up, nullptr, nullptr, 3, prevalence, used);
    QCOMPARE(out->pixels(4)[0].getInk(), ink);
  }

  // A match raster larger than out touches only their common part.
  void matchLargerThanOut() {
    TRasterCM32P out(4, 4);
    out->fill(TPixelCM32());
    TRasterCM32P up = lineRaster(3, 2);
    std::map<int, int> used;
    TRop::applyMatchLines(out, up, nullptr, nullptr, 2, 0, used);
    QCOMPARE(out->pixels(2)[3].getInk(), 2);
  }

  void eraseInks() {
    TRasterCM32P ras = lineRaster(3, 2, 2);
    for (int x = 0; x < 8; ++x) ras->pixels(5)[x] = TPixelCM32(1, 2, 0);
    const std::vector<int> inks{3};
    TRop::eraseColors(ras, &inks, true, false);
    QCOMPARE(ras->pixels(2)[0].getTone(), 255);
    QCOMPARE(ras->pixels(2)[0].getPaint(), 2);
    QCOMPARE(ras->pixels(5)[0].getInk(), 1);
    QCOMPARE(ras->pixels(5)[0].getTone(), 0);
    TRop::eraseColors(ras, &inks, true, true);  // all but ink 3
    QCOMPARE(ras->pixels(5)[0].getTone(), 255);
  }

  void overlay() {
    TRasterCM32P out = lineRaster(1, 1, 2);
    TRasterCM32P up  = lineRaster(3, 6);
    up->pixels(0)[0] = TPixelCM32(0, 4, 255);
    std::map<int, int> used;
    TRop::overlayCmapped(out, up, nullptr, nullptr, used);
    QCOMPARE(out->pixels(6)[0].getInk(), 3);
    QCOMPARE(out->pixels(1)[0].getInk(), 1);
    QCOMPARE(out->pixels(0)[0].getPaint(), 4);
    QCOMPARE(out->pixels(0)[1].getPaint(), 2);
    QCOMPARE(used, (std::map<int, int>{{3, 3}, {4, 4}}));
  }

  // An integer shift moves pixels exactly; a scale of 2 doubles the line;
  // outside the source is blank.
  void resample() {
    TRasterCM32P in = lineRaster(3, 1);
    TRasterCM32P out(8, 8);
    TRop::resample(out, in, TTranslation(2, 3));
    QCOMPARE(out->pixels(4)[5].getInk(), 3);
    QCOMPARE(out->pixels(4)[5].getTone(), 0);
    QCOMPARE(out->pixels(1)[5].getTone(), 255);
    QCOMPARE(out->pixels(4)[0].getTone(), 255);
    TRop::resample(out, in, TScale(2));
    QCOMPARE(out->pixels(2)[6].getTone(), 0);
    QCOMPARE(out->pixels(5)[6].getTone(), 255);
    TRaster32P rgb(8, 8);
    QVERIFY_EXCEPTION_THROWN(TRop::resample(rgb, in, TAffine()), TRopException);
  }
};

QTEST_GUILESS_MAIN(TRopCmappedTest)
#include "tst_tropcmapped.moc"
