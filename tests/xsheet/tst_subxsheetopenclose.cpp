// Opening the sub-xsheet of a cell and closing it again: which cell the
// current cell, a cell selection or a column selection opens, where the
// current frame and column go, and what undo and redo move.

#include "cellfixture.h"

#include "columnselection.h"
#include "xsheetcommands.h"

#include "childstack.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "txshchildlevel.h"

#include <QAction>

class SubxsheetOpenCloseTest : public QObject {
  Q_OBJECT

  CellFixture f;
  QList<QAction *> m_actions;
  TCellSelection m_cells;
  TColumnSelection m_columns;

  ChildStack *stack() const { return f.m_scene->getChildStack(); }
  TXsheet *current() const { return f.app()->getCurrentXsheet()->getXsheet(); }
  int currentFrame() const { return f.app()->getCurrentFrame()->getFrame(); }
  int currentColumn() const { return f.app()->getCurrentColumn()->getColumnIndex(); }
  bool saveSubxsheetEnabled() const {
    return CommandManager::instance()->getAction("MI_SaveSubxsheetAs")->isEnabled();
  }

  void setCurrent(int row, int col) {
    f.app()->getCurrentColumn()->setColumnIndex(col);
    f.app()->getCurrentFrame()->setFrame(row);
  }

  // A sub-xsheet of ten rows shown at (row, col) of the current sheet with
  // the frame; returns its sheet.
  TXsheet *addChild(int row, int col, int frame = 1) {
    TXshChildLevel *child = stack()->createChild(row, col);
    stack()->getXsheet()->setCell(row, col, TXshCell(TXshLevelP(child), TFrameId(frame)));
    f.m_text.set(child->getXsheet(), 0, "A1 A2 A3 A4 A5 A6 A7 A8 A9 A10");
    return child->getXsheet();
  }

  static bool run(const char *id) { return CommandManager::instance()->execute(id); }

private slots:
  void initTestCase() {
    f.initProgram();
    for (const char *id : {"MI_OpenChild", "MI_CloseChild", "MI_SaveSubxsheetAs",
                           "MI_MergeColumns", "MI_ApplyMatchLines", "MI_MergeCmapped"}) {
      m_actions << new QAction(id, this);
      CommandManager::instance()->define(id, MenuXsheetCommandType, "", m_actions.last());
    }
    XsheetGUI::installSubsceneCommands();
  }
  void init() {
    f.newScene();
    f.m_text = XsheetText();
    f.app()->getCurrentXsheet()->setXsheet(f.xsh());
  }
  void cleanup() { f.app()->getCurrentSelection()->setSelection(nullptr); }
  void cleanupTestCase() { f.cleanupProgram(); }

  // The frame shown by the cell, minus one, becomes current, at column 0;
  // undo and redo move only the open stack.
  void openGoesToTheCellsFrame() {
    f.setColumns({"A1 A2 A3"});
    TXsheet *child = addChild(2, 1, 7);
    setCurrent(2, 1);
    const int history = f.historyCount();
    QVERIFY(run("MI_OpenChild"));
    QCOMPARE(stack()->getAncestorCount(), 1);
    QCOMPARE(current(), child);
    QCOMPARE(currentFrame(), 6);
    QCOMPARE(currentColumn(), 0);
    QVERIFY(saveSubxsheetEnabled());
    QCOMPARE(f.historyCount(), history + 1);

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(stack()->getAncestorCount(), 0);
    QCOMPARE(current(), f.m_scene->getXsheet());
    QVERIFY(!saveSubxsheetEnabled());
    QCOMPARE(currentFrame(), 6);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(current(), child);
    QCOMPARE(stack()->getAncestorInfo(0).m_row, 2);
    QCOMPARE(stack()->getAncestorInfo(0).m_col, 1);
  }

  // Children at (5, 1), (12, 1) and (2, 2); column 0 holds drawings.
  void opensTheFirstSubxsheetTried_data() {
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QList<int>>("area");  // r0 c0 r1 c1, or column indices
    QTest::addColumn<int>("row");          // the current cell
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("openedRow");  // -1: nothing opens
    QTest::addColumn<int>("openedCol");
    QTest::newRow("current cell") << "" << QList<int>() << 12 << 1 << 12 << 1;
    QTest::newRow("current cell, drawing") << "" << QList<int>() << 0 << 0 << -1 << -1;
    QTest::newRow("current cell, empty") << "" << QList<int>() << 3 << 1 << -1 << -1;
    QTest::newRow("cells, column by column") << "cells" << QList<int>{0, 0, 13, 2} << 0 << 0
                                             << 5 << 1;
    QTest::newRow("cells, drawing then child right")
        << "cells" << QList<int>{1, 0, 3, 2} << 0 << 0 << 2 << 2;
    QTest::newRow("cells, none") << "cells" << QList<int>{6, 0, 11, 2} << 12 << 1 << -1 << -1;
    QTest::newRow("columns, first row of the second")
        << "columns" << QList<int>{0, 1} << 3 << 0 << 5 << 1;
    QTest::newRow("columns, current row first")
        << "columns" << QList<int>{0, 1} << 12 << 0 << 12 << 1;
    QTest::newRow("columns, none") << "columns" << QList<int>{0, 3} << 0 << 0 << -1 << -1;
  }
  void opensTheFirstSubxsheetTried() {
    QFETCH(QString, selection);
    QFETCH(QList<int>, area);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(int, openedRow);
    QFETCH(int, openedCol);
    f.setColumns({"A1 A2 A3 A4"});
    addChild(5, 1);
    addChild(12, 1);
    addChild(2, 2);
    setCurrent(row, col);
    if (selection == "cells")
      f.select(m_cells, area[0], area[1], area[2], area[3]);
    else if (selection == "columns") {
      m_columns.selectNone();
      for (int c : area) m_columns.selectColumn(c);
      f.app()->getCurrentSelection()->setSelection(&m_columns);
    }
    const QString before = f.dump();
    const int history    = f.historyCount();
    QVERIFY(run("MI_OpenChild"));
    if (openedRow < 0) {
      QCOMPARE(stack()->getAncestorCount(), 0);
      QCOMPARE(f.messages(), QStringList{"Select a sub-scene cell."});
      QCOMPARE(f.historyCount(), history);
      QCOMPARE(currentFrame(), row);
      QCOMPARE(currentColumn(), col);
      QCOMPARE(f.dump(), before);
      return;
    }
    QCOMPARE(stack()->getAncestorCount(), 1);
    QCOMPARE(stack()->getAncestorInfo(0).m_row, openedRow);
    QCOMPARE(stack()->getAncestorInfo(0).m_col, openedCol);
    QVERIFY(f.messages().isEmpty());
    QVERIFY(m_cells.isEmpty() && m_columns.isEmpty());
  }

  // Closing returns to the cell the sub-xsheet was opened from; undo opens
  // it again.
  void closeReturnsToTheOpenedCell() {
    TXsheet *child = addChild(3, 2);
    setCurrent(3, 2);
    QVERIFY(run("MI_OpenChild"));
    setCurrent(8, 0);
    f.select(m_cells, 0, 0, 1, 0);
    const int history = f.historyCount();
    QVERIFY(run("MI_CloseChild"));
    QCOMPARE(stack()->getAncestorCount(), 0);
    QCOMPARE(current(), f.m_scene->getXsheet());
    QCOMPARE(currentFrame(), 3);
    QCOMPARE(currentColumn(), 2);
    QVERIFY(m_cells.isEmpty());
    QVERIFY(!saveSubxsheetEnabled());
    QCOMPARE(f.historyCount(), history + 1);
    QCOMPARE(f.lastHistoryText(), QString("Close Sub-Scene"));

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(current(), child);
    QVERIFY(saveSubxsheetEnabled());
    QCOMPARE(currentFrame(), 3);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(current(), f.m_scene->getXsheet());
  }

  void closeAtTheTopChangesNothing() {
    f.setColumns({"A1 A2"});
    f.select(m_cells, 0, 0, 1, 0);
    setCurrent(1, 0);
    const int history = f.historyCount();
    QVERIFY(run("MI_CloseChild"));
    QCOMPARE(f.historyCount(), history);
    QCOMPARE(current(), f.m_scene->getXsheet());
    QCOMPARE(currentFrame(), 1);
    QVERIFY(m_cells.isEmpty());
  }
};

QTEST_MAIN(SubxsheetOpenCloseTest)
#include "tst_subxsheetopenclose.moc"
