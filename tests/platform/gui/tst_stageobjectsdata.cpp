// Columns kept with their stage objects and effects, and put back elsewhere.

#include "xsheettext.h"

#include "fxdag.h"
#include "stageobjectsdata.h"
#include "tcolumnfx.h"
#include "trasterfx.h"
#include "tstageobject.h"
#include "tstageobjecttree.h"
#include "txshchildlevel.h"

#include <QtTest>

namespace {

class OneInputFx final : public TRasterFx {
public:
  TRasterFxPort m_input;
  OneInputFx() { addInputPort("Source", m_input); }
};

QString columnObjectName(TXsheet *xsh, int col) {
  TStageObject *object =
      xsh->getStageObjectTree()->getStageObject(TStageObjectId::ColumnId(col), false);
  return object && object->hasSpecifiedName() ? QString::fromStdString(object->getName())
                                              : QString("-");
}

}  // namespace

class TestStageObjectsData : public QObject {
  Q_OBJECT

private slots:
  // Two columns stored, taken out, and restored two columns further right:
  // cells, loops, names, the terminal state and the effect fed by them come
  // along; the effect fed by a column not stored stays where it was.
  void columnsComeBackWithObjectsAndEffects() {
    TXsheetP xsh(new TXsheet());
    XsheetText text;
    text.set(xsh.getPointer(), 0, "A1 A2");
    text.set(xsh.getPointer(), 1, "B1");
    text.set(xsh.getPointer(), 2, "C1");
    xsh->getColumn(0)->addLoop(0, 1);
    xsh->getStageObject(TStageObjectId::ColumnId(0))->setName("Alpha");
    xsh->getFxDag()->removeFromXsheet(xsh->getColumn(1)->getFx());
    FxDag *dag = xsh->getFxDag();
    TFxP fed(new OneInputFx()), other(new OneInputFx());
    static_cast<OneInputFx *>(fed.getPointer())->m_input.setFx(xsh->getColumn(0)->getFx());
    static_cast<OneInputFx *>(other.getPointer())->m_input.setFx(xsh->getColumn(2)->getFx());
    dag->getInternalFxs()->addFx(fed.getPointer());
    dag->getInternalFxs()->addFx(other.getPointer());
    dag->addToXsheet(fed.getPointer());

    StageObjectsData data;
    const std::set<int> stored{0, 1};
    data.storeColumns(stored, xsh.getPointer(), StageObjectsData::eDoClone);
    data.storeColumnFxs(stored, xsh.getPointer(), StageObjectsData::eDoClone);
    QCOMPARE(data.getColumnCount(), 2);

    dag->removeFromXsheet(fed.getPointer());
    dag->getInternalFxs()->removeFx(fed.getPointer());
    xsh->removeColumn(1);
    xsh->removeColumn(0);
    xsh->insertColumn(0);
    xsh->insertColumn(0);

    std::list<int> splines;
    std::set<int> at{2, 3};
    std::vector<TStageObjectId> ids =
        data.restoreObjects(at, splines, xsh.getPointer(),
                            StageObjectsData::eDoClone | StageObjectsData::eResetFxDagPositions);
    QCOMPARE(int(ids.size()), 2);
    QVERIFY(ids[0] == TStageObjectId::ColumnId(2));
    QCOMPARE(XsheetText::get(xsh.getPointer(), 2), QString("A1 A2"));
    QCOMPARE(XsheetText::get(xsh.getPointer(), 3), QString("B1"));
    QCOMPARE(XsheetText::get(xsh.getPointer(), 4), QString("C1"));
    QCOMPARE(xsh->getColumn(2)->getLoops().size(), 1);
    QCOMPARE(columnObjectName(xsh.getPointer(), 2), QString("Alpha"));
    QVERIFY(dag->getTerminalFxs()->containsFx(xsh->getColumn(2)->getFx()));
    QVERIFY(!dag->getTerminalFxs()->containsFx(xsh->getColumn(3)->getFx()));
    QVERIFY(splines.empty());

    // The effect is back, now fed by the restored column.
    TFx *restoredFx = nullptr;
    for (TFx *fx : dag->getInternalFxs()->getFxs())
      if (fx != other.getPointer()) restoredFx = fx;
    QVERIFY(restoredFx);
    QVERIFY(restoredFx->getInputPort(0)->getFx() == xsh->getColumn(2)->getFx());
    QVERIFY(dag->getTerminalFxs()->containsFx(restoredFx));
    QCOMPARE(dag->getInternalFxs()->getFxCount(), 2);
  }

  // A missing column is kept as a gap and comes back as an empty column.
  void gapsStayGaps() {
    TXsheetP xsh(new TXsheet());
    XsheetText text;
    text.set(xsh.getPointer(), 1, "B1");
    StageObjectsData data;
    data.storeColumns({0, 1}, xsh.getPointer(), StageObjectsData::eDoClone);
    std::list<int> splines;
    std::set<int> at{3, 4};
    data.restoreObjects(at, splines, xsh.getPointer(), StageObjectsData::eDoClone);
    QVERIFY(xsh->isColumnEmpty(3));
    QCOMPARE(XsheetText::get(xsh.getPointer(), 4), QString("B1"));
    // The data can be restored again: it restores copies.
    at = {6};
    data.restoreObjects(at, splines, xsh.getPointer(), StageObjectsData::eDoClone);
    QCOMPARE(at, (std::set<int>{6, 7}));
    QCOMPARE(XsheetText::get(xsh.getPointer(), 7), QString("B1"));
    QVERIFY(xsh->getColumn(7) != xsh->getColumn(4));
  }

  // Into another sheet: the pegbar the column hangs from comes back with its
  // state, the path it follows is added (its id listed), and a parent among
  // the kept columns follows its column. A copy of the data restores alike.
  void pegbarsAndSplinesComeAlong() {
    TXsheetP source(new TXsheet());
    XsheetText text;
    text.set(source.getPointer(), 0, "A1");
    text.set(source.getPointer(), 1, "B1");
    const TStageObjectId pegbar = TStageObjectId::PegbarId(2);
    source->getStageObject(pegbar)->setName("Peg");
    source->setStageObjectParent(TStageObjectId::ColumnId(0), pegbar);
    source->setStageObjectParent(TStageObjectId::ColumnId(1), TStageObjectId::ColumnId(0));
    TStageObjectSpline *path = source->getStageObjectTree()->createSpline();
    source->getStageObject(TStageObjectId::ColumnId(0))->setSpline(path);

    std::unique_ptr<StageObjectsData> kept(new StageObjectsData());
    kept->storeColumns({0, 1}, source.getPointer(), StageObjectsData::eDoClone);
    kept->storeColumnFxs({0, 1}, source.getPointer(), StageObjectsData::eDoClone);
    std::unique_ptr<StageObjectsData> data(kept->clone());
    kept.reset();

    TXsheetP target(new TXsheet());
    text.set(target.getPointer(), 0, "X1");
    std::list<int> splines;
    std::set<int> at{1};
    data->restoreObjects(at, splines, target.getPointer(), StageObjectsData::eDoClone);
    QCOMPARE(at, (std::set<int>{1, 2}));
    QCOMPARE(XsheetText::get(target.getPointer(), 1), QString("A1"));
    QVERIFY(target->getStageObjectParent(TStageObjectId::ColumnId(1)) == pegbar);
    QCOMPARE(QString::fromStdString(target->getStageObject(pegbar)->getName()), QString("Peg"));
    QVERIFY(target->getStageObjectParent(TStageObjectId::ColumnId(2)) ==
            TStageObjectId::ColumnId(1));
    QCOMPARE(int(splines.size()), 1);
    TStageObjectSpline *restored =
        target->getStageObject(TStageObjectId::ColumnId(1))->getSpline();
    QVERIFY(restored && restored != path);
    QVERIFY(target->getStageObjectTree()->getSplineById(splines.front()) == restored);
  }

  // The very effects go back, with the ports of effects not kept that took
  // them and the links of their parameters.
  void withoutCopiesOutsidePortsAndLinksReturn() {
    TXsheetP xsh(new TXsheet());
    XsheetText text;
    text.set(xsh.getPointer(), 0, "A1");
    FxDag *dag = xsh->getFxDag();
    TFxP fed(new OneInputFx()), consumer(new OneInputFx()), partner(new OneInputFx());
    static_cast<OneInputFx *>(fed.getPointer())->m_input.setFx(xsh->getColumn(0)->getFx());
    dag->getInternalFxs()->addFx(fed.getPointer());
    dag->getInternalFxs()->addFx(partner.getPointer());
    fed->linkParams(partner.getPointer());
    TOutputFx *output = dag->getCurrentOutputFx();
    output->getInputPort().setFx(fed.getPointer());

    StageObjectsData data;
    data.storeColumns({0}, xsh.getPointer(), 0);
    data.storeColumnFxs({0}, xsh.getPointer(), 0);
    output->getInputPort().setFx(nullptr);
    fed->unlinkParams();
    dag->getInternalFxs()->removeFx(fed.getPointer());
    xsh->removeColumn(0);

    std::list<int> splines;
    std::set<int> at{0};
    data.restoreObjects(at, splines, xsh.getPointer(), 0);
    QVERIFY(dag->getInternalFxs()->containsFx(fed.getPointer()));
    QVERIFY(output->getInputPort().getFx() == fed.getPointer());
    QVERIFY(fed->getLinkedFx() == partner.getPointer());
    QVERIFY(fed->getInputPort(0)->getFx() == xsh->getColumn(0)->getFx());
  }

  // Kept columns showing a sub-xsheet cannot go into it or into what it holds.
  void circularReferences() {
    TXsheetP top(new TXsheet());
    TXshChildLevel *child = new TXshChildLevel();
    top->setCell(0, 0, TXshCell(child, TFrameId(1)));
    StageObjectsData data;
    data.storeColumns({0}, top.getPointer(), StageObjectsData::eDoClone);
    QVERIFY(data.checkCircularReferences(child->getXsheet()));
    QVERIFY(!data.checkCircularReferences(top.getPointer()));
    TXsheetP other(new TXsheet());
    QVERIFY(!data.checkCircularReferences(other.getPointer()));
  }
};

QTEST_GUILESS_MAIN(TestStageObjectsData)
#include "tst_stageobjectsdata.moc"
