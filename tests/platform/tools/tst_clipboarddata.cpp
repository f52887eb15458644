// Strokes and raster selections on the clipboard: their conversions into
// each other, and the selection tool's own pastes with their undo.

#include "toolsapp.h"

#include "drawingtool.h"
#include "preferences.h"
#include "rasterimagedata.h"
#include "rasterselection.h"
#include "stage.h"
#include "strokesdata.h"
#include "strokeselection.h"
#include "toolutils.h"
#include "tpalette.h"
#include "ttileset.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

namespace {

// A horizontal line of the style, in stage units.
TStroke *line(double x0, double x1, double y, int style, double thick = 2) {
  TStroke *s = new TStroke({TThickPoint(x0, y, thick), TThickPoint((x0 + x1) / 2, y, thick),
                            TThickPoint(x1, y, thick)});
  s->setStyle(style);
  return s;
}

// Strokes copied from a drawing whose palette has an extra style 2 (green).
StrokesData *copiedStrokes() {
  TPaletteP palette(new TPalette);
  palette->getPage(0)->addStyle(TPixel32::Green);
  TVectorImageP copied(new TVectorImage);
  copied->setPalette(palette.getPointer());
  copied->addStroke(line(-20, 20, 0, 2));
  copied->addStroke(line(-20, 20, 10, 1));
  return new StrokesData(copied.getPointer());
}

QByteArray pixelsOf(const TRasterP &ras) {
  QByteArray bytes;
  for (int y = 0; y < ras->getLy(); ++y)
    bytes.append(reinterpret_cast<const char *>(ras->getRawData(0, y)),
                 ras->getLx() * ras->getPixelSize());
  return bytes;
}

int inkCount(const TRasterCM32P &ras, int ink) {
  int n = 0;
  for (int y = 0; y < ras->getLy(); ++y)
    for (int x = 0; x < ras->getLx(); ++x)
      n += ras->pixels(y)[x].getTone() < 255 && ras->pixels(y)[x].getInk() == ink;
  return n;
}

}  // namespace

class ClipboardDataTest : public QObject {
  Q_OBJECT

private slots:
  void cleanup() {
    QGuiApplication::clipboard()->clear();
    TUndoManager::manager()->reset();
  }

  // Styles the drawing's palette has stay; others come over under new ids.
  void strokesIntoDrawing() {
    std::unique_ptr<StrokesData> data(copiedStrokes());
    TPaletteP palette(new TPalette);  // 0 and 1 only
    TVectorImageP drawing(new TVectorImage);
    drawing->setPalette(palette.getPointer());
    drawing->addStroke(line(0, 5, 50, 1));

    std::set<int> indices;
    data->getImage(drawing, indices, true);
    QCOMPARE(indices, (std::set<int>{1, 2}));
    QCOMPARE(drawing->getStrokeCount(), 3);
    QCOMPARE(palette->getStyleCount(), 3);
    QCOMPARE(palette->getStyle(2)->getMainColor(), TPixel32::Green);
    QCOMPARE(drawing->getStroke(1)->getStyle(), 2);
    QCOMPARE(drawing->getStroke(2)->getStyle(), 1);
    QCOMPARE(data->getVectorImage()->getStrokeCount(), 2);

    // Without insert they replace the strokes at the given indices.
    std::set<int> over{0, 2};
    data->getImage(drawing, over, false);
    QCOMPARE(drawing->getStrokeCount(), 3);
    QCOMPARE(drawing->getStroke(0)->getControlPoint(0).y, 0.0);
    QCOMPARE(drawing->getStroke(2)->getControlPoint(0).y, 10.0);
    std::set<int> wrong{0};
    data->getImage(drawing, wrong, false);
    QCOMPARE(drawing->getStroke(0)->getControlPoint(0).y, 0.0);
  }

  // Strokes drawn at the drawing's dpi, where they lie, in their own style
  // ids until they meet the target palette.
  void strokesToRasterData() {
    std::unique_ptr<StrokesData> data(copiedStrokes());
    TRasterCM32P ras(200, 100);
    ras->clear();
    TKravoImageP drawing(ras, TRect());
    drawing->setDpi(2 * Stage::inch, 2 * Stage::inch);
    std::unique_ptr<KravoImageData> cm(data->toKravoImageData(drawing));
    QVERIFY(cm);
    QCOMPARE(cm->getDim(), TDimension(200, 100));
    QCOMPARE(cm->getDpi(), TPointD(2 * Stage::inch, 2 * Stage::inch));
    TRasterP pixels;
    double dpiX, dpiY;
    std::vector<TRectD> rects;
    std::vector<TStroke> strokes, original;
    TAffine aff;
    TPaletteP target(new TPalette);
    cm->getData(pixels, dpiX, dpiY, rects, strokes, original, aff, target.getPointer());
    QCOMPARE(rects.size(), size_t(1));
    // Twice the stage size: 80 wide plus the thickness.
    QCOMPARE(rects[0], TRectD(-44, -4, 44, 24));
    QCOMPARE(pixels->getSize(), TDimension(88, 28));
    QVERIFY(strokes.empty() && aff.isIdentity());
    QVERIFY(inkCount(pixels, 2) > 0 && inkCount(pixels, 1) > 0);
    QCOMPARE(target->getStyle(2)->getMainColor(), TPixel32::Green);

    TRaster32P picture(200, 100);
    std::unique_ptr<FullColorImageData> full(
        data->toFullColorImageData(TRasterImageP(TRasterP(picture))));
    full->getData(pixels, dpiX, dpiY, rects, strokes, original, aff, nullptr);
    QCOMPARE(dpiX, double(Stage::inch));
    TRaster32P colors = pixels;
    QVERIFY(colors);
    QCOMPARE(colors->pixels(2)[colors->getLx() / 2], TPixel32::Green);
    std::unique_ptr<FullColorImageData> copy(full->clone());
    QCOMPARE(copy->getMemorySize(), full->getMemorySize());
  }

  // A raster selection traced back gives one stroke per line, in its style,
  // where the line was on the stage.
  void rasterDataToStrokes() {
    std::unique_ptr<StrokesData> data(copiedStrokes());
    TRasterCM32P ras(200, 100);
    ras->clear();
    TKravoImageP drawing(ras, TRect());
    drawing->setDpi(Stage::inch, Stage::inch);
    std::unique_ptr<KravoImageData> cm(data->toKravoImageData(drawing));
    std::unique_ptr<StrokesData> back(cm->toStrokesData(nullptr));
    const TVectorImageP traced = back->getVectorImage();
    QCOMPARE(traced->getStrokeCount(), 2);
    // One stroke a style, in whichever order the tracer gives them.
    const int first = traced->getStroke(0)->getStyle() == 1 ? 0 : 1;
    QCOMPARE(traced->getStroke(first)->getStyle(), 1);
    QCOMPARE(traced->getStroke(1 - first)->getStyle(), 2);
    QVERIFY(std::abs(traced->getStroke(first)->getControlPoint(1).y - 10) < 1.5);
    QCOMPARE(traced->getPalette()->getStyle(2)->getMainColor(), TPixel32::Green);
  }

  // A paste that scales the copied pixels (their dpi is half the drawing's)
  // saves all it covers: undo gives every pixel back.
  void scaledPasteUndoesExactly() {
    TRasterCM32P ras(64, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) ras->pixels(y)[x] = TPixelCM32(0, (x + y) % 3, 255);
    TKravoImageP drawing(ras, ras->getBounds());
    drawing->setDpi(120, 120);
    const QByteArray before = pixelsOf(ras);

    TRasterCM32P copied(10, 10);
    copied->fill(TPixelCM32(1, 0, 0));
    KravoImageData data;
    data.setData(copied, nullptr, 60, 60, TDimension(64, 64), {TRectD(-5, -5, 5, 5)}, {}, {},
                 TAffine());
    TRectD area;
    std::unique_ptr<TTileSet> tiles(
        ToolUtils::pasteRasterData(drawing, &data, TPointD(120, 120), &area));
    QVERIFY(tiles);
    QCOMPARE(area, TRectD(-10, -10, 10, 10));
    QCOMPARE(inkCount(ras, 1), 400);
    tiles->restore(ras);
    QCOMPARE(pixelsOf(ras), before);

    // Full-colour pixels never go over colour-mapped ones.
    FullColorImageData colors;
    colors.setData(TRaster32P(4, 4), nullptr, 120, 120, TDimension(64, 64),
                   {TRectD(-2, -2, 2, 2)}, {}, {}, TAffine());
    QVERIFY(!ToolUtils::pasteRasterData(drawing, &colors, TPointD(120, 120)));
    QCOMPARE(pixelsOf(ras), before);
  }

  // The selection tool's raster paste: strokes on the clipboard become ink
  // (or colours) in the drawing; undo gives back every pixel and the
  // palette, redo the paste.
  void rasterSelectionPaste_data() {
    QTest::addColumn<int>("type");
    QTest::newRow("colour-mapped") << int(KVX_XSHLEVEL);
    QTest::newRow("full colour") << int(OVL_XSHLEVEL);
  }
  void rasterSelectionPaste() {
    QFETCH(int, type);
    ToolsApp app;
    TXshSimpleLevel *sl = app.addLevel(type, {1});
    TImageP drawing     = sl->getFrame(TFrameId(1), true);
    if (TKravoImageP ki = drawing) ki->setDpi(Stage::inch, Stage::inch);
    if (TRasterImageP ri = drawing) ri->setDpi(Stage::inch, Stage::inch);
    const auto rasterOf = [&]() {
      return TKravoImageP(drawing) ? TRasterP(TKravoImageP(drawing)->getRaster())
                                   : TRasterImageP(drawing)->getRaster();
    };
    const QByteArray before = pixelsOf(rasterOf());
    const int stylesBefore  = sl->getPalette() ? sl->getPalette()->getStyleCount() : 0;

    QGuiApplication::clipboard()->setMimeData(copiedStrokes());
    RasterSelection selection;
    selection.pasteSelection();  // no drawing yet
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 0);
    selection.setCurrentImage(drawing, sl, TFrameId(1));
    selection.pasteSelection();
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), 1);
    QCOMPARE(selection.getSelectedArea(), TRectD(-22, -2, 22, 12));
    const QByteArray after = pixelsOf(rasterOf());
    QVERIFY(after != before);
    if (type == KVX_XSHLEVEL) {
      // The green came over into the level's palette.
      QCOMPARE(sl->getPalette()->getStyleCount(), stylesBefore + 1);
      QVERIFY(!TKravoImageP(drawing)->getSavebox().isEmpty());
    }

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(pixelsOf(rasterOf()), before);
    if (sl->getPalette()) QCOMPARE(sl->getPalette()->getStyleCount(), stylesBefore);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(pixelsOf(rasterOf()), after);
  }

  // The save box takes in new content; minimized, it is just the content.
  void saveBoxFollowsContent() {
    ToolsApp app;
    TXshSimpleLevel *sl = app.addLevel(KVX_XSHLEVEL, {1});
    TKravoImageP drawing = sl->getFrame(TFrameId(1), true);
    drawing->setSavebox(TRect(0, 0, 3, 3));
    drawing->getRaster()->pixels(10)[20] = TPixelCM32(1, 0, 0);
    Preferences::instance()->setValue(minimizeSaveboxAfterEditing, false, false);
    ToolUtils::updateSaveBox(sl, TFrameId(1));
    QCOMPARE(drawing->getSavebox(), TRect(0, 0, 20, 10));
    Preferences::instance()->setValue(minimizeSaveboxAfterEditing, true, false);
    ToolUtils::updateSaveBox(sl, TFrameId(1));
    QCOMPARE(drawing->getSavebox(), TRect(20, 10, 20, 10));
  }

  // The stroke selection's paste adds the strokes and selects them; undo
  // takes them out and gives the palette back.
  void strokeSelectionPaste() {
    ToolsApp app;
    TXshSimpleLevel *sl = app.addLevel(PLI_XSHLEVEL, {1});
    TVectorImageP drawing = sl->getFrame(TFrameId(1), true);
    drawing->addStroke(line(0, 10, 0, 1));
    QGuiApplication::clipboard()->setMimeData(copiedStrokes());

    StrokeSelection selection;
    selection.setImage(drawing, sl, TFrameId(1));
    selection.paste();
    QCOMPARE(drawing->getStrokeCount(), 3);
    QCOMPARE(selection.getSelection(), (std::set<int>{1, 2}));
    QCOMPARE(sl->getPalette()->getStyleCount(), 3);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(drawing->getStrokeCount(), 1);
    QCOMPARE(sl->getPalette()->getStyleCount(), 2);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(drawing->getStrokeCount(), 3);
    QCOMPARE(drawing->getStroke(1)->getStyle(), 2);

    // A raster selection on the clipboard is traced into strokes first.
    TRasterCM32P ink(20, 10);
    ink->clear();
    for (int x = 2; x < 18; ++x) ink->pixels(5)[x] = TPixelCM32(1, 0, 0);
    auto *data = new KravoImageData;
    data->setData(ink, nullptr, Stage::inch, Stage::inch, TDimension(20, 10),
                  {TRectD(-10, -5, 10, 5)}, {}, {}, TAffine());
    QGuiApplication::clipboard()->setMimeData(data);
    selection.paste();
    QCOMPARE(drawing->getStrokeCount(), 4);
  }

  // The selection tool answers the selection of the current drawing's kind
  // and points it at that drawing when activated.
  void selectionToolFollowsTheCell() {
    DrawingTools::initialize();
    ToolsApp app;
    TXshSimpleLevel *vector = app.addLevel(PLI_XSHLEVEL, {1}, L"V");
    TXshSimpleLevel *kravo  = app.addLevel(KVX_XSHLEVEL, {1}, L"K");
    app.xsh()->setCell(0, 0, TXshCell(vector, TFrameId(1)));
    app.xsh()->setCell(0, 1, TXshCell(kravo, TFrameId(1)));
    TTool *tool = ToolHandle::findTool("T_Selection", ToolHandle::KravoImage);
    QVERIFY(tool);

    app.setCell(0, 0);
    tool->onActivate();
    auto *strokes = dynamic_cast<StrokeSelection *>(tool->getSelection());
    QVERIFY(strokes);
    QCOMPARE(strokes->getImage(), TVectorImageP(vector->getFrame(TFrameId(1))));
    app.setCell(0, 1);
    tool->onActivate();
    auto *raster = dynamic_cast<RasterSelection *>(tool->getSelection());
    QVERIFY(raster);
    QCOMPARE(raster->getCurrentImage(), kravo->getFrame(TFrameId(1)));
    QCOMPARE(tool->getCurrentFid(), TFrameId(1));
    app.setCell(3, 1);
    QVERIFY(!tool->getSelection());
  }
};

QTEST_MAIN(ClipboardDataTest)
#include "tst_clipboarddata.moc"
