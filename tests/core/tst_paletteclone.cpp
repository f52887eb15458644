#include "tpalette.h"

#include <QtTest>

class PaletteCloneTest : public QObject {
  Q_OBJECT

private slots:
  // A clone shares no style with its source; assigning it back restores
  // styles, pages and keyframes as they were.
  void cloneAndAssign() {
    TPaletteP palette(new TPalette);
    palette->setPaletteName(L"level");
    TPalette::Page *page = palette->addPage(L"extra");
    const int red        = palette->addStyle(TPixel32::Red);
    page->addStyle(red);
    palette->getStyle(red)->setName(L"red");
    palette->setKeyframe(red, 4);

    TPaletteP copy(palette->clone());
    QCOMPARE(copy->getStyleCount(), palette->getStyleCount());
    QVERIFY(copy->getStyle(red) != palette->getStyle(red));
    QCOMPARE(copy->getStyle(red)->getMainColor(), TPixel32::Red);
    QCOMPARE(copy->getStyle(red)->getName(), std::wstring(L"red"));
    QCOMPARE(copy->getStylePage(red)->getName(), std::wstring(L"extra"));
    QVERIFY(copy->isKeyframe(red, 4));
    QCOMPARE(copy->getPaletteName(), std::wstring(L"level"));

    palette->getStyle(red)->setMainColor(TPixel32::Green);
    palette->addStyle(TPixel32::Blue);
    palette->getPage(0)->setName(L"renamed");
    QCOMPARE(copy->getStyle(red)->getMainColor(), TPixel32::Red);

    palette->assign(copy.getPointer());
    QCOMPARE(palette->getStyleCount(), copy->getStyleCount());
    QCOMPARE(palette->getStyle(red)->getMainColor(), TPixel32::Red);
    QVERIFY(palette->getStyle(red) != copy->getStyle(red));
    QCOMPARE(palette->getPage(0)->getName(), std::wstring(L"colors"));
    QCOMPARE(palette->getPage(1)->getPalette(), palette.getPointer());

    palette->assign(palette.getPointer());
    QCOMPARE(palette->getStyle(red)->getMainColor(), TPixel32::Red);
  }
};

QTEST_GUILESS_MAIN(PaletteCloneTest)
#include "tst_paletteclone.moc"
