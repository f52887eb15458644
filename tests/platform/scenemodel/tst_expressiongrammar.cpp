// The names a sheet's expressions use: stage-object channels and fx
// parameters resolved against the sheet, and which curves carry its grammar.

#include "fxdag.h"
#include "tcolumnfx.h"
#include "tdoubleparam.h"
#include "texpression.h"
#include "tparamcontainer.h"
#include "trasterfx.h"
#include "tstageobject.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txshzeraryfxcolumn.h"
#include "tzeraryfx.h"

#include <QtTest>

namespace {

// An fx with a plain curve and a point made of two curves.
class GrammarBlurFx final : public TRasterFx {
public:
  TDoubleParamP m_value;
  TParamSetP m_center;
  GrammarBlurFx() : m_value(new TDoubleParam()), m_center(new TParamSet()) {
    m_center->addParam(TParamP(new TDoubleParam()), "x");
    m_center->addParam(TParamP(new TDoubleParam()), "y");
    getParams()->add(TParamP(m_value.getPointer()), "value");
    getParams()->add(TParamP(m_center.getPointer()), "center");
  }
  TDoubleParam *centerY() const { return static_cast<TDoubleParam *>(m_center->getParam("y")); }

protected:
  TFx *create() const override { return new GrammarBlurFx(); }
};

class GrammarCardFx final : public TZeraryFx {
public:
  TDoubleParamP m_size;
  GrammarCardFx() : m_size(new TDoubleParam()) { getParams()->add(TParamP(m_size.getPointer()), "size"); }

protected:
  TFx *create() const override { return new GrammarCardFx(); }
};

TDoubleParam *grammarResolve(TXsheet &xsh, const std::string &text) {
  TExpression expr;
  expr.setGrammar(xsh.getStageObjectTree()->getGrammar());
  expr.setText(text);
  const std::vector<TExpressionReference> refs = expr.getReferences();
  return refs.size() == 1 ? refs[0].m_param : nullptr;
}

}  // namespace

class ExpressionGrammarTest : public QObject {
  Q_OBJECT

private slots:
  void stageObjectChannels_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("object");  // t table, cN column, kN camera, pN pegbar (0-based)
    QTest::addColumn<int>("channel");
    QTest::newRow("table") << "table.ang" << "t" << int(TStageObject::T_Angle);
    QTest::newRow("tab") << "tab.y" << "t" << int(TStageObject::T_Y);
    QTest::newRow("column") << "col3.x" << "c2" << int(TStageObject::T_X);
    QTest::newRow("camera") << "cam1.z" << "k0" << int(TStageObject::T_Z);
    QTest::newRow("camera, long") << "camera2.so" << "k1" << int(TStageObject::T_SO);
    QTest::newRow("pegbar") << "peg2.sx" << "p1" << int(TStageObject::T_ScaleX);
    QTest::newRow("pegbar, long") << "pegbar2.sheary" << "p1" << int(TStageObject::T_ShearY);
    QTest::newRow("scale") << "col3.sc" << "c2" << int(TStageObject::T_Scale);
    QTest::newRow("path") << "col3.path" << "c2" << int(TStageObject::T_Path);
  }
  void stageObjectChannels() {
    QFETCH(QString, text);
    QFETCH(QString, object);
    QFETCH(int, channel);
    TXsheet xsh;
    const int index = object.mid(1).toInt();
    const TStageObjectId id =
        object[0] == 't'   ? TStageObjectId::TableId
        : object[0] == 'c' ? TStageObjectId::ColumnId(index)
        : object[0] == 'k' ? TStageObjectId::CameraId(index)
                           : TStageObjectId::PegbarId(index);
    // Naming an object that is not there finds nothing and makes nothing.
    if (!id.isTable() && id != TStageObjectId::CameraId(0)) {
      QVERIFY(!grammarResolve(xsh, text.toStdString()));
      QVERIFY(!xsh.getStageObjectTree()->getStageObject(id, false));
    }
    TStageObject *stageObject = xsh.getStageObject(id);
    QVERIFY(grammarResolve(xsh, text.toStdString()) ==
            stageObject->getParam(TStageObject::Channel(channel)));
  }

  // Fx parameters by the fx's id in lower case, members of sets by further
  // names, whether the fx is internal, terminal or held by a zerary column.
  void fxParameters() {
    TXsheet xsh;
    FxDag *dag = xsh.getFxDag();
    TFxP blur(new GrammarBlurFx()), card(new GrammarCardFx());
    auto *blurFx = static_cast<GrammarBlurFx *>(blur.getPointer());
    dag->assignUniqueId(blurFx, "blurFx");
    dag->getInternalFxs()->addFx(blurFx);

    TXshColumnP column(new TXshZeraryFxColumn(1));
    column->getZeraryFxColumn()->getZeraryColumnFx()->setZeraryFx(card.getPointer());
    card->setFxId(L"cardFx1");
    xsh.insertColumn(0, column.getPointer());

    QVERIFY(grammarResolve(xsh, "fx.blurfx1.value") == blurFx->m_value.getPointer());
    QVERIFY(grammarResolve(xsh, "fx.blurfx1.center.y") == blurFx->centerY());
    QVERIFY(grammarResolve(xsh, "fx.cardfx1.size") ==
            static_cast<GrammarCardFx *>(card.getPointer())->m_size.getPointer());
    QVERIFY(!grammarResolve(xsh, "fx.blurFx1.value"));
    QVERIFY(!grammarResolve(xsh, "fx.blurfx1.center"));
    QVERIFY(!grammarResolve(xsh, "fx.blurfx1.nothing"));
    QVERIFY(!grammarResolve(xsh, "fx.blurfx2.value"));

    // Both entered the sheet: their curves carry its grammar.
    const TExpressionGrammar *grammar = xsh.getStageObjectTree()->getGrammar();
    QVERIFY(grammar);
    QVERIFY(blurFx->m_value->getGrammar() == grammar);
    QVERIFY(blurFx->centerY()->getGrammar() == grammar);
    QVERIFY(static_cast<GrammarCardFx *>(card.getPointer())->m_size->getGrammar() == grammar);

    // An fx carried over to another sheet under its id takes that sheet's.
    TXsheet other;
    other.getFxDag()->getInternalFxs()->addFx(blurFx);
    other.getFxDag()->assignGrammar(blurFx);
    QVERIFY(blurFx->m_value->getGrammar() == other.getStageObjectTree()->getGrammar());
    dag->getInternalFxs()->removeFx(blurFx);
  }

  // Every channel of the sheet's objects carries the sheet's grammar: made
  // there, or brought in from another sheet.
  void channelsCarryTheGrammar() {
    TXsheet xsh, other;
    const TExpressionGrammar *grammar = xsh.getStageObjectTree()->getGrammar();
    QVERIFY(grammar != other.getStageObjectTree()->getGrammar());
    for (TStageObjectId id : {TStageObjectId::TableId, TStageObjectId::CameraId(0),
                              TStageObjectId::ColumnId(4), TStageObjectId::PegbarId(0)}) {
      TStageObject *object = xsh.getStageObject(id);
      for (int c = 0; c < TStageObject::T_ChannelCount; ++c)
        QVERIFY(object->getParam(TStageObject::Channel(c))->getGrammar() == grammar);
    }
    TStageObjectP moved(other.getStageObject(TStageObjectId::PegbarId(3)));
    other.getStageObjectTree()->removeStageObject(moved->getId());
    xsh.getStageObjectTree()->insertStageObject(moved.getPointer());
    QVERIFY(moved->getParam(TStageObject::T_X)->getGrammar() == grammar);

    // A column object follows its column: the name follows the index.
    TStageObject *col5 = xsh.getStageObject(TStageObjectId::ColumnId(4));
    xsh.insertColumn(0);
    QVERIFY(grammarResolve(xsh, "col6.y") == col5->getParam(TStageObject::T_Y));
  }
};

QTEST_GUILESS_MAIN(ExpressionGrammarTest)
#include "tst_expressiongrammar.moc"
