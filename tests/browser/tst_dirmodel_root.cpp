// The folder model and its root on a temporary home and sandbox: the top
// level the preferences and working copies make, path lookups, refreshes
// seen by views (persistent indexes, both copies of a folder), in-place
// renames through the model, the scene-folder entry and new projects.

#include "dirmodelfixture.h"
#include "scenedocsfixture.h"

#include "filebrowsermodel.h"
#include "folderlistenermanager.h"
#include "kravoscene.h"
#include "history.h"
#include "preferences.h"
#include "recentfiles.h"
#include "startuphooks.h"
#include "tsystem.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "versioncontrol.h"

#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace {

QStringList topLabels(RkDirModelNode *root) {
  QStringList labels;
  for (int i = 0; i < root->getChildCount(); ++i)
    labels << QString::fromStdWString(root->getChild(i)->getName());
  return labels;
}

bool rowsMatchPositions(RkDirModelNode *root) {
  for (int i = 0; i < root->getChildCount(); ++i)
    if (root->getChild(i)->getRow() != i) return false;
  return true;
}

RkDirModelNode *topAncestor(RkDirModelNode *node) {
  while (node && node->getParent() && node->getParent()->getParent()) node = node->getParent();
  return node;
}

const QStringList fixedLabels = {"My Computer", "My Documents", "Desktop", "Downloads",
                                 "Quilbo",      "Favorites",    "History"};

}  // namespace

class TstDirModelRoot : public QObject {
  Q_OBJECT

  SceneDocsFixture m_fx;
  QTemporaryDir m_places;

  QString place(const QString &sub) const { return m_places.path() + "/" + sub; }
  static void setProjectRoots(const QString &text) {
    QVERIFY(Preferences::instance()->setValue(defaultProjectPath, text, false));
  }
  static void setAliasPriority(int priority) {
    QVERIFY(Preferences::instance()->setValue(pathAliasPriority, priority, false));
    SceneDocsFixture::handle()->notifyPreferenceChanged("PathAliasPriority");
  }

private slots:
  void initTestCase() {
    QVERIFY(m_fx.setUp());
    QVERIFY(m_places.isValid());
    QVERIFY(makeFolders(m_places.path(), {"rootsA", "rootsB", "wc", "wcproj"}));
    TProject project;
    QVERIFY(project.save(TFilePath(place("wcproj/wcproj.zmrproject"))));
  }

  void cleanup() {
    setProjectRoots(QString());
    VersionControl::instance()->setRepositories({});
  }

  // The first build's top level: seven fixed entries, the project roots of
  // the preference from row 7, working copies (plain ones before projects),
  // then the sandbox.
  void topLevel_data() {
    QTest::addColumn<QString>("roots");
    QTest::addColumn<bool>("withWorkingCopies");
    QTest::addColumn<QStringList>("tail");
    QTest::newRow("no roots: working copies follow History")
        << QString() << true << QStringList({"wc repo", "wcproj repo", "sandbox"});
    QTest::newRow("no roots, no working copies") << QString() << false << QStringList({"sandbox"});
    QTest::newRow("one folder") << "rootsA" << false << QStringList({"Projects", "sandbox"});
    QTest::newRow("two parts, one missing, an empty one between")
        << "rootsA;;missing" << false << QStringList({"Projects (rootsA)", "sandbox"});
    QTest::newRow("two folders")
        << "rootsA;rootsB" << true
        << QStringList({"Projects (rootsA)", "Projects (rootsB)", "wc repo", "wcproj repo",
                        "sandbox"});
  }
  void topLevel() {
    QFETCH(QString, roots);
    QFETCH(bool, withWorkingCopies);
    QFETCH(QStringList, tail);
    QStringList parts;
    for (const QString &part : roots.split(';')) parts << (part.isEmpty() ? part : place(part));
    setProjectRoots(parts.join(';'));
    if (withWorkingCopies) {
      // The project listed first: plain working copies still come first.
      SVNRepository proj{"wcproj repo", place("wcproj"), "file:///r1", "u", "p"};
      SVNRepository plain{"wc repo", place("wc"), "file:///r2", "u", "p"};
      VersionControl::instance()->setRepositories({proj, plain});
    }
    RkDirModelRootNode root;
    const QStringList labels = topLabels(&root);
    QCOMPARE(labels.mid(0, 7), fixedLabels);
    QCOMPARE(labels.mid(7), tail);
    QVERIFY(rowsMatchPositions(&root));
    // Documents, Desktop and Downloads of the temporary home.
    auto folderOf = [&root](int row) {
      return static_cast<RkDirModelFileFolderNode *>(root.getChild(row))->getPath();
    };
    QCOMPARE(folderOf(1), TFilePath(dirModelHome()->path("Documents")));
    QCOMPARE(folderOf(2), TFilePath(dirModelHome()->path("Desktop")));
    QCOMPARE(folderOf(3), TFilePath(dirModelHome()->path("Downloads")));
    // The stuff entry's four places.
    QCOMPARE(topLabels(root.getChild(4)),
             QStringList({"Library", "Fx Macros", "Fx Plugins", "Studio Palettes"}));
    // Hidden until a saved scene shows it.
    QVERIFY(root.getSceneFolderNode());
    QCOMPARE(root.getSceneFolderNode()->getRow(), -1);
  }

  // The places under the fixed entries: the disks, the history's days.
  void placesOfTheFixedEntries() {
    RkDirModelRootNode root;
    QVERIFY(root.getChildCount() > 7);
    RkDirModelMyComputerNode *pc = root.getMyComputerNode();
    QStringList disks;
    for (const TFilePath &disk : TSystem::getDisks()) disks << disk.getQString();
    QCOMPARE(topLabels(pc), disks);
    for (int i = 0; i < pc->getChildCount(); ++i) QVERIFY(!pc->getChild(i)->isRenameEnabled());

    RkDirModelNode *history = root.getChild(6);
    QCOMPARE(history->getNodeType(), std::string("History"));
    QStringList days;
    for (int i = 0; i < History::instance()->getDayCount(); ++i)
      days << QString::fromStdString(History::instance()->getDay(i)->getDate());
    QCOMPARE(topLabels(history), days);
    History::instance()->addItem(TFilePath(place("wc/a.zmr")));
    history->refreshChildren();
    QCOMPARE(QString::fromStdWString(
                 history->getChild(history->getChildCount() - 1)->getName()),
             QString("today"));
    RkDirModelNode *today = history->getChild(history->getChildCount() - 1);
    QCOMPARE(static_cast<RkDirModelDayNode *>(today)->getDayDateString(), std::string("today"));
    QCOMPARE(today->getChildCount(), 0);
    QVERIFY(!today->hasChildren());
  }

  // Making a project current switches project, puts it first among the
  // recent projects and starts a new scene.
  void projectMadeCurrent() {
    const QString projectFolder = place("madecurrent");
    TProject project;
    QVERIFY(project.save(TFilePath(projectFolder + "/madecurrent.zmrproject")));
    KravoScene *old = SceneDocsFixture::freshCurrentScene(false);
    RkDirModelProjectNode node(nullptr, TFilePath(projectFolder));
    QVERIFY(!node.isCurrent());
    node.makeCurrent();
    QVERIFY(node.isCurrent());
    QCOMPARE(RecentFiles::instance()->getFilesNameList(RecentFiles::Project).value(0),
             TFilePath(projectFolder).getQString());
    QVERIFY(SceneDocsFixture::scene() != old);
    QVERIFY(m_fx.useSandbox());
  }

  // Changing the roots replaces the entries from row 7 and renumbers the
  // entries behind them.
  void projectRootsRebuild() {
    setProjectRoots(place("rootsA"));
    VersionControl::instance()->setRepositories(
        {SVNRepository{"wc repo", place("wc"), "file:///r", "u", "p"}});
    RkDirModelRootNode root;
    RkDirModelNode *wc = root.getChild(8);
    QCOMPARE(topLabels(&root).mid(7), QStringList({"Projects", "wc repo", "sandbox"}));

    setProjectRoots(place("rootsA") + ";" + place("rootsB"));
    root.refreshDefaultProjectPath();
    QCOMPARE(topLabels(&root).mid(7),
             QStringList({"Projects (rootsA)", "Projects (rootsB)", "wc repo", "sandbox"}));
    QCOMPARE(root.getChild(9), wc);
    QVERIFY(rowsMatchPositions(&root));

    setProjectRoots(QString());
    root.refreshDefaultProjectPath();
    QCOMPARE(topLabels(&root).mid(7), QStringList({"wc repo", "sandbox"}));
    QCOMPARE(wc->getRow(), 7);
    QVERIFY(rowsMatchPositions(&root));
  }

  // Special entries are searched before the disks: a Desktop sub-folder is
  // found under Desktop, not under "/".
  void lookupPrefersSpecialEntries() {
    const QString shot = dirModelHome()->path("Desktop/shot/take");
    QVERIFY(QDir().mkpath(shot));
    RkDirModelRootNode root;
    RkDirModelNode *node = root.getNodeByPath(TFilePath(shot));
    QVERIFY(node);
    QCOMPARE(QString::fromStdWString(topAncestor(node)->getName()), QString("Desktop"));
    QVERIFY(!root.getNodeByPath(TFilePath(dirModelHome()->path("Desktop/nothing"))));
    QVERIFY(!root.getNodeByPath(TFilePath()));
    // A folder only the disks hold.
    RkDirModelNode *other = root.getNodeByPath(TFilePath(place("rootsA")));
    QVERIFY(other);
    QCOMPARE(QString::fromStdWString(topAncestor(other)->getName()), QString("My Computer"));
  }

  // Both copies of a folder (under Desktop and under "/") are refreshed, and
  // the folder-listener registry reaches the model.
  void refreshFolderReachesEveryCopy() {
    RkDirModel *model = RkDirModel::instance();
    FolderListenerManager::instance()->addListener(model);
    const QString shared = dirModelHome()->path("Desktop/shared");
    QVERIFY(makeFolders(shared, {"one"}));
    RkDirModelRootNode *root = static_cast<RkDirModelRootNode *>(model->getRootNode());
    auto *desktopCopy =
        static_cast<RkDirModelFileFolderNode *>(root->getChild(2))->getNodeByPath(TFilePath(shared));
    RkDirModelNode *diskCopy = nullptr;
    for (int i = 0; i < root->getMyComputerNode()->getChildCount() && !diskCopy; ++i)
      diskCopy = root->getMyComputerNode()->getChild(i)->getNodeByPath(TFilePath(shared));
    QVERIFY(desktopCopy && diskCopy && desktopCopy != diskCopy);
    QCOMPARE(desktopCopy->getChildCount(), 1);
    QCOMPARE(diskCopy->getChildCount(), 1);

    QVERIFY(QDir().mkdir(shared + "/two"));
    FolderListenerManager::instance()->notifyFolderChanged(TFilePath(shared));
    QCOMPARE(desktopCopy->getChildCount(), 2);
    QCOMPARE(diskCopy->getChildCount(), 2);
    FolderListenerManager::instance()->removeListener(model);
  }

  // Once the main window is built, start-up registers the model with the
  // folder-listener registry and brings it up to the scene.
  void startupRegistersTheModel() {
    RkDirModel *model = RkDirModel::instance();
    FolderListenerManager::instance()->removeListener(model);
    StartupHooks::runAfterMainWindow();
    QVERIFY(FolderListenerManager::instance()->hasListener(model));
    const QString base = dirModelHome()->path("Documents");
    const QModelIndex documents = model->index(1, 0);
    QCOMPARE(model->getPath(documents), TFilePath(base));
    const int before = model->rowCount(documents);
    QVERIFY(QDir().mkdir(base + "/made_after_start"));
    FolderListenerManager::instance()->notifyFolderChanged(TFilePath(base));
    QCOMPARE(model->rowCount(documents), before + 1);
    FolderListenerManager::instance()->removeListener(model);
  }

  // Listeners are told in order, once each; one removed while the others
  // are told hears nothing more.
  void folderListenersTold() {
    struct Recorder : FolderListenerManager::Listener {
      QStringList *log;
      QString name;
      Recorder *toRemove = nullptr;
      void onFolderChanged(const TFilePath &folder) override {
        *log << name + ":" + folder.getQString();
        if (toRemove) FolderListenerManager::instance()->removeListener(toRemove);
      }
    };
    QStringList log;
    Recorder first, second;
    first.log = second.log = &log;
    first.name             = "first";
    second.name            = "second";
    FolderListenerManager *manager = FolderListenerManager::instance();
    manager->addListener(&first);
    manager->addListener(&second);
    manager->addListener(&first);
    manager->notifyFolderChanged(TFilePath("/x"));
    QCOMPARE(log, QStringList({"first:/x", "second:/x"}));
    first.toRemove = &second;
    manager->notifyFolderChanged(TFilePath("/y"));
    QCOMPARE(log, QStringList({"first:/x", "second:/x", "first:/y"}));
    manager->removeListener(&first);
    QVERIFY(!manager->hasListener(&first) && !manager->hasListener(&second));
  }

  // Refreshing from the top re-reads every built folder, and nothing else.
  void refreshEveryBuiltFolder() {
    RkDirModel *model  = RkDirModel::instance();
    const QString base = dirModelHome()->path("Downloads/all");
    QVERIFY(makeFolders(base, {"built", "unbuilt"}));
    model->refreshFolder(TFilePath(dirModelHome()->path("Downloads")));
    RkDirModelNode *built   = model->getNode(model->getIndexByPath(TFilePath(base + "/built")));
    RkDirModelNode *unbuilt = model->getNode(model->getIndexByPath(TFilePath(base + "/unbuilt")));
    QCOMPARE(built->getChildCount(), 0);
    QVERIFY(!unbuilt->areChildrenValid());
    QVERIFY(makeFolders(base, {"built/new", "unbuilt/new", "third"}));
    RkDirModelNode *stuff   = model->getNode(model->index(4, 0));
    RkDirModelNode *library = stuff->getChild(0);
    model->refreshFolderChild();
    // The fixed places survive, so lookups that go through them still work.
    QCOMPARE(stuff->getChild(0), library);
    QVERIFY(model->getIndexByPath(TFilePath(base + "/third")).isValid());
    QCOMPARE(built->getChildCount(), 1);
    QVERIFY(!unbuilt->areChildrenValid());
    QCOMPARE(model->rowCount(model->getIndexByPath(TFilePath(base))), 3);

    // A folder's rows go with their nodes, announced to the views.
    const QModelIndex parent = model->getIndexByPath(TFilePath(base));
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QVERIFY(model->removeRows(0, 2, parent));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(model->rowCount(parent), 1);
    QCOMPARE(model->data(model->index(0, 0, parent)).toString(), QString("unbuilt"));
    QCOMPARE(model->getNode(model->index(0, 0, parent))->getRow(), 0);
    QVERIFY(!model->removeRows(0, 2, parent));
  }

  // A view's persistent indexes follow kept nodes and let go of deleted ones.
  void refreshUpdatesPersistentIndexes() {
    RkDirModel *model = RkDirModel::instance();
    const QString base = dirModelHome()->path("Documents/persist");
    QVERIFY(makeFolders(base, {"A", "B", "C"}));
    model->refreshFolder(TFilePath(dirModelHome()->path("Documents")));
    const QModelIndex parent = model->getIndexByPath(TFilePath(base));
    QVERIFY(parent.isValid());
    QCOMPARE(model->rowCount(parent), 3);
    QPersistentModelIndex b = model->index(1, 0, parent), c = model->index(2, 0, parent);
    RkDirModelNode *cNode   = model->getNode(c);

    QVERIFY(QDir(base).rename("B", "D"));
    model->refreshFolder(TFilePath(base));
    QVERIFY(!b.isValid());
    QVERIFY(c.isValid());
    QCOMPARE(c.row(), 1);
    QCOMPARE(model->getNode(c), cNode);
    QCOMPARE(model->data(model->index(2, 0, parent)).toString(), QString("D"));
  }

  // A tree view that expanded a folder deleted since keeps working after
  // the refresh: it holds nothing of the deleted nodes.
  void viewSurvivesRefreshOfExpandedFolders() {
    RkDirModel *model  = RkDirModel::instance();
    const QString base = dirModelHome()->path("Documents/viewed");
    QVERIFY(makeFolders(base, {"gone/deep/deeper", "stays/inner"}));
    model->refreshFolder(TFilePath(dirModelHome()->path("Documents")));
    QTreeView view;
    view.setModel(model);
    view.resize(300, 600);
    view.show();
    for (const QString &sub : {QString(), QString("/gone"), QString("/gone/deep"),
                               QString("/stays")}) {
      const QModelIndex index = model->getIndexByPath(TFilePath(base + sub));
      QVERIFY(index.isValid());
      view.expand(index);
    }
    view.setCurrentIndex(model->getIndexByPath(TFilePath(base + "/gone/deep/deeper")));
    QVERIFY(QDir(base + "/gone").removeRecursively());
    QVERIFY(QDir().mkdir(base + "/arrived"));
    model->refreshFolder(TFilePath(base));
    QApplication::processEvents();
    const QModelIndex parent = model->getIndexByPath(TFilePath(base));
    QCOMPARE(model->rowCount(parent), 2);
    QVERIFY(view.isExpanded(model->getIndexByPath(TFilePath(base + "/stays"))));
    QVERIFY(!view.currentIndex().isValid() ||
            model->getPath(view.currentIndex()) != TFilePath(base + "/gone/deep/deeper"));
    view.expandRecursively(parent);
    QVERIFY(!view.grab().isNull());
  }

  void setDataRenames_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("folderAfter");
    QTest::newRow("new name") << "Renamed" << true << "Renamed";
    QTest::newRow("empty text") << "" << false << "Orig";
    QTest::newRow("name of a sibling") << "Sibling" << false << "Orig";
  }
  void setDataRenames() {
    QFETCH(QString, text);
    QFETCH(bool, answer);
    QFETCH(QString, folderAfter);
    RkDirModel *model  = RkDirModel::instance();
    const QString base = dirModelHome()->path("Documents/ren_") + QTest::currentDataTag();
    QVERIFY(makeFolders(base, {"Orig/inside", "Sibling"}));
    // Built folders learn of new ones when told, as writers tell them.
    model->refreshFolder(TFilePath(dirModelHome()->path("Documents")));
    const QModelIndex index = model->getIndexByPath(TFilePath(base + "/Orig"));
    QVERIFY(index.isValid());
    QVERIFY(model->flags(index) & Qt::ItemIsEditable);
    QVERIFY(!model->data(index, Qt::ForegroundRole).isValid());
    const QModelIndex inside = model->index(0, 0, index);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QCOMPARE(model->setData(index, text), answer);
    QCOMPARE(changed.count(), answer ? 1 : 0);
    QCOMPARE(model->data(index).toString(), folderAfter);
    QVERIFY(QFileInfo(base + "/" + folderAfter + "/inside").isDir());
    QVERIFY(QFileInfo(base + "/Sibling").isDir());
    // The child under the renamed folder is found at its new path at once.
    QCOMPARE(model->getIndexByPath(TFilePath(base + "/" + folderAfter + "/inside")), inside);
  }

  // A folder renamed through one entry shows its new name in every entry
  // that shows it.
  void renameReachesEveryCopy() {
    RkDirModel *model    = RkDirModel::instance();
    const QString shared = dirModelHome()->path("Desktop/copies");
    QVERIFY(makeFolders(shared, {"before/kid"}));
    model->refreshFolder(TFilePath(dirModelHome()->path("Desktop")));
    auto *root = static_cast<RkDirModelRootNode *>(model->getRootNode());
    RkDirModelNode *diskCopy = nullptr;
    for (int i = 0; i < root->getMyComputerNode()->getChildCount() && !diskCopy; ++i)
      diskCopy = root->getMyComputerNode()->getChild(i)->getNodeByPath(TFilePath(shared));
    QVERIFY(diskCopy);
    QCOMPARE(diskCopy->getChildCount(), 1);
    const QModelIndex desktopIndex = model->getIndexByPath(TFilePath(shared + "/before"));
    QCOMPARE(QString::fromStdWString(topAncestor(model->getNode(desktopIndex))->getName()),
             QString("Desktop"));
    QVERIFY(model->setData(desktopIndex, "after"));
    QCOMPARE(QString::fromStdWString(diskCopy->getChild(0)->getName()), QString("after"));
    QCOMPARE(static_cast<RkDirModelFileFolderNode *>(diskCopy->getChild(0))->getPath(),
             TFilePath(shared + "/after"));
    QCOMPARE(model->getNode(model->getIndexByPath(TFilePath(shared + "/after/kid")))->getParent(),
             model->getNode(desktopIndex));
  }

  void entriesThatCannotChange() {
    RkDirModel *model       = RkDirModel::instance();
    const QModelIndex myPc  = model->index(0, 0);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QVERIFY(!(model->flags(myPc) & Qt::ItemIsEditable));
    QCOMPARE(model->data(myPc, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
    QVERIFY(!model->setData(myPc, "Other"));
    QCOMPARE(model->data(myPc).toString(), QString("My Computer"));
    QVERIFY(!model->removeRows(0, 1, QModelIndex()));
    QVERIFY(!model->removeRows(0, 1, model->index(4, 0)));
    QCOMPARE(model->rowCount(model->index(4, 0)), 4);
    QCOMPARE(model->data(model->index(0, 0)).toString(), QString("My Computer"));
    QCOMPARE(changed.count(), 0);
    QVERIFY(!model->index(0, 1).isValid());
    QVERIFY(!model->index(model->rowCount(), 0).isValid());
    QVERIFY(!model->getIndexByPath(TFilePath(place("no/such/folder"))).isValid());
    QVERIFY(!model->childByName(QModelIndex(), L"My Computer").isValid());
  }

  // Untitled: hidden; saved: the last entry; ProjectFolderOnly: hidden at
  // once and kept hidden when the scene moves; back: shown at once.
  void sceneFolderEntry() {
    RkDirModel *model = RkDirModel::instance();
    auto *root        = static_cast<RkDirModelRootNode *>(model->getRootNode());
    setAliasPriority(Preferences::ProjectFolderAliases);
    SceneDocsFixture::freshCurrentScene(false);
    QCOMPARE(root->getSceneFolderNode()->getRow(), -1);

    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    const QString sceneFolder = place("shots/s1");
    QVERIFY(QDir().mkpath(sceneFolder + "/sub"));
    SceneDocsFixture::scene()->setScenePath(TFilePath(sceneFolder + "/a.zmr"));
    SceneDocsFixture::handle()->notifyNameSceneChange();
    QCOMPARE(root->getSceneFolderNode()->getRow(), model->rowCount() - 1);
    QCOMPARE(model->data(model->index(model->rowCount() - 1, 0)).toString(),
             QString("Scene Folder"));
    QCOMPARE(inserted.count(), 1);

    setAliasPriority(Preferences::ProjectFolderOnly);
    QCOMPARE(root->getSceneFolderNode()->getRow(), -1);
    QCOMPARE(removed.count(), 1);
    SceneDocsFixture::scene()->setScenePath(TFilePath(place("shots/s2.zmr")));
    SceneDocsFixture::handle()->notifyNameSceneChange();
    QCOMPARE(root->getSceneFolderNode()->getRow(), -1);

    setAliasPriority(Preferences::SceneFolderAlias);
    QCOMPARE(root->getSceneFolderNode()->getRow(), model->rowCount() - 1);
    QCOMPARE(root->getSceneFolderNode()->getPath(), TFilePath(place("shots")));
    // With this priority a folder inside the scene folder is found there.
    const QModelIndex s1 = model->getIndexByPath(TFilePath(sceneFolder));
    QVERIFY(s1.isValid());
    QCOMPARE(topAncestor(model->getNode(s1)), root->getSceneFolderNode());

    SceneDocsFixture::freshCurrentScene(false);
    QCOMPARE(root->getSceneFolderNode()->getRow(), -1);
    setAliasPriority(Preferences::ProjectFolderAliases);
  }

  // The entry follows the scene to another folder: a sub-folder of the same
  // name there is that folder's, not the old one's.
  void sceneFolderMoves() {
    RkDirModel *model = RkDirModel::instance();
    auto *root        = static_cast<RkDirModelRootNode *>(model->getRootNode());
    setAliasPriority(Preferences::ProjectFolderAliases);
    QVERIFY(makeFolders(place("move1"), {"sub/only_in_1"}));
    QVERIFY(makeFolders(place("move2"), {"sub/only_in_2"}));
    SceneDocsFixture::freshCurrentScene(false);
    SceneDocsFixture::scene()->setScenePath(TFilePath(place("move1/a.zmr")));
    SceneDocsFixture::handle()->notifyNameSceneChange();
    RkDirModelSceneFolderNode *entry = root->getSceneFolderNode();
    QPersistentModelIndex old = model->index(0, 0, model->index(entry->getRow(), 0));
    QCOMPARE(model->data(model->index(0, 0, old)).toString(), QString("only_in_1"));

    SceneDocsFixture::scene()->setScenePath(TFilePath(place("move2/a.zmr")));
    SceneDocsFixture::handle()->notifyNameSceneChange();
    QVERIFY(!old.isValid());
    auto *sub = static_cast<RkDirModelFileFolderNode *>(entry->getChild(0));
    QCOMPARE(sub->getPath(), TFilePath(place("move2/sub")));
    QCOMPARE(QString::fromStdWString(sub->getChild(0)->getName()), QString("only_in_2"));
    SceneDocsFixture::freshCurrentScene(false);
  }

  // A scene of a project not in the tree appends it and says so once.
  void newProjectAppended() {
    RkDirModel *model          = RkDirModel::instance();
    const QString projectFolder = place("newproj");
    TProject project;
    QVERIFY(project.save(TFilePath(projectFolder + "/newproj.zmrproject")));
    QVERIFY(TProjectManager::instance()->setCurrentProjectPath(
        TFilePath(projectFolder + "/newproj.zmrproject")));
    QSignalSpy added(model, &RkDirModel::projectAdded);
    const int before = model->rowCount();
    SceneDocsFixture::freshCurrentScene(false);
    QCOMPARE(added.count(), 1);
    QCOMPARE(model->rowCount(), before + 1);
    QCOMPARE(model->data(model->index(before, 0)).toString(), QString("newproj"));
    QCOMPARE(model->getCurrentProjectIndex(), model->index(before, 0));
    SceneDocsFixture::freshCurrentScene(false);
    QCOMPARE(added.count(), 1);
    QCOMPARE(model->rowCount(), before + 1);
    QVERIFY(m_fx.useSandbox());
  }
};

DIRMODEL_TEST_MAIN(TstDirModelRoot)
#include "tst_dirmodel_root.moc"
