// Copy, cut, remove, clear and insert of cells, and the column commands they
// use when a column is left without cells.

#include "cellfixture.h"

#include "celldata.h"
#include "columncommand.h"

#include "fxdag.h"
#include "tfxport.h"
#include "trasterfx.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace {
class CellEditOneInputFx final : public TRasterFx {
public:
  TRasterFxPort m_input;
  CellEditOneInputFx() { addInputPort("Source", m_input); }
};
}  // namespace

class CellEditTest : public QObject {
  Q_OBJECT

  CellFixture f;

  static const TCellData *clipboardCells() {
    return dynamic_cast<const TCellData *>(QApplication::clipboard()->mimeData());
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    Preferences::instance()->setValue(useArrowKeyToShiftCellSelection, false, false);
    QApplication::clipboard()->clear();
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void edits_data() {
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QList<int>>("rect");  // r0, c0, r1, c1
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("history");
    const QStringList a6 = {"A1 A2 A3 A4 A5 A6", "B1 B2"};
    QTest::newRow("cut pulls the cells below up")
        << a6 << QList<int>{1, 0, 2, 0} << "MI_Cut" << QStringList{"A1 A4 A5 A6", "B1 B2"}
        << "Cut Cells";
    QTest::newRow("remove pulls the cells below up")
        << a6 << QList<int>{1, 0, 2, 1} << "MI_RemoveCells" << QStringList{"A1 A4 A5 A6", "B1"}
        << "Remove Cells";
    QTest::newRow("clear leaves them where they are")
        << a6 << QList<int>{1, 0, 2, 1} << "MI_Clear" << QStringList{"A1 . . A4 A5 A6", "B1"}
        << "Delete Cells";
    QTest::newRow("insert pushes them down in every column")
        << a6 << QList<int>{1, 0, 3, 1} << "MI_Insert"
        << QStringList{"A1 . . . A2 A3 A4 A5 A6", "B1 . . . B2"} << "Insert Cells";
    QTest::newRow("the camera column counts as column 0")
        << a6 << QList<int>{0, -1, 0, 0} << "MI_Cut" << QStringList{"A2 A3 A4 A5 A6", "B1 B2"}
        << "Cut Cells";
    QTest::newRow("a column left without cells is replaced")
        << QStringList{"A1 A2", "B1 B2 B3"} << QList<int>{0, 0, 1, 1} << "MI_Cut"
        << QStringList{"", "B3"} << "Cut Cells";
    QTest::newRow("the same when removed")
        << QStringList{"A1 A2", "B1 B2 B3"} << QList<int>{0, 0, 1, 1} << "MI_RemoveCells"
        << QStringList{"", "B3"} << "Remove Cells";
  }
  void edits() {
    QFETCH(QStringList, columns);
    QFETCH(QList<int>, rect);
    QFETCH(QString, command);
    QFETCH(QStringList, expected);
    QFETCH(QString, history);
    f.setColumns(columns);
    // The first column carries a name, so a replaced column coming back
    // whole shows in the dump.
    f.xsh()->getStageObject(TStageObjectId::ColumnId(0))->setName("first");
    TCellSelection selection;
    f.select(selection, rect[0], rect[1], rect[2], rect[3]);
    const QString before = f.dump();
    const int steps      = f.historyCount();

    f.run(qPrintable(command));
    for (int c = 0; c < expected.size(); ++c) QCOMPARE(f.column(c), expected[c]);
    QCOMPARE(f.lastHistoryText(), history);
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    f.checkUndoRedo(before, steps);
  }

  // Loops and cell marks move with the cells and come back on undo.
  void markersFollowTheCells_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("loop");
    QTest::addColumn<int>("markRow");
    QTest::newRow("cut") << "MI_Cut" << "3-4" << 4;
    QTest::newRow("insert") << "MI_Insert" << "9-10" << 10;
  }
  void markersFollowTheCells() {
    QFETCH(QString, command);
    QFETCH(QString, loop);
    QFETCH(int, markRow);
    f.setColumns({"A1 A2 A3 A4 A5 A6 A7 A8 A9 A10"});
    TXshColumn *column = f.xsh()->getColumn(0);
    column->addLoop(6, 7);
    column->getCellColumn()->setCellMark(7, 1);
    TCellSelection selection;
    f.select(selection, 2, 0, 4, 0);
    const QString before = f.dump();
    const int history    = f.historyCount();

    f.run(qPrintable(command));
    const auto loops = column->getLoops();
    QCOMPARE(loops.size(), 1);
    QCOMPARE(QString("%1-%2").arg(loops[0].first).arg(loops[0].second), loop);
    QCOMPARE(column->getCellColumn()->getCellMarks().keys(), QList<int>{markRow});
    f.checkUndoRedo(before, history);
  }

  void selectionAfterCutAndDelete_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("arrowKeysShift");
    for (const char *command : {"MI_Cut", "MI_Clear"}) {
      QTest::newRow(QString("%1, kept").arg(command).toLatin1()) << command << true;
      QTest::newRow(QString("%1, emptied").arg(command).toLatin1()) << command << false;
    }
  }
  void selectionAfterCutAndDelete() {
    QFETCH(QString, command);
    QFETCH(bool, arrowKeysShift);
    Preferences::instance()->setValue(useArrowKeyToShiftCellSelection, arrowKeysShift, false);
    f.setColumns({"A1 A2 A3"});
    TCellSelection selection;
    f.select(selection, 0, -1, 1, 0);
    f.run(qPrintable(command));
    QCOMPARE(selection.isEmpty(), !arrowKeysShift);
    if (arrowKeysShift) QCOMPARE(selection.getSelectedCells().m_c0, -1);
  }

  void clearOfEmptyCellsRecordsNothing() {
    f.setColumns({"A1 . . A4"});
    TCellSelection selection;
    f.select(selection, 1, 0, 2, 3);
    f.run("MI_Clear");
    QCOMPARE(f.historyCount(), 0);
    QVERIFY(!f.app()->getCurrentScene()->getDirtyFlag());
  }

  void copyCarriesTheCells() {
    f.setColumns({"A1 A2 A3", "", "C1 C2"});
    TCellSelection selection;
    f.select(selection, 1, 0, 2, 2);
    f.run("MI_Copy");
    const TCellData *data = clipboardCells();
    QVERIFY(data);
    QCOMPARE(data->text(), QString("TCellData"));
    QCOMPARE(data->getRowCount(), 2);
    QCOMPARE(data->getColCount(), 3);
    QCOMPARE(XsheetText::token(data->getCell(1, 0)), QString("A3"));
    QVERIFY(data->getCell(0, 1).isEmpty());
    QCOMPARE(XsheetText::token(data->getCell(0, 2)), QString("C2"));
    QCOMPARE(f.historyCount(), 0);

    selection.selectNone();
    f.run("MI_Copy");
    QCOMPARE(clipboardCells(), data);
  }

  // Undo and redo of a cut never read nor write the clipboard.
  void cutUndoLeavesTheClipboardAlone() {
    f.setColumns({"A1 A2 A3"});
    TCellSelection selection;
    f.select(selection, 0, 0, 0, 0);
    f.run("MI_Cut");
    QMimeData *other = new QMimeData();
    other->setText("other");
    QApplication::clipboard()->setMimeData(other);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(f.column(0), QString("A1 A2 A3"));
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(f.column(0), QString("A2 A3"));
    QCOMPARE(QApplication::clipboard()->mimeData(), other);
  }

  // A delete the scene model refuses halfway puts back what it did and
  // leaves nothing in the history, with or without replaced columns.
  void deleteThatFailsHalfwayChangesNothing_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("firstColumn");
    QTest::newRow("remove") << "MI_RemoveCells" << "A1 A2 A3 A4";
    QTest::newRow("clear") << "MI_Clear" << "A1 A2 A3 A4";
    QTest::newRow("remove emptying the first column") << "MI_RemoveCells" << "A1 A2";
    QTest::newRow("remove above gaps and holds") << "MI_RemoveCells" << "A1 . A2 A2 . . A3 A4";
    QTest::newRow("clear above gaps and holds") << "MI_Clear" << "A1 . A2 A2 . . A3 A4";
  }
  void deleteThatFailsHalfwayChangesNothing() {
    QFETCH(QString, command);
    QFETCH(QString, firstColumn);
    f.setColumns({firstColumn, "B1 B2 B3 B4"});
    FailingColumn *failing = new FailingColumn();
    f.xsh()->insertColumn(2, failing);
    f.m_text.set(f.xsh(), 2, "C1 C2 C3 C4");
    f.xsh()->getStageObject(TStageObjectId::ColumnId(0))->setName("first");
    // Marks in and below the deleted rows, a loop below them.
    f.xsh()->getColumn(1)->setLoops({{2, 3}});
    f.xsh()->getColumn(1)->getCellColumn()->setCellMark(1, 0);
    f.xsh()->getColumn(1)->getCellColumn()->setCellMark(3, 1);
    TCellSelection selection;
    f.select(selection, 0, 0, 1, 2);
    const QString before = f.dump();
    failing->arm(f.xsh());

    f.run(qPrintable(command));
    failing->disarm();
    QCOMPARE(f.messages(), QStringList{"It is not possible to delete the selection."});
    QCOMPARE(f.dump(), before);
    QCOMPARE(f.historyCount(), 0);
    QVERIFY(!TUndoManager::manager()->undo());
  }

  void columnCommandsUndo() {
    f.setColumns({"A1", "B1 B2", "C1"});
    f.xsh()->getStageObject(TStageObjectId::ColumnId(1))->setName("middle");
    const QString before = f.dump();
    ColumnCmd::deleteColumn(1, true);
    QCOMPARE(f.column(1), QString("C1"));
    f.checkUndoRedo(before, 0);

    TUndoManager::manager()->reset();
    ColumnCmd::insertEmptyColumn(0);
    QCOMPARE(f.column(1), QString("A1"));
    f.checkUndoRedo(before, 0);
    QVERIFY(ColumnCmd::checkExpressionReferences({0}, {}, true, false));
  }

  // Several columns at once, the camera column dropped from the set, with
  // the effect that only they feed; without undo nothing enters the history.
  void deleteColumnsUndo() {
    f.setColumns({"A1", "B1 B2", "C1", "D1"});
    f.xsh()->getStageObject(TStageObjectId::ColumnId(1))->setName("middle");
    FxDag *dag = f.xsh()->getFxDag();
    TFxP fed(new CellEditOneInputFx());
    static_cast<CellEditOneInputFx *>(fed.getPointer())->m_input.setFx(f.xsh()->getColumn(1)->getFx());
    dag->getInternalFxs()->addFx(fed.getPointer());
    dag->addToXsheet(fed.getPointer());
    const QString before = f.dump();

    std::set<int> indices{-1, 1, 3};
    ColumnCmd::deleteColumns(indices, false, false);
    QVERIFY(indices.empty());
    QCOMPARE(f.lastHistoryText(), QString("Delete Column :  Col2, Col4"));
    QCOMPARE(f.column(1), QString("C1"));
    QCOMPARE(f.xsh()->getColumnCount(), 2);
    QVERIFY(!dag->getInternalFxs()->containsFx(fed.getPointer()));
    QVERIFY(!dag->getTerminalFxs()->containsFx(fed.getPointer()));
    f.checkUndoRedo(before, 0);
    QVERIFY(dag->getInternalFxs()->containsFx(fed.getPointer()));
    QVERIFY(dag->getTerminalFxs()->containsFx(fed.getPointer()));
    QVERIFY(fed->getInputPort(0)->getFx() == f.xsh()->getColumn(1)->getFx());

    TUndoManager::manager()->reset();
    std::set<int> camera{-1};
    ColumnCmd::deleteColumns(camera, false, true);
    QCOMPARE(f.dump(), before);
    indices = {0};
    ColumnCmd::deleteColumns(indices, false, true);
    QCOMPARE(f.column(0), QString("B1 B2"));
    QCOMPARE(f.historyCount(), 0);
  }
};

QTEST_MAIN(CellEditTest)
#include "tst_celledit.moc"
