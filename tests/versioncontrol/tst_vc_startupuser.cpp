// The program's start-up learns the Subversion user of each working copy,
// from its repository's settings or, without one there, from the working
// copy itself; what the dialogs then do names that user: frame-range claims
// of two users on one level, the other user's lock information, and the
// default comment of an edit.

#include "preferences.h"
#include "svnlockdialog.h"
#include "svnlockframerangedialog.h"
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

class TestVcStartupUser : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile, m_config;
  std::unique_ptr<DialogBed> m_bed;
  QString m_carol;

  QString property(const QString &file) {
    return svn("alice", {"propget", "partial-lock", "--", m_bed->url + "/" + file}, m_bed->alice)
        .out.trimmed();
  }

  // Claims from..to of file in the working copy through the program's door.
  void claim(const QString &copy, const QString &file, int from, int to) {
    QVERIFY(svn("alice", {"update", "-q"}, copy).exitCode == 0);
    claimThroughDialog(copy, file, from, to);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid() && m_config.isValid());
    TEnv::setProfileDir(m_profile.path());
    QVERIFY(TEnv::setArgPathValue("CONFIG", m_config.path().toStdString()));
    Preferences::instance()->load();
    m_bed.reset(new DialogBed);
    QVERIFY(m_bed->make());
    // Nobody has told the program a user yet.
    DialogBed::as(QString());
    m_carol = m_bed->root.path() + "/carol";
    QVERIFY(checkout(m_bed->url, m_carol));
    QVERIFY(m_bed->commitFiles(m_bed->alice, {{"lvl.pli", "level"}, {"e.txt", "1"}}));

    QByteArray xml = "<?xml version=\"1.0\"?>\n<versioncontrol>\n";
    for (const auto &[name, copy] :
         QList<QPair<QString, QString>>{{"alice", m_bed->alice}, {"bob", m_bed->bob}, {"", m_carol}})
      xml += QString("<repository><name>R</name><localPath>%1</localPath>"
                     "<repoPath>%2</repoPath>%3</repository>\n")
                 .arg(copy, m_bed->url,
                      name.isEmpty() ? QString() : "<username>" + name + "</username>")
                 .toUtf8();
    QVERIFY(writeFile(m_config.path() + "/versioncontrol.xml", xml + "</versioncontrol>\n"));
    Preferences::instance()->setValue(SVNEnabled, true);

    // As the program starts.
    VersionControl::instance()->initAtStartUp();
    installVersionControlDialogs();
  }
  void cleanupTestCase() {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (qobject_cast<VersionControlDialog *>(w)) delete w;
    VersionControl::setDialogFactory(nullptr);
    m_bed.reset();
    TEnv::setArgPathValue("CONFIG", "");
    TEnv::setProfileDir(QString());
  }

  // Named in the settings, or, for a working copy of a repository on this
  // file system with no name set, the login name the client writes.
  void usersLearnedAtStartUp() {
    const QList<SVNRepository> repositories = VersionControl::instance()->getRepositories();
    QCOMPARE(repositories.size(), 3);
    QCOMPARE(repositories[0].m_username, QString("alice"));
    QCOMPARE(repositories[1].m_username, QString("bob"));
    const Result login = run("id", {"-un"});
    QCOMPARE(repositories[2].m_username, login.out.trimmed());
    QVERIFY(!repositories[2].m_username.isEmpty());
  }

  // Two users' claims on one level carry their own names, and each sees the
  // other's by name.
  void claimsNameEachUser() {
    const QString host = TSystem::getHostName();
    claim(m_bed->alice, "lvl.pli", 1, 3);
    QCOMPARE(property("lvl.pli"), QString("alice@%1:1:3").arg(host));
    claim(m_bed->bob, "lvl.pli", 5, 6);
    QCOMPARE(property("lvl.pli"), QString("alice@%1:1:3;bob@%1:5:6").arg(host));

    const QStringList claims = {QString("alice on %1 is editing frames from 1 to 3.").arg(host),
                                QString("bob on %1 is editing frames from 5 to 6.").arg(host)};
    QVERIFY(svn("alice", {"update", "-q"}, m_bed->alice).exitCode == 0);
    lockInfoShows(m_bed->alice, "lvl.pli", "bob", claims);

    // And the other way round: bob's lock information names alice.
    QVERIFY(svn("bob", {"update", "-q"}, m_bed->bob).exitCode == 0);
    lockInfoShows(m_bed->bob, "lvl.pli", "alice", claims);

    // Each claim went into the repository under its own user's name.
    const Result log = svn("alice", {"log", "-q", "-l", "2", "--", m_bed->url + "/lvl.pli"},
                           m_bed->alice);
    QVERIFY2(log.exitCode == 0, qPrintable(log.err));
    QStringList authors;
    for (const QString &line : log.out.split('\n'))
      if (line.startsWith('r')) authors << line.section('|', 1, 1).trimmed();
    QCOMPARE(authors, (QStringList{"bob", "alice"}));
  }

  // An edit with no comment typed names its user in the lock, which is hers.
  void editNamesItsUser() {
    VersionControl::instance()->lock(nullptr, m_bed->bob, {"e.txt"}, 0);
    SVNLockDialog *dialog = openedDialog<SVNLockDialog>();
    QVERIFY(dialog);
    QPointer<SVNLockDialog> guard(dialog);
    QTRY_COMPARE_WITH_TIMEOUT(text(dialog), QString("1 items to edit."), kWait);
    child<QPushButton>(dialog, "lockButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull() || !guard->isVisible(), kWait);
    const Result info = svn("alice", {"info", "--", m_bed->url + "/e.txt"}, m_bed->alice);
    QVERIFY2(info.out.contains("Lock Owner: bob"), qPrintable(info.out));
    QVERIFY2(info.out.contains("bob edit files."), qPrintable(info.out));
  }
};

QTEST_MAIN(TestVcStartupUser)
#include "tst_vc_startupuser.moc"
