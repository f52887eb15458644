// Exploding a sub-xsheet column: the child's columns, pegbars, paths and fxs
// come out as copies in place of the column or of the run of its cells, and
// one undo step takes all of it back.

#include "cellfixture.h"

#include "columnselection.h"
#include "subscenecommand.h"

#include "fxdag.h"
#include "tcolumnfx.h"
#include "tframehandle.h"
#include "tobjecthandle.h"
#include "tfxport.h"
#include "tstageobjectspline.h"
#include "txshchildlevel.h"
#include "txshleveltypes.h"

#include <QtTest>

namespace {

QString fxName(TXsheet *xsh, TFx *fx) {
  if (!fx) return "-";
  if (fx == xsh->getFxDag()->getXsheetFx()) return "xsheet";
  if (TColumnFx *columnFx = dynamic_cast<TColumnFx *>(fx))
    return QString("col%1").arg(columnFx->getColumnIndex() + 1);
  return QString::fromStdWString(fx->getFxId());
}

QString fxLine(TXsheet *xsh, TFx *fx) {
  QStringList inputs;
  for (int p = 0; p < fx->getInputPortCount(); ++p)
    inputs << QString::fromStdString(fx->getInputPortName(p)) + "=" +
                  fxName(xsh, fx->getInputPort(p)->getFx());
  return fxName(xsh, fx) + "(" + inputs.join(',') + ")";
}

QString groupsText(const TGroupStack &groups) {
  QStringList ids;
  for (int id : groups.getGroupIdStack()) ids << QString::number(id);
  return ids.join('/') + QString(" edit %1").arg(groups.getEditingGroupId());
}

// The sheet dump, then what an explode also makes: pegbars, paths, groups
// and the fx graph.
QString explodeDump(TXsheet *xsh) {
  QStringList lines{sheetDump(xsh)};
  TStageObjectTree *tree = xsh->getStageObjectTree();
  for (TStageObject *object : tree->getStageObjects()) {
    const TStageObjectId id = object->getId();
    QString line = QString::fromStdString(id.toString());
    if (id.isPegbar())
      line += " parent " + QString::fromStdString(object->getParent().toString());
    if (object->isGrouped()) line += " groups " + groupsText(object->groups());
    if (object->getSpline()) line += QString(" path %1").arg(object->getSpline()->getId());
    if (line != QString::fromStdString(id.toString())) lines << line;
  }
  lines << QString("paths %1 cameras %2").arg(tree->getSplineCount()).arg(tree->getCameraCount());
  FxDag *dag = xsh->getFxDag();
  QStringList terminal, internal, outputs;
  for (int i = 0; i < dag->getTerminalFxs()->getFxCount(); ++i)
    terminal << fxName(xsh, dag->getTerminalFxs()->getFx(i));
  terminal.sort();
  for (int i = 0; i < dag->getInternalFxs()->getFxCount(); ++i) {
    TFx *fx = dag->getInternalFxs()->getFx(i);
    internal << fxLine(xsh, fx) + " groups " + groupsText(*fx->getAttributes());
  }
  for (int i = 0; i < dag->getOutputFxCount(); ++i) outputs << fxLine(xsh, dag->getOutputFx(i));
  for (int c = 0; c < xsh->getColumnCount(); ++c)
    if (TFx *fx = xsh->getColumn(c) ? xsh->getColumn(c)->getFx() : nullptr)
      if (fx->getAttributes()->isGrouped())
        lines << fxName(xsh, fx) + " groups " + groupsText(*fx->getAttributes());
  lines << "terminal " + terminal.join(' ') << "internal " + internal.join(' ')
        << "outputs " + outputs.join(' ');
  return lines.join('\n');
}

}  // namespace

class TestExplode : public QObject {
  Q_OBJECT

  CellFixture f;
  TXshChildLevel *m_child = nullptr;

  TXsheet *sub() const { return m_child->getXsheet(); }

  // A sub-xsheet level whose sheet has the columns given.
  void makeChild(const QStringList &columns) {
    m_child = f.m_scene->createNewLevel(CHILD_XSHLEVEL, L"S")->getChildLevel();
    for (int c = 0; c < columns.size(); ++c) f.m_text.set(sub(), c, columns[c]);
  }
  // Frames 1, 2, ... of the sub-xsheet from row r0 of the column.
  void showChild(int col, int r0, int count, int firstFrame = 1) {
    for (int r = 0; r < count; ++r)
      f.xsh()->setCell(r0 + r, col, TXshCell(m_child, TFrameId(firstFrame + r)));
  }
  static void setFrame(int row) { CellFixture::app()->getCurrentFrame()->setFrame(row); }
  QString dump() const { return explodeDump(f.xsh()); }
  TFx *columnFx(int col) const { return f.xsh()->getColumn(col)->getFx(); }
  std::vector<TFx *> internalFxs(const std::string &type) const {
    std::vector<TFx *> fxs;
    const TFxSet *internal = f.xsh()->getFxDag()->getInternalFxs();
    for (int i = 0; i < internal->getFxCount(); ++i)
      if (internal->getFx(i)->getFxType() == type) fxs.push_back(internal->getFx(i));
    return fxs;
  }

  // Explodes with the choice given (0 cancels) and checks the step the
  // history gained: undo, redo, undo give back the dumps.
  void explodeAndCheck(int index, int choice, const QString &before) {
    const int history = f.historyCount();
    RkGui::ScriptedAnswers::push(choice);
    SubsceneCmd::explode(index);
    QCOMPARE(f.messages(), QStringList{"Exploding Sub-Scene: what you want to do?"});
    QCOMPARE(f.lastHistoryText(), QString("Explode"));
    const QString after = dump();
    QCOMPARE(f.historyCount(), history + 1);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(dump(), before);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(dump(), after);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(dump(), before);
    QVERIFY(TUndoManager::manager()->redo());
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    f.app()->getCurrentXsheet()->setXsheet(f.xsh());
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void wholeColumnIsReplacedByTheChildColumns_data() {
    QTest::addColumn<int>("choice");
    QTest::newRow("maintain parenting") << 1;
    QTest::newRow("columns only") << 2;
  }
  void wholeColumnIsReplacedByTheChildColumns() {
    QFETCH(int, choice);
    makeChild({"C1 C2 C3", "D1 D2 D3", "E1 E2 E3"});
    // Two child columns follow one path; the child also has a pegbar.
    TStageObjectSpline *path = sub()->getStageObjectTree()->createSpline();
    sub()->getStageObject(TStageObjectId::ColumnId(0))->setSpline(path);
    sub()->getStageObject(TStageObjectId::ColumnId(1))->setSpline(path);
    sub()->setStageObjectParent(TStageObjectId::ColumnId(2), TStageObjectId::PegbarId(0));
    sub()->getFxDag()->addOutputFx();  // a second output, showing the child's xsheet
    f.setColumns({"A1 A2"});
    showChild(1, 0, 3);
    f.m_text.set(f.xsh(), 2, "B1");
    // The sub-xsheet column hangs from column 1 and feeds an fx outside.
    f.xsh()->setStageObjectParent(TStageObjectId::ColumnId(1), TStageObjectId::ColumnId(0));
    TFx *outside = feedOutsideFx(1);
    TColumnSelection selection;
    f.app()->getCurrentSelection()->setSelection(&selection);
    setFrame(1);
    const QString before = dump();

    explodeAndCheck(1, choice, before);
    TXsheet *xsh = f.xsh();
    QCOMPARE(f.column(0), QString("A1 A2"));
    QCOMPARE(f.column(1), QString("C1 C2 C3"));
    QCOMPARE(f.column(3), QString("E1 E2 E3"));
    QCOMPARE(f.column(4), QString("B1"));
    QCOMPARE(selection.getIndices(), (std::set<int>{1, 2, 3}));

    // One over fx: port 0 takes the highest column, the last port the lowest;
    // it takes the old column's place as input of the fx outside.
    const std::vector<TFx *> overs = internalFxs("overFx");
    QCOMPARE(int(overs.size()), 2);
    TFx *over = overs[0] == outside ? overs[1] : overs[0];
    QCOMPARE(over->getInputPortCount(), 3);
    QCOMPARE(over->getInputPort(0)->getFx(), columnFx(3));
    QCOMPARE(over->getInputPort(2)->getFx(), columnFx(1));
    QCOMPARE(outside->getInputPort(0)->getFx(), over);
    QVERIFY(xsh->getFxDag()->getTerminalFxs()->containsFx(over));
    QVERIFY(!xsh->getFxDag()->getTerminalFxs()->containsFx(columnFx(1)));

    // One copy of the shared path.
    TStageObject *c1 = xsh->getStageObject(TStageObjectId::ColumnId(1));
    QVERIFY(c1->getSpline() && c1->getSpline() != path);
    QCOMPARE(xsh->getStageObject(TStageObjectId::ColumnId(2))->getSpline(), c1->getSpline());
    QCOMPARE(xsh->getStageObjectTree()->getSplineCount(), 1);
    // The child's second output comes out showing what the column showed.
    QCOMPARE(xsh->getFxDag()->getOutputFxCount(), 2);
    QCOMPARE(static_cast<TFx *>(xsh->getFxDag()->getOutputFx(1))->getInputPort(0)->getFx(), over);

    TStageObjectTree *tree = xsh->getStageObjectTree();
    if (choice == 1) {
      // The child's table and pegbar come out as two pegbars, the table's
      // hanging from the table in place of a column; cameras stay behind.
      QCOMPARE(tree->getPegbarCount(), 2);
      const TStageObjectId table = TStageObjectId::PegbarId(0);
      QCOMPARE(xsh->getStageObjectParent(table), TStageObjectId::TableId);
      QCOMPARE(xsh->getStageObjectParent(TStageObjectId::ColumnId(1)), table);
      QCOMPARE(xsh->getStageObjectParent(TStageObjectId::ColumnId(3)),
               TStageObjectId::PegbarId(1));
      QCOMPARE(c1->getGroupName(false), std::wstring(L"Group 1"));
      // Undo takes the current object off a pegbar it removes.
      f.app()->getCurrentObject()->setObjectId(TStageObjectId::PegbarId(1));
      QVERIFY(TUndoManager::manager()->undo());
      QCOMPARE(f.app()->getCurrentObject()->getObjectId(), TStageObjectId::TableId);
      QCOMPARE(tree->getPegbarCount(), 0);
    } else {
      QCOMPARE(tree->getPegbarCount(), 0);
      QCOMPARE(xsh->getStageObjectParent(TStageObjectId::ColumnId(3)),
               TStageObjectId::ColumnId(0));
      QVERIFY(!c1->isGrouped());
    }
    f.app()->getCurrentSelection()->setSelection(nullptr);
  }

  // An outside fx the sub-xsheet column feeds.
  TFx *feedOutsideFx(int col) {
    TFx *outside = TFx::create("overFx");
    f.xsh()->getFxDag()->assignUniqueId(outside, "overFx");
    f.xsh()->getFxDag()->getInternalFxs()->addFx(outside);
    outside->dynamicPortGroup(0)->addPort("Source1", new TRasterFxPort());
    outside->getInputPort(0)->setFx(columnFx(col));
    return outside;
  }

  // Without an over fx the copies of the terminal fxs take the column's
  // links themselves: the xsheet node, or the fx the column fed.
  void terminalCopiesAreLinkedDirectly_data() {
    QTest::addColumn<QStringList>("childColumns");
    QTest::addColumn<bool>("feedsFx");
    QTest::newRow("column fed nothing") << QStringList{"C1 C2", "D1", "E1"} << false;
    QTest::newRow("one terminal") << QStringList{"C1 C2"} << true;
  }
  void terminalCopiesAreLinkedDirectly() {
    QFETCH(QStringList, childColumns);
    QFETCH(bool, feedsFx);
    makeChild(childColumns);
    showChild(0, 0, 2);
    TFx *outside = feedsFx ? feedOutsideFx(0) : nullptr;
    setFrame(0);
    explodeAndCheck(0, 2, dump());
    QCOMPARE(int(internalFxs("overFx").size()), feedsFx ? 1 : 0);
    const TFxSet *terminals = f.xsh()->getFxDag()->getTerminalFxs();
    QCOMPARE(terminals->getFxCount(), childColumns.size());
    for (int c = 0; c < childColumns.size(); ++c) QVERIFY(terminals->containsFx(columnFx(c)));
    if (outside) QCOMPARE(outside->getInputPort(0)->getFx(), columnFx(0));
  }

  // The fxs brought out are put into one new fx group around the old node.
  void fxCopiesFormOneGroupAroundTheColumnNode() {
    makeChild({"C1", "D1"});
    sub()->getColumn(0)->getFx()->getAttributes()->setDagNodePos(TPointD(0, 0));
    sub()->getColumn(1)->getFx()->getAttributes()->setDagNodePos(TPointD(100, 0));
    showChild(0, 0, 1);
    columnFx(0)->getAttributes()->setDagNodePos(TPointD(500, 500));
    TFx *outside = feedOutsideFx(0);
    setFrame(0);
    explodeAndCheck(0, 2, dump());
    TFx *over = outside->getInputPort(0)->getFx();
    QVERIFY(over != columnFx(0) && over != columnFx(1));
    QCOMPARE(columnFx(0)->getAttributes()->getDagNodePos(), TPointD(450, 500));
    QCOMPARE(columnFx(1)->getAttributes()->getDagNodePos(), TPointD(550, 500));
    QCOMPARE(over->getAttributes()->getDagNodePos(), TPointD(600, 500));
    QCOMPARE(over->getAttributes()->getGroupId(), columnFx(1)->getAttributes()->getGroupId());
    QCOMPARE(over->getAttributes()->getGroupName(false), std::wstring(L"Group 1"));
    QVERIFY(!outside->getAttributes()->isGrouped());
  }

  void runOfCellsIsClearedAndColumnsInsertedAfter_data() {
    QTest::addColumn<int>("frame");
    QTest::addColumn<QString>("left");
    // S is the sub-xsheet; rows 0-1 and 3-4 are two runs (row 2 is empty).
    QTest::newRow("first run") << 0 << ". . . S3 S4 B1";
    QTest::newRow("run after the gap") << 4 << "S1 S2 . . . B1";
  }
  void runOfCellsIsClearedAndColumnsInsertedAfter() {
    QFETCH(int, frame);
    QFETCH(QString, left);
    makeChild({"C1 C2", "D1 D2"});
    sub()->getStageObject(TStageObjectId::ColumnId(1))
        ->setSpline(sub()->getStageObjectTree()->createSpline());
    showChild(0, 0, 2);
    showChild(0, 3, 2, 3);
    f.m_text.set(f.xsh(), 0, ". . . . . B1");
    f.m_text.set(f.xsh(), 1, "X1");
    setFrame(frame);
    const QString before = dump();
    explodeAndCheck(0, 1, before);
    QCOMPARE(f.column(0), left);
    QCOMPARE(f.column(1), QString("C1 C2"));
    QCOMPARE(f.column(2), QString("D1 D2"));
    QCOMPARE(f.column(3), QString("X1"));
  }

  void nothingHappensWithoutAnExplode_data() {
    QTest::addColumn<bool>("subCell");
    QTest::addColumn<int>("choice");
    QTest::newRow("not a sub-xsheet cell") << false << 1;
    QTest::newRow("question closed") << true << 0;
  }
  void nothingHappensWithoutAnExplode() {
    QFETCH(bool, subCell);
    QFETCH(int, choice);
    makeChild({"C1"});
    f.setColumns({"A1 A2"});
    if (subCell) showChild(0, 0, 2);
    setFrame(1);
    const QString before = dump();
    RkGui::ScriptedAnswers::push(choice);
    SubsceneCmd::explode(0);
    QCOMPARE(dump(), before);
    QCOMPARE(f.historyCount(), 0);
    QCOMPARE(f.messages().size(), subCell ? 1 : 0);
  }

  // The fx taking the column is inside an open group the new fxs are not in:
  // opening their groups towards it stops where there is nothing more to open.
  void editingGroupOutOfReachEndsTheOpening() {
    makeChild({"C1", "D1"});
    showChild(0, 0, 1);
    TFx *outside = feedOutsideFx(0);
    outside->getAttributes()->setGroupId(7);
    outside->getAttributes()->editGroup();
    setFrame(0);
    RkGui::ScriptedAnswers::push(2);
    SubsceneCmd::explode(0);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(outside->getInputPort(0)->getFx(), columnFx(0));
    QCOMPARE(columnFx(0)->getAttributes()->getEditingGroupId(), -1);
    QVERIFY(TUndoManager::manager()->redo());
    TFx *over = outside->getInputPort(0)->getFx();
    QVERIFY(over != columnFx(0) && over != columnFx(1));
    QCOMPARE(over->getAttributes()->getEditingGroupId(), over->getAttributes()->getGroupId());
    QCOMPARE(columnFx(0)->getAttributes()->getEditingGroupId(),
             over->getAttributes()->getGroupId());
  }
};

QTEST_MAIN(TestExplode)
#include "tst_explode.moc"
