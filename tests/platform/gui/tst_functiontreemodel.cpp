// The curves of a sheet as a tree: stage objects in tree order with their
// eleven channels, then the fxs with their parameters, sets as sub-groups.

#include "functiontreemodel.h"

#include "fxdag.h"
#include "tcolumnfx.h"
#include "tdoubleparam.h"
#include "tparamcontainer.h"
#include "trasterfx.h"
#include "tstageobject.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txshzeraryfxcolumn.h"
#include "tzeraryfx.h"

#include <QtTest>

namespace {

class TreeGlowFx final : public TRasterFx {
public:
  TDoubleParamP m_radius;
  TParamSetP m_center;
  TreeGlowFx() : m_radius(new TDoubleParam(2)), m_center(new TParamSet()) {
    m_center->addParam(new TDoubleParam(0), "x");
    m_center->addParam(new TDoubleParam(0), "y");
    getParams()->add(m_radius, "radius");
    getParams()->add(m_center, "center");
  }

protected:
  TFx *create() const override { return new TreeGlowFx(); }
};

class TreeCardFx final : public TZeraryFx {
public:
  TDoubleParamP m_value;
  TreeCardFx() : m_value(new TDoubleParam(1)) { getParams()->add(m_value, "value"); }

protected:
  TFx *create() const override { return new TreeCardFx(); }
};

QStringList treeLongNames(const TreeModel::Item *item) {
  if (auto channel = dynamic_cast<const FunctionTreeModel::Channel *>(item))
    return {channel->getLongName()};
  QStringList names;
  for (int i = 0; i < item->getChildCount(); ++i) names << treeLongNames(item->getChild(i));
  return names;
}

}  // namespace

class TestFunctionTreeModel : public QObject {
  Q_OBJECT

private slots:
  void groupsFollowTheSheet() {
    TXsheetP xsh(new TXsheet());
    xsh->getStageObject(TStageObjectId::PegbarId(0));
    xsh->getStageObject(TStageObjectId::ColumnId(0));
    TreeGlowFx *glow = new TreeGlowFx();
    glow->setFxId(L"glowFx1");
    xsh->getFxDag()->getInternalFxs()->addFx(glow);
    TXshZeraryFxColumn *cardColumn = new TXshZeraryFxColumn(0);
    TreeCardFx *card               = new TreeCardFx();
    card->setFxId(L"cardFx1");
    cardColumn->getZeraryColumnFx()->setZeraryFx(card);
    xsh->insertColumn(1, cardColumn);

    FunctionTreeModel model;
    model.refreshData(xsh.getPointer());
    QStringList groups;
    for (int i = 0; i < model.getStageObjectsChannelCount(); ++i)
      groups << model.getStageObjectChannel(i)->getName();
    QCOMPARE(groups, (QStringList{"Table", "Camera1", "Peg1", "Col1"}));
    StageObjectChannelGroup *table = model.getStageObjectChannel(0);
    QCOMPARE(table->getChildCount(), int(TStageObject::T_ChannelCount));
    QCOMPARE(treeLongNames(table).first(), QString("Table Angle"));
    QCOMPARE(treeLongNames(model.getStageObjectChannel(3)),
             (QStringList{"Col1 Angle", "Col1 X", "Col1 Y", "Col1 Z", "Col1 SO", "Col1 Scale H",
                          "Col1 Scale V", "Col1 Scale", "Col1 Path", "Col1 Shear H",
                          "Col1 Shear V"}));
    auto col1X = static_cast<FunctionTreeModel::Channel *>(
        model.getStageObjectChannel(3)->getChild(TStageObject::T_X));
    QCOMPARE(col1X->getParam(),
             xsh->getStageObject(TStageObjectId::ColumnId(0))->getParam(TStageObject::T_X));

    // The internal fx, then the zerary column's own fx; the output carries
    // no parameters.
    QVERIFY(model.getFxsChannelCount() >= 2);
    QCOMPARE(model.getFxChannel(0)->getFx(), static_cast<TFx *>(glow));
    QCOMPARE(treeLongNames(model.getFxChannel(0)),
             (QStringList{"glowFx1 radius", "glowFx1 center x", "glowFx1 center y"}));
    QCOMPARE(model.getFxChannel(0)->getChild(1)->getChildCount(), 2);
    QCOMPARE(model.getFxChannel(1)->getFx(), static_cast<TFx *>(card));
    QCOMPARE(treeLongNames(model.getFxChannel(1)), QStringList{"cardFx1 value"});

    model.refreshData(nullptr);
    QCOMPARE(model.getStageObjectsChannelCount(), 0);
    QCOMPARE(model.getFxsChannelCount(), 0);
  }
};

QTEST_MAIN(TestFunctionTreeModel)
#include "tst_functiontreemodel.moc"
