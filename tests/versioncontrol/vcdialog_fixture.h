#pragma once

// A local repository with the working copies of alice and bob, and a client
// named by the client folder setting that logs every argument list and the
// content of every target list before it runs the real svn.

#include "vc_fixture.h"
#include "versioncontrol.h"

#include <QLabel>
#include <QList>
#include <QStandardPaths>
#include <QtTest>

namespace vcfixture {

// Long enough for the real client on a loaded machine.
const int kWait = 60000;

// The dialog's child of that object name; the test stops when it is missing.
template <class T>
T *child(QWidget *parent, const QString &name) {
  T *widget = parent->findChild<T *>(name);
  if (!widget) qFatal("missing child %s", qPrintable(name));
  return widget;
}

// The dialog's status text.
inline QString text(QWidget *dialog) { return child<QLabel>(dialog, "textLabel")->text(); }

struct LoggedCommand {
  QStringList args;
  QStringList targets;  // the lines of the "--targets" file, when one was given
};

class DialogBed {
public:
  QTemporaryDir root;
  QString url, alice, bob, clientFolder, logPath;

  bool make() {
    if (!root.isValid()) return false;
    url = createRepository(root.path());
    if (url.isEmpty()) return false;
    alice = root.path() + "/alice";
    bob   = root.path() + "/bob";
    if (!checkout(url, alice) || !checkout(url, bob)) return false;
    clientFolder = root.path() + "/client";
    logPath      = root.path() + "/client.log";
    QDir().mkpath(clientFolder);
    const QByteArray realSvn = QStandardPaths::findExecutable("svn").toUtf8();
    const QByteArray body =
        "log='" + logPath.toUtf8() + "'\n"
        "{ printf 'CMD'; for a in \"$@\"; do printf '\\037%s' \"$a\"; done; printf '\\n'; } >> \"$log\"\n"
        "prev=''\n"
        "for a in \"$@\"; do\n"
        "  if [ \"$prev\" = '--targets' ]; then\n"
        "    { printf 'TARGETS'; while IFS= read -r line; do printf '\\037%s' \"$line\"; done < \"$a\"; printf '\\n'; } >> \"$log\"\n"
        "  fi\n"
        "  prev=\"$a\"\n"
        "done\n"
        "exec '" + realSvn + "' \"$@\"\n";
    if (!writeClient(clientFolder, body)) return false;
    VersionControl::instance()->setExecutablePath(clientFolder);
    as("alice");
    return true;
  }

  ~DialogBed() { VersionControl::instance()->setExecutablePath(QString()); }

  static void as(const QString &user) {
    VersionControl::instance()->setUserName(user);
    VersionControl::instance()->setPassword(QString());
  }

  void clearLog() const { QFile::remove(logPath); }

  // The commands the dialogs ran since the last clearLog, without the
  // options the runner adds.
  QList<LoggedCommand> commands() const {
    QList<LoggedCommand> result;
    const QStringList lines = QString::fromUtf8(readFile(logPath)).split('\n');
    for (const QString &line : lines) {
      QStringList fields = line.split(QChar(0x1f));
      const QString kind = fields.takeFirst();
      if (kind == "CMD") {
        QStringList args;
        for (int i = 0; i < fields.size(); ++i) {
          const QString &a = fields[i];
          if (a == "--non-interactive" || a == "--no-auth-cache" || a == "--password-from-stdin")
            continue;
          if (a == "--username") {
            ++i;
            continue;
          }
          args << a;
        }
        result.append({args, {}});
      } else if (kind == "TARGETS" && !result.isEmpty())
        result.last().targets = fields;
    }
    return result;
  }

  QStringList subcommands() const {
    QStringList names;
    for (const LoggedCommand &c : commands()) names << c.args.value(0);
    return names;
  }

  LoggedCommand command(const QString &name) const {
    for (const LoggedCommand &c : commands())
      if (c.args.value(0) == name) return c;
    return {};
  }

  // Adds and commits the files with their content, as user.
  bool commitFiles(const QString &copy, const QMap<QString, QByteArray> &files) const {
    QStringList names;
    for (auto it = files.begin(); it != files.end(); ++it) {
      if (!writeFile(copy + "/" + it.key(), it.value())) return false;
      names << it.key();
    }
    QStringList add{"add", "-q", "--parents", "--force", "--"};
    for (const QString &n : names) add << n + "@";
    if (svn("alice", add, copy).exitCode != 0) return false;
    return svn("alice", {"commit", "-q", "-m", "setup"}, copy).exitCode == 0;
  }

  static QString item(const QString &copy, const QString &file) {
    const Result r = svn("alice", {"status", "-v", "--", file + "@"}, copy);
    return r.out.left(1);
  }
};

}  // namespace vcfixture
