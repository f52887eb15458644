// The cleanup engine on generated scans: lines become ink and dust becomes
// paper, a sheet moved on the scanner lands on the same pixels when it is
// placed on its pegs, and the camera test's placement alone.

#include "scanfixture.h"

#include "tcleanupper.h"

#include "tcleanupstyle.h"

#include <QtTest>

namespace {

bool isInk(const TKravoImageP &image, const TPoint &p) {
  return image->getRaster()->pixels(p.y)[p.x].getTone() < 128;
}

// The ink pixels of a and b each have a counterpart in the other within one pixel.
int unmatchedInk(const TKravoImageP &a, const TKravoImageP &b) {
  const TRasterCM32P ra = a->getRaster(), rb = b->getRaster();
  int unmatched = 0;
  for (int pass = 0; pass < 2; ++pass) {
    const TRasterCM32P &from = pass ? rb : ra, &to = pass ? ra : rb;
    for (int y = 0; y < from->getLy(); ++y)
      for (int x = 0; x < from->getLx(); ++x) {
        if (from->pixels(y)[x].getTone() >= 128) continue;
        bool found = false;
        for (int dy = -1; dy <= 1 && !found; ++dy)
          for (int dx = -1; dx <= 1 && !found; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < to->getLx() && ny < to->getLy())
              found = to->pixels(ny)[nx].getTone() < 128;
          }
        unmatched += !found;
      }
  }
  return unmatched;
}

TKravoImageP clean(const CleanupParameters &p, const TRasterImageP &scan, bool *centred = nullptr) {
  std::unique_ptr<CleanupPreprocessedImage> pre(
      TCleanupper::preprocess(p, TPointD(), scan, nullptr));
  if (!pre) return TKravoImageP();
  if (centred) *centred = pre->m_autocentered;
  return TCleanupper::finalize(p, pre.get());
}

}  // namespace

class CleanupperTest : public QObject {
  Q_OBJECT

private slots:
  // Dust of one or two pixels goes with despeckling 2 and stays without it;
  // the lines stay ink in the black line style either way.
  void specksAndLines_data() {
    QTest::addColumn<int>("despeckling");
    QTest::addColumn<bool>("specksRemain");
    QTest::newRow("despeckling 2") << 2 << false;
    QTest::newRow("no despeckling") << 0 << true;
  }
  void specksAndLines() {
    QFETCH(int, despeckling);
    QFETCH(bool, specksRemain);
    CleanupParameters p;
    ScanFixture::setUp(p, false);
    p.m_despeckling = despeckling;
    const TKravoImageP out = clean(p, ScanFixture::makeScan());
    QVERIFY(out);
    QCOMPARE(out->getRaster()->getLx(), 500);
    QCOMPARE(out->getRaster()->getLy(), 350);
    for (const TPoint &line : {ScanFixture::onLine(), ScanFixture::onVertical()}) {
      const TPoint at = ScanFixture::toCamera(line);
      QVERIFY(isInk(out, at));
      QCOMPARE(out->getRaster()->pixels(at.y)[at.x].getInk(), 1);
    }
    for (const TPoint &speck : ScanFixture::specks())
      QCOMPARE(isInk(out, ScanFixture::toCamera(speck)), specksRemain);
    // Paper grain never turns into ink.
    QVERIFY(!isInk(out, ScanFixture::toCamera(TPoint(200, 200))));
  }

  // Light dust, with or without a faint rim, goes as dark dust does: a
  // speck is judged against the paper. Without despeckling it stays, so the
  // scan does carry it.
  void lightSpecksGo_data() {
    QTest::addColumn<bool>("color");
    QTest::addColumn<int>("despeckling");
    QTest::newRow("grey scan") << false << 2;
    QTest::newRow("colour scan, a red line colour") << true << 2;
    QTest::newRow("grey scan, no despeckling") << false << 0;
  }
  void lightSpecksGo() {
    QFETCH(bool, color);
    QFETCH(int, despeckling);
    CleanupParameters p;
    ScanFixture::setUp(p, false);
    p.m_despeckling = despeckling;
    if (color) {
      p.m_lineProcessingMode = CleanupParameters::lpColor;
      p.m_cleanupPalette->getPage(0)->addStyle(new TColorCleanupStyle(TPixel32::Red));
    }
    const TKravoImageP out = clean(p, ScanFixture::makeDustyScan(color));
    QVERIFY(out);
    const TRasterCM32P ras = out->getRaster();
    int dust               = 0;
    for (int y = 0; y < ras->getLy(); ++y)
      for (int x = 0; x < ras->getLx(); ++x)
        if (!ScanFixture::nearLine(TPoint(x, y), true) && ras->pixels(y)[x].getTone() < 255) ++dust;
    if (despeckling)
      QCOMPARE(dust, 0);
    else
      QVERIFY(dust >= int(ScanFixture::lightSpecks().size()));
    const TPoint line = ScanFixture::toCamera(ScanFixture::onLine());
    QVERIFY(isInk(out, line));
    QCOMPARE(ras->pixels(line.y)[line.x].getInk(), 1);
  }

  // Colour lines with an added colour: the paper stays paper (no ink, and
  // white in the colour preview), red lines take the red style, black lines
  // the black one; a colour taken off the palette with "-" is not used.
  void colorModeKeepsPaper_data() {
    QTest::addColumn<bool>("removeRed");
    QTest::newRow("red colour") << false;
    QTest::newRow("red colour removed") << true;
  }
  void colorModeKeepsPaper() {
    QFETCH(bool, removeRed);
    CleanupParameters p;
    ScanFixture::setUp(p, false);
    p.m_lineProcessingMode = CleanupParameters::lpColor;
    TPalette::Page *page   = p.m_cleanupPalette->getPage(0);
    QVERIFY(page);
    const int red = page->getStyleId(page->addStyle(new TColorCleanupStyle(TPixel32::Red)));
    QVERIFY(red > 1);
    if (removeRed) QVERIFY(page->removeStyle(page->search(red)));
    const TRasterImageP scan = ScanFixture::makeDustyScan(true);
    const TKravoImageP out   = clean(p, scan);
    QVERIFY(out);
    const TRasterCM32P ras = out->getRaster();
    int inkedPaper = 0, redPixels = 0;
    for (int y = 0; y < ras->getLy(); ++y)
      for (int x = 0; x < ras->getLx(); ++x) {
        const TPixelCM32 &px = ras->pixels(y)[x];
        if (px.getInk() == red) ++redPixels;
        if (!ScanFixture::nearLine(TPoint(x, y), true) && (px.getTone() < 255 || px.getInk() != 0))
          ++inkedPaper;
      }
    QCOMPARE(inkedPaper, 0);
    const TPoint redLine = ScanFixture::toCamera(ScanFixture::onRedLine());
    QVERIFY(isInk(out, redLine));
    QCOMPARE(ras->pixels(redLine.y)[redLine.x].getInk(), removeRed ? 1 : red);
    if (removeRed) QCOMPARE(redPixels, 0);
    const TPoint line = ScanFixture::toCamera(ScanFixture::onLine());
    QCOMPARE(ras->pixels(line.y)[line.x].getInk(), 1);

    // The preview's colour stage shows white paper.
    TCleanupper *engine = TCleanupper::instance();
    engine->setParameters(&p);
    TRasterImageP tones, input = scan;
    std::unique_ptr<CleanupPreprocessedImage> pre(
        engine->process(input, true, tones, false, true, true, nullptr));
    TRaster32P colors = tones ? engine->processColors(tones->getRaster()) : TRasterP();
    engine->setParameters(nullptr);
    QVERIFY(colors);
    for (const TPoint &paper : {TPoint(150, 250), TPoint(50, 300), TPoint(300, 60)})
      QCOMPARE(colors->pixels(paper.y)[paper.x], TPixel32(255, 255, 255));
  }

  // A sheet moved 12 pixels (and tilted by nothing) cleans to the same
  // pixels once placed on its pegs; without autocentring it moves too.
  void autocenterUndoesAShift_data() {
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::newRow("right") << 12 << 0;
    QTest::newRow("up") << 0 << 12;
    QTest::newRow("left and down") << -12 << -7;
  }
  void autocenterUndoesAShift() {
    QFETCH(int, dx);
    QFETCH(int, dy);
    CleanupParameters p;
    ScanFixture::setUp(p, true);
    bool centred = false;
    const TKravoImageP still = clean(p, ScanFixture::makeScan(), &centred);
    QVERIFY(centred);
    const TKravoImageP moved = clean(p, ScanFixture::makeScan(dx, dy), &centred);
    QVERIFY(centred);
    QCOMPARE(unmatchedInk(still, moved), 0);

    p.m_autocenterType = CleanupParameters::AUTOCENTER_NONE;
    QVERIFY(unmatchedInk(clean(p, ScanFixture::makeScan()), clean(p, ScanFixture::makeScan(dx, dy))) >
            100);
  }

  // No holes where the guide says: autocentring reports failure and the
  // sheet is cleaned where it lies.
  void missingPegsFail() {
    CleanupParameters p;
    ScanFixture::setUp(p, true);
    p.m_pegSide = CleanupParameters::PEGS_TOP;
    bool centred = true;
    const TKravoImageP out = clean(p, ScanFixture::makeScan(), &centred);
    QVERIFY(!centred);
    QVERIFY(isInk(out, ScanFixture::toCamera(ScanFixture::onLine())));
  }

  // The resampled tones and the colour stage through the engine's own
  // parameters: ink in the style's output colour, paper white, specks gone.
  void previewStages() {
    CleanupParameters p;
    ScanFixture::setUp(p, false);
    auto *black = dynamic_cast<TCleanupStyle *>(p.m_cleanupPalette->getStyle(1));
    QVERIFY(black);
    black->setColorParamValue(1, TPixel32(0, 0, 200));
    TCleanupper *engine = TCleanupper::instance();
    engine->setParameters(&p);
    TRasterImageP scan = ScanFixture::makeScan(), tones;
    TAffine aff;
    std::unique_ptr<CleanupPreprocessedImage> pre(
        engine->process(scan, true, tones, false, true, true, &aff));
    engine->setParameters(nullptr);
    QVERIFY(pre && tones);
    const TPointD mapped = aff * TPointD(300, 250);
    QVERIFY(std::abs(mapped.x - 250) < 1e-6 && std::abs(mapped.y - 200) < 1e-6);
    engine->setParameters(&p);
    TRaster32P colors = engine->processColors(tones->getRaster());
    engine->setParameters(nullptr);
    QVERIFY(colors);
    const TPoint line = ScanFixture::toCamera(ScanFixture::onLine());
    QCOMPARE(colors->pixels(line.y)[line.x], TPixel32(0, 0, 200));
    const TPoint speck = ScanFixture::toCamera(ScanFixture::specks().front());
    QVERIFY(TRaster32P(tones->getRaster())->pixels(speck.y)[speck.x].r < 128);
    QCOMPARE(colors->pixels(speck.y)[speck.x], TPixel32(255, 255, 255));
  }

  // The camera test's image keeps the scan's size and puts a moved sheet back.
  void autocenterOnlyPlaces() {
    CleanupParameters p;
    ScanFixture::setUp(p, true);
    TCleanupper *engine = TCleanupper::instance();
    engine->setParameters(&p);
    bool centred = false;
    TRasterImageP placed = engine->autocenterOnly(ScanFixture::makeScan(12, 0), true, centred);
    engine->setParameters(nullptr);
    QVERIFY(centred);
    QCOMPARE(placed->getRaster()->getLx(), ScanFixture::width);
    TRaster32P ras = placed->getRaster();
    QVERIFY(ras->pixels(200)[450].r < 60);   // the vertical line is back at x 450
    QVERIFY(ras->pixels(200)[462].r > 180);  // and not where it was scanned
  }
};

QTEST_GUILESS_MAIN(CleanupperTest)
#include "tst_cleanupper.moc"
