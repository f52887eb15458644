// The folder tree's nodes on real folders: lazy building, refreshes that keep
// the nodes of surviving folders, the kinds of child a folder makes, renames
// (blank, unchanged, taken, moved-away names) and project aliases.

#include "dirmodelfixture.h"

#include "dialogs.h"
#include "filebrowsermodel.h"
#include "filenamecheck.h"
#include "tproject.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

std::wstring w(const char *text) { return QString(text).toStdWString(); }

QStringList childNames(RkDirModelNode *node) {
  QStringList names;
  for (int i = 0; i < node->getChildCount(); ++i)
    names << QString::fromStdWString(node->getChild(i)->getName());
  return names;
}

// A leaf node of no kind, standing for a node class that keeps the base's
// answers.
class PlainNode final : public RkDirModelNode {
public:
  explicit PlainNode(RkDirModelNode *parent, const std::wstring &name)
      : RkDirModelNode(parent, name) {}
  void refreshChildren() override { m_childrenValid = true; }
};

}  // namespace

class TstDirModelNodes : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  int m_renameCase = 0;

  QString folder(const QString &sub) const { return m_dir.path() + "/" + sub; }

private slots:
  void initTestCase() { QVERIFY(m_dir.isValid()); }

  // Built children A, B, C; B renamed to D on disk; refresh: A and C keep
  // their nodes and their built subtrees, D is new, rows follow the listing.
  void refreshKeepsSurvivingNodes() {
    QVERIFY(makeFolders(folder("keep"), {"A/a1", "B", "C"}));
    RkDirModelFileFolderNode root(nullptr, TFilePath(folder("keep")));
    QCOMPARE(childNames(&root), QStringList({"A", "B", "C"}));
    RkDirModelNode *a = root.getChild(0), *c = root.getChild(2);
    RkDirModelNode *a1 = a->getChild(0);
    QVERIFY(a->areChildrenValid());

    QVERIFY(QDir(folder("keep")).rename("B", "D"));
    root.refreshChildren();
    QCOMPARE(childNames(&root), QStringList({"A", "C", "D"}));
    QCOMPARE(root.getChild(0), a);
    QCOMPARE(root.getChild(1), c);
    QCOMPARE(a->getRow(), 0);
    QCOMPARE(c->getRow(), 1);
    QCOMPARE(root.getChild(2)->getRow(), 2);
    QCOMPARE(a->getChild(0), a1);
    QCOMPARE(static_cast<RkDirModelFileFolderNode *>(root.getChild(2))->getPath(),
             TFilePath(folder("keep/D")));
  }

  void childKinds_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("project");
    QTest::addColumn<bool>("renameable");
    QTest::newRow("plain folder") << "shots" << false << true;
    QTest::newRow("_files folder") << "scene_files" << false << false;
    QTest::newRow("project folder") << "film" << true << false;
  }
  void childKinds() {
    QFETCH(QString, name);
    QFETCH(bool, project);
    QFETCH(bool, renameable);
    const QString parent = folder("kinds" + QString::number(++m_renameCase));
    QVERIFY(makeFolders(parent, {name}));
    if (project) {
      QFile file(parent + "/" + name + "/" + name + ".zmrproject");
      QVERIFY(file.open(QIODevice::WriteOnly));
      TProject p;
      QVERIFY(p.save(TFilePath(file.fileName())));
    }
    RkDirModelFileFolderNode root(nullptr, TFilePath(parent));
    QCOMPARE(root.getChildCount(), 1);
    RkDirModelNode *child = root.getChild(0);
    QCOMPARE(child->getNodeType(), std::string(project ? "Project" : "FileFolder"));
    QCOMPARE(dynamic_cast<RkDirModelProjectNode *>(child) != nullptr, project);
    QCOMPARE(child->isRenameEnabled(), renameable);
  }

  // A link to a folder, a missing folder and an empty path list nothing.
  void foldersThatListNothing() {
    QVERIFY(makeFolders(folder("linked"), {"x", "y"}));
    QVERIFY(QFile::link(folder("linked"), folder("link")));
    for (const QString &path : {folder("link"), folder("missing"), QString()}) {
      RkDirModelFileFolderNode node(nullptr, TFilePath(path));
      QCOMPARE(node.getChildCount(), 0);
      QVERIFY(!node.hasChildren());
    }
  }

  // Peeking answers from the disk without building; a node that may not
  // peek answers yes until built.
  void hasChildrenPeeksWithoutBuilding() {
    QVERIFY(makeFolders(folder("peek"), {"full/sub", "empty"}));
    RkDirModelFileFolderNode full(nullptr, TFilePath(folder("peek/full")));
    RkDirModelFileFolderNode empty(nullptr, TFilePath(folder("peek/empty")));
    QVERIFY(full.hasChildren());
    QVERIFY(!empty.hasChildren());
    QVERIFY(!full.areChildrenValid());
    QVERIFY(!empty.areChildrenValid());
    empty.setPeeking(false);
    QVERIFY(empty.hasChildren());
    QCOMPARE(empty.getChildCount(), 0);
    QVERIFY(!empty.hasChildren());
  }

  void rowByNameAndLookup() {
    QVERIFY(makeFolders(folder("look"), {"a/deep/er", "b"}));
    RkDirModelFileFolderNode root(nullptr, TFilePath(folder("look")));
    QCOMPARE(root.rowByName(w("b")), 1);
    QCOMPARE(root.rowByName(w("nothere")), -1);
    PlainNode plain(nullptr, w("plain"));
    QCOMPARE(plain.rowByName(w("b")), -1);

    RkDirModelNode *found = root.getNodeByPath(TFilePath(folder("look/a/deep/er")));
    QVERIFY(found);
    QCOMPARE(QString::fromStdWString(found->getName()), QString("er"));
    QCOMPARE(found->getParent()->getParent(), root.getChild(0));
    QVERIFY(!root.getNodeByPath(TFilePath(folder("elsewhere"))));
    QVERIFY(!root.getNodeByPath(TFilePath(folder("look/a/none"))));
  }

  // A share is added on demand under the network entry; it and the folders
  // made below it never look at the disk to answer hasChildren.
  void networkShareNodes() {
    QVERIFY(makeFolders(folder("share"), {"inner/leaf"}));
    RkDirModelNetworkNode network(nullptr);
    QCOMPARE(network.getChildCount(), 0);
    RkDirModelNode *found = network.createNetworkFolderNode(TFilePath(folder("share/inner")));
    QVERIFY(found);
    QCOMPARE(static_cast<RkDirModelFileFolderNode *>(found)->getPath(),
             TFilePath(folder("share/inner")));
    QCOMPARE(network.getChildCount(), 1);
    auto *shareRoot = static_cast<RkDirModelFileFolderNode *>(network.getChild(0));
    QVERIFY(!shareRoot->peeks());
    QVERIFY(!static_cast<RkDirModelFileFolderNode *>(found)->peeks());
    auto *leafParent = static_cast<RkDirModelFileFolderNode *>(found);
    QVERIFY(leafParent->hasChildren());
    QCOMPARE(childNames(leafParent), QStringList({"leaf"}));
    QVERIFY(static_cast<RkDirModelFileFolderNode *>(leafParent->getChild(0))->hasChildren());
  }

  void rowsStayNumbered() {
    PlainNode root(nullptr, w("root"));
    root.refreshChildren();
    auto *b = new PlainNode(&root, w("b")), *c = new PlainNode(&root, w("c"));
    root.addChild(b);
    root.addChild(c);
    auto *a = new PlainNode(&root, w("a"));
    root.insertChild(0, a);
    QCOMPARE(a->getRow(), 0);
    QCOMPARE(b->getRow(), 1);
    QCOMPARE(c->getRow(), 2);
    root.removeChildren(0, 1);
    QCOMPARE(root.getChildCount(), 2);
    QCOMPARE(b->getRow(), 0);
    QCOMPARE(c->getRow(), 1);
  }

  void temporaryName() {
    PlainNode node(nullptr, w("proper"));
    node.setTemporaryName(w("Updating..."));
    QCOMPARE(node.getName(), w("Updating..."));
    node.restoreName();
    QCOMPARE(node.getName(), w("proper"));
    node.restoreName();
    QCOMPARE(node.getName(), w("proper"));
  }

  // Renaming in place: the answer, what is on disk after it and the label.
  void rename_data() {
    QTest::addColumn<QString>("newName");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("expectedLabel");
    QTest::newRow("new name") << "renamed" << true << "renamed";
    QTest::newRow("blanks only") << "   " << true << "old";
    QTest::newRow("same name") << "old" << false << "old";
    QTest::newRow("taken by an empty folder") << "emptyOther" << false << "old";
    QTest::newRow("taken by a file") << "file.txt" << false << "old";
    QTest::newRow("climbs out") << "../escaped" << false << "old";
    QTest::newRow("names a sub-folder") << "sub/inner" << false << "old";
    // Names that would hide the folder or are no name at all.
    for (const QString &name : {".", "..", "...", ".hidden", "a\nb", "a/b"})
      QTest::newRow(qPrintable("refused: " + QString(name).replace('\n', "\\n")))
          << name << false << "old";
  }
  void rename() {
    QFETCH(QString, newName);
    QFETCH(bool, answer);
    QFETCH(QString, expectedLabel);
    const QString base = folder("ren" + QString::number(++m_renameCase));
    QVERIFY(makeFolders(base, {"old/kid", "emptyOther", "sub"}));
    {
      QFile marker(base + "/old/kid/keep.txt");
      QVERIFY(marker.open(QIODevice::WriteOnly));
      QFile file(base + "/file.txt");
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    RkDirModelFileFolderNode root(nullptr, TFilePath(base));
    auto *node = static_cast<RkDirModelFileFolderNode *>(
        root.getNodeByPath(TFilePath(base + "/old")));
    QVERIFY(node);
    QVERIFY(node->isRenameEnabled());

    RkGui::ScriptedAnswers::clear();
    QCOMPARE(node->setName(newName.toStdWString()), answer);
    QCOMPARE(QString::fromStdWString(node->getName()), expectedLabel);
    // A name the check refuses says why; the folder stays as it was.
    const QString problem = plainFileNameProblem(newName);
    if (!isSpaceString(newName))
      QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
               problem.isEmpty() ? QStringList() : QStringList{problem});
    const QString expectedFolder = base + "/" + expectedLabel;
    QCOMPARE(node->getPath(), TFilePath(expectedFolder));
    // The folder moved with its content, or stayed whole where it was, and
    // the entry the name was taken by is untouched.
    QVERIFY(QFile::exists(expectedFolder + "/kid/keep.txt"));
    QVERIFY(QFileInfo(base + "/emptyOther").isDir());
    QVERIFY(QFileInfo(base + "/file.txt").isFile());
    QVERIFY(!QFileInfo::exists(m_dir.path() + "/escaped"));
  }

  // The children of a renamed folder move with it at once: no dead paths
  // until the next refresh.
  void renameRebasesChildren() {
    QVERIFY(makeFolders(folder("rebase"), {"old/kid/grandkid"}));
    RkDirModelFileFolderNode root(nullptr, TFilePath(folder("rebase")));
    RkDirModelNode *grand = root.getNodeByPath(TFilePath(folder("rebase/old/kid/grandkid")));
    QVERIFY(grand);
    auto *node = static_cast<RkDirModelFileFolderNode *>(root.getChild(0));
    QVERIFY(node->setName(w("new")));
    QCOMPARE(static_cast<RkDirModelFileFolderNode *>(grand)->getPath(),
             TFilePath(folder("rebase/new/kid/grandkid")));
    QCOMPARE(root.getNodeByPath(TFilePath(folder("rebase/new/kid/grandkid"))), grand);
    // The kept nodes still match their folders after a refresh.
    node->refreshChildren();
    QCOMPARE(root.getNodeByPath(TFilePath(folder("rebase/new/kid/grandkid"))), grand);
  }

  // A constant folder at an absolute path outside the project is listed as
  // an alias child behind the real sub-folders; a relative one is not.
  void projectAliases() {
    const QString projectFolder = folder("proj");
    QVERIFY(makeFolders(projectFolder, {"extra_sub"}));
    QVERIFY(makeFolders(folder("outside"), {"drawn"}));
    TProject project;
    QVERIFY(project.setFolder("drawings", TFilePath(folder("outside"))));
    QVERIFY(project.save(TFilePath(projectFolder + "/proj.zmrproject")));

    RkDirModelProjectNode node(nullptr, TFilePath(projectFolder));
    const QStringList names = childNames(&node);
    QVERIFY2(names.contains("+drawings"), qPrintable(names.join(',')));
    QCOMPARE(names.last(), QString("+drawings"));
    QCOMPARE(names.filter(QRegularExpression("^\\+")).size(), 1);
    auto *alias = static_cast<RkDirModelFileFolderNode *>(node.getChild(names.size() - 1));
    QCOMPARE(alias->getPath(), TFilePath(folder("outside")));
    QVERIFY(!alias->isRenameEnabled());
    QCOMPARE(childNames(alias), QStringList({"drawn"}));
    // The standard folders made by the save are project folders; others not.
    auto *scenes =
        static_cast<RkDirModelFileFolderNode *>(node.getChild(node.rowByName(w("scenes"))));
    auto *extra =
        static_cast<RkDirModelFileFolderNode *>(node.getChild(node.rowByName(w("extra_sub"))));
    QVERIFY(scenes->isProjectFolder());
    QVERIFY(!extra->isProjectFolder());
  }

  // A renamed project moves its own sub-folders at once and leaves an
  // alias that points outside it where it points.
  void renameLeavesOutsideAliasesAlone() {
    const QString projectFolder = folder("holder/proj2");
    QVERIFY(makeFolders(folder("outside2"), {}));
    TProject project;
    QVERIFY(project.setFolder("drawings", TFilePath(folder("outside2"))));
    QVERIFY(project.save(TFilePath(projectFolder + "/proj2.zmrproject")));
    RkDirModelFileFolderNode holder(nullptr, TFilePath(folder("holder")));
    auto *proj = dynamic_cast<RkDirModelProjectNode *>(holder.getChild(0));
    QVERIFY(proj);
    const int aliasRow = proj->rowByName(w("+drawings"));
    const int scenesRow = proj->rowByName(w("scenes"));
    QVERIFY(aliasRow >= 0 && scenesRow >= 0);
    auto *alias  = static_cast<RkDirModelFileFolderNode *>(proj->getChild(aliasRow));
    auto *scenes = static_cast<RkDirModelFileFolderNode *>(proj->getChild(scenesRow));
    QVERIFY(proj->setName(w("proj3")));
    QCOMPARE(alias->getPath(), TFilePath(folder("outside2")));
    QCOMPARE(scenes->getPath(), TFilePath(folder("holder/proj3/scenes")));
  }
};

DIRMODEL_TEST_MAIN(TstDirModelNodes)
#include "tst_dirmodel_nodes.moc"
