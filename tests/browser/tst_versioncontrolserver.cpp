// Two users of a repository served by svnserve, whose entries in
// "versioncontrol.xml" name no user: after start-up the folder tree shows
// each user's own lock as "Edited" and own frame-range claim as "Partially
// Edited", and the other user's as "Locked" and "Partially Locked".

#include "dirtreefixture.h"

#include "../versioncontrol/svnserve_fixture.h"
#include "rkitemlistmodel.h"
#include "tsystem.h"
#include "versioncontrol.h"
#include "versioncontrolnodes.h"

class VersionControlServerTest : public QObject {
  Q_OBJECT

  vcfixture::ServedRepository m_server;

private slots:
  void initTestCase() {
    DirTreeFixture::setUp();
    QVERIFY(m_server.make());
    const QString host = TSystem::getHostName();
    const QString alice = m_server.copy("alice");
    for (const char *name : {"a.txt", "b.txt", "lvl.pli"})
      QVERIFY(vcfixture::writeFile(alice + "/" + name, name));
    QVERIFY(m_server.as("alice", {"add", "-q", "--", "a.txt", "b.txt", "lvl.pli"}).exitCode == 0);
    QVERIFY(m_server.as("alice", {"commit", "-q", "-m", "add"}).exitCode == 0);
    // Alice edits a.txt and frames 1 to 3 of the level, bob edits b.txt.
    QVERIFY(m_server.as("alice", {"lock", "-q", "-m", host + ":", "--", "a.txt"}).exitCode == 0);
    QVERIFY(m_server.as("alice", {"propset", "-q", "partial-lock", "alice@" + host + ":1:3", "--",
                                  "lvl.pli"})
                .exitCode == 0);
    QVERIFY(m_server.as("alice", {"commit", "-q", "-m", "claim", "--", "lvl.pli"}).exitCode == 0);
    QVERIFY(m_server.as("bob", {"update", "-q"}).exitCode == 0);
    QVERIFY(m_server.as("bob", {"lock", "-q", "-m", host + ":", "--", "b.txt"}).exitCode == 0);
    QVERIFY(m_server.as("alice", {"update", "-q"}).exitCode == 0);

    QByteArray xml = "<versioncontrol>\n<svnPath>" + m_server.clientFolder.toUtf8() +
                     "</svnPath>\n";
    for (const QString &user : QStringList{"alice", "bob"})
      xml += QString("<repository><name>%1</name><localPath>%2</localPath>"
                     "<repoPath>%3</repoPath></repository>\n")
                 .arg(user, m_server.copy(user), m_server.url)
                 .toUtf8();
    QVERIFY(vcfixture::writeFile(TEnv::getConfigDir().getQString() + "/versioncontrol.xml",
                                 xml + "</versioncontrol>\n"));
    QVERIFY(Preferences::instance()->setValue(SVNEnabled, true, false));
    VersionControl::instance()->initAtStartUp();
  }
  void cleanupTestCase() {
    VersionControl::instance()->setRepositories({});
    VersionControl::instance()->setExecutablePath(QString());
    DirTreeFixture::tearDown();
  }

  void ownAndOthersEdits_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("level");
    QTest::newRow("alice") << "alice" << int(RkItemListModel::VC_Edited)
                           << int(RkItemListModel::VC_Locked)
                           << int(RkItemListModel::VC_PartialEdited);
    QTest::newRow("bob") << "bob" << int(RkItemListModel::VC_Locked)
                         << int(RkItemListModel::VC_Edited)
                         << int(RkItemListModel::VC_PartialLocked);
  }

  void ownAndOthersEdits() {
    QFETCH(QString, user);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, level);
    auto node = [&user] {
      return dynamic_cast<RkDirVersionControlNode *>(
          RkDirModel::instance()->getNode(DirTreeFixture::topEntry(user)));
    };
    QVERIFY(node());
    RkDirTreeView view;
    view.show();
    view.setRefreshVersionControlEnabled(true);
    view.refreshVersionControl(node());
    QTRY_VERIFY_WITH_TIMEOUT(view.refreshVersionControlEnabled(), 60000);
    QVERIFY(node());
    const QString copy = m_server.copy(user);
    QCOMPARE(int(view.getItemVersionControlStatus(node(), TFilePath(copy + "/a.txt"))), a);
    QCOMPARE(int(view.getItemVersionControlStatus(node(), TFilePath(copy + "/b.txt"))), b);
    QCOMPARE(int(view.getItemVersionControlStatus(node(), TFilePath(copy + "/lvl.pli"))), level);
  }
};

DIRTREE_TEST_MAIN(VersionControlServerTest)
#include "tst_versioncontrolserver.moc"
