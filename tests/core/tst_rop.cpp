// Composing rasters, saving and restoring pieces of them, world and raster
// coordinates, and vector drawings drawn into ink.

#include "texception.h"
#include "timageutils.h"
#include "tpalette.h"
#include "trop.h"
#include "ttileset.h"

#include <QtTest>

Q_DECLARE_METATYPE(TPixelCM32)
Q_DECLARE_METATYPE(TPixel32)
Q_DECLARE_METATYPE(TRectD)
Q_DECLARE_METATYPE(TRect)
Q_DECLARE_METATYPE(TDimension)
Q_DECLARE_METATYPE(TRasterP)

namespace {

TRaster32P filled32(int lx, int ly, const TPixel32 &p) {
  TRaster32P ras(lx, ly);
  ras->fill(p);
  return ras;
}

TRasterCM32P blankCM(int lx, int ly) {
  TRasterCM32P ras(lx, ly);
  ras->clear();
  return ras;
}

// A raster whose every pixel differs from the others.
TRasterCM32P numbered(int lx, int ly) {
  TRasterCM32P ras(lx, ly);
  for (int y = 0; y < ly; ++y)
    for (int x = 0; x < lx; ++x) ras->pixels(y)[x] = TPixelCM32(x + 1, y + 1, 7);
  return ras;
}

bool sameCM(const TRasterCM32P &a, const TRasterCM32P &b) {
  if (a->getSize() != b->getSize()) return false;
  for (int y = 0; y < a->getLy(); ++y)
    for (int x = 0; x < a->getLx(); ++x)
      if (a->pixels(y)[x] != b->pixels(y)[x]) return false;
  return true;
}

}  // namespace

class RopTest : public QObject {
  Q_OBJECT

private slots:
  // Premultiplied colours compose by the upper pixel's matte.
  void overFullColor() {
    TRaster32P out = filled32(4, 4, TPixel32(0, 0, 255, 255));
    TRaster32P up  = filled32(1, 1, TPixel32(128, 0, 0, 128));
    TRop::over(out, up, TPoint(2, 1));
    QCOMPARE(out->pixels(1)[2], TPixel32(128, 0, 127, 255));
    QCOMPARE(out->pixels(1)[1], TPixel32(0, 0, 255, 255));
    QCOMPARE(out->pixels(2)[2], TPixel32(0, 0, 255, 255));
  }

  // Every pixel of a long row composes alike, whatever the matte: opaque
  // replaces, transparent leaves the picture (even with colour in it), the
  // rest rounds to nearest and clamps at full.
  void overFullColorMattes_data() {
    QTest::addColumn<TPixel32>("out");
    QTest::addColumn<TPixel32>("up");
    QTest::addColumn<TPixel32>("expected");
    QTest::newRow("opaque") << TPixel32(1, 2, 3, 4) << TPixel32(5, 6, 7, 255)
                            << TPixel32(5, 6, 7, 255);
    QTest::newRow("transparent with colour")
        << TPixel32(1, 2, 3, 4) << TPixel32(200, 10, 10, 0) << TPixel32(1, 2, 3, 4);
    QTest::newRow("half") << TPixel32(0, 0, 255, 255) << TPixel32(128, 0, 0, 128)
                          << TPixel32(128, 0, 127, 255);
    QTest::newRow("rounds up") << TPixel32(1, 1, 1, 1) << TPixel32(0, 0, 0, 1)
                               << TPixel32(1, 1, 1, 2);
    QTest::newRow("clamps") << TPixel32(255, 255, 255, 255) << TPixel32(250, 0, 0, 10)
                            << TPixel32(255, 245, 245, 255);
  }
  void overFullColorMattes() {
    QFETCH(TPixel32, out);
    QFETCH(TPixel32, up);
    QFETCH(TPixel32, expected);
    TRaster32P outRas = filled32(37, 3, out);
    TRop::over(outRas, filled32(37, 3, up), TPoint(0, 0));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 37; ++x) QCOMPARE(outRas->pixels(y)[x], expected);
  }

  // A raster laid partly outside changes only what lies inside.
  void overClips() {
    TRasterCM32P out = blankCM(4, 4);
    TRasterCM32P up  = blankCM(3, 3);
    up->fill(TPixelCM32(1, 0, 0));
    TRop::over(out, up, TPoint(3, -1));
    int inked = 0;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) inked += out->pixels(y)[x].getInk() == 1;
    QCOMPARE(inked, 2);
    QCOMPARE(out->pixels(0)[3].getInk(), 1);
    QCOMPARE(out->pixels(1)[3].getInk(), 1);
  }

  void overColorMapped_data() {
    QTest::addColumn<TPixelCM32>("below");
    QTest::addColumn<TPixelCM32>("above");
    QTest::addColumn<TPixelCM32>("result");
    const TPixelCM32 blank;
    QTest::newRow("blank keeps what is below")
        << TPixelCM32(1, 3, 40) << blank << TPixelCM32(1, 3, 40);
    QTest::newRow("ink over paint") << TPixelCM32(0, 3, 255) << TPixelCM32(2, 0, 0)
                                    << TPixelCM32(2, 3, 0);
    QTest::newRow("lighter ink stays under darker")
        << TPixelCM32(1, 0, 50) << TPixelCM32(2, 0, 200) << TPixelCM32(1, 0, 50);
    QTest::newRow("paint under existing ink")
        << TPixelCM32(1, 0, 0) << TPixelCM32(0, 5, 255) << TPixelCM32(1, 5, 0);
  }
  void overColorMapped() {
    QFETCH(TPixelCM32, below);
    QFETCH(TPixelCM32, above);
    QFETCH(TPixelCM32, result);
    TRasterCM32P out(1, 1), up(1, 1);
    out->fill(below);
    up->fill(above);
    TRop::over(out, up);
    QCOMPARE(out->pixels(0)[0].getValue(), result.getValue());
  }

  // Scaled by two with the Triangle filter: the ends keep their colours, the
  // pixels between mix them; the box starts at the given point.
  void overTransformed() {
    TRaster32P out = filled32(6, 4, TPixel32::Transparent);
    TRaster32P up(2, 1);
    up->pixels(0)[0] = TPixel32(255, 0, 0, 255);
    up->pixels(0)[1] = TPixel32(0, 0, 255, 255);
    TRop::over(out, up, TPoint(1, 1), TScale(2), TRop::Triangle);
    QCOMPARE(out->pixels(1)[1], TPixel32(255, 0, 0, 255));
    QCOMPARE(out->pixels(2)[1], TPixel32(255, 0, 0, 255));
    QCOMPARE(out->pixels(1)[2], TPixel32(191, 0, 64, 255));
    QCOMPARE(out->pixels(1)[3], TPixel32(64, 0, 191, 255));
    QCOMPARE(out->pixels(1)[4], TPixel32(0, 0, 255, 255));
    QCOMPARE(out->pixels(1)[0], TPixel32::Transparent);
    QCOMPARE(out->pixels(1)[5], TPixel32::Transparent);
    QCOMPARE(out->pixels(3)[2], TPixel32::Transparent);

    // Colour-mapped pixels are never blended.
    TRasterCM32P cmOut = blankCM(4, 4), cmUp(2, 1);
    cmUp->pixels(0)[0] = TPixelCM32(1, 0, 0);
    cmUp->pixels(0)[1] = TPixelCM32(2, 0, 0);
    TRop::over(cmOut, cmUp, TPoint(0, 0), TScale(2), TRop::Triangle);
    QCOMPARE(cmOut->pixels(1)[1].getInk(), 1);
    QCOMPARE(cmOut->pixels(0)[2].getInk(), 2);
  }

  // Ink and paint colours mixed by tone, then laid over the picture.
  void overThroughPalette() {
    TPaletteP palette(new TPalette);  // 0 transparent, 1 black
    const int red = palette->getPage(0)->addStyle(TPixel32(255, 0, 0));
    TRasterCM32P up(4, 1);
    up->pixels(0)[0] = TPixelCM32(1, 0, 0);
    up->pixels(0)[1] = TPixelCM32(0, red, 255);
    up->pixels(0)[2] = TPixelCM32(1, 0, 128);
    up->pixels(0)[3] = TPixelCM32();
    TRaster32P out = filled32(4, 1, TPixel32::White);
    TRop::over(out, up, palette.getPointer());
    QCOMPARE(out->pixels(0)[0], TPixel32(0, 0, 0, 255));
    QCOMPARE(out->pixels(0)[1], TPixel32(255, 0, 0, 255));
    QCOMPARE(out->pixels(0)[2], TPixel32(128, 128, 128, 255));
    QCOMPARE(out->pixels(0)[3], TPixel32::White);

    TRaster32P converted(4, 1);
    TRop::convert(converted, up, palette.getPointer());
    QCOMPARE(converted->pixels(0)[2], TPixel32(0, 0, 0, 127));
    QCOMPARE(converted->pixels(0)[3], TPixel32::Transparent);
  }

  void overRefusesMixedPixels() {
    TRaster32P out(2, 2);
    QVERIFY_EXCEPTION_THROWN(TRop::over(out, blankCM(2, 2)), TRopException);
  }

  // Each block of 2 x 2 pixels of a 3 x 3 raster whose pixel (0, 0) differs
  // from the paper is averaged; the blocks along the right and top edges
  // hold two pixels and one. Colour-mapped pixels average their colours.
  void reduceAveragesBlocks_data() {
    QTest::addColumn<TRasterP>("in");
    QTest::addColumn<TPixel32>("paper");
    QTest::addColumn<TPixel32>("corner");
    TRasterGR8P grey(3, 3);
    grey->fill(TPixelGR8(255));
    grey->pixels(0)[0] = TPixelGR8(55);
    QTest::newRow("grey") << TRasterP(grey) << TPixel32(255, 255, 255, 255)
                          << TPixel32(205, 205, 205, 255);
    TRaster32P full = filled32(3, 3, TPixel32(0, 0, 255, 255));
    full->pixels(0)[0] = TPixel32(200, 101, 0, 255);
    QTest::newRow("32-bit") << TRasterP(full) << TPixel32(0, 0, 255, 255)
                            << TPixel32(50, 25, 191, 255);
    TRasterCM32P mapped = blankCM(3, 3);
    mapped->pixels(0)[0] = TPixelCM32(2, 0, 0);  // style 2 is red
    QTest::newRow("colour-mapped") << TRasterP(mapped) << TPixel32::Transparent
                                   << TPixel32(64, 0, 0, 64);
  }

  void reduceAveragesBlocks() {
    QFETCH(TRasterP, in);
    QFETCH(TPixel32, paper);
    QFETCH(TPixel32, corner);
    TPaletteP palette(new TPalette);
    QCOMPARE(palette->getPage(0)->addStyle(TPixel32(255, 0, 0)), 2);
    const TRasterP out = TRop::reduce(in, 2, palette.getPointer());
    QVERIFY(out);
    QCOMPARE(out->getSize(), TDimension(2, 2));
    const auto pixel = [&out](int x, int y) {
      if (TRasterGR8P grey = out) {
        const int v = grey->pixels(y)[x].value;
        return TPixel32(v, v, v, 255);
      }
      TRaster32P full = out;
      return full ? full->pixels(y)[x] : TPixel32(1, 2, 3, 4);
    };
    QCOMPARE(pixel(0, 0), corner);
    QCOMPARE(pixel(1, 0), paper);
    QCOMPARE(pixel(0, 1), paper);
    QCOMPARE(pixel(1, 1), paper);

    QVERIFY(!TRop::reduce(in, 0));
    QVERIFY(!TRop::reduce(TRasterP(TRaster64P(4, 4)), 2));
  }

  void computeBBox() {
    TRasterCM32P ras = blankCM(6, 5);
    TRect box;
    TRop::computeBBox(ras, box);
    QVERIFY(box.isEmpty());
    ras->pixels(1)[2] = TPixelCM32(1, 0, 0);
    ras->pixels(3)[4] = TPixelCM32(0, 2, 255);
    TRop::computeBBox(ras, box);
    QCOMPARE(box, TRect(2, 1, 4, 3));
  }

  // Saved pieces put back give the pixels of before, wherever they were
  // changed since; pieces are clipped to the source.
  void tilesRestorePixels() {
    TRasterCM32P ras = numbered(8, 8);
    TRasterCM32P before(ras->clone());
    TTileSetCM32 tiles(ras->getSize());
    tiles.add(ras, TRect(2, 2, 4, 4));
    tiles.add(ras, TRect(6, 6, 9, 9));
    tiles.add(nullptr);
    QCOMPARE(tiles.getTileCount(), 2);
    QCOMPARE(tiles.getTile(1)->getRasterBounds(), TRect(6, 6, 7, 7));
    QCOMPARE(tiles.getBBox(), TRect(2, 2, 7, 7));
    QCOMPARE(tiles.getMemorySize(), (9 + 4) * 4);
    TRasterCM32P piece;
    tiles.getTile(0)->getRaster(piece);
    QCOMPARE(piece->getSize(), TDimension(3, 3));

    std::unique_ptr<TTileSetCM32> copy(tiles.clone());
    ras->fill(TPixelCM32(9, 9, 0));
    ras->pixels(0)[0] = before->pixels(0)[0];
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool saved = (x >= 2 && x <= 4 && y >= 2 && y <= 4) || (x >= 6 && y >= 6);
        if (!saved) ras->pixels(y)[x] = before->pixels(y)[x];
      }
    copy->restore(ras);
    QVERIFY(sameCM(ras, before));

    // A full-colour set takes no colour-mapped pixels.
    TTileSetFullColor colorTiles(TDimension(8, 8));
    colorTiles.add(ras, TRect(0, 0, 3, 3));
    QCOMPARE(colorTiles.getTileCount(), 0);
    TRaster32P picture = filled32(8, 8, TPixel32::Red);
    colorTiles.add(picture, TRect(0, 0, 3, 3));
    picture->fill(TPixel32::Blue);
    colorTiles.restore(picture);
    QCOMPARE(picture->pixels(3)[3], TPixel32::Red);
    QCOMPARE(picture->pixels(4)[4], TPixel32::Blue);
  }

  void worldToRaster_data() {
    QTest::addColumn<TDimension>("size");
    QTest::addColumn<TRectD>("world");
    QTest::addColumn<TRect>("raster");
    QTest::newRow("whole even raster") << TDimension(4, 4) << TRectD(-2, -2, 2, 2)
                                       << TRect(0, 0, 3, 3);
    QTest::newRow("odd raster") << TDimension(5, 3) << TRectD(-2, -1, 3, 2) << TRect(0, 0, 4, 2);
    QTest::newRow("fractions widen") << TDimension(10, 10) << TRectD(-0.5, 0.25, 1.5, 1)
                                     << TRect(4, 5, 6, 5);
    QTest::newRow("outside is not clipped") << TDimension(4, 4) << TRectD(2, 2, 4, 3)
                                            << TRect(4, 4, 5, 4);
  }
  void worldToRaster() {
    QFETCH(TDimension, size);
    QFETCH(TRectD, world);
    QFETCH(TRect, raster);
    TKravoImageP cm(blankCM(size.lx, size.ly), TRect());
    TRasterImageP full(TRasterP(filled32(size.lx, size.ly, TPixel32::White)));
    QCOMPARE(KravoImageUtils::convertWorldToRaster(world, cm), raster);
    QCOMPARE(TRasterImageUtils::convertWorldToRaster(world, full), raster);
    const TRectD back = KravoImageUtils::convertRasterToWorld(raster, cm);
    QVERIFY(back.contains(world));
    QCOMPARE(TRasterImageUtils::convertRasterToWorld(raster, full), back);
    QVERIFY(KravoImageUtils::convertWorldToRaster(TRectD(), cm).isEmpty());
  }

  // Strokes become pure ink of their own style where the line passes.
  void vectorToInk() {
    TVectorImageP vi(new TVectorImage);
    TStroke *stroke = new TStroke({TThickPoint(0, 0, 1), TThickPoint(5, 0, 1), TThickPoint(10, 0, 1)});
    stroke->setStyle(3);
    vi->addStroke(stroke);
    TPaletteP palette(new TPalette);
    TKravoImageP ink = KravoImageUtils::vectorToKravoImage(
        vi, TAffine(), palette.getPointer(), TPointD(-2, -2), TDimension(14, 5), nullptr, true);
    QVERIFY(ink);
    QCOMPARE(ink->getPalette(), palette.getPointer());
    TRasterCM32P ras = ink->getRaster();
    QCOMPARE(ras->getSize(), TDimension(14, 5));
    QCOMPARE(ras->pixels(2)[7].getInk(), 3);
    QCOMPARE(ras->pixels(2)[7].getTone(), 0);
    QVERIFY(ras->pixels(4)[7].isPurePaint());
    QCOMPARE(ink->getSavebox(), TRect(1, 1, 12, 2));

    // Doubling the drawing doubles the line's width when thickness follows.
    TKravoImageP wide = KravoImageUtils::vectorToKravoImage(
        vi, TScale(2), palette.getPointer(), TPointD(-4, -4), TDimension(28, 9), nullptr, true);
    QCOMPARE(wide->getSavebox().getLy(), 4);
  }
};

QTEST_GUILESS_MAIN(RopTest)
#include "tst_rop.moc"
