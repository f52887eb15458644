// The file browser on real folders: numbered frames listed as one level
// with its frame ids, the type filter, the selection signals and the file
// selection, refreshing a folder, and moving between folders.

#include "filebrowser.h"
#include "fileselection.h"
#include "rkdirmodel.h"
#include "rkdirtreeview.h"

#include "filebrowserhooks.h"
#include "tselectionhandle.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

Q_DECLARE_METATYPE(TFilePath)
Q_DECLARE_METATYPE(std::set<TFilePath>)
Q_DECLARE_METATYPE(std::list<std::vector<TFrameId>>)

namespace {

void touch(const QString &path) {
  QFile file(path);
  QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
  file.write("x");
}

QStringList itemNames(const FileBrowser &browser) {
  QStringList names;
  for (const FileBrowser::Item &item : browser.getItems())
    names << QString::fromStdWString(item.path.withoutParentDir().getWideString());
  return names;
}

const FileBrowser::Item *findItem(const FileBrowser &browser, const QString &name) {
  for (const FileBrowser::Item &item : browser.getItems())
    if (QString::fromStdWString(item.path.withoutParentDir().getWideString()) == name)
      return &item;
  return nullptr;
}

std::vector<int> frameNumbers(const std::vector<TFrameId> &ids) {
  std::vector<int> numbers;
  for (const TFrameId &id : ids) numbers.push_back(id.getNumber());
  return numbers;
}

}  // namespace

class FileBrowserTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  TFilePath m_folder;

  TFilePath path(const QString &name) const { return TFilePath(m_dir.filePath(name)); }

private slots:
  void initTestCase() {
    qRegisterMetaType<TFilePath>();
    qRegisterMetaType<std::set<TFilePath>>("std::set<TFilePath>");
    qRegisterMetaType<std::list<std::vector<TFrameId>>>("std::list<std::vector<TFrameId>>");
    QVERIFY(m_dir.isValid());
    m_folder = TFilePath(m_dir.path());
    // A level of three frames (out of order on disk), a plain image, a text
    // file, a sub-folder, and a file whose frame number is too large to be one.
    for (const char *name : {"A.0010.png", "A.0001.png", "A.0002.png", "B.png", "notes.txt",
                             "huge.99999999999.png"})
      touch(m_dir.filePath(name));
    QVERIFY(QDir(m_dir.path()).mkdir("sub"));
  }

  void listsFramesAsOneLevel_data() {
    QTest::addColumn<QStringList>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("png only") << QStringList{"png"}
                              << QStringList{"sub", "A..png", "B.png", "huge.99999999999.png"};
    QTest::newRow("every file") << QStringList{}
                                << QStringList{"sub", "A..png", "B.png", "huge.99999999999.png",
                                               "notes.txt"};
    QTest::newRow("case counts") << QStringList{"PNG", "txt"} << QStringList{"sub", "notes.txt"};
  }
  void listsFramesAsOneLevel() {
    QFETCH(QStringList, filter);
    QFETCH(QStringList, expected);
    FileBrowser browser;
    browser.setFilterTypes(filter);
    browser.setFolder(m_folder);
    QCOMPARE(itemNames(browser), expected);

    if (const FileBrowser::Item *level = findItem(browser, "A..png")) {
      QCOMPARE(frameNumbers(level->frameIds), (std::vector<int>{1, 2, 10}));
      QCOMPARE(level->size, qint64(3));
    }
    if (const FileBrowser::Item *plain = findItem(browser, "B.png"))
      QVERIFY(plain->frameIds.empty());
  }

  void filterListEdits() {
    FileBrowser browser;
    browser.setFilterTypes({"zmr"});
    browser.addFilterType("xdts");
    browser.addFilterType("zmr");
    QCOMPARE(browser.getFilterTypes(), (QStringList{"zmr", "xdts"}));
    browser.removeFilterType("ZMR");
    browser.removeFilterType("zmr");
    QCOMPARE(browser.getFilterTypes(), QStringList{"xdts"});
  }

  // The paths come as a set with, per path in the same order, its frames;
  // the file selection keeps the order the user picked them in and becomes
  // the current selection unless the browser forbids it.
  void selectionSignalsAndFileSelection() {
    FileBrowser browser(nullptr, Qt::WindowFlags(), false, true);
    browser.setFilterTypes({"png"});
    browser.setFolder(m_folder);
    QSignalSpy selected(&browser, &FileBrowser::filePathsSelected);

    browser.selectItems({path("B.png")});
    QItemSelectionModel *model = browser.getItemView()->selectionModel();
    const int levelRow         = itemNames(browser).indexOf("A..png");
    model->select(browser.getItemView()->model()->index(levelRow, 0),
                  QItemSelectionModel::Select | QItemSelectionModel::Rows);

    QVERIFY(!selected.isEmpty());
    const auto paths  = selected.last().at(0).value<std::set<TFilePath>>();
    const auto frames = selected.last().at(1).value<std::list<std::vector<TFrameId>>>();
    QCOMPARE(paths, (std::set<TFilePath>{path("A..png"), path("B.png")}));
    QCOMPARE(int(frames.size()), 2);
    QCOMPARE(frameNumbers(frames.front()), (std::vector<int>{1, 2, 10}));
    QVERIFY(frames.back().empty());

    QCOMPARE(browser.getSelection()->getSelectedFiles(),
             (std::vector<TFilePath>{path("B.png"), path("A..png")}));
    QVERIFY(browser.getSelection()->isCurrent());
    std::vector<TFilePath> files;
    QVERIFY(FileBrowserHooks::getSelectedFiles(files));
    QCOMPARE(files.size(), size_t(2));

    // Another selection taking over empties the browser's.
    TSelectionHandle::getCurrent()->setSelection(nullptr);
    QVERIFY(model->selectedRows().isEmpty());
    QVERIFY(!FileBrowserHooks::getSelectedFiles(files));
    QVERIFY(selected.last().at(0).value<std::set<TFilePath>>().empty());

    browser.enableGlobalSelection(false);
    browser.selectItems({path("B.png")});
    QVERIFY(!browser.getSelection()->isCurrent());
    QCOMPARE(browser.getSelection()->getSelectedFiles(), std::vector<TFilePath>{path("B.png")});
    browser.selectNone();
    QVERIFY(browser.getSelection()->isEmpty());
  }

  void singleSelectionKeepsOne() {
    FileBrowser browser;
    browser.setFolder(m_folder);
    browser.selectItems({path("B.png"), path("notes.txt")});
    QCOMPARE(browser.getItemView()->selectionModel()->selectedRows().size(), 1);
  }

  // Writing files does not show them until the folder is refreshed; then
  // every browser on exactly that folder lists them, and the tree shows a
  // new sub-folder.
  void refreshFolderListsNewFiles() {
    QTemporaryDir dir;
    const TFilePath folder(dir.path());
    QVERIFY(QDir(dir.path()).mkdir("inner"));
    FileBrowser shown, other;
    shown.setFolder(folder);
    other.setFolder(folder + TFilePath("inner"));
    QCOMPARE(itemNames(shown), QStringList{"inner"});
    const QModelIndex node = RkDirModel::instance()->getIndexByPath(folder);
    QVERIFY(node.isValid());
    QCOMPARE(RkDirModel::instance()->rowCount(node), 1);

    touch(dir.filePath("new.0001.png"));
    touch(dir.filePath("new.0002.png"));
    QVERIFY(QDir(dir.path()).mkdir("made"));
    QCOMPARE(itemNames(shown), QStringList{"inner"});

    FileBrowser::refreshFolder(folder);
    QCOMPARE(itemNames(shown), (QStringList{"inner", "made", "new..png"}));
    QVERIFY(itemNames(other).isEmpty());
    QCOMPARE(RkDirModel::instance()->rowCount(node), 2);
    QCOMPARE(RkDirModel::instance()->getPath(RkDirModel::instance()->index(1, 0, node)),
             folder + TFilePath("made"));

    // Through the hooks the document operations use, and a removed folder goes.
    QVERIFY(QDir(dir.path()).rmdir("inner"));
    FileBrowserHooks::refreshFolder(folder);
    QCOMPARE(itemNames(shown), (QStringList{"made", "new..png"}));
    QCOMPARE(RkDirModel::instance()->rowCount(node), 1);
  }

  // setFolder shows the folder in the field and the tree without telling
  // the tree's listeners; a folder picked in the tree does tell them.
  void movingBetweenFolders() {
    FileBrowser browser;
    QSignalSpy treeChanged(&browser, &FileBrowser::treeFolderChanged);
    browser.setFolder(m_folder, true);
    QCOMPARE(browser.getFolder(), m_folder);
    QCOMPARE(browser.findChild<QLineEdit *>("folderNameField")->text(), m_folder.getQString());
    QCOMPARE(browser.getFolderTree()->getCurrentPath(), m_folder);
    QVERIFY(treeChanged.isEmpty());

    const QModelIndex sub = RkDirModel::instance()->getIndexByPath(path("sub"));
    browser.getFolderTree()->setCurrentIndex(sub);
    QCOMPARE(treeChanged.size(), 1);
    QCOMPARE(treeChanged.last().at(0).value<TFilePath>(), path("sub"));
    QCOMPARE(browser.getFolder(), path("sub"));
    QVERIFY(itemNames(browser).isEmpty());

    // The same folder again lists nothing new unless forced.
    touch(m_dir.filePath("sub/late.png"));
    browser.setFolder(path("sub"));
    QVERIFY(itemNames(browser).isEmpty());
    browser.setFolder(path("sub"), false, true);
    QCOMPARE(itemNames(browser), QStringList{"late.png"});
    QVERIFY(QFile::remove(m_dir.filePath("sub/late.png")));

    // A folder typed into the name field is shown; anything else is put back.
    QLineEdit *field = browser.findChild<QLineEdit *>("folderNameField");
    field->setText(m_folder.getQString() + "/sub/..");
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(browser.getFolder(), m_folder);
    QCOMPARE(treeChanged.size(), 2);
    field->setText(m_dir.filePath("B.png"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(browser.getFolder(), m_folder);
    QCOMPARE(field->text(), m_folder.getQString());

    browser.setFolder(TFilePath());
    QVERIFY(browser.getFolder().isEmpty());
    QVERIFY(browser.findChild<QLineEdit *>("folderNameField")->text().isEmpty());
    QVERIFY(browser.getItems().empty());
  }

  // A double click on a folder opens it; on a file it is reported.
  void doubleClicks() {
    FileBrowser browser;
    browser.setFolder(m_folder);
    QSignalSpy doubleClicked(&browser, &FileBrowser::filePathDoubleClicked);
    QSignalSpy treeChanged(&browser, &FileBrowser::treeFolderChanged);
    QTreeView *view = browser.getItemView();
    emit view->doubleClicked(view->model()->index(itemNames(browser).indexOf("B.png"), 0));
    QCOMPARE(doubleClicked.size(), 1);
    QCOMPARE(doubleClicked.last().at(0).value<TFilePath>(), path("B.png"));
    emit view->doubleClicked(view->model()->index(itemNames(browser).indexOf("sub"), 0));
    QCOMPARE(browser.getFolder(), path("sub"));
    QCOMPARE(treeChanged.size(), 1);
    QCOMPARE(doubleClicked.size(), 1);
  }

  // A folder of thousands of frames is listed as one level.
  void largeFolder() {
    QTemporaryDir dir;
    for (int i = 1; i <= 3000; ++i)
      touch(dir.filePath(QString("walk.%1.png").arg(i, 4, 10, QChar('0'))));
    for (int i = 0; i < 500; ++i) touch(dir.filePath(QString("still%1.png").arg(i)));
    FileBrowser browser;
    browser.setFolder(TFilePath(dir.path()));
    QCOMPARE(int(browser.getItems().size()), 501);
    const FileBrowser::Item *level = findItem(browser, "walk..png");
    QVERIFY(level);
    QCOMPARE(int(level->frameIds.size()), 3000);
    QCOMPARE(level->frameIds.back().getNumber(), 3000);
  }
};

QTEST_MAIN(FileBrowserTest)
#include "tst_filebrowser.moc"
