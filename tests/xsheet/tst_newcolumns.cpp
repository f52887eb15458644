// The commands that add a note level, a folder or an output, and that delete
// every empty column: where the new column goes, its name, and undo and redo
// keeping the very column object.

#include "cellfixture.h"

#include "fxdag.h"
#include "tcolumnfx.h"
#include "tcolumnhandle.h"
#include "tfxhandle.h"
#include "trasterfx.h"
#include "tstageobject.h"
#include "txshfoldercolumn.h"
#include "txshsoundtextcolumn.h"
#include "txshsoundtextlevel.h"
#include "txshzeraryfxcolumn.h"
#include "xsheetcommands.h"

namespace {
class NewColumnsFx final : public TRasterFx {};
}  // namespace

class TestNewColumns : public QObject {
  Q_OBJECT
  CellFixture f;

  static void execute(const char *id) { QVERIFY2(CommandManager::instance()->execute(id), id); }
  QString name(int col) const {
    return QString::fromStdString(f.xsh()->getStageObject(TStageObjectId::ColumnId(col))->getName());
  }
  void setCurrentColumn(int col) { f.app()->getCurrentColumn()->setColumnIndex(col); }

  // Undo takes the column at the index away, redo puts that same object back
  // under its name.
  void checkUndoRedoKeepsColumn(const QString &before, int col, const QString &columnName) {
    TXshColumn *column = f.xsh()->getColumn(col);
    const QString after = f.dump();
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(f.dump(), before);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(f.xsh()->getColumn(col), column);
    QCOMPARE(name(col), columnName);
    QCOMPARE(f.dump(), after);
  }

private slots:
  void initTestCase() {
    f.initProgram();
    XsheetGUI::installXsheetCommands();
  }
  void init() {
    f.newScene();
    f.m_text = XsheetText();
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void newNoteLevel_data() {
    QTest::addColumn<QStringList>("names");  // of columns 0, 1, ...
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("expectedColumn");
    QTest::addColumn<QString>("expectedName");
    QTest::newRow("first") << QStringList{"A"} << 0 << 0 << "NoteLevel1";
    QTest::newRow("after the highest") << QStringList{"NoteLevel1", "NoteLevel4", "X"} << 2 << 2
                                       << "NoteLevel5";
    QTest::newRow("no number") << QStringList{"NoteLevel", "NoteLevelB", "NoteLevel2b"} << 1
                               << 1 << "NoteLevel1";
    QTest::newRow("camera column current") << QStringList{"NoteLevel7"} << -1 << 0
                                           << "NoteLevel8";
  }
  void newNoteLevel() {
    QFETCH(QStringList, names);
    QFETCH(int, current);
    QFETCH(int, expectedColumn);
    QFETCH(QString, expectedName);
    for (int c = 0; c < names.size(); ++c) {
      f.m_text.set(f.xsh(), c, "A1");
      f.xsh()->getStageObject(TStageObjectId::ColumnId(c))->setName(names[c].toStdString());
    }
    setCurrentColumn(current);
    const QString before = f.dump();
    execute("MI_NewNoteLevel");

    QCOMPARE(f.xsh()->getColumnCount(), names.size() + 1);
    TXshColumn *column = f.xsh()->getColumn(expectedColumn);
    QVERIFY(column && column->getSoundTextColumn());
    QCOMPARE(name(expectedColumn), expectedName);
    int r0 = 0, r1 = -1;
    column->getRange(r0, r1);
    QCOMPARE(QString("%1-%2").arg(r0).arg(r1), QString("0-0"));
    TXshSoundTextLevel *level = f.xsh()->getCell(0, expectedColumn).getSoundTextLevel();
    QVERIFY(level);
    QCOMPARE(level->getFrameCount(), 1);
    QCOMPARE(level->getFrameText(0), QString(" "));
    QCOMPARE(f.lastHistoryText(), QString("New Note Level"));
    QCOMPARE(f.historyCount(), 1);
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    checkUndoRedoKeepsColumn(before, expectedColumn, expectedName);
  }

  void newFolder_data() {
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("expectedColumn");
    QTest::newRow("empty current column") << 1 << 1;
    QTest::newRow("after a column with cells") << 0 << 1;
    QTest::newRow("camera column current") << -1 << 0;
  }
  void newFolder() {
    QFETCH(int, current);
    QFETCH(int, expectedColumn);
    f.setColumns({"A1", "", "C1"});
    f.xsh()->insertColumn(1);  // column 1: an empty column object
    f.xsh()->removeColumn(2);
    setCurrentColumn(current);
    const QString before = f.dump();
    execute("MI_NewFolder");

    TXshColumn *column = f.xsh()->getColumn(expectedColumn);
    QVERIFY(column && column->getFolderColumn());
    const int id = column->getFolderColumn()->getFolderColumnFolderId();
    QCOMPARE(name(expectedColumn), QString("Folder%1").arg(id));
    QVERIFY(!column->isInFolder());
    QCOMPARE(f.lastHistoryText(), QString("New Level Folder"));
    checkUndoRedoKeepsColumn(before, expectedColumn, QString("Folder%1").arg(id));

    execute("MI_NewFolder");
    TXshColumn *second = f.xsh()->getColumn(expectedColumn);
    QVERIFY(second != column && second->getFolderColumn());
    QVERIFY(second->getFolderColumn()->getFolderColumnFolderId() != id);
    QVERIFY(name(expectedColumn) != QString("Folder%1").arg(id));
  }

  // The new output takes the current fx when this sheet's graph holds it (a
  // zerary fx through its column), else the xsheet node.
  void newOutput_data() {
    QTest::addColumn<QString>("current");
    QTest::newRow("no current fx") << "none";
    QTest::newRow("a column fx") << "column";
    QTest::newRow("a user fx") << "internal";
    QTest::newRow("a zerary fx") << "zerary";
    QTest::newRow("an fx of no graph") << "outside";
  }
  void newOutput() {
    QFETCH(QString, current);
    f.setColumns({"A1"});
    FxDag *dag = f.xsh()->getFxDag();
    TFxP internal(new NewColumnsFx()), outside(new NewColumnsFx()), zerary(new NewColumnsFx());
    dag->getInternalFxs()->addFx(internal.getPointer());
    TXshZeraryFxColumn *zeraryColumn = new TXshZeraryFxColumn(1);
    f.xsh()->insertColumn(1, zeraryColumn);
    TZeraryColumnFx *zeraryColumnFx = static_cast<TZeraryColumnFx *>(zeraryColumn->getFx());
    zeraryColumnFx->setZeraryFx(zerary.getPointer());
    TFx *columnFx = f.xsh()->getColumn(0)->getFx();
    const QMap<QString, QPair<TFx *, TFx *>> cases{  // current, expected input
        {"none", {nullptr, dag->getXsheetFx()}},
        {"column", {columnFx, columnFx}},
        {"internal", {internal.getPointer(), internal.getPointer()}},
        {"zerary", {zerary.getPointer(), zeraryColumnFx}},
        {"outside", {outside.getPointer(), dag->getXsheetFx()}}};
    TFx *input = cases[current].second;

    const int before      = dag->getOutputFxCount();
    const int connections = input->getOutputConnectionCount();
    f.app()->getCurrentFx()->setFx(cases[current].first, false);
    execute("MI_NewOutputFx");
    f.app()->getCurrentFx()->setFx(nullptr, false);

    QCOMPARE(dag->getOutputFxCount(), before + 1);
    TOutputFx *output = dag->getOutputFx(before);
    QCOMPARE(output->getInputPort().getFx(), input);
    QCOMPARE(f.lastHistoryText(), QString("New Output"));
    QCOMPARE(f.historyCount(), 1);
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(dag->getOutputFxCount(), before);
    QCOMPARE(input->getOutputConnectionCount(), connections);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(dag->getOutputFxCount(), before + 1);
    QCOMPARE(dag->getOutputFx(before), output);
    QCOMPARE(output->getInputPort().getFx(), input);
  }

  void removeEmptyColumns() {
    const QStringList columns{"A1", "", "C1 C2", "", "", "E1"};
    for (int c = 0; c < columns.size(); ++c) {
      if (columns[c].isEmpty())
        f.xsh()->insertColumn(c);  // an empty column object
      else
        f.m_text.set(f.xsh(), c, columns[c]);
    }
    f.xsh()->getStageObject(TStageObjectId::ColumnId(2))->setName("kept");
    const QString before = f.dump();
    execute("MI_RemoveEmptyColumns");
    QCOMPARE(f.xsh()->getColumnCount(), 3);
    QCOMPARE(f.column(1), QString("C1 C2"));
    QCOMPARE(name(1), QString("kept"));
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    f.checkUndoRedo(before, 0);
    QCOMPARE(f.xsh()->getColumnCount(), 6);
  }

  void removeEmptyColumnsWithoutEmptyOnes() {
    f.setColumns({"A1", "B1"});
    execute("MI_RemoveEmptyColumns");
    QCOMPARE(f.xsh()->getColumnCount(), 2);
    QCOMPARE(f.historyCount(), 0);
  }
};

QTEST_MAIN(TestNewColumns)
#include "tst_newcolumns.moc"
