// Typed cells written over the selection, and the order of cells.

#include "cellfixture.h"

#include "cellrename.h"

class CellRenameTest : public QObject {
  Q_OBJECT

  CellFixture f;
  TCellSelection m_selection;

private slots:
  void initTestCase() { f.initProgram(); }
  void init() { f.newScene(); }
  void cleanupTestCase() { f.cleanupProgram(); }

  void oneCellOverTheRectangle_data() {
    QTest::addColumn<QList<int>>("rect");  // r0, c0, r1, c1
    QTest::addColumn<QString>("history");
    QTest::newRow("three columns, one row")
        << QList<int>{0, 2, 0, 4} << "Rename Cell  at Column 3 - 5  Frame 1";
    QTest::newRow("one cell") << QList<int>{9, 0, 9, 0} << "Rename Cell  at Column 1  Frame 10";
    QTest::newRow("rows") << QList<int>{1, 1, 3, 1} << "Rename Cell  at Column 2  Frame 2 - 4";
  }
  void oneCellOverTheRectangle() {
    QFETCH(QList<int>, rect);
    QFETCH(QString, history);
    f.setColumns({"A1 A2", "B1 . B3", "C1", "", "E1 E2"});
    f.select(m_selection, rect[0], rect[1], rect[2], rect[3]);
    const QString before = f.dump();
    TXshCell cell        = f.m_text.cell("A5");

    m_selection.renameCells(cell);
    for (int c = rect[1]; c <= rect[3]; ++c)
      for (int r = rect[0]; r <= rect[2]; ++r)
        QCOMPARE(XsheetText::token(f.xsh()->getCell(r, c, false, false)), QString("A5"));
    QCOMPARE(f.lastHistoryText(), history);
    f.checkUndoRedo(before, 0);
  }

  // Writing what the cells already show records nothing.
  void theSameContentRecordsNothing() {
    f.setColumns({"A1 A1 A1 A1", "B2 B3"});
    f.select(m_selection, 0, 0, 3, 0);
    TXshCell cell = f.m_text.cell("A1");
    m_selection.renameCells(cell);
    f.select(m_selection, 0, 0, 0, 1);
    QList<TXshCell> cells = {f.m_text.cell("A1"), f.m_text.cell("B2")};
    m_selection.renameMultiCells(cells);
    QCOMPARE(f.historyCount(), 0);

    TXshCell lettered = f.m_text.cell("A1a");
    f.select(m_selection, 0, 0, 3, 0);
    m_selection.renameCells(lettered);
    QCOMPARE(f.historyCount(), 1);
  }

  // One cell per column, one undo step for all of them.
  void oneCellPerColumn() {
    f.setColumns({"A1 A2", ". B2", "C1"});
    f.select(m_selection, 0, 0, 1, 2);
    const QString before  = f.dump();
    QList<TXshCell> cells = {f.m_text.cell("X1"), f.m_text.cell("Y2"), f.m_text.cell("C1")};
    m_selection.renameMultiCells(cells);
    QCOMPARE(f.column(0), QString("X1 X1"));
    QCOMPARE(f.column(1), QString("Y2 Y2"));
    QCOMPARE(f.column(2), QString("C1 C1"));
    f.checkUndoRedo(before, 0);
  }

  void cellOrder_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("less");
    QTest::newRow("frame number") << "A2" << "A12" << true;
    QTest::newRow("no letter first") << "A12" << "A12a" << true;
    QTest::newRow("letters") << "A12b" << "A12a" << false;
    QTest::newRow("equal") << "A3" << "A3" << false;
  }
  void cellOrder() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, less);
    QCOMPARE(f.m_text.cell(a) < f.m_text.cell(b), less);
    // Cells of different levels order by level, whatever their frames.
    const TXshCell x = f.m_text.cell("X9"), y = f.m_text.cell("Y1");
    QVERIFY((x < y) != (y < x));
  }
};

QTEST_MAIN(CellRenameTest)
#include "tst_cellrename.moc"
