// The commands that reorder the selected cells: reverse, swing, random,
// increment and the rolls, each one undoable step that gives back the cells,
// loops and marks of the columns.

#include "cellfixture.h"

#include "txshcellcolumn.h"

class CellRangeCommandsTest : public QObject {
  Q_OBJECT

  CellFixture f;

  static void setImplicitHold(bool on) {
    Preferences::instance()->setValue(EnableImplicitHold, on, false);
  }
  static QString selected(const TCellSelection &selection) {
    int r0, c0, r1, c1;
    selection.getSelectedCells(r0, c0, r1, c1);
    return QString("%1 %2 %3 %4").arg(r0).arg(c0).arg(r1).arg(c1);
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    setImplicitHold(false);
  }
  void cleanupTestCase() {
    setImplicitHold(false);
    f.cleanupProgram();
  }

  // Column 0 also has a cell mark and a loop below the selection, which the
  // commands that add rows move and their undo must put back.
  void command_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<int>("r0");
    QTest::addColumn<int>("r1");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("selection");  // afterwards: r0 c0 r1 c1
    QTest::addColumn<QString>("history");
    QTest::newRow("reverse") << "MI_Reverse" << "A1 A2 . A4" << 0 << 3 << "A4 . A2 A1"
                             << "0 0 3 0" << "Reverse";
    QTest::newRow("swing") << "MI_Swing" << "A1 A2 A3 B1" << 0 << 2 << "A1 A2 A3 A2 A1 B1"
                           << "0 0 4 0" << "Swing";
    QTest::newRow("swing of one row") << "MI_Swing" << "A1 A2" << 1 << 1 << "A1 A2"
                                      << "1 0 1 0" << "Swing";
    QTest::newRow("increment") << "MI_Increment" << "A1 A3 A4" << 0 << 2 << "A1 A1 A3 A4"
                               << "0 0 2 0" << "Autoexpose";
    QTest::newRow("increment removes") << "MI_Increment" << "A1 A1 A1 A2 B1" << 0 << 3
                                       << "A1 A2 B1" << "0 0 3 0" << "Autoexpose";
    QTest::newRow("random of one row") << "MI_Random" << "A1 A2" << 1 << 1 << "A1 A2"
                                       << "1 0 1 0" << "Random";
    QTest::newRow("roll up") << "MI_Rollup" << "A1 A2 A3" << 0 << 2 << "A2 A3 A1" << "0 0 2 0"
                             << "Roll Up";
    QTest::newRow("roll down") << "MI_Rolldown" << "A1 A2 A3" << 0 << 2 << "A3 A1 A2"
                               << "0 0 2 0" << "Roll Down";
  }
  void command() {
    QFETCH(QString, id);
    QFETCH(QString, cells);
    QFETCH(int, r0);
    QFETCH(int, r1);
    QFETCH(QString, after);
    QFETCH(QString, selection);
    QFETCH(QString, history);
    f.setColumns({cells});
    f.xsh()->getColumn(0)->getCellColumn()->setCellMark(8, 1);
    f.xsh()->getColumn(0)->addLoop(9, 10);
    TCellSelection cellSelection;
    f.select(cellSelection, r0, 0, r1, 0);
    const QString before = f.dump();

    f.run(qPrintable(id));
    QCOMPARE(f.column(0), after);
    QCOMPARE(selected(cellSelection), selection);
    QCOMPARE(f.lastHistoryText(), history);
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    f.checkUndoRedo(before, 0);
    QCOMPARE(selected(cellSelection), QString("%1 0 %2 0").arg(r0).arg(r1));
  }

  // Swing of rows 10-13 over two columns: the selection grows to 16, and
  // undo takes the rows out again with the loops and marks below them.
  void swingRestoresLoopsAndMarks() {
    QStringList tokens;
    for (int r = 1; r <= 16; ++r) tokens << QString("A%1").arg(r);
    f.setColumns({tokens.join(' '), tokens.join(' ').replace('A', 'B')});
    for (int c = 0; c < 2; ++c) {
      f.xsh()->getColumn(c)->addLoop(14, 15);
      f.xsh()->getColumn(c)->getCellColumn()->setCellMark(15, 2);
    }
    f.xsh()->getColumn(0)->getCellColumn()->setCellMark(11, 1);
    TCellSelection selection;
    f.select(selection, 10, 0, 13, 1);
    const QString before = f.dump();

    f.run("MI_Swing");
    QCOMPARE(selected(selection), QString("10 0 16 1"));
    QVERIFY(f.xsh()->getColumn(1)->getLoops().first() != std::make_pair(14, 15));
    f.checkUndoRedo(before, 0);
    QCOMPARE(selected(selection), QString("10 0 13 1"));
  }

  // The permutation is drawn once: redo replays it and undo reverses it.
  void randomIsReplayed() {
    f.setColumns({"A1 A2 A3 A4 A5 A6 A7 A8", "B1 B2 B3 B4 B5 B6 B7 B8"});
    TCellSelection selection;
    f.select(selection, 1, 0, 6, 1);
    const QString before = f.dump();

    f.run("MI_Random");
    QCOMPARE(f.lastHistoryText(), QString("Random"));
    const QString a = f.column(0), b = f.column(1);
    QCOMPARE(QString(b).replace('B', 'A'), a);  // the rows moved together
    QVERIFY(a.startsWith("A1 ") && a.endsWith(" A8"));
    f.checkUndoRedo(before, 0);
  }

  // A column the scene model cannot increment leaves everything as it was:
  // the error, no history and a scene still clean.
  void refusedIncrement() {
    f.setColumns({"A1 A3 A4", "A3 A2"});
    TCellSelection selection;
    f.select(selection, 0, 0, 2, 1);
    const QString before = f.dump();

    f.run("MI_Increment");
    QCOMPARE(f.messages(), QStringList{"Invalid selection: each selected column must contain "
                                       "one single level with increasing frame numbering."});
    QCOMPARE(f.dump(), before);
    QCOMPARE(f.historyCount(), 0);
    QVERIFY(!f.app()->getCurrentScene()->getDirtyFlag());
  }

  // With implicit holds, undoing an increment that shortened a hold gives
  // back its first cell and the empty rows after it.
  void incrementUndoWithImplicitHolds() {
    setImplicitHold(true);
    f.setColumns({"A1 . . A2"});
    TCellSelection selection;
    f.select(selection, 0, 0, 3, 0);
    const QString before = f.dump();
    f.run("MI_Increment");
    QCOMPARE(f.column(0), QString("A1 A2"));
    f.checkUndoRedo(before, 0);
  }

  // Columns that are all locked or missing are left alone, except by the
  // rolls, which never look at the columns.
  void lockedOrMissingColumns_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("col");  // 0 locked, 1 missing
    QTest::addColumn<bool>("acts");
    for (const char *id : {"MI_Reverse", "MI_Swing", "MI_Random", "MI_Increment"}) {
      QTest::addRow("%s locked", id) << id << 0 << false;
      QTest::addRow("%s missing", id) << id << 1 << false;
    }
    QTest::newRow("roll up locked") << "MI_Rollup" << 0 << true;
    QTest::newRow("roll down locked") << "MI_Rolldown" << 0 << true;
  }
  void lockedOrMissingColumns() {
    QFETCH(QString, id);
    QFETCH(int, col);
    QFETCH(bool, acts);
    f.setColumns({"A1 A3 A4"});
    f.xsh()->getColumn(0)->lock(true);
    TCellSelection selection;
    f.select(selection, 0, col, 2, col);
    const QString before = f.dump();
    f.run(qPrintable(id));
    QCOMPARE(f.historyCount(), acts ? 1 : 0);
    QCOMPARE(f.dump() != before, acts && col == 0);
  }
};

QTEST_MAIN(CellRangeCommandsTest)
#include "tst_cellrangecommands.moc"
