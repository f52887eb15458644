#include "vc_fixture.h"
#include "versioncontrol.h"
#include "versioncontrolthread.h"
#include "versioncontrolxmlreader.h"

#include <QtTest>

using namespace vcfixture;

namespace {

struct Outcome {
  QString kind;  // "done", "status" or "error"
  QString text;
};

// Runs one command through the runner and waits for the signal that ends it.
Outcome runThrough(VersionControlThread &runner, const std::function<void()> &queue) {
  Outcome outcome;
  QObject context;
  QObject::connect(&runner, &VersionControlThread::done, &context,
                   [&](const QString &t) { outcome = {"done", t}; });
  QObject::connect(&runner, &VersionControlThread::statusRetrieved, &context,
                   [&](const QString &t) { outcome = {"status", t}; });
  QObject::connect(&runner, &VersionControlThread::error, &context,
                   [&](const QString &t) { outcome = {"error", t}; });
  queue();
  QElapsedTimer timer;
  timer.start();
  while (outcome.kind.isEmpty() && timer.elapsed() < 60000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  return outcome;
}

SVNStatus statusOf(const QList<SVNStatus> &list, const QString &path) {
  for (const SVNStatus &s : list)
    if (s.m_path == path) return s;
  return SVNStatus();
}

bool isReadOnly(const QString &path) {
  return !(QFileInfo(path).permissions() &
           (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
}

}  // namespace

// Two working copies of one local repository stand for the users alice and bob.
class TestSvnCommands : public QObject {
  Q_OBJECT

  QTemporaryDir m_root;
  QString m_url, m_alice, m_bob;
  VersionControlThread m_runner;

  Outcome svnAs(const QString &user, const QString &folder, const QStringList &args) {
    VersionControl::instance()->setUserName(user);
    VersionControl::instance()->setPassword("pw-" + user);
    return runThrough(m_runner, [&] { m_runner.executeCommand(folder, "svn", args, true); });
  }

  QList<SVNStatus> statusAs(const QString &user, const QString &folder, bool showUpdates,
                            const QStringList &files = QStringList()) {
    VersionControl::instance()->setUserName(user);
    VersionControl::instance()->setPassword("pw-" + user);
    const Outcome o = runThrough(
        m_runner, [&] { m_runner.getSVNStatus(folder, files, showUpdates, false, false); });
    if (o.kind != "status") {
      qWarning() << o.kind << o.text;
      return {};
    }
    SVNStatusReader reader(o.text);
    if (reader.hasError()) qWarning() << reader.errorString();
    return reader.getStatus();
  }

private slots:
  void initTestCase() {
    QVERIFY(m_root.isValid());
    m_url = createRepository(m_root.path());
    QVERIFY(!m_url.isEmpty());
    m_alice = m_root.path() + "/alice";
    m_bob   = m_root.path() + "/bob";
    QVERIFY(checkout(m_url, m_alice));
    QVERIFY(checkout(m_url, m_bob));
    VersionControl::instance()->setExecutablePath(QString());
    VersionControl::instance()->setRepositories({});

    QVERIFY(writeFile(m_alice + "/A.pli", "one\n"));
    QVERIFY(writeFile(m_alice + "/-dash.pli", "dash\n"));
    QVERIFY(writeFile(m_alice + "/a@b.pli", "at\n"));
    QCOMPARE(svnAs("alice", m_alice, {"add", "--", "A.pli", "-dash.pli", "a@b.pli@"}).kind,
             QString("done"));
    QCOMPARE(svnAs("alice", m_alice, {"propset", "svn:needs-lock", "*", "--", "A.pli"}).kind,
             QString("done"));
    const Outcome commit = svnAs("alice", m_alice, {"commit", "-m", "first", "--", "."});
    QCOMPARE(commit.kind, QString("done"));
    QVERIFY(commit.text.contains("Committed revision 1."));
    QCOMPARE(svnAs("bob", m_bob, {"update"}).kind, QString("done"));
  }

  void statusOfUnusualNames() {
    QVERIFY(writeFile(m_alice + "/-dash.pli", "changed\n"));
    const QList<SVNStatus> status =
        statusAs("alice", m_alice, false, {"-dash.pli", "a@b.pli", "A.pli"});
    QCOMPARE(status.size(), 3);
    QCOMPARE(status[0].m_path, QString("-dash.pli"));
    QCOMPARE(status[0].m_item, QString("modified"));
    QCOMPARE(status[1].m_path, QString("a@b.pli"));
    QCOMPARE(status[1].m_item, QString("normal"));
    QCOMPARE(status[2].m_author, QString("alice"));
    QCOMPARE(status[2].m_commitRevision, QString("1"));
    QCOMPARE(svnAs("alice", m_alice, {"revert", "--", "-dash.pli"}).kind, QString("done"));
    QCOMPARE(readFile(m_alice + "/-dash.pli"), QByteArray("dash\n"));
  }

  void commitUpdateAndLog() {
    QCOMPARE(svnAs("alice", m_alice, {"lock", "-m", "pc-alice:drawing", "--", "A.pli"}).kind,
             QString("done"));
    QVERIFY(!isReadOnly(m_alice + "/A.pli"));
    QVERIFY(writeFile(m_alice + "/A.pli", "two\n"));
    QCOMPARE(statusOf(statusAs("alice", m_alice, false), "A.pli").m_item, QString("modified"));
    QCOMPARE(svnAs("alice", m_alice, {"commit", "-m", "second\nline", "--", "A.pli"}).kind,
             QString("done"));
    // The commit released the lock: the file is read-only again.
    QVERIFY(isReadOnly(m_alice + "/A.pli"));

    QCOMPARE(statusOf(statusAs("bob", m_bob, true), "A.pli").m_repoStatus, QString("modified"));
    QCOMPARE(svnAs("bob", m_bob, {"update", "--", "A.pli"}).kind, QString("done"));
    QCOMPARE(readFile(m_bob + "/A.pli"), QByteArray("two\n"));

    const Outcome log = svnAs("bob", m_bob, {"log", "--xml", "--", "A.pli"});
    QCOMPARE(log.kind, QString("done"));
    const QList<SVNLog> entries = SVNLogReader(log.text).getLog();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].m_revision, QString("2"));
    QCOMPARE(entries[0].m_author, QString("alice"));
    QCOMPARE(entries[0].m_msg, QString("second\nline"));
    QCOMPARE(entries[1].m_revision, QString("1"));
  }

  void lockSeenByTheOtherUser() {
    QVERIFY(isReadOnly(m_bob + "/A.pli"));
    QCOMPARE(svnAs("bob", m_bob, {"lock", "-m", "pc-bob:colour fixes", "--", "A.pli"}).kind,
             QString("done"));
    QVERIFY(!isReadOnly(m_bob + "/A.pli"));

    const SVNStatus own = statusOf(statusAs("bob", m_bob, false), "A.pli");
    QVERIFY(own.m_isLocked);
    QCOMPARE(own.m_lockOwner, QString("bob"));
    QCOMPARE(own.m_lockHostName, QString("pc-bob"));
    QCOMPARE(own.m_lockComment, QString("colour fixes"));

    const SVNStatus seen = statusOf(statusAs("alice", m_alice, true), "A.pli");
    QVERIFY(seen.m_isLocked);
    QCOMPARE(seen.m_lockOwner, QString("bob"));
    QCOMPARE(seen.m_lockHostName, QString("pc-bob"));

    // Alice cannot take it; the client's own words come back.
    const Outcome refused = svnAs("alice", m_alice, {"lock", "-m", "x:y", "--", "A.pli"});
    QCOMPARE(refused.kind, QString("error"));
    QVERIFY2(refused.text.contains("already locked") || refused.text.contains("W160035"),
             qPrintable(refused.text));

    QCOMPARE(svnAs("bob", m_bob, {"unlock", "--", "A.pli"}).kind, QString("done"));
    QVERIFY(isReadOnly(m_bob + "/A.pli"));
    QVERIFY(!statusOf(statusAs("alice", m_alice, true), "A.pli").m_isLocked);
  }

  void properties() {
    QCOMPARE(svnAs("alice", m_alice,
                   {"propset", "partial-lock", "alice@pc1:3:7;bob@pc2:8:9", "--", "A.pli"})
                 .kind,
             QString("done"));
    const Outcome list =
        svnAs("alice", m_alice, {"proplist", "--xml", "-v", "--", m_alice + "/A.pli@"});
    QCOMPARE(list.kind, QString("done"));
    const QList<SVNPartialLock> locks = SVNPartialLockReader(list.text).getPartialLock();
    QCOMPARE(locks.size(), 1);
    QCOMPARE(locks[0].m_fileName, m_alice + "/A.pli");
    QCOMPARE(locks[0].m_partialLockList.size(), 2);
    QCOMPARE(locks[0].m_partialLockList[1].m_userName, QString("bob"));
    QCOMPARE(locks[0].m_partialLockList[1].m_to, 9u);
    QCOMPARE(svnAs("alice", m_alice, {"revert", "--", "A.pli"}).kind, QString("done"));
  }

  void failingCommandGivesTheClientsError() {
    const Outcome o = svnAs("alice", m_root.path(), {"info", "--", "nosuch"});
    QCOMPARE(o.kind, QString("error"));
    const Result direct = run("svn", {"info", "--non-interactive", "--", "nosuch"}, m_root.path());
    QCOMPARE(o.text, direct.err);
    QVERIFY(o.text.contains("E155007"));
  }

  // The started client gets the user name on its command line and the
  // password only through its standard input.
  void credentialsOfTheRealClient() {
    QTemporaryDir wrapper;
    QVERIFY(writeClient(wrapper.path(), "tr '\\0' '\\n' < /proc/$$/cmdline >> \""
                                        "$(dirname \"$0\")/cmdlines.txt\"\n"
                                        "exec /usr/bin/svn \"$@\"\n"));
    VersionControl::instance()->setExecutablePath(wrapper.path());
    QVERIFY(writeFile(m_alice + "/c.pli", "c\n"));
    VersionControl::instance()->setUserName("carol");
    VersionControl::instance()->setPassword("top-secret-42");
    Outcome o = runThrough(m_runner, [&] {
      m_runner.executeCommand(m_alice, "svn", {"add", "--", "c.pli"}, true);
    });
    QCOMPARE(o.kind, QString("done"));
    o = runThrough(m_runner, [&] {
      m_runner.executeCommand(m_alice, "svn", {"commit", "-m", "c", "--", "c.pli"}, true);
    });
    VersionControl::instance()->setExecutablePath(QString());
    QCOMPARE(o.kind, QString("done"));
    const QByteArray cmdlines = readFile(wrapper.path() + "/cmdlines.txt");
    QVERIFY(cmdlines.contains("--password-from-stdin"));
    QVERIFY(cmdlines.contains("carol"));
    QVERIFY(!cmdlines.contains("top-secret-42"));
    const QList<SVNLog> log =
        SVNLogReader(svnAs("alice", m_alice, {"log", "--xml", "--", "c.pli"}).text).getLog();
    QCOMPARE(log.value(0).m_author, QString("carol"));
    // Nothing was cached on disk for later commands.
    const Result cached = run("grep", {"-r", "top-secret-42", QDir::homePath() + "/.subversion"});
    QVERIFY(cached.exitCode != 0);
  }

  // A password set for one repository goes to no other.
  void credentialsOfOneRepositoryOnly() {
    QTemporaryDir other;
    const QString otherUrl = createRepository(other.path());
    QVERIFY(checkout(otherUrl, other.path() + "/wc"));
    SVNRepository mine, theirs;
    mine.m_localPath   = m_alice;
    mine.m_username    = "alice";
    mine.m_password    = "alice-pw";
    theirs.m_localPath = other.path() + "/wc";
    theirs.m_username  = "dave";
    theirs.m_password  = "dave-pw";
    VersionControl *vc = VersionControl::instance();
    vc->setRepositories({mine, theirs});
    setVersionControlCredentials(m_alice + "/A.pli");
    QCOMPARE(vc->getUserName(), QString("alice"));

    QTemporaryDir wrapper;
    QVERIFY(writeClient(wrapper.path(), "tr '\\0' '\\n' < /proc/$$/cmdline > \""
                                        "$(dirname \"$0\")/cmdline.txt\"\n"
                                        "exec /usr/bin/svn \"$@\"\n"));
    vc->setExecutablePath(wrapper.path());
    QVERIFY(writeFile(other.path() + "/wc/x.pli", "x\n"));
    Outcome o = runThrough(m_runner, [&] {
      m_runner.executeCommand(other.path() + "/wc", "svn", {"add", "--", "x.pli"}, true);
    });
    QCOMPARE(o.kind, QString("done"));
    o = runThrough(m_runner, [&] {
      m_runner.executeCommand(other.path() + "/wc", "svn", {"commit", "-m", "x", "--", "x.pli"},
                              true);
    });
    vc->setExecutablePath(QString());
    vc->setRepositories({});
    QCOMPARE(o.kind, QString("done"));
    const QByteArray cmdline = readFile(wrapper.path() + "/cmdline.txt");
    QVERIFY(!cmdline.contains("alice"));
    QVERIFY(!cmdline.contains("--password-from-stdin"));
    const Result log = run("svn", {"log", "--xml", "--non-interactive", "--", "x.pli"},
                           other.path() + "/wc");
    const QList<SVNLog> entries = SVNLogReader(log.out).getLog();
    QCOMPARE(entries.size(), 1);
    QVERIFY(entries[0].m_author != "alice");
  }
};

QTEST_GUILESS_MAIN(TestSvnCommands)
#include "tst_vc_svn.moc"
