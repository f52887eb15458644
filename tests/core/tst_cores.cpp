#include "tcores.h"

#include "fixturefiles.h"

#include <QtTest>

#include <sched.h>

#include <thread>
#include <vector>

class CoresTest final : public QObject {
  Q_OBJECT

private slots:
  // A thread narrowed to some of the cores it had counts those.
  void affinityOfTheCallingThread_data() {
    QTest::addColumn<int>("wanted");
    QTest::newRow("one core") << 1;
    QTest::newRow("two cores") << 2;
    QTest::newRow("three cores") << 3;
  }
  void affinityOfTheCallingThread() {
    QFETCH(int, wanted);
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    QCOMPARE(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    QCOMPARE(TCores::affinityCount(), CPU_COUNT(&allowed));
    // Where fewer cores are allowed, the thread keeps them all.
    cpu_set_t narrowed;
    CPU_ZERO(&narrowed);
    int given = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && given < wanted; ++cpu)
      if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &narrowed), ++given;
    int affinity = -1, usable = -1, status = -1;
    std::thread([&] {
      status = sched_setaffinity(0, sizeof(narrowed), &narrowed);
      affinity = TCores::affinityCount();
      usable   = TCores::usableCount();
    }).join();
    QCOMPARE(status, 0);
    QCOMPARE(affinity, given);
    const int quota = TCores::cgroupQuotaCount();
    QCOMPARE(usable, quota > 0 ? std::min(given, quota) : given);
    // The test's own thread is untouched.
    QCOMPARE(TCores::affinityCount(), CPU_COUNT(&allowed));
  }

  void cgroupQuota_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("cores");
    const QString v2 = "proc/self/cgroup=0::/job/step";
    const QString v2Max = "sys/fs/cgroup/job/step/cpu.max=";
    QTest::newRow("no quota") << QStringList{v2, v2Max + "max 100000"} << 0;
    QTest::newRow("one and a half cores") << QStringList{v2, v2Max + "150000 100000"} << 2;
    QTest::newRow("half a core") << QStringList{v2, v2Max + "50000 100000"} << 1;
    QTest::newRow("a quota without period") << QStringList{v2, v2Max + "300000"} << 3;
    QTest::newRow("the parent's quota holds")
        << QStringList{v2, v2Max + "max 100000", "sys/fs/cgroup/job/cpu.max=400000 100000"} << 4;
    QTest::newRow("the tighter of child and parent")
        << QStringList{v2, v2Max + "200000 100000", "sys/fs/cgroup/job/cpu.max=800000 100000"}
        << 2;
    QTest::newRow("damaged text") << QStringList{v2, v2Max + "many 100000"} << 0;
    QTest::newRow("no cgroup files") << QStringList{} << 0;
    QTest::newRow("cgroup of its own unknown") << QStringList{v2} << 0;
    const QString v1 = "proc/self/cgroup=4:cpu,cpuacct:/slurm/job7\n3:memory:/slurm/job7";
    QTest::newRow("v1 without quota")
        << QStringList{v1, "sys/fs/cgroup/cpu,cpuacct/slurm/job7/cpu.cfs_quota_us=-1",
                       "sys/fs/cgroup/cpu,cpuacct/slurm/job7/cpu.cfs_period_us=100000"}
        << 0;
    QTest::newRow("v1 quota")
        << QStringList{v1, "sys/fs/cgroup/cpu,cpuacct/slurm/job7/cpu.cfs_quota_us=250000",
                       "sys/fs/cgroup/cpu,cpuacct/slurm/job7/cpu.cfs_period_us=100000"}
        << 3;
    // A container sees its own cgroup as the top of the mount.
    QTest::newRow("v1 mounted from inside a container")
        << QStringList{"proc/self/cgroup=2:cpu:/docker/c0ffee",
                       "proc/self/mountinfo=33 32 0:30 /docker/c0ffee /sys/fs/cgroup/cpu "
                       "ro,relatime - cgroup cgroup rw,cpu",
                       "sys/fs/cgroup/cpu/cpu.cfs_quota_us=100000",
                       "sys/fs/cgroup/cpu/cpu.cfs_period_us=100000"}
        << 1;
    QTest::newRow("v2 mounted elsewhere")
        << QStringList{"proc/self/cgroup=1:cpu:/\n0::/app",
                       "proc/self/mountinfo=42 32 0:39 / /sys/fs/cgroup/unified rw - cgroup2 "
                       "cgroup2 rw\n33 32 0:30 / /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu",
                       "sys/fs/cgroup/unified/app/cpu.max=600000 100000",
                       "sys/fs/cgroup/cpu/cpu.cfs_quota_us=-1",
                       "sys/fs/cgroup/cpu/cpu.cfs_period_us=100000"}
        << 6;
    QTest::newRow("v1 and v2 both limit")
        << QStringList{"proc/self/cgroup=1:cpu:/\n0::/",
                       "sys/fs/cgroup/cpu.max=600000 100000",
                       "sys/fs/cgroup/cpu/cpu.cfs_quota_us=200000",
                       "sys/fs/cgroup/cpu/cpu.cfs_period_us=100000"}
        << 2;
  }
  void cgroupQuota() {
    QFETCH(QStringList, files);
    QFETCH(int, cores);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    FixtureFiles::write(root.path(), files);
    QCOMPARE(TCores::cgroupQuotaCount(root.path()), cores);
  }

  void usableIsAtLeastOne() {
    QVERIFY(TCores::usableCount() >= 1);
    QVERIFY(TCores::usableCount() <= TCores::affinityCount());
  }
};

QTEST_GUILESS_MAIN(CoresTest)
#include "tst_cores.moc"
