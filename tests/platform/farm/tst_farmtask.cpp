#include "controllerdata.h"
#include "tfarmtask.h"
#include "tfarmtaskgroup.h"
#include "texception.h"
#include "tstream.h"

#include <QBuffer>
#include <QtTest>

#include <functional>

Q_DECLARE_METATYPE(std::function<void(TOStream &)>)

namespace {

// Every field of a task, named, so a failed comparison shows which differs.
QVariantMap fieldsOf(const TFarmTask &t) {
  QStringList deps;
  for (int i = 0; i < t.getDependencies()->getTaskCount(); ++i)
    deps << t.getDependencies()->getTaskId(i);
  return {{"id", t.m_id},
          {"parentId", t.m_parentId},
          {"name", t.m_name},
          {"taskFile", t.m_taskFilePath.getQString()},
          {"outputFile", t.m_outputPath.getQString()},
          {"caller", t.m_callerMachineName},
          {"from", t.m_from},
          {"to", t.m_to},
          {"step", t.m_step},
          {"shrink", t.m_shrink},
          {"chunk", t.m_chunkSize},
          {"priority", t.m_priority},
          {"user", t.m_user},
          {"host", t.m_hostName},
          {"state", int(t.m_status)},
          {"submitted", t.m_submissionDate.toMSecsSinceEpoch()},
          {"submittedValid", t.m_submissionDate.isValid()},
          {"started", t.m_startDate.toMSecsSinceEpoch()},
          {"startedValid", t.m_startDate.isValid()},
          {"completed", t.m_completionDate.toMSecsSinceEpoch()},
          {"completedValid", t.m_completionDate.isValid()},
          {"ok steps", t.m_successfulSteps},
          {"failed steps", t.m_failedSteps},
          {"steps", t.m_stepCount},
          {"server", t.m_server},
          {"composer", t.m_isComposerTask},
          {"dependencies", deps}};
}

// The names of the fields that differ, empty when none does.
QStringList differingFields(const TFarmTask &a, const TFarmTask &b) {
  const QVariantMap fa = fieldsOf(a), fb = fieldsOf(b);
  QStringList names;
  for (auto it = fa.begin(); it != fa.end(); ++it)
    if (it.value() != fb.value(it.key())) names << it.key();
  return names;
}

// The record as a batch list holds it: one "task" element.
QByteArray writeRecord(const std::function<void(TOStream &)> &write) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  TOStream os(&buffer);
  os.openChild("task");
  write(os);
  os.closeChild();
  os.close();
  return buffer.data();
}

void readRecord(const QByteArray &bytes, TFarmTask &task) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  TIStream is(&buffer);
  std::string tag;
  if (!is.matchTag(tag) || tag != "task") throw TException("no task record");
  task.loadData(is);
  if (!is.matchEndTag()) throw TException("the task record goes on");
}

TFarmTask fullTask() {
  TFarmTask t("t7", "shot 'A' \"final\"\nsecond line", TFilePath("/proj/scenes/shot a.zmr"),
              TFilePath("/proj/out/shot..png"), 3, 48, 2, 4, 10, 75, true);
  t.m_parentId          = "g1";
  t.m_callerMachineName = "desk";
  t.m_user              = "anna";
  t.m_hostName          = "render-01";
  t.m_status            = Completed;
  t.m_submissionDate    = QDateTime(QDate(2026, 3, 1), QTime(9, 30, 15, 250), Qt::UTC);
  t.m_startDate         = QDateTime(QDate(2026, 3, 1), QTime(9, 31), Qt::UTC);
  t.m_completionDate    = QDateTime(QDate(2026, 3, 1), QTime(10, 2, 7), Qt::UTC);
  t.m_successfulSteps   = 21;
  t.m_failedSteps       = 2;
  t.m_stepCount         = 23;
  t.m_server            = "render-01";
  t.getDependencies()->add("t5");
  t.getDependencies()->add("t6");
  return t;
}

}  // namespace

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

  void streamRoundTrip_data() {
    QTest::addColumn<bool>("full");
    QTest::newRow("every field set, with dependencies") << true;
    QTest::newRow("a new task: empty texts, no dates") << false;
  }

  void streamRoundTrip() {
    QFETCH(bool, full);
    const TFarmTask task = full ? fullTask() : TFarmTask();
    const QByteArray bytes = writeRecord([&](TOStream &os) { task.saveData(os); });
    // Read over a task holding other values: everything written replaces them.
    TFarmTask read = full ? TFarmTask("other") : fullTask();
    readRecord(bytes, read);
    QCOMPARE(differingFields(read, task), QStringList());
  }

  void malformedRecordsThrow_data() {
    QTest::addColumn<std::function<void(TOStream &)>>("write");
    QTest::newRow("text for a number") << std::function<void(TOStream &)>(
        [](TOStream &os) { os.child("range") << "one" << 5; });
    QTest::newRow("step 0") << std::function<void(TOStream &)>(
        [](TOStream &os) { os.child("step") << 0; });
    QTest::newRow("shrink below 1") << std::function<void(TOStream &)>(
        [](TOStream &os) { os.child("shrink") << -2; });
    QTest::newRow("state out of range") << std::function<void(TOStream &)>(
        [](TOStream &os) { os.child("state") << 17; });
    QTest::newRow("not a date") << std::function<void(TOStream &)>(
        [](TOStream &os) { os.child("dates") << "yesterday" << "" << ""; });
    QTest::newRow("negative steps") << std::function<void(TOStream &)>(
        [](TOStream &os) { os.child("steps") << 1 << -1 << 3; });
    QTest::newRow("composer flag 2") << std::function<void(TOStream &)>(
        [](TOStream &os) { os.child("composer") << 2; });
    QTest::newRow("dependency without id") << std::function<void(TOStream &)>([](TOStream &os) {
      os.openChild("dependencies");
      os.child("task") << "";
      os.closeChild();
    });
  }

  void malformedRecordsThrow() {
    QFETCH(std::function<void(TOStream &)>, write);
    // Good fields first: a fault later in the record must not leave them half-read.
    const QByteArray bytes = writeRecord([&](TOStream &os) {
      os.child("name") << "changed";
      write(os);
    });
    TFarmTask task = fullTask();
    QVERIFY_EXCEPTION_THROWN(readRecord(bytes, task), TException);
    QCOMPARE(differingFields(task, fullTask()), QStringList());
  }

  void unknownTagsArePassedOver() {
    const QByteArray bytes = writeRecord([](TOStream &os) {
      os.child("id") << "t1";
      os.openChild("future");
      os.child("nested") << 1 << "x";
      os.closeChild();
      os.child("step") << 3;
    });
    TFarmTask task;
    readRecord(bytes, task);
    QCOMPARE(task.m_id, QString("t1"));
    QCOMPARE(task.m_step, 3);
  }

  void groupRoundTrip() {
    TFarmTaskGroup group("scene");
    group.m_id = "g";
    group.addTask(new TFarmTask("chunk 1"));
    TFarmTask *second = new TFarmTask(fullTask());
    group.addTask(second);
    const QByteArray bytes = writeRecord([&](TOStream &os) { group.saveData(os); });

    TFarmTaskGroup read;
    read.addTask(new TFarmTask("stale"));
    readRecord(bytes, read);
    QCOMPARE(read.m_name, QString("scene"));
    QCOMPARE(read.getTaskCount(), 2);
    QCOMPARE(read.getTask(0)->m_name, QString("chunk 1"));
    QCOMPARE(differingFields(*read.getTask(1), *second), QStringList());
    QCOMPARE(read.getTask(1)->m_parentId, QString("g"));
  }

  void controllerDataEquality() {
    ControllerData a("host", "10.0.0.1", 8000);
    QVERIFY(a == ControllerData("host", "10.0.0.1", 8000));
    QVERIFY(a != ControllerData("host", "10.0.0.1", 8001));
  }
};

QTEST_GUILESS_MAIN(TestFarmTask)
#include "tst_farmtask.moc"
