// The scene cast's level list: what it lists per folder, its item data and
// sorting, its context menu, files dropped on it, and the commands on the
// selected levels (expose, edit, show folder, view, file information), and
// the "SceneCast" panel.

#include "castviewerfixture.h"

#include "commandmanager.h"
#include "filecommandservices.h"
#include "fileviewcommands.h"
#include "infoviewer.h"
#include "iocommand.h"
#include "iocommandbase.h"
#include "pane.h"
#include "preferences.h"
#include "tiio.h"
#include "txsheet.h"
#include "txshlevelhandle.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMenu>
#include <QMimeData>

namespace {

// Records the files handed to the flipbook.
class CastViewRecorder final : public FileCommandServices {
public:
  std::vector<TFilePath> m_viewed;
  QWidget *viewFile(const TFilePath &path) override {
    m_viewed.push_back(path);
    return nullptr;
  }
};

}  // namespace

class CastCommandsTest : public QObject, public CastViewerFixture {
  Q_OBJECT

  CastViewRecorder m_recorder;

  QString files(const QString &sub) const { return fileBrowserHome()->files(sub); }

  // A drawing level whose file is an existing picture at path.
  TXshLevel *savedLevel(int type, const std::wstring &name, const QString &path) {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::green);
    if (path.endsWith(".png")) image.save(path);
    else writeSizedFile(path, 100);
    return m_scene->createNewLevel(type, name, TDimension(), 0, TFilePath(path));
  }

  // The command ids of a menu, "-" for separators.
  static QStringList menuIds(QMenu *menu) {
    QStringList ids;
    for (QAction *action : menu->actions()) {
      if (action->isSeparator()) ids << "-";
      else if (const char *id = CommandManager::instance()->getIdFromAction(action)) ids << id;
    }
    return ids;
  }

private slots:
  void initTestCase() {
    QVERIFY(fileBrowserHome());
    // The pictures dropped are read, as in the program.
    initImageIo();
    for (const char *id : {"MI_LevelSettings", "MI_ExposeResource", "MI_ShowFolderContents",
                           "MI_FileInfo", "MI_SaveLevel", "MI_ViewFile", "MI_EditLevel",
                           "MI_ConvertToVectors", "MI_RemoveLevel", "MI_RemoveUnused"})
      CommandManager::instance()->define(id, MenuLevelCommandType, "", new QAction(id, this));
    // Files outside the project load where they are.
    Preferences::instance()->setValue(importPolicy, int(IoCmd::LoadResourceArguments::LOAD),
                                      false);
    IoCmd::installLoadResources();
    FileCommandServices::install(&m_recorder);
  }
  void cleanupTestCase() { FileCommandServices::install(nullptr); }

  void init() {
    newScene();
    level(PLI_XSHLEVEL, L"B");
    level(PLI_XSHLEVEL, L"A");
    level(PLT_XSHLEVEL, L"P");
    sound(L"S");
    folder("Cast", "Chars");
    cast()->moveLevelToFolder(TFilePath("Cast/Chars"), cast()->getLevel(L"A"));
    m_recorder.m_viewed.clear();
    makeBrowser();
  }
  void cleanup() { m_browser.reset(); }

  // No folder chosen: the whole cast; a folder: its levels, its path above.
  void listingFollowsTheFolder() {
    QCOMPARE(listed(), QStringList({"B", "A", "P", "S"}));
    QCOMPARE(m_browser->getFolderNameLabel()->text(), QString());
    choose("Cast/Chars");
    QCOMPARE(listed(), QStringList({"A"}));
    QCOMPARE(m_browser->getFolderNameLabel()->text(), QString("Cast/Chars"));
    choose("Audio");
    QCOMPARE(listed(), QStringList({"S"}));
    // A hidden browser lists nothing (its levels may go meanwhile) and
    // lists the current folder again when it shows.
    select({"S"});
    m_browser->hide();
    choose("Cast/Chars");
    QVERIFY(listed().isEmpty());
    std::vector<TXshLevel *> selected;
    auto *castSelection =
        dynamic_cast<CastSelection *>(m_browser->getItemViewer()->getPanel()->getSelection());
    QVERIFY(castSelection);
    castSelection->getSelectedLevels(selected);
    QVERIFY(selected.empty());
    m_browser->show();
    QCOMPARE(listed(), QStringList({"A"}));

    // An out-of-range index has no data; an unsaved palette is missing.
    choose("");
    QVERIFY(!m_browser->getItemData(-1, RkItemListModel::Name).isValid());
    QVERIFY(!m_browser->getItemData(4, RkItemListModel::Name).isValid());
    const int p = indexOf("P");
    QCOMPARE(m_browser->getItemData(p, RkItemListModel::VersionControlStatus).toInt(),
             int(RkItemListModel::VC_Missing));
    QCOMPARE(m_browser->getItemData(p, RkItemListModel::FullPath).toString(),
             m_scene->decodeFilePath(cast()->getLevel(L"P")->getPath()).getQString());
    QVERIFY(!m_browser->getItemData(p, RkItemListModel::FileSize).isValid());
  }

  // Sorting by a datum sorts; the same datum the other way round reverses.
  void sorting() {
    m_browser->sortByDataModel(RkItemListModel::Name, false);  // already the order type
    QCOMPARE(listed(), QStringList({"S", "P", "A", "B"}));
    m_browser->sortByDataModel(RkItemListModel::ToolTip, true);
    const QStringList byFile = listed();
    m_browser->sortByDataModel(RkItemListModel::ToolTip, false);
    QStringList reversed = byFile;
    std::reverse(reversed.begin(), reversed.end());
    QCOMPARE(listed(), reversed);
    QCOMPARE(m_browser->getCurrentOrderType(), RkItemListModel::ToolTip);
    QVERIFY(!m_browser->isDiscendentOrder());
  }

  void contextMenu_data() {
    QTest::addColumn<int>("type");  // 0: no selection
    QTest::addColumn<QString>("ids");
    const QString head = "MI_LevelSettings MI_ExposeResource MI_ShowFolderContents ";
    QTest::newRow("raster") << int(OVL_XSHLEVEL)
                            << head + "MI_ViewFile MI_FileInfo MI_EditLevel MI_SaveLevel - "
                                      "MI_ConvertToVectors - MI_RemoveLevel MI_RemoveUnused";
    QTest::newRow("vector") << int(PLI_XSHLEVEL)
                            << head + "MI_ViewFile MI_FileInfo MI_EditLevel MI_SaveLevel - - "
                                      "MI_RemoveLevel MI_RemoveUnused";
    QTest::newRow("mesh") << int(MESH_XSHLEVEL)
                          << head + "MI_FileInfo MI_EditLevel MI_SaveLevel - "
                                    "MI_ConvertToVectors - MI_RemoveLevel MI_RemoveUnused";
    QTest::newRow("palette") << int(PLT_XSHLEVEL)
                             << head + "MI_FileInfo - - MI_RemoveLevel MI_RemoveUnused";
    QTest::newRow("sound") << int(SND_XSHLEVEL)
                           << head + "MI_FileInfo MI_SaveLevel - - MI_RemoveLevel MI_RemoveUnused";
    QTest::newRow("nothing selected") << 0 << "MI_RemoveUnused";
  }
  void contextMenu() {
    QFETCH(int, type);
    QFETCH(QString, ids);
    if (type == SND_XSHLEVEL)
      sound(L"X");
    else if (type)
      QVERIFY(level(type, L"X"));
    m_browser->refreshData();
    if (type) select({"X"});
    std::unique_ptr<QMenu> menu(m_browser->getContextMenu(nullptr, 0));
    QCOMPARE(menuIds(menu.get()).join(" "), ids);
    // Two drawing levels: no MI_EditLevel.
    if (type == OVL_XSHLEVEL) {
      select({"X", "A"});
      std::unique_ptr<QMenu> two(m_browser->getContextMenu(nullptr, 0));
      QVERIFY(!menuIds(two.get()).contains("MI_EditLevel"));
      QVERIFY(!menuIds(two.get()).contains("MI_ConvertToVectors"));  // A is a vector level
    }
  }

  // Files dropped on the list load into the tree's current folder.
  void filesDroppedLoadIntoTheFolder() {
    const QString dir = files("listdrop");
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(dir + "/tree.png"));
    QVERIFY(image.save(dir + "/rock.png"));
    choose("Cast/Chars");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dir + "/tree.png"), QUrl::fromLocalFile(dir + "/rock.png")});
    // Qt hands a drop to the innermost widget under it that accepts drops.
    QWidget *target = m_browser->getItemViewer()->getPanel();
    while (target && !target->acceptDrops()) target = target->parentWidget();
    QVERIFY(target);
    // A drop goes where the drag entered.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(folderLevels("Cast/Chars"), QStringList({"A", "tree", "rock"}));
    QCOMPARE(listed(), QStringList({"A", "tree", "rock"}));

    // What the program cannot load is refused.
    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(dir + "/notes.txt")});
    QVERIFY(!m_browser->drop(&other));
  }

  // Expose: the selected levels in new columns, one undo step.
  void exposeInOneStep() {
    TXshLevel *a = cast()->getLevel(L"A");
    TXshSimpleLevel *sl = a->getSimpleLevel();
    sl->setFrame(TFrameId(1), sl->createEmptyFrame());
    sl->setFrame(TFrameId(2), sl->createEmptyFrame());
    m_browser->refreshData();
    select({"A", "P"});
    const int steps = TUndoManager::manager()->getHistoryCount();
    QVERIFY(TSelection::executeCommand("MI_ExposeResource"));
    TXsheet *xsh = m_scene->getXsheet();
    QCOMPARE(xsh->getColumnCount(), 2);
    QCOMPARE(TUndoManager::manager()->getHistoryCount(), steps + 1);
    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(xsh->isColumnEmpty(0) && xsh->isColumnEmpty(1));
  }

  void editLevel_data() {
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("message");  // empty: the level becomes current
    QTest::newRow("one drawing") << QStringList({"B"}) << "";
    QTest::newRow("two") << QStringList({"A", "B"})
                         << "It is not possible to edit more than one file at once.";
    QTest::newRow("none") << QStringList() << "It is not possible to edit more than one file at once.";
    QTest::newRow("palette") << QStringList({"P"}) << "It is not possible to edit the selected file.";
  }
  void editLevel() {
    QFETCH(QStringList, selected);
    QFETCH(QString, message);
    app()->getCurrentLevel()->setLevel(nullptr);
    select(selected);
    QVERIFY(TSelection::executeCommand("MI_EditLevel"));
    QCOMPARE(messages(), message.isEmpty() ? QStringList() : QStringList(message));
    if (message.isEmpty())
      QCOMPARE(app()->getCurrentLevel()->getLevel(), cast()->getLevel(L"B"));
    else
      QVERIFY(!app()->getCurrentLevel()->getLevel());
  }

  // The desktop gets local-file URLs that give back the exact path, even for
  // names with '#', '%' or spaces; unsaved levels are reported one by one.
  void desktopUrlsNameTheFile() {
    const QString dir = files("urls #1");
    savedLevel(OVL_XSHLEVEL, L"Clip", dir + "/clip #2 100%.mov");
    savedLevel(OVL_XSHLEVEL, L"Pic", dir + "/pic.png");
    m_browser->refreshData();
    DesktopOpenCatcher catcher;

    Preferences::instance()->setValue(defaultViewerEnabled, true, false);
    select({"B", "Clip", "Pic"});
    m_browser->viewFile();
    Preferences::instance()->setValue(defaultViewerEnabled, false, false);
    QCOMPARE(messages(), QStringList({"It is not possible to view the selected file, as the file "
                                      "has not been saved yet."}));
    QCOMPARE(catcher.urls().size(), 1);
    QCOMPARE(catcher.urls().first().toLocalFile(), dir + "/clip #2 100%.mov");
    QCOMPARE(int(m_recorder.m_viewed.size()), 1);
    QCOMPARE(m_recorder.m_viewed.front().getQString(), dir + "/pic.png");

    // Without the default viewer the movie goes to the flipbook too.
    select({"Clip"});
    m_browser->viewFile();
    QCOMPARE(int(m_recorder.m_viewed.size()), 2);
    QCOMPARE(catcher.urls().size(), 1);

    RkGui::ScriptedAnswers::clear();
    select({"Pic", "B"});
    QVERIFY(TSelection::executeCommand("MI_ShowFolderContents"));
    QCOMPARE(catcher.urls().size(), 2);
    QCOMPARE(catcher.urls().last().toLocalFile(), dir);
    QCOMPARE(messages(), QStringList({"It is not possible to show the folder containing the "
                                      "selected file, as the file has not been saved yet."}));
  }

  // Viewing stops at the first file that is no picture: a mesh listed
  // before a picture leaves the picture unviewed.
  void viewStopsAtAFileThatIsNoPicture() {
    const QString dir = files("view");
    savedLevel(MESH_XSHLEVEL, L"M", dir + "/m.mesh");
    savedLevel(OVL_XSHLEVEL, L"Pic", dir + "/pic.png");
    m_browser->refreshData();
    select({"M", "Pic"});
    m_browser->viewFile();
    QVERIFY(m_recorder.m_viewed.empty());
    QVERIFY(messages().isEmpty());
    select({"Pic"});
    m_browser->viewFile();
    QCOMPARE(int(m_recorder.m_viewed.size()), 1);
  }

  // File information: a window for each saved level, a message for the others.
  void fileInfo() {
    const QString dir = files("info");
    savedLevel(OVL_XSHLEVEL, L"Pic", dir + "/pic.png");
    m_browser->refreshData();
    select({"Pic", "B"});
    m_browser->viewFileInfo();
    QCOMPARE(m_browser->findChildren<InfoViewer *>().size(), 1);
    QCOMPARE(messages(), QStringList({"It is not possible to show the info of the selected file, "
                                      "as the file has not been saved yet."}));
  }

  // The menu's View and Info entries reach the cast's levels through the
  // program's handlers of those commands.
  void viewAndInfoCommandsActOnTheCast() {
    const QString dir = files("commands");
    savedLevel(OVL_XSHLEVEL, L"Pic", dir + "/pic.png");
    m_browser->refreshData();
    select({"Pic"});
    // Named here so the program's handlers are linked into this test.
    const MenuItemHandler *handlers[] = {&viewLevelHandler, &viewLevelFileInfoHandler};
    Q_UNUSED(handlers);
    CommandManager::instance()->execute("MI_ViewFile");
    QCOMPARE(int(m_recorder.m_viewed.size()), 1);
    QCOMPARE(m_recorder.m_viewed.front().getQString(), dir + "/pic.png");
    CommandManager::instance()->execute("MI_FileInfo");
    QCOMPARE(m_browser->findChildren<InfoViewer *>().size(), 1);
  }

  // The "SceneCast" panel holds a cast browser; its command is registered here.
  void sceneCastPanel() {
    std::unique_ptr<TPanel> panel(TPanelFactory::createPanel(nullptr, "SceneCast"));
    QVERIFY(panel);
    QCOMPARE(panel->windowTitle(), QString("Scene Cast"));
    QCOMPARE(panel->objectName(), QString("SceneCast"));
    auto *browser = qobject_cast<CastBrowser *>(panel->widget());
    QVERIFY(browser);
    QCOMPARE(browser->objectName(), QString("CastBrowser"));
    QVERIFY(CommandManager::instance()->execute("MI_OpenFileBrowser2"));
  }
};

FILEBROWSER_TEST_MAIN(CastCommandsTest)
#include "tst_castviewer_commands.moc"
