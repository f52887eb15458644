// The working-copy nodes of the folder tree: what they keep of status
// answers, which entries they count as missing, the flags they set on their
// children, their pictures, and the same fed with the real client's answers
// on a local repository.

#include "browsertesthome.h"
#include "versioncontrolnodes.h"

#include "../versioncontrol/vc_fixture.h"
#include "iconutils.h"
#include "resources.h"
#include "tproject.h"
#include "versioncontrolxmlreader.h"

#include <QApplication>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// "path:item:repo;path:item:repo" as the status reader would give them.
QList<SVNStatus> vcRecords(const QString &text) {
  QList<SVNStatus> records;
  for (const QString &part : text.split(';', Qt::SkipEmptyParts)) {
    const QStringList fields = part.split(':');
    SVNStatus s;
    s.m_path       = fields.value(0);
    s.m_item       = fields.value(1);
    s.m_repoStatus = fields.value(2);
    records.append(s);
  }
  return records;
}

QStringList vcPaths(const QList<TFilePath> &paths, const TFilePath &base) {
  QStringList texts;
  for (const TFilePath &p : paths) texts.append((p - base).getQString());
  return texts;
}

std::vector<std::wstring> vcChildNames(RkDirModelNode *node) {
  std::vector<std::wstring> names;
  for (int row = 0; row < node->getChildCount(); ++row)
    names.push_back(node->getChild(row)->getName());
  return names;
}

RkDirModelNode *vcChildNamed(RkDirModelNode *node, const std::wstring &name) {
  for (int row = 0; row < node->getChildCount(); ++row)
    if (node->getChild(row)->getName() == name) return node->getChild(row);
  return nullptr;
}

bool vcMakePath(const QString &path) { return QDir().mkpath(path); }

bool vcHaveSvn() {
  return !QStandardPaths::findExecutable("svn").isEmpty() &&
         !QStandardPaths::findExecutable("svnadmin").isEmpty();
}

QList<SVNStatus> vcStatusOf(const QString &folder, bool showUpdates) {
  const vcfixture::Result r = vcfixture::run(
      "svn", {"status", showUpdates ? "-vu" : "-v", "--xml", "--non-interactive"}, folder);
  if (r.exitCode != 0) qWarning("svn status: %s", qPrintable(r.err));
  return SVNStatusReader(r.out).getStatus();
}

}  // namespace

class TestVersionControlNodes : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  TFilePath root() const { return TFilePath(m_dir.path()); }

private slots:
  void initTestCase() { QVERIFY(m_dir.isValid()); }

  void statusRecordsAreStoredAndAnswered_data();
  void statusRecordsAreStoredAndAnswered();
  void laterStatusKeepsEarlierRecords();
  void unknownNameGivesEmptyRecord();
  void missingEntries_data();
  void missingEntries();
  void childFlagsFromParentStatus_data();
  void childFlagsFromParentStatus();
  void listingAddsMissingFolders();
  void parentRefreshKeepsChildState();
  void childKindsAndRenaming();
  void projectAliasesAndFolderMarks();
  void rootNodeOfDescendants();
  void pictures_data();
  void pictures();
  void realWorkingCopyStatus();
  void repositoryOnlyEntriesAreMissing();
};

// ---------------------------------------------------------------------------

void TestVersionControlNodes::statusRecordsAreStoredAndAnswered_data() {
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("records");
  QTest::addColumn<QStringList>("stored");
  QTest::addColumn<QStringList>("answer");
  QTest::addColumn<bool>("synched");

  QTest::newRow("only the folder itself") << "shots" << ".:modified:modified" << QStringList()
                                          << QStringList() << true;
  QTest::newRow("level file in sync") << "shots" << "a.wbn:normal:none" << QStringList{"a.wbn"}
                                      << QStringList{"a.wbn"} << true;
  QTest::newRow("level file the repository adds")
      << "shots" << "a.wbn:normal:added" << QStringList{"a.wbn"} << QStringList() << true;
  QTest::newRow("modified level file")
      << "shots" << "b.pli:modified:none" << QStringList{"b.pli"} << QStringList{"b.pli"} << false;
  QTest::newRow("picture file never answered")
      << "shots" << "a.png:normal:none" << QStringList{"a.png"} << QStringList() << true;
  QTest::newRow("unversioned and missing level files")
      << "shots" << "c.wbn:unversioned:none;d.wbn:missing:none" << QStringList{"c.wbn", "d.wbn"}
      << QStringList() << false;
  QTest::newRow("normal file modified in the repository")
      << "shots" << "a.png:normal:modified" << QStringList{"a.png"} << QStringList() << false;
  QTest::newRow("file only the repository has")
      << "shots" << "n.png:none:added" << QStringList{"n.png"} << QStringList() << false;
  QTest::newRow("entries written from the parent")
      << "shots" << "shots/x.wbn:normal:none" << QStringList{"shots/x.wbn"}
      << QStringList{"shots/x.wbn"} << true;
  QTest::newRow("deeper entries and the parent are skipped")
      << "shots" << "a/b/c.png:modified:none;..:modified:none" << QStringList() << QStringList()
      << true;
  // A folder whose name has a dot is a folder all the same.
  QTest::newRow("dotted folder keeps its records")
      << "shots.final" << "a.png:modified:none;b.wbn:normal:none"
      << QStringList{"a.png", "b.wbn"} << QStringList{"b.wbn"} << false;
  QTest::newRow("dotted folder in sync") << "v1.2" << "a.png:normal:none" << QStringList{"a.png"}
                                         << QStringList() << true;
}

void TestVersionControlNodes::statusRecordsAreStoredAndAnswered() {
  QFETCH(QString, folder);
  QFETCH(QString, records);
  QFETCH(QStringList, stored);
  QFETCH(QStringList, answer);
  QFETCH(bool, synched);

  const TFilePath path = root() + ("stored/" + folder);
  QVERIFY(vcMakePath(path.getQString()));
  RkDirVersionControlNode node(nullptr, folder.toStdWString(), path);
  node.setIsSynched(!synched);

  QCOMPARE(node.refreshVersionControl(vcRecords(records)), answer);
  QCOMPARE(node.getStatusMap().keys(), stored);
  QCOMPARE(node.isSynched(), synched);
  for (const SVNStatus &s : vcRecords(records)) {
    if (!stored.contains(s.m_path)) continue;
    const SVNStatus kept = node.getVersionControlStatus(s.m_path);
    QCOMPARE(kept.m_path, s.m_path);
    QCOMPARE(kept.m_item, s.m_item);
    QCOMPARE(kept.m_repoStatus, s.m_repoStatus);
  }
}

void TestVersionControlNodes::laterStatusKeepsEarlierRecords() {
  RkDirVersionControlNode node(nullptr, L"later", root() + "later");
  node.refreshVersionControl(vcRecords("a.png:modified:none;b.png:normal:none"));
  QVERIFY(!node.isSynched());
  node.refreshVersionControl(vcRecords("b.png:modified:none"));
  QCOMPARE(node.getVersionControlStatus("a.png").m_item, QString("modified"));
  QCOMPARE(node.getVersionControlStatus("b.png").m_item, QString("modified"));
  node.refreshVersionControl(vcRecords("a.png:normal:none;b.png:normal:none"));
  QVERIFY(node.isSynched());

  // No path: nothing is applied.
  RkDirVersionControlNode empty(nullptr, L"empty", TFilePath());
  QVERIFY(empty.refreshVersionControl(vcRecords("a.wbn:modified:none")).isEmpty());
  QVERIFY(empty.getStatusMap().isEmpty());
  QVERIFY(!empty.isSynched());
}

void TestVersionControlNodes::unknownNameGivesEmptyRecord() {
  RkDirVersionControlNode node(nullptr, L"unknown", root() + "unknown");
  node.insertVersionControlStatus("a.png", vcRecords("a.png:normal:none").first());
  const SVNStatus none = node.getVersionControlStatus("b.png");
  QVERIFY(none.m_path.isEmpty());
  QVERIFY(none.m_item.isEmpty());
  QVERIFY(!none.m_isLocked && !none.m_isPartialLocked && !none.m_isPartialEdited);
  QCOMPARE(none.m_editFrom, 0u);
  QCOMPARE(none.m_editTo, 0u);
}

// ---------------------------------------------------------------------------

void TestVersionControlNodes::missingEntries_data() {
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("records");
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<QStringList>("folders");
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QStringList>("filtered");

  QTest::newRow("missing frames make one level")
      << "shots" << "a.0001.png:missing:none;a.0002.png:none:added;b.png:normal:none"
      << QStringList{"a..png"} << QStringList() << "a\\..*"
      << QStringList{"a.0001.png", "a.0002.png"};
  QTest::newRow("a scene is a file and a folder")
      << "shots" << "x.zmr:missing:none" << QStringList{"x.zmr"} << QStringList{"x.zmr"} << ".*"
      << QStringList{"x.zmr"};
  QTest::newRow("no type: a folder only")
      << "shots" << "sub:missing:none" << QStringList() << QStringList{"sub"} << ".*"
      << QStringList();
  QTest::newRow("written from the parent")
      << "shots" << "shots:missing:none;shots/sub:none:added;shots/sub/deep:missing:none"
      << QStringList() << QStringList{"sub"} << ".*" << QStringList();
  QTest::newRow("dotted folder written from the parent")
      << "shots.final" << "shots.final/sub:missing:none" << QStringList() << QStringList{"sub"}
      << ".*" << QStringList();
  QTest::newRow("file in a sub-folder")
      << "shots" << "sub/a.png:missing:none" << QStringList{"sub/a.png"} << QStringList()
      << "a\\.png" << QStringList{"sub/a.png"};
  QTest::newRow("present entries are not missing")
      << "shots" << "p.png:none:none;q.png:normal:none;r:unversioned:none;s:none:modified"
      << QStringList() << QStringList() << ".*" << QStringList();
  QTest::newRow("filter matches whole names only")
      << "shots" << "ab.png:missing:none;b.png:missing:none" << QStringList{"ab.png", "b.png"}
      << QStringList() << "b\\.png" << QStringList{"b.png"};
}

void TestVersionControlNodes::missingEntries() {
  QFETCH(QString, folder);
  QFETCH(QString, records);
  QFETCH(QStringList, files);
  QFETCH(QStringList, folders);
  QFETCH(QString, filter);
  QFETCH(QStringList, filtered);

  const TFilePath path = root() + ("missing/" + folder);
  RkDirVersionControlNode node(nullptr, folder.toStdWString(), path);
  for (const SVNStatus &s : vcRecords(records)) node.insertVersionControlStatus(s.m_path, s);

  QCOMPARE(vcPaths(node.getMissingFiles(), path), files);
  QCOMPARE(vcPaths(node.getMissingFolders(), path), folders);
  QCOMPARE(node.getMissingFiles(QRegExp(filter)), filtered);
}

// ---------------------------------------------------------------------------

void TestVersionControlNodes::childFlagsFromParentStatus_data() {
  QTest::addColumn<QString>("child");
  QTest::addColumn<QString>("item");
  QTest::addColumn<QString>("repo");
  QTest::addColumn<bool>("unversioned");
  QTest::addColumn<bool>("synched");
  QTest::addColumn<bool>("innerUnversioned");

  QTest::newRow("new folder") << "new" << "unversioned" << "none" << true << false << true;
  QTest::newRow("new dotted folder") << "v2.old" << "unversioned" << "none" << true << false
                                     << true;
  QTest::newRow("versioned folder") << "kept" << "normal" << "none" << false << false << false;
  QTest::newRow("scene folder in sync") << "s.zmr" << "normal" << "none" << false << true << false;
  QTest::newRow("scene folder modified") << "s.zmr" << "modified" << "none" << false << false
                                         << false;
  QTest::newRow("scene folder changed in the repository")
      << "s.zmr" << "normal" << "modified" << false << false << false;
  QTest::newRow("scene folder missing") << "s.zmr" << "missing" << "none" << false << false
                                        << false;
  QTest::newRow("scene folder unversioned")
      << "s.zmr" << "unversioned" << "none" << true << false << false;
}

void TestVersionControlNodes::childFlagsFromParentStatus() {
  QFETCH(QString, child);
  QFETCH(QString, item);
  QFETCH(QString, repo);
  QFETCH(bool, unversioned);
  QFETCH(bool, synched);
  QFETCH(bool, innerUnversioned);

  const QString tag    = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
  const TFilePath path = root() + ("flags/" + tag);
  QVERIFY(vcMakePath(path.getQString() + "/" + child + "/inner"));
  RkDirVersionControlNode node(nullptr, L"flags", path);

  node.refreshVersionControl(vcRecords(child + ":" + item + ":" + repo));
  auto *childNode = dynamic_cast<RkDirVersionControlNode *>(node.getNodeByPath(path + child));
  QVERIFY(childNode);
  QCOMPARE(childNode->isUnversioned(), unversioned);
  QCOMPARE(childNode->isSynched(), synched);
  if (child.endsWith(".zmr")) {
    QVERIFY(childNode->isUnderVersionControl());
    QVERIFY(!childNode->isRenameEnabled());
  }
  auto *inner = dynamic_cast<RkDirVersionControlNode *>(vcChildNamed(childNode, L"inner"));
  QVERIFY(inner);
  QCOMPARE(inner->isUnversioned(), innerUnversioned);
}

void TestVersionControlNodes::listingAddsMissingFolders() {
  const TFilePath path = root() + "listing";
  QVERIFY(vcMakePath(path.getQString() + "/A"));
  QVERIFY(vcMakePath(path.getQString() + "/C"));
  RkDirVersionControlNode node(nullptr, L"listing", path);
  node.refreshVersionControl(
      vcRecords("B:missing:none;C:missing:none;gone.zmr:none:added;z.png:missing:none"));

  std::vector<std::wstring> names;
  node.getChildrenNames(names);
  std::sort(names.begin(), names.begin() + 2);  // the disk's own order first
  QCOMPARE(names, (std::vector<std::wstring>{L"A", L"C", L"B", L"gone.zmr"}));

  node.refreshChildren();
  QCOMPARE(node.getChildCount(), 4);
  auto *missing = dynamic_cast<RkDirVersionControlNode *>(vcChildNamed(&node, L"gone.zmr"));
  QVERIFY(missing);
  QCOMPARE(missing->getPath(), path + "gone.zmr");
  QVERIFY(!missing->exists());
  auto *present = dynamic_cast<RkDirVersionControlNode *>(vcChildNamed(&node, L"A"));
  QVERIFY(present && present->exists());
}

void TestVersionControlNodes::parentRefreshKeepsChildState() {
  const TFilePath path = root() + "keep";
  QVERIFY(vcMakePath(path.getQString() + "/a"));
  QVERIFY(vcMakePath(path.getQString() + "/b"));
  RkDirVersionControlNode node(nullptr, L"keep", path);
  node.refreshVersionControl(vcRecords("b:unversioned:none"));
  auto *a = dynamic_cast<RkDirVersionControlNode *>(vcChildNamed(&node, L"a"));
  auto *b = dynamic_cast<RkDirVersionControlNode *>(vcChildNamed(&node, L"b"));
  QVERIFY(a && b);
  a->refreshVersionControl(vcRecords("x.png:modified:none"));
  QVERIFY(b->isUnversioned());

  // "a" goes from the disk but the repository still has it: the same node
  // stays, now shown as missing, with what it knew.
  QVERIFY(QDir(path.getQString() + "/a").removeRecursively());
  node.refreshVersionControl(vcRecords("a:missing:none"));
  node.refreshChildren();
  QCOMPARE(node.getChildCount(), 2);
  QCOMPARE(vcChildNamed(&node, L"a"), a);
  QCOMPARE(vcChildNamed(&node, L"b"), b);
  QCOMPARE(a->getVersionControlStatus("x.png").m_item, QString("modified"));
  QVERIFY(b->isUnversioned());
  QCOMPARE(a->getPixmap(true).toImage(), svgToPixmap(":Resources/vcfolder_mis_open.svg").toImage());
}

void TestVersionControlNodes::childKindsAndRenaming() {
  const TFilePath wc = root() + "kinds/wc";
  QVERIFY(vcMakePath(wc.getQString() + "/.svn"));
  QVERIFY(vcMakePath(wc.getQString() + "/plain"));
  QVERIFY(vcMakePath(wc.getQString() + "/proj"));
  QVERIFY(vcfixture::writeFile(wc.getQString() + "/proj/proj.zmrproject", "<project/>"));
  const TFilePath outside = root() + "kinds/outside";
  QVERIFY(vcMakePath(outside.getQString() + "/sub"));

  RkDirVersionControlNode top(nullptr, L"wc", wc);
  QVERIFY(top.isUnderVersionControl());
  QVERIFY(!top.isRenameEnabled());
  auto *plain = dynamic_cast<RkDirVersionControlNode *>(vcChildNamed(&top, L"plain"));
  QVERIFY(plain);
  QVERIFY(!dynamic_cast<RkDirVersionControlProjectNode *>(plain));
  QVERIFY(plain->isUnderVersionControl());
  QVERIFY(!plain->isRenameEnabled());
  auto *project = dynamic_cast<RkDirVersionControlProjectNode *>(vcChildNamed(&top, L"proj"));
  QVERIFY(project);
  QCOMPARE(project->getNodeType(), std::string("Project"));
  QCOMPARE(project->getProjectPath(), wc + "proj/proj.zmrproject");
  QVERIFY(!project->isRenameEnabled());

  // Outside a working copy a folder can be renamed; once marked versioned it cannot.
  RkDirVersionControlNode loose(nullptr, L"outside", outside);
  QVERIFY(!loose.isUnderVersionControl());
  QVERIFY(loose.isRenameEnabled());
  loose.setIsUnderVersionControl(true);
  QVERIFY(!loose.isRenameEnabled());

  // The root and project entries count as versioned wherever they are.
  RkDirVersionControlRootNode rootNode(nullptr, L"repo", outside);
  QVERIFY(rootNode.isUnderVersionControl());
  RkDirVersionControlProjectNode projectNode(nullptr, L"p", outside);
  QVERIFY(projectNode.isUnderVersionControl());
  QCOMPARE(projectNode.getNodeType(), std::string("Project"));
}

void TestVersionControlNodes::projectAliasesAndFolderMarks() {
  const TFilePath folder   = root() + "aliases/proj";
  const TFilePath drawings = root() + "aliases/shared_drawings";
  QVERIFY(vcMakePath(drawings.getQString()));
  QVERIFY(vcMakePath(folder.getQString() + "/other"));
  TProject project;
  QVERIFY(project.setFolder("drawings", drawings));
  QVERIFY(project.save(folder + "proj.zmrproject"));
  QVERIFY(QFileInfo(folder.getQString() + "/scenes").isDir());

  RkDirVersionControlProjectNode node(nullptr, L"proj", folder);
  std::vector<std::wstring> names;
  node.getChildrenNames(names);
  QVERIFY(!names.empty());
  QCOMPARE(names.back(), std::wstring(L"+drawings"));
  QCOMPARE(std::count(names.begin(), names.end(), std::wstring(L"+drawings")), 1);

  auto *alias = dynamic_cast<RkDirModelFileFolderNode *>(vcChildNamed(&node, L"+drawings"));
  QVERIFY(alias);
  QCOMPARE(alias->getPath(), drawings);
  QVERIFY(!alias->isRenameEnabled());

  auto *scenes = dynamic_cast<RkDirModelFileFolderNode *>(vcChildNamed(&node, L"scenes"));
  auto *other  = dynamic_cast<RkDirModelFileFolderNode *>(vcChildNamed(&node, L"other"));
  QVERIFY(scenes && other);
  QVERIFY(scenes->isProjectFolder());
  QVERIFY(!other->isProjectFolder());
}

void TestVersionControlNodes::rootNodeOfDescendants() {
  const TFilePath path = root() + "roots";
  QVERIFY(vcMakePath(path.getQString() + "/wc/sub/deeper"));
  QVERIFY(vcMakePath(path.getQString() + "/wc/proj/inside"));
  QVERIFY(vcfixture::writeFile(path.getQString() + "/wc/proj/proj.zmrproject", "<project/>"));

  RkDirVersionControlRootNode rootNode(nullptr, L"repo", path + "wc");
  QCOMPARE(rootNode.getVersionControlRootNode(), &rootNode);
  RkDirModelNode *deeper = rootNode.getNodeByPath(path + "wc/sub/deeper");
  QVERIFY(deeper);
  QCOMPARE(deeper->getVersionControlRootNode(), &rootNode);
  RkDirModelNode *inside = rootNode.getNodeByPath(path + "wc/proj/inside");
  QVERIFY(inside);
  QVERIFY(dynamic_cast<RkDirVersionControlProjectNode *>(inside->getParent()));
  QCOMPARE(inside->getVersionControlRootNode(), &rootNode);

  // A project entry at the top of the tree has no working-copy root above it.
  RkDirVersionControlProjectNode top(nullptr, L"proj", path + "wc/proj");
  QVERIFY(!top.getVersionControlRootNode());
  RkDirModelNode *below = top.getNodeByPath(path + "wc/proj/inside");
  QVERIFY(below);
  QVERIFY(!below->getVersionControlRootNode());
}

// ---------------------------------------------------------------------------

void TestVersionControlNodes::pictures_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("exists");
  QTest::addColumn<QString>("openPicture");
  QTest::addColumn<QString>("closedPicture");

  QTest::newRow("folder") << "folder" << "f" << true << "folder_on" << "folder";
  QTest::newRow("scene folder") << "folder" << "s.zmr" << true
                                << ":Resources/browser_scene_open.svg"
                                << ":Resources/browser_scene_close.svg";
  QTest::newRow("missing folder") << "folder" << "gone" << false
                                  << ":Resources/vcfolder_mis_open.svg"
                                  << ":Resources/vcfolder_mis_close.svg";
  QTest::newRow("missing scene folder") << "folder" << "gone.zmr" << false
                                        << ":Resources/vcfolder_mis_open.svg"
                                        << ":Resources/vcfolder_mis_close.svg";
  QTest::newRow("project") << "project" << "p" << true << "folder_project_on" << "folder_project";
  QTest::newRow("missing project") << "project" << "gonep" << false
                                   << ":Resources/vcfolder_mis_open.svg"
                                   << ":Resources/vcfolder_mis_close.svg";
}

void TestVersionControlNodes::pictures() {
  QFETCH(QString, kind);
  QFETCH(QString, name);
  QFETCH(bool, exists);
  QFETCH(QString, openPicture);
  QFETCH(QString, closedPicture);

  const TFilePath path = root() + ("pictures/" + name);
  if (exists) QVERIFY(vcMakePath(path.getQString()));
  std::unique_ptr<RkDirVersionControlNode> node;
  if (kind == "project")
    node.reset(new RkDirVersionControlProjectNode(nullptr, name.toStdWString(), path));
  else
    node.reset(new RkDirVersionControlNode(nullptr, name.toStdWString(), path));

  auto picture = [](const QString &source) {
    return source.startsWith(':') ? svgToPixmap(source)
                                  : dirNodePicture(source.toLatin1().constData());
  };
  QCOMPARE(node->getPixmap(true).toImage(), picture(openPicture).toImage());
  QCOMPARE(node->getPixmap(false).toImage(), picture(closedPicture).toImage());

  // Existence is read at every call: the folder made later shows as present.
  if (!exists && kind == "folder") {
    QVERIFY(vcMakePath(path.getQString()));
    const QString folderOpen = name.endsWith(".zmr") ? ":Resources/browser_scene_open.svg"
                                                     : "folder_on";
    QCOMPARE(node->getPixmap(true).toImage(), picture(folderOpen).toImage());
  }
}

// ---------------------------------------------------------------------------

void TestVersionControlNodes::realWorkingCopyStatus() {
  if (!vcHaveSvn()) QSKIP("svn and svnadmin are needed");
  const QString base = m_dir.filePath("real");
  QVERIFY(vcMakePath(base));
  const QString url = vcfixture::createRepository(base);
  QVERIFY(!url.isEmpty());
  const QString wc = base + "/wc";
  QVERIFY(vcfixture::checkout(url, wc));
  QVERIFY(vcfixture::writeFile(wc + "/shots.final/a.png", "png"));
  QVERIFY(vcfixture::writeFile(wc + "/shots.final/b.wbn", "wbn"));
  QVERIFY(vcfixture::writeFile(wc + "/old/x.png", "x"));
  QVERIFY(vcMakePath(wc + "/scenes"));
  QCOMPARE(vcfixture::run("svn", {"add", "-q", "shots.final", "old", "scenes"}, wc).exitCode, 0);
  QCOMPARE(vcfixture::svn("anna", {"commit", "-q", "-m", "first"}, wc).exitCode, 0);

  QVERIFY(vcfixture::writeFile(wc + "/shots.final/a.png", "changed"));
  QVERIFY(QDir(wc + "/old").removeRecursively());
  QVERIFY(vcMakePath(wc + "/fresh/inner"));

  RkDirVersionControlRootNode rootNode(nullptr, L"repo", TFilePath(wc));
  rootNode.setRepositoryPath(url.toStdWString());
  const QStringList answer = rootNode.refreshVersionControl(vcStatusOf(wc, false));
  QCOMPARE(answer, QStringList{"shots.final/b.wbn"});
  QVERIFY(!rootNode.isSynched());
  QCOMPARE(rootNode.getVersionControlStatus("fresh").m_item, QString("unversioned"));
  QCOMPARE(rootNode.getVersionControlStatus("shots.final/a.png").m_item, QString("modified"));
  QCOMPARE(vcPaths(rootNode.getMissingFolders(), TFilePath(wc)), QStringList{"old"});
  QCOMPARE(vcPaths(rootNode.getMissingFiles(), TFilePath(wc)), QStringList{"old/x.png"});

  auto *fresh = dynamic_cast<RkDirVersionControlNode *>(vcChildNamed(&rootNode, L"fresh"));
  QVERIFY(fresh);
  QVERIFY(fresh->isUnversioned());
  rootNode.refreshChildren();
  auto *old = dynamic_cast<RkDirVersionControlNode *>(vcChildNamed(&rootNode, L"old"));
  QVERIFY(old);
  QVERIFY(!old->exists());

  // The dotted folder's own status run is kept like any other folder's.
  auto *shots = dynamic_cast<RkDirVersionControlNode *>(vcChildNamed(&rootNode, L"shots.final"));
  QVERIFY(shots);
  QVERIFY(shots->isUnderVersionControl());
  QVERIFY(!shots->isRenameEnabled());
  QCOMPARE(shots->getVersionControlRootNode(), &rootNode);
  QCOMPARE(shots->refreshVersionControl(vcStatusOf(wc + "/shots.final", false)),
           QStringList{"b.wbn"});
  QCOMPARE(shots->getVersionControlStatus("a.png").m_item, QString("modified"));
  QCOMPARE(shots->getVersionControlStatus("b.wbn").m_item, QString("normal"));
  QCOMPARE(shots->getVersionControlStatus("b.wbn").m_workingRevision, QString("1"));
  QVERIFY(!shots->isSynched());

  QVERIFY(vcfixture::writeFile(wc + "/shots.final/a.png", "png"));
  shots->refreshVersionControl(vcStatusOf(wc + "/shots.final", false));
  QVERIFY(shots->isSynched());
}

void TestVersionControlNodes::repositoryOnlyEntriesAreMissing() {
  if (!vcHaveSvn()) QSKIP("svn and svnadmin are needed");
  const QString base = m_dir.filePath("remote");
  QVERIFY(vcMakePath(base));
  const QString url = vcfixture::createRepository(base);
  QVERIFY(!url.isEmpty());
  const QString mine = base + "/mine", theirs = base + "/theirs";
  QVERIFY(vcfixture::checkout(url, mine));
  QVERIFY(vcfixture::checkout(url, theirs));
  QVERIFY(vcfixture::writeFile(theirs + "/y.0001.png", "1"));
  QVERIFY(vcfixture::writeFile(theirs + "/y.0002.png", "2"));
  QVERIFY(vcMakePath(theirs + "/later"));
  QCOMPARE(vcfixture::run("svn", {"add", "-q", "y.0001.png", "y.0002.png", "later"}, theirs)
               .exitCode,
           0);
  QCOMPARE(vcfixture::svn("bob", {"commit", "-q", "-m", "theirs"}, theirs).exitCode, 0);

  RkDirVersionControlRootNode rootNode(nullptr, L"repo", TFilePath(mine));
  rootNode.refreshVersionControl(vcStatusOf(mine, true));
  QVERIFY(!rootNode.isSynched());
  QCOMPARE(vcPaths(rootNode.getMissingFiles(), TFilePath(mine)), QStringList{"y..png"});
  QCOMPARE(rootNode.getMissingFiles(QRegExp("y\\..*")),
           (QStringList{"y.0001.png", "y.0002.png"}));
  QCOMPARE(vcPaths(rootNode.getMissingFolders(), TFilePath(mine)), QStringList{"later"});
  QCOMPARE(vcChildNames(&rootNode), std::vector<std::wstring>{L"later"});
}

// The home, settings and caches of the run live in a temporary folder made
// before the application, so the user's own are never read or written.
QUILBO_TEST_MAIN(argc, argv) {
  BrowserTestHome home;
  if (!home.home.isValid()) return 1;
  QuilboTestApplication<QApplication> app(argc, argv);
  initQuilboResources();
  TestVersionControlNodes test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_versioncontrolnodes.moc"
