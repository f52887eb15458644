// The raster adjustments: Brightness and Contrast's table and pixel kinds,
// Color Fade's blend, and the shared frame: sample and preview, Apply over a
// cell selection, its undo after the cells moved, and refused selections.

#include "../dialogshot.h"
#include "adjustfixture.h"

#include "adjustlevelspopup.h"
#include "antialiaspopup.h"
#include "binarizepopup.h"
#include "brightnessandcontrastpopup.h"
#include "linesfadepopup.h"

#include "cellselection.h"
#include "levelframesselection.h"

#include "checkbox.h"
#include "commandmanager.h"
#include "colorfield.h"
#include "progressdialog.h"
#include "histogram.h"
#include "intfield.h"
#include "intlineedit.h"

#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "txshlevelhandle.h"
#include "tselectionhandle.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "txsheet.h"
#include "txshcell.h"

#include "tbinarizer.h"
#include "trgbmadjust.h"
#include "tropantialias.h"
#include "timage.h"
#include "tundo.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QPushButton>
#include <QTimer>

#include <memory>

Q_DECLARE_METATYPE(TPixel32)

namespace {

KravoScene *scene() { return TApp::instance()->getCurrentScene()->getScene(); }
TXsheet *xsheet() { return TApp::instance()->getCurrentXsheet()->getXsheet(); }

TXshSimpleLevel *newLevel(int type) {
  static int count = 0;
  TXshSimpleLevel *sl = scene()
                            ->createNewLevel(type, L"R" + std::to_wstring(++count),
                                             TDimension(4, 3), 100)
                            ->getSimpleLevel();
  sl->clearFrames();
  return sl;
}

// A 4 x 3 frame whose pixels all differ, so a drawing restored into the wrong
// frame shows.
TRaster32P pattern(int seed) {
  TRaster32P ras(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      const int m = 255 - 20 * ((x + y + seed) % 3);
      ras->pixels(y)[x] =
          TPixel32((seed * 37 + x * 50) % (m + 1), (y * 90 + seed) % (m + 1), 17 % (m + 1), m);
    }
  return ras;
}

TRasterP rasterOf(TXshSimpleLevel *sl, int frame) {
  TRasterImageP ri = sl->getFrame(TFrameId(frame));
  return ri ? ri->getRaster() : TRasterP();
}

bool sameRaster(const TRasterP &a, const TRasterP &b) {
  if (!a || !b || a->getSize() != b->getSize() || a->getPixelSize() != b->getPixelSize())
    return false;
  for (int y = 0; y < a->getLy(); ++y)
    if (memcmp(a->getRawData(0, y), b->getRawData(0, y), size_t(a->getLx()) * a->getPixelSize()))
      return false;
  return true;
}

QVector<int> entries(const std::vector<int> &lut) {
  QVector<int> out;
  for (int i : {0, 32, 64, 128, 192, 255}) out << lut[i];
  return out;
}

}  // namespace

class RasterAdjustTest : public QObject {
  Q_OBJECT

  AdjustFixture m_fixture;

  void select(int r0, int c0, int r1, int c1) {
    m_fixture.select(new TCellSelection(r0, c0, r1, c1));
  }
  // The only cell: frame 1 of level showing image, selected and current.
  void exposeAlone(TXshSimpleLevel *level, TImage *image) {
    level->setFrame(TFrameId(1), image);
    xsheet()->setCell(0, 0, TXshCell(level, TFrameId(1)));
    select(0, 0, 0, 0);
  }

private slots:
  void initTestCase() { m_fixture.setUp(); }
  void cleanupTestCase() { m_fixture.tearDown(); }
  void init() { m_fixture.reset(); }

  void lut_data() {
    QTest::addColumn<int>("brightness");
    QTest::addColumn<int>("contrast");
    QTest::addColumn<QVector<int>>("expected");
    QTest::newRow("contrast 64") << 0 << 64 << QVector<int>{0, 7, 31, 128, 224, 255};
    QTest::newRow("brightness 10") << 10 << 0 << QVector<int>{20, 49, 79, 138, 196, 255};
    QTest::newRow("darker, flatter") << -20 << -30 << QVector<int>{0, 38, 66, 112, 154, 202};
    QTest::newRow("both 50") << 50 << 50 << QVector<int>{85, 115, 146, 199, 237, 255};
    QTest::newRow("hard threshold") << 0 << 127 << QVector<int>{0, 0, 0, 177, 255, 255};
    QTest::newRow("no contrast") << 0 << -127 << QVector<int>{127, 127, 127, 127, 127, 127};
    QTest::newRow("white") << 127 << 0 << QVector<int>{255, 255, 255, 255, 255, 255};
    QTest::newRow("black") << -127 << 0 << QVector<int>{0, 0, 0, 0, 0, 0};
  }
  void lut() {
    QFETCH(int, brightness);
    QFETCH(int, contrast);
    QFETCH(QVector<int>, expected);
    std::vector<int> table(256);
    BrightnessContrast::my_compute_lut(contrast / 127.0, brightness / 127.0, table);
    QCOMPARE(entries(table), expected);

    // The same through the operation, on opaque grey pixels.
    TRaster32P ras(6, 1);
    for (int i = 0; i < 6; ++i) {
      const int v        = QVector<int>{0, 32, 64, 128, 192, 255}[i];
      ras->pixels(0)[i] = TPixel32(v, v, v, 255);
    }
    BrightnessContrast::onChange(ras, ras, contrast, brightness);
    for (int i = 0; i < 6; ++i) QCOMPARE(int(ras->pixels(0)[i].g), expected[i]);
  }

  void identityTable_data() {
    QTest::addColumn<int>("size");
    QTest::newRow("8 bit") << 256;
    QTest::newRow("16 bit") << 65536;
  }
  void identityTable() {
    QFETCH(int, size);
    std::vector<int> table(size);
    BrightnessContrast::my_compute_lut(0, 0, table);
    for (int i = 0; i < size; ++i)
      if (table[i] != i) QFAIL(qPrintable(QString("entry %1 is %2").arg(i).arg(table[i])));
  }

  // RGBM pixels are looked up straight and premultiplied again. 64-bit: the
  // identity gives every pixel back and half coverage is not darkened twice;
  // 32-bit keeps its one-step loss through the matte.
  void premultipliedPixels_data() {
    QTest::addColumn<bool>("wide");
    QTest::addColumn<int>("brightness");
    QTest::addColumn<QVector<int>>("in");  // r, g, b, m
    QTest::addColumn<QVector<int>>("expected");
    QTest::newRow("64: identity, half covered")
        << true << 0 << QVector<int>{10000, 20000, 32768, 32768}
        << QVector<int>{10000, 20000, 32768, 32768};
    QTest::newRow("64: identity, faint") << true << 0 << QVector<int>{3, 7, 1, 9}
                                         << QVector<int>{3, 7, 1, 9};
    QTest::newRow("64: identity, opaque") << true << 0 << QVector<int>{1, 30000, 65535, 65535}
                                          << QVector<int>{1, 30000, 65535, 65535};
    QTest::newRow("64: white, half covered")
        << true << 127 << QVector<int>{0, 100, 32768, 32768}
        << QVector<int>{32768, 32768, 32768, 32768};
    QTest::newRow("64: transparent is never written")
        << true << 127 << QVector<int>{5, 6, 7, 0} << QVector<int>{5, 6, 7, 0};
    QTest::newRow("32: identity loses a step through the matte")
        << false << 0 << QVector<int>{19, 19, 19, 131} << QVector<int>{18, 18, 18, 131};
    QTest::newRow("32: transparent is never written")
        << false << 127 << QVector<int>{1, 2, 3, 0} << QVector<int>{1, 2, 3, 0};
    // A channel above its matte would index past the table.
    QTest::newRow("32: malformed pixel")
        << false << 127 << QVector<int>{250, 0, 0, 10} << QVector<int>{10, 10, 10, 10};
  }
  void premultipliedPixels() {
    QFETCH(bool, wide);
    QFETCH(int, brightness);
    QFETCH(QVector<int>, in);
    QFETCH(QVector<int>, expected);
    QVector<int> out;
    if (wide) {
      TRaster64P ras(1, 1);
      ras->pixels(0)[0] = TPixel64(in[0], in[1], in[2], in[3]);
      BrightnessContrast::onChange(ras, ras, 0, brightness);
      const TPixel64 p = ras->pixels(0)[0];
      out              = {p.r, p.g, p.b, p.m};
    } else {
      TRaster32P ras(1, 1);
      ras->pixels(0)[0] = TPixel32(in[0], in[1], in[2], in[3]);
      BrightnessContrast::onChange(ras, ras, 0, brightness);
      const TPixel32 p = ras->pixels(0)[0];
      out              = {p.r, p.g, p.b, p.m};
    }
    QCOMPARE(out, expected);
  }

  void colorFade_data() {
    QTest::addColumn<TPixel32>("color");
    QTest::addColumn<int>("intensity");
    QTest::addColumn<TPixel32>("in");
    QTest::addColumn<TPixel32>("expected");
    const TPixel32 opaque(200, 100, 50, 255);
    QTest::newRow("intensity 0") << TPixel32::Red << 0 << opaque << opaque;
    QTest::newRow("black at 100") << TPixel32::Black << 100 << opaque << TPixel32(0, 0, 0, 255);
    QTest::newRow("red at 50") << TPixel32::Red << 50 << opaque << TPixel32(228, 50, 25, 255);
    QTest::newRow("red on half cover")
        << TPixel32::Red << 100 << TPixel32(100, 50, 0, 128) << TPixel32(128, 0, 0, 128);
    QTest::newRow("half red") << TPixel32(255, 0, 0, 128) << 100 << TPixel32(100, 50, 0, 128)
                              << TPixel32(64, 0, 0, 64);
    QTest::newRow("transparent colour")
        << TPixel32::Transparent << 100 << opaque << TPixel32::Transparent;
  }
  void colorFade() {
    QFETCH(TPixel32, color);
    QFETCH(int, intensity);
    QFETCH(TPixel32, in);
    QFETCH(TPixel32, expected);
    TRaster32P ras(1, 1);
    ras->pixels(0)[0] = in;
    LinesFade::onChange(ras, ras, color, intensity);
    QCOMPARE(ras->pixels(0)[0], expected);
  }

  // The swatch follows the current cell; moving a field and back shows the
  // untouched sample again.
  void previewReadsTheUntouchedSample() {
    TXshSimpleLevel *a = newLevel(OVL_XSHLEVEL);
    exposeAlone(a, new TRasterImage(pattern(1)));

    BrightnessAndContrastPopup popup;
    popup.show();
    QVERIFY(popup.startRaster());
    QVERIFY(popup.findChild<QPushButton *>("AdjustApply")->isEnabled());
    const TRasterP shown = popup.swatch()->raster()->clone();
    TRaster32P expected  = pattern(1);
    BrightnessContrast::onChange(expected, expected, 0, 0);
    QVERIFY(sameRaster(shown, expected));
    for (int v : {40, -90, 127}) {
      popup.brightnessField()->setValue(v);
      popup.onValuesChanged(true);
    }
    QVERIFY(!sameRaster(popup.swatch()->raster(), shown));
    popup.brightnessField()->setValue(0);
    popup.onValuesChanged(false);
    QVERIFY(sameRaster(popup.swatch()->raster(), shown));
    QVERIFY(sameRaster(rasterOf(a, 1), pattern(1)));

    popup.hide();
    QVERIFY(!popup.startRaster());
    QVERIFY(!popup.swatch()->raster());
  }

  // Each drawing changes once however often it is exposed; after the columns
  // are reordered one undo restores exactly the changed drawings, and redo
  // changes them again.
  void applyThenReorderAndUndo() {
    TXshSimpleLevel *a = newLevel(OVL_XSHLEVEL), *b = newLevel(OVL_XSHLEVEL),
                    *c = newLevel(OVL_XSHLEVEL);
    a->setFrame(TFrameId(1), new TRasterImage(pattern(1)));
    a->setFrame(TFrameId(2), new TRasterImage(pattern(2)));
    b->setFrame(TFrameId(1), new TRasterImage(pattern(3)));
    c->setFrame(TFrameId(1), new TRasterImage(pattern(4)));
    xsheet()->setCell(0, 0, TXshCell(a, TFrameId(1)));
    xsheet()->setCell(1, 0, TXshCell(a, TFrameId(1)));
    xsheet()->setCell(2, 0, TXshCell(a, TFrameId(2)));
    xsheet()->setCell(0, 1, TXshCell(b, TFrameId(1)));
    xsheet()->setCell(0, 2, TXshCell(c, TFrameId(1)));
    select(0, 0, 2, 1);

    BrightnessAndContrastPopup popup;
    popup.show();
    popup.brightnessField()->setValue(30);
    popup.contrastField()->setValue(50);
    popup.findChild<QPushButton *>("AdjustApply")->click();
    QVERIFY(!popup.isVisible());
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 1);

    TRaster32P once = pattern(1);
    BrightnessContrast::onChange(once, once, 50, 30);
    QVERIFY(sameRaster(rasterOf(a, 1), once));  // exposed twice, changed once
    const TRasterP changed[3] = {rasterOf(a, 1)->clone(), rasterOf(a, 2)->clone(),
                                 rasterOf(b, 1)->clone()};
    QVERIFY(!sameRaster(changed[1], pattern(2)));
    QVERIFY(!sameRaster(changed[2], pattern(3)));

    xsheet()->moveColumn(2, 0);  // c now where a was
    xsheet()->moveColumn(2, 1);
    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(sameRaster(rasterOf(a, 1), pattern(1)));
    QVERIFY(sameRaster(rasterOf(a, 2), pattern(2)));
    QVERIFY(sameRaster(rasterOf(b, 1), pattern(3)));
    QVERIFY(sameRaster(rasterOf(c, 1), pattern(4)));

    QVERIFY(TUndoManager::manager()->redo());
    QVERIFY(sameRaster(rasterOf(a, 1), changed[0]));
    QVERIFY(sameRaster(rasterOf(a, 2), changed[1]));
    QVERIFY(sameRaster(rasterOf(b, 1), changed[2]));
    QVERIFY(sameRaster(rasterOf(c, 1), pattern(4)));
  }

  // Return in a value field previews the value and leaves the drawings and
  // the dialog as they are: only Apply applies.
  void returnInAFieldDoesNotApply() {
    TXshSimpleLevel *a = newLevel(OVL_XSHLEVEL);
    exposeAlone(a, new TRasterImage(pattern(1)));
    BrightnessAndContrastPopup popup;
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    QLineEdit *field = popup.findChild<QWidget *>("Brightness")->findChild<QLineEdit *>();
    QVERIFY(field);
    field->selectAll();
    QTest::keyClicks(field, "40");
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(popup.brightnessField()->getValue(), 40);
    QVERIFY(popup.isVisible());
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
    QVERIFY(sameRaster(rasterOf(a, 1), pattern(1)));
  }

  // Level-strip frames change with undo records too, the sample being the
  // current level frame.
  void applyToLevelStripFrames() {
    TXshSimpleLevel *a = newLevel(OVL_XSHLEVEL);
    for (int f : {1, 2, 3}) a->setFrame(TFrameId(f), new TRasterImage(pattern(f)));
    TApp::instance()->getCurrentLevel()->setLevel(a);
    TApp::instance()->getCurrentFrame()->setFid(TFrameId(2));
    auto *strip = new LevelFramesSelection();
    strip->select(TFrameId(1));
    strip->select(TFrameId(3));
    m_fixture.select(strip);
    LinesFadePopup popup;
    popup.show();
    QVERIFY(popup.startRaster());
    QVERIFY(sameRaster(popup.startRaster(), pattern(2)));
    popup.findChild<QPushButton *>("AdjustApply")->click();
    QVERIFY(!sameRaster(rasterOf(a, 1), pattern(1)));
    QVERIFY(sameRaster(rasterOf(a, 2), pattern(2)));
    QVERIFY(!sameRaster(rasterOf(a, 3), pattern(3)));
    QVERIFY(TUndoManager::manager()->undo());
    for (int f : {1, 2, 3}) QVERIFY(sameRaster(rasterOf(a, f), pattern(f)));
    TApp::instance()->getCurrentLevel()->setLevel(nullptr);
  }

  // A drawing given a picture of another size since the change is left alone.
  void undoSkipsAResizedDrawing() {
    TXshSimpleLevel *a = newLevel(OVL_XSHLEVEL);
    exposeAlone(a, new TRasterImage(pattern(1)));
    LinesFadePopup popup;
    popup.show();
    popup.findChild<QPushButton *>("AdjustApply")->click();
    TRaster32P bigger(8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) bigger->pixels(y)[x] = TPixel32::Green;
    a->setFrame(TFrameId(1), new TRasterImage(bigger));
    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(sameRaster(rasterOf(a, 1), bigger));
  }

  // Nothing the dialog may change: the error, no history, the dialog stays.
  void invalidSelection_data() {
    QTest::addColumn<bool>("fade");
    QTest::addColumn<int>("levelType");
    QTest::newRow("brightness on vector frames") << false << int(PLI_XSHLEVEL);
    QTest::newRow("fade on 64-bit frames") << true << int(OVL_XSHLEVEL);
  }
  void invalidSelection() {
    QFETCH(bool, fade);
    QFETCH(int, levelType);
    TXshSimpleLevel *sl = newLevel(levelType);
    if (levelType == PLI_XSHLEVEL)
      exposeAlone(sl, new TVectorImage());
    else
      exposeAlone(sl, new TRasterImage(TRaster64P(4, 3)));
    std::unique_ptr<RasterAdjustPopup> popup;
    if (fade)
      popup.reset(new LinesFadePopup);
    else
      popup.reset(new BrightnessAndContrastPopup);
    popup->show();
    QVERIFY(!popup->findChild<QPushButton *>("AdjustApply")->isEnabled());
    popup->apply();
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList{"The current selection is invalid."});
    QVERIFY(popup->isVisible());
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
  }

  void binarizeNothingCollectable() {
    TXshSimpleLevel *sl = newLevel(PLI_XSHLEVEL);
    exposeAlone(sl, new TVectorImage());
    BinarizePopup popup;
    popup.show();
    const int steps = TUndoManager::manager()->getHistoryCount();
    popup.apply();
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList{"No raster frames selected"});
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), steps);
    QVERIFY(popup.isVisible());
  }

  // The sample follows the current frame; a new sample drops the preview.
  void binarizeSampleFollowsTheFrame() {
    TXshSimpleLevel *a = newLevel(OVL_XSHLEVEL);
    for (int f : {1, 2}) {
      a->setFrame(TFrameId(f), new TRasterImage(pattern(f)));
      xsheet()->setCell(f - 1, 0, TXshCell(a, TFrameId(f)));
    }
    select(0, 0, 1, 0);
    BinarizePopup popup;
    popup.show();
    QVERIFY(sameRaster(popup.sample(), pattern(1)));
    popup.previewCheckBox()->setChecked(true);
    QVERIFY(popup.preview());
    QVERIFY(popup.swatch()->raster().getPointer() == popup.preview().getPointer());
    TApp::instance()->getCurrentFrame()->setFrame(1);
    QVERIFY(sameRaster(popup.sample(), pattern(2)));
    QVERIFY(!popup.previewCheckBox()->isChecked());
    QVERIFY(!popup.preview());
    QVERIFY(popup.swatch()->raster().getPointer() == popup.sample().getPointer());
  }

  // A drawing exposed in several cells is collected once; frames come level
  // by level, each level's in frame-id order.
  void binarizeCollectsEachFrameOnce() {
    TXshSimpleLevel *a = newLevel(OVL_XSHLEVEL), *b = newLevel(OVL_XSHLEVEL);
    for (int f : {1, 2, 3}) {
      a->setFrame(TFrameId(f), new TRasterImage(pattern(f)));
      b->setFrame(TFrameId(f), new TRasterImage(pattern(f + 3)));
    }
    xsheet()->setCell(0, 0, TXshCell(b, TFrameId(3)));
    xsheet()->setCell(1, 0, TXshCell(a, TFrameId(2)));
    xsheet()->setCell(2, 0, TXshCell(b, TFrameId(1)));
    xsheet()->setCell(0, 1, TXshCell(a, TFrameId(2)));
    xsheet()->setCell(1, 1, TXshCell(b, TFrameId(3)));
    xsheet()->setCell(2, 1, TXshCell(a, TFrameId(1)));
    select(0, 0, 2, 1);
    BinarizePopup popup;
    QCOMPARE(popup.getSelectedFrames(), 4);
    QList<QPair<TXshSimpleLevel *, int>> got;
    for (const auto &frame : popup.frames())
      got << qMakePair(frame.first.getPointer(), frame.second.getNumber());
    TXshSimpleLevel *first = std::min(a, b), *second = std::max(a, b);
    auto numbers = [](TXshSimpleLevel *sl, TXshSimpleLevel *a) {
      return sl == a ? QList<int>{1, 2} : QList<int>{1, 3};
    };
    QList<QPair<TXshSimpleLevel *, int>> expected;
    for (TXshSimpleLevel *sl : {first, second})
      for (int n : numbers(sl, a)) expected << qMakePair(sl, n);
    QCOMPARE(got, expected);
  }

  // Level-strip frames get undo records too; Cancel stops between frames,
  // and one undo gives back the frames already binarized.
  void binarizeLevelStripAndCancel() {
    TXshSimpleLevel *a = newLevel(OVL_XSHLEVEL);
    for (int f : {1, 2, 3}) a->setFrame(TFrameId(f), new TRasterImage(pattern(f)));
    TApp::instance()->getCurrentLevel()->setLevel(a);
    LevelFramesSelection strip;
    for (int f : {1, 2, 3}) strip.select(TFrameId(f));
    strip.makeCurrent();

    BinarizePopup popup;
    popup.show();
    // The run shows its progress window, then processes events: cancel as
    // soon as the second frame has been reported.
    QTimer::singleShot(0, [] {
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *progress = qobject_cast<RkGui::ProgressDialog *>(w))
          QObject::connect(progress, &RkGui::ProgressDialog::valueChanged, progress,
                           [progress](int value) {
                             if (value == 1) progress->cancel();
                           });
    });
    popup.apply();
    QVERIFY(popup.isVisible());
    for (int f : {1, 2}) {
      TRaster32P expected = pattern(f);
      TBinarizer().process(expected);
      QVERIFY2(sameRaster(rasterOf(a, f), expected), qPrintable(QString::number(f)));
    }
    QVERIFY(sameRaster(rasterOf(a, 3), pattern(3)));
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 1);
    QVERIFY(TUndoManager::manager()->undo());
    for (int f : {1, 2, 3}) QVERIFY(sameRaster(rasterOf(a, f), pattern(f)));
    strip.makeNotCurrent();
    TApp::instance()->getCurrentLevel()->setLevel(nullptr);
  }

  void levels_data() {
    QTest::addColumn<QVector<int>>("params");  // channel, in0, in1, out0, out1
    QTest::addColumn<TPixel32>("in");
    QTest::addColumn<TPixel32>("expected");
    QTest::newRow("neutral keeps a half-covered pixel")
        << QVector<int>{} << TPixel32(19, 60, 131, 131) << TPixel32(19, 60, 131, 131);
    QTest::newRow("red input 30..220 stretched")
        << QVector<int>{1, 30, 220, 0, 255} << TPixel32(125, 30, 220, 255)
        << TPixel32(128, 30, 220, 255);
    QTest::newRow("below and above the input range")
        << QVector<int>{1, 30, 220, 0, 255} << TPixel32(10, 0, 0, 255) << TPixel32(0, 0, 0, 255);
    QTest::newRow("colour output narrowed")
        << QVector<int>{0, 0, 255, 100, 200} << TPixel32(0, 255, 51, 255)
        << TPixel32(100, 200, 120, 255);
    QTest::newRow("matte halved, colour follows")
        << QVector<int>{4, 0, 255, 0, 128} << TPixel32(255, 0, 0, 255)
        << TPixel32(128, 0, 0, 128);
  }
  void levels() {
    QFETCH(QVector<int>, params);
    QFETCH(TPixel32, in);
    QFETCH(TPixel32, expected);
    int in0[5] = {0, 0, 0, 0, 0}, in1[5] = {255, 255, 255, 255, 255};
    int out0[5] = {0, 0, 0, 0, 0}, out1[5] = {255, 255, 255, 255, 255};
    if (!params.isEmpty()) {
      const int c = params[0];
      in0[c] = params[1], in1[c] = params[2], out0[c] = params[3], out1[c] = params[4];
    }
    TRaster32P ras(1, 1);
    ras->pixels(0)[0] = in;
    TRop::rgbmAdjust(ras, ras, in0, in1, out0, out1);
    QCOMPARE(ras->pixels(0)[0], expected);
  }

  // Typed values become the marks (the upper one past the last value);
  // Clamp and Auto fit the shown channel's input bar and no other.
  void adjustLevelsBars() {
    TXshSimpleLevel *a = newLevel(OVL_XSHLEVEL);
    TRaster32P ras(200, 100);
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) {
        // Red uses 30..220; most pixels sit in the first and last green bins.
        const int red = 30 + (x * 190) / 199;
        ras->pixels(y)[x] = TPixel32(red, y < 45 ? 0 : (y < 90 ? 255 : 100 + x / 2), 7, 255);
      }
    const TRasterP original = ras->clone();
    exposeAlone(a, new TRasterImage(ras));

    AdjustLevelsPopup popup;
    popup.show();
    QVERIFY(popup.inputRaster());
    QCOMPARE(popup.threshold(), 100);

    EditableMarksBar *bar = popup.marksBar(0);
    bar->field(0)->setValue(10);
    bar->field(1)->setValue(200);
    bar->onFieldEdited();
    QCOMPARE(bar->marksBar()->values(), (QVector<int>{10, 201}));
    int values[2];
    bar->getValues(values);
    QCOMPARE(values[1], 200);

    auto inputOf = [&](int channel) {
      int v[2];
      popup.marksBar(2 * channel)->getValues(v);
      return qMakePair(v[0], v[1]);
    };
    popup.histogram()->channelCombo()->setCurrentIndex(Histogram::Red);
    popup.clampRange();
    QCOMPARE(inputOf(Histogram::Red), qMakePair(30, 220));
    QCOMPARE(inputOf(Histogram::RGB), qMakePair(10, 200));

    popup.histogram()->channelCombo()->setCurrentIndex(Histogram::Blue);
    popup.clampRange();  // one value in use
    QCOMPARE(inputOf(Histogram::Blue), qMakePair(0, 255));

    // 9000 pixels at green 0 and 9000 at 255: neither end bin is proposed.
    popup.histogram()->channelCombo()->setCurrentIndex(Histogram::Green);
    popup.autoAdjust();
    const auto green = inputOf(Histogram::Green);
    QVERIFY2(green.first > 0 && green.second < 255,
             qPrintable(QString("%1 %2").arg(green.first).arg(green.second)));
    QCOMPARE(green, qMakePair(100, 199));

    popup.reset();
    for (int i = 0; i < 10; ++i) {
      popup.marksBar(i)->getValues(values);
      QCOMPARE(qMakePair(values[0], values[1]), qMakePair(0, 255));
    }
    // Default bars still change the frame, with one undo record.
    popup.findChild<QPushButton *>("AdjustApply")->click();
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 1);
    QVERIFY(sameRaster(rasterOf(a, 1), original));
  }

  void adjustLevelsScreenshot() {
    TXshSimpleLevel *a = newLevel(OVL_XSHLEVEL);
    TRaster32P ras(160, 100);
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 160; ++x)
        ras->pixels(y)[x] = TPixel32(40 + x, 60 + y, 200 - x / 2, 255);
    exposeAlone(a, new TRasterImage(ras));
    AdjustLevelsPopup popup;
    popup.histogram()->channelCombo()->setCurrentIndex(Histogram::RGB);
    popup.show();
    popup.autoAdjust();
    const QImage shot = shootShownWindow(&popup, QDir(m_fixture.dir()), "levels.png");
    QVERIFY(!shot.isNull());
    const QImage swatch = popup.swatch()->grabFramebuffer();
    QVERIFY(!swatch.isNull());
    QVERIFY(swatch.pixel(swatch.width() / 2, swatch.height() / 2) != qRgb(255, 255, 255));
  }

  // Flat areas stay; a hard edge softens on both sides.
  void antialiasEdge() {
    TRaster32P src(6, 1), dst(6, 1);
    for (int x = 0; x < 6; ++x) src->pixels(0)[x] = x < 3 ? TPixel32::Black : TPixel32::White;
    TRop::antialias(src, dst, 40, 100);
    QCOMPARE(dst->pixels(0)[0], TPixel32::Black);
    QCOMPARE(dst->pixels(0)[5], TPixel32::White);
    QVERIFY(dst->pixels(0)[2].r > 0 && dst->pixels(0)[2].r < 255);
    QVERIFY(dst->pixels(0)[3].r > 0 && dst->pixels(0)[3].r < 255);
    TRop::antialias(src, dst, 255, 100);  // no difference passes the threshold
    QCOMPARE(dst->pixels(0)[2], TPixel32::Black);
  }

  // A Kravo frame's colour-mapped raster is smoothed, restored exactly by
  // undo and smoothed again by redo; the preview waits for a drag's end.
  void antialiasKravo() {
    TXshSimpleLevel *k = newLevel(KVX_XSHLEVEL);
    TRasterCM32P cm(8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) cm->pixels(y)[x] = x < 4 ? TPixelCM32(1, 0, 0) : TPixelCM32();
    const TRasterP original = cm->clone();
    auto *image = new TKravoImage(cm, cm->getBounds());
    image->setPalette(k->getPalette());
    k->setFrame(TFrameId(1), image);
    xsheet()->setCell(0, 0, TXshCell(k, TFrameId(1)));
    xsheet()->setCell(1, 0, TXshCell(k, TFrameId(1)));
    select(0, 0, 1, 0);

    AntialiasPopup popup;
    popup.show();
    QVERIFY(popup.startRaster());
    const TRasterP preview = popup.swatch()->raster()->clone();
    popup.softnessField()->setValue(0);
    popup.onValuesChanged(true);
    QVERIFY(sameRaster(popup.swatch()->raster(), preview));
    popup.onValuesChanged(false);
    QVERIFY(sameRaster(popup.swatch()->raster(), original));
    popup.softnessField()->setValue(70);

    popup.findChild<QPushButton *>("AdjustApply")->click();
    auto cmapped = [&] { return TKravoImageP(k->getFrame(TFrameId(1)))->getCMapped(); };
    TRasterP once = original->clone();
    Antialias::onChange(once, 40, 70);
    QVERIFY(!sameRaster(once, original));
    QVERIFY(sameRaster(cmapped(), once));  // exposed twice, smoothed once
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 1);
    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(sameRaster(cmapped(), original));
    QVERIFY(TUndoManager::manager()->redo());
    QVERIFY(sameRaster(cmapped(), once));
  }

  // Each command opens its dialog and, run again, hides it.
  void commandsOpenTheirDialogs_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");
    QTest::newRow("brightness") << "MI_BrightnessAndContrast" << "Brightness and Contrast";
    QTest::newRow("fade") << "MI_LinesFade" << "Color Fade";
    QTest::newRow("binarize") << "MI_Binarize" << "Binarize";
    QTest::newRow("levels") << "MI_AdjustLevels" << "Adjust Levels";
    QTest::newRow("antialias") << "MI_Antialias" << "Apply Antialias";
  }
  void commandsOpenTheirDialogs() {
    QFETCH(QString, command);
    QFETCH(QString, title);
    TSelection::setCurrent(nullptr);
    CommandManager::instance()->getAction(command.toStdString().c_str(), true);
    QVERIFY(CommandManager::instance()->execute(command.toStdString().c_str()));
    QWidget *dialog = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle() == title) dialog = w;
    QVERIFY(dialog);
    QVERIFY(qobject_cast<RasterAdjustPopup *>(dialog));
    QVERIFY(CommandManager::instance()->execute(command.toStdString().c_str()));
    QVERIFY(!dialog->isVisible());
  }

  // The dialog with a sample, as a person sees it.
  void screenshot() {
    TXshSimpleLevel *a = newLevel(OVL_XSHLEVEL);
    TRaster32P ras(120, 80);
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 120; ++x) ras->pixels(y)[x] = TPixel32(x * 2, y * 3, 255 - x * 2, 255);
    exposeAlone(a, new TRasterImage(ras));
    BrightnessAndContrastPopup popup;
    popup.contrastField()->setValue(100);
    const QImage shot = shootShownWindow(&popup, QDir(m_fixture.dir()), "brightness.png");
    QVERIFY(!shot.isNull());
    // The swatch shows the sample with the contrast applied, not a blank.
    const QImage swatch = popup.swatch()->grabFramebuffer();
    QVERIFY(!swatch.isNull());
    const QRgb centre = swatch.pixel(swatch.width() / 2, swatch.height() / 2);
    QVERIFY2(centre != qRgb(255, 255, 255), "the swatch shows no sample");
  }
};

QTEST_MAIN(RasterAdjustTest)
#include "tst_gl_rasteradjust.moc"
