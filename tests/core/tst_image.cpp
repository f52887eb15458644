#include "timage.h"
#include "tpalette.h"

#include <QtTest>

namespace {

TImageP makeImage(TImage::Type type) {
  switch (type) {
  case TImage::RASTER:
    return TRasterImageP(TRasterP(TRaster32P(8, 8)));
  case TImage::KRAVO_RASTER:
    return TKravoImageP(TRasterCM32P(8, 8), TRect(0, 0, 7, 7));
  case TImage::VECTOR:
    return TImageP(new TVectorImage);
  case TImage::MESH:
    return TImageP(new TMeshImage);
  default:
    return TImageP();
  }
}

// A style that overrides nothing it does not have to.
class BareStyle final : public TColorStyle {
public:
  TColorStyle *clone() const override { return new BareStyle; }
};

}  // namespace

Q_DECLARE_METATYPE(TImage::Type)

class ImageTest : public QObject {
  Q_OBJECT

private slots:
  void namedHandlesHoldOnlyTheirKind_data() {
    QTest::addColumn<TImage::Type>("type");
    QTest::newRow("raster") << TImage::RASTER;
    QTest::newRow("colour-mapped") << TImage::KRAVO_RASTER;
    QTest::newRow("vector") << TImage::VECTOR;
    QTest::newRow("mesh") << TImage::MESH;
  }

  void namedHandlesHoldOnlyTheirKind() {
    QFETCH(TImage::Type, type);
    TImageP image = makeImage(type);
    QVERIFY(image);
    QCOMPARE(image->getType(), type);
    QCOMPARE(image->getRefCount(), 1);

    TRasterImageP ri(image);
    TKravoImageP ki(image);
    TVectorImageP vi(image);
    TMeshImageP mi(image);
    TVectorImageP viFromRaw(image.getPointer());
    TMeshImageP miFromRaw(image.getPointer());
    QCOMPARE(bool(ri), type == TImage::RASTER);
    QCOMPARE(bool(ki), type == TImage::KRAVO_RASTER);
    QCOMPARE(bool(vi), type == TImage::VECTOR);
    QCOMPARE(bool(mi), type == TImage::MESH);
    QCOMPARE(bool(viFromRaw), type == TImage::VECTOR);
    QCOMPARE(bool(miFromRaw), type == TImage::MESH);
    // The source plus each handle of the right kind; the others took nothing.
    const bool rawFormToo = type == TImage::VECTOR || type == TImage::MESH;
    QCOMPARE(image->getRefCount(), rawFormToo ? 3 : 2);
  }

  void handleToBaseAndBack() {
    TVectorImageP vi(new TVectorImage);
    {
      TImageP base = vi;
      QCOMPARE(vi->getRefCount(), 2);
      TVectorImageP back(base);
      QVERIFY(back.getPointer() == vi.getPointer());
      QCOMPARE(vi->getRefCount(), 3);
      QVERIFY(base == TImageP(back));
      TRasterImageP wrongKind(base);
      QVERIFY(!wrongKind);
      QCOMPARE(vi->getRefCount(), 3);
    }
    QCOMPARE(vi->getRefCount(), 1);
  }

  void namedHandleMoveActsAsCopy() {
    TMeshImageP source(new TMeshImage);
    TMeshImageP target(std::move(source));
    QVERIFY(source);
    QCOMPARE(target->getRefCount(), 2);
    TMeshImageP assigned;
    assigned = std::move(target);
    QVERIFY(target);
    QCOMPARE(assigned->getRefCount(), 3);
  }

  void rasterImageWrapsRaster() {
    TRaster32P ras(6, 4);
    TRasterImageP ri{TRasterP(ras)};
    QVERIFY(ri);
    QVERIFY(ri->getRaster().getPointer() == ras.getPointer());
    QCOMPARE(ri->getSavebox(), TRect(0, 0, 5, 3));
    ri->setSavebox(TRect(-3, 1, 9, 2));
    QCOMPARE(ri->getSavebox(), TRect(0, 1, 5, 2));
    QVERIFY(!TRasterImageP(TRasterP()));
  }

  void kravoImageClipsSaveBoxAndClones() {
    TRasterCM32P ras(10, 10);
    ras->fill(TPixelCM32(1, 2, 0));
    TKravoImageP ki(ras, TRect(5, 5, 20, 20));
    QVERIFY(ki);
    QCOMPARE(ki->getSavebox(), TRect(5, 5, 9, 9));
    QVERIFY(ki->getCMapped().getPointer() == ras.getPointer());
    ki->setDpi(120, 90);

    TKravoImageP copy(ki->clone());
    QVERIFY(copy->getCMapped().getPointer() != ras.getPointer());
    QCOMPARE(copy->getSavebox(), TRect(5, 5, 9, 9));
    double dx = 0, dy = 0;
    copy->getDpi(dx, dy);
    QCOMPARE(dx, 120.0);
    QCOMPARE(dy, 90.0);
    copy->getCMapped()->clear();
    QCOMPARE(ras->pixels(0)[0], TPixelCM32(1, 2, 0));
    QVERIFY(!TKravoImageP(TRasterCM32P(), TRect(0, 0, 1, 1)));
  }

  void imageHoldsItsPalette() {
    TPaletteP palette(new TPalette);
    {
      TImageP image = makeImage(TImage::VECTOR);
      image->setPalette(palette.getPointer());
      QCOMPARE(palette->getRefCount(), 2);
      TImageP copy(image->cloneImage());
      QVERIFY(copy->getPalette() == palette.getPointer());
      QCOMPARE(palette->getRefCount(), 3);
    }
    QCOMPARE(palette->getRefCount(), 1);
  }

  void defaultLevelHandleHoldsNewLevel() {
    TLevelP level;
    QVERIFY(level);
    QCOMPARE(level->getRefCount(), 1);
    QCOMPARE(level->getFrameCount(), 0);
    QVERIFY(!TLevelP(static_cast<TLevel *>(nullptr)));

    level->setFrame(TFrameId(3), makeImage(TImage::VECTOR));
    level->setFrame(TFrameId(1, 'b'), TImageP());
    level->setFrame(TFrameId(1), makeImage(TImage::MESH));
    QCOMPARE(level->getFrameCount(), 3);
    QList<TFrameId> order;
    for (auto it = level->begin(); it != level->end(); ++it) order << it->first;
    QVERIFY(order == (QList<TFrameId>() << TFrameId(1) << TFrameId(1, 'b') << TFrameId(3)));
    QCOMPARE(level->frame(1)->getType(), TImage::MESH);
    QVERIFY(!level->frame(2));
  }

  void colorStyleDefaults_data() {
    QTest::addColumn<int>("index");
    QTest::newRow("first") << 0;
    QTest::newRow("later") << 5;
    QTest::newRow("negative") << -1;
  }

  void colorStyleDefaults() {
    QFETCH(int, index);
    BareStyle style;
    QVERIFY(!style.hasMainColor());
    QCOMPARE(style.getColorParamCount(), 0);
    QCOMPARE(style.getColorParamValue(index), TPixel32::Black);
    style.setColorParamValue(index, TPixel32::Red);
    style.setMainColor(TPixel32::Red);
    QCOMPARE(style.getMainColor(), TPixel32::Black);
    QCOMPARE(style.getColorParamValue(index), TPixel32::Black);

    TSolidColorStyle solid(TPixel32::Green);
    QVERIFY(solid.hasMainColor());
    QCOMPARE(solid.getColorParamCount(), 1);
    QCOMPARE(solid.getColorParamValue(index), TPixel32::Green);
    solid.setColorParamValue(index, TPixel32::Blue);
    QCOMPARE(solid.getMainColor(), TPixel32::Blue);
  }

  void paletteStylesAndPages() {
    TPaletteP palette(new TPalette);
    QCOMPARE(palette->getPageCount(), 1);
    QCOMPARE(palette->getStyleCount(), 2);
    QCOMPARE(palette->getStyle(1)->getMainColor(), TPixel32::Black);
    QVERIFY(!palette->getStyle(2));
    QVERIFY(!palette->getStyle(-1));

    const int id = palette->addStyle(TPixel32::Red);
    QCOMPARE(id, 2);
    QVERIFY(!palette->getStylePage(id));

    TPalette::Page *page = palette->addPage(L"skin");
    QCOMPARE(page->getName(), std::wstring(L"skin"));
    QCOMPARE(page->getIndex(), 1);
    QCOMPARE(page->addStyle(id), 0);
    QCOMPARE(page->addStyle(id), -1);  // a style sits on one page only
    QCOMPARE(palette->getPage(0)->addStyle(id), -1);
    QCOMPARE(page->addStyle(TPixel32::Blue), 1);
    QCOMPARE(page->getStyleId(1), 3);
    QCOMPARE(page->getStyle(1)->getMainColor(), TPixel32::Blue);
    QVERIFY(palette->getStylePage(3) == page);
    QCOMPARE(page->getStyleId(2), -1);
    QVERIFY(!palette->getPage(2));
  }

  void stylePickerHoldsImageAndPalette() {
    TPaletteP palette(new TPalette);
    TImageP image = makeImage(TImage::KRAVO_RASTER);
    image->setPalette(palette.getPointer());
    {
      StylePicker picker(nullptr, image);
      QVERIFY(picker.getPalette() == palette);
      QCOMPARE(palette->getRefCount(), 3);
      QCOMPARE(image->getRefCount(), 2);
    }
    QCOMPARE(palette->getRefCount(), 2);
    QCOMPARE(image->getRefCount(), 1);
  }
};

QTEST_GUILESS_MAIN(ImageTest)
#include "tst_image.moc"
