// The file browser's context menu on a real folder: which entries it holds,
// in which order, for the selected files, the clicked item and the folder
// watching preference; and the view and file-information commands, which act
// on the browser's selection only while it is the current one.

#include "filebrowserfixture.h"

#include "filecommandservices.h"
#include "fileselection.h"
#include "fileviewcommands.h"
#include "infoviewer.h"
#include "rkdirtreeview.h"
#include "rkitemview.h"

#include "commandmanager.h"
#include "preferences.h"

#include <QAction>
#include <QMenu>

#include <memory>
#include <vector>

namespace {

// The commands the menu places, each defined with its id as its label so the
// menu reads as ids.
const char *const browserMenuCommandIds[] = {
    "MI_LoadScene",        "MI_DuplicateFile",        "MI_Copy",          "MI_Paste",
    "MI_Clear",            "MI_ShowFolderContents",   "MI_SelectAll",     "MI_FileInfo",
    "MI_ViewFile",         "MI_AddToBatchRenderList", "MI_AddToBatchCleanupList",
    "MI_ConvertFiles",     "MI_SeparateColors",       "MI_CollectAssets", "MI_ImportScenes",
    "MI_ExportScenes",     "MI_RefreshTree"};

// The menu's entries: command ids and texts as shown, "-" for a separator, a
// submenu as "<title>[entry, entry...]".
QStringList menuTexts(const QMenu *menu) {
  QStringList entries;
  for (QAction *action : menu->actions()) {
    if (action->isSeparator())
      entries << "-";
    else if (QMenu *sub = action->menu())
      entries << sub->title() + "[" + menuTexts(sub).join(", ") + "]";
    else
      entries << action->text();
  }
  return entries;
}

// Records the files the view command hands to the flipbook.
class ViewRecorder final : public FileCommandServices {
public:
  QStringList viewed;
  QWidget *viewFile(const TFilePath &path) override {
    viewed << path.getQString();
    return nullptr;
  }
};

int infoViewerCount() {
  int count = 0;
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (dynamic_cast<InfoViewer *>(widget)) ++count;
  return count;
}

}  // namespace

class TstBrowserMenu : public QObject {
  Q_OBJECT

  std::vector<std::unique_ptr<QAction>> m_commands;
  QString m_folder;

  // The folder with one file of each kind the menu tells apart.
  void makeFolder() {
    m_folder = fileBrowserHome()->files("menu");
    for (const char *name : {"a.pli", "b.pli", "photo.png", "sky.png", "old.kvx", "shot.zmr",
                             "board.tab", "pal.qsd", "cam.mpath"})
      QVERIFY(writeSizedFile(m_folder + "/" + name, 16));
  }

  void setWatching(bool on) {
    Preferences::instance()->setValue(watchFileSystemEnabled, on, false);
  }

  // A browser with multiple selection on the folder.
  std::unique_ptr<FileBrowser> makeBrowser() {
    std::unique_ptr<FileBrowser> browser(new FileBrowser(nullptr, Qt::WindowFlags(), false, true));
    browser->setFolder(TFilePath(m_folder), false, true);
    browser->refreshCurrentFolderItems();
    return browser;
  }

  TFilePath file(const QString &name) const { return TFilePath(m_folder + "/" + name); }

  void select(FileBrowser &browser, const QStringList &names) {
    std::vector<TFilePath> paths;
    for (const QString &name : names) paths.push_back(file(name));
    browser.selectItems(paths);
    QCOMPARE(int(browser.getSelection()->getSelectedFiles().size()), names.size());
  }

private slots:
  void initTestCase() {
    for (const char *id : browserMenuCommandIds) {
      m_commands.emplace_back(new QAction(QString(id)));
      CommandManager::instance()->define(id, RightClickMenuCommandType, "", m_commands.back().get());
    }
    makeFolder();
  }

  void cleanup() { setWatching(true); }

  // The menu by selection, clicked item and folder watching: the loading
  // entry by kind, copy and paste but for scenes, the view group of images
  // and palettes (no view for the old raster levels, conversion only among
  // one kind, colour separation only for full-colour images), rename for one
  // file, the scene entries for a clicked scene, refresh when not watching.
  void menuByFiles_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<bool>("watching");
    QTest::addColumn<QStringList>("expected");

    const QStringList common = {"MI_DuplicateFile", "MI_Copy",      "MI_Paste",   "MI_Clear",
                                "MI_ShowFolderContents", "MI_SelectAll", "MI_FileInfo"};
    const QStringList sceneCommon = {"MI_DuplicateFile", "MI_Clear", "MI_ShowFolderContents",
                                     "MI_SelectAll", "MI_FileInfo"};
    const QStringList refresh = {"-", "MI_RefreshTree"};

    QTest::newRow("nothing selected, not watching")
        << QStringList() << QString() << false
        << QStringList({"MI_ShowFolderContents", "MI_SelectAll", "MI_RefreshTree"});
    QTest::newRow("nothing selected, watching")
        << QStringList() << QString() << true
        << QStringList({"MI_ShowFolderContents", "MI_SelectAll"});
    QTest::newRow("one pli")
        << QStringList({"a.pli"}) << "a.pli" << false
        << QStringList({"Load", "-"}) + common +
               QStringList({"MI_ViewFile", "MI_ConvertFiles", "-", "Rename"}) + refresh;
    QTest::newRow("one pli, watching")
        << QStringList({"a.pli"}) << "a.pli" << true
        << QStringList({"Load", "-"}) + common +
               QStringList({"MI_ViewFile", "MI_ConvertFiles", "-", "Rename"});
    QTest::newRow("one full-colour image")
        << QStringList({"photo.png"}) << "photo.png" << false
        << QStringList({"Load", "-"}) + common +
               QStringList({"MI_ViewFile", "MI_ConvertFiles", "MI_SeparateColors", "Rename"}) +
               refresh;
    QTest::newRow("one image, clicked on empty space")
        << QStringList({"photo.png"}) << QString() << false
        << QStringList({"Load", "-"}) + common +
               QStringList({"MI_ViewFile", "MI_ConvertFiles", "MI_SeparateColors", "Rename"}) +
               refresh;
    QTest::newRow("two full-colour images")
        << QStringList({"photo.png", "sky.png"}) << "sky.png" << false
        << QStringList({"Load", "-"}) + common +
               QStringList({"MI_ViewFile", "MI_ConvertFiles", "MI_SeparateColors"}) + refresh;
    QTest::newRow("two pli levels")
        << QStringList({"a.pli", "b.pli"}) << "a.pli" << false
        << QStringList({"Load", "-"}) + common +
               QStringList({"MI_ViewFile", "MI_ConvertFiles", "-"}) + refresh;
    QTest::newRow("pli mixed with an image")
        << QStringList({"a.pli", "photo.png"}) << "photo.png" << false
        << QStringList({"Load", "-"}) + common + QStringList({"MI_ViewFile", "-"}) + refresh;
    QTest::newRow("one old raster level")
        << QStringList({"old.kvx"}) << "old.kvx" << false
        << QStringList({"Load", "-"}) + common + QStringList({"MI_ConvertFiles", "-", "Rename"}) +
               refresh;
    QTest::newRow("old raster level mixed with an image")
        << QStringList({"old.kvx", "photo.png"}) << "old.kvx" << false
        << QStringList({"Load", "-"}) + common + QStringList({"-"}) + refresh;
    QTest::newRow("one palette")
        << QStringList({"pal.qsd"}) << "pal.qsd" << false
        << QStringList({"Load", "-"}) + common +
               QStringList({"MI_ViewFile", "MI_ConvertFiles", "-", "Rename"}) + refresh;
    QTest::newRow("a kind the file types do not know")
        << QStringList({"cam.mpath"}) << "cam.mpath" << false
        << common + QStringList({"Rename"}) + refresh;
    QTest::newRow("one scene")
        << QStringList({"shot.zmr"}) << "shot.zmr" << false
        << QStringList({"MI_LoadScene", "Load As Sub-Scene", "-"}) + sceneCommon +
               QStringList({"-", "MI_AddToBatchRenderList", "MI_AddToBatchCleanupList", "Rename",
                            "-", "MI_CollectAssets", "MI_ImportScenes", "MI_ExportScenes"}) +
               refresh;
    QTest::newRow("one scene, watching")
        << QStringList({"shot.zmr"}) << "shot.zmr" << true
        << QStringList({"MI_LoadScene", "Load As Sub-Scene", "-"}) + sceneCommon +
               QStringList({"-", "MI_AddToBatchRenderList", "MI_AddToBatchCleanupList", "Rename",
                            "-", "MI_CollectAssets", "MI_ImportScenes", "MI_ExportScenes"});
    QTest::newRow("the other scene kind")
        << QStringList({"board.tab"}) << "board.tab" << false
        << QStringList({"Load", "-"}) + sceneCommon +
               QStringList({"-", "MI_AddToBatchRenderList", "MI_AddToBatchCleanupList",
                            "Rename"}) +
               refresh;
    QTest::newRow("a scene and an image, scene clicked")
        << QStringList({"photo.png", "shot.zmr"}) << "shot.zmr" << false
        << QStringList({"Load As Sub-Scene", "-"}) + sceneCommon +
               QStringList({"-", "MI_AddToBatchRenderList", "MI_AddToBatchCleanupList", "-",
                            "MI_CollectAssets", "MI_ImportScenes", "MI_ExportScenes"}) +
               refresh;
    QTest::newRow("a scene and an image, image clicked")
        << QStringList({"photo.png", "shot.zmr"}) << "photo.png" << false
        << QStringList({"Load", "-"}) + sceneCommon + refresh;
  }
  void menuByFiles() {
    QFETCH(QStringList, files);
    QFETCH(QString, clicked);
    QFETCH(bool, watching);
    QFETCH(QStringList, expected);

    setWatching(watching);
    std::unique_ptr<FileBrowser> browser = makeBrowser();
    select(*browser, files);
    const int index = clicked.isEmpty() ? -1 : browser->findIndexWithPath(file(clicked));
    QVERIFY(clicked.isEmpty() || index >= 0);

    QWidget parent;
    std::unique_ptr<QMenu> menu(browser->getContextMenu(&parent, index));
    QVERIFY(menu);
    QCOMPARE(menu->parentWidget(), &parent);
    QCOMPARE(menuTexts(menu.get()), expected);
    // Outside a working copy there is never a version-control submenu.
    for (QAction *action : menu->actions()) QVERIFY(!action->menu());
  }

  // An index past the items counts as a click on empty space.
  void indexPastTheItems() {
    setWatching(false);
    std::unique_ptr<FileBrowser> browser = makeBrowser();
    select(*browser, {"shot.zmr"});
    std::unique_ptr<QMenu> menu(browser->getContextMenu(nullptr, browser->getItemCount()));
    QVERIFY(menu);
    const QStringList entries = menuTexts(menu.get());
    QVERIFY(entries.contains("Load"));
    QVERIFY(!entries.contains("Load As Sub-Scene"));
    QVERIFY(!entries.contains("MI_CollectAssets"));
    QVERIFY(!entries.contains("MI_AddToBatchRenderList"));
  }

  // The view and file-information commands have the program's handlers,
  // which run the browser selection's own operations while it is current
  // and leave any other current selection alone.
  void viewCommandsFollowTheCurrentFileSelection() {
    QCOMPARE(CommandManager::instance()->getMenuItemHandler("MI_ViewFile"),
             static_cast<MenuItemHandler *>(&viewLevelHandler));
    QCOMPARE(CommandManager::instance()->getMenuItemHandler("MI_FileInfo"),
             static_cast<MenuItemHandler *>(&viewLevelFileInfoHandler));

    ViewRecorder recorder;
    FileCommandServices::install(&recorder);
    // Two browsers on the same selected file: one runs the selection's own
    // operations, the other the commands. Each selection keeps its windows.
    std::unique_ptr<FileBrowser> direct = makeBrowser(), viaCommand = makeBrowser();
    select(*direct, {"photo.png"});
    select(*viaCommand, {"photo.png"});
    FileSelection *selection = viaCommand->getSelection();
    int windows              = infoViewerCount();

    // Another selection current: neither command touches the browser's.
    viaCommand->getFolderTree()->makeCurrent();
    QVERIFY(!selection->isCurrent());
    CommandManager::instance()->execute("MI_ViewFile");
    CommandManager::instance()->execute("MI_FileInfo");
    QVERIFY(recorder.viewed.isEmpty());
    QCOMPARE(infoViewerCount(), windows);
    TSelection::setCurrent(nullptr);

    direct->getSelection()->viewFile();
    const QStringList viewedDirectly = recorder.viewed;
    recorder.viewed.clear();
    direct->getSelection()->viewFileInfo();
    const int openedDirectly = infoViewerCount() - windows;
    windows                  = infoViewerCount();

    selection->makeCurrent();
    QVERIFY(CommandManager::instance()->execute("MI_ViewFile"));
    QCOMPARE(recorder.viewed, viewedDirectly);
    QVERIFY(CommandManager::instance()->execute("MI_FileInfo"));
    QCOMPARE(infoViewerCount() - windows, openedDirectly);

    selection->makeNotCurrent();
    FileCommandServices::install(nullptr);
  }
};

FILEBROWSER_TEST_MAIN(TstBrowserMenu)
#include "tst_browsermenu.moc"
