#pragma once

// A stand-in for the speech recogniser, written into a test's folder as
// "rhubarb": it records its arguments in args.txt, copies stderr.txt to its
// standard error, copies data.txt to the output path given after -o, sleeps
// when a file "sleep" exists, and exits with the code in "exitcode" (0).

#include <QDir>
#include <QFile>
#include <QString>

namespace StandInRecognizer {

inline bool install(const QString &folder) {
  static const char *const script =
      "#!/bin/sh\n"
      "here=$(dirname \"$0\")\n"
      "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$here/args.txt\"\n"
      "out=''; prev=''\n"
      "for a in \"$@\"; do [ \"$prev\" = -o ] && out=$a; prev=$a; done\n"
      "[ -f \"$here/stderr.txt\" ] && cat \"$here/stderr.txt\" >&2\n"
      "[ -f \"$here/data.txt\" ] && cp \"$here/data.txt\" \"$out\"\n"
      "[ -f \"$here/sleep\" ] && exec sleep 60\n"
      "exit $(cat \"$here/exitcode\" 2>/dev/null || echo 0)\n";
  if (!QDir().mkpath(folder)) return false;
  QFile file(QDir(folder).filePath("rhubarb"));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  file.write(script);
  file.close();
  return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                             QFileDevice::ExeOwner);
}

// Writes one of the files the stand-in reads.
inline bool setFile(const QString &folder, const QString &name, const QByteArray &content) {
  QFile file(QDir(folder).filePath(name));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return file.write(content) == content.size();
}

inline void clear(const QString &folder) {
  for (const char *name : {"stderr.txt", "data.txt", "sleep", "exitcode", "args.txt"})
    QFile::remove(QDir(folder).filePath(name));
}

}  // namespace StandInRecognizer
