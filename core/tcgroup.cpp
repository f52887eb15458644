#include "tcgroup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <algorithm>

namespace TCgroup {

namespace {

// The smaller of two limits where 0 is none.
qint64 tighter(qint64 a, qint64 b) { return a == 0 ? b : b == 0 ? a : std::min(a, b); }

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
// whose options name the controller.
bool findMount(const QString &root, bool v2, const QByteArray &controller, Mount &mount) {
  const QByteArray text = readSmallFile(root + "/proc/self/mountinfo");
  for (const QByteArray &line : text.split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    const int dash                 = fields.indexOf("-");
    if (dash < 5 || dash + 1 >= fields.size()) continue;
    const QByteArray type = fields[dash + 1];
    if (v2 ? type != "cgroup2" : type != "cgroup") continue;
    if (!v2) {
      const QByteArray options = dash + 3 < fields.size() ? fields[dash + 3] : QByteArray();
      if (!options.split(',').contains(controller)) continue;
    }
    mount.m_root  = unescapeMountField(fields[3]);
    mount.m_point = unescapeMountField(fields[4]);
    return true;
  }
  return false;
}

// The tightest limit of the cgroup at `path` of the hierarchy and of every
// cgroup above it that the mount shows.
qint64 hierarchyLimit(const QString &root, const Mount &mount, const QString &path, bool v2,
                      const std::function<qint64(const QString &, bool)> &limitOf) {
  QString relative = path;
  if (mount.m_root != "/" && (relative == mount.m_root || relative.startsWith(mount.m_root + "/")))
    relative = relative.mid(mount.m_root.size());
  const QString top = QDir::cleanPath(root + "/" + mount.m_point);
  QString folder    = QDir::cleanPath(top + "/" + relative);
  // A path outside what the mount shows (a container's own namespace
  // naming its cgroup from the host's side): the mount's top is ours.
  if (!folder.startsWith(top) || !QFileInfo(folder).isDir()) folder = top;
  qint64 limit = 0;
  for (;;) {
    limit = tighter(limit, std::max<qint64>(0, limitOf(folder, v2)));
    if (folder.size() <= top.size()) break;
    folder = QFileInfo(folder).path();
  }
  return limit;
}

}  // namespace

QByteArray readSmallFile(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.read(1 << 20);
}

qint64 tightestLimit(const QString &root, const QByteArray &controller,
                     const std::function<qint64(const QString &folder, bool v2)> &limitOf) {
  const QByteArray membership = readSmallFile(root + "/proc/self/cgroup");
  qint64 limit                = 0;
  for (const QByteArray &line : membership.split('\n')) {
    // "0::/user.slice/x.scope" (v2) or "4:cpu,cpuacct:/user.slice" (v1).
    const int first = line.indexOf(':'), second = line.indexOf(':', first + 1);
    if (first < 0 || second < 0) continue;
    const QByteArray controllers = line.mid(first + 1, second - first - 1);
    const QString path           = QString::fromLocal8Bit(line.mid(second + 1));
    const bool v2                = line.left(first) == "0" && controllers.isEmpty();
    if (!v2 && !controllers.split(',').contains(controller)) continue;
    Mount mount;
    if (!findMount(root, v2, controller, mount)) {
      mount.m_root  = "/";
      mount.m_point = v2 ? QStringLiteral("/sys/fs/cgroup")
                         : "/sys/fs/cgroup/" + QString::fromLocal8Bit(controllers);
    }
    limit = tighter(limit, hierarchyLimit(root, mount, path, v2, limitOf));
  }
  return limit;
}

}  // namespace TCgroup
