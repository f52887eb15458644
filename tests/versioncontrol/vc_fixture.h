#pragma once

// Shared by the version-control tests: local Subversion repositories made
// with svnadmin, working copies standing for users, and stand-in clients.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace vcfixture {

struct Result {
  int exitCode = -1;
  QString out;
  QString err;
};

// Runs a program to its end in the folder, with no credentials cached anywhere.
inline Result run(const QString &program, const QStringList &args,
                  const QString &folder = QString(), const QByteArray &input = QByteArray()) {
  QProcess p;
  if (!folder.isEmpty()) p.setWorkingDirectory(folder);
  p.start(program, args);
  Result r;
  if (!p.waitForStarted(30000)) return r;
  if (!input.isEmpty()) p.write(input);
  p.closeWriteChannel();
  p.waitForFinished(60000);
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out      = QString::fromUtf8(p.readAllStandardOutput());
  r.err      = QString::fromUtf8(p.readAllStandardError());
  return r;
}

// svn as a given user, without prompting.
inline Result svn(const QString &user, const QStringList &args, const QString &folder) {
  // The options go right after the subcommand, before any "--".
  QStringList all = args;
  all.insert(1, "--no-auth-cache");
  all.insert(1, user);
  all.insert(1, "--username");
  all.insert(1, "--non-interactive");
  return run("svn", all, folder);
}

// A repository at <root>/repo; its URL.
inline QString createRepository(const QString &root) {
  const QString path = root + "/repo";
  if (run("svnadmin", {"create", path}).exitCode != 0) return QString();
  return "file://" + path;
}

inline bool checkout(const QString &url, const QString &folder) {
  return run("svn", {"checkout", "-q", "--non-interactive", url, folder}).exitCode == 0;
}

inline bool writeFile(const QString &path, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  return f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A stand-in client "<folder>/svn" running the given shell script body.
inline bool writeClient(const QString &folder, const QByteArray &body) {
  const QString path = folder + "/svn";
  if (!writeFile(path, "#!/bin/sh\n" + body)) return false;
  return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                         QFile::ExeOther);
}

}  // namespace vcfixture
