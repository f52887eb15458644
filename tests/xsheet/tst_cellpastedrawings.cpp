// Drawing content pasted into cells: strokes, raster selections, pictures
// from other programs and level frames, each one undo step.

#include "cellfixture.h"
#include "drawingdata.h"
#include "drawingfixture.h"

#include "drawingtool.h"
#include "levelstripinstall.h"
#include "kravoscene.h"
#include "palettecontroller.h"
#include "rasterimagedata.h"
#include "strokesdata.h"
#include "tcamera.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tlevelset.h"
#include "toolhandle.h"
#include "tiio.h"
#include "tpalette.h"
#include "tsystem.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>

namespace {

void putOnClipboard(QMimeData *data) { QApplication::clipboard()->setMimeData(data); }

// Strokes in style 1, or in a red style 2 the level's palette lacks.
StrokesData *strokes(double height, int count = 1, int style = 1) {
  TVectorImageP image = flatDrawing(height, count);
  TPalette *palette   = new TPalette;
  palette->getPage(0)->addStyle(TPixel32::Red);
  image->setPalette(palette);
  for (int i = 0; i < count; ++i) image->getStroke(i)->setStyle(style);
  return new StrokesData(image.getPointer());
}

// A raster selection of a grey square, taken from a drawing at 120 dpi.
FullColorImageData *greySquare(int side) {
  TRaster32P raster(side, side);
  raster->fill(TPixel32(128, 128, 128, 255));
  FullColorImageData *data = new FullColorImageData();
  data->setData(raster, nullptr, 120, 120, TDimension(200, 200),
                {TRectD(-side / 2.0, -side / 2.0, side / 2.0, side / 2.0)}, {}, {}, TAffine());
  return data;
}

TXshSimpleLevel *fullColorLevel(const std::wstring &name, const TFilePath &path, int frame) {
  TXshSimpleLevel *sl = new TXshSimpleLevel(name);
  sl->setType(OVL_XSHLEVEL);
  sl->setPath(path);
  // A new raster holds whatever its memory held: the frame starts clear.
  TRaster32P raster(200, 100);
  raster->clear();
  TRasterImageP image(new TRasterImage(raster));
  sl->setFrame(TFrameId(frame), image);
  return sl;
}

// A colour-mapped level K whose frame 1 draws into raster.
TXshSimpleLevel *colorMappedLevel(const TRasterCM32P &raster) {
  TXshSimpleLevel *sl = new TXshSimpleLevel(L"K");
  sl->setType(KVX_XSHLEVEL);
  sl->setPalette(new TPalette);
  raster->fill(TPixelCM32());
  TKravoImageP image(raster, TRect());
  image->setPalette(sl->getPalette());
  sl->setFrame(TFrameId(1), image);
  return sl;
}

int strokeCount(const TImageP &image) {
  const TVectorImageP vi = image;
  return vi ? vi->getStrokeCount() : -1;
}

}  // namespace

class CellPasteDrawingsTest : public QObject {
  Q_OBJECT

  CellFixture f;
  TCellSelection m_selection;
  QTemporaryDir m_files;

  TXshSimpleLevel *level(QChar name) { return f.m_text.level(name)->getSimpleLevel(); }
  TLevelSet *cast() { return f.m_scene->getLevelSet(); }

private slots:
  void initTestCase() {
    installLevelStripServices();
    f.initProgram();
    initImageIo();
    Preferences::instance()->setValue(newLevelSizeToCameraSizeEnabled, true, false);
    TPalette *vectorPalette = new TPalette;
    vectorPalette->setPaletteName(L"default vector");
    f.app()->getPaletteController()->setDefaultPalette(PLI_XSHLEVEL, vectorPalette);
  }
  void init() {
    f.newScene();
    f.m_text = XsheetText();
    QVERIFY(useProjectIn(f.m_scene, m_files.path()));
    QApplication::clipboard()->clear();
    f.app()->getCurrentTool()->setTool(QString());
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void strokesIntoAnEmptyColumnMakeALevel() {
    putOnClipboard(strokes(5, 2));
    f.select(m_selection, 0, 0, 0, 0);
    const QString before = f.dump();

    f.run("MI_PasteCellContent");
    TXshSimpleLevel *sl = f.xsh()->getCell(0, 0).getSimpleLevel();
    QVERIFY(sl && sl->getType() == PLI_XSHLEVEL);
    QVERIFY(cast()->hasLevel(sl));
    QCOMPARE(f.xsh()->getCell(0, 0).getFrameId(), TFrameId(1));
    QCOMPARE(sl->getPalette()->getPaletteName(), std::wstring(L"default vector"));
    QCOMPARE(strokeCount(sl->getFrame(TFrameId(1))), 2);
    QCOMPARE(f.lastHistoryText(), QString("Paste (Strokes)"));
    f.checkUndoRedo(before, 0);
    QVERIFY(!sl->isFid(TFrameId(1)));
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(strokeCount(sl->getFrame(TFrameId(1))), 2);
  }

  void strokesBelowADrawingFollowTheLastFrame() {
    addDrawings(level('A'), {{1, 0}, {3, 0}});
    f.setColumns({"A1 A3"});
    putOnClipboard(strokes(5));
    f.select(m_selection, 2, 0, 2, 0);
    const QString before = f.dump();

    f.run("MI_PasteCellContent");
    QCOMPARE(f.column(0), QString("A1 A3 A4"));
    QCOMPARE(strokeCount(level('A')->getFrame(TFrameId(4))), 1);
    f.checkUndoRedo(before, 0);
    QVERIFY(!level('A')->isFid(TFrameId(4)));
  }

  void strokesJoinADrawing() {
    addDrawings(level('A'), {{1, 0}});
    level('A')->setPalette(new TPalette);
    level('A')->getFrame(TFrameId(1))->setPalette(level('A')->getPalette());
    const int styles = level('A')->getPalette()->getStyleCount();
    f.setColumns({"A1"});
    putOnClipboard(strokes(5, 2, 2));
    f.select(m_selection, 0, 0, 0, 0);

    f.run("MI_PasteCellContent");
    const TVectorImageP image = level('A')->getFrame(TFrameId(1));
    QCOMPARE(image->getStrokeCount(), 3);
    QVERIFY(level('A')->getPalette()->getStyleCount() > styles);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(image->getStrokeCount(), 1);
    QCOMPARE(heightOf(image), 0.0);
    QCOMPARE(level('A')->getPalette()->getStyleCount(), styles);
  }

  void strokesOntoARasterWithoutDpiTakeTheCameraDpi() {
    TXshSimpleLevel *sl = fullColorLevel(L"R", TFilePath(), 1);
    f.xsh()->setCell(0, 0, TXshCell(sl, TFrameId(1)));
    putOnClipboard(strokes(5));
    f.select(m_selection, 0, 0, 0, 0);

    f.run("MI_PasteCellContent");
    double dpiX, dpiY;
    TRasterImageP(sl->getFrame(TFrameId(1)))->getDpi(dpiX, dpiY);
    QCOMPARE(TPointD(dpiX, dpiY), f.m_scene->getCurrentCamera()->getDpi());
    QCOMPARE(f.lastHistoryText(), QString("Paste (Raster)"));
  }

  // Strokes onto a colour-mapped drawing are drawn into it as ink; undo
  // gives back every pixel.
  void strokesOntoAColorMappedDrawingBecomeInk() {
    TRasterCM32P raster(100, 100);
    TXshSimpleLevel *sl = colorMappedLevel(raster);
    TKravoImageP(sl->getFrame(TFrameId(1), false))->setDpi(120, 120);
    f.xsh()->setCell(0, 0, TXshCell(sl, TFrameId(1)));
    putOnClipboard(strokes(5));
    f.select(m_selection, 0, 0, 0, 0);
    auto inked = [&raster]() {
      int count = 0;
      for (int y = 0; y < raster->getLy(); ++y)
        for (int x = 0; x < raster->getLx(); ++x) count += raster->pixels(y)[x].getTone() < 255;
      return count;
    };

    f.run("MI_PasteCellContent");
    QVERIFY(inked() > 0);
    QCOMPARE(f.lastHistoryText(), QString("Paste"));
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(inked(), 0);
    QVERIFY(TUndoManager::manager()->redo());
    QVERIFY(inked() > 0);
  }

  void rasterBelowASingleImageGoesToANewLevel() {
    TXshSimpleLevel *single =
        fullColorLevel(L"S", TFilePath(m_files.filePath("still.png").toStdWString()),
                       TFrameId::NO_FRAME);
    f.xsh()->setCell(0, 0, TXshCell(single, TFrameId(TFrameId::NO_FRAME)));
    putOnClipboard(greySquare(20));
    f.select(m_selection, 1, 0, 1, 0);
    const QString before = f.dump();

    f.run("MI_PasteCellContent");
    TXshSimpleLevel *sl = f.xsh()->getCell(1, 0).getSimpleLevel();
    QVERIFY(sl && sl != single);
    QCOMPARE(sl->getType(), int(OVL_XSHLEVEL));
    QCOMPARE(single->getFrameCount(), 1);
    QCOMPARE(f.lastHistoryText(), QString("Paste (Raster)"));
    f.checkUndoRedo(before, 0);
  }

  void fullColorSelectionOntoAVectorDrawingIsRefused() {
    addDrawings(level('A'), {{1, 0}});
    f.setColumns({"A1"});
    putOnClipboard(greySquare(20));
    f.select(m_selection, 0, 0, 0, 0);
    const QString before = f.dump();

    f.run("MI_PasteCellContent");
    QCOMPARE(f.messages(),
             QStringList{"The copied selection cannot be pasted in the current drawing."});
    QCOMPARE(f.dump(), before);
    QCOMPARE(strokeCount(level('A')->getFrame(TFrameId(1))), 1);
    QCOMPARE(f.historyCount(), 0);
  }

  // Below a colour-mapped drawing a full-colour selection has no place: no
  // frame is left made for it and nothing is recorded.
  void fullColorSelectionBelowAColorMappedDrawingLeavesNothing() {
    TXshSimpleLevel *sl = colorMappedLevel(TRasterCM32P(100, 100));
    cast()->insertLevel(sl);
    f.xsh()->setCell(0, 0, TXshCell(sl, TFrameId(1)));
    putOnClipboard(greySquare(20));
    f.select(m_selection, 1, 0, 1, 0);
    const QString before = f.dump();

    f.run("MI_PasteCellContent");
    QCOMPARE(f.dump(), before);
    QCOMPARE(sl->getFrameCount(), 1);
    QCOMPARE(f.historyCount(), 0);
  }

  void pictureGoesToANewLevelBesideTheDrawings() {
    f.setColumns({"A1", "B1"});
    QImage picture(4000, 1000, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QApplication::clipboard()->setImage(picture);
    f.select(m_selection, 0, 0, 0, 0);
    const QString before = f.dump();

    f.run("MI_PasteCellContent");
    TXshSimpleLevel *sl = f.xsh()->getCell(0, 2).getSimpleLevel();
    QVERIFY(sl);
    QCOMPARE(sl->getType(), int(OVL_XSHLEVEL));
    // Scaled down into the camera's 1920 by 1080 pixels, at 120 dpi.
    const TRasterImageP image = sl->getFrame(sl->getFirstFid());
    QCOMPARE(image->getRaster()->getSize(), TDimension(1920, 480));
    QCOMPARE(sl->getDpi(), TPointD(120, 120));
    QVERIFY(TSystem::doesExistFileOrLevel(f.m_scene->decodeFilePath(sl->getPath())));
    QCOMPARE(f.xsh()->getStageObject(TStageObjectId::ColumnId(2))->getName(),
             QString::fromStdWString(sl->getName()).toStdString());
    QCOMPARE(f.app()->getCurrentColumn()->getColumnIndex(), 2);
    f.checkUndoRedo(before, 0);
  }

  void pictureOntoAFullColorLevel_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("column");  // where it went; -1: nowhere
    QTest::newRow("paste in place") << 1 << 0;
    QTest::newRow("create a new level") << 2 << 1;
    QTest::newRow("cancel") << 3 << -1;
  }
  void pictureOntoAFullColorLevel() {
    QFETCH(int, answer);
    QFETCH(int, column);
    TXshSimpleLevel *sl = fullColorLevel(L"R", TFilePath(), 1);
    sl->getProperties()->setImageRes(TDimension(200, 100));
    f.xsh()->setCell(0, 0, TXshCell(sl, TFrameId(1)));
    QImage picture(400, 400, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    QApplication::clipboard()->setImage(picture);
    f.select(m_selection, 0, 0, 0, 0);
    RkGui::ScriptedAnswers::push(answer);
    const QString before = f.dump();

    f.run("MI_PasteCellContent");
    QCOMPARE(f.messages(), QStringList{"Paste in place or create a new level?"});
    if (column < 0) {
      QCOMPARE(f.dump(), before);
      QCOMPARE(f.historyCount(), 0);
      return;
    }
    const TXshCell cell = f.xsh()->getCell(0, column);
    QCOMPARE(cell.getSimpleLevel() == sl, column == 0);
    // In place, the picture was scaled down into the level's 200 by 100.
    const TRasterImageP image = cell.getImage(false);
    const TRaster32P raster   = image->getRaster();
    int blue = 0;
    for (int y = 0; y < raster->getLy(); ++y)
      for (int x = 0; x < raster->getLx(); ++x) blue += raster->pixels(y)[x].b > 200;
    QCOMPARE(blue, column == 0 ? 100 * 100 : 400 * 400);
    f.checkUndoRedo(before, 0);
  }

  void levelFramesPushTheCellsDown() {
    addDrawings(level('B'), {{1, 0}, {2, 0}, {3, 0}});
    f.setColumns({"A1 A2"});
    DrawingData *data         = new DrawingData();
    std::set<TFrameId> frames = {TFrameId(3), TFrameId(1)};
    data->setLevelFrames(level('B'), frames);
    putOnClipboard(data);
    f.select(m_selection, 1, 0, 1, 0);
    const QString before = f.dump();

    f.run("MI_PasteCellContent");
    QCOMPARE(f.column(0), QString("A1 B1 B3 A2"));
    QCOMPARE(f.lastHistoryText(), QString("Paste"));
    f.checkUndoRedo(before, 0);
  }

  // With the selection tool on a colour-mapped drawing, the strokes go into
  // its selection: the tool records the paste, the cells record nothing.
  void theSelectionToolTakesThePaste() {
    DrawingTools::initialize();
    TXshSimpleLevel *sl = colorMappedLevel(TRasterCM32P(100, 100));
    f.xsh()->setCell(0, 0, TXshCell(sl, TFrameId(1)));
    f.app()->getCurrentColumn()->setColumnIndex(0);
    f.app()->getCurrentFrame()->setFrame(0);
    f.app()->getCurrentTool()->setTool("T_Selection");
    putOnClipboard(strokes(0));
    f.select(m_selection, 0, 0, 0, 0);

    f.run("MI_PasteCellContent");
    QCOMPARE(f.historyCount(), 1);
    QCOMPARE(f.lastHistoryText(), QString("Paste Selection"));
  }
};

QTEST_MAIN(CellPasteDrawingsTest)
#include "tst_cellpastedrawings.moc"
