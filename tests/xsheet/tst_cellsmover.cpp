// Dragging a block of cells by its drag bar through the viewer: the sheet
// changes while the mouse moves, the release adds one "Move Level" step that
// undo takes out and redo puts back.

#include "dragfixture.h"

#include "cellsmover.h"
#include "orientation.h"
#include "txshcellcolumn.h"

#include <QImage>
#include <QPainter>

typedef QVector<QPoint> CellPath;  // x row, y column
Q_DECLARE_METATYPE(CellPath)

class TestCellsMover : public QObject {
  Q_OBJECT
  DragFixture f;

  // Presses on the first cell of the path, moves along the rest and releases
  // on the last one.
  LevelMoverTool *drag(const CellPath &path, Qt::KeyboardModifiers modifiers,
                       bool release = true) {
    LevelMoverTool *tool =
        static_cast<LevelMoverTool *>(XsheetGUI::DragTool::makeLevelMoverTool(f.viewer()));
    f.press(tool, path.first().x(), path.first().y(), modifiers);
    for (int i = 1; i < path.size(); ++i) f.moveTo(path[i].x(), path[i].y(), modifiers);
    if (release) f.release(path.last().x(), path.last().y(), modifiers);
    return tool;
  }

private slots:
  void initTestCase() { f.initViewer(); }
  void cleanupTestCase() { f.cleanupViewer(); }
  void init() {
    f.newScene();
    Preferences::instance()->setValue(DragCellsBehaviour, 0, false);
    if (!f.viewer()->orientation()->isVerticalTimeline()) f.viewer()->flipOrientation();
  }

  void moves_data() {
    QTest::addColumn<QStringList>("sheet");
    QTest::addColumn<QRect>("block");  // x column, y row
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<CellPath>("path");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("steps");
    const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier,
              alt = Qt::AltModifier;
    QTest::newRow("move down") << QStringList{"A1 A2"} << QRect(0, 0, 1, 2) << none
                               << CellPath{{0, 0}, {1, 0}, {3, 0}}
                               << QStringList{". . . A1 A2"} << 1;
    // Refused on the occupied rows: the block stays at its last valid place.
    QTest::newRow("onto occupied cells")
        << QStringList{"A1 A2 . . B1"} << QRect(0, 0, 1, 2) << none
        << CellPath{{0, 0}, {1, 0}, {3, 0}} << QStringList{". A1 A2 . B1"} << 1;
    QTest::newRow("to another column") << QStringList{"A1 A2", ""} << QRect(0, 0, 1, 2) << none
                                       << CellPath{{1, 0}, {2, 1}}
                                       << QStringList{"", ". A1 A2"} << 1;
    QTest::newRow("copy") << QStringList{"A1 A2"} << QRect(0, 0, 1, 2) << ctrl
                          << CellPath{{0, 0}, {3, 0}} << QStringList{"A1 A2 . A1 A2"} << 1;
    QTest::newRow("copy press without moving")
        << QStringList{"A1 A2 B1"} << QRect(0, 0, 1, 2) << ctrl << CellPath{{0, 0}}
        << QStringList{"A1 A2 B1"} << 0;
    QTest::newRow("copy insert press without moving")
        << QStringList{"A1 A2 B1"} << QRect(0, 0, 1, 2) << (ctrl | shift) << CellPath{{0, 0}}
        << QStringList{"A1 A2 A1 A2 B1"} << 1;
    QTest::newRow("overwrite") << QStringList{"A1 A2 . B1 B2"} << QRect(0, 0, 1, 2) << alt
                               << CellPath{{0, 0}, {3, 0}} << QStringList{". . . A1 A2"} << 1;
    // The source keeps its cells however often the step is redone.
    QTest::newRow("copy overwrite") << QStringList{"A1 A2 . B1 B2"} << QRect(0, 0, 1, 2)
                                    << (ctrl | alt) << CellPath{{0, 0}, {3, 0}}
                                    << QStringList{"A1 A2 . A1 A2"} << 1;
    // Inserted inside a hold, the block takes over the rest of the hold.
    QTest::newRow("insert inside a hold")
        << QStringList{"A1 A2 A3 A3 A3 A3 A4"} << QRect(0, 0, 1, 2) << shift
        << CellPath{{0, 0}, {3, 0}} << QStringList{"A3 A3 A3 A1 A2 A2 A4"} << 1;
    QTest::newRow("there and back") << QStringList{"A1 A2"} << QRect(0, 0, 1, 2) << none
                                    << CellPath{{0, 0}, {2, 0}, {0, 0}}
                                    << QStringList{"A1 A2"} << 0;
  }
  void moves() {
    QFETCH(QStringList, sheet);
    QFETCH(QRect, block);
    QFETCH(int, modifiers);
    QFETCH(CellPath, path);
    QFETCH(QStringList, after);
    QFETCH(int, steps);
    f.setColumns(sheet);
    f.selectCells(block.top(), block.left(), block.bottom(), block.right());
    const QString before = f.dump();
    const int history    = f.historyCount();
    drag(path, Qt::KeyboardModifiers(modifiers));
    QVERIFY(!f.viewer()->getDragTool());
    for (int c = 0; c < after.size(); ++c) QCOMPARE(f.column(c), after[c]);
    if (steps == 0) {
      QCOMPARE(f.historyCount(), history);
      return;
    }
    QCOMPARE(f.lastHistoryText(), QString("Move Level"));
    f.checkUndoRedo(before, history);
  }

  // While aimed at occupied cells the outline is red; where the block
  // stands it is light blue.
  void outline() {
    f.setColumns({"A1 A2 . . B1"});
    f.selectCells(0, 0, 1, 0);
    QScopedPointer<LevelMoverTool> tool(
        static_cast<LevelMoverTool *>(XsheetGUI::DragTool::makeLevelMoverTool(f.viewer())));
    QMouseEvent pressEvent(QEvent::MouseButtonPress, f.cellPoint(0, 0), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
    tool->onClick(&pressEvent);
    auto outlineAt = [&](int row) {
      QMouseEvent move(QEvent::MouseMove, f.cellPoint(row, 0), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
      tool->onDrag(&move);
      QImage image(f.viewer()->size() * 2, QImage::Format_ARGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      tool->drawCellsArea(painter);
      painter.end();
      const QPoint corner = f.viewer()->positionToXY(CellPosition(row, 0)) + QPoint(1, 1);
      return QColor(image.pixel(corner));
    };
    QCOMPARE(outlineAt(1), QColor(190, 220, 255));
    QCOMPARE(outlineAt(3), QColor(255, 0, 0));
    QCOMPARE(f.column(0), QString(". A1 A2 . B1"));
    tool->onRelease(CellPosition(3, 0));
    QCOMPARE(f.lastHistoryText(), QString("Move Level"));
  }

  // A locked column in the block is neither read nor written.
  void lockedColumn() {
    f.setColumns({"A1 A2", "B1 B2"});
    f.xsh()->getColumn(1)->lock(true);
    f.selectCells(0, 0, 1, 1);
    const QString before = f.dump();
    const int history    = f.historyCount();
    drag({{0, 0}, {2, 0}}, Qt::NoModifier);
    QCOMPARE(f.column(0), QString(". . A1 A2"));
    QCOMPARE(f.column(1), QString("B1 B2"));
    f.checkUndoRedo(before, history);
  }

  // With "Cells and Column Data" a block that empties its column carries the
  // column's name to the empty column it lands in; undo and redo follow.
  void columnData() {
    Preferences::instance()->setValue(DragCellsBehaviour, 1, false);
    f.setColumns({"A1 A2", "", "C1"});
    f.xsh()->getStageObject(TStageObjectId::ColumnId(0))->setName("Alpha");
    f.selectCells(0, 0, 1, 0);
    const QString before = f.dump();
    const int history    = f.historyCount();
    drag({{0, 0}, {0, 1}}, Qt::NoModifier);
    QCOMPARE(f.column(1), QString("A1 A2"));
    QVERIFY(f.dump().contains("1: named Alpha"));
    QVERIFY(!f.dump().contains("0: named Alpha"));
    QCOMPARE(f.column(2), QString("C1"));
    f.checkUndoRedo(before, history);
  }

  // Left to right the block stays between layer 0 and the last layer, and
  // the gesture is one step.
  void timeline() {
    f.viewer()->flipOrientation();
    QVERIFY(!f.viewer()->orientation()->isVerticalTimeline());
    f.setColumns({"A1 A2"});
    f.xsh()->insertColumn(1);
    f.xsh()->insertColumn(2);
    f.selectCells(0, 0, 1, 0);
    const QString before = f.dump();
    const int history    = f.historyCount();
    drag({{0, 0}, {1, 2}, {1, 5}}, Qt::NoModifier);
    QCOMPARE(f.column(0), QString());
    QCOMPARE(f.column(2), QString(". A1 A2"));
    f.checkUndoRedo(before, history);
  }
};

QTEST_MAIN(TestCellsMover)
#include "tst_cellsmover.moc"
