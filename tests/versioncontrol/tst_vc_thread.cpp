#include "vc_fixture.h"
#include "versioncontrol.h"
#include "versioncontrolthread.h"

#include <QtTest>

#include <memory>

using namespace vcfixture;

namespace {

// The stand-in client: the first argument says what it does.
const QByteArray kClient = R"(dir=$(dirname "$0")
case "$1" in
  record)
    printf '%s\n' "$@" > "$dir/args.txt"
    tr '\0' '\n' < /proc/$$/cmdline > "$dir/cmdline.txt"
    cat > "$dir/stdin.txt"
    pwd > "$dir/pwd.txt"
    echo recorded ;;
  order) echo "$2" >> "$dir/order.txt"; echo "out $2" ;;
  status) echo "<status/>" ;;
  fail) echo "svn: E155007: '/x' is not a working copy" >&2; exit 1 ;;
  failquiet) exit 3 ;;
  crash) kill -SEGV $$ ;;
  zero) printf 'abc\000def' ;;
  lots) awk 'BEGIN { for (i = 1; i <= 30000; i++) printf "\303\251%d\n", i }' ;;
  hang) echo $$ > "$dir/hang.pid"; exec sleep 120 ;;
  *) echo "unknown $1" >&2; exit 2 ;;
esac
)";

// Collects a runner's signals on the test's thread.
struct Listener : QObject {
  QStringList done, status, errors, pieces;
  explicit Listener(VersionControlThread *runner) {
    connect(runner, &VersionControlThread::done, this, [this](const QString &t) { done << t; });
    connect(runner, &VersionControlThread::statusRetrieved, this,
            [this](const QString &t) { status << t; });
    connect(runner, &VersionControlThread::error, this, [this](const QString &t) { errors << t; });
    connect(runner, &VersionControlThread::outputRetrieved, this,
            [this](const QString &t) { pieces << t; });
  }
  int ended() const { return done.size() + status.size() + errors.size(); }
};

}  // namespace

class TestVersionControlThread : public QObject {
  Q_OBJECT

  QTemporaryDir m_client;

  QString clientFile(const QString &name) const { return m_client.path() + "/" + name; }

private slots:
  void initTestCase() {
    QVERIFY(m_client.isValid());
    QVERIFY(writeClient(m_client.path(), kClient));
  }

  void init() {
    VersionControl *vc = VersionControl::instance();
    vc->setExecutablePath(m_client.path());
    vc->setRepositories({});
    vc->setUserName(QString());
    vc->setPassword(QString());
    for (const char *f : {"args.txt", "stdin.txt", "order.txt", "pwd.txt", "cmdline.txt"})
      QFile::remove(clientFile(f));
  }

  void everyQueuedCommandRunsInOrder() {
    VersionControlThread runner;
    Listener l(&runner);
    for (const char *n : {"1", "2", "3"})
      runner.executeCommand(m_client.path(), "svn", {"order", n}, true);
    QTRY_COMPARE(l.ended(), 3);
    QCOMPARE(l.done, (QStringList{"out 1\n", "out 2\n", "out 3\n"}));
    QCOMPARE(readFile(clientFile("order.txt")), QByteArray("1\n2\n3\n"));
  }

  void statusGoesToItsOwnSignal() {
    VersionControlThread runner;
    Listener l(&runner);
    runner.getSVNStatus(m_client.path());
    QTRY_COMPARE(l.ended(), 1);
    QCOMPARE(l.status, QStringList{"<status/>\n"});
    QVERIFY(l.done.isEmpty());
  }

  void failedStatusThenCommand() {
    QVERIFY(writeClient(m_client.path(), "echo 'svn: E155007: not a working copy' >&2\nexit 1\n"));
    VersionControlThread runner;
    Listener l(&runner);
    runner.getSVNStatus(m_client.path());
    QTRY_COMPARE(l.ended(), 1);
    QVERIFY(writeClient(m_client.path(), kClient));
    runner.executeCommand(m_client.path(), "svn", {"status"}, true);
    QTRY_COMPARE(l.ended(), 2);
    QCOMPARE(l.errors, QStringList{"svn: E155007: not a working copy\n"});
    QCOMPARE(l.done, QStringList{"<status/>\n"});
    QVERIFY(l.status.isEmpty());
  }

  void statusArguments_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("showUpdates");
    QTest::addColumn<bool>("nonRecursive");
    QTest::addColumn<bool>("depthInfinity");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("folder") << QStringList() << false << false << false
                            << QStringList{"status", "-v", "--xml", "--non-interactive"};
    QTest::newRow("all options")
        << QStringList() << true << true << true
        << QStringList{"status", "-vu", "--non-recursive", "--depth", "infinity", "--xml",
                       "--non-interactive"};
    QTest::newRow("files after the end of options")
        << QStringList{"-dash.pli", "", "a@b.pli"} << false << false << false
        << QStringList{"status", "-v", "--xml", "--non-interactive", "--", "-dash.pli@",
                       "a@b.pli@"};
  }

  void statusArguments() {
    QFETCH(QStringList, files);
    QFETCH(bool, showUpdates);
    QFETCH(bool, nonRecursive);
    QFETCH(bool, depthInfinity);
    QFETCH(QStringList, expected);
    // The stand-in records its arguments when "status" is replaced by "record".
    QVERIFY(writeClient(m_client.path(), "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\""
                                         "\necho '<status/>'\n"));
    VersionControlThread runner;
    Listener l(&runner);
    runner.getSVNStatus(m_client.path(), files, showUpdates, nonRecursive, depthInfinity);
    QTRY_COMPARE(l.ended(), 1);
    QVERIFY(writeClient(m_client.path(), kClient));
    QCOMPARE(QString::fromUtf8(readFile(clientFile("args.txt"))).split('\n', Qt::SkipEmptyParts),
             expected);
  }

  void emptyProgramStoresNothingToRun() {
    VersionControlThread runner;
    Listener l(&runner);
    runner.executeCommand(m_client.path(), QString(), {"order", "never"}, true);
    QVERIFY(!runner.isRunning());
    runner.executeCommand(m_client.path(), "svn", {"order", "later"}, true);
    QTRY_COMPARE(l.ended(), 1);
    QCOMPARE(l.done, QStringList{"out later\n"});
    QCOMPARE(readFile(clientFile("order.txt")), QByteArray("later\n"));
  }

  void missingWorkingFolderRunsInTheCurrentOne() {
    VersionControlThread runner;
    Listener l(&runner);
    runner.executeCommand(m_client.path() + "/no/such/folder", "svn", {"record"}, true);
    QTRY_COMPARE(l.ended(), 1);
    QCOMPARE(QString::fromUtf8(readFile(clientFile("pwd.txt"))).trimmed(),
             QDir(QDir::currentPath()).canonicalPath());
  }

  void outputStopsAtZeroByte() {
    VersionControlThread runner;
    Listener l(&runner);
    runner.executeCommand(m_client.path(), "svn", {"zero"}, true);
    QTRY_COMPARE(l.ended(), 1);
    QCOMPARE(l.done, QStringList{"abc"});
  }

  void piecesAndDoneMakeTheWholeOutput() {
    QString expected;
    for (int i = 1; i <= 30000; ++i) expected += QString::fromUtf8("\xc3\xa9") + QString::number(i) + "\n";
    VersionControlThread runner;
    Listener l(&runner);
    runner.executeCommand(m_client.path(), "svn", {"lots"}, false);
    QTRY_COMPARE(l.ended(), 1);
    QVERIFY(!l.pieces.isEmpty());
    for (const QString &piece : l.pieces) QVERIFY(!piece.isEmpty());
    QCOMPARE(l.pieces.join(QString()) + l.done.value(0), expected);
  }

  void failures_data() {
    QTest::addColumn<QString>("clientFolder");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("expectedStart");
    QTest::newRow("standard error") << "" << "fail" << "svn: E155007: '/x' is not a working copy\n";
    QTest::newRow("silent failure") << "" << "failquiet" << "\"CLIENT/svn\" ended with exit code 3.";
    QTest::newRow("crash") << "" << "crash" << "\"CLIENT/svn\" crashed.";
    QTest::newRow("missing client") << "EMPTY" << "order" << "Unable to launch \"EMPTY/svn\": ";
  }

  void failures() {
    QFETCH(QString, clientFolder);
    QFETCH(QString, action);
    QFETCH(QString, expectedStart);
    QTemporaryDir empty;
    if (clientFolder == "EMPTY") VersionControl::instance()->setExecutablePath(empty.path());
    expectedStart.replace("CLIENT", m_client.path()).replace("EMPTY", empty.path());
    VersionControlThread runner;
    Listener l(&runner);
    runner.executeCommand(m_client.path(), "svn", {action}, true);
    QTRY_COMPARE(l.ended(), 1);
    QCOMPARE(l.errors.size(), 1);
    QVERIFY2(l.errors[0].startsWith(expectedStart), qPrintable(l.errors[0]));
    if (clientFolder == "EMPTY") QVERIFY(l.errors[0].size() > expectedStart.size());
    // A failure ends only its own command.
    VersionControl::instance()->setExecutablePath(m_client.path());
    runner.executeCommand(m_client.path(), "svn", {"order", "next"}, true);
    QTRY_COMPARE(l.ended(), 2);
    QCOMPARE(l.done, QStringList{"out next\n"});
  }

  void destroyingAnIdleRunner() {
    { VersionControlThread never; }
    auto runner = std::make_unique<VersionControlThread>();
    Listener l(runner.get());
    runner->executeCommand(m_client.path(), "svn", {"order", "1"}, true);
    QTRY_COMPARE(l.ended(), 1);
    runner.reset();  // wakes the sleeping worker, which ends
  }

  void destroyingKillsTheRunningCommand() {
    QFile::remove(clientFile("hang.pid"));
    auto runner = std::make_unique<VersionControlThread>();
    Listener l(runner.get());
    runner->executeCommand(m_client.path(), "svn", {"hang"}, true);
    QTRY_VERIFY(!readFile(clientFile("hang.pid")).isEmpty());
    const QByteArray pid = readFile(clientFile("hang.pid")).trimmed();
    runner.reset();
    QVERIFY(!QFileInfo::exists("/proc/" + QString::fromLatin1(pid)));
    QCoreApplication::processEvents();
    QCOMPARE(l.ended(), 0);
  }

  // The password never shows among the arguments of the started process.
  void credentials_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QByteArray>("stdinText");
    QTest::newRow("none") << "" << "" << QStringList{"record", "x"}
                          << QStringList{"record", "x", "--non-interactive"} << QByteArray();
    QTest::newRow("both") << "alice" << "s3cr3t pass" << QStringList{"record", "x"}
                          << QStringList{"record", "x", "--username", "alice",
                                         "--password-from-stdin", "--no-auth-cache",
                                         "--non-interactive"}
                          << QByteArray("s3cr3t pass\n");
    // Without a password the client may use the one it keeps for the user.
    QTest::newRow("user only") << "alice" << "" << QStringList{"record"}
                               << QStringList{"record", "--username", "alice",
                                              "--non-interactive"}
                               << QByteArray();
    QTest::newRow("password only") << "" << "pw" << QStringList{"record"}
                                   << QStringList{"record", "--username", "",
                                                  "--password-from-stdin", "--no-auth-cache",
                                                  "--non-interactive"}
                                   << QByteArray("pw\n");
    QTest::newRow("options before the end of options")
        << "bob" << "pw" << QStringList{"record", "-m", "c", "--", "-f.pli"}
        << QStringList{"record", "-m", "c", "--username", "bob", "--password-from-stdin",
                       "--no-auth-cache", "--non-interactive", "--", "-f.pli"}
        << QByteArray("pw\n");
  }

  void credentials() {
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QStringList, args);
    QFETCH(QStringList, expected);
    QFETCH(QByteArray, stdinText);
    VersionControl::instance()->setUserName(user);
    VersionControl::instance()->setPassword(password);
    VersionControlThread runner;
    Listener l(&runner);
    runner.executeCommand(m_client.path(), "svn", args, true);
    QTRY_COMPARE(l.ended(), 1);
    QCOMPARE(l.done, QStringList{"recorded\n"});
    QCOMPARE(QString::fromUtf8(readFile(clientFile("args.txt"))).split('\n').mid(0, expected.size()),
             expected);
    QCOMPARE(readFile(clientFile("stdin.txt")), stdinText);
    const QByteArray cmdline = readFile(clientFile("cmdline.txt"));
    QVERIFY(cmdline.contains("record"));
    if (!password.isEmpty()) QVERIFY(!cmdline.contains(password.toUtf8()));
  }

  // Credentials reach only the repository whose local folder holds the
  // command's folder, folder names compared whole.
  void credentialsStayWithTheirRepository_data() {
    QTest::addColumn<QString>("credentialsFrom");
    QTest::addColumn<QString>("runIn");
    QTest::addColumn<QString>("expectedUser");
    QTest::newRow("same repository") << "A/scenes" << "A" << "userA";
    QTest::newRow("other repository") << "A" << "B" << "";
    QTest::newRow("name that only starts alike") << "A" << "AB" << "";
    QTest::newRow("outside every repository") << "A" << "elsewhere" << "";
    QTest::newRow("B itself") << "B/x" << "B/x" << "userB";
  }

  void credentialsStayWithTheirRepository() {
    QFETCH(QString, credentialsFrom);
    QFETCH(QString, runIn);
    QFETCH(QString, expectedUser);
    QTemporaryDir root;
    for (const char *f : {"A/scenes", "B/x", "AB", "elsewhere"}) QDir().mkpath(root.path() + "/" + f);
    SVNRepository a, b;
    a.m_localPath = root.path() + "/A";
    a.m_username  = "userA";
    a.m_password  = "passA";
    b.m_localPath = root.path() + "/B";
    b.m_username  = "userB";
    b.m_password  = "passB";
    VersionControl *vc = VersionControl::instance();
    vc->setRepositories({a, b});
    setVersionControlCredentials(root.path() + "/" + credentialsFrom);
    VersionControlThread runner;
    Listener l(&runner);
    runner.executeCommand(root.path() + "/" + runIn, "svn", {"record"}, true);
    QTRY_COMPARE(l.ended(), 1);
    const QStringList args = QString::fromUtf8(readFile(clientFile("args.txt"))).split('\n');
    const QByteArray input = readFile(clientFile("stdin.txt"));
    if (expectedUser.isEmpty()) {
      QVERIFY(!args.contains("--username"));
      QVERIFY(input.isEmpty());
    } else {
      QCOMPARE(args.value(args.indexOf("--username") + 1), expectedUser);
      QCOMPARE(input, expectedUser == "userA" ? QByteArray("passA\n") : QByteArray("passB\n"));
    }
  }
};

QTEST_GUILESS_MAIN(TestVersionControlThread)
#include "tst_vc_thread.moc"
