// Columns kept with their stage objects and effects, and put back elsewhere.

#include "xsheettext.h"

#include "fxdag.h"
#include "stageobjectsdata.h"
#include "trasterfx.h"
#include "tstageobject.h"
#include "tstageobjecttree.h"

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
    std::vector<TStageObjectId> ids =
        data.restoreObjects({2, 3}, splines, xsh.getPointer(),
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
    data.restoreObjects({3, 4}, splines, xsh.getPointer(), StageObjectsData::eDoClone);
    QVERIFY(xsh->isColumnEmpty(3));
    QCOMPARE(XsheetText::get(xsh.getPointer(), 4), QString("B1"));
    // The data can be restored again: it restores copies.
    data.restoreObjects({6, 7}, splines, xsh.getPointer(), StageObjectsData::eDoClone);
    QCOMPARE(XsheetText::get(xsh.getPointer(), 7), QString("B1"));
    QVERIFY(xsh->getColumn(7) != xsh->getColumn(4));
  }
};

QTEST_GUILESS_MAIN(TestStageObjectsData)
#include "tst_stageobjectsdata.moc"
