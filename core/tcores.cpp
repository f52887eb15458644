#include "tcores.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <vector>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <sched.h>
#endif

namespace TCores {

namespace {

QByteArray readSmallFile(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.read(1 << 20);
}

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

// The smaller of two limits where 0 is none.
int tighter(int a, int b) { return a == 0 ? b : b == 0 ? a : std::min(a, b); }

// Mount points escape blanks as octal ("\040").
QString unescapeMountField(const QByteArray &field) {
  QByteArray out;
  for (int i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      bool ok = false;
      const int value = field.mid(i + 1, 3).toInt(&ok, 8);
      if (ok && value < 256) {
        out += char(value);
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return QString::fromLocal8Bit(out);
}

struct Mount {
  QString m_root;   // the folder of the hierarchy mounted there
  QString m_point;  // where it is mounted
};

// The cgroup mount of root/proc/self/mountinfo: the v2 one, or the v1 one
// whose options name the cpu controller.
bool findMount(const QString &root, bool v2, Mount &mount) {
  const QByteArray text = readSmallFile(root + "/proc/self/mountinfo");
  for (const QByteArray &line : text.split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    const int dash                 = fields.indexOf("-");
    if (dash < 5 || dash + 1 >= fields.size()) continue;
    const QByteArray type = fields[dash + 1];
    if (v2 ? type != "cgroup2" : type != "cgroup") continue;
    if (!v2) {
      const QByteArray options = dash + 3 < fields.size() ? fields[dash + 3] : QByteArray();
      if (!options.split(',').contains("cpu")) continue;
    }
    mount.m_root  = unescapeMountField(fields[3]);
    mount.m_point = unescapeMountField(fields[4]);
    return true;
  }
  return false;
}

// The tightest limit of the cgroup at `path` of the hierarchy and of every
// cgroup above it that the mount shows.
int hierarchyLimit(const QString &root, const Mount &mount, const QString &path, bool v2) {
  QString relative = path;
  if (mount.m_root != "/" && (relative == mount.m_root || relative.startsWith(mount.m_root + "/")))
    relative = relative.mid(mount.m_root.size());
  const QString top = QDir::cleanPath(root + "/" + mount.m_point);
  QString folder    = QDir::cleanPath(top + "/" + relative);
  // A path outside what the mount shows (a container's own namespace
  // naming its cgroup from the host's side): the mount's top is ours.
  if (!folder.startsWith(top) || !QFileInfo(folder).isDir()) folder = top;
  int limit = 0;
  for (;;) {
    limit = tighter(limit, v2 ? coresOfCpuMax(readSmallFile(folder + "/cpu.max"))
                              : coresOfCfs(folder));
    if (folder.size() <= top.size()) break;
    folder = QFileInfo(folder).path();
  }
  return limit;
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
  const QByteArray membership = readSmallFile(root + "/proc/self/cgroup");
  int limit                   = 0;
  for (const QByteArray &line : membership.split('\n')) {
    // "0::/user.slice/x.scope" (v2) or "4:cpu,cpuacct:/user.slice" (v1).
    const int first = line.indexOf(':'), second = line.indexOf(':', first + 1);
    if (first < 0 || second < 0) continue;
    const QByteArray controllers = line.mid(first + 1, second - first - 1);
    const QString path           = QString::fromLocal8Bit(line.mid(second + 1));
    const bool v2                = line.left(first) == "0" && controllers.isEmpty();
    if (!v2 && !controllers.split(',').contains("cpu")) continue;
    Mount mount;
    if (!findMount(root, v2, mount)) {
      mount.m_root  = "/";
      mount.m_point = v2 ? QStringLiteral("/sys/fs/cgroup")
                         : "/sys/fs/cgroup/" + QString::fromLocal8Bit(controllers);
    }
    limit = tighter(limit, hierarchyLimit(root, mount, path, v2));
  }
  return limit;
}

int usableCount() {
  const int affinity = affinityCount();
  const int quota    = cgroupQuotaCount();
  return std::max(1, quota > 0 ? std::min(affinity, quota) : affinity);
}

}  // namespace TCores
