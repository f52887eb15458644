// Two users of a repository served by svnserve, whose entries in
// "versioncontrol.xml" name no user: start-up learns each one from the
// credentials their client keeps for that server, and what the dialogs then
// do names them: frame-range claims, the other user's lock information and
// the default comment of an edit. Every command the program runs has its
// options before the "--" that ends them.

#include "preferences.h"
#include "svnlockdialog.h"
#include "svnlockframerangedialog.h"
#include "svnserve_fixture.h"
#include "tenv.h"
#include "tsystem.h"
#include "vcdialog_fixture.h"
#include "versioncontroldialogs.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace vcfixture;

class TestVcServerUser : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile, m_config;
  ServedRepository m_server;
  QList<QStringList> m_startUp;  // what the client ran at start-up

  // The options of every command the program ran came before the "--"
  // after which everything is a path or a value; no password was among them.
  static void audit(const QList<QStringList> &commands) {
    for (const QStringList &args : commands) {
      const QString line = args.join(' ');
      const int end      = args.indexOf("--");
      for (int i = end + 1; end >= 0 && i < args.size(); ++i)
        QVERIFY2(!args[i].startsWith("--"), qPrintable(line));
      for (const QString &user : QStringList{"alice", "bob"})
        QVERIFY2(!line.contains(ServedRepository::password(user)), qPrintable(line));
    }
  }

  QString property(const QString &file) {
    return m_server.as("alice", {"propget", "partial-lock", "--", m_server.url + "/" + file})
        .out.trimmed();
  }

  // Claims from..to of the level through the program's door, as user.
  void claim(const QString &user, const QString &file, int from, int to) {
    QVERIFY(m_server.as(user, {"update", "-q"}).exitCode == 0);
    claimThroughDialog(m_server.copy(user), file, from, to);
  }

  // The lock information of the level as user: both claims by name.
  void seesBothClaims(const QString &user, const QString &other) {
    const QString host = TSystem::getHostName();
    QVERIFY(m_server.as(user, {"update", "-q"}).exitCode == 0);
    lockInfoShows(m_server.copy(user), "lvl.pli", other,
                  {QString("alice on %1 is editing frames from 1 to 3.").arg(host),
                   QString("bob on %1 is editing frames from 5 to 6.").arg(host)});
  }

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid() && m_config.isValid());
    TEnv::setProfileDir(m_profile.path());
    QVERIFY(TEnv::setArgPathValue("CONFIG", m_config.path().toStdString()));
    Preferences::instance()->load();
    QVERIFY(m_server.make());
    const QString alice = m_server.copy("alice");
    QVERIFY(writeFile(alice + "/lvl.pli", "level") && writeFile(alice + "/e.txt", "1"));
    QVERIFY(m_server.as("alice", {"add", "-q", "--", "lvl.pli", "e.txt"}).exitCode == 0);
    QVERIFY(m_server.as("alice", {"commit", "-q", "-m", "setup"}).exitCode == 0);
    QVERIFY(m_server.as("bob", {"update", "-q"}).exitCode == 0);
    // Carol's client keeps a credential of another server of this host only.
    const QString carol = m_server.copy("carol");
    QVERIFY(m_server.as("carol", {"checkout", "-q", "--no-auth-cache", "--username", "alice",
                                  "--password-from-stdin", "--", m_server.url, carol},
                        QString(m_server.root.path()),
                        ServedRepository::password("alice").toUtf8() + "\n")
                .exitCode == 0);
    QVERIFY(m_server.keepCredential("carol", "<svn://127.0.0.1:1> elsewhere", "mallory"));
    QVERIFY(m_server.as("carol", {"auth"}).out.contains("Username: mallory"));

    // The client folder is named in the settings; no user is. A password
    // written there is not taken: the client keeps its users' own.
    QByteArray xml = "<?xml version=\"1.0\"?>\n<versioncontrol>\n<svnPath>" +
                     m_server.clientFolder.toUtf8() + "</svnPath>\n";
    for (const QString &user : QStringList{"alice", "bob", "carol"})
      xml += QString("<repository><name>%1</name><localPath>%2</localPath>"
                     "<repoPath>%3</repoPath>%4</repository>\n")
                 .arg(user, m_server.copy(user), m_server.url,
                      user == "alice" ? "<password>" + ServedRepository::password(user) +
                                            "</password>"
                                      : QString())
                 .toUtf8();
    QVERIFY(writeFile(m_config.path() + "/versioncontrol.xml", xml + "</versioncontrol>\n"));
    Preferences::instance()->setValue(SVNEnabled, true);
    m_server.clearLog();

    // As the program starts.
    VersionControl::instance()->initAtStartUp();
    m_startUp = m_server.commands();
    m_server.clearLog();
    installVersionControlDialogs();
  }
  void cleanupTestCase() {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (qobject_cast<VersionControlDialog *>(w)) delete w;
    VersionControl::setDialogFactory(nullptr);
    VersionControl::instance()->setExecutablePath(QString());
    TEnv::setArgPathValue("CONFIG", "");
    TEnv::setProfileDir(QString());
  }

  // Each working copy's user is the one its client logged in with; a
  // credential of another server on the same host names nobody here.
  void usersLearnedAtStartUp() {
    const QList<SVNRepository> repositories = VersionControl::instance()->getRepositories();
    QCOMPARE(repositories.size(), 3);
    QCOMPARE(repositories[0].m_username, QString("alice"));
    QCOMPARE(repositories[1].m_username, QString("bob"));
    QCOMPARE(repositories[2].m_username, QString());
    QVERIFY(repositories[0].m_password.isEmpty() && repositories[1].m_password.isEmpty());
    // Asked of each working copy, offline.
    QCOMPARE(m_startUp.size(), 6);
    for (const QStringList &args : m_startUp)
      QVERIFY2(args.value(0) == "info" || args.value(0) == "auth", qPrintable(args.join(' ')));
    audit(m_startUp);
  }

  // Two users' claims on one level carry their own names, and each sees the
  // other's by name.
  void claimsNameEachUser() {
    const QString host = TSystem::getHostName();
    claim("alice", "lvl.pli", 1, 3);
    QCOMPARE(property("lvl.pli"), QString("alice@%1:1:3").arg(host));
    claim("bob", "lvl.pli", 5, 6);
    QCOMPARE(property("lvl.pli"), QString("alice@%1:1:3;bob@%1:5:6").arg(host));
    seesBothClaims("alice", "bob");
    seesBothClaims("bob", "alice");

    const Result log =
        m_server.as("alice", {"log", "-q", "-l", "2", "--", m_server.url + "/lvl.pli"});
    QVERIFY2(log.exitCode == 0, qPrintable(log.err));
    QStringList authors;
    for (const QString &line : log.out.split('\n'))
      if (line.startsWith('r')) authors << line.section('|', 1, 1).trimmed();
    QCOMPARE(authors, (QStringList{"bob", "alice"}));
  }

  // An edit with no comment typed names its user in the lock, which is his.
  void editNamesItsUser() {
    VersionControl::instance()->lock(nullptr, m_server.copy("bob"), {"e.txt"}, 0);
    SVNLockDialog *dialog = openedDialog<SVNLockDialog>();
    QVERIFY(dialog);
    QPointer<SVNLockDialog> guard(dialog);
    QTRY_COMPARE_WITH_TIMEOUT(text(dialog), QString("1 items to edit."), kWait);
    child<QPushButton>(dialog, "lockButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull() || !guard->isVisible(), kWait);
    const Result info = m_server.as("alice", {"info", "--", m_server.url + "/e.txt"});
    QVERIFY2(info.out.contains("Lock Owner: bob"), qPrintable(info.out));
    QVERIFY2(info.out.contains("bob edit files."), qPrintable(info.out));
  }

  void cleanup() {
    const QList<QStringList> commands = m_server.commands();
    m_server.clearLog();
    audit(commands);
  }
};

QTEST_MAIN(TestVcServerUser)
#include "tst_vc_serveruser.moc"
