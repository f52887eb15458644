// The browser's Subversion commands over real working copies of a local
// repository: which dialog each command opens, on which folder, with which
// entries (a sequence's frame files and no look-alikes, companions, scene
// icons, the repository's missing frames), with the credentials of the
// folder's own repository; the open-scene check; the frame-range copies;
// and what a finished command refreshes.

#include "filebrowserfixture.h"
#include "fileselection.h"
#include "filebrowsermodel.h"
#include "rkdirtreeview.h"
#include "rkitemview.h"
#include "svnlockinfodialog.h"
#include "versioncontrol.h"
#include "versioncontroldialogs.h"
#include "versioncontrolnodes.h"
#include "versioncontroltimeline.h"

#include "../versioncontrol/vc_fixture.h"
#include "dialogs.h"
#include "kravoscene.h"
#include "tlevelset.h"
#include "tscenehandle.h"
#include "tsystem.h"
#include "txshsimplelevel.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>

namespace {

struct OpenedDialog {
  QString className;
  QString workingDir;
  QVariantList args;
  QString userName;  // the front end's user when the dialog was asked for
};

QList<OpenedDialog> &openedDialogs() {
  static QList<OpenedDialog> opened;
  return opened;
}

// Records what the front end is asked to open; opens nothing.
void installRecordingDialogs() {
  VersionControl::setDialogFactory([](const QString &className, QWidget *, const QString &dir,
                                      const QVariantList &args) -> QDialog * {
    openedDialogs().append({className, dir, args, VersionControl::instance()->getUserName()});
    return nullptr;
  });
}

QStringList frames(const QString &name, int count) {
  QStringList names;
  for (int i = 1; i <= count; ++i) names << QString("%1.%2.png").arg(name).arg(i, 4, 10, QChar('0'));
  return names;
}

}  // namespace

class TstBrowserVersionControl : public QObject {
  Q_OBJECT

  QString m_url;
  QString m_wc;       // a plain working copy, repository "Shots" (user alice)
  QString m_project;  // a working copy that is a project, repository "Book" (user paul)
  FileBrowser *m_browser = nullptr;

  RkDirVersionControlNode *currentNode() const {
    return dynamic_cast<RkDirVersionControlNode *>(m_browser->getFolderTree()->getCurrentNode());
  }

  // Shows the folder and selects the named items, in item order.
  bool select(const QString &folder, const QStringList &names) {
    m_browser->setFolder(TFilePath(folder), true, true);
    m_browser->refreshCurrentFolderItems();
    if (!currentNode()) return false;
    std::vector<TFilePath> paths;
    for (const QString &name : names) paths.push_back(TFilePath(folder + "/" + name));
    m_browser->selectItems(paths);
    return int(m_browser->getSelection()->getSelectedFiles().size()) == names.size();
  }

  // The working copy's folder brought up to date, the files gone removed,
  // shown with the status svn gives it then.
  void showWithoutFiles(const QString &folder, const QStringList &gone) {
    QVERIFY(vcfixture::svn("alice", {"update", "-q"}, folder).exitCode == 0);
    for (const QString &name : gone) QVERIFY(QFile::remove(folder + "/" + name));
    m_browser->show();
    m_browser->setFolder(TFilePath(folder), true, true);
    RkDirTreeView *tree = m_browser->getFolderTree();
    QVERIFY(currentNode());
    QTRY_VERIFY_WITH_TIMEOUT(tree->refreshVersionControlEnabled(), 60000);
    tree->refreshVersionControl(currentNode());
    QTRY_VERIFY_WITH_TIMEOUT(tree->refreshVersionControlEnabled(), 60000);
    m_browser->refreshCurrentFolderItems();
  }

  void run(const char *slot) {
    openedDialogs().clear();
    RkGui::ScriptedAnswers::clear();
    QVERIFY(QMetaObject::invokeMethod(m_browser, slot));
  }

  static void putStatus(RkDirVersionControlNode *node, const QString &name,
                        const QString &revision, unsigned from = 0, unsigned to = 0) {
    SVNStatus s;
    s.m_path            = name;
    s.m_item            = "normal";
    s.m_workingRevision = revision;
    s.m_editFrom        = from;
    s.m_editTo          = to;
    s.m_isLocked        = true;
    s.m_lockOwner       = "bob";
    s.m_lockHostName    = "studio-7";
    s.m_lockComment     = "fixing the walk";
    s.m_lockDate        = "2026-05-04T10:20:30.123456Z";
    node->insertVersionControlStatus(name, s);
  }

private slots:
  void initTestCase() {
    if (QStandardPaths::findExecutable("svn").isEmpty() ||
        QStandardPaths::findExecutable("svnadmin").isEmpty())
      QSKIP("svn and svnadmin are needed");
    const QString base = fileBrowserHome()->files("vc");
    m_url              = vcfixture::createRepository(base);
    QVERIFY(!m_url.isEmpty());
    m_wc      = base + "/shots";
    m_project = base + "/book";
    QVERIFY(vcfixture::checkout(m_url, m_wc));
    QVERIFY(vcfixture::checkout(m_url, m_project));

    QStringList names = frames("walk", 3);
    names << "walk_0001.png" << "xwalk.12.pngx" << "walk.00001.png" << "a.pli" << "a_hooks.xml"
          << "b.wbn" << "b.qsd" << "shot1.zmr" << "scene_icons/shot1.png" << "plain.zmr"
          << "cam.mpath";
    for (const QString &name : names)
      QVERIFY(vcfixture::writeFile(m_wc + "/" + name, name.toUtf8()));
    QVERIFY(vcfixture::writeFile(m_project + "/c.pli", "c"));
    // A committed sequence in a folder of its own.
    for (const QString &name : frames("run", 3))
      QVERIFY(vcfixture::writeFile(m_wc + "/takes/" + name, name.toUtf8()));
    QVERIFY(vcfixture::svn("alice", {"add", "-q", "--", "takes"}, m_wc).exitCode == 0);
    QVERIFY(vcfixture::svn("alice", {"commit", "-q", "-m", "add takes", "--", "takes"}, m_wc)
                .exitCode == 0);
    // The second working copy is a project.
    QVERIFY(vcfixture::writeFile(m_project + "/book.zmrproject", "<project/>"));
    QVERIFY(TProjectManager::instance()->isProject(TFilePath(m_project)));

    QList<SVNRepository> repositories;
    repositories.append({"Shots", m_wc, m_url, "alice", "a-secret"});
    repositories.append({"Book", m_project, m_url, "paul", "p-secret"});
    VersionControl::instance()->setRepositories(repositories);
    RkDirModel::instance()->forceRefresh();
    installRecordingDialogs();
    VersionControl::setCurrentSceneGetter(
        [] { return TApp::instance()->getCurrentScene()->getScene(); });

    m_browser = new FileBrowser(nullptr, Qt::WindowFlags(), false, true);
    m_browser->resize(900, 600);
  }

  void cleanupTestCase() {
    delete m_browser;
    VersionControl::setDialogFactory(nullptr);
    VersionControl::setCurrentSceneGetter(nullptr);
  }

  // Each command on the whole selection: its dialog, the working folder and
  // the entries, sequences by their own frame files only.
  void commandOpensDialog_data() {
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QVariantList>("args");

    // The level's files by the rule it is read with: "walk.00001.png" is its
    // frame 1 too, "walk_0001.png" is not where "walk.0001.png" is.
    const QStringList walk = QStringList{"walk.00001.png"} + frames("walk", 3);
    const QStringList pli  = {"a.pli", "a_hooks.xml"};
    QTest::newRow("edit") << "editVersionControl" << QStringList{"a.pli"} << "SVNLockDialog"
                          << QVariantList{pli, true, 0};
    QTest::newRow("unlock wbn with its palette")
        << "unlockVersionControl" << QStringList{"b.wbn"} << "SVNLockDialog"
        << QVariantList{QStringList{"b.wbn", "b.qsd"}, false, 0};
    QTest::newRow("put sequence and pli")
        << "putVersionControl" << QStringList{"a.pli", "walk..png"} << "SVNCommitDialog"
        << QVariantList{pli + walk, false, 0};
    QTest::newRow("revert") << "revertVersionControl" << QStringList{"cam.mpath"}
                            << "SVNRevertDialog"
                            << QVariantList{QStringList{"cam.mpath"}, false, 0};
    QTest::newRow("delete sequence leaves look-alikes")
        << "deleteVersionControl" << QStringList{"walk..png"} << "SVNDeleteDialog"
        << QVariantList{walk, false, 0};
    QTest::newRow("get scene with icon")
        << "getVersionControl" << QStringList{"shot1.zmr"} << "SVNUpdateDialog"
        << QVariantList{QStringList{"shot1.zmr", "scene_icons/shot1.png"}, 1, false, false,
                        false};
    QTest::newRow("get revision of scene without icon")
        << "getRevisionVersionControl" << QStringList{"plain.zmr"} << "SVNUpdateDialog"
        << QVariantList{QStringList{"plain.zmr"}, 0, false, true, false};
    QTest::newRow("edit frame range of sequence")
        << "editFrameRangeVersionControl" << QStringList{"walk..png"}
        << "SVNLockMultiFrameRangeDialog" << QVariantList{walk};
    QTest::newRow("unlock frame range of pli")
        << "unlockFrameRangeVersionControl" << QStringList{"a.pli"} << "SVNUnlockFrameRangeDialog"
        << QVariantList{"a.pli"};
    QTest::newRow("unlock frame range of sequence")
        << "unlockFrameRangeVersionControl" << QStringList{"walk..png"}
        << "SVNUnlockMultiFrameRangeDialog" << QVariantList{walk};
    QTest::newRow("frame range info of pli")
        << "showFrameRangeLockInfo" << QStringList{"a.pli"} << "SVNFrameRangeLockInfoDialog"
        << QVariantList{"a.pli"};
    QTest::newRow("frame range info of sequence")
        << "showFrameRangeLockInfo" << QStringList{"walk..png"}
        << "SVNMultiFrameRangeLockInfoDialog" << QVariantList{walk};
    QTest::newRow("put frame range keeps the level name")
        << "putFrameRangeVersionControl" << QStringList{"walk..png"}
        << "SVNCommitFrameRangeDialog" << QVariantList{"walk..png"};
  }

  void commandOpensDialog() {
    QFETCH(QString, slot);
    QFETCH(QStringList, selected);
    QFETCH(QString, dialog);
    QFETCH(QVariantList, args);
    QVERIFY(select(m_wc, selected));
    run(qPrintable(slot));
    QCOMPARE(openedDialogs().size(), 1);
    QCOMPARE(openedDialogs()[0].className, dialog);
    QCOMPARE(openedDialogs()[0].workingDir, m_wc);
    QCOMPARE(openedDialogs()[0].args, args);
  }

  // Frames the repository has and the folder lacks stand for a sequence
  // that is not on disk, underscore-numbered ones too; a look-alike missing
  // entry does not.
  void missingSequenceListsRepositoryFrames() {
    m_browser->setFolder(TFilePath(m_wc), true, true);
    RkDirVersionControlNode *node = currentNode();
    QVERIFY(node);
    for (const char *name : {"gone.0001.png", "gone.0002.png", "gone_0003.png", "xgone.0004.png"}) {
      SVNStatus s;
      s.m_path       = name;
      s.m_item       = "none";
      s.m_repoStatus = "added";
      node->insertVersionControlStatus(name, s);
    }
    QVERIFY(select(m_wc, {"gone..png"}));
    run("getVersionControl");
    QCOMPARE(openedDialogs().size(), 1);
    QCOMPARE(openedDialogs()[0].args.value(0).toStringList(),
             QStringList({"gone.0001.png", "gone.0002.png", "gone_0003.png"}));
    // The frame-range commands take the frames on disk only: none.
    run("editFrameRangeVersionControl");
    QCOMPARE(openedDialogs().size(), 1);
    QCOMPARE(openedDialogs()[0].args, QVariantList{QStringList()});
  }

  // New statuses of the folder shown (the tree's signal after an answer)
  // list the files only the repository has, without leaving the folder.
  void newStatusesListMissingFiles() {
    m_browser->setFolder(TFilePath(m_wc), true, true);
    RkDirVersionControlNode *node = currentNode();
    QVERIFY(node);
    auto listed = [this] {
      for (const FileBrowser::Item &item : m_browser->getItems())
        if (item.m_path.withoutParentDir().getQString() == "fresh.png") return true;
      return false;
    };
    QVERIFY(!listed());
    SVNStatus s;
    s.m_path       = "fresh.png";
    s.m_item       = "none";
    s.m_repoStatus = "added";
    node->insertVersionControlStatus("fresh.png", s);
    emit m_browser->getFolderTree()->currentNodeChanged();
    QVERIFY(listed());
  }

  // A committed sequence whose frames are gone from the disk, some or all,
  // is listed once, as svn's status of its frames tells: to update while
  // some are here, missing when none is.
  void sequenceWithMissingFramesListedOnce_data() {
    QTest::addColumn<QStringList>("gone");
    QTest::addColumn<int>("status");
    QTest::newRow("one frame") << QStringList{"run.0002.png"} << int(RkItemListModel::VC_ToUpdate);
    QTest::newRow("every frame") << frames("run", 3) << int(RkItemListModel::VC_Missing);
  }

  void sequenceWithMissingFramesListedOnce() {
    QFETCH(QStringList, gone);
    QFETCH(int, status);
    const QString folder = m_wc + "/takes";
    showWithoutFiles(folder, gone);
    if (QTest::currentTestFailed()) return;
    m_browser->hide();

    const TFilePath level(folder + "/run..png");
    QList<int> rows;
    for (int i = 0; i < int(m_browser->getItems().size()); ++i)
      if (m_browser->getItems()[size_t(i)].m_path == level) rows << i;
    QCOMPARE(rows.size(), 1);
    QCOMPARE(m_browser->getItemData(rows[0], RkItemListModel::VersionControlStatus).toInt(),
             status);
  }

  // Get on a sequence with one frame gone here brings that frame back: the
  // real dialog runs svn on the item's frames, the missing one among them.
  void getBringsBackMissingFrame() {
    const QString folder = m_wc + "/takes";
    showWithoutFiles(folder, {"run.0002.png"});
    if (QTest::currentTestFailed()) return;
    m_browser->selectItems({TFilePath(folder + "/run..png")});
    QCOMPARE(int(m_browser->getSelection()->getSelectedFiles().size()), 1);

    installVersionControlDialogs();
    run("getVersionControl");
    installRecordingDialogs();
    QDialog *dialog = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets())
      if (widget->objectName() == "SVNUpdateDialog") dialog = qobject_cast<QDialog *>(widget);
    QVERIFY(dialog);
    QPointer<QDialog> guard(dialog);
    auto *close = dialog->findChild<QPushButton *>("closeButton");
    QVERIFY(close);
    QTRY_VERIFY_WITH_TIMEOUT(close->isVisible() && close->isEnabled(), 60000);
    const QString said = dialog->findChild<QLabel *>("textLabel")
                             ? dialog->findChild<QLabel *>("textLabel")->text()
                             : QString();
    close->click();
    QTRY_VERIFY(guard.isNull());
    m_browser->hide();
    QVERIFY2(QFile::exists(folder + "/run.0002.png"), qPrintable(said));
    QCOMPARE(vcfixture::readFile(folder + "/run.0002.png"), QByteArray("run.0002.png"));
  }

  // Edit Frame Range of a single-file level passes the item's frame count.
  void editFrameRangePassesFrameCount() {
    QVERIFY(select(m_wc, {"a.pli"}));
    const int index = *m_browser->getSelection()->getSelectedIndices().begin();
    const int count = m_browser->getItemData(index, RkItemListModel::FrameCount).toInt();
    run("editFrameRangeVersionControl");
    QCOMPARE(openedDialogs().size(), 1);
    QCOMPARE(openedDialogs()[0].className, QString("SVNLockFrameRangeDialog"));
    QCOMPARE(openedDialogs()[0].args, (QVariantList{"a.pli", count}));
  }

  // Get and Edit of one out-of-date file: its entries and working revision.
  void updateAndEditPassesWorkingRevision_data() {
    QTest::addColumn<QString>("revision");
    QTest::addColumn<int>("expected");
    QTest::newRow("no record") << "" << 0;
    QTest::newRow("not a number") << "x" << 0;
    QTest::newRow("number") << "7" << 7;
  }

  void updateAndEditPassesWorkingRevision() {
    QFETCH(QString, revision);
    QFETCH(int, expected);
    QVERIFY(select(m_wc, {"b.wbn", "a.pli"}));
    if (!revision.isEmpty()) putStatus(currentNode(), "a.pli", revision);
    run("updateAndEditVersionControl");
    QCOMPARE(openedDialogs().size(), 1);
    QCOMPARE(openedDialogs()[0].className, QString("SVNUpdateAndLockDialog"));
    QCOMPARE(openedDialogs()[0].args,
             (QVariantList{QStringList{"a.pli", "a_hooks.xml"}, expected, 0}));
  }

  // Each command runs with the credentials of the folder's repository, not
  // with those another command left; a working copy that is a project has
  // no repository entry in the tree and still gets its own.
  void credentialsOfTheFoldersRepository_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("leftBehind");
    QTest::addColumn<QString>("user");
    QTest::newRow("plain working copy") << "shots" << "a.pli" << "paul" << "alice";
    QTest::newRow("project working copy") << "book" << "c.pli" << "alice" << "paul";
  }

  void credentialsOfTheFoldersRepository() {
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QFETCH(QString, leftBehind);
    QFETCH(QString, user);
    const QString path = folder == "shots" ? m_wc : m_project;
    QVERIFY(select(path, {file}));
    // The project's working copy has no repository entry in the tree.
    QCOMPARE(currentNode()->getVersionControlRootNode() == nullptr, folder == "book");
    for (const char *slot : {"editVersionControl", "putVersionControl", "getVersionControl",
                             "unlockFrameRangeVersionControl"}) {
      VersionControl::instance()->setUserName(leftBehind);
      VersionControl::instance()->setPassword("stale");
      run(slot);
      QCOMPARE(openedDialogs().size(), 1);
      QCOMPARE(openedDialogs()[0].workingDir, path);
      QCOMPARE(openedDialogs()[0].userName, user);
    }
  }

  // Edit and Unlock stop, with their own warning, on the current scene's
  // file (by name) and on files of its levels.
  void openSceneFilesAreRefused_data() {
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("warning");
    const QString edit = "Some files that you want to edit are currently opened. Close them first.";
    const QString unlock =
        "Some files that you want to unlock are currently opened. Close them first.";
    QTest::newRow("edit scene file") << "editVersionControl" << "shot1.zmr" << edit;
    QTest::newRow("unlock scene file") << "unlockVersionControl" << "shot1.zmr" << unlock;
    QTest::newRow("edit level of the scene") << "editVersionControl" << "a.pli" << edit;
    QTest::newRow("unlock level companion") << "unlockVersionControl" << "b.wbn" << unlock;
    QTest::newRow("edit other file") << "editVersionControl" << "cam.mpath" << QString();
  }

  void openSceneFilesAreRefused() {
    QFETCH(QString, slot);
    QFETCH(QString, file);
    QFETCH(QString, warning);
    KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
    QVERIFY(scene);
    const TFilePath scenePath = scene->getScenePath();
    // Same name, another folder: compared by name.
    scene->setScenePath(TFilePath(fileBrowserHome()->files("elsewhere") + "/shot1.zmr"));
    TXshLevelP a(new TXshSimpleLevel(L"a"));
    a->getSimpleLevel()->setPath(TFilePath(m_wc + "/a.pli"));
    TXshLevelP b(new TXshSimpleLevel(L"b"));
    b->getSimpleLevel()->setPath(TFilePath(m_wc + "/b.wbn"));
    QVERIFY(scene->getLevelSet()->insertLevel(a.getPointer()));
    QVERIFY(scene->getLevelSet()->insertLevel(b.getPointer()));
    const bool selected = select(m_wc, {file});
    if (selected) run(qPrintable(slot));
    scene->getLevelSet()->removeLevel(a.getPointer(), true);
    scene->getLevelSet()->removeLevel(b.getPointer(), true);
    scene->setScenePath(scenePath);
    QVERIFY(selected);
    if (warning.isEmpty()) {
      QCOMPARE(openedDialogs().size(), 1);
      QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
    } else {
      QCOMPARE(openedDialogs().size(), 0);
      QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList{warning});
    }
  }

  // The revert of a frame-range edit names the copy to delete: for a
  // single file the copy of the recorded range, only when it exists; for a
  // sequence the copy its hook file names, or none.
  void revertFrameRangeNamesTheCopy() {
    const QString user = "alice";
    const QString host = TSystem::getHostName();
    QVERIFY(select(m_wc, {"a.pli"}));
    putStatus(currentNode(), "a.pli", "3", 5, 12);
    run("revertFrameRangeVersionControl");
    QCOMPARE(openedDialogs().size(), 0);  // no copy on disk

    const QString copy = m_wc + QString("/a_%1_%2_5-12.pli").arg(user, host);
    QVERIFY(vcfixture::writeFile(copy, "copy"));
    run("revertFrameRangeVersionControl");
    QFile::remove(copy);
    QCOMPARE(openedDialogs().size(), 1);
    QCOMPARE(openedDialogs()[0].className, QString("SVNRevertFrameRangeDialog"));
    QCOMPARE(openedDialogs()[0].args, (QVariantList{"a.pli", copy}));

    QVERIFY(select(m_wc, {"walk..png"}));
    run("revertFrameRangeVersionControl");
    QCOMPARE(openedDialogs().size(), 1);
    QCOMPARE(openedDialogs()[0].args, (QVariantList{"walk..png", QString()}));

    const QString hooks = m_wc + QString("/walk_%1_%2_1-2_hooks.xml").arg(user, host);
    QVERIFY(vcfixture::writeFile(hooks, "<hooks/>"));
    run("revertFrameRangeVersionControl");
    QFile::remove(hooks);
    QCOMPARE(openedDialogs().size(), 1);
    QCOMPARE(openedDialogs()[0].args,
             (QVariantList{"walk..png", m_wc + QString("/walk_%1_%2_1-2.xml").arg(user, host)}));
  }

  // Edit Info shows the lock of the first selected file.
  void lockInformationShowsTheRecord() {
    QVERIFY(select(m_wc, {"b.wbn", "cam.mpath"}));
    putStatus(currentNode(), "b.wbn", "2");
    run("showLockInformation");
    auto *dialog = m_browser->findChild<SVNLockInfoDialog *>();
    QVERIFY(dialog);
    QVERIFY(openedDialogs().isEmpty());
    QCOMPARE(dialog->findChild<QLabel *>("lockUserLabel")->text(), QString("bob"));
    QCOMPARE(dialog->findChild<QLabel *>("lockHostLabel")->text(), QString("studio-7"));
    delete dialog;
  }

  // Get Revision of one file opens its timeline with the other entries.
  void revisionHistoryOpensTimeline() {
    QVERIFY(select(m_wc, {"b.wbn"}));
    run("getRevisionHistory");
    SVNTimeline *timeline = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets())
      if (auto *t = qobject_cast<SVNTimeline *>(widget)) timeline = t;
    QVERIFY(timeline);
    QVERIFY(timeline->windowTitle().endsWith("b.wbn"));
    delete timeline;
  }

  // Without a working-copy folder, or with nothing selected, nothing opens.
  void nothingToActOn() {
    const QString plain = fileBrowserHome()->files("plain");
    QVERIFY(vcfixture::writeFile(plain + "/a.pli", "a"));
    m_browser->setFolder(TFilePath(plain), true, true);
    m_browser->refreshCurrentFolderItems();
    m_browser->selectItems({TFilePath(plain + "/a.pli")});
    QCOMPARE(m_browser->getItemData(0, RkItemListModel::VersionControlStatus).toInt(),
             int(RkItemListModel::VC_None));
    for (const char *slot : {"editVersionControl", "getRevisionHistory", "showLockInformation",
                             "revertFrameRangeVersionControl", "updateAndEditVersionControl"}) {
      run(slot);
      QVERIFY(openedDialogs().isEmpty());
    }
    QVERIFY(select(m_wc, {}));
    run("putVersionControl");
    QVERIFY(openedDialogs().isEmpty());
  }

  // A finished command re-reads the read-only state of the scene's levels it
  // names; a relative entry is a file of the current folder, whatever the
  // program's current directory holds.
  void finishedCommandUpdatesSceneLevels() {
    KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
    TXshLevelP level(new TXshSimpleLevel(L"a"));
    TXshSimpleLevel *a = level->getSimpleLevel();
    a->setPath(TFilePath(m_wc + "/a.pli"));
    QVERIFY(scene->getLevelSet()->insertLevel(a));
    const QString other = fileBrowserHome()->files("cwd");
    QVERIFY(vcfixture::writeFile(other + "/a.pli", "elsewhere"));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(other));
    QVERIFY(QFile::setPermissions(m_wc + "/a.pli", QFile::ReadOwner | QFile::ReadGroup));

    m_browser->setFolder(TFilePath(m_wc), true, true);
    QVERIFY(!a->isReadOnly());
    m_browser->onVersionControlCommandDone({"a.pli", "no-such-file.pli"});
    const bool readOnly = a->isReadOnly();

    QFile::setPermissions(m_wc + "/a.pli", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    m_browser->onVersionControlCommandDone({m_wc + "/a.pli"});
    const bool writable = !a->isReadOnly();
    QDir::setCurrent(before);
    scene->getLevelSet()->removeLevel(a, true);
    QVERIFY(readOnly);
    QVERIFY(writable);
  }
};

FILEBROWSER_TEST_MAIN(TstBrowserVersionControl)
#include "tst_browserversioncontrol.moc"
