#pragma once

// A local repository with the working copies of alice and bob, and a client
// named by the client folder setting that logs every argument list and the
// content of every target list before it runs the real svn.

#include "intlineedit.h"
#include "svnlockframerangedialog.h"
#include "vc_fixture.h"
#include "versioncontrol.h"

#include <QApplication>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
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

// The visible dialog of that class the program opened last.
template <class T>
T *openedDialog() {
  T *found = nullptr;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *d = qobject_cast<T *>(w); d && d->isVisible()) found = d;
  return found;
}

// Claims from..to of file in the working copy (up to date) through the
// program's door: its frame-range dialog, filled in and confirmed.
inline void claimThroughDialog(const QString &copy, const QString &file, int from, int to) {
  VersionControl::instance()->lockFrameRange(nullptr, copy, file, 10);
  SVNLockFrameRangeDialog *dialog = openedDialog<SVNLockFrameRangeDialog>();
  QVERIFY(dialog);
  QPointer<SVNLockFrameRangeDialog> guard(dialog);
  auto *button = child<QPushButton>(dialog, "lockButton");
  QTRY_VERIFY_WITH_TIMEOUT(!button->isHidden(), kWait);
  child<RkGui::IntLineEdit>(dialog, "fromLineEdit")->setValue(from);
  child<RkGui::IntLineEdit>(dialog, "toLineEdit")->setValue(to);
  QVERIFY(button->isEnabled());
  button->click();
  QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), kWait);
}

// The program's frame-range lock information of file in the working copy (up
// to date), once it names waitFor, tells every one of claims.
inline void lockInfoShows(const QString &copy, const QString &file, const QString &waitFor,
                          const QStringList &claims) {
  VersionControl::instance()->showFrameRangeLockInfo(nullptr, copy, file);
  SVNFrameRangeLockInfoDialog *info = openedDialog<SVNFrameRangeLockInfoDialog>();
  QVERIFY(info);
  QTRY_VERIFY_WITH_TIMEOUT(text(info).contains(waitFor), kWait);
  for (const QString &claim : claims)
    QVERIFY2(text(info).contains(claim), qPrintable(text(info)));
  info->close();
}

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
