// The cell selection itself: its rectangle, the locked-column test, the
// commands it binds and the canvas-size test.

#include "viewerfixture.h"

#include "columnselection.h"
#include "keyframeselection.h"
#include "xsheetcommands.h"

#include "txshleveltypes.h"
#include "txshsimplelevel.h"

class CellSelectionTest : public QObject {
  Q_OBJECT

  ViewerFixture f;

private slots:
  void initTestCase() {
    f.initProgram();
    CommandManager::instance()->define("MI_CanvasSize", MenuLevelCommandType, "",
                                       new QAction("Canvas Size...", this));
    CommandManager::instance()->define("MI_SelectAll", MenuEditCommandType, "Ctrl+A",
                                       new QAction("Select All", this));
    XsheetGUI::installSelectAllCommand();
  }
  void init() { f.newScene(); }
  void cleanup() {
    f.app()->setCurrentXsheetViewer(nullptr);
    f.closeViewer();
    f.app()->getCurrentSelection()->setSelection(nullptr);
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void cornersInAnyOrder() {
    TCellSelection selection;
    selection.selectCells(5, 3, 2, 1);
    int r0, c0, r1, c1;
    selection.getSelectedCells(r0, c0, r1, c1);
    QCOMPARE(QList<int>({r0, c0, r1, c1}), QList<int>({2, 1, 5, 3}));
    QCOMPARE(selection.getSelectedCells().getRowCount(), 4);
    QCOMPARE(selection.getSelectedCells().getColCount(), 3);
    QVERIFY(selection.isRowSelected(2) && selection.isRowSelected(4) && selection.isRowSelected(5));
    QVERIFY(!selection.isRowSelected(1) && !selection.isRowSelected(6));
    QVERIFY(selection.isCellSelected(5, 3) && !selection.isCellSelected(5, 4));

    selection.selectNone();
    QVERIFY(selection.isEmpty());
    QCOMPARE(selection.getSelectedCells().getRowCount(), 0);
    selection.getSelectedCells(r0, c0, r1, c1);
    QCOMPARE(QList<int>({r0, c0, r1, c1}), QList<int>({0, 0, -1, -1}));
    QVERIFY(TCellSelection().isEmpty());
  }

  void allSelectedColumnsLocked() {
    TCellSelection selection(0, 2, 3, 4);
    QVERIFY2(selection.areAllColSelectedLocked(), "columns that do not exist yet");
    f.setColumns({"A1", "A1", "A1", "A1"});
    for (int c = 0; c < 4; ++c) f.xsh()->getColumn(c)->lock(true);
    QVERIFY(selection.areAllColSelectedLocked());
    f.xsh()->getColumn(3)->lock(false);
    QVERIFY(!selection.areAllColSelectedLocked());
  }

  // The commands a shortcut may run while a cell is typed into.
  void commandsWhileTyping_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("undo") << "MI_Undo" << true;
    QTest::newRow("redo") << "MI_Redo" << true;
    QTest::newRow("paste numbers") << "MI_PasteNumbers" << true;
    QTest::newRow("clear frames") << "MI_ClearFrames" << false;
    QTest::newRow("remove cells") << "MI_RemoveCells" << false;
    QTest::newRow("duplicate") << "MI_Duplicate" << false;
    QTest::newRow("paste duplicate") << "MI_PasteDuplicate" << false;
  }
  void commandsWhileTyping() {
    QFETCH(QString, id);
    QFETCH(bool, enabled);
    QCOMPARE(TCellSelection::isEnabledCommand(id.toStdString()), enabled);
  }

  // Current, the selection binds the cell commands and names six of them
  // after cells; the keyframe paste needs keyframes on the clipboard.
  void bindsItsCommandsWhileCurrent() {
    TCellSelection selection;
    TSelectionHandle *handle = f.app()->getCurrentSelection();
    handle->setSelection(&selection);
    const QStringList enabled = handle->getEnabledCommands();
    QCOMPARE(enabled.size(), 50);
    QCOMPARE(enabled.count("MI_PasteInto"), 1);
    for (const QString &id : enabled)
      if (id != "MI_ClearFrames" && id != "MI_RemoveCells" && id != "MI_Duplicate" &&
          id != "MI_PasteDuplicate" && id != "MI_SelectAll")
        QVERIFY2(TCellSelection::isEnabledCommand(id.toStdString()), qPrintable(id));
    QCOMPARE(handle->getAlternativeCommandName("MI_Clear"), QString("Delete Cells"));
    QCOMPARE(handle->getAlternativeCommandName("MI_PasteInto"), QString("Overwrite Paste Cells"));
    handle->setSelection(nullptr);
    QVERIFY(!handle->isCommandEnabled("MI_Copy"));
  }

  // Edit > Select All with cells selected takes every row and column the
  // sheet uses, and the views are told.
  void selectAllTakesTheUsedCells() {
    f.setColumns({"A1 A2 A3", "", "B1 B2 B3 B4 B5"});
    TCellSelection selection;
    f.select(selection, 1, 0, 1, 0);
    int changed = 0;
    QMetaObject::Connection told =
        connect(f.app()->getCurrentSelection(), &TSelectionHandle::selectionChanged,
                [&changed](TSelection *) { ++changed; });
    QVERIFY(CommandManager::instance()->execute("MI_SelectAll"));
    disconnect(told);
    int r0, c0, r1, c1;
    selection.getSelectedCells(r0, c0, r1, c1);
    QCOMPARE(QList<int>({r0, c0, r1, c1}), QList<int>({0, 0, 4, 2}));
    QCOMPARE(changed, 1);
    f.app()->getCurrentSelection()->setSelection(nullptr);
  }

  // Edit > Select All on a sheet just opened, nothing clicked, takes every
  // cell into the viewer's selection, whether or not the pointer was ever
  // over the viewer; an empty selection of another kind counts as nothing.
  // Keys selected stay selected.
  void selectAllWithoutACellSelection_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("entered");
    QTest::addColumn<bool>("cells");
    QTest::newRow("nothing, viewer entered") << "none" << true << true;
    QTest::newRow("nothing, viewer never entered") << "none" << false << true;
    QTest::newRow("no columns") << "columns" << true << true;
    QTest::newRow("a key") << "keys" << true << false;
  }
  void selectAllWithoutACellSelection() {
    QFETCH(QString, current);
    QFETCH(bool, entered);
    QFETCH(bool, cells);
    f.setColumns({"A1 A2 A3", "", "B1 B2 B3 B4 B5"});
    f.showViewer();
    f.app()->setCurrentXsheetViewer(entered ? f.viewer() : nullptr);
    TSelectionHandle *handle = f.app()->getCurrentSelection();
    TSelection *before       = nullptr;
    if (current == "columns") before = f.viewer()->getColumnSelection();
    if (current == "keys") {
      f.viewer()->getKeyframeSelection()->select(1, 0);
      before = f.viewer()->getKeyframeSelection();
    }
    handle->setSelection(before);
    QSignalSpy notRun(CommandManager::instance(), &CommandManager::commandNotRun);
    QVERIFY(CommandManager::instance()->execute("MI_SelectAll"));
    TCellSelection *selection = f.viewer()->getCellSelection();
    if (!cells) {
      QCOMPARE(handle->getSelection(), before);
      QVERIFY(f.viewer()->getKeyframeSelection()->isSelected(1, 0));
      QVERIFY(selection->isEmpty());
      return;
    }
    QCOMPARE(notRun.count(), 0);  // no "needs a selection"
    QCOMPARE(handle->getSelection(), static_cast<TSelection *>(selection));
    int r0, c0, r1, c1;
    selection->getSelectedCells(r0, c0, r1, c1);
    QCOMPARE(QList<int>({r0, c0, r1, c1}), QList<int>({0, 0, 4, 2}));
  }

  void canvasSizeFollowsTheRectangle_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("lastRow");  // rows 0-2 show the level
    QTest::addColumn<bool>("enabled");
    QTest::newRow("raster sequence") << int(OVL_XSHLEVEL) << "+extras/a..png" << 2 << true;
    QTest::newRow("raster gif") << int(OVL_XSHLEVEL) << "+extras/a.gif" << 2 << false;
    QTest::newRow("Kravo raster") << int(KVX_XSHLEVEL) << "+drawings/a.wbn" << 2 << true;
    QTest::newRow("vector") << int(PLI_XSHLEVEL) << "+drawings/a.pli" << 2 << false;
    QTest::newRow("an empty cell too") << int(OVL_XSHLEVEL) << "+extras/a..png" << 3 << false;
  }
  void canvasSizeFollowsTheRectangle() {
    QFETCH(int, type);
    QFETCH(QString, path);
    QFETCH(int, lastRow);
    QFETCH(bool, enabled);
    TXshLevel *level = f.m_scene->createNewLevel(type, L"L", TDimension(), 0, TFilePath(path));
    QVERIFY(level);
    for (int r = 0; r < 3; ++r) f.xsh()->setCell(r, 0, TXshCell(level, TFrameId(r + 1)));
    QAction *action = CommandManager::instance()->getAction("MI_CanvasSize");
    action->setEnabled(!enabled);
    TCellSelection selection;
    selection.selectCells(0, 0, lastRow, 0);
    QCOMPARE(action->isEnabled(), enabled);
    action->setEnabled(!enabled);
    selection.selectNone();
    QCOMPARE(action->isEnabled(), !enabled);
  }
};

QTEST_MAIN(CellSelectionTest)
#include "tst_cellselection.moc"
