#include "controllerdata.h"
#include "tfarmtask.h"
#include "tfarmtaskgroup.h"

#include <QtTest>

class TestFarmTask : public QObject {
  Q_OBJECT

private slots:
  void dependenciesHoldEachIdOnce() {
    TFarmTask::Dependencies deps;
    deps.add("t1");
    deps.add("t2");
    deps.add("t1");
    QCOMPARE(deps.getTaskCount(), 2);
    QCOMPARE(deps.getTaskId(1), QString("t2"));
    deps.remove("t1");
    deps.remove("absent");
    QCOMPARE(deps.getTaskCount(), 1);
    QCOMPARE(deps.getTaskId(0), QString("t2"));
    QVERIFY(deps.getTaskId(1).isEmpty());
    QVERIFY(deps.getTaskId(-1).isEmpty());
  }

  void copiesOwnTheirDependencies() {
    TFarmTask task("render");
    task.getDependencies()->add("t1");
    TFarmTask copy(task);
    copy.getDependencies()->add("t2");
    QVERIFY(copy.getDependencies() != task.getDependencies());
    QCOMPARE(task.getDependencies()->getTaskCount(), 1);

    TFarmTask assigned;
    assigned = copy;
    copy.getDependencies()->remove("t1");
    QCOMPARE(assigned.getDependencies()->getTaskCount(), 2);
    QCOMPARE(assigned.m_name, QString("render"));

    const TFarmTask &alias = assigned;
    assigned               = alias;
    QCOMPARE(assigned.getDependencies()->getTaskCount(), 2);

    assigned.setDependencies(nullptr);
    QVERIFY(assigned.getDependencies());
    QCOMPARE(assigned.getDependencies()->getTaskCount(), 0);
  }

  void groupsOwnTheirSubTasks() {
    TFarmTaskGroup group("scene");
    group.m_id = "g";
    group.addTask(new TFarmTask("chunk 1"));
    group.addTask(new TFarmTask("chunk 2"));
    QCOMPARE(group.getTaskCount(), 2);
    QCOMPARE(group.getTask(0)->m_parentId, QString("g"));

    TFarmTask *clone = group.clone();
    QCOMPARE(clone->getTaskCount(), 2);
    QVERIFY(clone->getTask(0) != group.getTask(0));
    QCOMPARE(clone->getTask(1)->m_name, QString("chunk 2"));
    delete clone;

    TFarmTask stranger;
    group.removeTask(&stranger);
    QCOMPARE(group.getTaskCount(), 2);
    group.removeTask(group.getTask(0));
    QCOMPARE(group.getTaskCount(), 1);
    QVERIFY(!group.getTask(1));
  }

  void controllerDataEquality() {
    ControllerData a("host", "10.0.0.1", 8000);
    QVERIFY(a == ControllerData("host", "10.0.0.1", 8000));
    QVERIFY(a != ControllerData("host", "10.0.0.1", 8001));
  }
};

QTEST_GUILESS_MAIN(TestFarmTask)
#include "tst_farmtask.moc"
