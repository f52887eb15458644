// The browser's context menu inside a working copy: the "Version Control"
// submenu by the clicked file's status (as the folder's status records give
// it), one-file entries, and a missing file's menu that offers only what
// brings it back.

#include "filebrowserfixture.h"

#include "filebrowsermodel.h"
#include "fileselection.h"
#include "rkdirtreeview.h"
#include "versioncontrol.h"
#include "versioncontrolnodes.h"
#include "versioncontrolxmlreader.h"

#include "commandmanager.h"
#include "preferences.h"
#include "tsystem.h"

#include <QAction>
#include <QMenu>

#include <memory>
#include <vector>

namespace {

const char *const vcMenuCommandIds[] = {
    "MI_LoadScene",     "MI_DuplicateFile",      "MI_Copy",      "MI_Paste",
    "MI_Clear",         "MI_ShowFolderContents", "MI_SelectAll", "MI_FileInfo",
    "MI_ViewFile",      "MI_ConvertFiles",       "MI_SeparateColors", "MI_RefreshTree"};

QStringList vcMenuTexts(const QMenu *menu) {
  QStringList entries;
  for (QAction *action : menu->actions()) {
    if (action->isSeparator())
      entries << "-";
    else if (QMenu *sub = action->menu())
      entries << sub->title() + "[" + vcMenuTexts(sub).join(", ") + "]";
    else
      entries << action->text();
  }
  return entries;
}

// The submenu entry of the menu, or an empty text when there is none.
QString vcSubmenu(const QMenu *menu) {
  for (const QString &entry : vcMenuTexts(menu))
    if (entry.startsWith("Version Control[")) return entry;
  return QString();
}

const char *const vcUser = "me";

// A status record: "normal", "modified", "unversioned"...; the repository
// side; a lock owner and host; frame-range flags.
SVNStatus vcRecord(const QString &name, const QString &item, const QString &repo = "none") {
  SVNStatus s;
  s.m_path       = name;
  s.m_item       = item;
  s.m_repoStatus = repo;
  return s;
}

}  // namespace

Q_DECLARE_METATYPE(SVNStatus)

class TstBrowserMenuVc : public QObject {
  Q_OBJECT

  std::vector<std::unique_ptr<QAction>> m_commands;
  QString m_workingCopy, m_folder;

  TFilePath file(const QString &name) const { return TFilePath(m_folder + "/" + name); }

  // A browser on the working copy's folder, whose tree node then holds the
  // given records.
  std::unique_ptr<FileBrowser> makeBrowser(const QList<SVNStatus> &records) {
    std::unique_ptr<FileBrowser> browser(new FileBrowser(nullptr, Qt::WindowFlags(), false, true));
    browser->setFolder(TFilePath(m_folder), false, true);
    browser->refreshCurrentFolderItems();
    auto *node =
        dynamic_cast<RkDirVersionControlNode *>(browser->getFolderTree()->getCurrentNode());
    if (!node) return nullptr;
    // The node outlives the browser: the records of earlier cases go first.
    for (const char *name : {"a.pli", "b.pli", "photo.png", "sky.png", "run.0001.png",
                             "run.0002.png"})
      node->insertVersionControlStatus(name, SVNStatus());
    for (const SVNStatus &record : records) node->insertVersionControlStatus(record.m_path, record);
    return browser;
  }

  void select(FileBrowser &browser, const QStringList &names) {
    std::vector<TFilePath> paths;
    for (const QString &name : names) paths.push_back(file(name));
    browser.selectItems(paths);
    QCOMPARE(int(browser.getSelection()->getSelectedFiles().size()), names.size());
  }

private slots:
  void initTestCase() {
    for (const char *id : vcMenuCommandIds) {
      m_commands.emplace_back(new QAction(QString(id)));
      CommandManager::instance()->define(id, RightClickMenuCommandType, "", m_commands.back().get());
    }
    Preferences::instance()->setValue(watchFileSystemEnabled, false, false);
    // The records given here are the only statuses: no refresh runs.
    Preferences::instance()->setValue(automaticSVNFolderRefreshEnabled, false, false);

    m_workingCopy = fileBrowserHome()->files("wc");
    m_folder      = m_workingCopy + "/shots";
    QVERIFY(QDir().mkpath(m_workingCopy + "/.svn"));
    QVERIFY(QDir().mkpath(m_folder));
    for (const char *name : {"a.pli", "b.pli", "photo.png", "sky.png", "run.0001.png",
                             "run.0002.png"})
      QVERIFY(writeSizedFile(m_folder + "/" + name, 16));
    VersionControl::instance()->setRepositories(
        {SVNRepository{"wc", m_workingCopy, "file:///nowhere", vcUser, "secret"}});
    // The model's top level takes the working copy.
    RkDirModel::instance()->forceRefresh();
    RkDirModelNode *root = RkDirModel::instance()->getRootNode();
    root->refreshChildren();
    QVERIFY(RkDirModel::instance()->getIndexByPath(TFilePath(m_workingCopy)).isValid());

    // The tree gives each file the status of its record.
    std::unique_ptr<FileBrowser> browser = makeBrowser({vcRecord("a.pli", "modified")});
    QVERIFY2(browser, "the working copy's folder is no version-control node");
    const int index = browser->findIndexWithPath(file("a.pli"));
    QCOMPARE(browser->getItemData(index, RkItemListModel::VersionControlStatus).toInt(),
             int(RkItemListModel::VC_Modified));
  }

  void cleanupTestCase() { VersionControl::instance()->setRepositories({}); }

  // The submenu by status and by the number of selected files.
  void submenuByStatus_data() {
    QTest::addColumn<QList<SVNStatus>>("records");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("submenu");

    const QString host = TSystem::getHostName();
    auto locked = [](const QString &name, const QString &owner, const QString &host) {
      SVNStatus s   = vcRecord(name, "normal");
      s.m_isLocked  = true;
      s.m_lockOwner = owner;
      s.m_lockHostName = host;
      return s;
    };
    auto partial = [](const QString &name, bool edited) {
      SVNStatus s = vcRecord(name, "normal");
      (edited ? s.m_isPartialEdited : s.m_isPartialLocked) = true;
      s.m_editFrom = 1;
      s.m_editTo   = 3;
      return s;
    };

    QTest::newRow("read-only level")
        << QList<SVNStatus>{vcRecord("a.pli", "normal")} << QStringList{"a.pli"} << "a.pli"
        << "Version Control[Edit, Edit Frame Range..., Get, Delete, -, Get Revision...]";
    QTest::newRow("read-only image: no frame range")
        << QList<SVNStatus>{vcRecord("photo.png", "normal")} << QStringList{"photo.png"}
        << "photo.png" << "Version Control[Edit, Get, Delete, -, Get Revision...]";
    QTest::newRow("read-only, two files")
        << QList<SVNStatus>{vcRecord("a.pli", "normal"), vcRecord("b.pli", "normal")}
        << QStringList{"a.pli", "b.pli"} << "b.pli"
        << "Version Control[Edit, Edit Frame Range..., Get, Delete, -, Get Revision...]";
    QTest::newRow("read-only sequence")
        << QList<SVNStatus>{vcRecord("run.0001.png", "normal"), vcRecord("run.0002.png", "normal")}
        << QStringList{"run..png"} << "run..png"
        << "Version Control[Edit, Edit Frame Range..., Get, Delete, -, Get Revision...]";
    QTest::newRow("sequence with a frame newer in the repository")
        << QList<SVNStatus>{vcRecord("run.0001.png", "normal"),
                            vcRecord("run.0002.png", "normal", "modified")}
        << QStringList{"run..png"} << "run..png" << "Version Control[Edit, Get, -, Get Revision...]";
    QTest::newRow("newer in the repository")
        << QList<SVNStatus>{vcRecord("a.pli", "normal", "modified")} << QStringList{"a.pli"}
        << "a.pli" << "Version Control[Edit, Get, -, Get Revision...]";
    QTest::newRow("newer in the repository, two files: no edit")
        << QList<SVNStatus>{vcRecord("a.pli", "normal", "modified"),
                            vcRecord("b.pli", "normal", "modified")}
        << QStringList{"a.pli", "b.pli"} << "a.pli" << "Version Control[Get, -, Get Revision...]";
    QTest::newRow("modified") << QList<SVNStatus>{vcRecord("a.pli", "modified")}
                              << QStringList{"a.pli"} << "a.pli"
                              << "Version Control[Put..., Revert]";
    QTest::newRow("unversioned") << QList<SVNStatus>{vcRecord("a.pli", "unversioned")}
                                 << QStringList{"a.pli"} << "a.pli" << "Version Control[Put...]";
    QTest::newRow("edited here") << QList<SVNStatus>{locked("a.pli", vcUser, host)}
                                 << QStringList{"a.pli"} << "a.pli" << "Version Control[Unlock]";
    QTest::newRow("locked by another")
        << QList<SVNStatus>{locked("a.pli", "other", host)} << QStringList{"a.pli"} << "a.pli"
        << "Version Control[Unlock, Edit Info]";
    QTest::newRow("two locked files: no submenu")
        << QList<SVNStatus>{locked("a.pli", "other", host), locked("b.pli", "other", host)}
        << QStringList{"a.pli", "b.pli"} << "a.pli" << QString();
    QTest::newRow("frame range locked by another")
        << QList<SVNStatus>{partial("a.pli", false)} << QStringList{"a.pli"} << "a.pli"
        << "Version Control[Get, Edit Frame Range..., Edit Info]";
    QTest::newRow("frame range edited here")
        << QList<SVNStatus>{partial("a.pli", true)} << QStringList{"a.pli"} << "a.pli"
        << "Version Control[Get, Unlock Frame Range, Edit Info]";
    QTest::newRow("frame range edited here, two files")
        << QList<SVNStatus>{partial("a.pli", true), partial("b.pli", true)}
        << QStringList{"a.pli", "b.pli"} << "a.pli" << "Version Control[Get]";
    QTest::newRow("no record: no submenu")
        << QList<SVNStatus>() << QStringList{"a.pli"} << "a.pli" << QString();
    QTest::newRow("clicked on empty space: no submenu")
        << QList<SVNStatus>{vcRecord("a.pli", "modified")} << QStringList{"a.pli"} << QString()
        << QString();
  }
  void submenuByStatus() {
    QFETCH(QList<SVNStatus>, records);
    QFETCH(QStringList, files);
    QFETCH(QString, clicked);
    QFETCH(QString, submenu);

    std::unique_ptr<FileBrowser> browser = makeBrowser(records);
    QVERIFY(browser);
    select(*browser, files);
    const int index = clicked.isEmpty() ? -1 : browser->findIndexWithPath(file(clicked));
    std::unique_ptr<QMenu> menu(browser->getContextMenu(nullptr, index));
    QVERIFY(menu);
    QCOMPARE(vcSubmenu(menu.get()), submenu);
    // The file entries stay; the submenu comes after them, before the refresh.
    const QStringList entries = vcMenuTexts(menu.get());
    QVERIFY(entries.contains("MI_Clear"));
    QCOMPARE(entries.mid(entries.size() - 2), QStringList({"-", "MI_RefreshTree"}));
    if (!submenu.isEmpty()) QCOMPARE(entries.at(entries.size() - 3), submenu);
  }

  // This user's frame range with its edited copy beside the level: the
  // copy's entries.
  void frameRangeCopyMenu() {
    SVNStatus s       = vcRecord("a.pli", "normal");
    s.m_isPartialEdited = true;
    s.m_editFrom      = 2;
    s.m_editTo        = 4;
    const QString copy =
        m_folder + QString("/a_%1_%2_2-4.pli").arg(vcUser, TSystem::getHostName());
    QVERIFY(writeSizedFile(copy, 16));
    std::unique_ptr<FileBrowser> browser = makeBrowser({s});
    QVERIFY(browser);
    select(*browser, {"a.pli"});
    std::unique_ptr<QMenu> menu(
        browser->getContextMenu(nullptr, browser->findIndexWithPath(file("a.pli"))));
    QVERIFY(QFile::remove(copy));
    QVERIFY(menu);
    QCOMPARE(vcSubmenu(menu.get()), QString("Version Control[Get, Put..., Revert]"));
  }

  // A missing file offers only what brings it back, and the refresh; the
  // history entry for one file only.
  void missingFileMenu_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one file")
        << QStringList{"a.pli"}
        << QStringList({"Version Control[Get, -, Revision History...]", "-", "MI_RefreshTree"});
    QTest::newRow("two files") << QStringList{"a.pli", "b.pli"}
                               << QStringList({"Version Control[Get]", "-", "MI_RefreshTree"});
  }
  void missingFileMenu() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, expected);
    std::unique_ptr<FileBrowser> browser =
        makeBrowser({vcRecord("a.pli", "missing"), vcRecord("b.pli", "missing")});
    QVERIFY(browser);
    select(*browser, files);
    std::unique_ptr<QMenu> menu(browser->getContextMenu(nullptr, browser->findIndexWithPath(file("a.pli"))));
    QVERIFY(menu);
    QCOMPARE(vcMenuTexts(menu.get()), expected);
  }
};

FILEBROWSER_TEST_MAIN(TstBrowserMenuVc)
#include "tst_browsermenu_vc.moc"
