#include "fxdag.h"
#include "tcolumnfx.h"
#include "txsheet.h"
#include "txshlevelcolumn.h"
#include "txshzeraryfxcolumn.h"
#include "tzeraryfx.h"

#include <QtTest>

namespace {

class PlainFx final : public TRasterFx {};

// An fx with one plain input and one control input (a matte).
class MatteFx final : public TRasterFx {
public:
  TRasterFxPort m_source{false}, m_matte{true};
  MatteFx() {
    addInputPort("Source", m_source);
    addInputPort("Matte", m_matte);
  }
};

}  // namespace

class TestStageFxDag : public QObject {
  Q_OBJECT

private slots:
  void newDagHasAnXsheetNodeAndOneOutput() {
    FxDag dag;
    QVERIFY(dag.getXsheetFx());
    QCOMPARE(dag.getOutputFxCount(), 1);
    TOutputFx *output = dag.getCurrentOutputFx();
    QVERIFY(output == dag.getOutputFx(0));
    // The output shows the xsheet.
    QVERIFY(output->getInputPort().getFx() == dag.getXsheetFx());
    QVERIFY(dag.getTerminalFxs()->getFxs().empty());
    QCOMPARE(dag.getInternalFxs()->getFxCount(), 0);
  }

  void outputs() {
    FxDag dag;
    TOutputFx *first  = dag.getCurrentOutputFx();
    TOutputFx *second = dag.addOutputFx();
    QCOMPARE(dag.getOutputFxCount(), 2);
    QVERIFY(dag.getCurrentOutputFx() == first);
    dag.setCurrentOutputFx(second);
    QVERIFY(dag.getCurrentOutputFx() == second);
    // Removing is idempotent and never takes the last output.
    TFxP keep(first);
    dag.removeOutputFx(first);
    dag.removeOutputFx(first);
    QCOMPARE(dag.getOutputFxCount(), 1);
    dag.removeOutputFx(second);
    QCOMPARE(dag.getOutputFxCount(), 1);
    // An output added back keeps its place as a new last output.
    QVERIFY(dag.addOutputFx(first) == first);
    QCOMPARE(dag.getOutputFxCount(), 2);
    QVERIFY(dag.getOutputFx(1) == first);
  }

  void terminalAndInternalFxsHoldReferences() {
    TFxP fx(new PlainFx());
    {
      FxDag dag;
      dag.addToXsheet(fx.getPointer());
      dag.addToXsheet(fx.getPointer());
      dag.getInternalFxs()->addFx(fx.getPointer());
      QVERIFY(dag.getTerminalFxs()->containsFx(fx.getPointer()));
      QCOMPARE(fx->getRefCount(), 3);
      dag.removeFromXsheet(fx.getPointer());
      QVERIFY(!dag.getTerminalFxs()->containsFx(fx.getPointer()));
      QCOMPARE(fx->getRefCount(), 2);
      std::vector<TFx *> all;
      dag.getFxs(all);
      QVERIFY(std::find(all.begin(), all.end(), fx.getPointer()) != all.end());
    }
    QCOMPARE(fx->getRefCount(), 1);
  }

  void xsheetNodeKnowsItsGraph() {
    TFxP node;
    {
      FxDag dag;
      QCOMPARE(dag.getXsheetFx()->getFxDag(), &dag);
      node = dag.getXsheetFx();
    }
    QVERIFY(!static_cast<TXsheetFx *>(node.getPointer())->getFxDag());
  }

  void uniqueIds() {
    FxDag dag;
    TFxP a(new PlainFx()), b(new PlainFx());
    dag.assignUniqueId(a.getPointer(), "blurFx");
    dag.assignUniqueId(b.getPointer(), "blurFx");
    QCOMPARE(a->getFxId(), std::wstring(L"blurFx1"));
    QCOMPARE(b->getFxId(), std::wstring(L"blurFx2"));
    QVERIFY(dag.getNewGroupId() != dag.getNewGroupId());
  }

  void columnFxKnowsItsColumn() {
    TXshColumnP column(new TXshLevelColumn());
    TFxP fx(new TLevelColumnFx());
    auto *levelFx = static_cast<TLevelColumnFx *>(fx.getPointer());
    QVERIFY(!levelFx->getColumn());
    QCOMPARE(levelFx->getColumnIndex(), -1);
    levelFx->setColumn(column->getLevelColumn());
    QVERIFY(levelFx->getXshColumn() == column.getPointer());
    int r0 = 5, r1 = 5;
    QVERIFY(!levelFx->getTimeRegion(r0, r1));
  }

  void zeraryColumnFxHoldsItsFx() {
    TFxP inner(new PlainFx());
    {
      TFxP column(new TZeraryColumnFx());
      static_cast<TZeraryColumnFx *>(column.getPointer())->setZeraryFx(inner.getPointer());
      QCOMPARE(inner->getRefCount(), 2);
    }
    QCOMPARE(inner->getRefCount(), 1);
  }

  // A column counts as rendered while its fx reaches the xsheet node through
  // plain inputs with its preview on, and as control while it feeds a matte.
  void renderedAndControlColumns() {
    TXsheet xsh;
    TXshColumn *column = xsh.touchColumn(0, TXshColumn::eLevelType);
    FxDag *dag         = xsh.getFxDag();
    TFx *columnFx      = column->getFx();
    QVERIFY(column->isRendered());
    QVERIFY(!column->isControl());
    column->setPreviewVisible(false);
    QVERIFY(!column->isRendered());
    column->setPreviewVisible(true);

    TFxP matte(new MatteFx());
    auto *matteFx = static_cast<MatteFx *>(matte.getPointer());
    dag->removeFromXsheet(columnFx);
    QVERIFY(!column->isRendered());
    matteFx->m_matte.setFx(columnFx);
    dag->addToXsheet(matteFx);
    QVERIFY(!column->isRendered());
    QVERIFY(column->isControl());

    matteFx->m_matte.setFx(nullptr);
    matteFx->m_source.setFx(columnFx);
    QVERIFY(column->isRendered());
    QVERIFY(!column->isControl());
    matteFx->m_source.setFx(nullptr);
  }

  // A zerary fx knows the column fx holding it, while it holds it; a copy of
  // its column holds a copy of it.
  void zeraryFxKnowsItsColumnFx() {
    class CardFx final : public TZeraryFx {
    protected:
      TFx *create() const override { return new CardFx(); }
    };
    TXshColumnP column(new TXshZeraryFxColumn(1));
    TZeraryColumnFx *columnFx = column->getZeraryFxColumn()->getZeraryColumnFx();
    TFxP card(new CardFx()), other(new CardFx());
    columnFx->setZeraryFx(card.getPointer());
    QVERIFY(static_cast<TZeraryFx *>(card.getPointer())->getColumnFx() == columnFx);

    TXshColumnP copy(column->clone());
    TZeraryColumnFx *copyFx = copy->getZeraryFxColumn()->getZeraryColumnFx();
    TZeraryFx *copied       = dynamic_cast<TZeraryFx *>(copyFx->getZeraryFx());
    QVERIFY(copied && copied != card.getPointer());
    QVERIFY(copied->getColumnFx() == copyFx);

    columnFx->setZeraryFx(other.getPointer());
    QVERIFY(!static_cast<TZeraryFx *>(card.getPointer())->getColumnFx());
    column = TXshColumnP();
    QVERIFY(!static_cast<TZeraryFx *>(other.getPointer())->getColumnFx());
  }
};

QTEST_GUILESS_MAIN(TestStageFxDag)
#include "tst_stage_fxdag.moc"
