// Pasting strokes, raster areas and pictures into level frames: where they
// land, one undo record that gives the frames back, conversions between
// content and level kinds, and pastes that stop midway.

#include "cellfixture.h"
#include "drawingfixture.h"
#include "filmstripcommand.h"

#include "kravoscene.h"
#include "rasterimagedata.h"
#include "strokesdata.h"
#include "palettecontroller.h"
#include "drawingtool.h"
#include "tcamera.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "toolhandle.h"
#include "ttool.h"
#include "txshcell.h"
#include "tpalettehandle.h"
#include "tpalette.h"
#include "txshleveltypes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QSignalSpy>

#include <cstring>

namespace {

const int kSide = 100;

TXshSimpleLevel *newAreaLevel(int type, KravoScene *scene) {
  TXshSimpleLevel *sl = new TXshSimpleLevel(L"A");
  sl->setType(type);
  sl->setScene(scene);
  sl->setPalette(new TPalette);
  sl->getProperties()->setImageRes(TDimension(kSide, kSide));
  return sl;
}

// A blank raster drawing of the level's kind at 120 dpi.
TImageP blankDrawing(int type, bool deep = false) {
  if (type == KVX_XSHLEVEL) {
    TRasterCM32P raster(kSide, kSide);
    raster->clear();
    TKravoImageP image(raster, TRect());
    image->setDpi(120, 120);
    return image;
  }
  TRasterP raster = deep ? TRasterP(TRaster64P(kSide, kSide)) : TRasterP(TRaster32P(kSide, kSide));
  raster->clear();
  TRasterImageP image(raster);
  image->setDpi(120, 120);
  return image;
}

TRasterP rasterOf(const TImageP &image) {
  if (TKravoImageP ki = image) return ki->getRaster();
  if (TRasterImageP ri = image) return ri->getRaster();
  return TRasterP();
}

bool samePixels(const TRasterP &a, const TRasterP &b) {
  if (!a || !b || a->getSize() != b->getSize() || a->getPixelSize() != b->getPixelSize())
    return false;
  for (int y = 0; y < a->getLy(); ++y)
    if (std::memcmp(a->getRawData(0, y), b->getRawData(0, y),
                    size_t(a->getLx()) * a->getPixelSize()))
      return false;
  return true;
}

// A 10 by 10 area of ink 1 (colour-mapped) or opaque red (full colour),
// copied from world (10, 10)-(20, 20) of a 120 dpi drawing.
RasterImageData *areaData(bool colourMapped, TPalette *palette) {
  RasterImageData *data;
  TRasterP pixels;
  if (colourMapped) {
    TRasterCM32P cm(10, 10);
    cm->fill(TPixelCM32(1, 0, 0));
    pixels = cm;
    data   = new KravoImageData;
  } else {
    TRaster32P rgb(10, 10);
    rgb->fill(TPixel32::Red);
    pixels = rgb;
    data   = new FullColorImageData;
  }
  data->setData(pixels, palette, 120, 120, TDimension(kSide, kSide), {TRectD(10, 10, 20, 20)}, {},
                {}, TAffine());
  return data;
}

bool painted(const TImageP &image, int x, int y) {
  if (TKravoImageP ki = image) return ki->getRaster()->pixels(y)[x].getTone() < 255;
  if (TRaster32P rgb = rasterOf(image)) return rgb->pixels(y)[x].m > 0;
  if (TRaster64P deep = rasterOf(image)) return deep->pixels(y)[x].m > 0;
  return false;
}

std::vector<TFrameId> fidsOf(const TXshSimpleLevel *sl) { return sl->getFids(); }

}  // namespace

class PasteAreasTest : public QObject {
  Q_OBJECT

  CellFixture f;

  TUndo *lastUndo() const {
    TUndoManager *manager = TUndoManager::manager();
    return manager->getUndoItem(manager->getCurrentHistoryIndex());
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    f.m_scene->getCurrentCamera()->setSize(TDimensionD(16, 9));
    f.m_scene->getCurrentCamera()->setRes(TDimension(1920, 1080));
    QGuiApplication::clipboard()->clear();
  }
  void cleanup() {
    QGuiApplication::clipboard()->clear();
    TUndoManager::manager()->reset();
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  // Strokes join every selected vector frame; undo takes exactly those away
  // (highest index first), redo adds them again.
  void strokesIntoVectorFrames() {
    TXshSimpleLevelP sl = newAreaLevel(PLI_XSHLEVEL, f.m_scene);
    addDrawings(sl.getPointer(), {{1, 5.0}, {2, 7.0}, {3, 9.0}});
    StrokesData strokes(flatDrawing(50.0, 2).getPointer());
    std::set<TFrameId> frames{TFrameId(1), TFrameId(3)};
    const int history = f.historyCount();

    FilmstripCmd::pasteAreas(sl.getPointer(), frames, strokes.clone());

    QCOMPARE(f.historyCount(), history + 1);
    QCOMPARE(lastUndo()->getHistoryType(), 14);
    QCOMPARE(lastUndo()->getHistoryString(), QString("Paste  : Level A : Frame 1, 3"));
    for (int frame : {1, 3}) {
      TVectorImageP vi = sl->getFrame(TFrameId(frame));
      QCOMPARE(vi->getStrokeCount(), 3);
      QCOMPARE(vi->getStroke(2)->getControlPoint(0).y, 50.0);
    }
    QCOMPARE(TVectorImageP(sl->getFrame(TFrameId(2)))->getStrokeCount(), 1);
    QVERIFY(sl->getDirtyFlag());

    QVERIFY(TUndoManager::manager()->undo());
    for (int frame : {1, 3}) {
      TVectorImageP vi = sl->getFrame(TFrameId(frame));
      QCOMPARE(vi->getStrokeCount(), 1);
      QCOMPARE(heightOf(vi), frame == 1 ? 5.0 : 9.0);
    }
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(TVectorImageP(sl->getFrame(TFrameId(3)))->getStrokeCount(), 3);
  }

  // A raster area lands where it was copied from, in colour-mapped and
  // full-colour frames alike; undo gives back every pixel, redo lays it again.
  void rasterAreaIntoRasterFrames_data() {
    QTest::addColumn<int>("type");
    QTest::newRow("colour-mapped area, colour-mapped level") << int(KVX_XSHLEVEL);
    QTest::newRow("full-colour area, raster level") << int(OVL_XSHLEVEL);
  }
  void rasterAreaIntoRasterFrames() {
    QFETCH(int, type);
    TXshSimpleLevelP sl = newAreaLevel(type, f.m_scene);
    for (int frame : {1, 2}) sl->setFrame(TFrameId(frame), blankDrawing(type));
    const TRasterP before = rasterOf(sl->getFrame(TFrameId(1)))->clone();
    std::set<TFrameId> frames{TFrameId(1), TFrameId(2)};

    FilmstripCmd::pasteAreas(sl.getPointer(), frames,
                             areaData(type == KVX_XSHLEVEL, sl->getPalette()));

    QCOMPARE(f.historyCount(), 1);
    QCOMPARE(lastUndo()->getHistoryString(), QString("Paste  : Level A : Frame 1, 2"));
    for (int frame : {1, 2}) {
      const TImageP image = sl->getFrame(TFrameId(frame));
      // World (10, 10)-(20, 20) is pixels 60 to 70 of a 100 pixel drawing.
      QVERIFY(painted(image, 65, 65));
      QVERIFY(!painted(image, 40, 40));
      QVERIFY(!painted(image, 75, 65));
    }
    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(samePixels(rasterOf(sl->getFrame(TFrameId(1))), before));
    QVERIFY(samePixels(rasterOf(sl->getFrame(TFrameId(2))), before));
    QVERIFY(TUndoManager::manager()->redo());
    QVERIFY(painted(sl->getFrame(TFrameId(2)), 65, 65));
  }

  // Content of the other kind is converted for the frames: strokes drawn into
  // colour-mapped and full-colour frames, a colour-mapped area traced into
  // strokes of a vector frame. Undo gives the frames back, redo pastes again.
  void convertedContent_data() {
    QTest::addColumn<int>("type");
    QTest::newRow("strokes into colour-mapped frames") << int(KVX_XSHLEVEL);
    QTest::newRow("strokes into full-colour frames") << int(OVL_XSHLEVEL);
    QTest::newRow("colour-mapped area into vector frames") << int(PLI_XSHLEVEL);
  }
  void convertedContent() {
    QFETCH(int, type);
    TXshSimpleLevelP sl = newAreaLevel(type, f.m_scene);
    QMimeData *data     = nullptr;
    if (type == PLI_XSHLEVEL) {
      addDrawings(sl.getPointer(), {{1, 5.0}, {2, 7.0}});
      data = areaData(true, sl->getPalette());
    } else {
      for (int frame : {1, 2}) sl->setFrame(TFrameId(frame), blankDrawing(type));
      // Black strokes: style 1 of a new palette.
      TVectorImageP strokes = flatDrawing(0.0);
      strokes->setPalette(new TPalette);
      data = new StrokesData(strokes.getPointer());
    }
    const TRasterP before = type == PLI_XSHLEVEL ? TRasterP()
                                                 : rasterOf(sl->getFrame(TFrameId(2)))->clone();
    std::set<TFrameId> frames{TFrameId(1), TFrameId(2)};

    FilmstripCmd::pasteAreas(sl.getPointer(), frames, data);
    QCOMPARE(f.historyCount(), 1);
    QCOMPARE(lastUndo()->getHistoryString(), QString("Paste  : Level A : Frame 1, 2"));
    if (type == PLI_XSHLEVEL) {
      QVERIFY(TVectorImageP(sl->getFrame(TFrameId(2)))->getStrokeCount() > 1);
      QVERIFY(TUndoManager::manager()->undo());
      QCOMPARE(TVectorImageP(sl->getFrame(TFrameId(2)))->getStrokeCount(), 1);
      QCOMPARE(heightOf(sl->getFrame(TFrameId(2))), 7.0);
      QVERIFY(TUndoManager::manager()->redo());
      QVERIFY(TVectorImageP(sl->getFrame(TFrameId(2)))->getStrokeCount() > 1);
      return;
    }
    const TRasterP pasted = rasterOf(sl->getFrame(TFrameId(2)))->clone();
    QVERIFY(!samePixels(pasted, before));
    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(samePixels(rasterOf(sl->getFrame(TFrameId(1))), before));
    QVERIFY(samePixels(rasterOf(sl->getFrame(TFrameId(2))), before));
    QVERIFY(TUndoManager::manager()->redo());
    QVERIFY(samePixels(rasterOf(sl->getFrame(TFrameId(2))), pasted));
  }

  // The palette is announced changed after strokes are pasted, and after a
  // colour-mapped area only when the palette gained styles.
  void paletteAnnouncedOnlyWhenChanged() {
    TPaletteHandle *handle = f.app()->getPaletteController()->getCurrentLevelPalette();
    TXshSimpleLevelP sl    = newAreaLevel(KVX_XSHLEVEL, f.m_scene);
    sl->setFrame(TFrameId(1), blankDrawing(KVX_XSHLEVEL));
    sl->getFrame(TFrameId(1))->setPalette(sl->getPalette());
    std::set<TFrameId> frames{TFrameId(1)};
    QSignalSpy spy(handle, &TPaletteHandle::paletteChanged);
    FilmstripCmd::pasteAreas(sl.getPointer(), frames, areaData(true, sl->getPalette()));
    QCOMPARE(f.historyCount(), 1);
    QCOMPARE(spy.count(), 0);

    TXshSimpleLevelP vector = newAreaLevel(PLI_XSHLEVEL, f.m_scene);
    addDrawings(vector.getPointer(), {{1, 5.0}});
    FilmstripCmd::pasteAreas(vector.getPointer(), frames,
                             new StrokesData(flatDrawing(50.0).getPointer()));
    QCOMPARE(spy.count(), 1);
  }

  // With the selection tool current over a vector drawing, the strip's paste
  // goes through the tool's selection into that drawing, with the tool's own
  // record, and leaves the selected frames alone.
  void selectionToolTakesThePaste() {
    TXshSimpleLevelP sl = newAreaLevel(PLI_XSHLEVEL, f.m_scene);
    addDrawings(sl.getPointer(), {{1, 5.0}, {2, 7.0}});
    f.xsh()->setCell(0, 0, TXshCell(sl.getPointer(), TFrameId(1)));
    f.app()->getCurrentFrame()->setFrame(0);
    f.app()->getCurrentColumn()->setColumnIndex(0);
    DrawingTools::initialize();
    f.app()->getCurrentTool()->setTool("T_Selection");
    TTool *tool = f.app()->getCurrentTool()->getTool();
    QVERIFY(tool && tool->getName() == "T_Selection");
    StrokesData strokes(flatDrawing(50.0).getPointer());
    QGuiApplication::clipboard()->setMimeData(strokes.clone());
    std::set<TFrameId> frames{TFrameId(2)};

    FilmstripCmd::pasteAreas(sl.getPointer(), frames, strokes.clone());

    QCOMPARE(TVectorImageP(sl->getFrame(TFrameId(1)))->getStrokeCount(), 2);
    QCOMPARE(TVectorImageP(sl->getFrame(TFrameId(2)))->getStrokeCount(), 1);
    QVERIFY(!lastUndo() || !lastUndo()->getHistoryString().startsWith("Paste  : Level"));
    f.app()->getCurrentTool()->setTool("T_Brush");
  }

  // An area whose box starts left of and below the drawing: what it covers
  // is saved whole, so undo gives back every pixel, and redo draws it where
  // the first paste did.
  void areaPastTheEdgeUndoesWhole() {
    TXshSimpleLevelP sl = newAreaLevel(KVX_XSHLEVEL, f.m_scene);
    sl->setFrame(TFrameId(1), blankDrawing(KVX_XSHLEVEL));
    const TRasterP before = rasterOf(sl->getFrame(TFrameId(1)))->clone();
    TRasterCM32P cm(20, 20);
    cm->fill(TPixelCM32(1, 0, 0));
    cm->pixels(19)[19] = TPixelCM32(1, 0, 255);  // a blank corner marks the top right
    auto *data = new KravoImageData;
    data->setData(cm, sl->getPalette(), 120, 120, TDimension(kSide, kSide),
                  {TRectD(-60, -60, -40, -40)}, {}, {}, TAffine());
    std::set<TFrameId> frames{TFrameId(1)};

    FilmstripCmd::pasteAreas(sl.getPointer(), frames, data);
    const TRasterP pasted = rasterOf(sl->getFrame(TFrameId(1)))->clone();
    QVERIFY(painted(sl->getFrame(TFrameId(1)), 5, 5));
    QVERIFY(!painted(sl->getFrame(TFrameId(1)), 9, 9));

    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(samePixels(rasterOf(sl->getFrame(TFrameId(1))), before));
    QVERIFY(TUndoManager::manager()->redo());
    QVERIFY(samePixels(rasterOf(sl->getFrame(TFrameId(1))), pasted));
  }

  // Another program's picture on the system clipboard goes into raster
  // frames, scaled down to fit the level and centred at 120 dpi.
  void pictureIntoRasterFrame() {
    TXshSimpleLevelP sl = newAreaLevel(OVL_XSHLEVEL, f.m_scene);
    sl->getProperties()->setImageRes(TDimension(kSide, kSide / 2));
    TRaster32P raster(kSide, kSide / 2);
    raster->clear();
    TRasterImageP image(raster);
    image->setDpi(120, 120);
    sl->setFrame(TFrameId(1), image);
    QImage picture(200, 150, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture);
    std::set<TFrameId> frames{TFrameId(1)};

    FilmstripCmd::pasteAreas(sl.getPointer(), frames, nullptr);

    QCOMPARE(f.historyCount(), 1);
    // 200 by 150 fits 100 by 50 as 66 by 50, centred: columns 17 to 82.
    QCOMPARE(raster->pixels(25)[50], TPixel32::Red);
    QCOMPARE(raster->pixels(25)[20], TPixel32::Red);
    QCOMPARE(raster->pixels(25)[80], TPixel32::Red);
    QCOMPARE(raster->pixels(25)[10].m, 0);
    QCOMPARE(raster->pixels(25)[90].m, 0);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(raster->pixels(25)[50].m, 0);
  }

  // Full-colour content, or a picture, refused for any level but a raster
  // one: a message, nothing changed, no record.
  void fullColourRefused_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("picture");
    QTest::newRow("picture, vector level") << int(PLI_XSHLEVEL) << true;
    QTest::newRow("picture, colour-mapped level") << int(KVX_XSHLEVEL) << true;
    QTest::newRow("full-colour area, colour-mapped level") << int(KVX_XSHLEVEL) << false;
  }
  void fullColourRefused() {
    QFETCH(int, type);
    QFETCH(bool, picture);
    TXshSimpleLevelP sl = newAreaLevel(type, f.m_scene);
    if (type == PLI_XSHLEVEL)
      addDrawings(sl.getPointer(), {{1, 5.0}});
    else
      sl->setFrame(TFrameId(1), blankDrawing(type));
    const TRasterP before = rasterOf(sl->getFrame(TFrameId(1)));
    const TRasterP copy   = before ? before->clone() : TRasterP();
    QMimeData *data       = nullptr;
    if (picture) {
      QImage image(20, 20, QImage::Format_ARGB32);
      image.fill(Qt::red);
      QGuiApplication::clipboard()->setImage(image);
      data = new StrokesData(flatDrawing(50.0).getPointer());
    } else {
      data = areaData(false, sl->getPalette());
    }
    std::set<TFrameId> frames{TFrameId(1), TFrameId(2)};

    FilmstripCmd::pasteAreas(sl.getPointer(), frames, data);

    QCOMPARE(f.messages(), QStringList{"Can't paste full raster data on a non full raster level."});
    QCOMPARE(f.historyCount(), 0);
    QCOMPARE(fidsOf(sl.getPointer()), std::vector<TFrameId>{TFrameId(1)});
    if (copy) QVERIFY(samePixels(before, copy));
    QVERIFY(!sl->getDirtyFlag());
  }

  // A paste that stops midway (no usable camera dpi; a frame whose pixels the
  // area cannot go over) puts back what it did before: the level is as it
  // was, and no record is left.
  void failedPasteRollsBack_data() {
    QTest::addColumn<bool>("zeroCameraDpi");
    QTest::newRow("camera without dpi, into a new frame") << true;
    QTest::newRow("second frame of another pixel kind") << false;
  }
  void failedPasteRollsBack() {
    QFETCH(bool, zeroCameraDpi);
    TXshSimpleLevelP sl = newAreaLevel(OVL_XSHLEVEL, f.m_scene);
    sl->setFrame(TFrameId(2), blankDrawing(OVL_XSHLEVEL));
    sl->setFrame(TFrameId(3), blankDrawing(OVL_XSHLEVEL, true));
    const TRasterP before = rasterOf(sl->getFrame(TFrameId(2)))->clone();
    const int styles      = sl->getPalette()->getStyleCount();
    std::set<TFrameId> frames;
    if (zeroCameraDpi) {
      f.m_scene->getCurrentCamera()->setSize(TDimensionD(0, 0));
      frames = {TFrameId(1), TFrameId(2)};
    } else {
      frames = {TFrameId(2), TFrameId(3)};
    }

    FilmstripCmd::pasteAreas(sl.getPointer(), frames, areaData(false, sl->getPalette()));

    QCOMPARE(f.historyCount(), 0);
    QCOMPARE(fidsOf(sl.getPointer()), (std::vector<TFrameId>{TFrameId(2), TFrameId(3)}));
    QVERIFY(samePixels(rasterOf(sl->getFrame(TFrameId(2))), before));
    QCOMPARE(sl->getPalette()->getStyleCount(), styles);
    QVERIFY(!sl->getDirtyFlag());
  }

  // Frames the paste created leave the level on undo and come back on redo,
  // whether the paste went into that frame alone or into several.
  void undoRemovesCreatedFrames_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("selected");
    QTest::newRow("strokes into one new vector frame") << int(PLI_XSHLEVEL) << QList<int>{5};
    QTest::newRow("strokes into an old and a new vector frame")
        << int(PLI_XSHLEVEL) << QList<int>{1, 5};
    QTest::newRow("area into one new colour-mapped frame") << int(KVX_XSHLEVEL) << QList<int>{5};
    QTest::newRow("area into an old and a new colour-mapped frame")
        << int(KVX_XSHLEVEL) << QList<int>{1, 5};
  }
  void undoRemovesCreatedFrames() {
    QFETCH(int, type);
    QFETCH(QList<int>, selected);
    TXshSimpleLevelP sl = newAreaLevel(type, f.m_scene);
    if (type == PLI_XSHLEVEL)
      addDrawings(sl.getPointer(), {{1, 5.0}});
    else
      sl->setFrame(TFrameId(1), blankDrawing(type));
    sl->getProperties()->setDpi(120);
    sl->getProperties()->setDpiPolicy(LevelOptions::DP_CustomDpi);
    std::set<TFrameId> frames;
    for (int frame : selected) frames.insert(TFrameId(frame));
    QMimeData *data = nullptr;
    if (type == PLI_XSHLEVEL)
      data = new StrokesData(flatDrawing(50.0).getPointer());
    else
      data = areaData(true, sl->getPalette());

    FilmstripCmd::pasteAreas(sl.getPointer(), frames, data);
    QCOMPARE(fidsOf(sl.getPointer()), (std::vector<TFrameId>{TFrameId(1), TFrameId(5)}));
    QCOMPARE(f.historyCount(), 1);

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(fidsOf(sl.getPointer()), std::vector<TFrameId>{TFrameId(1)});
    if (type == PLI_XSHLEVEL)
      QCOMPARE(TVectorImageP(sl->getFrame(TFrameId(1)))->getStrokeCount(), 1);
    else
      QVERIFY(!painted(sl->getFrame(TFrameId(1)), 65, 65));

    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(fidsOf(sl.getPointer()), (std::vector<TFrameId>{TFrameId(1), TFrameId(5)}));
    if (type == PLI_XSHLEVEL)
      QCOMPARE(heightOf(sl->getFrame(TFrameId(5))), 50.0);
    else
      QVERIFY(painted(sl->getFrame(TFrameId(5)), 65, 65));
  }
};

QTEST_MAIN(PasteAreasTest)
#include "tst_pasteareas.moc"
