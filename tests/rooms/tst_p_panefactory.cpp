// Panels made by type name through the factory registry.

#include "pane.h"

#include <QLabel>
#include <QtTest>

#include <memory>

namespace {

class LabelFactory final : public TPanelFactory {
public:
  LabelFactory(const QString &type, const QString &text) : TPanelFactory(type), m_text(text) {}
  void initialize(TPanel *panel) override {
    QLabel *label = new QLabel(m_text, panel);
    label->setObjectName("content");
    panel->setWidget(label);
    panel->setWindowTitle(m_text);
  }

private:
  QString m_text;
};

QString contentText(TPanel *panel) {
  QLabel *label = qobject_cast<QLabel *>(panel->widget());
  return label ? label->text() : QString();
}

QString lastCustomName;
TPanel *makeCustom(const QString &name, QWidget *parent) {
  lastCustomName = name;
  TPanel *panel  = new TPanel(parent);
  panel->setPanelType(("Custom_" + name).toStdString());
  panel->setWindowTitle(name);
  return panel;
}

}  // namespace

class PaneFactoryTest : public QObject {
  Q_OBJECT

private slots:
  void registeredTypeMakesFilledPanel() {
    LabelFactory factory("P_Test", "Hello");
    QWidget room;
    TPanel *panel = TPanelFactory::createPanel(&room, "P_Test");
    QVERIFY(panel);
    QCOMPARE(panel->parentWidget(), &room);
    QCOMPARE(panel->getPanelType(), std::string("P_Test"));
    QCOMPARE(panel->objectName(), QString("P_Test"));
    QCOMPARE(panel->windowTitle(), QString("Hello"));  // initialize may retitle
    QCOMPARE(contentText(panel), QString("Hello"));
    QVERIFY(panel->getTitleBar());
    QCOMPARE(panel->getTitleBar()->parentWidget(), panel);
    QVERIFY(panel->getOrientation());
    QVERIFY(panel->isMaximizable());
    QVERIFY(panel->areMultipleInstancesAllowed());
    QCOMPARE(panel->getViewType(), -1);
  }

  void laterFactoryWinsAndEitherRemovesTheName() {
    auto first  = std::make_unique<LabelFactory>("P_Twice", "first");
    auto second = std::make_unique<LabelFactory>("P_Twice", "second");
    QWidget room;
    QCOMPARE(contentText(TPanelFactory::createPanel(&room, "P_Twice")), QString("second"));
    QVERIFY(TPanelFactory::registeredTypes().contains("P_Twice"));

    first.reset();  // the name goes, whichever factory it maps to now
    QVERIFY(!TPanelFactory::registeredTypes().contains("P_Twice"));
    TPanel *panel = TPanelFactory::createPanel(&room, "P_Twice");
    QVERIFY(panel);
    QVERIFY(!panel->widget());
    QCOMPARE(panel->getPanelType(), std::string("P_Twice"));
  }

  void unknownNameGivesEmptyPanelOfThatName_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("unknown") << "NoSuchPanel";
    QTest::newRow("lower-case custom") << "custom_Tools";
    QTest::newRow("custom without creator") << "Custom_Tools";
  }
  void unknownNameGivesEmptyPanelOfThatName() {
    QFETCH(QString, name);
    TPanelFactory::setCustomPanelCreator(nullptr);
    QWidget room;
    TPanel *panel = TPanelFactory::createPanel(&room, name);
    QVERIFY(panel);
    QVERIFY(!panel->widget());
    QVERIFY(panel->windowTitle().isEmpty());
    QCOMPARE(QString::fromStdString(panel->getPanelType()), name);
  }

  void customPrefixBuildsTheNamedCustomPanel() {
    TPanelFactory::setCustomPanelCreator(makeCustom);
    QWidget room;
    lastCustomName.clear();
    TPanel *panel = TPanelFactory::createPanel(&room, "Custom_Tools");
    QCOMPARE(lastCustomName, QString("Tools"));
    QCOMPARE(panel->windowTitle(), QString("Tools"));
    QCOMPARE(panel->getPanelType(), std::string("Custom_Tools"));

    lastCustomName.clear();
    TPanel *other = TPanelFactory::createPanel(&room, "custom_Tools");
    QVERIFY(lastCustomName.isEmpty());
    QCOMPARE(other->getPanelType(), std::string("custom_Tools"));
    TPanelFactory::setCustomPanelCreator(nullptr);
  }

  void closeButtonSignalIsRelayed() {
    QWidget room;
    TPanel *panel = TPanelFactory::createPanel(&room, "Anything");
    QSignalSpy spy(panel, &TPanel::closeButtonPressed);
    emit panel->getTitleBar()->closeButtonPressed();
    QCOMPARE(spy.count(), 1);
  }
};

QTEST_MAIN(PaneFactoryTest)
#include "tst_p_panefactory.moc"
