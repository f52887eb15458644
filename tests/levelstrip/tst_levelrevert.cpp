// Reverting frames of a level to its saved file ("&Reload") or to the
// unpainted copies of its cleaned-up drawings, from the level strip or from
// cells of the sheet, each level one undo record.

#include "cellfixture.h"
#include "parkedimages.h"
#include "drawingfixture.h"
#include "filmstripselection.h"
#include "levelrevert.h"

#include "cellselection.h"
#include "plilevelwriter.h"
#include "tiio.h"
#include "timagecache.h"
#include "tpalette.h"
#include "tsystem.h"
#include "txshcell.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

TPalette *revertPalette() {
  TPalette *palette = new TPalette;
  return palette;
}

// A "pli" file of flat drawings: frame number -> height.
void writeVectorFile(const TFilePath &path, const QMap<int, double> &heights) {
  PliLevelWriter writer(path);
  TPaletteP palette(revertPalette());
  writer.setPalette(palette.getPointer());
  for (auto it = heights.cbegin(); it != heights.cend(); ++it)
    writer.addFrame(TFrameId(it.key()), flatDrawing(it.value()));
  writer.flush();
}

// A colour-mapped drawing marked by the ink of its pixel (3, 3).
TKravoImageP markedDrawing(int ink) {
  TRasterCM32P raster(8, 8);
  raster->clear();
  raster->pixels(3)[3] = TPixelCM32(ink, 0, 0);
  TKravoImageP image(raster, raster->getBounds());
  image->setDpi(120, 120);
  return image;
}

int markOf(const TImageP &image) {
  TKravoImageP ki = image;
  return ki ? ki->getRaster()->pixels(3)[3].getInk() : -1;
}

// A colour-mapped level file: frame number -> ink.
void writeKravoFile(const TFilePath &path, const QMap<int, int> &inks) {
  QDir().mkpath(path.getParentDir().getQString());
  TLevelWriterP writer(path);
  QVERIFY(writer);
  for (auto it = inks.cbegin(); it != inks.cend(); ++it) {
    TImageP image = markedDrawing(it.value());
    image->setPalette(revertPalette());
    writer->getFrameWriter(TFrameId(it.key()))->save(image);
  }
}

std::vector<TFrameId> fids(std::initializer_list<int> numbers) {
  std::vector<TFrameId> result;
  for (int n : numbers) result.push_back(TFrameId(n));
  return result;
}

}  // namespace

class LevelRevertTest : public QObject {
  Q_OBJECT

  CellFixture f;
  QTemporaryDir m_dir;
  TFilmstripSelection m_frames;
  TCellSelection m_cells;

  TFilePath file(const QString &name) const { return TFilePath(m_dir.filePath(name)); }

  // A level read from its file, in the scene's cast and current.
  TXshSimpleLevel *loadLevel(const QString &name, int type, const TFilePath &path) {
    TXshSimpleLevel *sl = new TXshSimpleLevel(name.toStdWString());
    sl->setType(type);
    sl->setScene(f.m_scene);
    sl->setPath(path);
    sl->load();
    f.m_scene->getLevelSet()->insertLevel(sl);
    f.app()->getCurrentLevel()->setLevel(sl);
    sl->setDirtyFlag(false);
    return sl;
  }
  TXshSimpleLevel *vectorLevel() {
    writeVectorFile(file("A.pli"), {{1, 10}, {2, 20}, {3, 30}});
    TXshSimpleLevel *sl = loadLevel("A", PLI_XSHLEVEL, file("A.pli"));
    addDrawings(sl, {{1, 77}, {2, 99}, {3, 98}});
    return sl;
  }
  void selectFrames(std::initializer_list<int> numbers) {
    m_frames.selectNone();
    for (int n : numbers) m_frames.select(TFrameId(n));
    f.app()->getCurrentSelection()->setSelection(&m_frames);
  }
  static void run(const char *id) { QVERIFY(CommandManager::instance()->execute(id)); }
  static QString lastHistory() { return CellFixture::lastHistoryText(); }

private slots:
  void initTestCase() {
    f.initProgram();
    QVERIFY(m_dir.isValid());
    initImageIo();
  }
  void init() {
    f.app()->getCurrentLevel()->setLevel(nullptr);
    f.newScene();
    m_frames.selectNone();
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.path());
  }
  void cleanup() {
    f.app()->getCurrentSelection()->setSelection(nullptr);
    f.app()->getCurrentLevel()->setLevel(nullptr);
    TUndoManager::manager()->reset();
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  // Reload of frames 2 and 3: both take the saved drawings, frame 1 keeps its
  // edit, the dirty flag is not touched; undo gives back the edits.
  void reloadRestoresSavedFrames() {
    TXshSimpleLevel *sl = vectorLevel();
    selectFrames({2, 3});

    run("MI_RevertToLastSaved");

    QCOMPARE(heightOf(sl, 1), 77.0);
    QCOMPARE(heightOf(sl, 2), 20.0);
    QCOMPARE(heightOf(sl, 3), 30.0);
    QVERIFY(!sl->getDirtyFlag());
    QCOMPARE(f.historyCount(), 1);
    QCOMPARE(lastHistory(), QString("Revert To Last Saved  : Level A"));
    QVERIFY(f.messages().isEmpty());

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(heightOf(sl, 2), 99.0);
    QCOMPARE(heightOf(sl, 3), 98.0);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(heightOf(sl, 2), 20.0);
    QVERIFY(!sl->getDirtyFlag());
  }

  // Only frames the file holds change; a revert that finds none of the asked
  // frames says nothing, adds no record and keeps no copies.
  void onlyFramesTheFileHolds() {
    TXshSimpleLevel *sl = vectorLevel();
    sl->setFrame(TFrameId(7), flatDrawing(70));
    const int entries = parkedImageCount();

    selectFrames({3, 7});
    run("MI_RevertToLastSaved");
    QCOMPARE(heightOf(sl, 3), 30.0);
    QCOMPARE(heightOf(sl, 7), 70.0);
    QCOMPARE(f.historyCount(), 1);

    TUndoManager::manager()->reset();
    QCOMPARE(parkedImageCount(), entries);
    selectFrames({7});
    run("MI_RevertToLastSaved");
    QCOMPARE(f.historyCount(), 0);
    QVERIFY(f.messages().isEmpty());
    QCOMPARE(parkedImageCount(), entries);
  }

  // A frame the level had lost comes back from the file; undo takes it out
  // again, so the level is as it was. The strip shows no lost frame: the
  // cells that still expose it choose it.
  void undoRemovesFramesTheRevertCreated() {
    TXshSimpleLevel *sl = vectorLevel();
    sl->eraseFrame(TFrameId(2));
    f.xsh()->setCell(0, 0, TXshCell(sl, TFrameId(2)));
    f.xsh()->setCell(1, 0, TXshCell(sl, TFrameId(3)));
    f.select(m_cells, 0, 0, 1, 0);

    run("MI_RevertToLastSaved");
    QCOMPARE(sl->getFids(), fids({1, 2, 3}));
    QCOMPARE(heightOf(sl, 2), 20.0);

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(sl->getFids(), fids({1, 3}));
    QCOMPARE(heightOf(sl, 3), 98.0);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(sl->getFids(), fids({1, 2, 3}));
  }

  // Two reverts of one frame with an edit between them: each record keeps
  // its own copy, so two undos give back the second edit, then the first.
  void twoRevertsKeepTheirOwnCopies() {
    TXshSimpleLevel *sl = vectorLevel();
    selectFrames({2});
    run("MI_RevertToLastSaved");
    sl->setFrame(TFrameId(2), flatDrawing(55));
    run("MI_RevertToLastSaved");
    QCOMPARE(heightOf(sl, 2), 20.0);

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(heightOf(sl, 2), 55.0);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(heightOf(sl, 2), 99.0);
  }

  // The record holds the level: its undo works after the level left the
  // cast and every other holder let it go.
  void undoAfterTheLevelWentAway() {
    TXshSimpleLevelP sl(vectorLevel());
    selectFrames({2});
    run("MI_RevertToLastSaved");
    f.app()->getCurrentSelection()->setSelection(nullptr);
    f.app()->getCurrentLevel()->setLevel(nullptr);
    f.m_scene->getLevelSet()->removeLevel(sl.getPointer());
    TXshSimpleLevel *raw = sl.getPointer();
    sl                   = TXshSimpleLevelP();
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(heightOf(raw, 2), 99.0);
    QVERIFY(TUndoManager::manager()->redo());
  }

  // The unpainted copies in "nopaint" beside the level: the frames take them,
  // the level becomes dirty and stays dirty after undo.
  void revertToCleanedUp() {
    writeKravoFile(file("K.wbn"), {{1, 1}, {2, 2}});
    writeKravoFile(file("nopaint/K_np.wbn"), {{1, 11}, {2, 12}});
    TXshSimpleLevel *sl = loadLevel("K", KVX_XSHLEVEL, file("K.wbn"));
    sl->setFrame(TFrameId(1), markedDrawing(5));
    sl->setFrame(TFrameId(2), markedDrawing(6));
    selectFrames({1});

    run("MI_RevertToCleanedUp");
    QCOMPARE(markOf(sl->getFrame(TFrameId(1))), 11);
    QCOMPARE(markOf(sl->getFrame(TFrameId(2))), 6);
    QVERIFY(sl->getDirtyFlag());
    QCOMPARE(lastHistory(), QString("Revert To Cleaned Up  : Level K"));

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(markOf(sl->getFrame(TFrameId(1))), 5);
    QVERIFY(sl->getDirtyFlag());
  }

  // Both commands run the one body.
  void bodyWithoutSelection() {
    revertTo(true);
    QCOMPARE(f.messages(), QStringList{"The current selection is invalid."});
  }

  // What cannot be reverted says why and changes nothing.
  void refusals_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("selection");  // 0 none, 1 frames, 2 no frame, 3 cells
    QTest::addColumn<QString>("message");
    QTest::newRow("no selection") << "MI_RevertToLastSaved" << 0
                                  << "The current selection is invalid.";
    QTest::newRow("no frame selected")
        << "MI_RevertToLastSaved" << 2 << "The current selection is invalid.";
    QTest::newRow("vector level without cleaned-up copies")
        << "MI_RevertToCleanedUp" << 1
        << "No cleaned up drawings available for the current selection.";
    QTest::newRow("cells of a vector level only, cleaned up")
        << "MI_RevertToCleanedUp" << 3
        << "The Reload command is not supported for the current selection.";
  }
  void refusals() {
    QFETCH(QString, command);
    QFETCH(int, selection);
    QFETCH(QString, message);
    TXshSimpleLevel *sl = vectorLevel();
    f.xsh()->setCell(0, 0, TXshCell(sl, TFrameId(2)));
    if (selection == 1) selectFrames({2});
    if (selection == 2) selectFrames({});
    if (selection == 3) f.select(m_cells, 0, 0, 0, 0);

    run(command.toLatin1().constData());
    QCOMPARE(f.messages(), QStringList{message});
    QCOMPARE(f.historyCount(), 0);
    QCOMPARE(heightOf(sl, 2), 99.0);
  }

  // Cells over a vector and a colour-mapped level: reload reverts both in one
  // step; a revert to cleaned up takes only the colour-mapped one, and a
  // level whose source is missing says so while the others are reverted.
  void revertFromCells() {
    TXshSimpleLevel *v = vectorLevel();
    writeKravoFile(file("K.wbn"), {{1, 1}, {2, 2}});
    writeKravoFile(file("nopaint/K_np.wbn"), {{1, 11}, {2, 12}});
    TXshSimpleLevel *k = loadLevel("K", KVX_XSHLEVEL, file("K.wbn"));
    k->setFrame(TFrameId(1), markedDrawing(5));
    k->setFrame(TFrameId(2), markedDrawing(6));
    writeKravoFile(file("L.wbn"), {{1, 1}});
    TXshSimpleLevel *l = loadLevel("L", KVX_XSHLEVEL, file("L.wbn"));
    l->setFrame(TFrameId(1), markedDrawing(7));
    for (int r = 0; r < 2; ++r) {
      f.xsh()->setCell(r, 0, TXshCell(v, TFrameId(r + 2)));
      f.xsh()->setCell(r, 1, TXshCell(k, TFrameId(r + 1)));
    }
    f.xsh()->setCell(0, 2, TXshCell(l, TFrameId(1)));
    f.select(m_cells, 0, 0, 1, 2);

    run("MI_RevertToCleanedUp");
    QCOMPARE(f.messages(),
             QStringList{"No cleaned up drawings available for the current selection."});
    QCOMPARE(heightOf(v, 2), 99.0);
    QCOMPARE(markOf(k->getFrame(TFrameId(1))), 11);
    QCOMPARE(markOf(k->getFrame(TFrameId(2))), 12);
    QCOMPARE(markOf(l->getFrame(TFrameId(1))), 7);
    QCOMPARE(f.historyCount(), 1);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(markOf(k->getFrame(TFrameId(1))), 5);

    RkGui::ScriptedAnswers::clear();
    f.select(m_cells, 0, 0, 1, 2);
    run("MI_RevertToLastSaved");
    QVERIFY(f.messages().isEmpty());
    QCOMPARE(heightOf(v, 2), 20.0);
    QCOMPARE(heightOf(v, 3), 30.0);
    QCOMPARE(markOf(k->getFrame(TFrameId(1))), 1);
    QCOMPARE(markOf(l->getFrame(TFrameId(1))), 1);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(heightOf(v, 2), 99.0);
    QCOMPARE(markOf(k->getFrame(TFrameId(2))), 6);
    QCOMPARE(markOf(l->getFrame(TFrameId(1))), 7);
  }
};

QTEST_MAIN(LevelRevertTest)
#include "tst_levelrevert.moc"
