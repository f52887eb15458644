// Cells of the xsheet: writing, inserting, removing and clearing them, the
// cells shown through implicit holds, stop frames and frame loops, and the
// markers that move with shiftMarkers.

#include "xsheettext.h"

#include "preferences.h"
#include "tenv.h"
#include "txshchildlevel.h"
#include "txshlevelcolumn.h"
#include "txshpalettelevel.h"
#include "txshsoundcolumn.h"
#include "txshsoundlevel.h"
#include "txshsoundtextcolumn.h"
#include "txshsoundtextlevel.h"
#include "txshzeraryfxcolumn.h"
#include "txshzeraryfxlevel.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

typedef std::function<void(TXsheet *)> SheetEdit;
Q_DECLARE_METATYPE(SheetEdit)

class TestXsheetCells : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;

  void setImplicitHold(bool on) {
    QVERIFY(Preferences::instance()->setValue(EnableImplicitHold, on, false));
  }

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
  }

  void cleanup() { setImplicitHold(false); }

  void readingOutsideGivesEmptyCells() {
    XsheetText text;
    TXsheetP xsh(new TXsheet);
    text.set(xsh.getPointer(), 1, "A1 A2");
    QVERIFY(xsh->getCell(0, 0).isEmpty());    // missing column
    QVERIFY(xsh->getCell(0, -1).isEmpty());   // camera column
    QVERIFY(xsh->getCell(-3, 1).isEmpty());
    QVERIFY(xsh->getCell(5, 1).isEmpty());
    QVERIFY(!xsh->getColumn(0));
    QVERIFY(!xsh->getColumn(7));
    QCOMPARE(xsh->getColumnCount(), 2);
    int r0 = 5, r1 = 5;
    QVERIFY(!xsh->getCellRange(0, r0, r1));
    QVERIFY(r0 > r1);
    QVERIFY(xsh->getCellRange(1, r0, r1));
    QCOMPARE(r0, 0);
    QCOMPARE(r1, 1);
  }

  void setCellMakesAColumnOfTheCellsKind_data() {
    QTest::addColumn<int>("levelType");
    QTest::addColumn<int>("columnType");
    QTest::newRow("vector") << int(PLI_XSHLEVEL) << int(TXshColumn::eLevelType);
    QTest::newRow("sub-xsheet") << int(CHILD_XSHLEVEL) << int(TXshColumn::eLevelType);
    QTest::newRow("sound text") << int(SND_TXT_XSHLEVEL) << int(TXshColumn::eSoundTextType);
    QTest::newRow("palette") << int(PLT_XSHLEVEL) << int(TXshColumn::ePaletteType);
    QTest::newRow("sound") << int(SND_XSHLEVEL) << int(TXshColumn::eSoundType);
    QTest::newRow("zerary fx") << int(ZERARYFX_XSHLEVEL) << int(TXshColumn::eZeraryFxType);
    QTest::newRow("mesh") << int(MESH_XSHLEVEL) << int(TXshColumn::eMeshType);
  }

  void setCellMakesAColumnOfTheCellsKind() {
    QFETCH(int, levelType);
    QFETCH(int, columnType);
    TXshLevelP level;
    switch (levelType) {
    case CHILD_XSHLEVEL:
      level = new TXshChildLevel;
      break;
    case SND_TXT_XSHLEVEL:
      level = new TXshSoundTextLevel;
      break;
    case PLT_XSHLEVEL:
      level = new TXshPaletteLevel;
      break;
    case SND_XSHLEVEL:
      level = new TXshSoundLevel;
      break;
    case ZERARYFX_XSHLEVEL:
      level = new TXshZeraryFxLevel;
      break;
    default:
      level = new TXshSimpleLevel;
      level->setType(levelType);
    }
    QCOMPARE(int(TXshColumn::toColumnType(levelType)), columnType);
    TXsheetP xsh(new TXsheet);
    QVERIFY(xsh->setCell(2, 3, TXshCell(level, TFrameId(1))));
    TXshColumn *column = xsh->getColumn(3);
    QVERIFY(column);
    QCOMPARE(int(column->getColumnType()), columnType);
    QCOMPARE(column->getXsheet(), xsh.getPointer());
    QVERIFY(!xsh->getColumn(2));  // the columns before stay missing

    // Another kind of cell is refused, and nothing changes.
    TXshLevelP other(new TXshSoundTextLevel);
    if (columnType != TXshColumn::eSoundTextType) {
      QVERIFY(!xsh->setCell(4, 3, TXshCell(other, TFrameId(1))));
      QVERIFY(xsh->getCell(4, 3).isEmpty());
    }
  }

  void writesThatDoNothingAnswerFalse() {
    XsheetText text;
    TXsheetP xsh(new TXsheet);
    QVERIFY(!xsh->setCell(0, 0, TXshCell()));  // nothing to make a column for
    QVERIFY(!xsh->getColumn(0));
    QVERIFY(!xsh->setCell(-1, 0, text.cell("A1")));
    QVERIFY(!xsh->setCell(0, -1, text.cell("A1")));
    TXshCell cells[3] = {TXshCell(), text.cell("A1"), text.cell("A2")};
    QVERIFY(xsh->setCells(4, 1, 3, cells));
    QCOMPARE(XsheetText::get(xsh.getPointer(), 1), QString(". . . . . A1 A2"));
    xsh->insertColumn(0, TXshColumn::eFolderType);
    QVERIFY(!xsh->setCell(0, 0, text.cell("A1")));  // a folder has no cells
  }

  // Runs of equal cells write what the same cells written one by one write,
  // over cells or into a missing column; a refused cell writes nothing.
  void runsWriteAsCells_data() {
    QTest::addColumn<QString>("before");  // "" for a missing column
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("runs");  // count and cell, in turn
    QTest::addColumn<QString>("after");
    QTest::newRow("over cells") << "X1 X2 X3 X4 X5 X6 X7 X8 X9" << 1 << "2 A1 3 . 1 A2 1 B1"
                                << "X1 A1 A1 . . . A2 B1 X9";
    QTest::newRow("past the end") << "X1" << 2 << "1 A1 4 . 2 A2" << "X1 . A1 . . . . A2 A2";
    QTest::newRow("emptying the ends") << "X1 X2 X3 X4" << 0 << "2 . 1 A1 1 ." << ". . A1";
    QTest::newRow("missing column") << "" << 3 << "1 A1 1000 . 2 A1" << "";
    QTest::newRow("refused") << "X1 X2" << 0 << "1 A1 1 S1" << "X1 X2";
    QTest::newRow("refused, missing column") << "" << 0 << "1 A1 1 S1" << "";
  }
  void runsWriteAsCells() {
    QFETCH(QString, before);
    QFETCH(int, row);
    QFETCH(QString, runs);
    QFETCH(QString, after);
    XsheetText text;
    TXshLevelP soundText(new TXshSoundTextLevel);
    std::vector<std::pair<int, TXshCell>> written;
    std::vector<TXshCell> cells;
    const QStringList items = runs.split(' ');
    for (int i = 0; i + 1 < items.size(); i += 2) {
      const TXshCell cell = items[i + 1] == "S1" ? TXshCell(soundText, TFrameId(1))
                                                 : text.cell(items[i + 1]);
      written.emplace_back(items[i].toInt(), cell);
      cells.insert(cells.end(), size_t(items[i].toInt()), cell);
    }
    TXsheetP byRuns(new TXsheet), byCells(new TXsheet);
    if (!before.isEmpty()) {
      text.set(byRuns.getPointer(), 0, before);
      text.set(byCells.getPointer(), 0, before);
    }
    const bool wrote = byCells->setCells(row, 0, int(cells.size()), cells.data());
    QCOMPARE(byRuns->setCellRuns(row, 0, written), wrote);
    QCOMPARE(bool(byRuns->getColumn(0)), bool(byCells->getColumn(0)));
    QCOMPARE(byRuns->getColumnCount(), byCells->getColumnCount());
    if (!after.isEmpty()) QCOMPARE(XsheetText::get(byRuns.getPointer(), 0), after);
    QCOMPARE(XsheetText::get(byRuns.getPointer(), 0), XsheetText::get(byCells.getPointer(), 0));
    // Each row counts its use of the cell: the others keep it when one is
    // emptied, and emptied, the column lets go of the level.
    byRuns->clearCells(row, 0, 1);
    byCells->clearCells(row, 0, 1);
    QCOMPARE(XsheetText::get(byRuns.getPointer(), 0), XsheetText::get(byCells.getPointer(), 0));
    cells.clear();
    written.clear();
    byCells = TXsheetP();
    if (byRuns->getColumn(0)) byRuns->clearCells(0, 0, 2000);
    const TXshLevel *a = text.level('A').getPointer();
    QCOMPARE(a->getRefCount(), 1);
  }

  // An edit and the edits an undo record makes to take it back (marks kept
  // in place, as the records that restore them expect).
  void editsAndTheirInverses_data() {
    QTest::addColumn<SheetEdit>("edit");
    QTest::addColumn<SheetEdit>("inverse");
    QTest::addColumn<QString>("afterEdit");
    QTest::newRow("insert in the middle")
        << SheetEdit([](TXsheet *x) { x->insertCells(2, 0, 3); })
        << SheetEdit([](TXsheet *x) { x->removeCells(2, 0, 3, true); }) << "A1 A2 . . . A3 . B1";
    QTest::newRow("insert above everything")
        << SheetEdit([](TXsheet *x) { x->insertCells(0, 0, 2); })
        << SheetEdit([](TXsheet *x) { x->removeCells(0, 0, 2, true); }) << ". . A1 A2 A3 . B1";
    QTest::newRow("insert below everything")
        << SheetEdit([](TXsheet *x) { x->insertCells(9, 0, 2); })
        << SheetEdit([](TXsheet *x) { x->removeCells(9, 0, 2, true); }) << "A1 A2 A3 . B1";
    QTest::newRow("remove across the end")
        << SheetEdit([](TXsheet *x) { x->removeCells(3, 0, 4, true); })
        << SheetEdit([](TXsheet *x) {
             x->insertCells(3, 0, 4);
             TXshCell cells[4] = {TXshCell(), x->getCell(1, 1), TXshCell(), TXshCell()};
             x->setCells(3, 0, 4, cells);
           })
        << "A1 A2 A3";
    QTest::newRow("remove the first rows")
        << SheetEdit([](TXsheet *x) { x->removeCells(0, 0, 2, true); })
        << SheetEdit([](TXsheet *x) {
             x->insertCells(0, 0, 2);
             TXshCell cells[2] = {x->getCell(0, 2), x->getCell(1, 2)};
             x->setCells(0, 0, 2, cells);
           })
        << "A3 . B1";
    QTest::newRow("clear")
        << SheetEdit([](TXsheet *x) { x->clearCells(1, 0, 3); })
        << SheetEdit([](TXsheet *x) {
             TXshCell cells[3] = {x->getCell(1, 2), x->getCell(2, 2), TXshCell()};
             x->setCells(1, 0, 3, cells);
           })
        << "A1 . . . B1";
  }

  void editsAndTheirInverses() {
    QFETCH(SheetEdit, edit);
    QFETCH(SheetEdit, inverse);
    QFETCH(QString, afterEdit);
    XsheetText text;
    TXsheetP xsh(new TXsheet);
    text.set(xsh.getPointer(), 0, "A1 A2 A3 . B1");
    text.set(xsh.getPointer(), 1, "A1 B1");  // the cells the inverses write back
    text.set(xsh.getPointer(), 2, "A1 A2 A3 . B1");
    xsh->getColumn(0)->getCellColumn()->setCellMark(4, 3);
    xsh->getColumn(0)->addLoop(0, 1);
    const QString before = XsheetText::dump(xsh.getPointer());
    edit(xsh.getPointer());
    QCOMPARE(XsheetText::get(xsh.getPointer(), 0), afterEdit);
    inverse(xsh.getPointer());
    QCOMPARE(XsheetText::dump(xsh.getPointer()), before);
  }

  // Plain removal drops the marks of the removed rows unless asked to keep
  // them; no other marker moves until shiftMarkers is called.
  void removalAndMarks() {
    XsheetText text;
    TXsheetP xsh(new TXsheet);
    text.set(xsh.getPointer(), 0, "A1 A2 A3 A4 A5");
    TXshCellColumn *column = xsh->getColumn(0)->getCellColumn();
    column->setCellMarks({{1, 0}, {2, 1}, {4, 2}});
    xsh->removeCells(1, 0, 2, true);
    QCOMPARE(column->getCellMarks(), (QMap<int, int>{{1, 0}, {2, 1}, {4, 2}}));
    xsh->insertCells(1, 0, 2);
    xsh->removeCells(1, 0, 2, false);
    QCOMPARE(column->getCellMarks(), (QMap<int, int>{{4, 2}}));
    // Removing two rows the way the cut command does: one shift per row.
    xsh->shiftMarkers(1, 0, -1);
    xsh->shiftMarkers(1, 0, -1);
    QCOMPARE(column->getCellMarks(), (QMap<int, int>{{2, 2}}));
    QCOMPARE(column->getCellMark(2), 2);
    QCOMPARE(column->getCellMark(3), -1);
  }

  void shiftingMarkers_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("amount");
    QTest::addColumn<QList<int>>("loopsAfter");  // first, last, first, last...
    QTest::addColumn<QList<int>>("marksAfter");  // rows
    // Loops (2, 4) and (8, 9); marks at rows 2, 5 and 8.
    QTest::newRow("insert above") << 0 << 2 << QList<int>{4, 6, 10, 11} << QList<int>{4, 7, 10};
    QTest::newRow("insert inside a loop") << 3 << 1 << QList<int>{2, 5, 9, 10}
                                          << QList<int>{2, 6, 9};
    QTest::newRow("insert below") << 10 << 3 << QList<int>{2, 4, 8, 9} << QList<int>{2, 5, 8};
    QTest::newRow("remove inside a loop") << 3 << -1 << QList<int>{2, 3, 7, 8}
                                          << QList<int>{2, 4, 7};
    QTest::newRow("remove a whole loop") << 7 << -3 << QList<int>{2, 4} << QList<int>{2, 5};
    QTest::newRow("remove the loop's start") << 1 << -2 << QList<int>{1, 2, 6, 7}
                                             << QList<int>{3, 6};
  }

  void shiftingMarkers() {
    QFETCH(int, row);
    QFETCH(int, amount);
    QFETCH(QList<int>, loopsAfter);
    QFETCH(QList<int>, marksAfter);
    XsheetText text;
    TXsheetP xsh(new TXsheet);
    text.set(xsh.getPointer(), 0, "A1 A2 A3 A4 A5 A6 A7 A8 A9 A10");
    TXshColumn *column = xsh->getColumn(0);
    column->setLoops({{2, 4}, {8, 9}});
    column->getCellColumn()->setCellMarks({{2, 0}, {5, 1}, {8, 2}});
    const QString cells = XsheetText::get(xsh.getPointer(), 0);
    xsh->shiftMarkers(row, 0, amount);
    QList<int> loops;
    for (const auto &loop : column->getLoops()) loops << loop.first << loop.second;
    QCOMPARE(loops, loopsAfter);
    QCOMPARE(column->getCellColumn()->getCellMarks().keys(), marksAfter);
    QCOMPARE(XsheetText::get(xsh.getPointer(), 0), cells);  // cells never move
  }

  void shownCells_data() {
    QTest::addColumn<bool>("implicit");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QList<int>>("implicitRows");
    QTest::newRow("explicit") << false << "A1 . . A2" << "A1 . . A2 . ." << QList<int>{};
    QTest::newRow("held") << true << "A1 . . A2" << "A1 A1 A1 A2 A2 A2" << QList<int>{1, 2, 4, 5};
    QTest::newRow("stop frame") << true << "A1 . A- . B1" << "A1 A1 A- . B1 B1"
                                << QList<int>{1, 5};
    QTest::newRow("closing stop frame") << true << "A1 . A-" << "A1 A1 A- . . ."
                                        << QList<int>{1};
    QTest::newRow("nothing above") << true << ". . A1" << ". . A1 A1 A1 A1" << QList<int>{3, 4, 5};
  }

  void shownCells() {
    QFETCH(bool, implicit);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QList<int>, implicitRows);
    setImplicitHold(implicit);
    XsheetText text;
    TXsheetP xsh(new TXsheet);
    text.set(xsh.getPointer(), 0, stored);
    QCOMPARE(XsheetText::get(xsh.getPointer(), 0, true, 6), shown);
    QCOMPARE(XsheetText::get(xsh.getPointer(), 0), stored);
    QList<int> rows;
    for (int r = 0; r < 6; ++r)
      if (xsh->isImplicitCell(r, 0)) rows << r;
    QCOMPARE(rows, implicitRows);
  }

  void frameCountIgnoresAClosingStopFrame() {
    XsheetText text;
    TXsheetP xsh(new TXsheet);
    QCOMPARE(xsh->getFrameCount(), 0);
    text.set(xsh.getPointer(), 0, "A1 . A-");
    QCOMPARE(xsh->getFrameCount(), 2);
    text.set(xsh.getPointer(), 1, ". . . B1");
    QCOMPARE(xsh->getFrameCount(), 4);
    int r0, r1;
    xsh->getCellRange(0, r0, r1);
    QCOMPARE(r1, 2);  // the stored stop frame is a cell of the column
    xsh->removeColumn(1);
    QCOMPARE(xsh->getFrameCount(), 2);
  }

  // A loop repeats its rows over the empty rows after it, up to the next cell.
  void frameLoops() {
    XsheetText text;
    TXsheetP xsh(new TXsheet);
    text.set(xsh.getPointer(), 0, "A1 A2 A3 . . . . B1");
    TXshColumn *column = xsh->getColumn(0);
    column->addLoop(0, 2);
    QCOMPARE(XsheetText::get(xsh.getPointer(), 0, true, 9),
             QString("A1 A2 A3 A1 A2 A3 A1 B1 ."));
    QVERIFY(xsh->getCell(4, 0, false, false).isEmpty());
    QVERIFY(xsh->getCell(4, 0, true, false).isEmpty());
    QVERIFY(column->isLoopedFrame(1));
    QVERIFY(column->isLoopedFrame(5));
    QVERIFY(!column->isLoopedFrame(7));
    QVERIFY(column->isInLoopRange(2));
    QVERIFY(!column->isInLoopRange(3));
    QCOMPARE(column->getLoopForRow(6), std::make_pair(0, 2));
    QCOMPARE(column->getLoopWithRow(6), std::make_pair(-1, -1));
    QVERIFY(column->isLoopStart(0));
    QVERIFY(column->isLoopEnd(2));
    QVERIFY(!xsh->isImplicitCell(4, 0));
    QVERIFY(column->shiftStartLoop(0, 1));
    QCOMPARE(column->getLoops().front(), std::make_pair(1, 2));
    QVERIFY(!column->shiftStartLoop(0, 1));
  }

  // Rows hold small indices into the column's table of distinct cells: a
  // level stays referenced exactly as long as a row shows it.
  void levelsAreHeldOnlyByTheirRows() {
    TXshLevelP level(new TXshSimpleLevel(L"A"));
    TXsheetP xsh(new TXsheet);
    for (int r = 0; r < 100; ++r) xsh->setCell(r, 0, TXshCell(level, TFrameId(r / 10 + 1)));
    QCOMPARE(level->getRefCount(), 1 + 10);  // one per distinct cell
    xsh->removeCells(0, 0, 95);
    QCOMPARE(level->getRefCount(), 1 + 1);
    QCOMPARE(XsheetText::get(xsh.getPointer(), 0), QString("A10 A10 A10 A10 A10"));
    xsh->clearCells(0, 0, 5);
    QCOMPARE(level->getRefCount(), 1);
    QVERIFY(xsh->getColumn(0)->isEmpty());
    QVERIFY(xsh->isColumnEmpty(0));
  }

  // Long columns are stored in pieces: edits of every size and place, across
  // and at the pieces' edges, leave exactly the cells a plain list would hold.
  void editsMatchAPlainList_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("span");
    QTest::newRow("short column, small edits") << 40 << 6;
    QTest::newRow("long column, small edits") << 5000 << 8;
    QTest::newRow("long column, large edits") << 5000 << 3000;
  }

  void editsMatchAPlainList() {
    QFETCH(int, rows);
    QFETCH(int, span);
    TXshLevelP level(new TXshSimpleLevel(L"A"));
    TXsheetP xsh(new TXsheet);
    std::vector<TXshCell> model;
    auto put = [&](int r, const TXshCell &cell) {
      if (r >= int(model.size())) model.resize(size_t(r + 1));
      model[size_t(r)] = cell;
      xsh->setCell(r, 0, cell);
    };
    for (int r = 0; r < rows; ++r) put(r, TXshCell(level, TFrameId(r / 3 + 1)));
    // A fixed generator, read raw: the same edits on every machine.
    std::mt19937 random(52);
    auto pick = [&](int n) { return n <= 0 ? 0 : int(random() % unsigned(n)); };
    for (int step = 0; step < 200; ++step) {
      const int row = pick(int(model.size()) + 20), count = 1 + pick(span);
      switch (pick(5)) {
      case 0:
        put(row, pick(4) ? TXshCell(level, TFrameId(1 + pick(50))) : TXshCell());
        break;
      case 1:
        xsh->insertCells(row, 0, count);
        if (row < int(model.size())) model.insert(model.begin() + row, size_t(count), TXshCell());
        break;
      case 2:
      case 3:
        xsh->removeCells(row, 0, count);
        if (row < int(model.size()))
          model.erase(model.begin() + row,
                      model.begin() + std::min(int(model.size()), row + count));
        break;
      default:
        xsh->clearCells(row, 0, count);
        for (int r = row; r < std::min(int(model.size()), row + count); ++r)
          model[size_t(r)] = TXshCell();
      }
      if (step % 20 == 0 && model.size() < size_t(rows))  // refill so the column stays long
        for (int r = 0; r < rows; r += 2) put(r, TXshCell(level, TFrameId(r + 1)));
      int first = 0, last = int(model.size()) - 1;
      while (first <= last && model[size_t(first)].isEmpty()) ++first;
      while (last >= first && model[size_t(last)].isEmpty()) --last;
      TXshCellColumn *column = xsh->getColumn(0)->getCellColumn();
      QCOMPARE(column->getCellCount(), last - first + 1);
      if (last >= first) QCOMPARE(column->getFirstRow(), first);
      for (int r = 0; r < int(model.size()) + 3; ++r) {
        const TXshCell expected = r < int(model.size()) ? model[size_t(r)] : TXshCell();
        if (!(column->getCell(r, false, false) == expected))
          QFAIL(qPrintable(QString("step %1: row %2 differs").arg(step).arg(r)));
      }
    }
    // Emptied rows let go of their cells.
    xsh->clearCells(0, 0, int(model.size()));
    model.clear();
    QCOMPARE(level->getRefCount(), 1);
    QVERIFY(xsh->getColumn(0)->isEmpty());
  }

  // A clone is a copy: editing it leaves the source alone.
  void clonedColumnsAreIndependent() {
    XsheetText text;
    TXsheetP xsh(new TXsheet);
    text.set(xsh.getPointer(), 0, "A1 A2 . B1");
    TXshColumn *column = xsh->getColumn(0);
    column->addLoop(0, 1);
    column->getCellColumn()->setCellMark(3, 5);
    column->setOpacity(100);
    TXshColumnP copy(column->clone());
    QVERIFY(copy->getLevelColumn());
    QVERIFY(!copy->getXsheet());
    QCOMPARE(copy->getLoops(), column->getLoops());
    QCOMPARE(int(copy->getOpacity()), 100);
    TXshCellColumn *cells = copy->getCellColumn();
    QCOMPARE(cells->getCellMarks(), (QMap<int, int>{{3, 5}}));
    cells->setCell(0, text.cell("B2"));
    cells->insertEmptyCells(0, 1);
    QCOMPARE(XsheetText::get(xsh.getPointer(), 0), QString("A1 A2 . B1"));
    QCOMPARE(XsheetText::token(cells->getCell(1, false, false)), QString("B2"));
  }

  void columnKindsAnswerTheirViews() {
    TXshColumnP sound(new TXshSoundColumn), text(new TXshSoundTextColumn),
        zerary(new TXshZeraryFxColumn(3));
    QVERIFY(sound->getSoundColumn() && sound->getCellColumn() && !sound->getLevelColumn());
    QVERIFY(!sound->canBeParent());
    QVERIFY(text->getSoundTextColumn());
    QVERIFY(zerary->getZeraryFxColumn() && zerary->getFx());
    QCOMPARE(zerary->getMaxFrame(), 2);
    QVERIFY(zerary->getCellColumn()->getCell(1, false, false).getZeraryFxLevel());
    sound->getSoundColumn()->setVolume(3);
    QCOMPARE(sound->getSoundColumn()->getVolume(), 1.0);

    TXshSoundTextColumn *notes = text->getSoundTextColumn();
    notes->createSoundTextLevel(2, {"a", "a", "b"});
    TXshCell cell = notes->getCell(4, false, false);
    QVERIFY(cell.getSoundTextLevel());
    QCOMPARE(cell.getFrameId().getNumber(), 2);
    QCOMPARE(cell.getSoundTextLevel()->getFrameText(1), QString("b"));
    QCOMPARE(notes->getCell(3, false, false), notes->getCell(2, false, false));
  }

  void levelRangeAndNumbers() {
    XsheetText text;
    TXsheetP xsh(new TXsheet);
    text.set(xsh.getPointer(), 0, "A1 A2 A3 B1 B2 . A7");
    TXshCellColumn *column = xsh->getColumn(0)->getCellColumn();
    int r0, r1;
    QVERIFY(column->getLevelRange(1, r0, r1));
    QCOMPARE(r0, 0);
    QCOMPARE(r1, 2);
    QVERIFY(column->getLevelRange(4, r0, r1));
    QCOMPARE(r0, 3);
    QCOMPARE(r1, 4);
    QVERIFY(!column->getLevelRange(5, r0, r1));

    TXshCell numbers[3] = {text.cell("Z5"), text.cell("Z6"), text.cell("Z9")};
    QVERIFY(xsh->getColumn(0)->getLevelColumn()->setNumbers(2, 3, numbers));
    QCOMPARE(XsheetText::get(xsh.getPointer(), 0), QString("A1 A2 A5 B6 B9 . A7"));
  }

  void convertingHolds() {
    XsheetText text;
    TXsheetP xsh(new TXsheet);
    text.set(xsh.getPointer(), 0, "A1 A1 A1 . . B1 B1");
    text.set(xsh.getPointer(), 1, "C1 C1 C1 C1 C1 C1 C1 C1 C1 C1");
    xsh->convertToImplicitHolds();
    QCOMPARE(XsheetText::get(xsh.getPointer(), 0), QString("A1 . . A- . B1 . B-"));
    QCOMPARE(xsh->getFrameCount(), 10);
    xsh->convertToExplicitHolds(-2);
    QCOMPARE(XsheetText::get(xsh.getPointer(), 0), QString("A1 A1 A1 . . B1 B1"));

    text.set(xsh.getPointer(), 2, "D1 . . D2");
    xsh->convertToExplicitHolds(5);
    QCOMPARE(XsheetText::get(xsh.getPointer(), 2), QString("D1 D1 D1 D2 D2 D2"));
  }

  // The long form and the level form insert; the frame-list form inserts
  // only when asked.
  void exposingLevels_data() {
    QTest::addColumn<SheetEdit>("expose");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("rows");
    // Level A has frames 1, 2, 4, 6; the column holds "Z1 Z2 Z3".
    auto a = [](TXsheet *x) { return x->getCell(0, 5).m_level.getPointer(); };
    QTest::newRow("whole level, inserted")
        << SheetEdit([a](TXsheet *x) { QCOMPARE(x->exposeLevel(1, 0, a(x)), 4); })
        << "Z1 A1 A2 A4 A6 Z2 Z3" << 4;
    QTest::newRow("whole level, overwritten")
        << SheetEdit([a](TXsheet *x) { QCOMPARE(x->exposeLevel(1, 0, a(x), true), 4); })
        << "Z1 A1 A2 A4 A6" << 4;
    QTest::newRow("frame list, written over")
        << SheetEdit([a](TXsheet *x) {
             QCOMPARE(x->exposeLevel(0, 0, a(x), {TFrameId(6), TFrameId(2)}, false), 2);
           })
        << "A6 A2 Z3" << 2;
    QTest::newRow("frame list, inserted")
        << SheetEdit([a](TXsheet *x) {
             QCOMPARE(x->exposeLevel(0, 0, a(x), {TFrameId(6), TFrameId(2)}, true), 2);
           })
        << "A6 A2 Z1 Z2 Z3" << 2;
    QTest::newRow("range of the level's frames")
        << SheetEdit([a](TXsheet *x) {
             QCOMPARE(x->exposeLevel(0, 0, a(x), {}, TFrameId(2), TFrameId(5), 2, -1, -1, true), 4);
           })
        << "A2 A2 A4 A4 Z1 Z2 Z3" << 4;
    QTest::newRow("numbers by increment, held by it")
        << SheetEdit([a](TXsheet *x) {
             QCOMPARE(x->exposeLevel(0, 0, a(x), {}, TFrameId(1), TFrameId(5), -1, 2, -1, true), 6);
           })
        << "A1 A1 A3 A3 A5 A5 Z1 Z2 Z3" << 6;
    QTest::newRow("level to be made, cut to a frame count")
        << SheetEdit([a](TXsheet *x) {
             QCOMPARE(x->exposeLevel(0, 0, a(x), {}, TFrameId(1), TFrameId(9), 1, -1, 3, false), 3);
           })
        << "A1 A2 A3 Z1 Z2 Z3" << 3;
    QTest::newRow("given frames, stepped")
        << SheetEdit([a](TXsheet *x) {
             QCOMPARE(x->exposeLevel(3, 0, a(x), {TFrameId(4)}, TFrameId(), TFrameId(), 3, -1, -1,
                                     true),
                      3);
           })
        << "Z1 Z2 Z3 A4 A4 A4" << 3;
  }

  void exposingLevels() {
    QFETCH(SheetEdit, expose);
    QFETCH(QString, after);
    XsheetText text;
    TXsheetP xsh(new TXsheet);
    TXshLevelP a = text.level('A');
    for (int f : {1, 2, 4, 6}) a->getSimpleLevel()->setFrame(TFrameId(f), TImageP());
    text.set(xsh.getPointer(), 0, "Z1 Z2 Z3");
    xsh->setCell(0, 5, TXshCell(a, TFrameId(1)));  // where the rows find the level
    expose(xsh.getPointer());
    QCOMPARE(XsheetText::get(xsh.getPointer(), 0), after);
  }

  // A sound fills the rows its length needs, whatever range or count the
  // load was given for drawings, its first frame (offset 0) on the first row.
  void soundsAreExposedWhole() {
    TXsheetP xsh(new TXsheet);
    TXshSoundLevelP sound(new TXshSoundLevel(L"tone", 24));
    // 0.75 s: 18 frames.
    sound->setSoundTrack(TSoundTrack::create(TSoundTrackFormat(48000, 16, 1), 36000));
    QCOMPARE(xsh->exposeLevel(2, 0, sound.getPointer(), {}, TFrameId(1), TFrameId(1), 2, 3, 1,
                              true),
             18);
    int r0 = 0, r1 = -1;
    QVERIFY(xsh->getCellRange(0, r0, r1));
    QCOMPARE(r0, 2);
    QCOMPARE(r1, 19);
    QCOMPARE(xsh->getCell(2, 0).m_frameId, TFrameId(0));
    QCOMPARE(xsh->getCell(19, 0).m_frameId, TFrameId(17));
  }

  void exposingIntoAColumnOfAnotherKind() {
    XsheetText text;
    TXsheetP xsh(new TXsheet);
    TXshLevelP notes(new TXshSoundTextLevel(L"notes"));
    notes->getSoundTextLevel()->setFrameText(0, "hi");
    xsh->setCell(0, 0, TXshCell(notes, TFrameId(1)));
    xsh->setCell(1, 0, TXshCell(notes, TFrameId(1)));
    TXshLevelP a = text.level('A');
    a->getSimpleLevel()->setFrame(TFrameId(1), TImageP());
    QCOMPARE(xsh->exposeLevel(0, 0, a.getPointer()), 0);
    QCOMPARE(
        xsh->exposeLevel(0, 0, a.getPointer(), {}, TFrameId(), TFrameId(), -1, -1, -1, true), 0);
    int r0, r1;
    xsh->getCellRange(0, r0, r1);
    QCOMPARE(r1, 1);  // no row was inserted
    QCOMPARE(xsh->exposeLevel(0, 1, a.getPointer()), 1);  // a missing column is made
    QVERIFY(xsh->getColumn(1)->getLevelColumn());
  }

  void usedLevels() {
    XsheetText text;
    TXsheetP xsh(new TXsheet);
    text.set(xsh.getPointer(), 0, "A1 B1");
    TXshChildLevelP child(new TXshChildLevel);
    text.set(child->getXsheet(), 0, "C1");
    xsh->setCell(0, 1, TXshCell(TXshLevelP(child.getPointer()), TFrameId(1)));
    std::set<TXshLevel *> levels;
    xsh->getUsedLevels(levels);
    QCOMPARE(int(levels.size()), 4);
    QVERIFY(xsh->isLevelUsed(text.level('C').getPointer()));
    QVERIFY(!xsh->isLevelUsed(text.level('D').getPointer()));
    xsh->clearCells(0, 0, 2);
    QVERIFY(!xsh->isLevelUsed(text.level('A').getPointer()));
  }
};

QTEST_GUILESS_MAIN(TestXsheetCells)
#include "tst_xsheet_cells.moc"
