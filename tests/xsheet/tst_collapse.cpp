// Collapsing columns into a new sub-xsheet: from the column selection and
// from the stage and fx schematics, with the question on parenting, folders,
// cameras, effect links and undo.

#include "columnfixture.h"

#include "columnselection.h"
#include "fxdag.h"
#include "subscenecommand.h"
#include "tcamera.h"
#include "tcolumnfx.h"
#include "tfxport.h"
#include "trasterfx.h"
#include "tstageobject.h"
#include "txshchildlevel.h"

#include <QtTest>

namespace {

class CollapseBlurFx final : public TRasterFx {
public:
  TRasterFxPort m_input;
  CollapseBlurFx() { addInputPort("Source", m_input); }
  std::string getFxType() const override { return "blurFx"; }

protected:
  TFx *create() const override { return new CollapseBlurFx(); }
};

class CollapseOverFx final : public TRasterFx {
public:
  TRasterFxPort m_up, m_down;
  CollapseOverFx() {
    addInputPort("Up", m_up);
    addInputPort("Down", m_down);
  }
  std::string getFxType() const override { return "overFx"; }

protected:
  TFx *create() const override { return new CollapseOverFx(); }
};

template <class T>
T *addInternalFx(TXsheet *xsh, bool terminal) {
  T *fx = new T();
  xsh->getFxDag()->getInternalFxs()->addFx(fx);
  if (terminal) xsh->getFxDag()->addToXsheet(fx);
  return fx;
}

TFx *columnFx(TXsheet *xsh, int col) { return xsh->getColumn(col)->getFx(); }
bool isTerminal(TXsheet *xsh, TFx *fx) { return xsh->getFxDag()->getTerminalFxs()->containsFx(fx); }
bool isInternal(TXsheet *xsh, TFx *fx) { return xsh->getFxDag()->getInternalFxs()->containsFx(fx); }
int internalCount(TXsheet *xsh) { return xsh->getFxDag()->getInternalFxs()->getFxCount(); }

TStageObjectId col(int index) { return TStageObjectId::ColumnId(index); }
TStageObjectId peg(int index) { return TStageObjectId::PegbarId(index); }

// The sub-xsheet the column shows, checking it shows frames 1..n from row 0.
TXshChildLevel *shownChild(TXsheet *xsh, int index) {
  TXshCell first = xsh->getCell(0, index, false, false);
  TXshChildLevel *child = first.m_level ? first.m_level->getChildLevel() : nullptr;
  if (!child) return nullptr;
  int r0, r1;
  if (!xsh->getCellRange(index, r0, r1) || r0 != 0 ||
      r1 != child->getXsheet()->getFrameCount() - 1)
    return nullptr;
  for (int r = 0; r <= r1; ++r) {
    const TXshCell cell = xsh->getCell(r, index, false, false);
    if (cell.m_level.getPointer() != child || cell.getFrameId().getNumber() != r + 1) return nullptr;
  }
  return child;
}

QString stackText(TXsheet *xsh, int index) {
  QStringList ids;
  for (int id : xsh->getColumn(index)->getFolderIdStack()) ids << QString::number(id);
  return ids.join(' ');
}

}  // namespace

class TestCollapse : public QObject {
  Q_OBJECT
  CellFixture f;

  // The sheet without the cast: the new sub-xsheet level stays in the cast
  // after an undo, as a level made by the user does.
  QString sheet() const {
    QStringList lines = f.dump().split('\n');
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const QString &l) { return l.startsWith("cast:"); }),
                lines.end());
    return lines.join('\n');
  }

  // Undo gives the sheet before, redo the sheet after, and undo again.
  void checkUndoRedo(const QString &before, const std::function<void()> &checkBefore,
                     const std::function<void()> &checkAfter) {
    const QString after = sheet();
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(sheet(), before);
    checkBefore();
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(sheet(), after);
    checkAfter();
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(sheet(), before);
    checkBefore();
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    f.m_text = XsheetText();
  }
  void cleanup() { TSelection::setCurrent(nullptr); }
  void cleanupTestCase() { f.cleanupProgram(); }

  // Columns 2, 5 and 7 through MI_Collapse: the new column at 2 shows the
  // child's frames; the blur fed by column 5 alone goes into the child, the
  // over fed also by column 0 stays; undo gives back columns, links, parents
  // and the selection.
  void collapseSelectedColumns() {
    f.setColumns({"A1", "B1", "C1 C2", "D1", "E1", "F1 F2 F3", "G1", "H1", "I1"});
    TXsheet *xsh = f.xsh();
    xsh->setStageObjectParent(col(3), col(5));
    xsh->setStageObjectParent(col(7), col(2));
    CollapseBlurFx *blur = addInternalFx<CollapseBlurFx>(xsh, true);
    CollapseOverFx *over = addInternalFx<CollapseOverFx>(xsh, true);
    blur->m_input.setFx(columnFx(xsh, 5));
    over->m_up.setFx(columnFx(xsh, 0));
    over->m_down.setFx(columnFx(xsh, 2));
    TFx *fx2 = columnFx(xsh, 2), *fx5 = columnFx(xsh, 5);
    const QString before = sheet();

    TColumnSelection selection;
    for (int c : {2, 5, 7}) selection.selectColumn(c, true);
    selection.makeCurrent();
    f.run("MI_Collapse");

    QVERIFY(f.messages().isEmpty());
    QCOMPARE(f.lastHistoryText(), QString("Collapse"));
    QCOMPARE(f.historyCount(), 1);
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    QCOMPARE(selection.getIndices(), std::set<int>({2}));
    TXshChildLevel *child = shownChild(xsh, 2);
    QVERIFY(child);
    QCOMPARE(child->getXsheet()->getFrameCount(), 3);
    QCOMPARE(xsh->getColumnCount(), 7);
    for (auto expected : {std::make_pair(0, "A1"), std::make_pair(3, "D1"),
                          std::make_pair(4, "E1"), std::make_pair(5, "G1"),
                          std::make_pair(6, "I1")})
      QCOMPARE(f.column(expected.first), QString(expected.second));
    TXsheet *childXsh = child->getXsheet();
    QCOMPARE(XsheetText::get(childXsh, 0), QString("C1 C2"));
    QCOMPARE(XsheetText::get(childXsh, 1), QString("F1 F2 F3"));
    QCOMPARE(XsheetText::get(childXsh, 2), QString("H1"));
    QVERIFY(childXsh->getStageObjectParent(col(2)) == col(0));
    QCOMPARE(internalCount(childXsh), 1);
    TFx *childBlur = childXsh->getFxDag()->getInternalFxs()->getFx(0);
    QVERIFY(childBlur->getInputPort(0)->getFx() == columnFx(childXsh, 1));
    QVERIFY(isTerminal(childXsh, childBlur));
    QVERIFY(!isInternal(xsh, blur));
    QVERIFY(isInternal(xsh, over));

    const auto checkBefore = [&]() {
      QCOMPARE(selection.getIndices(), std::set<int>({2, 5, 7}));
      QVERIFY(columnFx(xsh, 2) == fx2 && columnFx(xsh, 5) == fx5);
      QVERIFY(isInternal(xsh, blur) && isTerminal(xsh, blur));
      QVERIFY(blur->m_input.getFx() == fx5);
      QVERIFY(over->m_down.getFx() == fx2);
      QVERIFY(xsh->getStageObjectParent(col(3)) == col(5));
      QVERIFY(xsh->getStageObjectParent(col(7)) == col(2));
      QCOMPARE(internalCount(xsh), 2);
    };
    const auto checkAfter = [&]() {
      QCOMPARE(selection.getIndices(), std::set<int>({2}));
      QVERIFY(shownChild(xsh, 2) == child);
      QCOMPARE(internalCount(xsh), 1);
    };
    checkUndoRedo(before, checkBefore, checkAfter);
  }

  // The question when a column hangs on a pegbar (itself on camera 1): closed
  // changes nothing; keeping the parenting copies the chain under the same
  // ids; columns only copies no pegbar. The child's cameras always match.
  void pegbarQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("chainCopied");
    QTest::newRow("closed") << 0 << false;
    QTest::newRow("maintain parenting") << 1 << true;
    QTest::newRow("columns only") << 2 << false;
  }
  void pegbarQuestion() {
    QFETCH(int, answer);
    QFETCH(bool, chainCopied);
    f.setColumns({"A1", "B1 B2"});
    TXsheet *xsh = f.xsh();
    const TStageObjectId camera1 = TStageObjectId::CameraId(1);
    TCamera *camera = xsh->getStageObject(camera1)->getCamera();
    camera->setRes(TDimension(640, 480));
    camera->setSize(TDimensionD(8, 6));
    xsh->getStageObjectTree()->setCurrentCameraId(camera1);
    xsh->getStageObject(peg(2))->setName("Arm");
    xsh->setStageObjectParent(peg(2), camera1);
    xsh->setStageObjectParent(col(1), peg(2));
    const QString before = sheet();

    RkGui::ScriptedAnswers::push(answer);
    std::set<int> indices{0, 1};
    SubsceneCmd::collapse(indices);
    QCOMPARE(f.messages(), QStringList{"Collapsing columns: what you want to do?"});
    if (answer == 0) {
      QCOMPARE(sheet(), before);
      QCOMPARE(f.historyCount(), 0);
      QCOMPARE(indices, std::set<int>({0, 1}));
      return;
    }
    QCOMPARE(indices, std::set<int>({0}));
    TXsheet *childXsh = shownChild(xsh, 0)->getXsheet();
    TStageObjectTree *childTree = childXsh->getStageObjectTree();
    QCOMPARE(bool(childTree->getStageObject(peg(2), false)), chainCopied);
    QVERIFY(childXsh->getStageObjectParent(col(1)) == (chainCopied ? peg(2) : TStageObjectId::TableId));
    if (chainCopied) {
      QCOMPARE(childXsh->getStageObject(peg(2))->getName(), std::string("Arm"));
      QVERIFY(childXsh->getStageObjectParent(peg(2)) == camera1);
    }
    TCamera *childCamera = childTree->getStageObject(camera1, false)->getCamera();
    QVERIFY(childCamera->getRes() == TDimension(640, 480));
    QCOMPARE(childCamera->getSize().lx, 8.0);
    QVERIFY(childTree->getCurrentCameraId() == camera1);
    QVERIFY(xsh->getStageObjectParent(col(0)) == TStageObjectId::TableId);
    checkUndoRedo(before, [&]() { QVERIFY(xsh->getStageObjectParent(col(1)) == peg(2)); },
                  [] {});
  }

  // Folder 7 holds columns 0 and 1 and sits at 2: collapsed with its content
  // the folder goes into the child and the new column leaves it; collapsed in
  // part, the new column stays in the folder and the child has none.
  void folders_data() {
    QTest::addColumn<QList<int>>("collapsed");
    QTest::addColumn<QString>("newStack");
    QTest::addColumn<QString>("childStack");
    QTest::newRow("whole folder") << QList<int>{0, 1, 2} << "" << "7";
    QTest::newRow("part of it") << QList<int>{0} << "7" << "";
  }
  void folders() {
    QFETCH(QList<int>, collapsed);
    QFETCH(QString, newStack);
    QFETCH(QString, childStack);
    f.setColumns({"A1", "B1"});
    insertFolderColumn(f.xsh(), 2, 7);
    putInFolder(f.xsh(), 0, {7});
    putInFolder(f.xsh(), 1, {7});
    const QString before = sheet();
    std::set<int> indices(collapsed.begin(), collapsed.end());
    SubsceneCmd::collapse(indices);
    QCOMPARE(stackText(f.xsh(), 0), newStack);
    TXsheet *childXsh = shownChild(f.xsh(), 0)->getXsheet();
    QCOMPARE(stackText(childXsh, 0), childStack);
    checkUndoRedo(before, [] {}, [] {});
  }

  void nothingToCollapse_data() {
    QTest::addColumn<QList<int>>("indices");
    QTest::newRow("none") << QList<int>{};
    QTest::newRow("camera column") << QList<int>{-1};
  }
  void nothingToCollapse() {
    QFETCH(QList<int>, indices);
    f.setColumns({"A1"});
    const QString before = sheet();
    std::set<int> set(indices.begin(), indices.end());
    SubsceneCmd::collapse(set);
    QCOMPARE(sheet(), before);
    QCOMPARE(f.historyCount(), 0);
  }

  // An over fed by columns 0 and 1 feeds a blur outside, which feeds the
  // xsheet node. Selected with the xsheet node and the output: the blur
  // takes the new column, which leaves the node; the node and the output
  // stay; the child shows the over.
  void fxCollapseWithOneOutwardLink() {
    f.setColumns({"A1 A2", "B1", "C1"});
    TXsheet *xsh = f.xsh();
    FxDag *dag   = xsh->getFxDag();
    CollapseOverFx *over = addInternalFx<CollapseOverFx>(xsh, false);
    CollapseBlurFx *blur = addInternalFx<CollapseBlurFx>(xsh, true);
    TFx *fx0 = columnFx(xsh, 0), *fx1 = columnFx(xsh, 1);
    over->m_up.setFx(fx0);
    over->m_down.setFx(fx1);
    blur->m_input.setFx(over);
    TOutputFx *output = dag->getCurrentOutputFx();
    const QString before = sheet();

    SubsceneCmd::collapse(QList<TFxP>{fx0, fx1, over, dag->getXsheetFx(), output});
    QCOMPARE(f.lastHistoryText(), QString("Collapse (Fx)"));
    TXshChildLevel *child = shownChild(xsh, 0);
    QVERIFY(child);
    QCOMPARE(f.column(1), QString("C1"));
    TFx *newFx = columnFx(xsh, 0);
    QVERIFY(blur->m_input.getFx() == newFx);
    QVERIFY(!isTerminal(xsh, newFx));
    QVERIFY(!isInternal(xsh, over));
    QCOMPARE(dag->getOutputFxCount(), 1);
    QVERIFY(output->getInputPort().getFx() == dag->getXsheetFx());
    TXsheet *childXsh = child->getXsheet();
    QCOMPARE(internalCount(childXsh), 1);
    TFx *childOver = childXsh->getFxDag()->getInternalFxs()->getFx(0);
    QVERIFY(isTerminal(childXsh, childOver));
    QVERIFY(childOver->getInputPort(0)->getFx() == columnFx(childXsh, 0));
    QVERIFY(childOver->getInputPort(1)->getFx() == columnFx(childXsh, 1));

    checkUndoRedo(
        before,
        [&]() {
          QVERIFY(columnFx(xsh, 0) == fx0 && columnFx(xsh, 1) == fx1);
          QVERIFY(isInternal(xsh, over) && !isTerminal(xsh, over));
          QVERIFY(over->m_up.getFx() == fx0 && over->m_down.getFx() == fx1);
          QVERIFY(blur->m_input.getFx() == over);
          QCOMPARE(internalCount(xsh), 2);
        },
        [&]() {
          QVERIFY(blur->m_input.getFx() == columnFx(xsh, 0));
          QVERIFY(!isTerminal(xsh, columnFx(xsh, 0)));
          QCOMPARE(internalCount(xsh), 1);
        });
  }

  // A terminal blur is collapsed with column 0. Fed by column 1, which
  // stays, it hands column 1 its place on the xsheet node, and undo takes it
  // off again unless it was there before; fed by column 0, whose fx leaves
  // the sheet, the node gets nothing. Nothing feeds out of the group, so the
  // new column stays on the node.
  void fxCollapseOfTerminalEffect_data() {
    QTest::addColumn<int>("input");
    QTest::addColumn<bool>("inputTerminal");
    QTest::newRow("input stays, off the node") << 1 << false;
    QTest::newRow("input stays, on the node") << 1 << true;
    QTest::newRow("input collapsed") << 0 << true;
  }
  void fxCollapseOfTerminalEffect() {
    QFETCH(int, input);
    QFETCH(bool, inputTerminal);
    f.setColumns({"A1", "B1"});
    TXsheet *xsh  = f.xsh();
    TFx *inputFx  = columnFx(xsh, input);
    if (!inputTerminal) xsh->getFxDag()->removeFromXsheet(inputFx);
    CollapseBlurFx *blur = addInternalFx<CollapseBlurFx>(xsh, true);
    blur->m_input.setFx(inputFx);
    const QString before = sheet();

    SubsceneCmd::collapse(QList<TFxP>{columnFx(xsh, 0), blur});
    QVERIFY(shownChild(xsh, 0));
    QVERIFY(!isInternal(xsh, blur));
    QVERIFY(isTerminal(xsh, columnFx(xsh, 0)));
    // The two columns, and no fx of a column gone.
    const TFxSet *terminal = xsh->getFxDag()->getTerminalFxs();
    QCOMPARE(terminal->getFxCount(), 2);
    QVERIFY(isTerminal(xsh, columnFx(xsh, 1)));
    checkUndoRedo(
        before,
        [&]() {
          QVERIFY(isTerminal(xsh, blur));
          QCOMPARE(isTerminal(xsh, inputFx), inputTerminal);
          QVERIFY(blur->m_input.getFx() == inputFx);
        },
        [&]() { QCOMPARE(terminal->getFxCount(), 2); });
  }

  // Two outward links: the new column stays on the xsheet node only.
  void fxCollapseWithTwoOutwardLinks() {
    f.setColumns({"A1", "B1"});
    TXsheet *xsh = f.xsh();
    CollapseBlurFx *blurA = addInternalFx<CollapseBlurFx>(xsh, true);
    CollapseBlurFx *blurB = addInternalFx<CollapseBlurFx>(xsh, true);
    blurA->m_input.setFx(columnFx(xsh, 0));
    blurB->m_input.setFx(columnFx(xsh, 1));
    SubsceneCmd::collapse(QList<TFxP>{columnFx(xsh, 0), columnFx(xsh, 1)});
    TFx *newFx = columnFx(xsh, 0);
    QVERIFY(isTerminal(xsh, newFx));
    QVERIFY(blurA->m_input.getFx() != newFx && blurB->m_input.getFx() != newFx);
  }

  // From the stage schematic the new column hangs on the one common outside
  // parent; two parents, or one parent with two handles, give the table; a
  // selection without columns changes nothing. Selected pegbars are copied.
  void stageCollapse_data() {
    QTest::addColumn<QString>("parents");  // parent pegbar (and handle) of columns 0 and 1
    QTest::addColumn<bool>("withPegbar3");
    QTest::addColumn<int>("newParent");  // pegbar index, -1 for the table, -2 no change
    QTest::newRow("one parent") << "0B 0B" << false << 0;
    QTest::newRow("two parents") << "0B 1B" << false << -1;
    QTest::newRow("two handles") << "0B 0C" << false << -1;
    QTest::newRow("selected pegbar") << "3B 3B" << true << 0;
    QTest::newRow("pegbars only") << "0B 0B" << true << -2;
  }
  void stageCollapse() {
    QFETCH(QString, parents);
    QFETCH(bool, withPegbar3);
    QFETCH(int, newParent);
    f.setColumns({"A1", "B1", "C1"});
    TXsheet *xsh = f.xsh();
    xsh->setStageObjectParent(peg(3), peg(0));
    const QStringList list = parents.split(' ');
    for (int c = 0; c < 2; ++c) {
      xsh->setStageObjectParent(col(c), peg(list[c].left(1).toInt()));
      xsh->getStageObject(col(c))->setParentHandle(list[c].mid(1).toStdString());
    }
    QList<TStageObjectId> objects;
    if (newParent != -2) objects << col(0) << col(1);
    if (withPegbar3) objects << peg(3);
    const QString before = sheet();

    SubsceneCmd::collapse(objects);
    if (newParent == -2) {
      QCOMPARE(sheet(), before);
      QCOMPARE(f.historyCount(), 0);
      return;
    }
    QCOMPARE(f.lastHistoryText(), QString("Collapse"));
    TXshChildLevel *child = shownChild(xsh, 0);
    QVERIFY(child);
    QCOMPARE(f.column(1), QString("C1"));
    QVERIFY(xsh->getStageObjectParent(col(0)) ==
            (newParent < 0 ? TStageObjectId::TableId : peg(newParent)));
    TStageObjectTree *childTree = child->getXsheet()->getStageObjectTree();
    QCOMPARE(bool(childTree->getStageObject(peg(3), false)), withPegbar3);
    QVERIFY(!childTree->getStageObject(peg(0), false));
    if (withPegbar3) {
      QVERIFY(child->getXsheet()->getStageObjectParent(col(0)) == peg(3));
      QVERIFY(xsh->getStageObjectTree()->getStageObject(peg(3), false));
    }
    checkUndoRedo(before, [] {}, [] {});
  }
};

QTEST_MAIN(TestCollapse)
#include "tst_collapse.moc"
