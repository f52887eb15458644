#include "stagepainter.h"

#include "imagepainter.h"
#include "kravocheck.h"
#include "kravoscene.h"
#include "onionskinmask.h"
#include "preferences.h"
#include "stage.h"
#include "tdoubleparam.h"
#include "tpalette.h"
#include "tproject.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "txshcell.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <random>

Q_DECLARE_METATYPE(TPixel32)
Q_DECLARE_METATYPE(TAffine)
Q_DECLARE_METATYPE(TRect)

namespace {

TImageP solidRaster(int lx, int ly, const TPixel32 &color) {
  TRaster32P ras(lx, ly);
  ras->fill(color);
  return TRasterImageP(new TRasterImage(ras));
}

// A Kravo drawing: its left half pure ink of style 1, its right half paint
// of style 2.
TImageP inkAndPaint(int lx, int ly) {
  TRasterCM32P ras(lx, ly);
  for (int y = 0; y < ly; ++y)
    for (int x = 0; x < lx; ++x)
      ras->pixels(y)[x] = x < lx / 2 ? TPixelCM32(1, 0, 0) : TPixelCM32(0, 2, 255);
  return TKravoImageP(ras, ras->getBounds());
}

bool near(const TPixel32 &a, const TPixel32 &b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance && std::abs(a.m - b.m) <= tolerance;
}

// Sixty strokes over a 200 x 100 viewer centred on the origin, some running
// out of it, in styles 1 (black) and 2 (a half-transparent blue).
TVectorImageP manyStrokes() {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> x(-110, 110), y(-60, 60), d(-25, 25), w(0.3, 4);
  TVectorImageP vi(new TVectorImage);
  for (int i = 0; i < 60; ++i) {
    const TPointD a(x(random), y(random));
    const TPointD b = a + TPointD(d(random), d(random));
    const TPointD c = b + TPointD(d(random), d(random));
    TStroke *stroke = new TStroke({TThickPoint(a, w(random)), TThickPoint(b, w(random)),
                                   TThickPoint(c, w(random))});
    stroke->setStyle(1 + i % 2);
    vi->addStroke(stroke);
  }
  return vi;
}

// A loop of style 2 filling a shape of style 2 round the centre, 2r wide and
// 1.5r high (as high as wide for a hole), its points thick as given.
TStroke *squareLoop(double r, bool hole, double thick) {
  const double h       = r * (hole ? 1 : 0.75);
  const TPointD c[4]   = {TPointD(-r, -h), TPointD(r, -h), TPointD(r, h), TPointD(-r, h)};
  std::vector<TThickPoint> points;
  for (int k = 0; k < 4; ++k)
    points.push_back(TThickPoint(c[k], thick)),
        points.push_back(TThickPoint((c[k] + c[(k + 1) % 4]) * 0.5, thick));
  points.push_back(points.front());
  TStroke *stroke = new TStroke(points);
  stroke->setStyle(2);
  stroke->setFillStyle(2);
  stroke->setJoinsFillBefore(hole);
  return stroke;
}

QByteArray describe(const TPixel32 &p) {
  return QByteArray::number(p.r) + "," + QByteArray::number(p.g) + "," + QByteArray::number(p.b) +
         "," + QByteArray::number(p.m);
}

}  // namespace

// The viewer is 200 x 100 pixels, one pixel per stage unit; its centre is
// the stage origin. Column 0 shows a 20 x 10 raster at the origin (drawing 1
// red, drawing 2 a blue 10 x 10 square), column 1 a black stroke from
// (50, 0) to (70, 0), 6 units wide, column 2 a Kravo drawing 20 x 10 at
// (0, -30).
class StagePainterTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::shared_ptr<TProject> m_project;
  std::unique_ptr<KravoScene> m_scene;
  TXshSimpleLevel *m_raster = nullptr;
  TXshSimpleLevel *m_vector = nullptr;
  TXshSimpleLevel *m_kravo  = nullptr;
  OnionSkinMask m_osm;
  const TDimension m_size{200, 100};

  TXsheet *xsh() const { return m_scene->getXsheet(); }

  // The picture of the visit at row, probed at viewer pixel (x, y).
  TRaster32P paint(int row, int col, const TRect &clip = TRect(),
                   const TAffine &view = TAffine(), bool checks = false) {
    Stage::VisitArgs a;
    a.m_scene = m_scene.get();
    a.m_xsh   = xsh();
    a.m_row   = row;
    a.m_col   = col;
    a.m_osm   = &m_osm;
    ImagePainter::VisualSettings vs;
    Stage::RasterPainter painter(m_size, view, clip, vs, checks);
    Stage::visit(painter, a);
    m_lastClip = painter.getClipRect();
    return painter.getRaster();
  }
  TRect m_lastClip;

  // The vector drawing alone as the viewer paints it, as a frame of m_vector.
  TRaster32P paintVector(const TVectorImageP &vi) {
    ImagePainter::VisualSettings vs;
    Stage::RasterPainter painter(m_size, TAffine(), TRect(), vs, false);
    Stage::Player player;
    player.m_sl    = m_vector;
    player.m_image = vi;
    painter.onImage(player);
    m_lastClip = painter.getClipRect();
    return painter.getRaster();
  }

  TPixel32 at(const TRaster32P &ras, int x, int y) const {
    x -= m_lastClip.x0, y -= m_lastClip.y0;
    if (!ras || x < 0 || y < 0 || x >= ras->getLx() || y >= ras->getLy())
      return TPixel32(1, 2, 3, 4);  // marks a probe outside the picture
    return ras->pixels(y)[x];
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    m_project = std::make_shared<TProject>();
    QVERIFY(m_project->save(TFilePath(m_dir.path()) + "proj" + "proj.zmrproject"));
  }

  void init() {
    KravoCheck::instance()->setChecks(0);
    KravoCheck::instance()->setColorIndex(-1);
    m_scene = std::make_unique<KravoScene>();
    m_scene->setProject(m_project);
    m_raster = m_scene->createNewLevel(OVL_XSHLEVEL, L"R")->getSimpleLevel();
    m_vector = m_scene->createNewLevel(PLI_XSHLEVEL, L"V")->getSimpleLevel();
    m_kravo  = m_scene->createNewLevel(KVX_XSHLEVEL, L"K")->getSimpleLevel();
    QVERIFY(m_raster && m_vector && m_kravo);
    for (TXshSimpleLevel *sl : {m_raster, m_kravo}) {
      sl->getProperties()->setDpiPolicy(LevelOptions::DP_CustomDpi);
      sl->getProperties()->setDpi(Stage::inch);
    }
    m_raster->setFrame(TFrameId(1), solidRaster(20, 10, TPixel32::Red));
    m_raster->setFrame(TFrameId(2), solidRaster(10, 10, TPixel32::Blue));
    TVectorImageP vi(new TVectorImage);
    vi->addStroke(new TStroke({TThickPoint(50, 0, 3), TThickPoint(60, 0, 3),
                               TThickPoint(70, 0, 3)}));
    // One above the centre shows above it: pictures and strokes have y up.
    vi->addStroke(new TStroke({TThickPoint(50, 30, 3), TThickPoint(60, 30, 3),
                               TThickPoint(70, 30, 3)}));
    m_vector->setFrame(TFrameId(1), vi);
    TPalette *palette = new TPalette;
    palette->addStyle(TPixel32::Green);  // style 2
    m_kravo->setPalette(palette);
    m_kravo->setFrame(TFrameId(1), inkAndPaint(20, 10));
    for (int row = 0; row < 2; ++row) {
      xsh()->setCell(row, 0, TXshCell(m_raster, TFrameId(row + 1)));
      xsh()->setCell(row, 1, TXshCell(m_vector, TFrameId(1)));
      xsh()->setCell(row, 2, TXshCell(m_kravo, TFrameId(1)));
    }
    xsh()->getStageObject(TStageObjectId::ColumnId(2))
        ->getParam(TStageObject::T_Y)
        ->setDefaultValue(-30 / Stage::inch);
    m_osm = OnionSkinMask();
  }

  void composesEachColumnWhereTheCameraPutsIt_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<TPixel32>("expected");
    QTest::newRow("raster centre") << 100 << 50 << TPixel32::Red;
    QTest::newRow("raster corner") << 91 << 46 << TPixel32::Red;
    QTest::newRow("beside the raster") << 88 << 50 << TPixel32::Transparent;
    QTest::newRow("stroke") << 160 << 50 << TPixel32::Black;
    QTest::newRow("above the stroke") << 160 << 58 << TPixel32::Transparent;
    QTest::newRow("raised stroke") << 160 << 80 << TPixel32::Black;
    QTest::newRow("under the raised stroke") << 160 << 20 << TPixel32::Transparent;
    QTest::newRow("Kravo ink") << 95 << 20 << TPixel32::Black;
    QTest::newRow("Kravo paint") << 105 << 20 << TPixel32::Green;
    QTest::newRow("empty") << 20 << 90 << TPixel32::Transparent;
  }

  void composesEachColumnWhereTheCameraPutsIt() {
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(TPixel32, expected);
    const TRaster32P ras = paint(0, 0);
    QVERIFY(ras);
    QCOMPARE(ras->getSize(), m_size);
    QVERIFY2(near(at(ras, x, y), expected), describe(at(ras, x, y)));
  }

  void viewMatrixMovesAndScalesTheScene() {
    // Twice as large, 20 pixels right: the raster spans 100..140, 40..60.
    const TRaster32P ras = paint(0, 0, TRect(), TTranslation(20, 0) * TScale(2));
    QVERIFY(near(at(ras, 101, 50), TPixel32::Red));
    QVERIFY(near(at(ras, 139, 59), TPixel32::Red));
    QVERIFY(near(at(ras, 141, 50), TPixel32::Transparent));
  }

  // A drawing of 16 bits a channel shows its colours, not only its box.
  void sixteenBitDrawing() {
    TRaster64P wide(20, 10);
    wide->fill(TPixel64(65535, 32896, 0, 65535));
    TRasterImageP image(new TRasterImage(wide));
    image->setDpi(Stage::inch, Stage::inch);
    m_raster->setFrame(TFrameId(1), image);
    const TRaster32P ras = paint(0, 0);
    QVERIFY2(near(at(ras, 100, 50), TPixel32(255, 128, 0, 255)), describe(at(ras, 100, 50)));
    QVERIFY2(near(at(ras, 91, 46), TPixel32(255, 128, 0, 255)), describe(at(ras, 91, 46)));
    QVERIFY(near(at(ras, 88, 50), TPixel32::Transparent));
  }

  void opacityAndHiddenColumns() {
    xsh()->getColumn(0)->setOpacity(128);
    xsh()->getColumn(1)->setCamstandVisible(false);
    const TRaster32P ras = paint(0, 0);
    QVERIFY2(near(at(ras, 100, 50), TPixel32(128, 0, 0, 128)), describe(at(ras, 100, 50)));
    QVERIFY(near(at(ras, 160, 50), TPixel32::Transparent));
  }

  void onionSkinGhostIsFadedAndTinted_data() {
    QTest::addColumn<int>("ghostRow");
    QTest::addColumn<int>("colorPreference");
    QTest::newRow("earlier drawing") << 0 << int(backOnionColor);
    QTest::newRow("later drawing") << 2 << int(frontOnionColor);
  }

  void onionSkinGhostIsFadedAndTinted() {
    QFETCH(int, ghostRow);
    QFETCH(int, colorPreference);
    // Row 1 shows the blue 10x10 drawing; rows 0 and 2 the red 20x10 one.
    xsh()->setCell(2, 0, TXshCell(m_raster, TFrameId(1)));
    m_osm.enable(true);
    m_osm.setMos(ghostRow - 1, true);
    const TRaster32P ras = paint(1, 0);
    const double alpha   = 1 - OnionSkinMask::getOnionSkinFade(ghostRow - 1);
    const QColor tint =
        Preferences::instance()->getColorValue(PreferencesItemId(colorPreference));
    // Red half way to the tint, then faded; beside the blue drawing.
    const TPixel32 expected(int((255 + tint.red()) / 2 * alpha + 0.5),
                            int(tint.green() / 2 * alpha + 0.5),
                            int(tint.blue() / 2 * alpha + 0.5), int(255 * alpha + 0.5));
    QVERIFY(near(at(ras, 100, 50), TPixel32::Blue));
    QVERIFY2(near(at(ras, 92, 50), expected, 4),
             describe(at(ras, 92, 50)) + " not " + describe(expected));
  }

  void inksOnlyGhostsShowNoPaint_data() {
    QTest::addColumn<bool>("inksOnly");
    QTest::newRow("inks and paint") << false;
    QTest::newRow("inks only") << true;
  }

  void inksOnlyGhostsShowNoPaint() {
    QFETCH(bool, inksOnly);
    // Row 1 of the Kravo column shows a drawing with nothing drawn; under
    // it the ghost of drawing 1 (ink left, paint right).
    TRasterCM32P blank(20, 10);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 20; ++x) blank->pixels(y)[x] = TPixelCM32();
    m_kravo->setFrame(TFrameId(2), TKravoImageP(blank, blank->getBounds()));
    xsh()->setCell(1, 2, TXshCell(m_kravo, TFrameId(2)));
    xsh()->getColumn(0)->setCamstandVisible(false);
    m_osm.enable(true);
    m_osm.setMos(-1, true);
    Preferences::instance()->setValue(onionInksOnly, inksOnly, false);
    const TRaster32P ras = paint(1, 2);
    Preferences::instance()->setValue(onionInksOnly, false, false);
    QVERIFY2(at(ras, 95, 20).m > 0, describe(at(ras, 95, 20)));
    QCOMPARE(at(ras, 105, 20).m > 0, !inksOnly);
  }

  void boundingBoxOutlinesRasterDrawings() {
    // The red 20x10 raster covers pixels 90..109, 45..54: its edge pixels
    // turn grey, the inside stays red; the stroke has no box.
    Stage::VisitArgs a;
    a.m_scene = m_scene.get();
    a.m_xsh   = xsh();
    a.m_row   = 0;
    a.m_osm   = &m_osm;
    ImagePainter::VisualSettings vs;
    vs.m_showBBox = true;
    Stage::RasterPainter painter(m_size, TAffine(), TRect(), vs, false);
    Stage::visit(painter, a);
    const TRaster32P ras = painter.getRaster();
    m_lastClip           = painter.getClipRect();
    const TPixel32 grey(127, 127, 127);
    for (const TPoint &p : {TPoint(90, 50), TPoint(109, 50), TPoint(100, 45), TPoint(100, 54)})
      QVERIFY2(near(at(ras, p.x, p.y), grey), describe(at(ras, p.x, p.y)));
    QVERIFY(near(at(ras, 100, 50), TPixel32::Red));
    QVERIFY(near(at(ras, 91, 50), TPixel32::Red));
    QVERIFY(near(at(ras, 89, 50), TPixel32::Transparent));
    QVERIFY(near(at(ras, 160, 50), TPixel32::Black));
  }

  void clipBoxLimitsThePicture() {
    const TRect clip(90, 40, 119, 59);
    const TRaster32P ras = paint(0, 0, clip);
    QCOMPARE(ras->getSize(), TDimension(30, 20));
    QVERIFY(near(at(ras, 100, 50), TPixel32::Red));
    QVERIFY(near(at(ras, 115, 50), TPixel32::Transparent));
  }

  void kravoChecksOnTheCurrentColumnOnly_data() {
    QTest::addColumn<int>("checks");
    QTest::addColumn<int>("colorIndex");
    QTest::addColumn<int>("currentColumn");
    QTest::addColumn<TPixel32>("ink");
    QTest::addColumn<TPixel32>("paint");
    QTest::newRow("none") << 0 << -1 << 2 << TPixel32::Black << TPixel32::Green;
    QTest::newRow("ink check") << int(KravoCheck::eInk) << 1 << 2 << TPixel32::Red
                               << TPixel32::Green;
    QTest::newRow("ink #1 check") << int(KravoCheck::eInk1) << -1 << 2 << TPixel32::Red
                                  << TPixel32::Green;
    QTest::newRow("paint check, other style")
        << int(KravoCheck::ePaint) << 3 << 2 << TPixel32::Black << TPixel32::Transparent;
    QTest::newRow("inks only") << int(KravoCheck::eInksOnly) << -1 << 2 << TPixel32::Black
                               << TPixel32::Transparent;
    QTest::newRow("not the current column")
        << int(KravoCheck::eInk) << 1 << 0 << TPixel32::Black << TPixel32::Green;
  }

  void kravoChecksOnTheCurrentColumnOnly() {
    QFETCH(int, checks);
    QFETCH(int, colorIndex);
    QFETCH(int, currentColumn);
    QFETCH(TPixel32, ink);
    QFETCH(TPixel32, paint);
    KravoCheck::instance()->setChecks(checks);
    KravoCheck::instance()->setColorIndex(colorIndex);
    const TRaster32P ras = this->paint(0, currentColumn, TRect(), TAffine(), true);
    QVERIFY2(near(at(ras, 95, 20), ink), describe(at(ras, 95, 20)));
    QVERIFY2(near(at(ras, 105, 20), paint), describe(at(ras, 105, 20)));
  }

  // Strokes drawn again unchanged are laid from what their first paints
  // kept: every paint gives the pixels of the first, over a background that
  // is not blank, at any opacity, filter, view or clip box.
  void repaintedStrokesKeepTheirPixels_data() {
    QTest::addColumn<int>("opacity");
    QTest::addColumn<TPixel32>("filter");
    QTest::addColumn<TAffine>("view");
    QTest::addColumn<TRect>("clip");
    QTest::newRow("plain") << 255 << TPixel32::Transparent << TAffine() << TRect();
    QTest::newRow("faded") << 100 << TPixel32::Transparent << TAffine() << TRect();
    QTest::newRow("filtered") << 255 << TPixel32(255, 128, 0) << TAffine() << TRect();
    QTest::newRow("zoomed and turned")
        << 200 << TPixel32::Transparent << TRotation(17) * TScale(1.7) << TRect();
    QTest::newRow("clipped") << 255 << TPixel32::Transparent << TAffine() << TRect(30, 20, 129, 71);
  }
  void repaintedStrokesKeepTheirPixels() {
    QFETCH(int, opacity);
    QFETCH(TPixel32, filter);
    QFETCH(TAffine, view);
    QFETCH(TRect, clip);
    TPalette *palette = new TPalette;
    palette->addStyle(TPixel32(20, 60, 250, 140));  // style 2
    m_vector->setPalette(palette);
    const TVectorImageP vi = manyStrokes();
    auto paintStrokes = [&](const TVectorImageP &image) {
      ImagePainter::VisualSettings vs;
      Stage::RasterPainter painter(m_size, view, clip, vs, false);
      Stage::Player background;
      background.m_image = solidRaster(200, 100, TPixel32(200, 180, 40, 160));
      painter.onImage(background);
      Stage::Player player;
      player.m_sl            = m_vector;
      player.m_image         = image;
      player.m_opacity       = opacity;
      player.m_filterColor   = filter;
      painter.onImage(player);
      return painter.getRaster();
    };
    auto same = [](const TRaster32P &a, const TRaster32P &b) {
      if (!a || !b || a->getSize() != b->getSize()) return false;
      for (int y = 0; y < a->getLy(); ++y)
        if (memcmp(a->pixels(y), b->pixels(y), a->getLx() * sizeof(TPixel32))) return false;
      return true;
    };
    const TRaster32P first = paintStrokes(vi);
    QVERIFY(first);
    for (int paint = 2; paint <= 4; ++paint)
      QVERIFY2(same(paintStrokes(vi), first), QByteArray::number(paint));

    // A stroke changed after its pixels were kept is drawn as it is now, as
    // the same drawing met for the first time is.
    // Bent through the centre, in view whatever the placement.
    TStroke *moved = vi->getStroke(3);
    moved->setControlPoint(1, TThickPoint(0, 0, 4));
    const TRaster32P changed = paintStrokes(vi);
    TVectorImageP fresh(new TVectorImage);
    for (int i = 0; i < vi->getStrokeCount(); ++i) fresh->addStroke(new TStroke(*vi->getStroke(i)));
    QVERIFY(!same(changed, first));
    QVERIFY(same(changed, paintStrokes(fresh)));
  }

  // A clipping mask clips the same pixels in a repaint of part of the
  // viewer as in a whole one, in any view: column 3 (sixty strokes) masks a
  // full-viewer raster in column 4 and the alpha-locked Kravo drawing of
  // column 5 over it.
  void masksClipAlikeInAnyClipBox_data() {
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<TAffine>("view");
    QTest::addColumn<TRect>("clip");
    QTest::newRow("part") << false << TAffine() << TRect(30, 20, 129, 71);
    QTest::newRow("part, inverted") << true << TAffine() << TRect(30, 20, 129, 71);
    QTest::newRow("zoomed and turned, a corner")
        << false << TRotation(17) * TScale(1.7) << TRect(0, 0, 60, 40);
  }
  void masksClipAlikeInAnyClipBox() {
    QFETCH(bool, inverted);
    QFETCH(TAffine, view);
    QFETCH(TRect, clip);
    TXshSimpleLevel *strokes = m_scene->createNewLevel(PLI_XSHLEVEL, L"M")->getSimpleLevel();
    strokes->setFrame(TFrameId(1), manyStrokes());
    TXshSimpleLevel *full = m_scene->createNewLevel(OVL_XSHLEVEL, L"F")->getSimpleLevel();
    full->getProperties()->setDpiPolicy(LevelOptions::DP_CustomDpi);
    full->getProperties()->setDpi(Stage::inch);
    full->setFrame(TFrameId(1), solidRaster(200, 100, TPixel32(230, 120, 20, 255)));
    xsh()->setCell(0, 3, TXshCell(strokes, TFrameId(1)));
    xsh()->setCell(0, 4, TXshCell(full, TFrameId(1)));
    xsh()->setCell(0, 5, TXshCell(m_kravo, TFrameId(1)));
    const TRaster32P unmasked = paint(0, 0, TRect(), view);
    xsh()->getColumn(3)->setIsMask(true);
    xsh()->getColumn(3)->setInvertedMask(inverted);
    xsh()->getColumn(5)->setAlphaLocked(true);
    const TRaster32P whole = paint(0, 0, TRect(), view);
    const TRaster32P part  = paint(0, 0, clip, view);
    QCOMPARE(part->getSize(), clip.getSize());
    int differing = 0, clipped = 0;
    for (int y = 0; y < whole->getLy(); ++y)
      for (int x = 0; x < whole->getLx(); ++x) {
        if (whole->pixels(y)[x] != unmasked->pixels(y)[x]) ++clipped;
        if (clip.contains(TPoint(x, y)) &&
            part->pixels(y - clip.y0)[x - clip.x0] != whole->pixels(y)[x])
          ++differing;
      }
    QCOMPARE(differing, 0);
    // The mask clipped away much of the raster, and left some of it.
    QVERIFY2(clipped > 2000 && clipped < 19000, QByteArray::number(clipped));
  }

  // A filled shape shows its fill inside its outer loop and none in its
  // hole, under the strokes that bound it.
  void filledShapesShowTheirFill_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<TPixel32>("expected");
    QTest::newRow("filled") << 125 << 50 << TPixel32::Green;
    QTest::newRow("filled, below the hole") << 100 << 30 << TPixel32::Green;
    QTest::newRow("hole") << 100 << 50 << TPixel32::Transparent;
    QTest::newRow("outside") << 150 << 50 << TPixel32::Transparent;
  }
  void filledShapesShowTheirFill() {
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(TPixel32, expected);
    TPalette *palette = new TPalette;
    palette->addStyle(TPixel32::Green);  // style 2
    m_vector->setPalette(palette);
    auto square = [](double r, bool hole) { return squareLoop(r, hole, 0); };
    TVectorImageP vi(new TVectorImage);
    vi->addStroke(square(40, false));
    vi->addStroke(square(10, true));
    const TRaster32P ras = paintVector(vi);
    QVERIFY(ras);
    QVERIFY2(near(at(ras, x, y), expected), describe(at(ras, x, y)));
  }

  // The loops of a filled shape that have no thickness are only its edge:
  // the picture covers the shape's area and nothing past it, as an outline
  // tracing covers its ink. Loops with thickness, and a line of no
  // thickness on its own, still show as lines.
  void bareEdgesAddNothingToTheirShape_data() {
    QTest::addColumn<double>("thick");
    QTest::addColumn<bool>("edgeShown");
    QTest::newRow("no thickness") << 0.0 << false;
    QTest::newRow("thick") << 1.0 << true;
  }
  void bareEdgesAddNothingToTheirShape() {
    QFETCH(double, thick);
    QFETCH(bool, edgeShown);
    TPalette *palette = new TPalette;
    palette->addStyle(TPixel32::Green);  // style 2
    m_vector->setPalette(palette);
    TVectorImageP vi(new TVectorImage);
    vi->addStroke(squareLoop(40, false, thick));
    vi->addStroke(squareLoop(10, true, thick));
    // A line of no thickness, not a loop of any shape, across the top.
    TStroke *line = new TStroke({TThickPoint(-90, 40.5, 0), TThickPoint(0, 40.5, 0),
                                 TThickPoint(90, 40.5, 0)});
    line->setStyle(2);
    vi->addStroke(line);
    const TRaster32P ras = paintVector(vi);
    QVERIFY(ras);
    // The shape spans pixels 60 to 139 across and 20 to 79 up, less the
    // hole's 20 x 20.
    double covered = 0;
    for (int y = 10; y < 88; ++y)
      for (int x = 0; x < 200; ++x) covered += at(ras, x, y).m / 255.0;
    const double area = 80 * 60 - 20 * 20;
    if (edgeShown)
      QVERIFY2(covered > area * 1.05, qPrintable(QString::number(covered)));
    else
      QVERIFY2(std::abs(covered - area) < area * 0.005, qPrintable(QString::number(covered)));
    QCOMPARE(at(ras, 140, 50).m > 0, edgeShown);
    QCOMPARE(at(ras, 109, 50).m > 0, edgeShown);  // inside the hole, by its edge
    QVERIFY(at(ras, 30, 90).m > 0);
  }

  // A Kravo drawing laid pixel for pixel gives what sampling it through an
  // all but identical placement gives, whatever the layer's style.
  void kravoLaidAsSampled_data() {
    QTest::addColumn<int>("opacity");
    QTest::addColumn<TPixel32>("tint");
    QTest::addColumn<TPixel32>("filter");
    QTest::addColumn<bool>("darken");
    QTest::newRow("plain") << 255 << TPixel32::Transparent << TPixel32::Transparent << false;
    QTest::newRow("faded") << 90 << TPixel32::Transparent << TPixel32::Transparent << false;
    QTest::newRow("tinted") << 255 << TPixel32(250, 0, 0) << TPixel32::Transparent << false;
    QTest::newRow("filtered") << 200 << TPixel32::Transparent << TPixel32(0, 255, 128) << false;
    QTest::newRow("darkened") << 255 << TPixel32::Transparent << TPixel32::Transparent << true;
  }
  void kravoLaidAsSampled() {
    QFETCH(int, opacity);
    QFETCH(TPixel32, tint);
    QFETCH(TPixel32, filter);
    QFETCH(bool, darken);
    TPaletteP palette(new TPalette);
    palette->addStyle(TPixel32(20, 200, 90, 180));   // style 2
    palette->addStyle(TPixel32(250, 120, 10, 255));  // style 3
    TRasterCM32P src(300, 40);
    std::mt19937 random(3);
    for (int y = 0; y < src->getLy(); ++y)
      for (int x = 0; x < src->getLx(); ++x) {
        // Runs of one value, empty stretches and mixed tones.
        const int run = (x / 7 + y / 5) % 6;
        src->pixels(y)[x] = run == 0 ? TPixelCM32(0, 0, 255)
                            : run < 3 ? TPixelCM32(1 + run % 2, 3, 0)
                                      : TPixelCM32(1, 2 + run % 2, int(random() % 256));
      }
    ImagePainter::LayerStyle style;
    style.m_palette     = palette.getPointer();
    style.m_opacity     = opacity;
    style.m_tintColor   = tint;
    style.m_filterColor = filter;
    style.m_darken      = darken;
    ImagePainter::VisualSettings vs;
    auto lay = [&](const TAffine &dstToSrc) {
      TRaster32P dst(300, 40);
      for (int y = 0; y < dst->getLy(); ++y)
        for (int x = 0; x < dst->getLx(); ++x)
          dst->pixels(y)[x] = TPixel32((x * 3) % 256, y * 6, 90, 200 + x % 50);
      ImagePainter::overTransformed(dst, dst->getBounds(), src, dstToSrc, style, vs);
      return dst;
    };
    const TRaster32P laid = lay(TAffine()), sampled = lay(TScale(1 + 1e-12));
    for (int y = 0; y < laid->getLy(); ++y)
      for (int x = 0; x < laid->getLx(); ++x)
        QVERIFY2(laid->pixels(y)[x] == sampled->pixels(y)[x],
                 QByteArray::number(x) + "," + QByteArray::number(y) + ": " +
                     describe(laid->pixels(y)[x]) + " against " + describe(sampled->pixels(y)[x]));
  }

  void flushWithoutContextEndsThePicture() {
    ImagePainter::VisualSettings vs;
    Stage::RasterPainter painter(m_size, TAffine(), TRect(), vs, false);
    Stage::Player player;
    player.m_sl  = m_raster;
    player.m_fid = TFrameId(1);
    painter.onImage(player);
    QCOMPARE(painter.getImageCount(), 1);
    painter.flushRasterImages();
    QCOMPARE(painter.getImageCount(), 0);
    QVERIFY(!painter.getRaster());
  }

  void paintImageComposesOnePicture() {
    ImagePainter::VisualSettings vs;
    vs.m_colorMask = ImagePainter::RedChannel;
    TRaster32P out;
    ImagePainter::paintImage(solidRaster(20, 10, TPixel32(200, 10, 10)), TDimension(),
                             TDimension(100, 50), TScale(2), vs, ImagePainter::CompareSettings(),
                             TRect(), &out);
    QVERIFY(out);
    // The red channel alone shows as grey; outside the image the matte is full.
    QVERIFY2(near(out->pixels(25)[50], TPixel32(200, 200, 200)), describe(out->pixels(25)[50]));
    QVERIFY(near(out->pixels(25)[5], TPixel32(0, 0, 0, 255)));
    QVERIFY(near(out->pixels(25)[65], TPixel32(200, 200, 200)));
  }
};

QTEST_MAIN(StagePainterTest)
#include "tst_stagepainter.moc"
