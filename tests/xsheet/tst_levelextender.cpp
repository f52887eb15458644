// The smart tab: what the selected cells continue with, and the drag of the
// tab through the viewer with its one undo step.

#include "dragfixture.h"

#include "levelextender.h"

#include <QtTest>

class TestLevelExtender : public QObject {
  Q_OBJECT
  DragFixture f;

private slots:
  void initTestCase() { f.initViewer(); }
  void cleanupTestCase() { f.cleanupViewer(); }
  void init() {
    f.newScene();
    Preferences::instance()->setValue(EnableImplicitHold, false, false);
  }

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

  // The tab dragged through the viewer: from the row under the selection to
  // the rows of the path, released on the last one.
  void drags_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QPoint>("rows");  // first and last selected row
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QList<int>>("path");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("implicitHold");
    QTest::newRow("cycle, inserting") << "A1 A2 A3 A1 A2 A3 B9" << QPoint(0, 5) << "insert"
                                      << QList<int>{7, 10} << "A1 A2 A3 A1 A2 A3 A1 A2 A3 A1 B9"
                                      << false;
    QTest::newRow("decreasing, overwriting") << "A3 A2 A1" << QPoint(0, 2) << "overwrite"
                                             << QList<int>{7} << "A3 A2 A1 A3 A2 A1 A3" << false;
    QTest::newRow("overwrite stops before occupied")
        << "A1 A2 . . . B1" << QPoint(0, 1) << "overwrite" << QList<int>{4, 9}
        << "A1 A2 A3 A4 A5 B1" << false;
    QTest::newRow("overwrite turns insert") << "A1 A2 B1" << QPoint(0, 1) << "overwrite"
                                            << QList<int>{4} << "A1 A2 A3 A4 B1" << false;
    QTest::newRow("holds with implicit holds") << "A1 A1 A2 A2" << QPoint(0, 3) << "insert"
                                               << QList<int>{8} << "A1 A1 A2 A2 A3 . A4" << true;
    QTest::newRow("shrink, inserting") << "A1 A2 A3 B1" << QPoint(0, 2) << "insert"
                                       << QList<int>{2} << "A1 A2 B1" << false;
    // Emptying rows moves nothing: the mark on the last row stays there.
    QTest::newRow("shrink, overwriting") << "A1 A2 A3 . B1" << QPoint(0, 2) << "overwrite"
                                         << QList<int>{1} << "A1 . . . B1" << false;
    QTest::newRow("upward") << ". . . A3 A4 A5" << QPoint(3, 5) << "upward" << QList<int>{0}
                            << ". A1 A2 A3 A4 A5" << false;
    QTest::newRow("back to the start") << "A1 A2 B1" << QPoint(0, 1) << "insert"
                                       << QList<int>{5, 2} << "A1 A2 B1" << false;
  }
  void drags() {
    QFETCH(QString, column);
    QFETCH(QPoint, rows);
    QFETCH(QString, mode);
    QFETCH(QList<int>, path);
    QFETCH(QString, after);
    QFETCH(bool, implicitHold);
    Preferences::instance()->setValue(EnableImplicitHold, implicitHold, false);
    f.setColumns({column});
    f.xsh()->getColumn(0)->getCellColumn()->setCellMark(column.split(' ').size() - 1, 1);
    f.selectCells(rows.x(), 0, rows.y(), 0);
    const QString before = f.dump();
    const int history    = f.historyCount();
    const bool invert    = mode == "upward";
    f.press(XsheetGUI::DragTool::makeLevelExtenderTool(f.viewer(), mode == "insert", invert),
            invert ? rows.x() : rows.y() + 1, 0);
    for (int row : path) f.moveTo(row, 0);
    f.release(path.last(), 0);
    QVERIFY(!f.viewer()->getDragTool());
    QCOMPARE(f.column(0), after);
    if (after == column) {
      QCOMPARE(f.historyCount(), history);
      return;
    }
    QCOMPARE(f.lastHistoryText(), QString("Use Level Extender"));
    f.checkUndoRedo(before, history);
  }
};

QTEST_MAIN(TestLevelExtender)
#include "tst_levelextender.moc"
