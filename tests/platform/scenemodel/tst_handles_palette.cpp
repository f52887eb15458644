#include "palettecontroller.h"
#include "studiopalette.h"
#include "tenv.h"
#include "tpalettehandle.h"
#include "txshleveltypes.h"

#include <QSignalSpy>
#include <QTemporaryDir>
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

  // A fresh profile: levels that keep a palette of their own start from the
  // palette model's styles, raster levels from none; a palette set takes over
  // until it is dropped.
  void defaultPalettes() {
    QTemporaryDir profile;
    QVERIFY(profile.isValid());
    TEnv::setProfileDir(profile.path());
    PaletteController controller;
    for (int type : {int(PLI_XSHLEVEL), int(KVX_XSHLEVEL)}) {
      TPalette *builtIn = controller.getDefaultPalette(type);
      QVERIFY(builtIn && builtIn->getPage(0));
      QCOMPARE(builtIn->getPage(0)->getStyleCount(), 2);
      QCOMPARE(builtIn->getStyle(1)->getMainColor(), TPixel32::Black);
      QCOMPARE(controller.getDefaultPalette(type), builtIn);
    }
    QVERIFY(!controller.getDefaultPalette(OVL_XSHLEVEL));
    QVERIFY(!controller.getDefaultPalette(PLT_XSHLEVEL));
    QVERIFY(!controller.getDefaultPalette(0));

    TPaletteP vector = makePalette(3);
    controller.setDefaultPalette(PLI_XSHLEVEL, vector.getPointer());
    QCOMPARE(controller.getDefaultPalette(PLI_XSHLEVEL), vector.getPointer());
    controller.setDefaultPalette(PLI_XSHLEVEL, nullptr);
    TPalette *again = controller.getDefaultPalette(PLI_XSHLEVEL);
    QVERIFY(again && again != vector.getPointer());
    QCOMPARE(again->getStyleCount(), 2);
    TEnv::setProfileDir(QString());
  }

  // What the user saved as default is what later starts begin with; a
  // damaged file gives the built-in palette.
  void savedDefaultsAreRead_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("file");
    QTest::newRow("vector") << int(PLI_XSHLEVEL) << "vector_default.qsd";
    QTest::newRow("smart raster") << int(KVX_XSHLEVEL) << "smart_raster_default.qsd";
    QTest::newRow("raster") << int(OVL_XSHLEVEL) << "raster_default.qsd";
  }

  void savedDefaultsAreRead() {
    QFETCH(int, type);
    QFETCH(QString, file);
    QTemporaryDir profile;
    QVERIFY(profile.isValid());
    TEnv::setProfileDir(profile.path());
    const TFilePath path = PaletteController::defaultPaletteFile(type);
    QCOMPARE(path, TFilePath(profile.filePath("palettes/" + file)));

    TPaletteP mine = makePalette(4);
    mine->getStyle(3)->setMainColor(TPixel32(10, 20, 30));
    StudioPalette::instance()->save(path, mine.getPointer());
    {
      PaletteController controller;
      TPalette *read = controller.getDefaultPalette(type);
      QVERIFY(read);
      QCOMPARE(read->getStyleCount(), 4);
      QCOMPARE(read->getStyle(3)->getMainColor(), TPixel32(10, 20, 30));
    }

    QFile damaged(path.getQString());
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("<quilbostream><palette>");
    damaged.close();
    {
      PaletteController controller;
      TPalette *read = controller.getDefaultPalette(type);
      if (type == OVL_XSHLEVEL)
        QVERIFY(!read);
      else
        QVERIFY(read && read->getStyleCount() == 2);
    }
    TEnv::setProfileDir(QString());
  }
};

QTEST_GUILESS_MAIN(HandlePaletteTest)
#include "tst_handles_palette.moc"
