#pragma once

// Whether a running program has come to rest: its main thread sleeps in the
// event loop's poll, where a signal interrupts no allocation or lock of its
// own.

#include <QFile>
#include <QString>

#include <sys/syscall.h>

inline bool waitsForEvents(qint64 pid) {
  QFile file(QString("/proc/%1/task/%1/syscall").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return false;
  bool ok           = false;
  const long number = QString::fromLatin1(file.readAll()).section(' ', 0, 0).toLong(&ok);
  if (!ok) return false;
#ifdef SYS_poll
  if (number == SYS_poll) return true;
#endif
  return number == SYS_ppoll;
}
