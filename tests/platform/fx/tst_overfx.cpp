// The over fx the platform declares itself, and the dynamic port group it
// grows its inputs in.

#include "toverfx.h"
#include "tfxport.h"

#include <QtTest>

class TestOverFx : public QObject {
  Q_OBJECT

private slots:
  void declaredUnderItsType() {
    TFxP fx(TFx::create("overFx"));
    QVERIFY(dynamic_cast<OverFx *>(fx.getPointer()));
    QCOMPARE(fx->getFxType(), std::string("overFx"));
    QVERIFY(fx->getDeclaration());
    QCOMPARE(fx->getDeclaration()->getId(), std::string("overFx"));
    QVERIFY(!TFx::create("noSuchFx"));
    QCOMPARE(fx->getInputPortCount(), 0);
    QVERIFY(!fx->dynamicPortGroup(1));
  }

  void portsJoinTheGroupByPrefix_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("taken");
    QTest::newRow("numbered") << "Source2" << true;
    QTest::newRow("another prefix") << "Matte1" << false;
    QTest::newRow("prefix alone") << "Source" << false;
    QTest::newRow("name already there") << "Source1" << false;
  }
  void portsJoinTheGroupByPrefix() {
    QFETCH(QString, name);
    QFETCH(bool, taken);
    TFxP fx(TFx::create("overFx"));
    TFxPortDynamicGroup *group = fx->dynamicPortGroup(0);
    QCOMPARE(group->portsPrefix(), std::string("Source"));
    QVERIFY(group->addPort("Source1", new TRasterFxPort()));
    QCOMPARE(group->addPort(name.toStdString(), new TRasterFxPort()), taken);
    QCOMPARE(int(group->ports().size()), taken ? 2 : 1);
    QCOMPARE(fx->getInputPortCount(), taken ? 2 : 1);
    for (TFxPort *port : group->ports()) {
      QCOMPARE(port->getGroupIndex(), 0);
      QCOMPARE(port->getOwnerFx(), fx.getPointer());
    }
  }

  // The copy has the same ports; its inputs are copies only when recursive.
  void cloneKeepsThePorts() {
    TFxP fx(TFx::create("overFx")), input(TFx::create("overFx"));
    TFxPortDynamicGroup *group = fx->dynamicPortGroup(0);
    group->addPort("Source1", new TRasterFxPort());
    group->addPort("Source2", new TRasterFxPort());
    fx->getInputPort(1)->setFx(input.getPointer());
    QCOMPARE(input->getOutputConnectionCount(), 1);

    TFxP flat(fx->clone(false)), deep(fx->clone(true));
    for (const TFxP &copy : {flat, deep}) {
      QCOMPARE(copy->getInputPortCount(), 2);
      QCOMPARE(copy->getInputPortName(1), std::string("Source2"));
      QCOMPARE(copy->dynamicPortGroup(0)->ports().size(), size_t(2));
      QVERIFY(!copy->getInputPort(0)->getFx());
    }
    QVERIFY(!flat->getInputPort(1)->getFx());
    TFx *inputCopy = deep->getInputPort(1)->getFx();
    QVERIFY(inputCopy && inputCopy != input.getPointer());

    // The ports go with their fx and let go of their inputs.
    fx = TFxP();
    QCOMPARE(input->getOutputConnectionCount(), 0);
    QCOMPARE(input->getRefCount(), 1);
  }
};

QTEST_MAIN(TestOverFx)
#include "tst_overfx.moc"
