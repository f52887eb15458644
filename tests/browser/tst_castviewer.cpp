// The scene cast's folder tree: built from the cast's folders, following the
// scene's name, making, renaming and deleting folders, folders added
// elsewhere, levels dragged onto folders with undo, and scene files dropped
// to open.

#include "castviewerfixture.h"

#include "iocommand.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>

class CastTreeTest : public QObject, public CastViewerFixture {
  Q_OBJECT

  // Sends a drag's enter, move and drop to the tree at the item's centre;
  // whether the drop was accepted.
  bool dragOnto(QTreeWidgetItem *target, QMimeData *data) {
    QWidget *viewport = tree()->viewport();
    const QPoint pos  = target ? tree()->visualItemRect(target).center()
                             : QPoint(5, viewport->height() - 5);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    return drop.isAccepted();
  }

private slots:
  void initTestCase() { QVERIFY(fileBrowserHome()); }

  void init() {
    newScene();
    level(PLI_XSHLEVEL, L"A");
    level(PLI_XSHLEVEL, L"B");
    level(PLT_XSHLEVEL, L"P");
    sound(L"S");
    folder("Cast", "Chars");
    folder("Cast/Chars", "Heroes");
    folder("", "Extra");
    makeBrowser();
  }
  void cleanup() { m_browser.reset(); }

  // One item for the scene, the cast's folders below it in the cast's order,
  // column 1 holding each folder's path; "Audio" is not editable, the others
  // are, and no folder is chosen yet.
  void treeFollowsTheCast() {
    QCOMPARE(tree()->topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree()->topLevelItem(0);
    QCOMPARE(root->text(0), QString("Untitled"));
    QCOMPARE(root->text(1), QString());
    QVERIFY(!(root->flags() & Qt::ItemIsEditable));
    QStringList children;
    for (int i = 0; i < root->childCount(); ++i) children << root->child(i)->text(1);
    QCOMPARE(children, subFolders(""));
    QVERIFY(item("Cast/Chars/Heroes"));
    QCOMPARE(item("Cast/Chars/Heroes")->parent(), item("Cast/Chars"));
    QCOMPARE(item("Cast/Chars/Heroes")->text(0), QString("Heroes"));
    QVERIFY(item("Cast")->flags() & Qt::ItemIsEditable);
    QVERIFY(!(item("Audio")->flags() & Qt::ItemIsEditable));
    QVERIFY(!tree()->currentItem());
    QVERIFY(tree()->getCurrentFolder().isEmpty());

    // A saved name shows without a rebuild (the same item).
    m_scene->setScenePath(TFilePath(fileBrowserHome()->files("cast") + "/shot12.zmr"));
    app()->getCurrentScene()->setDirtyFlag(true);
    QCOMPARE(tree()->topLevelItem(0), root);
    QCOMPARE(root->text(0), QString("shot12"));
  }

  // A taken "New Folder" gets another name from the cast: the new item
  // shows that folder and stands for it, and renaming it renames that one.
  void newFolderStandsForTheFolderMade() {
    const TFilePath taken = folder("Cast", "New Folder");
    QCOMPARE(taken.getQString(), QString("Cast/New Folder"));
    m_browser->getTreeViewer()->rebuildCastTree();
    choose("Cast");
    app()->getCurrentScene()->setDirtyFlag(false);

    tree()->newFolder();

    QStringList inCast = subFolders("Cast");
    QCOMPARE(inCast.size(), 3);
    const QString made = inCast.last();
    QVERIFY(made != taken.getQString());
    QTreeWidgetItem *current = tree()->currentItem();
    QVERIFY(current);
    QCOMPARE(current->text(1), made);
    QCOMPARE(current->text(0), made.mid(QString("Cast/").size()));
    QCOMPARE(current->parent(), item("Cast"));
    QVERIFY(current->flags() & Qt::ItemIsEditable);
    QVERIFY(app()->getCurrentScene()->getDirtyFlag());

    // The edit that follows renames the new folder, not the taken one.
    QLineEdit *editor = tree()->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), current->text(0));
    editor->setText("Props");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(current->text(1), QString("Cast/Props"));
    QCOMPARE(subFolders("Cast"), QStringList({"Cast/Chars", "Cast/New Folder", "Cast/Props"}));
    QCOMPARE(current->text(1), QString("Cast/Props"));

    // Nothing is made inside "Audio".
    choose("Audio");
    tree()->newFolder();
    QVERIFY(subFolders("Audio").isEmpty());
  }

  // Renaming a folder: the cast's folder and those inside it take the new
  // path, and so do their items; a taken name shows the name given instead.
  void renameFollowsTheCast() {
    cast()->moveLevelToFolder(TFilePath("Cast/Chars/Heroes"), cast()->getLevel(L"A"));
    QTreeWidgetItem *chars = item("Cast/Chars");
    tree()->setCurrentItem(chars);
    QVERIFY(chars->isSelected());
    chars->setText(0, "People");
    QCOMPARE(chars->text(1), QString("Cast/People"));
    QCOMPARE(subFolders("Cast/People"), QStringList({"Cast/People/Heroes"}));
    QCOMPARE(chars->child(0)->text(1), QString("Cast/People/Heroes"));
    QCOMPARE(folderLevels("Cast/People/Heroes"), QStringList({"A"}));

    // The inner folder still works under its new path.
    tree()->setCurrentItem(chars->child(0));
    QCOMPARE(m_browser->getFolderNameLabel()->text(), QString("Cast/People/Heroes"));
    QCOMPARE(listed(), QStringList({"A"}));

    QTreeWidgetItem *extra = item("Extra");
    tree()->setCurrentItem(extra);
    extra->setText(0, "Audio");
    QVERIFY(extra->text(1) != "Audio");
    QCOMPARE(extra->text(0), extra->text(1));
    QCOMPARE(subFolders("").count("Audio"), 1);
  }

  // A folder added elsewhere (a sub-scene loaded into its own folder) joins
  // the tree under its real parent and becomes current.
  void addedFolderGoesUnderItsParent() {
    const TFilePath added = folder("Extra", "Sub");
    app()->getCurrentScene()->notifyCastFolderAdded(added);
    QTreeWidgetItem *current = tree()->currentItem();
    QVERIFY(current);
    QCOMPARE(current->text(1), QString("Extra/Sub"));
    QCOMPARE(current->text(0), QString("Sub"));
    QCOMPARE(current->parent(), item("Extra"));
    QCOMPARE(tree()->getCurrentFolder(), added);
    // Told twice, the tree still holds it once.
    app()->getCurrentScene()->notifyCastFolderAdded(added);
    QCOMPARE(item("Extra")->childCount(), 1);
  }

  void deleteFolder_data() {
    QTest::addColumn<QString>("folderPath");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("asked");  // empty: no question
    QTest::addColumn<bool>("removed");
    QTest::newRow("yes") << "Cast/Chars" << 1 << "Delete folder Chars?" << true;
    QTest::newRow("no") << "Cast/Chars" << 2 << "Delete folder Chars?" << false;
    QTest::newRow("closed") << "Cast/Chars" << 0 << "Delete folder Chars?" << false;
    QTest::newRow("scene item") << "" << 1 << "" << false;
    QTest::newRow("Audio") << "Audio" << 1 << "" << false;
    QTest::newRow("default folder") << "Cast" << 1 << "" << false;
  }
  // MI_Clear on the current folder asks first; the folder's levels go to the
  // default folder and its parent becomes current.
  void deleteFolder() {
    QFETCH(QString, folderPath);
    QFETCH(int, answer);
    QFETCH(QString, asked);
    QFETCH(bool, removed);
    cast()->moveLevelToFolder(TFilePath("Cast/Chars/Heroes"), cast()->getLevel(L"A"));
    choose(folderPath);
    QTreeWidgetItem *target = tree()->currentItem();
    QTreeWidgetItem *parent = target->parent();
    QVERIFY(tree()->isCurrent());
    RkGui::ScriptedAnswers::push(answer);

    QVERIFY(TSelection::executeCommand("MI_Clear"));

    QCOMPARE(messages(), asked.isEmpty() ? QStringList() : QStringList(asked));
    const QString parentPath = folderPath.contains('/') ? folderPath.section('/', 0, -2) : "";
    if (!folderPath.isEmpty()) QCOMPARE(subFolders(parentPath).contains(folderPath), !removed);
    if (removed) {
      QVERIFY(!item(folderPath));
      QVERIFY(!item("Cast/Chars/Heroes"));
      QCOMPARE(tree()->currentItem(), parent);
      QVERIFY(folderLevels("Cast").contains("A"));
      QVERIFY(app()->getCurrentScene()->getDirtyFlag());
    } else {
      QCOMPARE(tree()->currentItem(), target);
      if (!folderPath.isEmpty()) QVERIFY(item(folderPath));
    }
  }

  // Three levels dragged onto a folder, one a palette: the two drawing
  // levels are filed there in one undo step, which gives both back.
  void levelsDraggedOntoAFolder() {
    const int steps = TUndoManager::manager()->getHistoryCount();
    QSize icon(80, 60);
    CastItems *items = new CastItems();
    items->addItem(new LevelCastItem(cast()->getLevel(L"A"), icon));
    items->addItem(new PaletteCastItem(cast()->getLevel(L"P")->getPaletteLevel(), icon));
    items->addItem(new LevelCastItem(cast()->getLevel(L"B"), icon));
    std::unique_ptr<CastItems> owner(items);
    int moved = 0;
    connect(tree(), &CastTreeViewer::itemMovedToFolder, [&]() { ++moved; });

    QVERIFY(dragOnto(item("Cast/Chars/Heroes"), items));

    QCOMPARE(folderLevels("Cast/Chars/Heroes"), QStringList({"A", "B"}));
    QCOMPARE(folderLevels("Cast"), QStringList({"P"}));
    QCOMPARE(moved, 1);
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), steps + 1);
    QCOMPARE(TUndoManager::manager()->getUndoItem(steps + 1)->getHistoryString(),
             QString("Move Level to Cast Folder"));
    QVERIFY(!tree()->getDropTargetItem());

    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(folderLevels("Cast"), QStringList({"A", "B", "P"}));
    QVERIFY(folderLevels("Cast/Chars/Heroes").isEmpty());
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(folderLevels("Cast/Chars/Heroes"), QStringList({"A", "B"}));

    // "Audio" takes no level.
    QVERIFY(!dragOnto(item("Audio"), items));
    QVERIFY(folderLevels("Audio") == QStringList({"S"}));
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), steps + 1);
  }

  // One scene file dropped anywhere on the tree opens it; two files, or a
  // file that is no scene, are refused.
  void sceneFileDropOpensIt() {
    // Inside the project, as scenes are.
    const QString dir =
        TProjectManager::instance()->getCurrentProjectPath().getParentDir().getQString() +
        "/scenes/castdrop";
    QVERIFY(QDir().mkpath(dir));
    const TFilePath scenePath(dir + "/other.zmr");
    {
      KravoScene other;
      other.createNewLevel(PLI_XSHLEVEL, L"Z");
      other.save(scenePath);
    }
    QVERIFY(writeSizedFile(dir + "/pic.png", 10));
    auto urls = [&](const QStringList &names) {
      auto *data = new QMimeData();
      QList<QUrl> list;
      for (const QString &name : names) list << QUrl::fromLocalFile(dir + "/" + name);
      data->setUrls(list);
      return std::unique_ptr<QMimeData>(data);
    };
    QVERIFY(!dragOnto(item("Cast"), urls({"other.zmr", "pic.png"}).get()));
    QVERIFY(!dragOnto(item("Cast"), urls({"pic.png"}).get()));
    QVERIFY(cast()->getLevel(L"A"));

    // "Load Scene Anyway": the unsaved levels of the scene left are dropped.
    RkGui::ScriptedAnswers::push(2);
    QVERIFY(dragOnto(nullptr, urls({"other.zmr"}).get()));
    QCOMPARE(messages().size(), 1);
    QVERIFY(messages().first().startsWith("Load Scene: "));
    KravoScene *opened = app()->getCurrentScene()->getScene();
    QCOMPARE(opened->getScenePath().getQString(), scenePath.getQString());
    QVERIFY(opened->getLevelSet()->getLevel(L"Z"));
    // The tree shows the opened scene.
    QCOMPARE(tree()->topLevelItem(0)->text(0), QString("other"));
    m_scene = opened;
  }
};

FILEBROWSER_TEST_MAIN(CastTreeTest)
#include "tst_castviewer.moc"
