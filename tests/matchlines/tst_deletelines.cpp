// "Delete Lines" and Delete Match Lines: which level and frames a selection
// gives, the inks erased, the refusals, and one undo giving back every
// drawing with its save box.

#include "matchlinefixture.h"

#include "deletelines.h"
#include "matchlinecommand.h"

#include "cellselection.h"
#include "columnselection.h"
#include "commandmanager.h"
#include "filmstripselection.h"
#include "txshlevelhandle.h"

class DeleteLinesTest : public QObject {
  Q_OBJECT

  MatchlineFixture f;
  TCellSelection m_cells;
  TColumnSelection m_columns;

  static void runCommand(const char *id) { QVERIFY(CommandManager::instance()->execute(id)); }

  // Level L (Smart Raster) shows 1, 2, 5 in column 0; every drawing has a
  // line of ink 3 on row 2 and one of ink 1 on row 5 (ink 3's line is drawn
  // across the whole raster on a paint of style 2).
  TXshSimpleLevel *m_level = nullptr;
  TKravoImageP twoLines(int ink = 3) {
    TKravoImageP image = inkLine(ink, 2, 2);
    for (int x = 0; x < 8; ++x) image->getCMapped()->pixels(5)[x] = TPixelCM32(1, 2, 0);
    return image;
  }
  void smartLevel() {
    m_level = f.level(KVX_XSHLEVEL, L"L");
    for (int fr : {1, 2, 5}) m_level->setFrame(TFrameId(fr), twoLines());
    f.expose(0, m_level, {1, 2, 5});
  }
  static bool hasInk(const TXshSimpleLevel *sl, int frame, int ink) {
    TKravoImageP image = sl->getFrame(TFrameId(frame), false);
    TRasterCM32P ras   = image->getCMapped();
    for (int y = 0; y < ras->getLy(); ++y)
      for (int x = 0; x < ras->getLx(); ++x)
        if (ras->pixels(y)[x].getTone() < 255 && ras->pixels(y)[x].getInk() == ink) return true;
    return false;
  }
  void checkUndoRedo(const QString &before) {
    const QString after = levelText(m_level);
    QVERIFY(after != before);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(levelText(m_level), before);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(levelText(m_level), after);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(levelText(m_level), before);
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    Preferences::instance()->setValue(EnableImplicitHold, false, false);
  }
  void cleanup() {
    f.app()->getCurrentSelection()->setSelection(nullptr);
    f.app()->getCurrentLevel()->setLevel(nullptr);
    RkGui::ScriptedAnswers::clear();
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  // The typed ink goes from the frames the selection shows; the save box
  // shrinks to what is left; one undo gives it all back.
  void deleteInkFromCells() {
    smartLevel();
    const QString before = levelText(m_level);
    f.select(m_cells, 0, 0, 2, 0);
    RkGui::ScriptedAnswers::pushText("3");
    runCommand("MI_DeleteInk");
    QCOMPARE(f.messages(), QStringList({"Delete Lines"}));
    QCOMPARE(f.lastHistoryText(), QString("Delete Matchline  : Level L"));
    for (int fr : {1, 2, 5}) {
      QVERIFY(!hasInk(m_level, fr, 3));
      QVERIFY(hasInk(m_level, fr, 1));
    }
    checkUndoRedo(before);
  }

  // A style text that is not a list is refused and the dialog asked again.
  void badStyleTextAsksAgain() {
    smartLevel();
    const QString before = levelText(m_level);
    f.select(m_cells, 0, 0, 2, 0);
    RkGui::ScriptedAnswers::pushText("a");
    RkGui::ScriptedAnswers::push(0);
    runCommand("MI_DeleteInk");
    QCOMPARE(f.messages(),
             QStringList({"Delete Lines",
                          "The style index range you specified is not valid: please separate "
                          "values with a comma (e.g. 1,2,5) or with a dash (e.g. 4-7 will refer "
                          "to indexes 4, 5, 6 and 7).",
                          "Delete Lines"}));
    QCOMPARE(levelText(m_level), before);
    QCOMPARE(f.historyCount(), 0);
  }

  // Delete Match Lines erases the inks of the "match lines" page, suffixed
  // frames included.
  void deleteMatchLinesByPage() {
    smartLevel();
    TPalette::Page *page = m_level->getPalette()->addPage(L"match lines");
    page->addStyle(TPixel32::Red);
    const int matchInk = page->getStyleId(0);
    for (int fr : {1, 2, 5}) m_level->setFrame(TFrameId(fr), twoLines(matchInk));
    m_level->setFrame(TFrameId(5, 'a'), twoLines(matchInk));
    f.xsh()->setCell(3, 0, TXshCell(m_level, TFrameId(5, 'a')));
    const QString before = levelText(m_level);
    m_columns.selectColumn(0, true);
    f.app()->getCurrentSelection()->setSelection(&m_columns);
    runCommand("MI_DeleteMatchLines");
    QCOMPARE(f.messages(), QStringList());
    QCOMPARE(matchInk, 8);
    QVERIFY(!hasInk(m_level, 2, matchInk));
    QVERIFY(!hasInk(m_level, 5, matchInk));
    QVERIFY(hasInk(m_level, 5, 1));
    TKravoImageP suffixed = m_level->getFrame(TFrameId(5, 'a'), false);
    QCOMPARE(suffixed->getCMapped()->pixels(2)[0].getTone(), 255);
    QCOMPARE(suffixed->getCMapped()->pixels(5)[0].getInk(), 1);
    checkUndoRedo(before);
  }

  void refusals_data() {
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("message");
    const QString none =
        "It is not possible to delete lines because no column, cell or level strip frame was "
        "selected.";
    QTest::newRow("nothing") << "none" << none;
    QTest::newRow("two columns of cells") << "cells 0-1" << "Selected cells must be in the same column.";
    QTest::newRow("cells below the drawings") << "cells 0-5" << none;
    QTest::newRow("empty column") << "column 3" << "The selected column is empty.";
    QTest::newRow("vector cells") << "column 1" << "Match lines can be deleted from Smart Raster levels only";
    // The level strip of a level that has no inks to delete.
    QTest::newRow("vector level strip") << "strip" << "Match lines can be deleted from Smart Raster levels only";
  }
  void refusals() {
    QFETCH(QString, selection);
    QFETCH(QString, message);
    smartLevel();
    TXshSimpleLevel *vector = f.level(PLI_XSHLEVEL, L"V");
    vector->setFrame(TFrameId(1), flatDrawing(3));
    f.expose(1, vector, {1, 1});
    const QString before = levelText(m_level);
    TFilmstripSelection strip;
    if (selection == "cells 0-1")
      f.select(m_cells, 0, 0, 1, 1);
    else if (selection == "cells 0-5")
      f.select(m_cells, 0, 0, 5, 0);
    else if (selection.startsWith("column")) {
      m_columns.selectColumn(selection.split(' ')[1].toInt(), true);
      f.app()->getCurrentSelection()->setSelection(&m_columns);
    } else if (selection == "strip") {
      f.app()->getCurrentLevel()->setLevel(vector);
      strip.select(TFrameId(1));
      QVERIFY(!strip.isEmpty());
      f.app()->getCurrentSelection()->setSelection(&strip);
    }
    runCommand("MI_DeleteInk");
    QCOMPARE(f.messages(), QStringList({message}));
    QCOMPARE(levelText(m_level), before);
    QCOMPARE(f.historyCount(), 0);
    f.app()->getCurrentSelection()->setSelection(nullptr);
  }

  // Typed frames the level lacks are not processed; none at all is refused.
  void framesTheLevelLacks() {
    smartLevel();
    f.select(m_cells, 2, 0, 2, 0);  // frame 5 alone
    m_level->eraseFrame(TFrameId(5));
    RkGui::ScriptedAnswers::pushText("3");
    runCommand("MI_DeleteInk");
    QCOMPARE(f.messages(), QStringList({"Delete Lines",
                                        "No drawing is available in the frame range you "
                                        "specified."}));
    QCOMPARE(f.historyCount(), 0);
    // Delete Match Lines on no frame at all says so too.
    RkGui::ScriptedAnswers::clear();
    deleteMatchlines(m_level, {});
    QCOMPARE(f.messages(),
             QStringList({"No drawing is available in the frame range you specified."}));
    QCOMPARE(f.historyCount(), 0);
  }
};

QTEST_MAIN(DeleteLinesTest)
#include "tst_deletelines.moc"
