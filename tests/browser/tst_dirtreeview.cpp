// The folder tree: watching the visible folders (a folder deleted from
// outside leaves the tree by itself; a folder collapsed in one of two trees
// stays watched; switching watching off and on), deleting a folder through
// MI_Clear, moving dropped files into a folder, a click toggling a row and
// renaming in place.

#include "dirtreefixture.h"

#include "commandmanager.h"
#include "lineedit.h"
#include "tselection.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QTimer>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

#include <memory>

class DirTreeViewTest : public QObject {
  Q_OBJECT

  // A folder of its own for every test, under My Documents.
  QString m_work;
  int m_count = 0;

  std::unique_ptr<RkDirTreeView> makeView() {
    auto view = std::make_unique<RkDirTreeView>();
    view->resize(400, 600);
    view->show();
    return view;
  }
  // Makes folder the view's current row (its ancestors expand to show it).
  static QModelIndex showFolder(RkDirTreeView &view, const QString &folder, bool expand = true) {
    view.setCurrentNode(TFilePath(folder), expand);
    return view.currentIndex();
  }
  // Drags urls onto the row of index and drops them there, as a drag from
  // another program arrives: enter, move, drop.
  static void dropUrls(RkDirTreeView &view, const QModelIndex &index, const QList<QUrl> &urls) {
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint at = view.visualRect(index).center();
    QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    QVERIFY(move.isAccepted());
    QCOMPARE(view.getCurrentDropNode(), RkDirModel::instance()->getNode(index));
    QDropEvent drop(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &drop);
    QVERIFY(!view.getCurrentDropNode());
  }
  static bool watched(const QString &folder) {
    return MyFileSystemWatcher::instance()->watchedDirectories().contains(folder);
  }

  // The entries of the menu a right click on index opens; null when none opens.
  static std::unique_ptr<QStringList> contextMenuAt(RkDirTreeView &view, const QModelIndex &index) {
    std::unique_ptr<QStringList> entries;
    QTimer::singleShot(0, [&entries]() {
      auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
      if (!menu) return;
      entries = std::make_unique<QStringList>();
      for (QAction *action : menu->actions()) *entries << action->text();
      menu->close();
    });
    const QPoint at = view.visualRect(index).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &event);
    QTest::qWait(20);
    return entries;
  }

private slots:
  void initTestCase() {
    DirTreeFixture::setUp();
    // The command the menu offers, as the main window defines it.
    CommandManager::instance()->define("MI_RefreshTree", MiscCommandType, "",
                                       new QAction("Refresh Folder Tree", this));
  }
  void cleanupTestCase() { DirTreeFixture::tearDown(); }

  void init() {
    m_work = DirTreeFixture::documents() + QString("/work%1").arg(++m_count);
    for (const char *name : {"A", "B", "C"}) DirTreeFixture::makeFolder(m_work + "/" + name);
    RkDirModel::instance()->refreshFolder(TFilePath(DirTreeFixture::documents()));
    DirTreeFixture::setWatching(true);
    MyFileSystemWatcher::instance()->removeAllPaths();
    RkGui::ScriptedAnswers::clear();
  }
  void cleanup() { MyFileSystemWatcher::instance()->removeAllPaths(); }

  void deletedSubFolderLeavesTheTree() {
    auto view               = makeView();
    const QModelIndex work  = showFolder(*view, m_work);
    QCOMPARE(DirTreeFixture::childNames(work), QStringList({"A", "B", "C"}));
    QVERIFY(watched(m_work));
    QVERIFY(watched(m_work + "/B"));

    QVERIFY(QDir(m_work + "/B").removeRecursively());
    QTRY_COMPARE(DirTreeFixture::childNames(view->currentIndex()), QStringList({"A", "C"}));
    // A folder made from outside appears the same way, and is watched in turn.
    DirTreeFixture::makeFolder(m_work + "/D");
    QTRY_COMPARE(DirTreeFixture::childNames(view->currentIndex()), QStringList({"A", "C", "D"}));
    QTRY_VERIFY(watched(m_work + "/D"));
  }

  // A folder deleted while watched and made again under the same name is
  // watched again: the system drops a removed folder from its watch by itself.
  void folderMadeAgainIsWatchedAgain() {
    auto view = makeView();
    showFolder(*view, m_work);
    QVERIFY(watched(m_work + "/B"));
    QVERIFY(QDir(m_work + "/B").removeRecursively());
    QTRY_COMPARE(DirTreeFixture::childNames(view->currentIndex()), QStringList({"A", "C"}));
    DirTreeFixture::makeFolder(m_work + "/B");
    QTRY_COMPARE(DirTreeFixture::childNames(view->currentIndex()), QStringList({"A", "B", "C"}));
    QTRY_VERIFY(watched(m_work + "/B"));
    DirTreeFixture::makeFolder(m_work + "/B/inner");
    QTRY_COMPARE(RkDirModel::instance()->rowCount(DirTreeFixture::indexOf(m_work + "/B")), 1);
  }

  void collapsedInOneOfTwoTreesStaysWatched() {
    auto first  = makeView();
    auto second = makeView();
    const QModelIndex work1 = showFolder(*first, m_work);
    const QModelIndex work2 = showFolder(*second, m_work);
    QCOMPARE(MyFileSystemWatcher::instance()->registrationCount(m_work + "/A"), 2);

    first->collapse(work1);
    QVERIFY(watched(m_work + "/A"));
    QCOMPARE(MyFileSystemWatcher::instance()->registrationCount(m_work + "/A"), 1);
    second->collapse(work2);
    QVERIFY(!watched(m_work + "/A"));
    QVERIFY(watched(m_work));  // still a visible row of both trees
  }

  // Off clears the watcher for every tree; on again gives each tree exactly
  // its visible folders.
  void watchingOffAndOn() {
    auto first  = makeView();
    auto second = makeView();
    showFolder(*first, m_work);
    showFolder(*second, m_work + "/A");
    second->collapse(DirTreeFixture::indexOf(m_work));

    DirTreeFixture::setWatching(false);
    QVERIFY(MyFileSystemWatcher::instance()->watchedDirectories().isEmpty());
    // Expanding while off registers nothing.
    second->expand(DirTreeFixture::indexOf(m_work));
    QVERIFY(MyFileSystemWatcher::instance()->watchedDirectories().isEmpty());
    second->collapse(DirTreeFixture::indexOf(m_work));

    DirTreeFixture::setWatching(true);
    for (const char *name : {"A", "B", "C"}) {
      QVERIFY(watched(m_work + "/" + name));
      QCOMPARE(MyFileSystemWatcher::instance()->registrationCount(m_work + "/" + name), 1);
    }
    QCOMPARE(MyFileSystemWatcher::instance()->registrationCount(m_work), 2);
  }

  // The shared watcher counts registrations per folder and asks the system
  // once per folder; a folder the system refuses is not counted.
  void watcherCounts() {
    MyFileSystemWatcher *watcher = MyFileSystemWatcher::instance();
    const QString a = m_work + "/A", b = m_work + "/B", missing = m_work + "/missing";
    watcher->addPaths({a, b, a, QString(), missing});
    QCOMPARE(watcher->registrationCount(a), 2);
    QCOMPARE(watcher->registrationCount(b), 1);
    QCOMPARE(watcher->registrationCount(missing), 0);
    QCOMPARE(watcher->watchedDirectories().count(a), 1);
    watcher->addPaths({a, b}, true);  // only new paths: nothing counted again
    QCOMPARE(watcher->registrationCount(a), 2);
    watcher->removePaths({a, missing, b});
    QCOMPARE(watcher->registrationCount(a), 1);
    QVERIFY(watched(a));
    QVERIFY(!watched(b));
    watcher->removePaths({a});
    QVERIFY(!watched(a));
    QVERIFY(watcher->watchedDirectories().isEmpty());
  }

  void clearFolder_data() {
    QTest::addColumn<QString>("folder");  // under the work folder; empty: My Documents
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty folder, Yes") << "A" << 1 << true << true << QString();
    QTest::newRow("No") << "A" << 2 << true << false << QString();
    QTest::newRow("box closed") << "A" << 0 << true << false << QString();
    QTest::newRow("folder with a file") << "full" << 1 << true << false
                                        << "It is not possible to delete the folder.";
    QTest::newRow("rename disabled") << "shot_files" << 1 << false << false << QString();
    QTest::newRow("top-level entry") << QString() << 1 << false << false << QString();
  }
  void clearFolder() {
    QFETCH(QString, folder);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, removed);
    QFETCH(QString, error);
    DirTreeFixture::writeFile(m_work + "/full/notes.txt");
    DirTreeFixture::makeFolder(m_work + "/shot_files");
    RkDirModel::instance()->refreshFolder(TFilePath(m_work));
    const QString path = folder.isEmpty() ? DirTreeFixture::documents() : m_work + "/" + folder;

    auto view = makeView();
    if (folder.isEmpty())
      view->setCurrentIndex(RkDirModel::instance()->index(1, 0));  // My Documents
    else
      showFolder(*view, path, false);
    QCOMPARE(view->getCurrentPath(), TFilePath(path));
    QVERIFY(view->isCurrent());
    const QModelIndex parent = view->currentIndex().parent();

    RkGui::ScriptedAnswers::push(answer);
    QVERIFY(TSelection::executeCommand("MI_Clear"));
    const QStringList texts = RkGui::ScriptedAnswers::askedTexts();
    if (asked)
      QCOMPARE(texts.value(0), QString("Delete folder %1?").arg(path));
    else
      QVERIFY(texts.isEmpty());
    QCOMPARE(QFileInfo(path).isDir(), !removed);
    if (!error.isEmpty()) QCOMPARE(texts.value(1), error + path);
    if (removed) {
      QVERIFY(!DirTreeFixture::childNames(parent).contains(folder));
      QCOMPARE(view->currentIndex(), parent);
    } else {
      QCOMPARE(view->getCurrentPath(), TFilePath(path));
    }
  }

  void dropFiles_data() {
    QTest::addColumn<QStringList>("sources");   // files under A, written before the drop
    QTest::addColumn<QStringList>("present");   // files under B before the drop (dirs end in /)
    QTest::addColumn<QStringList>("dropped");   // the URLs dropped, under A
    QTest::addColumn<QString>("target");        // the folder dropped on, under the work folder
    QTest::addColumn<QStringList>("afterA");
    QTest::addColumn<QStringList>("afterB");
    QTest::addColumn<bool>("failed");
    const QStringList run = {"run.0001.png", "run.0002.png", "run.0003.png"};
    QTest::newRow("a file") << QStringList{"bg.png"} << QStringList() << QStringList{"bg.png"}
                            << "B" << QStringList() << QStringList{"bg.png"} << false;
    // A frame stands for its whole sequence; the other frames dropped with
    // it do not move it twice.
    QTest::newRow("a sequence") << run << QStringList() << QStringList{"run.0002.png", "run.0003.png"}
                                << "B" << QStringList() << run << false;
    QTest::newRow("onto its own folder") << QStringList{"bg.png"} << QStringList()
                                         << QStringList{"bg.png"} << "A" << QStringList{"bg.png"}
                                         << QStringList() << false;
    // The copy fails at the second frame: nothing of the level stays at the
    // target and the source keeps every frame.
    QTest::newRow("failing half-way") << run << QStringList{"run.0002.png/"}
                                      << QStringList{"run.0001.png"} << "B" << run
                                      << QStringList{"run.0002.png"} << true;
  }
  void dropFiles() {
    QFETCH(QStringList, sources);
    QFETCH(QStringList, present);
    QFETCH(QStringList, dropped);
    QFETCH(QString, target);
    QFETCH(QStringList, afterA);
    QFETCH(QStringList, afterB);
    QFETCH(bool, failed);
    for (const QString &name : sources)
      DirTreeFixture::writeFile(m_work + "/A/" + name, name.toUtf8());
    for (const QString &name : present)
      if (name.endsWith('/'))
        DirTreeFixture::makeFolder(m_work + "/B/" + name);
      else
        DirTreeFixture::writeFile(m_work + "/B/" + name);

    auto view = makeView();
    showFolder(*view, m_work);
    const QModelIndex targetIndex = DirTreeFixture::indexOf(m_work + "/" + target);
    QVERIFY(targetIndex.isValid());
    QList<QUrl> urls;
    for (const QString &name : dropped) urls << QUrl::fromLocalFile(m_work + "/A/" + name);
    dropUrls(*view, targetIndex, urls);

    const QDir::Filters all = QDir::AllEntries | QDir::NoDotAndDotDot;
    QCOMPARE(QDir(m_work + "/A").entryList(all, QDir::Name), afterA);
    QCOMPARE(QDir(m_work + "/B").entryList(all, QDir::Name), afterB);
    for (const QString &name : afterB)
      if (sources.contains(name) && !present.contains(name + "/"))
        QCOMPARE(DirTreeFixture::readFile(m_work + "/B/" + name), name.toUtf8());
    const QStringList texts = RkGui::ScriptedAnswers::askedTexts();
    if (failed)
      QCOMPARE(texts, QStringList{QString("There was an error copying %1 to %2")
                                      .arg(m_work + "/A/run..png", m_work + "/B/run..png")});
    else
      QVERIFY(texts.isEmpty());
  }

  // A file dropped where its name is taken arrives under a free name and
  // leaves the file that was there alone.
  void dropOntoATakenName() {
    DirTreeFixture::writeFile(m_work + "/A/bg.png", "moved");
    DirTreeFixture::writeFile(m_work + "/B/bg.png", "kept");
    auto view = makeView();
    showFolder(*view, m_work);
    dropUrls(*view, DirTreeFixture::indexOf(m_work + "/B"),
             {QUrl::fromLocalFile(m_work + "/A/bg.png")});

    QVERIFY(!QFileInfo::exists(m_work + "/A/bg.png"));
    QCOMPARE(DirTreeFixture::readFile(m_work + "/B/bg.png"), QByteArray("kept"));
    const QStringList files = QDir(m_work + "/B").entryList(QDir::Files, QDir::Name);
    QCOMPARE(files.size(), 2);
    const QString other = files.at(0) == "bg.png" ? files.at(1) : files.at(0);
    QVERIFY2(other.endsWith(".png"), qPrintable(other));
    QCOMPARE(DirTreeFixture::readFile(m_work + "/B/" + other), QByteArray("moved"));
  }

  void clickTogglesARow() {
    auto view = makeView();
    showFolder(*view, m_work, false);
    const QModelIndex work = view->currentIndex();
    QVERIFY(!view->isExpanded(work));
    const QPoint at = view->visualRect(work).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(view->isExpanded(work));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(!view->isExpanded(work));
  }

  // With watching off the menu offers the tree's refresh; with watching on
  // there is nothing to offer and no menu opens.
  void contextMenu() {
    auto view = makeView();
    const QModelIndex work = showFolder(*view, m_work);
    DirTreeFixture::setWatching(false);
    const auto off = contextMenuAt(*view, work);
    QVERIFY(off);
    QCOMPARE(*off, QStringList{"Refresh Folder Tree"});
    DirTreeFixture::setWatching(true);
    QVERIFY(!contextMenuAt(*view, work));
  }

  // A press 15 to 25 pixels from the left of a project row that is not
  // current makes the project current without selecting the row; a press
  // elsewhere on the row selects it.
  void projectMarkerClick() {
    const TFilePath sandbox = TProjectManager::instance()->getSandboxProjectFolder();
    QVERIFY(TProjectManager::instance()->setCurrentProjectPath(
        TProjectManager::instance()->projectFolderToProjectPath(sandbox)));
    const TFilePath folder = DirTreeFixture::makeFolder(m_work + "/proj");
    QVERIFY(TProject().save(TProjectManager::instance()->projectFolderToProjectPath(folder)));
    RkDirModel::instance()->refreshFolder(TFilePath(m_work));

    auto view                = makeView();
    showFolder(*view, m_work);
    const QModelIndex proj   = DirTreeFixture::indexOf(folder.getQString());
    RkDirModelNode *projNode = RkDirModel::instance()->getNode(proj);
    QVERIFY(dynamic_cast<RkDirModelProjectNode *>(projNode));
    QRect row = view->visualRect(proj);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(row.left() + 20, row.center().y()));
    QCOMPARE(TProjectManager::instance()->getCurrentProjectPath().getParentDir(), folder);
    QVERIFY(view->getCurrentNode() != projNode);

    showFolder(*view, m_work);
    row = view->visualRect(RkDirModel::instance()->getIndexByNode(projNode));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(row.left() + 60, row.center().y()));
    QCOMPARE(view->getCurrentNode(), projNode);
    QVERIFY(TProjectManager::instance()->setCurrentProjectPath(
        TProjectManager::instance()->projectFolderToProjectPath(sandbox)));
  }

  // A folder of the project's own layout keeps its name: no editor opens.
  void noEditorForProjectFolders() {
    const TFilePath sandbox = TProjectManager::instance()->getSandboxProjectFolder();
    const TFilePath drawings =
        TProjectManager::instance()->getCurrentProject()->getFolder(TProject::Drawings, true);
    QVERIFY(sandbox.isAncestorOf(drawings));
    DirTreeFixture::makeFolder(drawings.getQString());
    DirTreeFixture::makeFolder(sandbox.getQString() + "/notes");
    RkDirModel::instance()->refreshFolder(sandbox);

    auto view = makeView();
    showFolder(*view, sandbox.getQString());
    const QModelIndex layoutFolder = DirTreeFixture::indexOf(drawings.getQString());
    auto *node = dynamic_cast<RkDirModelFileFolderNode *>(
        RkDirModel::instance()->getNode(layoutFolder));
    QVERIFY(node && node->isProjectFolder());
    view->edit(layoutFolder);
    QVERIFY(!view->viewport()->findChild<NodeEditor *>());
    view->edit(DirTreeFixture::indexOf(sandbox.getQString() + "/notes"));
    QVERIFY(view->viewport()->findChild<NodeEditor *>());
  }

  void renameInPlace() {
    auto view              = makeView();
    showFolder(*view, m_work);
    const QModelIndex b    = DirTreeFixture::indexOf(m_work + "/B");
    QSignalSpy changed(view.get(), SIGNAL(currentNodeChanged()));
    view->edit(b);
    auto *editor = view->viewport()->findChild<NodeEditor *>();
    QVERIFY(editor);
    QCOMPARE(editor->getText(), QString("B"));
    editor->setText("D");
    emit editor->lineEdit()->editingFinished();
    QVERIFY(QFileInfo(m_work + "/D").isDir());
    QVERIFY(!QFileInfo::exists(m_work + "/B"));
    QVERIFY(changed.count() >= 1);
    QTRY_VERIFY(!view->viewport()->findChild<NodeEditor *>() ||
                !view->viewport()->findChild<NodeEditor *>()->isVisible());
  }
};

DIRTREE_TEST_MAIN(DirTreeViewTest)
#include "tst_dirtreeview.moc"
