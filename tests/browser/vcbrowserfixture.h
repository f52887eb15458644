#pragma once

// Subversion for the browser tests: one repository made with svnadmin (a
// file:// URL) and two working copies of it, "mine" used as the user "me"
// and "theirs" used as the user "them", both configured in VersionControl;
// and a dialog factory that records every version-control dialog the program
// opens (class name, working folder, arguments, the front end's user at that
// moment) and, end to end, runs the matching svn command in the working
// folder and emits the dialog's done(files) as the real dialog would.
//
// Use:
// - Make the fixture and call setUp() before the folder model is first used
//   (RkDirModel::instance()): the model reads the configured working copies
//   when it builds its top level.
// - The dialog class needs its moc output: ONE source file of the test
//   program (tst_browsermenu_svn) adds  #include "moc_vcbrowserfixture.cpp"
//   after its own includes.
// - installDialogs(endToEnd) installs the factory; the destructor removes it
//   and the repositories.

#include "../versioncontrol/vc_fixture.h"
#include "versioncontrol.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHostInfo>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariantList>
#include <QWidget>

#include <functional>

namespace vcbrowser {

// Stands in for the version-control dialogs: a dialog with their done signal.
class RecordedDialog : public QDialog {
  Q_OBJECT

public:
  using QDialog::QDialog;

signals:
  void done(const QStringList &files);
};

// One svn command run for a dialog, with its outcome.
struct RanCommand {
  QStringList args;
  int exitCode = -1;
  QString err;
};

// One dialog the program opened through the front end.
struct OpenedDialog {
  QString className;
  QWidget *parent = nullptr;
  QString workingDir;
  QVariantList args;
  QString userName;  // VersionControl's current user when the dialog opened
  QPointer<RecordedDialog> dialog;
  QList<RanCommand> ran;  // end to end: the svn commands run for it
  bool finished = false;  // end to end: done(files) was emitted

  // The first argument as a list of files (or the one file).
  QStringList files() const {
    if (args.isEmpty()) return QStringList();
    if (args[0].type() == QVariant::StringList) return args[0].toStringList();
    return QStringList(args[0].toString());
  }
};

class VcBrowserFixture {
public:
  static QString me() { return QStringLiteral("me"); }
  static QString them() { return QStringLiteral("them"); }
  static QString hostName() { return QHostInfo::localHostName(); }

  QTemporaryDir m_dir;
  QString m_url;                // the repository's file:// URL
  QList<OpenedDialog> m_opened;  // in the order opened
  bool m_endToEnd = false;
  // Runs the svn commands of one dialog class end to end, replacing the
  // built-in one; answers the files its done(files) reports.
  using Runner = std::function<QStringList(VcBrowserFixture &, OpenedDialog &)>;
  QMap<QString, Runner> m_runners;

  VcBrowserFixture() = default;
  VcBrowserFixture(const VcBrowserFixture &) = delete;
  VcBrowserFixture &operator=(const VcBrowserFixture &) = delete;
  ~VcBrowserFixture() {
    VersionControl::setDialogFactory(nullptr);
    VersionControl::instance()->setRepositories({});
  }

  // The repository, the two working copies and their configuration; the
  // front end's current user becomes "me".
  bool setUp(const QList<SVNRepository> &more = QList<SVNRepository>()) {
    if (!m_dir.isValid()) return false;
    m_url = vcfixture::createRepository(m_dir.path());
    if (m_url.isEmpty()) return false;
    if (!vcfixture::checkout(m_url, mine()) || !vcfixture::checkout(m_url, theirs())) return false;
    configure(more);
    return true;
  }

  // The two working copies as the configured repositories ("mine" first),
  // with the users as their credentials, then more when the test needs them.
  void configure(const QList<SVNRepository> &more = QList<SVNRepository>()) {
    SVNRepository a{"mine repo", mine(), m_url, me(), QString()};
    SVNRepository b{"theirs repo", theirs(), m_url, them(), QString()};
    VersionControl::instance()->setRepositories(QList<SVNRepository>{a, b} + more);
    VersionControl::instance()->setUserName(me());
    VersionControl::instance()->setPassword(QString());
  }

  QString mine(const QString &sub = QString()) const { return place("mine", sub); }
  QString theirs(const QString &sub = QString()) const { return place("theirs", sub); }
  QString repository() const { return m_dir.path() + "/repo"; }

  // svn as the user of the working copy the folder lies in ("me" elsewhere).
  vcfixture::Result svn(const QStringList &args, const QString &folder) const {
    return vcfixture::svn(userOf(folder), args, folder);
  }
  QString userOf(const QString &path) const {
    const QString p = QDir::cleanPath(path);
    if (p == theirs() || p.startsWith(theirs() + "/")) return them();
    return me();
  }

  // Writes the files (relative to the working copy), adds them with their
  // folders and commits them.
  bool commitNew(const QString &wc, const QMap<QString, QByteArray> &files,
                 const QString &message = "add") const {
    QStringList names;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
      if (!vcfixture::writeFile(wc + "/" + it.key(), it.value())) return false;
      names << it.key();
    }
    if (svn(QStringList{"add", "--force", "--parents", "--"} + names, wc).exitCode != 0)
      return false;
    return svn({"commit", "-m", message}, wc).exitCode == 0;
  }
  // Makes folders (relative to the working copy), adds and commits them.
  bool commitFolders(const QString &wc, const QStringList &folders) const {
    for (const QString &f : folders)
      if (!QDir().mkpath(wc + "/" + f)) return false;
    if (svn(QStringList{"add", "--force", "--parents", "--"} + folders, wc).exitCode != 0)
      return false;
    return svn({"commit", "-m", "folders"}, wc).exitCode == 0;
  }
  bool update(const QString &wc) const { return svn({"update"}, wc).exitCode == 0; }
  // Locks the file in the repository as the working copy's user, with the
  // lock comment naming host (this computer's name by default).
  bool lock(const QString &wc, const QString &file, const QString &host = QString()) const {
    const QString comment = (host.isNull() ? hostName() : host) + ":";
    return svn({"lock", "-m", comment, "--", file}, wc).exitCode == 0;
  }
  // Sets the frame-range lock property of a level file and commits it;
  // value as "user@host:from:to;user@host:from:to".
  bool setPartialLock(const QString &wc, const QString &file, const QString &value) const {
    if (svn({"propset", "partial-lock", value, "--", file}, wc).exitCode != 0) return false;
    return svn({"commit", "-m", "partial lock", "--", file}, wc).exitCode == 0;
  }

  // Installs the recording factory; end to end, each dialog runs its svn
  // command(s) on the next turn of the event loop and then emits done.
  void installDialogs(bool endToEnd) {
    m_endToEnd = endToEnd;
    VersionControl::setDialogFactory([this](const QString &className, QWidget *parent,
                                            const QString &workingDir,
                                            const QVariantList &args) -> QDialog * {
      auto *dialog = new RecordedDialog(parent);
      OpenedDialog opened;
      opened.className  = className;
      opened.parent     = parent;
      opened.workingDir = workingDir;
      opened.args       = args;
      opened.userName   = VersionControl::instance()->getUserName();
      opened.dialog     = dialog;
      m_opened.append(opened);
      if (m_endToEnd) {
        const int at = m_opened.size() - 1;
        QTimer::singleShot(0, dialog, [this, at] { finish(at); });
      }
      return dialog;
    });
  }

  // The class names of the dialogs opened, in order.
  QStringList openedClasses() const {
    QStringList names;
    for (const OpenedDialog &o : m_opened) names << o.className;
    return names;
  }
  bool allFinished() const {
    for (const OpenedDialog &o : m_opened)
      if (!o.finished) return false;
    return true;
  }

private:
  QString place(const QString &name, const QString &sub) const {
    const QString base = m_dir.path() + "/" + name;
    return sub.isEmpty() ? base : base + "/" + sub;
  }

  // Runs one svn command for the dialog as the user it was opened with.
  bool run(OpenedDialog &o, const QStringList &args) const {
    const QString user = o.userName.isEmpty() ? userOf(o.workingDir) : o.userName;
    const vcfixture::Result r = vcfixture::svn(user, args, o.workingDir);
    o.ran.append({args, r.exitCode, r.err});
    return r.exitCode == 0;
  }

  // The built-in commands of the dialogs, as their real counterparts would
  // finish them; the files reported are those of the arguments.
  QStringList runBuiltIn(OpenedDialog &o) const {
    const QString &c      = o.className;
    const QStringList fs  = o.files();
    const QStringList tail = fs.isEmpty() ? QStringList() : QStringList("--") + fs;
    auto flag             = [&o](int i) { return o.args.value(i).toBool(); };
    if (c == "SVNCommitDialog") {
      run(o, QStringList{"add", "--force", "--parents"} + tail);
      run(o, QStringList{"commit", "-m", "put"} + tail);
    } else if (c == "SVNUpdateDialog") {
      QStringList args{"update", "--parents"};
      if (flag(4)) args << "--depth=empty";
      run(o, args + tail);
    } else if (c == "SVNUpdateAndLockDialog") {
      run(o, QStringList{"update"} + tail);
      run(o, QStringList{"lock", "-m", hostName() + ":"} + tail);
    } else if (c == "SVNLockDialog") {
      if (flag(1))
        run(o, QStringList{"lock", "-m", hostName() + ":"} + tail);
      else
        run(o, QStringList{"unlock"} + tail);
    } else if (c == "SVNRevertDialog") {
      run(o, QStringList{"revert"} + (flag(1) ? QStringList("--recursive") : QStringList()) +
                 tail);
    } else if (c == "SVNDeleteDialog") {
      run(o, QStringList{"delete", "--force"} + tail);
      run(o, QStringList{"commit", "-m", "delete"} + tail);
    } else if (c == "SVNCleanupDialog") {
      run(o, {"cleanup"});
    } else if (c == "SVNLockFrameRangeDialog") {
      const QString user = o.userName.isEmpty() ? userOf(o.workingDir) : o.userName;
      const QString value =
          QString("%1@%2:1:%3").arg(user, hostName()).arg(o.args.value(1).toInt());
      run(o, {"propset", "partial-lock", value, "--", fs.value(0)});
      run(o, {"commit", "-m", "edit frames", "--", fs.value(0)});
    } else if (c == "SVNUnlockFrameRangeDialog") {
      run(o, {"propdel", "partial-lock", "--", fs.value(0)});
      run(o, {"commit", "-m", "unlock frames", "--", fs.value(0)});
    }
    // Others (purge, lock information, multi-frame ranges...) are recorded
    // only, unless the test gives a runner.
    return fs;
  }

  void finish(int at) {
    if (at < 0 || at >= m_opened.size()) return;
    OpenedDialog &o = m_opened[at];
    const auto custom = m_runners.constFind(o.className);
    const QStringList files =
        custom != m_runners.constEnd() ? (*custom)(*this, o) : runBuiltIn(o);
    o.finished = true;
    // Listeners of done may open further dialogs, which moves the records.
    const QPointer<RecordedDialog> dialog = o.dialog;
    if (dialog) emit dialog->done(files);
    if (dialog) dialog->close();
  }
};

}  // namespace vcbrowser
