// The browser's context menu on a real working copy, opened by a right click
// on an item of the panel: after a status refresh, each file's
// "Version Control" submenu follows what the repository and the working copy
// say of it (changed here, locked by another user, not versioned, in step).

#include "filebrowserfixture.h"
#include "vcbrowserfixture.h"

#include "filebrowsermodel.h"
#include "fileselection.h"
#include "rkdirtreeview.h"
#include "rkitemview.h"
#include "versioncontrolnodes.h"

#include "commandmanager.h"
#include "preferences.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStandardPaths>
#include <QTimer>

#include <memory>
#include <vector>

using vcbrowser::VcBrowserFixture;

namespace {

QStringList svnMenuTexts(const QMenu *menu) {
  QStringList entries;
  for (QAction *action : menu->actions()) {
    if (action->isSeparator())
      entries << "-";
    else if (QMenu *sub = action->menu())
      entries << sub->title() + "[" + svnMenuTexts(sub).join(", ") + "]";
    else
      entries << action->text();
  }
  return entries;
}

// The entries of the menu that a right click at the item opens.
QStringList rightClickMenu(RkItemViewerPanel *panel, int index) {
  QStringList entries;
  QTimer::singleShot(0, [&entries]() {
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu) return;
    entries = svnMenuTexts(menu);
    menu->close();
  });
  const QPoint at = panel->index2pos(index).center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, panel->mapToGlobal(at));
  QApplication::sendEvent(panel, &event);
  return entries;
}

}  // namespace

class TstBrowserMenuSvn : public QObject {
  Q_OBJECT

  VcBrowserFixture m_vc;
  std::vector<std::unique_ptr<QAction>> m_commands;

  QString shots(const QString &name = QString()) const {
    return m_vc.mine(name.isEmpty() ? QString("shots") : "shots/" + name);
  }

private slots:
  void initTestCase() {
    QVERIFY(!QStandardPaths::findExecutable("svnadmin").isEmpty());
    for (const char *id : {"MI_DuplicateFile", "MI_Copy", "MI_Paste", "MI_Clear",
                           "MI_ShowFolderContents", "MI_SelectAll", "MI_FileInfo", "MI_ViewFile",
                           "MI_ConvertFiles", "MI_RefreshTree"}) {
      m_commands.emplace_back(new QAction(QString(id)));
      CommandManager::instance()->define(id, RightClickMenuCommandType, "", m_commands.back().get());
    }
    Preferences::instance()->setValue(watchFileSystemEnabled, true, false);
    Preferences::instance()->setValue(automaticSVNFolderRefreshEnabled, false, false);

    QVERIFY(m_vc.setUp());
    QVERIFY(m_vc.commitNew(m_vc.theirs(), {{"shots/changed.pli", "1"},
                                           {"shots/theirs.pli", "1"},
                                           {"shots/plain.pli", "1"}}));
    QVERIFY(m_vc.update(m_vc.mine()));
    QVERIFY(m_vc.lock(m_vc.theirs(), "shots/theirs.pli"));
    QVERIFY(vcfixture::writeFile(shots("changed.pli"), "2"));
    QVERIFY(vcfixture::writeFile(shots("new.pli"), "1"));
    // The model's top level takes the working copies.
    RkDirModel::instance()->forceRefresh();
    RkDirModel::instance()->getRootNode()->refreshChildren();
    QVERIFY(RkDirModel::instance()->getIndexByPath(TFilePath(m_vc.mine())).isValid());
  }

  void fileMenusAfterRefresh_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("expected");
    // Folders are watched: no refresh entry closes the menu.
    auto menu = [](const QString &submenu) {
      return QStringList({"Load", "-", "MI_DuplicateFile", "MI_Copy", "MI_Paste", "MI_Clear",
                          "MI_ShowFolderContents", "MI_SelectAll", "MI_FileInfo", "MI_ViewFile",
                          "MI_ConvertFiles", "-", "Rename", "-", submenu});
    };
    QTest::newRow("changed here") << "changed.pli" << menu("Version Control[Put..., Revert]");
    QTest::newRow("locked by another user")
        << "theirs.pli" << menu("Version Control[Unlock, Edit Info]");
    QTest::newRow("not versioned") << "new.pli" << menu("Version Control[Put...]");
    QTest::newRow("in step")
        << "plain.pli"
        << menu("Version Control[Edit, Edit Frame Range..., Get, Delete, -, Get Revision...]");
  }
  void fileMenusAfterRefresh() {
    QFETCH(QString, file);
    QFETCH(QStringList, expected);

    FileBrowser browser(nullptr, Qt::WindowFlags(), false, true);
    browser.resize(900, 600);
    browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    browser.setFolder(TFilePath(shots()), false, true);
    browser.refreshCurrentFolderItems();
    RkDirTreeView *tree = browser.getFolderTree();
    auto *node          = dynamic_cast<RkDirVersionControlNode *>(tree->getCurrentNode());
    QVERIFY(node);
    tree->setRefreshVersionControlEnabled(true);
    tree->refreshVersionControl(node, QStringList());
    QVERIFY(QTest::qWaitFor([tree] { return tree->refreshVersionControlEnabled(); }, 20000));

    const int index = browser.findIndexWithPath(TFilePath(shots(file)));
    QVERIFY(index >= 0);
    browser.selectItems({TFilePath(shots(file))});
    RkItemViewerPanel *panel = browser.getItemViewer()->getPanel();
    panel->update();
    QCOMPARE(rightClickMenu(panel, index), expected);
  }
};

FILEBROWSER_TEST_MAIN(TstBrowserMenuSvn)
#include "tst_browsermenu_svn.moc"
#include "moc_vcbrowserfixture.cpp"
