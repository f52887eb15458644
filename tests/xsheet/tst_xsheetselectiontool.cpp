// The rubber band over the cells, driven through the viewer.

#include "dragfixture.h"

#include "orientation.h"

typedef QVector<QPoint> CellPath;  // x row, y column
Q_DECLARE_METATYPE(CellPath)

class TestXsheetSelectionTool : public QObject {
  Q_OBJECT
  DragFixture f;

  QString selected() const {
    int r0, c0, r1, c1;
    f.viewer()->getCellSelection()->getSelectedCells(r0, c0, r1, c1);
    return QString("%1,%2-%3,%4").arg(r0).arg(c0).arg(r1).arg(c1);
  }

private slots:
  void initTestCase() { f.initViewer(); }
  void cleanupTestCase() { f.cleanupViewer(); }
  void init() {
    f.newScene();
    Preferences::instance()->setValue(showDragBars, true, false);
    Preferences::instance()->setValue(showXsheetCameraColumn, false, false);
    if (!f.viewer()->orientation()->isVerticalTimeline()) f.viewer()->flipOrientation();
  }

  // From the press along the path: the selection left at the release.
  void rubberBand_data() {
    QTest::addColumn<bool>("timeline");
    QTest::addColumn<QRect>("before");  // x column, y row; empty for none
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<CellPath>("path");
    QTest::addColumn<QString>("selection");
    QTest::newRow("rectangle") << false << QRect() << int(Qt::NoModifier)
                               << CellPath{{1, 0}, {3, 2}} << "1,0-3,2";
    QTest::newRow("up to row 0") << false << QRect() << int(Qt::NoModifier)
                                 << CellPath{{2, 1}, {0, 1}} << "0,1-2,1";
    QTest::newRow("left of column 0 keeps the last")
        << false << QRect() << int(Qt::NoModifier) << CellPath{{2, 1}, {3, 0}, {4, -1}}
        << "2,0-3,1";
    QTest::newRow("empty columns to the right") << false << QRect() << int(Qt::NoModifier)
                                                << CellPath{{0, 0}, {0, 5}} << "0,0-0,5";
    QTest::newRow("timeline stops at the last layer")
        << true << QRect() << int(Qt::NoModifier) << CellPath{{0, 0}, {1, 1}, {2, 5}}
        << "0,0-1,1";
    QTest::newRow("shift extends from the far end")
        << false << QRect(0, 2, 1, 3) << int(Qt::ShiftModifier) << CellPath{{0, 0}}
        << "0,0-4,0";
    QTest::newRow("shift on an empty selection") << false << QRect() << int(Qt::ShiftModifier)
                                                 << CellPath{{3, 1}} << "3,1-3,1";
  }
  void rubberBand() {
    QFETCH(bool, timeline);
    QFETCH(QRect, before);
    QFETCH(int, modifiers);
    QFETCH(CellPath, path);
    QFETCH(QString, selection);
    f.setColumns({"A1 A2 A3 A4 A5", "B1 B2"});
    if (timeline) f.viewer()->flipOrientation();
    f.viewer()->getCellSelection()->selectNone();
    if (!before.isEmpty()) f.selectCells(before.top(), before.left(), before.bottom(), before.right());
    const Qt::KeyboardModifiers mods(modifiers);
    f.press(XsheetGUI::DragTool::makeSelectionTool(f.viewer()), path[0].x(), path[0].y(), mods);
    for (int i = 1; i < path.size(); ++i) f.moveTo(path[i].x(), path[i].y(), mods);
    f.release(path.last().x(), path.last().y(), mods);
    QVERIFY(!f.viewer()->getDragTool());
    QCOMPARE(selected(), selection);
    QCOMPARE(f.historyCount(), 0);
  }

  // With the drag bars hidden, Shift+Ctrl picks the run of exposed cells
  // around the click, and a plain click in a multi-cell selection dropped
  // after a block press selects the clicked cell.
  void blockPick() {
    Preferences::instance()->setValue(showDragBars, false, false);
    f.setColumns({"A1 A2 . A3 A4 A5 . A6"});
    f.press(XsheetGUI::DragTool::makeSelectionTool(f.viewer()), 4, 0,
            Qt::ShiftModifier | Qt::ControlModifier);
    f.release(4, 0, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(selected(), QString("3,0-5,0"));
    f.press(XsheetGUI::DragTool::makeLevelMoverTool(f.viewer()), 4, 0);
    f.release(4, 0);
    QCOMPARE(selected(), QString("4,0-4,0"));
    QCOMPARE(f.historyCount(), 0);
  }
};

QTEST_MAIN(TestXsheetSelectionTool)
#include "tst_xsheetselectiontool.moc"
