#include "tmemory.h"

#include "fixturefiles.h"

#include <QtTest>

class MemoryTest final : public QObject {
  Q_OBJECT

  static constexpr qint64 MB = qint64(1) << 20;

private slots:
  void cgroupLimit_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<qint64>("usable");
    const QString machine = "proc/meminfo=MemTotal:        8388608 kB\nMemFree: 1024 kB";
    const qint64 eightGB  = qint64(8) << 30;
    const QString v2      = "proc/self/cgroup=0::/job/step";
    const QString v2Max   = "sys/fs/cgroup/job/step/memory.max=";
    QTest::newRow("v2 with a limit")
        << QStringList{machine, v2, v2Max + "1073741824"} << (qint64(1) << 30) << (qint64(1) << 30);
    QTest::newRow("v2 max") << QStringList{machine, v2, v2Max + "max"} << qint64(0) << eightGB;
    QTest::newRow("v2 nested, the parent tighter")
        << QStringList{machine, v2, v2Max + "max", "sys/fs/cgroup/job/memory.max=536870912",
                       "sys/fs/cgroup/memory.max=max"}
        << 512 * MB << 512 * MB;
    QTest::newRow("v2 nested, the child tighter")
        << QStringList{machine, v2, v2Max + "268435456", "sys/fs/cgroup/job/memory.max=536870912"}
        << 256 * MB << 256 * MB;
    QTest::newRow("v2 limit above the machine's memory")
        << QStringList{machine, v2, v2Max + "17179869184"} << (qint64(16) << 30) << eightGB;
    QTest::newRow("damaged text") << QStringList{machine, v2, v2Max + "lots"} << qint64(0)
                                  << eightGB;
    const QString v1 = "proc/self/cgroup=4:cpu,cpuacct:/slurm/job7\n3:memory:/slurm/job7\n0::/";
    QTest::newRow("v1 limit")
        << QStringList{machine, v1, "sys/fs/cgroup/memory/slurm/job7/memory.limit_in_bytes=2147483648"}
        << (qint64(2) << 30) << (qint64(2) << 30);
    QTest::newRow("v1 without a limit")
        << QStringList{machine, v1,
                       "sys/fs/cgroup/memory/slurm/job7/memory.limit_in_bytes=9223372036854771712"}
        << qint64(0) << eightGB;
    QTest::newRow("v1 mounted from inside a container")
        << QStringList{machine, "proc/self/cgroup=5:memory:/docker/c0ffee",
                       "proc/self/mountinfo=35 32 0:32 /docker/c0ffee /sys/fs/cgroup/memory "
                       "ro,relatime - cgroup cgroup rw,memory",
                       "sys/fs/cgroup/memory/memory.limit_in_bytes=805306368"}
        << 768 * MB << 768 * MB;
    QTest::newRow("no cgroup files") << QStringList{machine} << qint64(0) << eightGB;
  }
  void cgroupLimit() {
    QFETCH(QStringList, files);
    QFETCH(qint64, limit);
    QFETCH(qint64, usable);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    FixtureFiles::write(root.path(), files);
    QCOMPARE(TMemory::cgroupLimitBytes(root.path()), limit);
    QCOMPARE(TMemory::usableBytes(root.path()), usable);
  }

  void thisProcess() {
    const qint64 machine = TMemory::machineBytes(), usable = TMemory::usableBytes();
    QVERIFY(machine > 0);
    QVERIFY(usable > 0 && usable <= machine);
  }

  // What a render's frames need comes out of the cache's share.
  void budgetBeside_data() {
    QTest::addColumn<qint64>("usable");
    QTest::addColumn<qint64>("reserved");
    QTest::addColumn<qint64>("budget");
    QTest::newRow("nothing reserved: a quarter") << (qint64(8) << 30) << qint64(0) << (qint64(2) << 30);
    QTest::newRow("a reserve that leaves room")
        << (qint64(8) << 30) << (qint64(6) << 30) << ((qint64(2) << 30) - 192 * MB) / 2;
    QTest::newRow("1 GB and 600 MB in flight") << (qint64(1) << 30) << 600 * MB << 116 * MB;
    QTest::newRow("a reserve over the whole") << (qint64(1) << 30) << (qint64(2) << 30) << 32 * MB;
    QTest::newRow("a big machine") << (qint64(256) << 30) << qint64(0) << (qint64(16) << 30);
  }
  void budgetBeside() {
    QFETCH(qint64, usable);
    QFETCH(qint64, reserved);
    QFETCH(qint64, budget);
    QCOMPARE(TMemory::budgetBeside(usable, reserved), budget);
  }
};

QTEST_GUILESS_MAIN(MemoryTest)
#include "tst_memory.moc"
