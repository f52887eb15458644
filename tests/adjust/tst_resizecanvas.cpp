// Canvas resize: where the old picture lands for each anchor, what the new
// area holds for each raster kind, the undo block (resolution included), the
// length conversions, and the Canvas Size dialog's flow.

#include "popupfixture.h"

#include "canvassizepopup.h"
#include "peggingwidget.h"
#include "resizecanvas.h"

#include "doublelineedit.h"

#include "kravoscene.h"
#include "tscenehandle.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "timagecache.h"
#include "tundo.h"
#include "tunit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

Q_DECLARE_METATYPE(TDimension)
Q_DECLARE_METATYPE(TPoint)

namespace {

KravoScene *scene() { return TApp::instance()->getCurrentScene()->getScene(); }

// A raster level of the size; its frames are added by the tests.
TXshSimpleLevel *newLevel(int type, const TDimension &size) {
  static int count = 0;
  TXshSimpleLevel *sl =
      scene()->createNewLevel(type, L"L" + std::to_wstring(++count), size, 100)->getSimpleLevel();
  sl->clearFrames();
  sl->getProperties()->setImageRes(size);
  return sl;
}

// Full-colour frame: one opaque red pixel at the top-left corner, the rest
// opaque grey.
template <class Raster, class Pixel>
TImageP rasterFrame(const TDimension &size, Pixel fill, Pixel corner) {
  Raster ras(size.lx, size.ly);
  for (int y = 0; y < size.ly; ++y)
    for (int x = 0; x < size.lx; ++x) ras->pixels(y)[x] = fill;
  ras->pixels(size.ly - 1)[0] = corner;
  auto *image = new TRasterImage(ras);
  image->setDpi(100, 100);
  return image;
}

}  // namespace

class ResizeCanvasTest : public QObject {
  Q_OBJECT

  PopupFixture m_fixture;

private slots:
  void initTestCase() { m_fixture.setUp(); }
  void cleanupTestCase() {
    TApp::instance()->getCurrentLevel()->setLevel(nullptr);
    m_fixture.tearDown();
  }
  void init() {
    TUndoManager::manager()->reset();
    RkGui::ScriptedAnswers::clear();
  }

  void offset_data() {
    QTest::addColumn<TDimension>("from");
    QTest::addColumn<TDimension>("to");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<TPoint>("expected");
    const TDimension d100(100, 100), d105(105, 105), d110(110, 110);
    QTest::newRow("grow at the centre") << d100 << d105 << int(e11) << TPoint(2, 2);
    QTest::newRow("shrink at the centre") << d105 << d100 << int(e11) << TPoint(-2, -2);
    QTest::newRow("top left keeps the top left") << d100 << d110 << int(e00) << TPoint(0, 10);
    QTest::newRow("bottom right") << d100 << d110 << int(e22) << TPoint(10, 0);
    QTest::newRow("top") << d100 << d105 << int(e01) << TPoint(2, 5);
    QTest::newRow("right, cropping") << d105 << d100 << int(e12) << TPoint(-5, -2);
    QTest::newRow("no such anchor") << d100 << d110 << 9 << TPoint(0, 0);
  }
  void offset() {
    QFETCH(TDimension, from);
    QFETCH(TDimension, to);
    QFETCH(int, anchor);
    QFETCH(TPoint, expected);
    QCOMPARE(canvasOffset(from, to, PeggingPositions(anchor)), expected);
  }

  // Each raster kind gains its own blank; the corner pixel moves by the
  // offset; the old dpi stays; one undo gives back every frame and the size,
  // and redo applies them again.
  void resizeAndUndo() {
    const TDimension from(4, 4), to(6, 7);
    TXshSimpleLevel *sl = newLevel(OVL_XSHLEVEL, from);
    sl->setFrame(TFrameId(1), rasterFrame<TRaster32P>(from, TPixel32(9, 9, 9), TPixel32::Red));
    sl->setFrame(TFrameId(2), rasterFrame<TRasterGR8P>(from, TPixelGR8(9), TPixelGR8(1)));
    TRasterCM32P cm(from.lx, from.ly);
    cm->clear();
    cm->pixels(3)[0] = TPixelCM32(1, 0, 0);
    sl->setFrame(TFrameId(3), new TKravoImage(cm, cm->getBounds()));
    const TImageP before[3] = {sl->getFrame(TFrameId(1)), sl->getFrame(TFrameId(2)),
                               sl->getFrame(TFrameId(3))};

    resizeLevelCanvas(sl, to, e00);  // offset (0, 3): corner stays top left
    QCOMPARE(sl->getResolution(), to);
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 1);

    const TRaster32P r32 = TRasterImageP(sl->getFrame(TFrameId(1)))->getRaster();
    QCOMPARE(r32->getSize(), to);
    QCOMPARE(r32->pixels(6)[0], TPixel32::Red);
    QCOMPARE(r32->pixels(3)[3], TPixel32(9, 9, 9));
    QCOMPARE(r32->pixels(0)[0], TPixel32::Transparent);
    QCOMPARE(r32->pixels(6)[5], TPixel32::Transparent);
    double dpix, dpiy;
    TRasterImageP(sl->getFrame(TFrameId(1)))->getDpi(dpix, dpiy);
    QCOMPARE(dpix, 100.0);

    const TRasterGR8P gr = TRasterImageP(sl->getFrame(TFrameId(2)))->getRaster();
    QCOMPARE(int(gr->pixels(6)[0].value), 1);
    QCOMPARE(int(gr->pixels(0)[0].value), 255);
    QCOMPARE(int(gr->pixels(6)[5].value), 255);

    const TKravoImageP ki = sl->getFrame(TFrameId(3));
    QCOMPARE(ki->getCMapped()->pixels(6)[0].getInk(), 1);
    QCOMPARE(ki->getCMapped()->pixels(0)[0].getTone(), 255);
    QCOMPARE(ki->getSavebox(), TRect(0, 6, 0, 6));

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(sl->getResolution(), from);
    for (int i = 0; i < 3; ++i) QCOMPARE(sl->getFrame(TFrameId(i + 1)), before[i]);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(sl->getResolution(), to);
    QCOMPARE(TRasterImageP(sl->getFrame(TFrameId(1)))->getRaster()->getSize(), to);

    // Each record keeps its two pictures in the cache until it is dropped.
    const int cached = TImageCache::instance()->getEntryCount();
    TUndoManager::manager()->reset();
    QCOMPARE(TImageCache::instance()->getEntryCount(), cached - 6);
  }

  // The size comes back on undo even when the first frame holds no picture
  // or the level has no frame at all.
  void resolutionUndoneWithoutFirstPicture() {
    TXshSimpleLevel *sl = newLevel(OVL_XSHLEVEL, TDimension(4, 4));
    sl->setFrame(TFrameId(1), TImageP());
    sl->setFrame(TFrameId(2), rasterFrame<TRaster32P>(TDimension(4, 4), TPixel32::Red,
                                                      TPixel32::Red));
    resizeLevelCanvas(sl, TDimension(8, 8), e11);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(sl->getResolution(), TDimension(4, 4));

    TXshSimpleLevel *empty = newLevel(OVL_XSHLEVEL, TDimension(4, 4));
    resizeLevelCanvas(empty, TDimension(2, 2), e11);
    QCOMPARE(empty->getResolution(), TDimension(2, 2));
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(empty->getResolution(), TDimension(4, 4));
  }

  void lengths_data() {
    QTest::addColumn<double>("length");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("pixels");
    QTest::newRow("2.5 px") << 2.5 << "pixel" << 3;
    QTest::newRow("-2.5 px") << -2.5 << "pixel" << -3;
    QTest::newRow("25.4 mm at 100 dpi") << 25.4 << "mm" << 100;
    QTest::newRow("1 inch at 100 dpi") << 1.0 << "inch" << 100;
  }
  void lengths() {
    QFETCH(double, length);
    QFETCH(QString, unit);
    QFETCH(int, pixels);
    TMeasure *measure = TMeasureManager::instance()->get("canvas.lx");
    QVERIFY(measure->setCurrentUnit(unit == "pixel" ? std::wstring(L"inch") : unit.toStdWString()));
    QCOMPARE(getPixelLength(length, measure, 100, unit), pixels);
    if (unit != "pixel") QVERIFY(qAbs(getMeasuredLength(pixels, measure, 100, unit) - length) < 1e-9);
    QCOMPARE(getMeasuredLength(7, measure, 100, "pixel"), 7.0);
  }

  // The dialog on a 1920 x 1080 level: the same size closes with no edit; a
  // smaller height asks, and Cancel keeps the dialog open; Crop resizes;
  // relative 0 x 0 rewrites every frame; relative -5000 makes the width 1.
  void dialogFlow() {
    TXshSimpleLevel *sl = newLevel(OVL_XSHLEVEL, TDimension(1920, 1080));
    sl->setFrame(TFrameId(1), rasterFrame<TRaster32P>(TDimension(1920, 1080), TPixel32::Red,
                                                      TPixel32::Red));
    TApp::instance()->getCurrentLevel()->setLevel(sl);
    CanvasSizePopup popup;
    popup.show();
    QCOMPARE(popup.findChild<QLabel *>("CurrentWidth")->text(), QString("1920"));
    QCOMPARE(popup.findChild<QLabel *>("CurrentHeight")->text(), QString("1080"));
    auto *width  = popup.findChild<RkGui::DoubleLineEdit *>("NewWidth");
    auto *height = popup.findChild<RkGui::DoubleLineEdit *>("NewHeight");
    auto *relative = popup.findChild<QCheckBox *>("Relative");
    QCOMPARE(width->getValue(), 1920.0);
    QVERIFY(popup.findChild<QPushButton *>("CanvasSizeResize")->isEnabled());

    popup.onOkBtn();
    QVERIFY(!popup.isVisible());
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());

    popup.show();
    width->setText("2000");
    height->setText("1000");
    RkGui::ScriptedAnswers::push(2);
    popup.onOkBtn();
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList("The new canvas size is smaller than the current one.\nDo you want to "
                         "crop the canvas?"));
    QVERIFY(popup.isVisible());
    QCOMPARE(sl->getResolution(), TDimension(1920, 1080));
    RkGui::ScriptedAnswers::push(1);
    popup.onOkBtn();
    QVERIFY(!popup.isVisible());
    QCOMPARE(sl->getResolution(), TDimension(2000, 1000));

    popup.show();
    relative->setChecked(true);
    QCOMPARE(width->getValue(), 0.0);
    RkGui::ScriptedAnswers::clear();
    popup.onOkBtn();
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 2);

    popup.show();
    relative->setChecked(true);
    width->setText("-5000");
    RkGui::ScriptedAnswers::push(1);
    popup.onOkBtn();
    QCOMPARE(sl->getResolution(), TDimension(1, 1000));
  }

  // Without a raster level the dialog says so and Resize is off.
  void noRasterLevel() {
    TApp::instance()->getCurrentLevel()->setLevel(nullptr);
    CanvasSizePopup popup;
    popup.show();
    QVERIFY(!popup.findChild<QPushButton *>("CanvasSizeResize")->isEnabled());
    QVERIFY(popup.findChild<QLabel *>("CanvasSizeNotice")->isVisible());
    popup.onOkBtn();
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
    popup.hide();

    TXshSimpleLevel *sl = newLevel(OVL_XSHLEVEL, TDimension(4, 4));
    TApp::instance()->getCurrentLevel()->setLevel(sl);
    popup.show();
    QVERIFY(popup.findChild<QPushButton *>("CanvasSizeResize")->isEnabled());
    QVERIFY(!popup.findChild<QLabel *>("CanvasSizeNotice")->isVisible());
  }
};

QTEST_MAIN(ResizeCanvasTest)
#include "tst_resizecanvas.moc"
