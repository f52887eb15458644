#pragma once

// Trees of small text files standing in for /proc and /sys in the tests of
// what the process may use.

#include <QtTest>

namespace FixtureFiles {

// Writes "relative/path=content" entries under root, each content a line.
inline void write(const QString &root, const QStringList &files) {
  for (const QString &entry : files) {
    const int equals   = entry.indexOf('=');
    const QString path = root + "/" + entry.left(equals);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(entry.mid(equals + 1).toUtf8() + "\n");
  }
}

}  // namespace FixtureFiles
