// The file browser over time: folder history, forced and unforced listing,
// folder refresh in shown browsers, history days, clicks and the panel.

#include "filebrowserfixture.h"

#include "commandmanager.h"
#include "dialogs.h"
#include "kravoscene.h"
#include "tscenehandle.h"
#include "filebrowsermodel.h"
#include "history.h"
#include "pane.h"
#include "rkdirtreeview.h"
#include "rkitemselection.h"
#include "rkitemview.h"

#include <QAction>
#include <QSignalSpy>

#include <algorithm>
#include <memory>

namespace {

bool browserLists(const FileBrowser &browser, const QString &name) {
  const std::vector<FileBrowser::Item> &items = browser.getItems();
  return std::any_of(items.begin(), items.end(), [&](const FileBrowser::Item &item) {
    return item.m_path.withoutParentDir().getQString() == name;
  });
}

int browserIndexOf(const FileBrowser &browser, const QString &name) {
  const std::vector<FileBrowser::Item> &items = browser.getItems();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].m_path.withoutParentDir().getQString() == name) return int(i);
  return -1;
}

// Counts the runs of a command for the life of the object.
class NavigationCommandSpy final : public MenuItemHandler {
public:
  int m_runs = 0;
  explicit NavigationCommandSpy(CommandId id) : MenuItemHandler(id) {}
  void execute() override { ++m_runs; }
};

}  // namespace

class BrowserNavigationTest : public QObject {
  Q_OBJECT

  // A new folder under the home's "files", made known to the folder model.
  TFilePath folder(const QString &name) const {
    const TFilePath made(fileBrowserHome()->files(name));
    const TFilePath root(fileBrowserHome()->files(QString()));
    for (TFilePath parent = made.getParentDir(); root.isAncestorOf(parent) || parent == root;
         parent = parent.getParentDir()) {
      RkDirModel::instance()->refreshFolder(parent);
      if (parent == root) break;
    }
    return made;
  }
  TFilePath treePath(const FileBrowser &browser) const {
    return RkDirModel::instance()->getPath(browser.getFolderTree()->currentIndex());
  }

private slots:
  // Back and forward behave as in a web browser: a new folder after stepping
  // back drops the forward part.
  void historyBackAndForward() {
    const TFilePath a = folder("hist/A"), b = folder("hist/B"), c = folder("hist/C"),
                    d = folder("hist/D");
    FileBrowser browser;
    QSignalSpy history(&browser, &FileBrowser::historyChanged);
    auto buttons = [&]() {
      const QList<QVariant> last = history.last();
      return qMakePair(last.at(0).toBool(), last.at(1).toBool());
    };
    for (const TFilePath &f : {a, b, c}) browser.setFolder(f, false, false, false);
    QCOMPARE(treePath(browser), c);
    QCOMPARE(browser.getFolder(), c);
    QCOMPARE(buttons(), qMakePair(true, false));

    browser.onBackButtonPushed();
    QCOMPARE(browser.getFolder(), b);
    browser.onBackButtonPushed();
    QCOMPARE(treePath(browser), a);
    QCOMPARE(browser.getFolder(), a);
    QCOMPARE(buttons(), qMakePair(false, true));
    browser.onBackButtonPushed();  // at the start: nothing
    QCOMPARE(browser.getFolder(), a);

    // Stepping by hand onto the entry ahead keeps the forward part.
    browser.setFolder(b, false, false, false);
    QCOMPARE(buttons(), qMakePair(true, true));
    browser.onFwdButtonPushed();
    QCOMPARE(browser.getFolder(), c);
    browser.onBackButtonPushed();
    browser.onBackButtonPushed();

    browser.setFolder(d, false, false, false);
    QCOMPARE(buttons(), qMakePair(true, false));
    browser.onFwdButtonPushed();  // at the end: nothing
    QCOMPARE(browser.getFolder(), d);
    browser.onBackButtonPushed();
    QCOMPARE(browser.getFolder(), a);
    QCOMPARE(buttons(), qMakePair(false, true));
    browser.onFwdButtonPushed();
    QCOMPARE(browser.getFolder(), d);  // history A, D

    browser.clearHistory();
    QCOMPARE(buttons(), qMakePair(false, false));
  }

  // Back onto a place without files of its own ("My Computer") empties the
  // list: it never keeps showing the folder left.
  void backOntoMyComputerListsNothing() {
    const TFilePath a = folder("mycomputer/A");
    QVERIFY(QFile(a.getQString() + "/x.png").open(QIODevice::WriteOnly));
    RkDirModel::instance()->refreshFolder(a);
    FileBrowser browser;
    RkDirModel *model = RkDirModel::instance();
    QModelIndex myComputer;
    for (int row = 0; row < model->rowCount(); ++row)
      if (model->index(row, 0).data().toString() == "My Computer") myComputer = model->index(row, 0);
    QVERIFY(myComputer.isValid());
    browser.getFolderTree()->setCurrentIndex(myComputer);
    browser.setFolder(a, false, false, false);
    QVERIFY(browserLists(browser, "x.png"));

    browser.onBackButtonPushed();
    QCOMPARE(browser.getFolderTree()->currentIndex(), myComputer);
    QCOMPARE(browser.getFolder(), TFilePath());
    QVERIFY(!browserLists(browser, "x.png"));
    browser.onFwdButtonPushed();
    QCOMPARE(browser.getFolder(), a);
    QVERIFY(browserLists(browser, "x.png"));
  }

  // The same through the button bar: its back and forward buttons step
  // the history and are enabled as far as it goes.
  void historyThroughTheButtonBar() {
    const TFilePath a = folder("bar/A"), b = folder("bar/B"), c = folder("bar/C"),
                    d = folder("bar/D");
    FileBrowser browser;
    auto *back    = browser.findChild<QAction *>("folderBack");
    auto *forward = browser.findChild<QAction *>("folderForward");
    QVERIFY(back && forward);
    for (const TFilePath &f : {a, b, c}) browser.setFolder(f, false, false, false);
    QVERIFY(back->isEnabled());
    QVERIFY(!forward->isEnabled());
    back->trigger();
    back->trigger();
    QCOMPARE(browser.getFolder(), a);
    QVERIFY(!back->isEnabled());
    QVERIFY(forward->isEnabled());
    browser.setFolder(d, false, false, false);
    QVERIFY(back->isEnabled());
    QVERIFY(!forward->isEnabled());
    back->trigger();
    QCOMPARE(browser.getFolder(), a);
    forward->trigger();
    QCOMPARE(browser.getFolder(), d);
  }

  // A folder deleted after it was visited is stepped over, never shown.
  void historySkipsDeletedFolders() {
    const TFilePath a = folder("gone/A"), b = folder("gone/B"), c = folder("gone/C");
    FileBrowser browser;
    for (const TFilePath &f : {a, b, c}) browser.setFolder(f, false, false, false);
    QVERIFY(QDir(b.getQString()).removeRecursively());
    FileBrowser::refreshFolder(b.getParentDir());
    QCOMPARE(treePath(browser), c);
    browser.onBackButtonPushed();
    QCOMPARE(browser.getFolder().getQString(), a.getQString());
  }

  // Without force the shown folder is not listed again; with force it is.
  void setFolderForce() {
    const TFilePath f = folder("force");
    FileBrowser browser;
    browser.setFolder(f, false, false, false);
    QVERIFY(!browserLists(browser, "new.png"));
    QVERIFY(writeSizedFile(f.getQString() + "/new.png", 10));
    browser.setFolder(f, false, false, false);
    QVERIFY(!browserLists(browser, "new.png"));
    browser.setFolder(f, false, true, false);
    QVERIFY(browserLists(browser, "new.png"));
  }

  // The folder model is re-read also when no browser is shown: a tree that
  // shows the folder later finds its new sub-folder.
  void refreshFolderWithNoBrowserShown() {
    const TFilePath f = folder("refresh-model");
    QDir().mkpath(f.getQString() + "/first");
    RkDirModel *model = RkDirModel::instance();
    const QModelIndex index = model->getIndexByPath(f);
    QVERIFY(index.isValid());
    RkDirModelNode *node = model->getNode(index);
    QCOMPARE(node->getChildCount(), 1);
    QVERIFY(QDir().mkpath(f.getQString() + "/second"));
    FileBrowser::refreshFolder(f);
    QCOMPARE(model->getNode(model->getIndexByPath(f))->getChildCount(), 2);
  }

  // Shown browsers on the folder list its new content; a browser on another
  // folder keeps its items; a hidden one lists it when shown again.
  void refreshFolderInShownBrowsers() {
    const TFilePath f = folder("refresh"), other = folder("refresh-other");
    FileBrowser shown, elsewhere, hidden;
    shown.setFolder(f, false, false, false);
    elsewhere.setFolder(other, false, false, false);
    hidden.setFolder(f, false, false, false);
    shown.show();
    elsewhere.show();
    QVERIFY(FileBrowser::isShownBrowser(&shown));
    QVERIFY(!FileBrowser::isShownBrowser(&hidden));
    const size_t elsewhereCount = elsewhere.getItems().size();

    QVERIFY(writeSizedFile(f.getQString() + "/added.png", 10));
    FileBrowser::refreshFolder(f);
    QVERIFY(browserLists(shown, "added.png"));
    QCOMPARE(elsewhere.getItems().size(), elsewhereCount);
    QVERIFY(!browserLists(hidden, "added.png"));
    hidden.show();
    QVERIFY(browserLists(hidden, "added.png"));
    hidden.hide();
    QVERIFY(!FileBrowser::isShownBrowser(&hidden));
  }

  void destroyedBrowserIsNoLongerShown() {
    const FileBrowser *address = nullptr;
    {
      FileBrowser browser;
      browser.show();
      address = &browser;
      QVERIFY(FileBrowser::isShownBrowser(address));
    }
    QVERIFY(!FileBrowser::isShownBrowser(address));
    FileBrowser::refreshFolder(folder("refresh"));  // must not reach the dead browser
  }

  // With the folder watched, a sub-folder deleted or a file added from
  // outside changes the list by itself.
  void listFollowsTheDisk() {
    const TFilePath f = folder("watched/shown");
    QVERIFY(QDir().mkpath(f.getQString() + "/sub"));
    FileBrowser browser;
    browser.setFolder(f, false, true, false);
    QVERIFY(browserLists(browser, "sub"));
    MyFileSystemWatcher::instance()->addPaths({f.getQString()});

    QVERIFY(QDir(f.getQString() + "/sub").removeRecursively());
    QTRY_VERIFY(!browserLists(browser, "sub"));
    QVERIFY(writeSizedFile(f.getQString() + "/late.png", 3));
    QTRY_VERIFY(browserLists(browser, "late.png"));

    MyFileSystemWatcher::instance()->removePaths({f.getQString()});
  }

  // Refreshing everything re-reads the model, keeps the expanded folders
  // expanded and lists the shown folder again.
  void refreshKeepsExpandedFolders() {
    const TFilePath top = folder("refresh-all/top"), shown = folder("refresh-all/shown");
    QVERIFY(QDir().mkpath(top.getQString() + "/inner"));
    RkDirModel::instance()->refreshFolder(top);
    FileBrowser browser;
    browser.setFolder(shown, false, false, false);
    RkDirTreeView *tree = browser.getFolderTree();
    const QModelIndex topIndex = RkDirModel::instance()->getIndexByPath(top);
    QVERIFY(topIndex.isValid());
    tree->expand(topIndex);
    QVERIFY(tree->isExpanded(topIndex));

    QVERIFY(QDir().mkpath(top.getQString() + "/added"));
    QVERIFY(writeSizedFile(shown.getQString() + "/new.png", 3));
    browser.refresh();
    const QModelIndex after = RkDirModel::instance()->getIndexByPath(top);
    QVERIFY(after.isValid());
    QVERIFY(tree->isExpanded(after));
    QCOMPARE(RkDirModel::instance()->getNode(after)->getChildCount(), 2);
    QCOMPARE(browser.getFolder(), shown);
    QVERIFY(browserLists(browser, "new.png"));
  }

  // A day of the file history is shown in the day's order, and again after
  // the browser was hidden and shown.
  void historyDay() {
    const TFilePath f = folder("day");
    const TFilePath first(f.getQString() + "/b.zmr"), second(f.getQString() + "/a.zmr");
    QVERIFY(writeSizedFile(first.getQString(), 10));
    QVERIFY(writeSizedFile(second.getQString(), 10));
    History::instance()->addItem(first);
    History::instance()->addItem(second);
    const History::Day *today = History::instance()->getDay(QDate::currentDate());
    QVERIFY(today);
    std::vector<TFilePath> files;
    today->getFiles(files);

    FileBrowser browser;
    browser.setHistoryDay(today->getDate());
    QCOMPARE(browser.getFolder(), TFilePath());
    QCOMPARE(int(browser.getItems().size()), int(files.size()));
    for (size_t i = 0; i < files.size(); ++i) QCOMPARE(browser.getItems()[i].m_path, files[i]);
    browser.show();
    browser.hide();
    browser.show();
    QCOMPARE(browser.getDayDateString(), today->getDate());
    QCOMPARE(int(browser.getItems().size()), int(files.size()));

    browser.setHistoryDay("no such day");
    QVERIFY(browser.getItems().empty());
  }

  void selectedItemsEmitPathsAndFrames() {
    const TFilePath f = folder("select");
    for (int frame = 1; frame <= 3; ++frame)
      QVERIFY(writeSizedFile(f.getQString() + QString("/run.%1.png").arg(frame, 4, 10, QChar('0')), 5));
    QVERIFY(writeSizedFile(f.getQString() + "/bg.png", 5));
    FileBrowser browser;
    browser.setFolder(f, false, false, false);
    int emitted = 0;
    std::set<TFilePath> paths;
    std::list<std::vector<TFrameId>> frames;
    connect(&browser, &FileBrowserWidget::filePathsSelected,
            [&](const std::set<TFilePath> &p, const std::list<std::vector<TFrameId>> &f) {
              ++emitted;
              paths  = p;
              frames = f;
            });

    browser.onSelectedItems({});
    QCOMPARE(emitted, 1);
    QVERIFY(paths.empty());
    QVERIFY(frames.empty());

    const int run = browserIndexOf(browser, "run..png"), bg = browserIndexOf(browser, "bg.png");
    QVERIFY(run >= 0 && bg >= 0);
    browser.onSelectedItems({run, bg, 999, -1});
    QCOMPARE(emitted, 2);
    QCOMPARE(int(paths.size()), 2);
    QCOMPARE(int(frames.size()), 2);
    // The frames follow the indexes in increasing order.
    const std::vector<TFrameId> &runFrames = run < bg ? frames.front() : frames.back();
    QVERIFY(runFrames == browser.getItems()[run].m_frameIds);
  }

  // Double clicks: folders are entered, viewable files run "MI_ViewFile",
  // other files are handed on; scenes open only where that is turned on.
  void doubleClicks() {
    const TFilePath f = folder("double/inner");
    QVERIFY(writeSizedFile(f.getQString() + "/pic.png", 5));
    QVERIFY(writeSizedFile(f.getQString() + "/notes.mpath", 5));
    NavigationCommandSpy viewFile("MI_ViewFile");
    FileBrowser browser;
    browser.setFolder(f, false, false, false);
    std::vector<TFilePath> doubleClicked, clicked;
    connect(&browser, &FileBrowserWidget::filePathDoubleClicked,
            [&](const TFilePath &path) { doubleClicked.push_back(path); });
    connect(&browser, &FileBrowserWidget::filePathClicked,
            [&](const TFilePath &path) { clicked.push_back(path); });

    browser.onDoubleClickedItem(browserIndexOf(browser, "pic.png"));
    QCOMPARE(viewFile.m_runs, 1);
    QCOMPARE(int(doubleClicked.size()), 0);

    const int other = browserIndexOf(browser, "notes.mpath");
    QVERIFY(other >= 0);
    browser.onClickedItem(other);
    QCOMPARE(int(clicked.size()), 1);
    browser.onDoubleClickedItem(other);
    QCOMPARE(int(doubleClicked.size()), 1);
    QCOMPARE(doubleClicked.back(), TFilePath(f.getQString() + "/notes.mpath"));

    browser.onClickedItem(999);
    browser.onDoubleClickedItem(-1);
    QCOMPARE(int(clicked.size()), 1);
    QCOMPARE(int(doubleClicked.size()), 1);

    // The ".." item shows the parent folder.
    QCOMPARE(browser.getItems().front().m_path, f.getParentDir());
    browser.onDoubleClickedItem(0);
    QCOMPARE(browser.getFolder(), f.getParentDir());
  }

  // In the browser panel a double-clicked scene becomes the current scene;
  // in a browser without scene opening (a file dialog) it is only handed on.
  void doubleClickedSceneOpens() {
    const TFilePath f = folder("scenes");
    const TFilePath scenePath(f.getQString() + "/shot.zmr");
    {
      KravoScene scene;
      scene.save(scenePath);
    }
    FileBrowser dialogBrowser;
    dialogBrowser.setFolder(f, false, false, false);
    dialogBrowser.onDoubleClickedItem(browserIndexOf(dialogBrowser, "shot.zmr"));
    KravoScene *current = TApp::instance()->getCurrentScene()->getScene();
    QVERIFY(!current || current->getScenePath() != scenePath);

    RkGui::ScriptedAnswers::clear();
    FileBrowser panelBrowser;
    panelBrowser.enableDoubleClickToOpenScenes();
    panelBrowser.enableDoubleClickToOpenScenes();  // once is enough: connected once
    panelBrowser.setFolder(f, false, false, false);
    panelBrowser.onDoubleClickedItem(browserIndexOf(panelBrowser, "shot.zmr"));
    current = TApp::instance()->getCurrentScene()->getScene();
    QVERIFY2(current, qPrintable(RkGui::ScriptedAnswers::askedTexts().join("\n")));
    QCOMPARE(current->getScenePath(), scenePath);
    // Other files are left alone.
    panelBrowser.tryToOpenScene(TFilePath(f.getQString() + "/notes.txt"));
    QCOMPARE(TApp::instance()->getCurrentScene()->getScene()->getScenePath(), scenePath);
  }

  // A browser of a dialog that switches global selection off leaves the
  // current selection: neither its tree nor its items stay current.
  void globalSelectionOff_data() {
    QTest::addColumn<bool>("tree");
    QTest::newRow("items current") << false;
    QTest::newRow("tree current") << true;
  }
  void globalSelectionOff() {
    QFETCH(bool, tree);
    FileBrowser browser;
    TSelection *selection = tree ? static_cast<TSelection *>(browser.getFolderTree())
                                 : browser.getItemViewer()->getPanel()->getSelection();
    QVERIFY(selection);
    selection->makeCurrent();
    QVERIFY(selection->isCurrent());
    browser.enableGlobalSelection(false);
    QVERIFY(!selection->isCurrent());
    browser.enableGlobalSelection(true);
  }

  void folderUp() {
    const TFilePath f = folder("up/one/two");
    FileBrowser browser;
    browser.setFolder(f, false, false, false);
    browser.folderUp();
    QCOMPARE(browser.getFolder(), f.getParentDir());
    QCOMPARE(treePath(browser), f.getParentDir());
  }

  // The "Browser" panel: a browser on the current project's folder.
  void browserPanel() {
    // Naming the panel's filler links the factory into this program.
    FileBrowser *(*filler)(TPanel *) = &FileBrowser::fillPanel;
    QVERIFY(filler);
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "Browser"));
    QVERIFY(panel);
    QCOMPARE(panel->windowTitle(), QString("File Browser"));
    QCOMPARE(panel->objectName(), QString("Browser"));  // what a room file stores
    QCOMPARE(panel->getPanelType(), std::string("Browser"));
    QVERIFY(TPanelFactory::registeredTypes().contains("Browser"));
    auto *browser = qobject_cast<FileBrowser *>(panel->widget());
    QVERIFY(browser);
    QCOMPARE(browser->getFolder(),
             TProjectManager::instance()->getCurrentProjectPath().getParentDir());
    // Without a main window the command runs and opens nothing.
    QVERIFY(CommandManager::instance()->execute("MI_OpenFileBrowser"));
  }
};

FILEBROWSER_TEST_MAIN(BrowserNavigationTest)
#include "tst_browsernavigation.moc"
