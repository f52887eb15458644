// The browser's item operations on real folders: rename in place (extension,
// drawing number, dots, folder part, taken names, the palette beside a level,
// a scene's icon), what a drag carries, what drops do (files, cast levels,
// the current scene, level-strip frames), new folders, the typed folder and
// loading the selection into the scene.

#include "filebrowserfixture.h"

#include "drawingfixture.h"

#include "castitems.h"
#include "commandmanager.h"
#include "dialogs.h"
#include "filebrowsermodel.h"
#include "fileselection.h"
#include "filmstripselection.h"
#include "kravoscene.h"
#include "lineedit.h"
#include "rkdirtreeview.h"
#include "rkitemview.h"
#include "tiio.h"
#include "tlevelset.h"
#include "tscenehandle.h"
#include "tselectionhandle.h"
#include "tsystem.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

void writeText(const QString &path, const QByteArray &text) {
  QFile file(path);
  QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
  file.write(text);
}

QByteArray readText(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.readAll();
}

// Every file of the folder as "name=content", sorted.
QStringList folderFiles(const QString &folder) {
  QStringList found;
  for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name))
    found << name + "=" + QString::fromUtf8(readText(folder + "/" + name));
  return found;
}

// A new folder of its own for each test row, known to the folder model.
QString freshFolder(const QString &name) {
  static int count = 0;
  const QString folder = fileBrowserHome()->files(QString("ops%1-%2").arg(++count).arg(name));
  RkDirModel::instance()->refreshFolder(TFilePath(folder).getParentDir());
  return folder;
}

void showFolder(FileBrowser &browser, const QString &folder) {
  browser.setFolder(TFilePath(folder), false, true);
  browser.refreshCurrentFolderItems();
}

int indexOfPath(const FileBrowser &browser, const TFilePath &path) {
  const std::vector<FileBrowser::Item> &items = browser.getItems();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].m_path == path) return int(i);
  return -1;
}

QStringList messages() { return RkGui::ScriptedAnswers::askedTexts(); }

// A current untitled scene with a current vector level "A" drawn at each
// frame; the scene owns the level.
TXshSimpleLevel *newSceneWithLevel(const std::vector<int> &frames) {
  TApp *app = TApp::instance();
  app->getCurrentSelection()->setSelection(nullptr);
  app->getCurrentLevel()->setLevel(nullptr);
  auto *scene = new KravoScene();
  app->getCurrentScene()->setScene(scene);
  app->getCurrentScene()->setDirtyFlag(false);
  TXshSimpleLevel *level = scene->createNewLevel(PLI_XSHLEVEL, L"A")->getSimpleLevel();
  for (int n : frames) level->setFrame(TFrameId(n), flatDrawing(n));
  app->getCurrentLevel()->setLevel(level);
  return level;
}

// The frame numbers of the level file, read back into a scratch scene.
QList<int> savedFrames(const TFilePath &path) {
  KravoScene scene;
  QList<int> numbers;
  try {
    TXshLevel *level = scene.loadLevel(path);
    if (!level || !level->getSimpleLevel()) return numbers;
    for (const TFrameId &fid : level->getSimpleLevel()->getFids()) numbers << fid.getNumber();
  } catch (...) {
  }
  return numbers;
}

// Closes the next modal message box, keeping its text.
void closeNextMessageBox(QString *text) {
  QTimer::singleShot(0, [text]() {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box) return;
    *text = box->windowTitle() + "|" + box->text();
    box->accept();
  });
}

// Stands for the flipbook "MI_ViewFile" opens: a window of its own that
// takes the focus once shown.
class FocusTakingViewer final : public MenuItemHandler {
public:
  int m_runs = 0;
  std::unique_ptr<QLineEdit> m_window;
  FocusTakingViewer() : MenuItemHandler("MI_ViewFile") {}
  void execute() override {
    ++m_runs;
    m_window.reset(new QLineEdit);
    m_window->show();
    m_window->activateWindow();
    m_window->setFocus();
  }
};

}  // namespace

class BrowserOperationsTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { initImageIo(); }
  void init() { RkGui::ScriptedAnswers::clear(); }
  void cleanup() {
    TApp::instance()->getCurrentSelection()->setSelection(nullptr);
    TApp::instance()->getCurrentLevel()->setLevel(nullptr);
  }

  // Renaming an item in place, one row per rule. "%1" in a message stands
  // for the folder.
  void renameInPlace_data() {
    QTest::addColumn<QStringList>("files");  // "name=content"
    QTest::addColumn<QString>("item");       // the listed path, in the folder
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("newItem");  // the item's path afterwards
    QTest::addColumn<QString>("message");  // "" when nothing is shown

    const QStringList walk{"walk.png=w"};
    QTest::newRow("a bare name keeps the extension")
        << walk << "walk.png" << "run" << QStringList{"run.png=w"} << "run.png" << "";
    QTest::newRow("another extension is refused")
        << walk << "walk.png" << "run.jpg" << walk << "walk.png" << "Can't change file extension";
    QTest::newRow("a drawing number is refused")
        << QStringList{"cut.png=c"} << "cut.png" << "cut.0007.png" << QStringList{"cut.png=c"}
        << "cut.png" << "Can't set a drawing number";
    QTest::newRow("a huge drawing number is refused too")
        << walk << "walk.png" << "run.99999999999.png" << walk << "walk.png"
        << "Can't set a drawing number";
    QTest::newRow("two dots keep a plain file plain")
        << walk << "walk.png" << "run..png" << QStringList{"run.png=w"} << "run.png" << "";
    // Names that would hide the file or leave its folder are refused by the
    // one check every rename asks.
    const QString hidden = "The file name cannot start with a dot: the file would be hidden.";
    const QString invalid =
        "The file name cannot be empty or contain any of the following characters:\n"
        " \\ / : * ? \" < > |";
    for (const QString &name : {".", "..", "...", ".hidden"}) {
      QTest::newRow(qPrintable("refused: " + name)) << walk << "walk.png" << name << walk
                                                   << "walk.png" << hidden;
      QTest::newRow(qPrintable("refused for a sequence: " + name))
          << QStringList{"s.0001.png=1"} << "s..png" << name << QStringList{"s.0001.png=1"}
          << "s..png" << hidden;
    }
    for (const QString &name : {"a\nb", "a/b", "other/run", "a:b", "a*b", "a?b"})
      QTest::newRow(qPrintable("refused: " + QString(name).replace('\n', "\\n")))
          << walk << "walk.png" << name << walk << "walk.png" << invalid;
    QTest::newRow("the same name changes nothing")
        << walk << "walk.png" << "walk" << walk << "walk.png" << "";
    QTest::newRow("a blank name changes nothing")
        << walk << "walk.png" << "   " << walk << "walk.png" << "";
    QTest::newRow("a taken name is refused")
        << QStringList{"walk.png=w", "bg.png=b"} << "walk.png" << "bg"
        << QStringList{"bg.png=b", "walk.png=w"} << "walk.png"
        << "Can't rename. File already exists: %1/bg.png";
    QTest::newRow("a sequence stays a sequence")
        << QStringList{"s.0001.png=1", "s.0002.png=2", "s.0003.png=3"} << "s..png" << "t"
        << QStringList{"t.0001.png=1", "t.0002.png=2", "t.0003.png=3"} << "t..png" << "";
    QTest::newRow("a sequence onto a taken sequence is refused")
        << QStringList{"s.0001.png=1", "t.0005.png=5"} << "s..png" << "t..png"
        << QStringList{"s.0001.png=1", "t.0005.png=5"} << "s..png"
        << "Can't rename. File already exists: %1/t..png";
    // The file system refuses a name this long: the rename fails and says so.
    const QString tooLong(300, QChar('n'));
    QTest::newRow("a failing rename is reported")
        << walk << "walk.png" << tooLong << walk << "walk.png"
        << "Couldn't rename %1/walk.png to %1/" + tooLong + ".png";
    QTest::newRow("a wbn takes its qsd")
        << QStringList{"r.wbn=r", "r.qsd=p"} << "r.wbn" << "q"
        << QStringList{"q.qsd=p", "q.wbn=r"} << "q.wbn" << "";
    QTest::newRow("a kvx takes its plt")
        << QStringList{"k.kvx=k", "k.plt=p"} << "k.kvx" << "m"
        << QStringList{"m.kvx=k", "m.plt=p"} << "m.kvx" << "";
  }
  void renameInPlace() {
    QFETCH(QStringList, files);
    QFETCH(QString, item);
    QFETCH(QString, newName);
    QFETCH(QStringList, after);
    QFETCH(QString, newItem);
    QFETCH(QString, message);

    const QString folder = freshFolder("rename");
    for (const QString &file : files)
      writeText(folder + "/" + file.section('=', 0, 0), file.section('=', 1).toUtf8());
    FileBrowser browser;
    showFolder(browser, folder);
    const int index = indexOfPath(browser, TFilePath(folder + "/" + item));
    QVERIFY(index >= 0);

    browser.renameItem(index, newName);
    QCOMPARE(folderFiles(folder), after);
    QCOMPARE(messages(), message.isEmpty() ? QStringList() : QStringList{message.arg(folder)});
    const FileBrowser::Item &renamed = browser.getItems()[index];
    QCOMPARE(renamed.m_path, TFilePath(folder + "/" + newItem));
    if (newItem != item)
      QCOMPARE(renamed.m_name, QString::fromStdWString(renamed.m_path.getLevelNameW()));
  }

  // The palette item beside a renamed level is re-labelled in the listing
  // without the folder being read again.
  void renamedLevelRelabelsItsPalette() {
    const QString folder = freshFolder("palette");
    writeText(folder + "/r.wbn", "r");
    writeText(folder + "/r.qsd", "p");
    FileBrowser browser;
    showFolder(browser, folder);
    const int level   = indexOfPath(browser, TFilePath(folder + "/r.wbn"));
    const int palette = indexOfPath(browser, TFilePath(folder + "/r.qsd"));
    QVERIFY(level >= 0);
    QVERIFY(palette >= 0);
    browser.renameItem(level, "q");
    QCOMPARE(browser.getItems()[palette].m_path, TFilePath(folder + "/q.qsd"));
    QCOMPARE(browser.getItems()[palette].m_name, QString("q.qsd"));
  }

  // A renamed scene takes its icon along, over a stale icon of the new name.
  void renamedSceneMovesItsIcon() {
    const QString folder = freshFolder("scene");
    writeText(folder + "/shot.zmr", "scene");
    QDir().mkpath(folder + "/scene_icons");
    writeText(folder + "/scene_icons/shot.png", "icon");
    writeText(folder + "/scene_icons/take.png", "stale");
    TFilePath fp(folder + "/shot.zmr");
    QVERIFY(FileBrowser::renameFile(fp, "take"));
    QCOMPARE(fp, TFilePath(folder + "/take.zmr"));
    QCOMPARE(readText(folder + "/take.zmr"), QByteArray("scene"));
    QCOMPARE(folderFiles(folder + "/scene_icons"), QStringList{"take.png=icon"});

    // An icon that cannot follow (a folder holds its new name) leaves the
    // rename standing: the scene has its new name and the caller is told so.
    QDir().mkpath(folder + "/scene_icons/next.png/in");
    TFilePath again(folder + "/take.zmr");
    QVERIFY(FileBrowser::renameFile(again, "next"));
    QCOMPARE(again, TFilePath(folder + "/next.zmr"));
    QCOMPARE(readText(folder + "/next.zmr"), QByteArray("scene"));
    QCOMPARE(folderFiles(folder + "/scene_icons"), QStringList{"take.png=icon"});
    QCOMPARE(messages(), QStringList());
  }

  // A double click on a picture's caption renames it in place, opening
  // nothing that would end the edit; on the picture it opens the file.
  void doubleClickedCaptionRenames() {
    const QString folder = freshFolder("caption");
    QImage picture(16, 12, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(folder + "/walk.png"));
    FocusTakingViewer viewer;
    FileBrowser browser;
    browser.resize(640, 400);
    RkItemViewerPanel *panel = browser.getItemViewer()->getPanel();
    const RkItemViewerPanel::ViewType oldView = panel->getViewType();
    panel->setThumbnailsView();
    browser.show();
    browser.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&browser));
    showFolder(browser, folder);
    browser.getItemViewer()->updateContentSize();
    const int index = indexOfPath(browser, TFilePath(folder + "/walk.png"));
    QVERIFY(index >= 0);
    panel->updateViewParameters(panel->width());

    QTest::mouseDClick(panel, Qt::LeftButton, Qt::NoModifier,
                       panel->getCaptionRect(index).center());
    // An opened window takes the focus as soon as it is active.
    QTRY_VERIFY(viewer.m_runs == 0 || QApplication::activeWindow() == viewer.m_window.get());
    RkGui::LineEdit *field = panel->getEditField();
    QTest::keyClicks(field, "run");
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"run.png"});
    QCOMPARE(viewer.m_runs, 0);
    QCOMPARE(messages(), QStringList());

    const int renamed = indexOfPath(browser, TFilePath(folder + "/run.png"));
    QVERIFY(renamed >= 0);
    QTest::mouseDClick(panel, Qt::LeftButton, Qt::NoModifier,
                       panel->index2pos(renamed).center() - QPoint(0, 20));
    QCOMPARE(viewer.m_runs, 1);
    QVERIFY(field->isHidden());
    switch (oldView) {
    case RkItemViewerPanel::ListView: panel->setListView(); break;
    case RkItemViewerPanel::TableView: panel->setTableView(); break;
    case RkItemViewerPanel::ThumbnailView: break;
    }
  }

  // Only a listed, existing file of a shown folder is renamed in place.
  void canRenameItem() {
    const QString folder = freshFolder("can");
    QDir().mkpath(folder + "/sub");
    writeText(folder + "/a.png", "a");
    writeText(folder + "/gone.png", "g");
    writeText(folder + "/s.0001.png", "1");
    FileBrowser browser;
    showFolder(browser, folder);
    const int a    = indexOfPath(browser, TFilePath(folder + "/a.png"));
    const int s    = indexOfPath(browser, TFilePath(folder + "/s..png"));
    const int sub  = indexOfPath(browser, TFilePath(folder + "/sub"));
    const int gone = indexOfPath(browser, TFilePath(folder + "/gone.png"));
    QVERIFY(a >= 0 && sub >= 0 && gone >= 0);
    QVERIFY(QFile::remove(folder + "/gone.png"));
    QVERIFY(browser.canRenameItem(a));
    QVERIFY(!browser.canRenameItem(sub));
    QVERIFY(!browser.canRenameItem(gone));
    // A sequence's level name is no file on disk: not offered either.
    QVERIFY(s >= 0);
    QVERIFY(!browser.canRenameItem(s));
    QVERIFY(!browser.canRenameItem(-1));
    QVERIFY(!browser.canRenameItem(browser.getItemCount()));

    // A history day shows no folder: nothing is renamed.
    browser.setHistoryDay("no such day");
    QVERIFY(!browser.canRenameItem(0));
    browser.renameItem(0, "b");
    QVERIFY(QFileInfo::exists(folder + "/a.png"));
  }

  // A drag carries the selected files that exist, in view order.
  void dragCarriesExistingFilesOnly() {
    const QString folder = freshFolder("drag");
    for (const char *name : {"a.png", "b.0001.png", "b.0002.png", "c.png"})
      writeText(folder + "/" + name, name);
    FileBrowser browser(nullptr, Qt::WindowFlags(), false, true);
    showFolder(browser, folder);
    const TFilePath a(folder + "/a.png"), b(folder + "/b..png"), c(folder + "/c.png");
    browser.selectItems({a, b, c});
    QVERIFY(QFile::remove(folder + "/c.png"));

    std::unique_ptr<QMimeData> data(browser.makeDragData());
    QVERIFY(data);
    QStringList carried;
    for (const QUrl &url : data->urls()) {
      QVERIFY(url.isLocalFile());
      carried << url.toLocalFile();
    }
    QStringList expected;
    for (int i : browser.getSelection()->getSelectedIndices())
      if (browser.getItems()[i].m_path != c) expected << toQString(browser.getItems()[i].m_path);
    QCOMPARE(carried, expected);
    QCOMPARE(std::set<QString>(carried.begin(), carried.end()),
             (std::set<QString>{toQString(a), toQString(b)}));
    QCOMPARE(data->formats(), QStringList{"text/uri-list"});

    // Every selected file gone: no drag.
    QVERIFY(QFile::remove(folder + "/a.png"));
    QVERIFY(QFile::remove(folder + "/b.0001.png"));
    QVERIFY(QFile::remove(folder + "/b.0002.png"));
    QVERIFY(!std::unique_ptr<QMimeData>(browser.makeDragData()));
    browser.selectNone();
    QVERIFY(!std::unique_ptr<QMimeData>(browser.makeDragData()));
  }

  void acceptDrop_data() {
    QTest::addColumn<QString>("format");  // "url:<file name>" for a file URL
    QTest::addColumn<bool>("accepted");
    QTest::newRow("cast levels") << "application/vnd.kravo.levels" << true;
    QTest::newRow("the current scene") << "application/vnd.kravo.currentscene" << true;
    QTest::newRow("level-strip frames") << "application/vnd.kravo.drawings" << true;
    QTest::newRow("a picture file") << "url:x.png" << true;
    QTest::newRow("a file of no known type") << "url:x.qqq" << false;
    QTest::newRow("plain text") << "text/plain" << false;
  }
  void acceptDrop() {
    QFETCH(QString, format);
    QFETCH(bool, accepted);
    const QString folder = freshFolder("accept");
    QMimeData data;
    if (format.startsWith("url:")) {
      writeText(folder + "/" + format.mid(4), "x");
      data.setUrls({QUrl::fromLocalFile(folder + "/" + format.mid(4))});
    } else {
      data.setData(format, "x");
    }
    FileBrowser browser;
    showFolder(browser, folder);
    QCOMPARE(browser.acceptDrop(&data), accepted);
    // No folder shown: nothing is accepted or dropped.
    browser.setHistoryDay("no such day");
    QVERIFY(!browser.acceptDrop(&data));
    QVERIFY(!browser.drop(&data));
  }

  // Dropped files are copied into the folder; a same-named file there is
  // kept and the copy takes a free name; files of this folder stay as they
  // are; a failing copy is reported and the others still go.
  void dropFiles() {
    const QString source = freshFolder("from");
    const QString folder = freshFolder("to");
    writeText(source + "/x.png", "new x");
    writeText(source + "/y.png", "y");
    for (int f = 1; f <= 2; ++f)
      writeText(source + QString("/s.%1.png").arg(f, 4, 10, QChar('0')), QByteArray::number(f));
    writeText(folder + "/x.png", "old x");
    writeText(folder + "/here.png", "here");

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(source + "/x.png"), QUrl::fromLocalFile(source + "/gone.png"),
                  QUrl::fromLocalFile(folder + "/here.png"), QUrl::fromLocalFile(source + "/y.png"),
                  QUrl::fromLocalFile(source + "/s..png")});
    FileBrowser browser;
    showFolder(browser, folder);
    QVERIFY(browser.drop(&data));
    QCOMPARE(folderFiles(folder),
             (QStringList{"here.png=here", "s.0001.png=1", "s.0002.png=2", "x.png=old x",
                          "x_2.png=new x", "y.png=y"}));
    QCOMPARE(messages(), QStringList{QString("There was an error copying %1/gone.png to %2/gone.png")
                                         .arg(source, folder)});
    // Dropped again: the next free name.
    RkGui::ScriptedAnswers::clear();
    data.setUrls({QUrl::fromLocalFile(source + "/x.png")});
    QVERIFY(browser.drop(&data));
    QCOMPARE(readText(folder + "/x_3.png"), QByteArray("new x"));
    QCOMPARE(readText(folder + "/x.png"), QByteArray("old x"));
    QCOMPARE(messages(), QStringList());
  }

  // Level-strip frames become a level of their own in the folder; a second
  // drop asks to duplicate and takes the next free name; refusing saves nothing.
  void dropLevelStripFrames() {
    const QString folder = freshFolder("strip");
    newSceneWithLevel({1, 2, 3});
    TFilmstripSelection selection;
    selection.select(TFrameId(1));
    selection.select(TFrameId(3));
    TApp::instance()->getCurrentSelection()->setSelection(&selection);
    QMimeData data;
    data.setData("application/vnd.kravo.drawings", QByteArray());

    FileBrowser browser;
    showFolder(browser, folder);
    QVERIFY(browser.drop(&data));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"A.pli"});
    QCOMPARE(savedFrames(TFilePath(folder + "/A.pli")), (QList<int>{1, 3}));
    QCOMPARE(messages(), QStringList());

    const QString question =
        "Level " + folder + "/A.pli already exists\nDo you want to duplicate it?";
    RkGui::ScriptedAnswers::push(2);  // "Don't Duplicate"
    QVERIFY(!browser.drop(&data));
    RkGui::ScriptedAnswers::push(0);  // closed
    QVERIFY(!browser.drop(&data));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"A.pli"});

    selection.select(TFrameId(2));
    RkGui::ScriptedAnswers::push(1);  // "Duplicate"
    QVERIFY(browser.drop(&data));
    QCOMPARE(messages(), (QStringList{question, question, question}));
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList{"A.pli", "A_2.pli"}));
    QCOMPARE(savedFrames(TFilePath(folder + "/A_2.pli")), (QList<int>{1, 2, 3}));
    QCOMPARE(savedFrames(TFilePath(folder + "/A.pli")), (QList<int>{1, 3}));

    // Without the level strip's selection nothing is dropped.
    TApp::instance()->getCurrentSelection()->setSelection(nullptr);
    QVERIFY(!browser.drop(&data));
  }

  // Cast levels are saved into the folder under their own file names.
  void dropCastLevels() {
    const QString folder = freshFolder("cast");
    TXshSimpleLevel *level = newSceneWithLevel({1, 2});
    CastItems items;
    items.addItem(new LevelCastItem(level, QSize(80, 60)));
    FileBrowser browser;
    showFolder(browser, folder);
    QVERIFY(browser.drop(&items));
    const TFilePath saved =
        TFilePath(folder) + level->getPath().withoutParentDir();
    QCOMPARE(savedFrames(saved), (QList<int>{1, 2}));
  }

  // The current scene dropped: an untitled one is named first; cancelling,
  // an empty answer or a name that is a path saves nothing.
  void dropCurrentScene() {
    const QString folder = freshFolder("scene-drop");
    newSceneWithLevel({1});
    QMimeData data;
    data.setData("application/vnd.kravo.currentscene", QByteArray());
    FileBrowser browser;
    showFolder(browser, folder);

    RkGui::ScriptedAnswers::pushTextCancelled();
    QVERIFY(!browser.drop(&data));
    RkGui::ScriptedAnswers::pushText(QString());
    QVERIFY(!browser.drop(&data));
    RkGui::ScriptedAnswers::pushText("../up");
    QVERIFY(!browser.drop(&data));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
    QVERIFY(!QFileInfo::exists(QFileInfo(folder).path() + "/up.zmr"));

    RkGui::ScriptedAnswers::clear();
    RkGui::ScriptedAnswers::pushText("shot");
    QVERIFY(browser.drop(&data));
    QCOMPARE(messages().value(0), QString("Scene name:"));
    QVERIFY(QFileInfo::exists(folder + "/shot.zmr"));
  }

  // New folders take the first free name.
  void newFolder() {
    const QString folder = freshFolder("new");
    FileBrowser browser;
    showFolder(browser, folder);
    browser.newFolder();
    QVERIFY(QFileInfo(folder + "/New Folder").isDir());
    showFolder(browser, folder);
    browser.newFolder();
    QVERIFY(QFileInfo(folder + "/New Folder 2").isDir());
    QVERIFY(QDir().rmdir(folder + "/New Folder"));
    QVERIFY(QDir().mkdir(folder + "/New Folder"));
    showFolder(browser, folder);
    browser.newFolder();
    QVERIFY(QFileInfo(folder + "/New Folder 3").isDir());
    QCOMPARE(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{"New Folder", "New Folder 2", "New Folder 3"}));
    // The tree shows the new folder as its current one.
    QCOMPARE(RkDirModel::instance()->getPath(browser.getFolderTree()->currentIndex()),
             TFilePath(folder + "/New Folder 3"));

    // No folder shown: nothing is made.
    browser.setHistoryDay("no such day");
    browser.newFolder();
    QVERIFY(!QFileInfo::exists(folder + "/New Folder 4"));
  }

  // A typed folder the model knows becomes the tree's and the browser's;
  // another is refused with a warning and changes nothing.
  void typedFolder() {
    const QString a = freshFolder("typed-a");
    const QString b = freshFolder("typed-b");
    QDir().mkpath(b + "/inner");
    RkDirModel::instance()->refreshFolder(TFilePath(b));
    FileBrowser browser;
    showFolder(browser, a);
    auto *field = browser.findChild<QLineEdit *>("folderNameField");
    QVERIFY(field);

    field->setText(b + "/inner");
    browser.onFolderEdited();
    QCOMPARE(RkDirModel::instance()->getPath(browser.getFolderTree()->currentIndex()),
             TFilePath(b + "/inner"));
    QCOMPARE(browser.getFolder(), TFilePath(b + "/inner"));
    QVERIFY(browser.getFolderTree()->isExpanded(
        RkDirModel::instance()->getIndexByPath(TFilePath(b))));

    QString shown;
    closeNextMessageBox(&shown);
    field->setText(b + "/missing");
    browser.onFolderEdited();
    QCOMPARE(shown, QString("Open folder failed|The input folder path was invalid."));
    QCOMPARE(browser.getFolder(), TFilePath(b + "/inner"));
  }

  // Load puts the selected files into the current scene.
  void loadResources() {
    const QString folder = freshFolder("load");
    newSceneWithLevel({1});
    TFilePath level(folder + "/B.pli");
    {
      KravoScene scratch;
      TXshSimpleLevel *sl = scratch.createNewLevel(PLI_XSHLEVEL, L"B")->getSimpleLevel();
      sl->setFrame(TFrameId(1), flatDrawing(1));
      sl->save(level);
    }
    KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
    const int before  = scene->getLevelSet()->getLevelCount();
    FileBrowser browser;
    showFolder(browser, folder);
    browser.loadResources();  // nothing selected: nothing loaded
    QCOMPARE(scene->getLevelSet()->getLevelCount(), before);
    browser.selectItems({level});
    browser.loadResources();
    QCOMPARE(scene->getLevelSet()->getLevelCount(), before + 1);
  }

  // Pictures other programs number "name_0001.png" list as one level of all
  // their frames and load as that level.
  void underscoreNumberedPicturesLoadAsOneLevel() {
    const QString folder = freshFolder("underscored");
    for (int i = 1; i <= 12; ++i) {
      QImage picture(8, 6, QImage::Format_ARGB32);
      picture.fill(QColor(20 * i, 0, 0));
      QVERIFY(picture.save(folder + QString("/name_%1.png").arg(i, 4, 10, QChar('0'))));
    }
    newSceneWithLevel({1});
    KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
    const int before  = scene->getLevelSet()->getLevelCount();
    FileBrowser browser;
    showFolder(browser, folder);
    int item = -1;
    for (int i = 0; i < browser.getItemCount(); ++i)
      if (!browser.getItemData(i, RkItemListModel::IsFolder).toBool()) {
        QCOMPARE(item, -1);  // one item for the twelve files
        item = i;
      }
    QVERIFY(item >= 0);
    QCOMPARE(browser.getItemData(item, RkItemListModel::Name).toString(), QString("name..png"));
    QCOMPARE(browser.getItemData(item, RkItemListModel::FrameCount).toInt(), 12);

    const TFilePath level(folder + "/name..png");
    browser.selectItems({level});
    browser.loadResources();
    QCOMPARE(scene->getLevelSet()->getLevelCount(), before + 1);
    TXshLevel *loaded = scene->getLevelSet()->getLevel(L"name");
    QVERIFY(loaded && loaded->getSimpleLevel());
    TXshSimpleLevel *sl = loaded->getSimpleLevel();
    QCOMPARE(sl->getFrameCount(), 12);
    QCOMPARE(sl->getFids().front(), TFrameId(1));
    QCOMPARE(sl->getFids().back(), TFrameId(12));
  }
};

FILEBROWSER_TEST_MAIN(BrowserOperationsTest)
#include "tst_browseroperations.moc"
