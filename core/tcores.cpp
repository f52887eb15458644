#include "tcores.h"

#include "tcgroup.h"

#include <QList>
#include <QThread>

#include <algorithm>
#include <vector>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <sched.h>
#endif

namespace TCores {

namespace {

using TCgroup::readSmallFile;

// Whole cores for a quota of `quota` per `period`; 0 for no quota.
int coresOf(qint64 quota, qint64 period) {
  if (quota <= 0 || period <= 0) return 0;
  const qint64 cores = (quota + period - 1) / period;
  return int(std::min<qint64>(std::max<qint64>(cores, 1), 1 << 20));
}

// "max 100000" or "150000 100000".
int coresOfCpuMax(const QByteArray &text) {
  const QList<QByteArray> fields = text.simplified().split(' ');
  if (fields.size() < 1 || fields[0] == "max") return 0;
  bool okQuota = false, okPeriod = true;
  const qint64 quota  = fields[0].toLongLong(&okQuota);
  const qint64 period = fields.size() > 1 ? fields[1].toLongLong(&okPeriod) : 100000;
  return okQuota && okPeriod ? coresOf(quota, period) : 0;
}

int coresOfCfs(const QString &folder) {
  bool okQuota = false, okPeriod = false;
  const qint64 quota =
      readSmallFile(folder + "/cpu.cfs_quota_us").trimmed().toLongLong(&okQuota);
  const qint64 period =
      readSmallFile(folder + "/cpu.cfs_period_us").trimmed().toLongLong(&okPeriod);
  return okQuota && okPeriod ? coresOf(quota, period) : 0;
}

}  // namespace

int affinityCount() {
#ifdef Q_OS_LINUX
  // Sets grow until the kernel's fits: machines may have more than CPU_SETSIZE.
  for (int size = CPU_SETSIZE; size <= (1 << 20); size *= 2) {
    cpu_set_t *set    = CPU_ALLOC(size);
    const size_t bytes = CPU_ALLOC_SIZE(size);
    CPU_ZERO_S(bytes, set);
    const int result = sched_getaffinity(0, bytes, set);
    const int count  = result == 0 ? CPU_COUNT_S(bytes, set) : 0;
    CPU_FREE(set);
    if (result == 0) return std::max(1, count);
    if (errno != EINVAL) break;
  }
#endif
  return std::max(1, QThread::idealThreadCount());
}

int cgroupQuotaCount(const QString &root) {
  return int(TCgroup::tightestLimit(root, "cpu", [](const QString &folder, bool v2) -> qint64 {
    return v2 ? coresOfCpuMax(readSmallFile(folder + "/cpu.max")) : coresOfCfs(folder);
  }));
}

int usableCount() {
  const int affinity = affinityCount();
  const int quota    = cgroupQuotaCount();
  return std::max(1, quota > 0 ? std::min(affinity, quota) : affinity);
}

}  // namespace TCores
