// Inserting empty columns, grouping columns into folders and taking them
// out again, and looping whole columns: where the columns end, their folder
// stacks, the history text, and undo giving back the sheet as it was.

#include "columnfixture.h"

#include "columncommand.h"
#include "columnselection.h"
#include "tobjecthandle.h"
#include "tstageobject.h"
#include "txshsoundtextcolumn.h"

#include <QSignalSpy>

typedef QList<int> Indices;

class TestColumnFolders : public QObject {
  Q_OBJECT
  CellFixture f;

  // The columns' cells, "-" for a missing or empty one, "#<id>" for a folder.
  QString layout() const {
    QStringList out;
    for (int c = 0; c < f.xsh()->getColumnCount(); ++c) {
      TXshColumn *column = f.xsh()->getColumn(c);
      if (column && column->getFolderColumn())
        out << QString("#%1").arg(column->getFolderColumn()->getFolderColumnFolderId());
      else
        out << (f.column(c).isEmpty() ? QString("-") : f.column(c));
    }
    return out.join(' ');
  }
  // Each column's folder-id stack, outermost first: "[]" outside folders.
  QString stacks() const {
    QStringList out;
    for (int c = 0; c < f.xsh()->getColumnCount(); ++c) {
      QStringList ids;
      if (TXshColumn *column = f.xsh()->getColumn(c))
        for (int id : column->getFolderIdStack()) ids << QString::number(id);
      out << "[" + ids.join(',') + "]";
    }
    return out.join(' ');
  }
  static std::set<int> toSet(const Indices &indices) {
    return std::set<int>(indices.begin(), indices.end());
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    f.m_text = XsheetText();
  }
  void cleanup() { TSelection::setCurrent(nullptr); }
  void cleanupTestCase() { f.cleanupProgram(); }

  void insertEmptyColumns_data() {
    QTest::addColumn<Indices>("selected");
    QTest::addColumn<bool>("after");
    QTest::addColumn<QString>("expected");  // empty: nothing happens
    QTest::addColumn<QString>("history");
    QTest::newRow("before runs") << Indices{2, 3, 6} << false
                                 << "A1 B1 - - C1 D1 E1 F1 - G1 H1"
                                 << "Insert Column :  Col3, Col7";
    QTest::newRow("after runs") << Indices{2, 3, 6} << true << "A1 B1 C1 D1 - - E1 F1 G1 - H1"
                                << "Insert Column :  Col5, Col8";
    QTest::newRow("before the camera column") << Indices{-1} << false << "" << "";
    QTest::newRow("after the camera column")
        << Indices{-1} << true << "- A1 B1 C1 D1 E1 F1 G1 H1" << "Insert Column :  Col1";
  }
  void insertEmptyColumns() {
    QFETCH(Indices, selected);
    QFETCH(bool, after);
    QFETCH(QString, expected);
    QFETCH(QString, history);
    f.setColumns({"A1", "B1", "C1", "D1", "E1", "F1", "G1", "H1"});
    const QString before = f.dump(), layoutBefore = layout();
    QSignalSpy switched(f.app()->getCurrentObject(), SIGNAL(objectSwitched()));
    ColumnCmd::insertEmptyColumns(toSet(selected), after);
    if (expected.isEmpty()) {
      QCOMPARE(layout(), layoutBefore);
      QCOMPARE(f.historyCount(), 0);
      return;
    }
    QCOMPARE(layout(), expected);
    QCOMPARE(f.lastHistoryText(), history);
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    QCOMPARE(switched.count(), 1);
    f.checkUndoRedo(before, 0);
    QCOMPARE(layout(), layoutBefore);
  }

  // A sheet without columns gets one more at 0 than asked; undo takes that
  // one away too, so nothing is left behind.
  void insertIntoEmptySheet() {
    QCOMPARE(f.xsh()->getColumnCount(), 0);
    ColumnCmd::insertEmptyColumns({0, 1}, false);
    QCOMPARE(f.xsh()->getColumnCount(), 3);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(f.xsh()->getColumnCount(), 0);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(f.xsh()->getColumnCount(), 3);
  }

  // Columns 1 and 3 gathered next to 3, inside the folder 3 already was in.
  void groupColumns() {
    f.setColumns({"A1", "B1", "C1", "D1"});
    insertFolderColumn(f.xsh(), 4, 9);
    putInFolder(f.xsh(), 3, {9});
    const QString before = f.dump();
    TColumnSelection s;
    s.selectColumn(1, true);
    s.selectColumn(3, true);
    s.makeCurrent();
    f.run("MI_Group");
    TXshColumn *folder = f.xsh()->getColumn(4);
    QVERIFY(folder && folder->getFolderColumn());
    const int id = folder->getFolderColumn()->getFolderColumnFolderId();
    QVERIFY(id != 9);
    QCOMPARE(layout(), QString("A1 C1 B1 D1 #%1 #9").arg(id));
    QCOMPARE(stacks(), QString("[] [] [9,%1] [9,%1] [9] []").arg(id));
    QCOMPARE(QString::fromStdString(
                 f.xsh()->getStageObject(TStageObjectId::ColumnId(4))->getName()),
             QString("Folder%1").arg(id));
    QCOMPARE(f.lastHistoryText(), QString("Group Columns"));
    f.checkUndoRedo(before, 0);
    // Redone, the folder keeps its id.
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(layout(), QString("A1 C1 B1 D1 #%1 #9").arg(id));
  }

  // A whole folder grouped stays a folder inside the new one; the columns
  // around it get the new folder only.
  void groupWholeFolder() {
    f.setColumns({"A1", "B1", "C1"});
    putInFolder(f.xsh(), 1, {5});
    putInFolder(f.xsh(), 2, {5});
    insertFolderColumn(f.xsh(), 3, 5);
    f.m_text.set(f.xsh(), 4, "D1");
    const QString before = f.dump();
    ColumnCmd::groupColumns({0, 1, 2, 3, 4, 7});  // 7 has no column
    const int id = f.xsh()->getColumn(5)->getFolderColumn()->getFolderColumnFolderId();
    QCOMPARE(layout(), QString("A1 B1 C1 #5 D1 #%1").arg(id));
    QCOMPARE(stacks(), QString("[%1] [%1,5] [%1,5] [%1] [%1] []").arg(id));
    f.checkUndoRedo(before, 0);
  }

  void groupNothing() {
    f.setColumns({"A1"});
    ColumnCmd::groupColumns({-1, 3});
    QCOMPARE(layout(), QString("A1"));
    QCOMPARE(f.historyCount(), 0);
  }

  // A folded folder ungrouped through the selection: its members leave it
  // in place and the emptied folder goes, all one step; undo folds it again.
  void ungroupFolder() {
    f.setColumns({"A1", "B1"});
    putInFolder(f.xsh(), 0, {7});
    putInFolder(f.xsh(), 1, {7});
    insertFolderColumn(f.xsh(), 2, 7, false);
    f.m_text.set(f.xsh(), 3, "D1");
    const QString before = f.dump();
    QVERIFY(before.contains("folder 7 closed"));
    TColumnSelection s;
    s.selectColumn(2, true);
    s.makeCurrent();
    f.run("MI_Ungroup");
    QCOMPARE(layout(), QString("A1 B1 D1"));
    QCOMPARE(stacks(), QString("[] [] []"));
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    f.checkUndoRedo(before, 0);
  }

  // One member leaves: it moves left past the other members of its folder.
  void ungroupMember() {
    f.setColumns({"A1", "B1", "C1"});
    for (int c = 0; c < 3; ++c) putInFolder(f.xsh(), c, {4, 7});
    insertFolderColumn(f.xsh(), 3, 7);
    putInFolder(f.xsh(), 3, {4});
    const QString before = f.dump();
    ColumnCmd::ungroupColumns({1});
    QCOMPARE(layout(), QString("B1 A1 C1 #7"));
    QCOMPARE(stacks(), QString("[4] [4,7] [4,7] [4]"));
    QCOMPARE(f.lastHistoryText(), QString("Ungroup Columns"));
    f.checkUndoRedo(before, 0);
  }

  void ungroupOutsideFolders() {
    f.setColumns({"A1", "B1"});
    ColumnCmd::ungroupColumns({0, 1});
    QCOMPARE(f.historyCount(), 0);
  }

  // Only level columns with cells over two rows or more and no loop yet.
  void loopColumns() {
    f.setColumns({"A1 A2 A3 A4 A5 A6 A7 A8 A9 A10 A11 A12", "B1", "", "D1 D2 D3"});
    f.xsh()->getColumn(3)->addLoop(0, 1);
    insertFolderColumn(f.xsh(), 4, 3);
    TXshSoundTextColumn *texts = new TXshSoundTextColumn();
    texts->createSoundTextLevel(0, {"a", "b", "c"});
    f.xsh()->insertColumn(5, texts);
    f.xsh()->insertColumn(2);  // an empty column object
    f.xsh()->removeColumn(3);
    const QString before = f.dump();
    std::set<int> indices{-1, 0, 1, 2, 3, 4, 5, 6};
    ColumnCmd::loopColumns(indices);
    QCOMPARE(f.xsh()->getColumn(0)->getLoops(), (QList<std::pair<int, int>>{{0, 11}}));
    QCOMPARE(f.xsh()->getColumn(3)->getLoops(), (QList<std::pair<int, int>>{{0, 1}}));
    for (int c : {1, 2, 4, 5}) QVERIFY2(!f.xsh()->getColumn(c)->hasLoops(), qPrintable(QString::number(c)));
    QCOMPARE(f.lastHistoryText(), QString("Loop Columns"));
    f.checkUndoRedo(before, 0);

    TUndoManager::manager()->reset();
    std::set<int> looped{1, 3};
    ColumnCmd::loopColumns(looped);
    QCOMPARE(f.historyCount(), 0);
  }

  void removeColumnLoops() {
    f.setColumns({"A1 A2 A3 A4 A5 A6", "B1", "C1 C2"});
    f.xsh()->getColumn(0)->addLoop(3, 4);
    f.xsh()->getColumn(0)->addLoop(0, 1);
    f.xsh()->getColumn(1)->addLoop(0, 0);  // a single row: left alone
    const QString before = f.dump();
    std::set<int> indices{0, 1, 2};
    ColumnCmd::removeColumnLoops(indices);
    QVERIFY(!f.xsh()->getColumn(0)->hasLoops());
    QVERIFY(f.xsh()->getColumn(1)->hasLoops());
    QCOMPARE(f.lastHistoryText(), QString("Remove Column Loops"));
    f.checkUndoRedo(before, 0);
    QCOMPARE(f.xsh()->getColumn(0)->getLoops(), (QList<std::pair<int, int>>{{3, 4}, {0, 1}}));

    TUndoManager::manager()->reset();
    std::set<int> none{1, 2};
    ColumnCmd::removeColumnLoops(none);
    QCOMPARE(f.historyCount(), 0);
  }
};

QTEST_MAIN(TestColumnFolders)
#include "tst_columnfolders.moc"
