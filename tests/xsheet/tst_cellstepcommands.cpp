// Step, each, reset, increase and decrease step over the selected cells: how
// long each drawing is held, with undo giving back cells, loops and marks.

#include "cellfixture.h"

#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "txshcellcolumn.h"

class CellStepCommandsTest : public QObject {
  Q_OBJECT

  CellFixture f;

  static QString selected(const TCellSelection &selection) {
    int r0, c0, r1, c1;
    selection.getSelectedCells(r0, c0, r1, c1);
    return QString("%1 %2 %3 %4").arg(r0).arg(c0).arg(r1).arg(c1);
  }
  static QString unidentified() { return QString("Unidentified Action"); }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    Preferences::instance()->setValue(EnableImplicitHold, false, false);
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  // Each column also has a loop and a cell mark below the block, which the
  // commands move with the rows and their undo must put back.
  void command_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<int>("r0");
    QTest::addColumn<int>("r1");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("selection");  // afterwards: r0 c0 r1 c1
    QTest::addColumn<QString>("history");
    QTest::newRow("step 2") << "MI_Step2" << QStringList{"A1 . A3 B1"} << 0 << 2
                            << QStringList{"A1 A1 . . A3 A3 B1"} << "0 0 5 0" << "Step 2";
    QTest::newRow("step 3 of one row") << "MI_Step3" << QStringList{"A1 A2"} << 1 << 1
                                       << QStringList{"A1 A2 A2 A2"} << "1 0 3 0" << "Step 3";
    QTest::newRow("each 3 of 7 rows")
        << "MI_Each3" << QStringList{"A1 A2 A3 A4 A5 A6 A7 B1"} << 0 << 6
        << QStringList{"A1 A4 A7 B1"} << "0 0 2 0" << "Each 3";
    QTest::newRow("each 2 of 2 rows") << "MI_Each2" << QStringList{"A1 A2 B1"} << 0 << 1
                                      << QStringList{"A1 B1"} << "0 0 0 0" << "Each 2";
    QTest::newRow("reset step") << "MI_ResetStep" << QStringList{"A1 A1 B2 B2 B2 A3", "A1"}
                                << 0 << 5 << QStringList{"A1 B2 A3", "A1"} << "0 0 2 1"
                                << unidentified();
    QTest::newRow("increase step")
        << "MI_IncreaseStep" << QStringList{"A1 A1 A2 B1", "A5"} << 0 << 2
        << QStringList{"A1 A1 A1 A2 A2 B1", "A5 A5"} << "0 0 4 1" << unidentified();
    QTest::newRow("decrease step")
        << "MI_DecreaseStep" << QStringList{"A1 A1 A1 A2 A3 A3 B1"} << 0 << 5
        << QStringList{"A1 A1 A2 A3 B1"} << "0 0 3 0" << unidentified();
    QTest::newRow("decrease step of one row")
        << "MI_DecreaseStep" << QStringList{"A1 A1 A2"} << 0 << 0 << QStringList{"A1 A2"}
        << "0 0 0 0" << unidentified();
  }
  void command() {
    QFETCH(QString, id);
    QFETCH(QStringList, columns);
    QFETCH(int, r0);
    QFETCH(int, r1);
    QFETCH(QStringList, after);
    QFETCH(QString, selection);
    QFETCH(QString, history);
    f.setColumns(columns);
    const int c1 = columns.size() - 1;
    for (int c = 0; c <= c1; ++c) {
      f.xsh()->getColumn(c)->addLoop(10, 11);
      f.xsh()->getColumn(c)->getCellColumn()->setCellMark(12, 1);
    }
    TCellSelection cellSelection;
    f.select(cellSelection, r0, 0, r1, c1);
    const QString before = f.dump();

    f.run(qPrintable(id));
    QStringList result;
    for (int c = 0; c <= c1; ++c) result << f.column(c);
    QCOMPARE(result, after);
    QCOMPARE(selected(cellSelection), selection);
    QCOMPARE(f.lastHistoryText(), history);
    QVERIFY(f.xsh()->getColumn(0)->getCellColumn()->getCellMark(12) != 1);
    f.checkUndoRedo(before, 0);
    QCOMPARE(selected(cellSelection), QString("%1 0 %2 %3").arg(r0).arg(r1).arg(c1));
  }

  // Each N needs N rows; step, each and reset step leave locked or missing
  // columns alone, decrease step has no such test.
  void refused_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("col");  // 0 locked, 1 a plain column, 2 missing
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("acts");
    QTest::newRow("each 3 of 2 rows") << "MI_Each3" << 1 << 2 << false;
    for (const char *id : {"MI_Step2", "MI_Each2", "MI_ResetStep", "MI_IncreaseStep"}) {
      QTest::addRow("%s locked", id) << id << 0 << 3 << false;
      QTest::addRow("%s missing", id) << id << 2 << 3 << false;
    }
    QTest::newRow("decrease step locked") << "MI_DecreaseStep" << 0 << 3 << true;
  }
  void refused() {
    QFETCH(QString, id);
    QFETCH(int, col);
    QFETCH(int, rows);
    QFETCH(bool, acts);
    f.setColumns({"A1 A1 A2 A2", "A1 A1 A2 A2"});
    f.xsh()->getColumn(0)->lock(true);
    TCellSelection selection;
    f.select(selection, 0, col, rows - 1, col);
    const QString before = f.dump();
    f.run(qPrintable(id));
    QCOMPARE(f.historyCount(), acts ? 1 : 0);
    QCOMPARE(f.dump() != before, acts);
  }

  // With nothing selected, increase and decrease step act on the hold at
  // the current cell (decrease stops before implicit rows); an empty
  // current cell does nothing.
  void currentCell_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("implicitHold");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("selection");
    QTest::newRow("increase") << "MI_IncreaseStep" << false << "A1 A2 A3" << 1
                              << "A1 A2 A2 A3" << "1 0 2 0";
    QTest::newRow("increase on an empty cell") << "MI_IncreaseStep" << false << "A1 . A3" << 1
                                               << "A1 . A3" << "1 0 1 0";
    QTest::newRow("decrease") << "MI_DecreaseStep" << false << "A1 A2 A2 A2 A3" << 1
                              << "A1 A2 A2 A3" << "1 0 2 0";
    QTest::newRow("decrease before implicit rows")
        << "MI_DecreaseStep" << true << "A1 A2 A2 . . A3" << 1 << "A1 A2 . . A3" << "1 0 1 0";
  }
  void currentCell() {
    QFETCH(QString, id);
    QFETCH(bool, implicitHold);
    QFETCH(QString, cells);
    QFETCH(int, row);
    QFETCH(QString, after);
    QFETCH(QString, selection);
    Preferences::instance()->setValue(EnableImplicitHold, implicitHold, false);
    f.setColumns({cells});
    f.app()->getCurrentColumn()->setColumnIndex(0);
    f.app()->getCurrentFrame()->setFrame(row);
    TCellSelection cellSelection;
    f.app()->getCurrentSelection()->setSelection(&cellSelection);
    const QString before = f.dump();

    f.run(qPrintable(id));
    QCOMPARE(f.column(0), after);
    QCOMPARE(selected(cellSelection), selection);
    if (after == cells)
      QCOMPARE(f.historyCount(), 0);
    else
      f.checkUndoRedo(before, 0);
  }
};

QTEST_MAIN(CellStepCommandsTest)
#include "tst_cellstepcommands.moc"
