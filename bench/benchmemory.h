#pragma once

// What the memory benchmarks share: the kernel's count of the process's
// resident memory, and long picture levels that cost no time to make.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>

#include "../tests/platform/scenemodel/flattarga.h"

// A line of the process's status in MB: "VmRSS:" the resident memory now,
// "VmHWM:" the most since the last resetPeak().
inline double statusMegabytes(const char *key) {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith(key))
      return line.mid(int(qstrlen(key))).trimmed().split(' ').front().toDouble() / 1024;
  return -1;
}
inline double peakMegabytes() { return statusMegabytes("VmHWM:"); }
// Starts the high-water mark again from the present size (Linux 4.0 on).
inline void resetPeak() {
  QFile clear("/proc/self/clear_refs");
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// The level "<folder>/<name>..tga" of count frames, links to two pictures:
// the files cost no time and the decoding is real. Empty on failure.
inline QString linkedTargaLevel(const QString &folder, const QString &name, int count) {
  QDir().mkpath(folder);
  const QString a = folder + "/a.tga", b = folder + "/b.tga";
  for (const QString &source : {a, b}) {
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write(flatTarga(source == a ? 40 : 140)) < 0)
      return QString();
  }
  for (int i = 1; i <= count; ++i) {
    const QString frame = folder + QString("/%1.%2.tga").arg(name).arg(i, 4, 10, QChar('0'));
    if (::link(QFile::encodeName(i % 2 ? a : b).constData(), QFile::encodeName(frame).constData()))
      return QString();
  }
  return folder + "/" + name + "..tga";
}
