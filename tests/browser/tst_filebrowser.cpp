// The file browser's folder view on real folders: what a folder lists
// (parent entry, sub-folders, files of known types, numbered sequences as
// one level with their frames, sizes and dates), the type filter, linked
// folders (loops and dangling links included), item data, sorting with the
// selection kept, the selection's paths and the sequence-name splitter.

#include "filebrowserfixture.h"

#include "fileselection.h"
#include "rkitemview.h"

#include <QDateTime>
#include <QPixmap>

#include <set>

namespace {

QStringList itemNames(FileBrowser &browser) {
  QStringList names;
  for (int i = 0; i < browser.getItemCount(); ++i)
    names << browser.getItemData(i, RkItemListModel::Name).toString();
  return names;
}

// Lists the folder as the panel and the dialogs do, and once more on the
// shown folder so the test does not hang on when navigation lists.
void showFolder(FileBrowser &browser, const QString &folder) {
  browser.setFolder(TFilePath(folder), false, true);
  browser.refreshCurrentFolderItems();
}

int indexOfName(FileBrowser &browser, const QString &name) {
  return itemNames(browser).indexOf(name);
}

QStringList selectedNames(FileBrowser &browser) {
  QStringList names;
  for (int i : browser.getSelection()->getSelectedIndices())
    names << browser.getItemData(i, RkItemListModel::Name).toString();
  names.sort();
  return names;
}

void setModified(const QString &path, const QDateTime &time) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadWrite));
  QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

}  // namespace

class TstFileBrowser : public QObject {
  Q_OBJECT

private slots:
  // A folder of a 5000-frame sequence, single files of known, program and
  // unknown types, a palette and two sub-folders.
  void listsFolderWithSequence() {
    const QString folder = fileBrowserHome()->files("shot");
    QVERIFY(QDir().mkpath(folder + "/art"));
    QVERIFY(QDir().mkpath(folder + "/takes"));
    qint64 runSize = 0;
    for (int i = 1; i <= 5000; ++i) {
      const int size = 1 + i % 7;
      QVERIFY(writeSizedFile(folder + QString("/run.%1.png").arg(i, 4, 10, QChar('0')), size));
      runSize += size;
    }
    for (const char *name : {"bg.png", "cam.mpath", "notes.txt", "pal.plt"})
      QVERIFY(writeSizedFile(folder + "/" + name, 10));

    FileBrowser browser;
    showFolder(browser, folder);
    const QStringList names = itemNames(browser);
    QCOMPARE(names.mid(0, 3), QStringList({"..", "art", "takes"}));
    QCOMPARE(std::set<QString>(names.begin() + 3, names.end()),
             std::set<QString>({"run..png", "bg.png", "cam.mpath"}));
    QCOMPARE(browser.getItemCount(), 6);

    const int run = indexOfName(browser, "run..png");
    QCOMPARE(browser.getItemData(run, RkItemListModel::FrameCount).toInt(), 5000);
    QCOMPARE(browser.getItemData(run, RkItemListModel::FileSize).toLongLong(), runSize);
    QCOMPARE(browser.getItemDataAsString(run, RkItemListModel::FrameCount), QString("5000"));
    QCOMPARE(browser.getItemData(run, RkItemListModel::FileType).toString(), QString("PNG"));
    QCOMPARE(int(browser.getItems()[run].m_frameIds.size()), 5000);
    QCOMPARE(browser.getItems()[run].m_frameIds.front(), TFrameId(1));
    QCOMPARE(browser.getItemData(run, RkItemListModel::FullPath).toString(),
             folder + "/run..png");
    QVERIFY(browser.getItemData(run, RkItemListModel::PlayAvailable).toBool());

    const int bg = indexOfName(browser, "bg.png");
    QCOMPARE(browser.getItemData(bg, RkItemListModel::FrameCount).toInt(), 1);
    QCOMPARE(browser.getItemData(bg, RkItemListModel::FileSize).toLongLong(), qint64(10));
    QVERIFY(!browser.getItemData(bg, RkItemListModel::PlayAvailable).toBool());
    const int cam = indexOfName(browser, "cam.mpath");
    QCOMPARE(browser.getItemData(cam, RkItemListModel::FrameCount).toInt(), 0);
    QCOMPARE(browser.getItemData(cam, RkItemListModel::FileType).toString(), QString("MPATH"));

    // The parent entry and the folders.
    QCOMPARE(browser.getItemData(0, RkItemListModel::FullPath).toString(),
             QFileInfo(folder).path());
    QCOMPARE(browser.getItemData(0, RkItemListModel::FileType).toString(), QString("<DIR>"));
    QVERIFY(browser.getItemData(0, RkItemListModel::IsFolder).toBool());
    QVERIFY(!browser.getItemData(0, RkItemListModel::Thumbnail).value<QPixmap>().isNull());
    QCOMPARE(browser.getItemDataAsString(1, RkItemListModel::FileSize), QString());
    QCOMPARE(browser.getItemDataAsString(1, RkItemListModel::FrameCount), QString());
    // Out of range, the viewer's -1 included.
    for (int index : {-1, 6})
      for (auto type : {RkItemListModel::Name, RkItemListModel::IsFolder,
                        RkItemListModel::PlayAvailable, RkItemListModel::FrameCount})
        QVERIFY(!browser.getItemData(index, type).isValid());

    // The filter keeps png files and sequences; folders always stay.
    browser.setFilterTypes({"png"});
    browser.refreshCurrentFolderItems();
    const QStringList filtered = itemNames(browser);
    QCOMPARE(filtered.mid(0, 3), QStringList({"..", "art", "takes"}));
    QCOMPARE(std::set<QString>(filtered.begin() + 3, filtered.end()),
             std::set<QString>({"run..png", "bg.png"}));
  }

  // Each frame file adds its size; the sequence's dates are the earliest
  // birth and the latest change of its frames.
  void sequenceMergesItsFrames() {
    const QString folder = fileBrowserHome()->files("walk");
    const QDateTime base = QDateTime::currentDateTime().addDays(-3);
    for (int i = 1; i <= 3; ++i) {
      const QString path = folder + QString("/walk.%1.png").arg(i, 4, 10, QChar('0'));
      QVERIFY(writeSizedFile(path, 100 * i));
      setModified(path, base.addSecs(i == 2 ? 3600 : 60 * i));
    }
    QVERIFY(writeSizedFile(folder + "/bg.png", 7));

    FileBrowser browser;
    showFolder(browser, folder);
    const int walk = indexOfName(browser, "walk..png");
    QVERIFY(walk > 0);
    QCOMPARE(browser.getItemData(walk, RkItemListModel::FileSize).toLongLong(), qint64(600));
    QCOMPARE(browser.getItemData(walk, RkItemListModel::FrameCount).toInt(), 3);
    QCOMPARE(browser.getItems()[walk].m_frameIds,
             std::vector<TFrameId>({TFrameId(1), TFrameId(2), TFrameId(3)}));
    QCOMPARE(browser.getItemData(walk, RkItemListModel::ModifiedDate).toDateTime().toSecsSinceEpoch(),
             base.addSecs(3600).toSecsSinceEpoch());
    const QDateTime born = browser.getItemData(walk, RkItemListModel::CreationDate).toDateTime();
    if (born.isValid()) {
      for (int i = 1; i <= 3; ++i)
        QVERIFY(born <= QFileInfo(folder + QString("/walk.%1.png").arg(i, 4, 10, QChar('0')))
                            .birthTime());
    }
    QCOMPARE(browser.getItemData(indexOfName(browser, "bg.png"), RkItemListModel::FrameCount)
                 .toInt(),
             1);
  }

  // A folder that is a link shows its target's entries; a link loop or a
  // dangling link lists nothing of a target (and never recurses).
  void linkedFolders() {
    const QString base = fileBrowserHome()->files("links");
    QVERIFY(QDir().mkpath(base + "/real"));
    QVERIFY(writeSizedFile(base + "/real/a.png", 5));
    QVERIFY(QFile::link(base + "/real", base + "/viaLink"));
    QVERIFY(QFile::link(base + "/viaLink", base + "/chain"));
    QVERIFY(QFile::link(base + "/loopB", base + "/loopA"));
    QVERIFY(QFile::link(base + "/loopA", base + "/loopB"));
    QVERIFY(QFile::link(base + "/self", base + "/self"));
    QVERIFY(QFile::link(base + "/nowhere", base + "/gone"));

    for (const char *link : {"viaLink", "chain"}) {
      FileBrowser browser;
      browser.setFolder(TFilePath(base + "/" + link), false, true);
      browser.refreshCurrentFolderItems();
      QCOMPARE(browser.getFolder(), TFilePath(base + "/real"));
      QVERIFY2(itemNames(browser).contains("a.png"), link);
    }
    for (const char *link : {"loopA", "self", "gone"}) {
      FileBrowser browser;
      browser.setFolder(TFilePath(base + "/" + link), false, true);
      browser.refreshCurrentFolderItems();
      QVERIFY2(itemNames(browser).size() <= 1, link);
      for (const QString &name : itemNames(browser)) QCOMPARE(name, QString(".."));
      browser.setUnregisteredFolder(TFilePath(base + "/" + link));
      QVERIFY2(itemNames(browser).size() <= 1, link);
    }

    // A link inside a listed folder is a link folder entry.
    FileBrowser browser;
    showFolder(browser, base);
    const int via = indexOfName(browser, "viaLink");
    QVERIFY(via > 0);
    QCOMPARE(browser.getItemData(via, RkItemListModel::FileType).toString(), QString("<LINK>"));
    QCOMPARE(browser.getItemData(indexOfName(browser, "real"), RkItemListModel::FileType)
                 .toString(),
             QString("<DIR>"));
  }

  // A folder the folder model does not hold is read directly: sub-folders
  // first, then the files that pass the shorter default rule.
  void unregisteredFolder() {
    const QString folder = fileBrowserHome()->files("loose");
    QVERIFY(QDir().mkpath(folder + "/sub"));
    for (const char *name : {"a.0001.png", "a.0002.png", "b.zmr", "c.macrofx", "d.txt", "e.plt"})
      QVERIFY(writeSizedFile(folder + "/" + name, 3));
    FileBrowser browser;
    browser.setUnregisteredFolder(TFilePath(folder));
    const QStringList names = itemNames(browser);
    QCOMPARE(names.first(), QString("sub"));
    QCOMPARE(std::set<QString>(names.begin() + 1, names.end()),
             std::set<QString>({"a..png", "b.zmr"}));
    QCOMPARE(browser.getItemData(names.indexOf("a..png"), RkItemListModel::FrameCount).toInt(), 2);
  }

  // Descending order of a new type puts the largest file first; the other way
  // is the exact reverse of the files, ties included, while ".." and the
  // folders stay first; the selected items stay selected.
  void sorting_data() {
    QTest::addColumn<int>("type");
    QTest::newRow("frames") << int(RkItemListModel::FrameCount);
    QTest::newRow("size") << int(RkItemListModel::FileSize);
    QTest::newRow("date") << int(RkItemListModel::ModifiedDate);
    QTest::newRow("name") << int(RkItemListModel::Name);
  }
  void sorting() {
    QFETCH(int, type);
    const auto dataType = RkItemListModel::DataType(type);
    const QString folder = fileBrowserHome()->files("sort");
    if (!QFileInfo::exists(folder + "/c.png")) {
      // Frames: seven 7, five 5, tri 3, a/b/c 1 each; sizes tie on purpose.
      for (int i = 1; i <= 7; ++i)
        QVERIFY(writeSizedFile(folder + QString("/seven.%1.png").arg(i, 4, 10, QChar('0')), 4));
      for (int i = 1; i <= 5; ++i)
        QVERIFY(writeSizedFile(folder + QString("/five.%1.png").arg(i, 4, 10, QChar('0')), 4));
      for (int i = 1; i <= 3; ++i)
        QVERIFY(writeSizedFile(folder + QString("/tri.%1.png").arg(i, 4, 10, QChar('0')), 4));
      for (const char *name : {"a.png", "b.png", "c.png"})
        QVERIFY(writeSizedFile(folder + "/" + name, 12));
      QVERIFY(QDir().mkpath(folder + "/dir"));
    }
    FileBrowser browser(nullptr, Qt::WindowFlags(), false, true);
    showFolder(browser, folder);
    const QStringList listed = itemNames(browser);
    QCOMPARE(listed.size(), 8);

    browser.selectItems({TFilePath(folder + "/five..png"), TFilePath(folder + "/b.png")});
    QCOMPARE(selectedNames(browser), QStringList({"b.png", "five..png"}));

    browser.sortByDataModel(dataType, true);
    QCOMPARE(browser.getCurrentOrderType(), dataType);
    QVERIFY(browser.isDiscendentOrder());
    const QStringList descending = itemNames(browser);
    // The parent entry and the folders stay ahead of the files in every order.
    QCOMPARE(descending.mid(0, 2), QStringList({"..", "dir"}));
    if (dataType == RkItemListModel::Name)
      QCOMPARE(descending, listed);  // the listing is the name order
    else
      for (int i = 3; i < browser.getItemCount(); ++i)
        QVERIFY2(browser.compareData(dataType, i - 1, i) >= 0, qPrintable(descending.join(",")));
    if (dataType == RkItemListModel::FrameCount)
      QCOMPARE(descending.mid(2, 3), QStringList({"seven..png", "five..png", "tri..png"}));
    QCOMPARE(selectedNames(browser), QStringList({"b.png", "five..png"}));

    browser.sortByDataModel(dataType, false);
    QVERIFY(!browser.isDiscendentOrder());
    QStringList reversed = descending.mid(2);
    std::reverse(reversed.begin(), reversed.end());
    reversed = descending.mid(0, 2) + reversed;
    QCOMPARE(itemNames(browser), reversed);
    QCOMPARE(selectedNames(browser), QStringList({"b.png", "five..png"}));

    // A new listing keeps the order.
    browser.refreshCurrentFolderItems();
    QCOMPARE(itemNames(browser), reversed);
  }

  // A thumbnail's caption counts the frames of a level, never the one frame
  // of a single picture.
  void captionsCountFramesOfLevels() {
    const QString folder = fileBrowserHome()->files("captions");
    for (const char *name : {"bg.png", "walk.0001.png", "walk.0002.png", "one.0001.png"})
      QVERIFY(writeSizedFile(folder + "/" + name, 4));
    FileBrowser browser(nullptr, Qt::WindowFlags(), false, true);
    showFolder(browser, folder);
    QStringList captions;
    for (int i = 0; i < browser.getItemCount(); ++i)
      if (!browser.getItemData(i, RkItemListModel::IsFolder).toBool())
        captions << itemViewerCaption(&browser, i);
    captions.sort();
    QCOMPARE(captions, QStringList({"bg.png", "one..png [1]", "walk..png [2]"}));
    // Outside a working copy the version-control column stays empty.
    for (int i = 0; i < browser.getItemCount(); ++i)
      QCOMPARE(browser.getItemDataAsString(i, RkItemListModel::VersionControlStatus), QString());
  }

  // The selection gives the selected items' full paths in item order, and
  // nothing without a model.
  void selectionPaths() {
    const QString folder = fileBrowserHome()->files("select");
    for (const char *name : {"x.png", "y.png", "z.png"})
      QVERIFY(writeSizedFile(folder + "/" + name, 1));
    FileBrowser browser(nullptr, Qt::WindowFlags(), false, true);
    showFolder(browser, folder);
    browser.selectItems({TFilePath(folder + "/z.png"), TFilePath(folder + "/x.png")});
    std::vector<TFilePath> files;
    browser.getSelection()->getSelectedFiles(files);
    QCOMPARE(files, std::vector<TFilePath>(
                        {TFilePath(folder + "/x.png"), TFilePath(folder + "/z.png")}));

    // Without multiple selection only the first path found is selected.
    FileBrowser single;
    showFolder(single, folder);
    single.selectItems({TFilePath(folder + "/z.png"), TFilePath(folder + "/x.png")});
    QCOMPARE(single.getSelection()->getSelectedFiles(),
             std::vector<TFilePath>({TFilePath(folder + "/z.png")}));

    // Made current, the selection is what the document operations read.
    browser.getSelection()->makeCurrent();
    std::vector<TFilePath> current;
    QVERIFY(FileBrowserHooks::getSelectedFiles(current));
    QCOMPARE(current, files);
    browser.getSelection()->makeNotCurrent();
    QVERIFY(!FileBrowserHooks::getSelectedFiles(current));

    FileSelection loose;
    loose.select(0, true);
    QVERIFY(loose.getSelectedFiles().empty());

    QCOMPARE(browser.findIndexWithPath(TFilePath(folder + "/y.png")),
             indexOfName(browser, "y.png"));
    QCOMPARE(browser.findIndexWithPath(TFilePath(folder + "/w.png")), -1);
    QVERIFY(!browser.isSceneItem(indexOfName(browser, "y.png")));
  }

  // A folder made after the folder model read its parent is shown (and its
  // sub-folders listed) like any other, also two levels deep.
  void folderMadeAfterItsParentWasRead() {
    const QString base = fileBrowserHome()->files("fresh");
    FileBrowser browser;
    browser.setFolder(TFilePath(base), false, true);
    QCOMPARE(browser.getFolder(), TFilePath(base));
    QVERIFY(QDir().mkpath(base + "/late/inner"));
    QVERIFY(QDir().mkpath(base + "/later/deeper/deepest"));
    browser.setFolder(TFilePath(base + "/late"), true, true, true);
    QCOMPARE(browser.getFolder(), TFilePath(base + "/late"));
    QCOMPARE(itemNames(browser), QStringList({"..", "inner"}));
    browser.setFolder(TFilePath(base + "/later/deeper"), true, true, true);
    QCOMPARE(browser.getFolder(), TFilePath(base + "/later/deeper"));
    QCOMPARE(itemNames(browser), QStringList({"..", "deepest"}));
  }

  void parsesSequenceNames_data() {
    QTest::addColumn<QString>("fullpath");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("format");
    QTest::newRow("underscore") << "/a/b/walk_0001.png" << true << "/a/b/" << "walk" << "png";
    QTest::newRow("dot") << "walk.0001.png" << true << "" << "walk" << "png";
    QTest::newRow("level name") << "walk..png" << true << "" << "walk" << "png";
    QTest::newRow("digits glued") << "walk0001.png" << true << "" << "wal" << "png";
    QTest::newRow("backslash") << "C:\\x\\run_12.tif" << true << "C:\\x\\" << "run" << "tif";
    QTest::newRow("plain") << "walk.png" << false << "" << "" << "png";
    QTest::newRow("digits only") << "0001.png" << false << "" << "" << "png";
    QTest::newRow("no type") << "/a/walk_0001" << false << "/a/" << "" << "";
    QTest::newRow("empty type") << "walk_0001." << false << "" << "" << "";
    QTest::newRow("leading dot") << ".png" << false << "" << "" << "";
  }
  void parsesSequenceNames() {
    QFETCH(QString, fullpath);
    QFETCH(bool, parsed);
    QString parent, name, format;
    QCOMPARE(parsePathName(fullpath, parent, name, format), parsed);
    if (!parsed) return;
    QTEST(parent, "parent");
    QTEST(name, "name");
    QTEST(format, "format");
  }
};

FILEBROWSER_TEST_MAIN(TstFileBrowser)
#include "tst_filebrowser.moc"
