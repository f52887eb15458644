// The smart tab: what the selected cells continue with, and the drag of the
// tab through the viewer with its one undo step.

#include "cellfixture.h"

#include "levelextender.h"

#include <QtTest>

class TestLevelExtender : public QObject {
  Q_OBJECT
  CellFixture f;

private slots:
  void initTestCase() { f.initProgram(); }
  void cleanupTestCase() { f.cleanupProgram(); }
  void init() { f.newScene(); }

  // The source cells from row 0, and the cells the builder gives for the
  // rows after them (before them, upward, where the source is read bottom up).
  void continuation_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("invert");
    QTest::addColumn<QString>("next");
    QTest::newRow("cycle") << "A1 A2 A3 A1 A2 A3" << false << "A1 A2 A3 A1";
    QTest::newRow("decreasing wraps") << "A3 A2 A1" << false << "A3 A2 A1 A3";
    QTest::newRow("holds of two") << "A1 A1 A2 A2" << false << "A3 A3 A4 A4";
    QTest::newRow("first hold cut") << "A3 A3 A4 A4 A4 A5 A5 A5" << false << "A6 A6 A6 A7";
    QTest::newRow("cycle cut") << "A1 A2 A3 A1 A2" << false << "A3 A1 A2 A3";
    QTest::newRow("step of two") << "A2 A4" << false << "A6 A8";
    QTest::newRow("two levels repeat") << "A1 B1" << false << "A1 B1 A1";
    QTest::newRow("short second hold repeats") << "A1 A1 A2" << false << "A1 A1 A2 A1";
    QTest::newRow("one value repeats") << "A5 A5 A5" << false << "A5 A5";
    QTest::newRow("letters repeat") << "A1 A1a A2" << false << "A1 A1a A2";
    QTest::newRow("one cell repeats") << "A4" << false << "A4 A4";
    // Frame 0 then a stop frame: no sequence to count, and no endless wrap.
    QTest::newRow("stop frame") << "A0 A-" << false << "A0 A- A0";
    QTest::newRow("upward") << "A3 A4 A5" << true << "A2 A1 A5";
  }
  void continuation() {
    QFETCH(QString, source);
    QFETCH(bool, invert);
    QFETCH(QString, next);
    std::vector<TXshCell> cells;
    for (const QString &token : source.split(' ')) cells.push_back(f.m_text.cell(token));
    const int n = int(cells.size());
    if (invert) std::reverse(cells.begin(), cells.end());
    // Upward the source stands on rows 100.. and its first cell is the last row.
    const int firstRow = invert ? 100 + n - 1 : 0;
    CellBuilder builder(cells, firstRow, invert);
    QStringList got;
    const int count = next.split(' ').size();
    for (int k = 0; k < count; ++k) {
      const int row = invert ? 100 - 1 - k : n + k;
      got << XsheetText::token(builder.generate(row));
    }
    QCOMPARE(got.join(' '), next);
    // The source rows give the source cells back; rows before it nothing.
    QCOMPARE(XsheetText::token(builder.generate(firstRow)), XsheetText::token(cells[0]));
    QVERIFY(builder.generate(invert ? firstRow + 1 : -1).isEmpty());
  }
};

QTEST_MAIN(TestLevelExtender)
#include "tst_levelextender.moc"
