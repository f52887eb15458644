#include "palettecontroller.h"
#include "tpalettehandle.h"
#include "txshleveltypes.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// A palette with styles 0 .. count - 1 (a new palette has 0 and 1).
TPaletteP makePalette(int count) {
  TPaletteP palette = new TPalette();
  while (palette->getStyleCount() < count) palette->addStyle(TPixel32::Red);
  return palette;
}

}  // namespace

class HandlePaletteTest : public QObject {
  Q_OBJECT

private slots:
  void keptStyleIndex_data() {
    QTest::addColumn<int>("styleCount");
    QTest::addColumn<int>("expected");
    QTest::newRow("the new palette has the style") << 8 << 5;
    QTest::newRow("the new palette lacks it: style 1") << 3 << 1;
  }

  // -1 keeps the style the handle had, but never one the palette lacks.
  void keptStyleIndex() {
    QFETCH(int, styleCount);
    QFETCH(int, expected);
    TPaletteP first  = makePalette(8);
    TPaletteP second = makePalette(styleCount);
    TPaletteHandle handle;
    handle.setPalette(first.getPointer(), 5);
    handle.setPalette(second.getPointer(), -1);
    QCOMPARE(handle.getStyleIndex(), expected);
    QCOMPARE(handle.getStyle(), second->getStyle(expected));
  }

  void noPaletteNoStyle() {
    TPaletteHandle handle;
    QVERIFY(!handle.getPalette());
    QVERIFY(!handle.getStyle());
    handle.setPalette(nullptr, -1);
    QVERIFY(!handle.getStyle());
  }

  void levelPaletteIsCurrentAtFirst() {
    PaletteController controller;
    QVERIFY(controller.getCurrentLevelPalette());
    QVERIFY(controller.getCurrentCleanupPalette());
    QVERIFY(controller.getCurrentLevelPalette() != controller.getCurrentCleanupPalette());
    QCOMPARE(controller.getCurrentPalette(), controller.getCurrentLevelPalette());
  }

  void editingSwitchesTheCurrentHandle() {
    PaletteController controller;
    QSignalSpy spy(&controller, &PaletteController::currentPaletteChanged);
    controller.editCleanupPalette();
    QCOMPARE(controller.getCurrentPalette(), controller.getCurrentCleanupPalette());
    controller.editCleanupPalette();
    QCOMPARE(spy.count(), 1);
    controller.editLevelPalette();
    QCOMPARE(controller.getCurrentPalette(), controller.getCurrentLevelPalette());
    QCOMPARE(spy.count(), 2);
  }

  // A panel's private handle can be made current and then die with its panel.
  void deadHandleGivesWayToTheLevelPalette() {
    PaletteController controller;
    auto own = std::make_unique<TPaletteHandle>();
    controller.setCurrentPalette(own.get());
    QCOMPARE(controller.getCurrentPalette(), own.get());
    QSignalSpy spy(&controller, &PaletteController::currentPaletteChanged);
    own.reset();
    QCOMPARE(controller.getCurrentPalette(), controller.getCurrentLevelPalette());
    QCOMPARE(spy.count(), 1);
  }

  // Once another handle is current, the death of the earlier one changes nothing.
  void replacedHandleIsForgotten() {
    PaletteController controller;
    auto own = std::make_unique<TPaletteHandle>();
    controller.setCurrentPalette(own.get());
    controller.editCleanupPalette();
    QSignalSpy spy(&controller, &PaletteController::currentPaletteChanged);
    own.reset();
    QCOMPARE(controller.getCurrentPalette(), controller.getCurrentCleanupPalette());
    QCOMPARE(spy.count(), 0);
  }

  void defaultPalettes() {
    PaletteController controller;
    QVERIFY(!controller.getDefaultPalette(PLI_XSHLEVEL));
    TPaletteP vector = makePalette(2);
    controller.setDefaultPalette(PLI_XSHLEVEL, vector.getPointer());
    QCOMPARE(controller.getDefaultPalette(PLI_XSHLEVEL), vector.getPointer());
    QVERIFY(!controller.getDefaultPalette(KVX_XSHLEVEL));
    controller.setDefaultPalette(PLI_XSHLEVEL, nullptr);
    QVERIFY(!controller.getDefaultPalette(PLI_XSHLEVEL));
  }
};

QTEST_GUILESS_MAIN(HandlePaletteTest)
#include "tst_handles_palette.moc"
