#include "tmemory.h"

#include "tcgroup.h"

#include <QList>

#include <algorithm>

#include <unistd.h>

namespace TMemory {

namespace {

// v1 writes "no limit" as the page counter's largest value rounded to pages;
// anything that large limits nothing.
const qint64 unlimited = qint64(1) << 62;

qint64 limitOfText(const QByteArray &text) {
  const QByteArray value = text.trimmed();
  if (value.isEmpty() || value == "max") return 0;
  bool ok            = false;
  const qint64 bytes = value.toLongLong(&ok);
  return ok && bytes > 0 && bytes < unlimited ? bytes : 0;
}

}  // namespace

qint64 machineBytes(const QString &root) {
  // "MemTotal:       65843552 kB"
  const QByteArray text = TCgroup::readSmallFile(root + "/proc/meminfo");
  for (const QByteArray &line : text.split('\n')) {
    if (!line.startsWith("MemTotal:")) continue;
    const QList<QByteArray> fields = line.mid(9).simplified().split(' ');
    bool ok                        = false;
    const qint64 kilobytes         = fields.value(0).toLongLong(&ok);
    if (ok && kilobytes > 0 && kilobytes < unlimited / 1024) return kilobytes * 1024;
  }
  const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
  return pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : qint64(4) << 30;
}

qint64 cgroupLimitBytes(const QString &root) {
  return TCgroup::tightestLimit(root, "memory", [](const QString &folder, bool v2) {
    return limitOfText(TCgroup::readSmallFile(
        folder + (v2 ? "/memory.max" : "/memory.limit_in_bytes")));
  });
}

qint64 usableBytes(const QString &root) {
  const qint64 machine = machineBytes(root), limit = cgroupLimitBytes(root);
  return limit > 0 ? std::min(machine, limit) : machine;
}

qint64 budgetBeside(qint64 usable, qint64 reserved) {
  // Qt, the libraries and the scene, measured at about 150 MB for a render.
  const qint64 program = qint64(192) << 20;
  const qint64 left    = (usable - std::max<qint64>(0, reserved) - program) / 2;
  return qBound(qint64(32) << 20, std::min(usable / 4, left), qint64(16) << 30);
}

}  // namespace TMemory
