// The range operations of the xsheet: what they make of a column, the row
// counts the editors' undo records rely on, and that those undo records,
// replayed here step by step as the editors perform them, give the sheet
// back exactly.

#include "xsheettext.h"

#include "preferences.h"
#include "tenv.h"
#include "txsheet.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

typedef QMap<int, QList<std::pair<int, int>>> LoopSnapshot;
typedef QMap<int, QMap<int, int>> MarkSnapshot;

void snapshot(TXsheet *xsh, int c0, int c1, LoopSnapshot &loops, MarkSnapshot &marks) {
  for (int c = c0; c <= c1; ++c)
    if (TXshColumn *column = xsh->getColumn(c)) {
      loops[c] = column->getLoops();
      if (TXshCellColumn *cells = column->getCellColumn()) marks[c] = cells->getCellMarks();
    }
}

void restore(TXsheet *xsh, const LoopSnapshot &loops, const MarkSnapshot &marks) {
  for (auto it = loops.cbegin(); it != loops.cend(); ++it)
    if (TXshColumn *column = xsh->getColumn(it.key())) column->setLoops(it.value());
  for (auto it = marks.cbegin(); it != marks.cend(); ++it)
    if (TXshColumn *column = xsh->getColumn(it.key()))
      if (TXshCellColumn *cells = column->getCellColumn()) cells->setCellMarks(it.value());
}

// Rows rewritten from stored cells, as the step records do: set a cell with
// a level, clear one without.
void rewrite(TXsheet *xsh, int r0, int col, const std::vector<TXshCell> &cells) {
  for (int i = 0; i < int(cells.size()); ++i) {
    if (cells[size_t(i)].isEmpty())
      xsh->clearCells(r0 + i, col, 1);
    else
      xsh->setCell(r0 + i, col, cells[size_t(i)]);
  }
}

std::vector<TXshCell> stored(TXsheet *xsh, int r0, int col, int count) {
  std::vector<TXshCell> cells(static_cast<size_t>(count));
  xsh->getCells(r0, col, count, cells.data(), false, false);
  return cells;
}

// The holds the reset and increase step records count: runs of equal cells
// as shown, a leading empty run not counted.
int countHolds(TXsheet *xsh, int r0, int r1, int col) {
  TXshCell prev;
  int count = 0;
  for (int r = r0; r <= r1; ++r) {
    TXshCell cell = xsh->getCell(r, col, true, false);
    if (cell.isEmpty() ? prev.isEmpty() : cell == prev) continue;
    prev = cell;
    ++count;
  }
  return count;
}

// The holds of two or more equal non-empty rows the decrease step record counts.
int countShrinkable(TXsheet *xsh, int r0, int r1, int col) {
  TXshCell prev = xsh->getCell(r0, col, true, false);
  bool removed  = false;
  int count     = 0;
  for (int r = r0 + 1; r <= r1; ++r) {
    TXshCell cell = xsh->getCell(r, col, true, false);
    if (!cell.isEmpty() && cell == prev) {
      if (!removed) ++count;
      removed = true;
    } else {
      prev    = cell;
      removed = false;
    }
  }
  return count;
}

}  // namespace

class TestXsheetRangeOps : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;

  void setImplicitHold(bool on) {
    QVERIFY(Preferences::instance()->setValue(EnableImplicitHold, on, false));
    QCOMPARE(Preferences::instance()->isImplicitHoldEnabled(), on);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
  }

  void cleanup() { setImplicitHold(false); }

  void columnResult_data() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("r0");
    QTest::addColumn<int>("r1");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<bool>("implicit");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("result");

    QTest::newRow("reverse") << "reverse" << 1 << 3 << 0 << 0 << false << "A1 A2 A3 A4 A5"
                             << "A1 A4 A3 A2 A5" << -1;
    QTest::newRow("reverse one row") << "reverse" << 1 << 1 << 0 << 0 << false << "A1 A2 A3"
                                     << "A1 A2 A3" << -1;
    QTest::newRow("reverse with empties") << "reverse" << 0 << 3 << 0 << 0 << false
                                          << "A1 . . B2 C1" << "B2 . . A1 C1" << -1;
    QTest::newRow("swing") << "swing" << 0 << 2 << 0 << 0 << false << "A1 A2 A3 B1"
                           << "A1 A2 A3 A2 A1 B1" << -1;
    QTest::newRow("swing one row") << "swing" << 1 << 1 << 0 << 0 << false << "A1 A2 A3"
                                   << "A1 A2 A3" << -1;
    QTest::newRow("swing implicit") << "swing" << 0 << 3 << 0 << 0 << true << "A1 . . A2"
                                    << "A1 . . A2 A1" << -1;
    QTest::newRow("roll up") << "rollup" << 0 << 2 << 0 << 0 << false << "A1 A2 A3 A4"
                             << "A2 A3 A1 A4" << -1;
    QTest::newRow("roll down") << "rolldown" << 0 << 2 << 0 << 0 << false << "A1 A2 A3 A4"
                               << "A3 A1 A2 A4" << -1;
    QTest::newRow("step 2") << "step" << 0 << 2 << 2 << 0 << false << "A1 A2 A3 B1"
                            << "A1 A1 A2 A2 A3 A3 B1" << -1;
    QTest::newRow("step 3 with an empty row")
        << "step" << 0 << 1 << 3 << 0 << false << "A1 . A2" << "A1 A1 A1 . . . A2" << -1;
    QTest::newRow("step 2 implicit") << "step" << 0 << 1 << 2 << 0 << true << "A1 . A2"
                                     << "A1 . . . A2" << -1;
    QTest::newRow("each 3 of 7 rows") << "each" << 0 << 6 << 3 << 0 << false
                                      << "A1 A2 A3 A4 A5 A6 A7 B1" << "A1 A4 A7 B1" << -1;
    QTest::newRow("each 2 of 2 rows") << "each" << 0 << 1 << 2 << 0 << false << "A1 A2 B1"
                                      << "A1 B1" << -1;
    QTest::newRow("each 2 implicit") << "each" << 0 << 3 << 2 << 0 << true << "A1 A2 . . B1"
                                     << "A1 A2 B1" << -1;
    QTest::newRow("reset step") << "resetStep" << 0 << 5 << 0 << 0 << false
                                << "A1 A1 B1 B1 B1 C1 D1" << "A1 B1 C1 D1" << -1;
    QTest::newRow("reset step, leading empties") << "resetStep" << 0 << 4 << 0 << 0 << false
                                                 << ". . A1 A1 B1 C1" << "A1 B1 C1" << -1;
    QTest::newRow("reset step, empty run") << "resetStep" << 0 << 4 << 0 << 0 << false
                                           << "A1 A1 . . B1 C1" << "A1 . B1 C1" << -1;
    QTest::newRow("reset step, empty column") << "resetStep" << 0 << 2 << 0 << 0 << false
                                              << ". . . A1" << "A1" << -1;
    QTest::newRow("reset step implicit") << "resetStep" << 0 << 4 << 0 << 0 << true
                                         << "A1 . . B1 . C1" << "A1 B1 C1" << -1;
    QTest::newRow("increase step") << "increaseStep" << 0 << 2 << 0 << 0 << false
                                   << "A1 A1 B1 C1" << "A1 A1 A1 B1 B1 C1" << 4;
    QTest::newRow("increase step, leading empty") << "increaseStep" << 0 << 2 << 0 << 0 << false
                                                  << ". A1 B1" << ". A1 A1 B1 B1" << 4;
    QTest::newRow("increase step, one cell") << "increaseStep" << 1 << 1 << 0 << 0 << false
                                             << "A1 A2 A3" << "A1 A2 A2 A3" << 2;
    QTest::newRow("increase step implicit") << "increaseStep" << 0 << 2 << 0 << 0 << true
                                            << "A1 . B1" << "A1 . . B1" << 4;
    QTest::newRow("decrease step") << "decreaseStep" << 0 << 5 << 0 << 0 << false
                                   << "A1 A1 A1 B1 C1 C1 D1" << "A1 A1 B1 C1 D1" << 3;
    QTest::newRow("decrease step, two rows of one hold")
        << "decreaseStep" << 0 << 1 << 0 << 0 << false << "A1 A1 B1" << "A1 B1" << 0;
    QTest::newRow("decrease step, nothing held")
        << "decreaseStep" << 0 << 2 << 0 << 0 << false << "A1 B1 C1" << "A1 B1 C1" << 2;
    QTest::newRow("decrease step implicit") << "decreaseStep" << 0 << 3 << 0 << 0 << true
                                            << "A1 . . B1" << "A1 . B1" << 2;
    QTest::newRow("reframe 1") << "reframe" << 0 << 5 << 1 << -1 << false
                               << "A1 A1 B1 B1 B1 B1 C1" << "A1 B1 C1" << 2;
    QTest::newRow("reframe 3") << "reframe" << 0 << 1 << 3 << -1 << false << "A1 B1"
                               << "A1 A1 A1 B1 B1 B1" << 6;
    QTest::newRow("reframe 2 with a blank") << "reframe" << 0 << 1 << 2 << 1 << false
                                            << "A1 B1 C1" << "A1 A1 . . B1 B1 . . C1" << 8;
    QTest::newRow("reframe implicit with a blank") << "reframe" << 0 << 1 << 1 << 1 << true
                                                   << "A1 B1 C1" << "A1 A- B1 B- C1" << 4;
    QTest::newRow("duplicate up to a partial copy")
        << "duplicate" << 0 << 3 << 9 << 0 << false << "A1 A2 A3 A4 B1"
        << "A1 A2 A3 A4 A1 A2 A3 A4 A1 A2 B1" << -1;
    QTest::newRow("duplicate up to the block") << "duplicate" << 0 << 3 << 3 << 0 << false
                                               << "A1 A2 A3 A4 B1" << "A1 A2 A3 A4 B1" << -1;
    QTest::newRow("stretch 3 to 6") << "timeStretch" << 0 << 2 << 6 << 0 << false
                                    << "A1 A2 A3 B1" << "A1 A1 A2 A2 A3 A3 B1" << -1;
    QTest::newRow("stretch 4 to 2") << "timeStretch" << 0 << 3 << 2 << 0 << false
                                    << "A1 A2 A3 A4 B1" << "A1 A3 B1" << -1;
    QTest::newRow("stretch to 0") << "timeStretch" << 0 << 1 << 0 << 0 << false << "A1 A2 B1"
                                  << "B1" << -1;
    QTest::newRow("increment") << "increment" << 0 << 2 << 0 << 0 << false << "A1 A3 A6 B1"
                               << "A1 A1 A3 A3 A3 A6 B1" << 1;
    QTest::newRow("increment shortens") << "increment" << 0 << 3 << 0 << 0 << false
                                        << "A1 A1 A1 A2" << "A1 A2" << 1;
    QTest::newRow("increment refused, decreasing") << "increment" << 0 << 1 << 0 << 0 << false
                                                   << "A3 A1" << "A3 A1" << 0;
    QTest::newRow("increment refused, two levels") << "increment" << 0 << 1 << 0 << 0 << false
                                                   << "A1 B2" << "A1 B2" << 0;
    QTest::newRow("increment implicit") << "increment" << 0 << 4 << 0 << 0 << true
                                        << "A1 . . A2 A5" << "A1 A2 . . A5" << 1;
  }

  // The column after the operation, and the undo the editors perform
  // giving back the sheet as it was.
  void columnResult() {
    QFETCH(QString, op);
    QFETCH(int, r0);
    QFETCH(int, r1);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(bool, implicit);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, result);
    setImplicitHold(implicit);

    XsheetText text;
    TXsheetP xsh(new TXsheet);
    text.set(xsh.getPointer(), 0, before);
    // Markers below the block, to see the undo's snapshot put them back.
    xsh->getColumn(0)->getCellColumn()->setCellMark(r1 + 1, 2);
    xsh->getColumn(0)->addLoop(r1 + 1, r1 + 2);
    const QString dumpBefore  = XsheetText::dump(xsh.getPointer());
    const QString shownBefore = XsheetText::get(xsh.getPointer(), 0, true, 30);
    const int n               = r1 - r0 + 1;
    LoopSnapshot loops;
    MarkSnapshot marks;
    snapshot(xsh.getPointer(), 0, 0, loops, marks);
    std::vector<TXshCell> block = stored(xsh.getPointer(), r0, 0, n);

    TXsheet *x = xsh.getPointer();
    if (op == "reverse") {
      x->reverseCells(r0, 0, r1, 0);
      QCOMPARE(XsheetText::get(x, 0), after);
      x->reverseCells(r0, 0, r1, 0);
    } else if (op == "swing") {
      x->swingCells(r0, 0, r1, 0);
      QCOMPARE(XsheetText::get(x, 0), after);
      x->removeCells(r1 + 1, 0, r1 - r0, false);
    } else if (op == "rollup") {
      x->rollupCells(r0, 0, r1, 0);
      QCOMPARE(XsheetText::get(x, 0), after);
      x->rolldownCells(r0, 0, r1, 0);
    } else if (op == "rolldown") {
      x->rolldownCells(r0, 0, r1, 0);
      QCOMPARE(XsheetText::get(x, 0), after);
      x->rollupCells(r0, 0, r1, 0);
    } else if (op == "step") {
      x->stepCells(r0, 0, r1, 0, a);
      QCOMPARE(XsheetText::get(x, 0), after);
      x->removeCells(r1 + 1, 0, n * (a - 1), false);
      rewrite(x, r0, 0, block);
    } else if (op == "each") {
      x->eachCells(r0, 0, r1, 0, a);
      QCOMPARE(XsheetText::get(x, 0), after);
      int kept = (n + a - 1) / a;
      x->insertCells(r0 + kept, 0, n - kept);
      rewrite(x, r0, 0, block);
    } else if (op == "resetStep") {
      int count = countHolds(x, r0, r1, 0);
      x->resetStepCells(r0, 0, r1, 0);
      QCOMPARE(XsheetText::get(x, 0), after);
      x->removeCells(r0, 0, count, false);
      x->insertCells(r0, 0, n);
      rewrite(x, r0, 0, block);
    } else if (op == "increaseStep") {
      int count = countHolds(x, r0, r1, 0);
      int newR1 = r1;
      x->increaseStepCells(r0, 0, newR1, 0);
      QCOMPARE(XsheetText::get(x, 0), after);
      QCOMPARE(newR1, result);
      x->removeCells(r0, 0, n + count, false);
      x->insertCells(r0, 0, n);
      rewrite(x, r0, 0, block);
    } else if (op == "decreaseStep") {
      int count = countShrinkable(x, r0, r1, 0);
      int newR1 = r1;
      x->decreaseStepCells(r0, 0, newR1, 0);
      QCOMPARE(XsheetText::get(x, 0), after);
      QCOMPARE(newR1, result);
      x->removeCells(r0, 0, n - count, false);
      x->insertCells(r0, 0, n);
      rewrite(x, r0, 0, block);
    } else if (op == "reframe") {
      std::vector<TXshCell> cells = stored(x, r0, 0, n + 1);
      int rows                    = x->reframeCells(r0, r1, 0, a, b);
      QCOMPARE(XsheetText::get(x, 0), after);
      QCOMPARE(rows, result);
      if (rows < n) x->insertCells(r0 + rows, 0, n - rows);
      if (rows > n) x->removeCells(r0 + n, 0, rows - n, false);
      rewrite(x, r0, 0, cells);
    } else if (op == "duplicate") {
      x->duplicateCells(r0, 0, r1, 0, a);
      QCOMPARE(XsheetText::get(x, 0), after);
      if (a > r1) x->removeCells(r1 + 1, 0, a - r1, false);
    } else if (op == "timeStretch") {
      x->timeStretch(r0, 0, r1, 0, a);
      QCOMPARE(XsheetText::get(x, 0), after);
      if (a < n) {
        x->insertCells(r0, 0, n - a);
        for (int i = 0; i < n; ++i) x->setCell(r0 + i, 0, block[size_t(i)]);
      } else {
        for (int i = 0; i < n; ++i) x->setCell(r0 + i, 0, block[size_t(i)]);
        x->removeCells(r1 + 1, 0, a - n, false);
      }
    } else if (op == "increment") {
      std::vector<std::pair<TRect, TXshCell>> edits;
      bool ok = x->incrementCells(r0, 0, r1, 0, edits);
      QCOMPARE(XsheetText::get(x, 0), after);
      QCOMPARE(int(ok), result);
      if (!ok) QVERIFY(edits.empty());
      for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
        const TRect &rect = it->first;
        int m             = rect.x1 - rect.x0 + 1;
        if (it->second.getFrameId().isNoFrame()) {
          x->removeCells(rect.x0, rect.y0, m, false);
          continue;
        }
        x->insertCells(rect.x0, rect.y0, m);
        x->setCell(rect.x0, rect.y0, it->second);
        for (int r = rect.x0 + 1; r <= rect.x1; ++r)
          x->setCell(r, rect.y0, implicit ? TXshCell() : it->second);
      }
      // With implicit holds the undo writes the run's first cell again: the
      // sheet shows what it showed, the stored cells may differ.
      if (implicit) {
        QCOMPARE(XsheetText::get(x, 0, true, 30), shownBefore);
        return;
      }
    } else
      QFAIL("unknown operation");

    restore(x, loops, marks);
    QCOMPARE(XsheetText::dump(x), dumpBefore);
  }

  // Rows inserted or removed by an operation carry the markers below them.
  void markersFollowTheirRows_data() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("r0");
    QTest::addColumn<int>("r1");
    QTest::addColumn<int>("a");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("markRow");
    QTest::addColumn<int>("expectedRow");
    QTest::newRow("swing") << "swing" << 0 << 2 << 0 << "A1 A2 A3 B1" << 3 << 5;
    QTest::newRow("step 2") << "step" << 0 << 2 << 2 << "A1 A2 A3 B1" << 3 << 6;
    QTest::newRow("step 2, mark inside") << "step" << 0 << 2 << 2 << "A1 A2 A3 B1" << 1 << 2;
    QTest::newRow("each 2") << "each" << 0 << 3 << 2 << "A1 A2 A3 A4 B1" << 4 << 2;
    QTest::newRow("reset step") << "resetStep" << 0 << 2 << 0 << "A1 A1 A1 B1" << 3 << 1;
    QTest::newRow("duplicate") << "duplicate" << 0 << 1 << 5 << "A1 A2 B1" << 2 << 6;
    QTest::newRow("stretch") << "timeStretch" << 0 << 1 << 4 << "A1 A2 B1" << 2 << 4;
    QTest::newRow("reframe") << "reframe" << 0 << 1 << 2 << "A1 A2 B1" << 2 << 4;
  }

  void markersFollowTheirRows() {
    QFETCH(QString, op);
    QFETCH(int, r0);
    QFETCH(int, r1);
    QFETCH(int, a);
    QFETCH(QString, before);
    QFETCH(int, markRow);
    QFETCH(int, expectedRow);
    XsheetText text;
    TXsheetP xsh(new TXsheet);
    text.set(xsh.getPointer(), 0, before);
    TXshColumn *column = xsh->getColumn(0);
    column->getCellColumn()->setCellMark(markRow, 4);
    // A loop below the block moves whole; one inside may stretch.
    bool below = markRow > r1;
    if (below) column->addLoop(markRow, markRow + 1);
    if (op == "swing")
      xsh->swingCells(r0, 0, r1, 0);
    else if (op == "step")
      xsh->stepCells(r0, 0, r1, 0, a);
    else if (op == "each")
      xsh->eachCells(r0, 0, r1, 0, a);
    else if (op == "resetStep")
      xsh->resetStepCells(r0, 0, r1, 0);
    else if (op == "duplicate")
      xsh->duplicateCells(r0, 0, r1, 0, a);
    else if (op == "timeStretch")
      xsh->timeStretch(r0, 0, r1, 0, a);
    else if (op == "reframe")
      xsh->reframeCells(r0, r1, 0, a);
    QCOMPARE(column->getCellColumn()->getCellMarks(), (QMap<int, int>{{expectedRow, 4}}));
    if (below)
      QCOMPARE(column->getLoops(),
               (QList<std::pair<int, int>>{std::make_pair(expectedRow, expectedRow + 1)}));
  }

  // Several columns at once: each gets its own row count; increase and
  // decrease step answer the tallest block.
  void blocksOfSeveralColumns() {
    XsheetText text;
    TXsheetP xsh(new TXsheet);
    text.set(xsh.getPointer(), 0, "A1 A1 B1 B1 C1");
    text.set(xsh.getPointer(), 1, "A1 B1 C1 D1 E1");
    int r1 = 3;
    xsh->increaseStepCells(0, 0, r1, 2);  // column 2 does not exist
    QCOMPARE(r1, 0 + 4 + 4 - 1);
    QCOMPARE(XsheetText::get(xsh.getPointer(), 0), QString("A1 A1 A1 B1 B1 B1 C1"));
    QCOMPARE(XsheetText::get(xsh.getPointer(), 1), QString("A1 A1 B1 B1 C1 C1 D1 D1 E1"));
    QVERIFY(!xsh->getColumn(2));

    r1 = 5;
    xsh->decreaseStepCells(0, 0, r1, 1);
    QCOMPARE(r1, 0 + 6 - 2 - 1);  // column 1 loses 3 rows, column 0 only 2
    QCOMPARE(XsheetText::get(xsh.getPointer(), 0), QString("A1 A1 B1 B1 C1"));
    QCOMPARE(XsheetText::get(xsh.getPointer(), 1), QString("A1 B1 C1 D1 D1 E1"));
  }

  // The worked example of the auto-input dialog: frames 1, 4, 7, 10 held two
  // rows with one empty row between, twice: 23 rows.
  void autoInputInsertAndOverwrite_data() {
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("insert") << false;
    QTest::newRow("overwrite") << true;
  }

  void autoInputInsertAndOverwrite() {
    QFETCH(bool, overwrite);
    XsheetText text;
    TXsheetP xsh(new TXsheet);
    TXshLevelP a = text.level('A');
    for (int i = 0; i < 40; ++i) xsh->setCell(i, 2, TXshCell(a, TFrameId(i % 12 + 1)));
    xsh->getColumn(2)->getCellColumn()->setCellMark(15, 1);
    const QString dumpBefore = XsheetText::dump(xsh.getPointer());
    LoopSnapshot loops;
    MarkSnapshot marks;
    snapshot(xsh.getPointer(), 2, 2, loops, marks);
    int r0 = 10, r1 = 30, rows = 7 * 1 + 8 * 2;
    int lastRow = overwrite ? std::min(r1, r0 + rows - 1) : r0;
    std::vector<TXshCell> saved = stored(xsh.getPointer(), r0, 2, lastRow - r0 + 1);

    xsh->autoInputCellNumbers(3, 1, 2, 2, 1, 12, r0, r1, overwrite, {2}, {a}, rows);
    const QString run = "A1 A1 . A4 A4 . A7 A7 . A10 A10 . A1 A1 . A4 A4 . A7 A7 . A10 A10";
    QStringList cells = XsheetText::get(xsh.getPointer(), 2).split(' ');
    if (overwrite) {
      QCOMPARE(QStringList(cells.mid(r0, 21)).join(' '),
               QStringList(run.split(' ').mid(0, 21)).join(' '));
      QCOMPARE(cells.size(), 40);
      QCOMPARE(cells[31], QString("A8"));
      for (int r = r0; r <= lastRow; ++r) {
        if (saved[size_t(r - r0)].isEmpty())
          xsh->clearCells(r, 2, 1);
        else
          xsh->setCell(r, 2, saved[size_t(r - r0)]);
      }
    } else {
      QCOMPARE(QStringList(cells.mid(r0, rows)).join(' '), run);
      QCOMPARE(cells.size(), 40 + rows);
      QCOMPARE(cells[r0 + rows], QString("A11"));
      QCOMPARE(xsh->getColumn(2)->getCellColumn()->getCellMarks(),
               (QMap<int, int>{{15 + rows, 1}}));
      xsh->removeCells(r0, 2, rows, false);
      if (saved[0].isEmpty())
        xsh->clearCells(r0, 2, 1);
      else
        xsh->setCell(r0, 2, saved[0]);
      restore(xsh.getPointer(), loops, marks);
    }
    QCOMPARE(XsheetText::dump(xsh.getPointer()), dumpBefore);
  }

  // Increment 0 takes the levels' own frames between From and To; a column
  // whose level has fewer frames than the longest still gets the full rows.
  void autoInputWithTheLevelsFrames() {
    XsheetText text;
    TXsheetP xsh(new TXsheet);
    TXshLevelP a = text.level('A'), b = text.level('B');
    for (int f : {1, 2, 4, 5}) a->getSimpleLevel()->setFrame(TFrameId(f), TImageP());
    b->getSimpleLevel()->setFrame(TFrameId(2), TImageP());
    text.set(xsh.getPointer(), 0, "A1 A1 Z1");
    text.set(xsh.getPointer(), 1, "B2 B2 Z1");
    xsh->autoInputCellNumbers(0, 0, 1, 1, 2, 4, 0, -1, false, {0, 1}, {a, b}, 2);
    QCOMPARE(XsheetText::get(xsh.getPointer(), 0), QString("A2 A4 A1 A1 Z1"));
    QCOMPARE(XsheetText::get(xsh.getPointer(), 1), QString("B2 . B2 B2 Z1"));
  }

  void incrementRefusalLeavesEveryColumnUntouched() {
    XsheetText text;
    TXsheetP xsh(new TXsheet);
    text.set(xsh.getPointer(), 0, "A1 A3");
    text.set(xsh.getPointer(), 1, "A3 A2");
    const QString dump = XsheetText::dump(xsh.getPointer());
    std::vector<std::pair<TRect, TXshCell>> edits;
    QVERIFY(!xsh->incrementCells(0, 0, 1, 1, edits));
    QVERIFY(edits.empty());
    QCOMPARE(XsheetText::dump(xsh.getPointer()), dump);
  }

  // The reframe record asks the same reframe twice (add, then redo after an
  // undo): the answer must not change.
  void reframeRepeatsItself() {
    XsheetText text;
    TXsheetP xsh(new TXsheet);
    text.set(xsh.getPointer(), 0, "A1 A1 B1 B1 B1 B1 C1");
    std::vector<TXshCell> cells = stored(xsh.getPointer(), 0, 0, 7);
    int first = xsh->reframeCells(0, 5, 0, 2, 1);
    const QString once = XsheetText::get(xsh.getPointer(), 0);
    if (first > 6) xsh->removeCells(6, 0, first - 6, false);
    rewrite(xsh.getPointer(), 0, 0, cells);
    QCOMPARE(xsh->reframeCells(0, 5, 0, 2, 1), first);
    QCOMPARE(XsheetText::get(xsh.getPointer(), 0), once);
    QCOMPARE(once, QString("A1 A1 . . B1 B1 . . C1"));
  }
};

QTEST_GUILESS_MAIN(TestXsheetRangeOps)
#include "tst_xsheet_rangeops.moc"
