// Start-up with Subversion enabled: the working copies configured in
// "versioncontrol.xml" are read, a missing one's folder is made, and each
// shows in the folder tree with the status that svn gives its files.

#include "dirtreefixture.h"

#include "../versioncontrol/vc_fixture.h"
#include "versioncontrol.h"
#include "versioncontrolnodes.h"

#include "rkitemlistmodel.h"
#include "tproject.h"

#include <QStandardPaths>

#include <algorithm>
#include <memory>

class VersionControlStartupTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_svn;
  QString m_url;

  QString wc() const { return m_svn.path() + "/wc"; }
  QString missingWc() const { return m_svn.path() + "/later/wc"; }

private slots:
  void initTestCase() {
    DirTreeFixture::setUp();
    QVERIFY(!QStandardPaths::findExecutable("svnadmin").isEmpty());
    m_url = vcfixture::createRepository(m_svn.path());
    QVERIFY(!m_url.isEmpty());
    QVERIFY(vcfixture::checkout(m_url, wc()));
    QVERIFY(vcfixture::writeFile(wc() + "/kept.png", "1"));
    QVERIFY(vcfixture::writeFile(wc() + "/changed.png", "1"));
    QVERIFY(vcfixture::svn("me", {"add", "--", "kept.png", "changed.png"}, wc()).exitCode == 0);
    QVERIFY(vcfixture::svn("me", {"commit", "-m", "add"}, wc()).exitCode == 0);
    QVERIFY(vcfixture::writeFile(wc() + "/changed.png", "2"));

    // What a user writes into the configuration folder.
    const QString xml =
        QString("<versioncontrol>\n"
                "<repository><name>studio</name><localPath>%1</localPath>"
                "<repoPath>%2</repoPath></repository>\n"
                "<repository><name>later</name><localPath>%3</localPath>"
                "<repoPath>%2</repoPath></repository>\n"
                "</versioncontrol>\n")
            .arg(wc(), m_url, missingWc());
    QVERIFY(vcfixture::writeFile(TEnv::getConfigDir().getQString() + "/versioncontrol.xml",
                                 xml.toUtf8()));
  }
  void cleanupTestCase() {
    VersionControl::instance()->setRepositories({});
    DirTreeFixture::tearDown();
  }

  // Off, start-up reads nothing; on, it reads both repositories, makes the
  // missing folder and makes both roots of projects.
  void startUpReadsTheSettings() {
    QVERIFY(Preferences::instance()->setValue(SVNEnabled, false, false));
    VersionControl::instance()->initAtStartUp();
    QVERIFY(VersionControl::instance()->getRepositories().isEmpty());
    QVERIFY(!QFileInfo::exists(missingWc()));

    QVERIFY(Preferences::instance()->setValue(SVNEnabled, true, false));
    VersionControl::instance()->initAtStartUp();
    const QList<SVNRepository> repositories = VersionControl::instance()->getRepositories();
    QCOMPARE(repositories.size(), 2);
    QCOMPARE(repositories[0].m_localPath, wc());
    QVERIFY(QFileInfo(missingWc()).isDir());
    const std::vector<TFilePath> roots = TProjectManager::instance()->getProjectsRoots();
    for (const QString &folder : {wc(), missingWc()})
      QVERIFY2(std::find(roots.begin(), roots.end(), TFilePath(folder)) != roots.end(),
               qPrintable(folder));
  }

  // The folder tree, built after start-up, shows the working copy; a
  // refresh gives its files the status svn gives them.
  void treeShowsTheWorkingCopy() {
    const QModelIndex studio = DirTreeFixture::topEntry("studio");
    QVERIFY(studio.isValid());
    QVERIFY(DirTreeFixture::topEntry("later").isValid());
    auto *node =
        dynamic_cast<RkDirVersionControlNode *>(RkDirModel::instance()->getNode(studio));
    QVERIFY(node);
    QCOMPARE(node->getPath(), TFilePath(wc()));

    RkDirTreeView view;
    view.show();
    view.setRefreshVersionControlEnabled(true);
    view.refreshVersionControl(node);
    QTRY_VERIFY_WITH_TIMEOUT(view.refreshVersionControlEnabled(), 20000);
    node = dynamic_cast<RkDirVersionControlNode *>(
        RkDirModel::instance()->getNode(DirTreeFixture::topEntry("studio")));
    QVERIFY(node);
    const vcfixture::Result status = vcfixture::svn("me", {"status", "--", "changed.png"}, wc());
    QVERIFY(status.out.startsWith("M "));
    QCOMPARE(int(view.getItemVersionControlStatus(node, TFilePath(wc() + "/changed.png"))),
             int(RkItemListModel::VC_Modified));
    QCOMPARE(int(view.getItemVersionControlStatus(node, TFilePath(wc() + "/kept.png"))),
             int(RkItemListModel::VC_ReadOnly));
  }
};

DIRTREE_TEST_MAIN(VersionControlStartupTest)
#include "tst_versioncontrolstartup.moc"
