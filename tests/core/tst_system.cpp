#include "actinguser.h"
#include "texception.h"
#include "tfilepath.h"
#include "tfilestatus.h"
#include "tsystem.h"
#include "tfoldersync.h"

#include <QCoreApplication>
#include <QHostInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <functional>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace {

void writeFile(const TFilePath &fp, const QByteArray &data) {
  QFile f(fp.getQString());
  QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(fp.getQString()));
  f.write(data);
}

QByteArray readFile(const TFilePath &fp) {
  QFile f(fp.getQString());
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

QStringList names(const TFilePathSet &paths, const TFilePath &folder) {
  QStringList list;
  for (const TFilePath &fp : paths) list << (fp - folder).getQString();
  return list;
}

}  // namespace

class SystemTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  TFilePath m_root;

  TFilePath at(const char *relative) const { return m_root + relative; }

private slots:
  void init() {
    QVERIFY(m_dir.isValid());
    m_root = TFilePath(m_dir.path());
    // x is a two-frame sequence; y a plain file; sub a folder with its own sequence.
    writeFile(at("x.0001.png"), "1");
    writeFile(at("x.0002.png"), "2");
    writeFile(at("y.png"), "plain");
    writeFile(at(".hid"), "");
    TSystem::mkDir(at("sub"));
    writeFile(at("sub/z.0001.tif"), "z");
  }
  void cleanup() { TSystem::rmDirTree(m_root + "sub"); }
  void cleanupTestCase() { QVERIFY(m_dir.remove()); }

  void mkDirCreatesParents() {
    const TFilePath deep = at("a/b/c");
    TSystem::mkDir(deep);
    QVERIFY(TFileStatus(deep).isDirectory());
    TSystem::mkDir(deep);  // an existing folder is fine
    TSystem::rmDirTree(at("a"));
    QVERIFY(!TFileStatus(at("a")).doesExist());
  }

  void readDirectory_data() {
    QTest::addColumn<bool>("group");
    QTest::addColumn<bool>("onlyFiles");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("grouped") << true << false << false
                             << QStringList{"sub", "x..png", "y.png"};
    QTest::newRow("frames one by one") << false << false << false
                                       << QStringList{"sub", "x.0001.png", "x.0002.png", "y.png"};
    QTest::newRow("only files") << true << true << false << QStringList{"x..png", "y.png"};
    QTest::newRow("hidden files") << true << true << true
                                  << QStringList{".hid", "x..png", "y.png"};
  }
  void readDirectory() {
    QFETCH(bool, group);
    QFETCH(bool, onlyFiles);
    QFETCH(bool, hidden);
    QFETCH(QStringList, expected);
    TFilePathSet paths;
    TSystem::readDirectory(paths, m_root, group, onlyFiles, hidden);
    QCOMPARE(names(paths, m_root), expected);
  }

  void readDirectoryLevelsAndFiles() {
    TFilePathSet levels, files;
    TSystem::readDirectory(levels, files, m_root);
    QCOMPARE(names(levels, m_root), (QStringList{"x..png", "y.png"}));
    QCOMPARE(names(files, m_root), (QStringList{"x.0001.png", "x.0002.png", "y.png"}));
  }

  // Numbered scenes and palettes are files of their own: only pictures make
  // sequences, numbered after a dot or, as other programs write them, after
  // an underscore.
  void readDirectoryGroupsOnlyPictures() {
    const TFilePath folder = at("sub");
    for (const char *name : {"sc_01.zmr", "sc_02.zmr", "a_2.png", "bg.png", "s.0001.zmr",
                             "s.0002.zmr", "p.0001.qsd", "t.0001.txt", "w.0001.png",
                             "w.0002.png"})
      writeFile(folder + name, name);
    TFilePathSet paths;
    TSystem::readDirectory(paths, folder, true, true);
    QCOMPARE(names(paths, folder),
             (QStringList{"a..png", "bg.png", "p.0001.qsd", "s.0001.zmr", "s.0002.zmr",
                          "sc_01.zmr", "sc_02.zmr", "t.0001.txt", "w..png", "z..tif"}));
  }

  void readDirectoryTree() {
    TFilePathSet paths;
    TSystem::readDirectoryTree(paths, m_root, true, true);
    QCOMPARE(names(paths, m_root), (QStringList{"x..png", "y.png", "sub/z..tif"}));
  }

  void readMissingFolderThrows() {
    TFilePathSet paths;
    const TFilePath missing = at("missing");
    try {
      TSystem::readDirectory(paths, missing);
      QFAIL("no exception");
    } catch (const TSystemException &e) {
      QCOMPARE(e.getPath(), missing);
    }
  }

  void existence_data() {
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("exists");
    QTest::newRow("level of a sequence") << "x..png" << true;
    QTest::newRow("frame") << "x.0002.png" << true;
    QTest::newRow("missing frame") << "x.0003.png" << false;
    QTest::newRow("level of underscore frames") << "sub/z..tif" << true;
    QTest::newRow("level with other type") << "x..tif" << false;
    QTest::newRow("plain file") << "y.png" << true;
    QTest::newRow("folder") << "sub" << true;
    QTest::newRow("missing level") << "w..png" << false;
  }
  void existence() {
    QFETCH(QString, relative);
    QFETCH(bool, exists);
    QCOMPARE(TSystem::doesExistFileOrLevel(m_root + relative), exists);
  }

  // Frames found among neighbours that share the level's first letters, in
  // any case, or with wildcard characters in their names.
  void levelAmongNeighbours_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QStringList>("left");  // after removing the level
    QTest::newRow("dotted and underscore frames beside look-alikes")
        << QStringList{"x.0001.png", "x.0002.png", "xy.0001.png", "x_0003.png", "X.0004.png"}
        << "x..png" << true << QStringList{"X.0004.png", "xy.0001.png"};
    // A copy "x_2.png" of the frame "x.0002.png" is no file of the level.
    QTest::newRow("underscore copy of a dotted frame")
        << QStringList{"x.0001.png", "x.0002.png", "x_2.png"} << "x..png" << true
        << QStringList{"x_2.png"};
    QTest::newRow("underscore frames only")
        << QStringList{"u_0003.png", "u_0004.png", "uu_0001.png"} << "u..png" << true
        << QStringList{"uu_0001.png"};
    QTest::newRow("only other names") << QStringList{"xy.0001.png", "x_a.png", "X.0001.png"}
                                      << "x..png" << false
                                      << QStringList{"X.0001.png", "x_a.png", "xy.0001.png"};
    QTest::newRow("upper-case level") << QStringList{"AB.0001.png", "ab.0001.png"} << "AB..png"
                                      << true << QStringList{"ab.0001.png"};
    QTest::newRow("wildcard characters")
        << QStringList{"a[1].0001.png", "a1.0001.png", "a*_0002.png"} << "a[1]..png" << true
        << QStringList{"a*_0002.png", "a1.0001.png"};
    QTest::newRow("number too large") << QStringList{"big.99999999999.png"} << "big..png"
                                      << false << QStringList{"big.99999999999.png"};
  }
  void levelAmongNeighbours() {
    QFETCH(QStringList, files);
    QFETCH(QString, level);
    QFETCH(bool, exists);
    QFETCH(QStringList, left);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const TFilePath folder(dir.path());
    for (const QString &file : files) writeFile(folder + TFilePath(file), "f");
    QCOMPARE(TSystem::doesExistFileOrLevel(folder + TFilePath(level)), exists);
    TSystem::removeFileOrLevel(folder + TFilePath(level));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), left);
  }

  void removeLevel() {
    const TFilePath level = at("x..png");
    TSystem::removeFileOrLevel_throw(level);
    QVERIFY(!TSystem::doesExistFileOrLevel(level));
    QVERIFY(TSystem::doesExistFileOrLevel(at("y.png")));
    QVERIFY(!TSystem::removeFileOrLevel(level));
    QVERIFY_EXCEPTION_THROWN(TSystem::removeFileOrLevel_throw(level), TSystemException);
    QVERIFY(TSystem::removeFileOrLevel(at("y.png")));
    QVERIFY(!TFileStatus(at("y.png")).doesExist());
  }

  void copyAndRename() {
    TSystem::copyFile(at("copy.png"), at("y.png"));
    QCOMPARE(readFile(at("copy.png")), QByteArray("plain"));
    TSystem::copyFile(at("copy.png"), at("x.0001.png"), true);
    QCOMPARE(readFile(at("copy.png")), QByteArray("1"));
    TSystem::copyFile(at("y.png"), at("y.png"));  // onto itself: left intact
    QCOMPARE(readFile(at("y.png")), QByteArray("plain"));

    TSystem::renameFile(at("moved.png"), at("copy.png"));
    QVERIFY(!TFileStatus(at("copy.png")).doesExist());
    QCOMPARE(readFile(at("moved.png")), QByteArray("1"));
    TSystem::renameFile(at("moved.png"), at("y.png"), true);
    QCOMPARE(readFile(at("moved.png")), QByteArray("plain"));
    QVERIFY(!TFileStatus(at("y.png")).doesExist());
    TSystem::renameFile(at("y.png"), at("moved.png"));
  }

  // Renames into a folder whose sync is deferred land as usual; the one sync
  // at the end reports a folder that is gone, naming it.
  void deferredFolderSync() {
    {
      TSystem::DeferredFolderSync outer(at("sub"));
      TSystem::DeferredFolderSync inner(at("sub/"));
      TSystem::copyFile(at("sub/copy.tif"), at("sub/z.0001.tif"));
      TSystem::renameFile(at("sub/moved.tif"), at("sub/copy.tif"));
      inner.finish();
      TSystem::renameFile(at("sub/z.0002.tif"), at("sub/moved.tif"));
      outer.finish();
      outer.finish();  // once is enough
    }
    QCOMPARE(readFile(at("sub/z.0002.tif")), QByteArray("z"));
    QVERIFY(!TFileStatus(at("sub/moved.tif")).doesExist());

    TSystem::mkDir(at("gone"));
    TSystem::DeferredFolderSync sync(at("gone"));
    TSystem::rmDir(at("gone"));
    try {
      sync.finish();
      QFAIL("a folder that is gone was synced");
    } catch (const TSystemException &e) {
      QVERIFY(QString::fromStdWString(e.getMessage()).contains("gone"));
    }
  }

  void operationErrors_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("dst");
    QTest::addColumn<QString>("src");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QString>("failing");
    QTest::newRow("copy: missing source") << "copy" << "n.png" << "none.png" << true
                                          << "none.png";
    QTest::newRow("copy: existing, no overwrite") << "copy" << "x.0001.png" << "y.png" << false
                                                  << "x.0001.png";
    QTest::newRow("copy: file where a folder should be") << "copy" << "y.png/n.png" << "y.png"
                                                         << true << "y.png/n.png";
    QTest::newRow("copy: onto a folder") << "copy" << "sub" << "y.png" << true << "sub";
    QTest::newRow("rename: missing source") << "rename" << "n.png" << "none.png" << true
                                            << "none.png";
    QTest::newRow("rename: existing, no overwrite") << "rename" << "x.0001.png" << "y.png"
                                                    << false << "x.0001.png";
    QTest::newRow("rename: file where a folder should be")
        << "rename" << "y.png/n.png" << "x.0002.png" << true << "y.png/n.png";
    QTest::newRow("mkdir: file where a folder should be") << "mkdir" << "y.png/d" << "" << true
                                                          << "y.png/d";
    QTest::newRow("rmdir: folder not empty") << "rmdir" << "sub" << "" << true << "sub";
    QTest::newRow("delete: missing file") << "delete" << "none.png" << "" << true << "none.png";
  }
  void operationErrors() {
    QFETCH(QString, operation);
    QFETCH(QString, dst);
    QFETCH(QString, src);
    QFETCH(bool, overwrite);
    QFETCH(QString, failing);
    const TFilePath d = m_root + dst, s = m_root + src, f = m_root + failing;
    const QByteArray before = readFile(at("x.0001.png"));
    try {
      if (operation == "copy")
        TSystem::copyFile(d, s, overwrite);
      else if (operation == "rename")
        TSystem::renameFile(d, s, overwrite);
      else if (operation == "mkdir")
        TSystem::mkDir(d);
      else if (operation == "rmdir")
        TSystem::rmDir(d);
      else
        TSystem::deleteFile(d);
      QFAIL("no exception");
    } catch (const TSystemException &e) {
      QCOMPARE(e.getPath(), f);
      QVERIFY2(QString::fromStdWString(e.getMessage()).contains(f.getQString()),
               qPrintable(QString::fromStdWString(e.getMessage())));
    }
    // Nothing was lost on the way.
    QCOMPARE(readFile(at("x.0001.png")), before);
    QCOMPARE(readFile(at("y.png")), QByteArray("plain"));
    QVERIFY(TFileStatus(at("x.0002.png")).doesExist());
  }

  void touchParentDir() {
    QVERIFY(TSystem::touchParentDir(at("p/q/r.txt")));
    QVERIFY(TFileStatus(at("p/q")).isDirectory());
    QVERIFY(TSystem::touchParentDir(at("p/q/r.txt")));
    QVERIFY(!TSystem::touchParentDir(at("y.png/q/r.txt")));
    TSystem::rmDirTree(at("p"));
  }

  // The trash: a file, or every frame file of a level and nothing else, goes
  // to $XDG_DATA_HOME/Trash; a frame that cannot go brings the others back.
  void recycleBin_data() {
    QTest::addColumn<int>("lockedFrame");  // a frame this user may not move; 0 none
    QTest::newRow("every frame trashed") << 0;
    QTest::newRow("middle frame kept") << 2;
    QTest::newRow("first frame kept") << 1;
    QTest::newRow("last frame kept") << 3;
  }
  void recycleBin() {
    QFETCH(int, lockedFrame);
    if (lockedFrame && !canActAsNobody()) QSKIP("needs root to act as an unprivileged user");
    QTemporaryDir dir;
    const TFilePath root(dir.path());
    const TFilePath trash = root + "data/Trash";
    qputenv("XDG_DATA_HOME", (root + "data").getQString().toLocal8Bit());
    const TFilePath folder = root + "shot";
    TSystem::mkDir(folder);
    TSystem::mkDir(root + "data");
    auto frame = [&](int f) { return folder + QString("t.%1.png").arg(f, 4, 10, QChar('0')); };
    for (int f = 1; f <= 3; ++f) writeFile(frame(f), QByteArray::number(f));
    // Neighbours that only look like frames of t, and its palette.
    for (const char *other : {"xt.0001.png", "t.0001.pngx", "t.qsd", "t.png"})
      writeFile(folder + other, "other");

    if (lockedFrame) {
      // The frames belong to nobody but the locked one, in a sticky folder
      // nobody may write: there nobody moves only what it owns.
      TSystem::mkDir(trash + "files");
      TSystem::mkDir(trash + "info");
      for (const TFilePath &open : {root, root + "data"})
        QCOMPARE(::chmod(open.getQString().toLocal8Bit().constData(), 0755), 0);
      for (const TFilePath &owned : {trash, trash + "files", trash + "info"})
        QVERIFY(giveToNobody(owned.getQString()));
      for (int f = 1; f <= 3; ++f)
        if (f != lockedFrame)
          QVERIFY(giveToNobody(frame(f).getQString()));
      QCOMPARE(::chmod(folder.getQString().toLocal8Bit().constData(), 01777), 0);
    }

    bool thrown = false;
    TFilePath failed;
    {
      ActingUser nobody(lockedFrame ? kNobodyUid : ::geteuid());
      try {
        TSystem::moveFileOrLevelToRecycleBin(folder + "t..png");
      } catch (const TSystemException &e) {
        thrown  = true;
        failed = e.getPath();
      }
    }
    QCOMPARE(thrown, lockedFrame != 0);
    if (lockedFrame) QCOMPARE(failed.getQString(), frame(lockedFrame).getQString());

    const QStringList inTrash = QDir((trash + "files").getQString()).entryList(QDir::Files);
    const QStringList records = QDir((trash + "info").getQString()).entryList(QDir::Files);
    if (lockedFrame) {
      // All or none: every frame back in place with its content, the trash
      // empty of them and of their records.
      for (int f = 1; f <= 3; ++f) QCOMPARE(readFile(frame(f)), QByteArray::number(f));
      QCOMPARE(inTrash, QStringList());
      QCOMPARE(records, QStringList());
    } else {
      for (int f = 1; f <= 3; ++f) QVERIFY(!TFileStatus(frame(f)).doesExist());
      QCOMPARE(inTrash, QStringList({"t.0001.png", "t.0002.png", "t.0003.png"}));
      QCOMPARE(records.size(), 3);
      QCOMPARE(readFile(trash + "files/t.0002.png"), QByteArray("2"));
    }
    for (const char *other : {"xt.0001.png", "t.0001.pngx", "t.qsd", "t.png"})
      QCOMPARE(readFile(folder + other), QByteArray("other"));

    // A plain file goes alone; nothing there throws and names the path.
    TSystem::moveFileOrLevelToRecycleBin(folder + "t.png");
    QVERIFY(!TFileStatus(folder + "t.png").doesExist());
    QCOMPARE(readFile(trash + "files/t.png"), QByteArray("other"));
    for (const char *missing : {"none.png", "none..png"}) {
      try {
        TSystem::moveFileOrLevelToRecycleBin(folder + missing);
        QFAIL("no exception");
      } catch (const TSystemException &e) {
        QCOMPARE(e.getPath(), folder + missing);
      }
    }
    qunsetenv("XDG_DATA_HOME");
  }

  // Names up to the file system's limit go to the trash; their record
  // "<name>.trashinfo" would not fit as it is, so the trash keeps a shortened
  // name, and a second file of the same name gets a name of its own.
  void recycleBinLongNames_data() {
    QTest::addColumn<QString>("name");
    for (int bytes : {240, 245, 246, 250, 255})
      QTest::newRow(qPrintable(QString("%1 bytes").arg(bytes)))
          << QString(bytes - 4, QChar('a')) + ".png";
    // Two-byte letters: the shortened name never cuts one in two.
    QTest::newRow("254 bytes, two-byte letters") << QString(125, QChar(0xe9)) + ".png";
    QTest::newRow("255 bytes, no extension") << QString(255, QChar('b'));
  }
  void recycleBinLongNames() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    const TFilePath root(dir.path());
    const QString trash = dir.path() + "/data/Trash";
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + "/data"));
    QStringList places;
    for (const char *folder : {"one", "two"}) {
      TSystem::mkDir(root + folder);
      const TFilePath file = root + folder + TFilePath(name);
      writeFile(file, folder);
      TSystem::moveFileOrLevelToRecycleBin(file);
      QVERIFY(!QFileInfo::exists(file.getQString()));
      places << file.getQString();
    }
    qunsetenv("XDG_DATA_HOME");

    const QStringList records = QDir(trash + "/info").entryList(QDir::Files, QDir::Name);
    QCOMPARE(records.size(), 2);
    QStringList found;
    for (const QString &record : records) {
      QVERIFY(record.endsWith(".trashinfo"));
      QVERIFY(record.toUtf8().size() <= 255);
      QVERIFY(!record.contains(QChar::ReplacementCharacter));
      QSettings info(trash + "/info/" + record, QSettings::IniFormat);
      const QString path =
          QUrl::fromPercentEncoding(info.value("Trash Info/Path").toByteArray());
      QVERIFY2(places.contains(path), qPrintable(path));
      QVERIFY(info.value("Trash Info/DeletionDate").toDateTime().isValid());
      const QString entry = record.left(record.size() - int(strlen(".trashinfo")));
      const QByteArray content = readFile(TFilePath(trash + "/files/" + entry));
      QCOMPARE(content, QFileInfo(QFileInfo(path).path()).fileName().toUtf8());
      found << path;
    }
    found.sort();
    QCOMPARE(found, places);
  }

  void fileStatus() {
    const TFileStatus file(at("y.png"));
    QVERIFY(file.doesExist());
    QVERIFY(!file.isDirectory());
    QVERIFY(!file.isLink());
    QVERIFY(file.isWritable());
    QCOMPARE(file.getSize(), TINT64(5));
    QVERIFY(file.getLastModificationTime().isValid());
    QVERIFY(file.getCreationTime().isValid());
    QVERIFY(file.getPermissions() & QFileDevice::ReadOwner);

    QVERIFY(TFileStatus(at("sub")).isDirectory());

    const TFileStatus missing(at("none"));
    QVERIFY(!missing.doesExist());
    QCOMPARE(missing.getSize(), TINT64(0));
    QVERIFY(!TFileStatus(TFilePath()).doesExist());

    QVERIFY(QFile::link(at("y.png").getQString(), at("link.png").getQString()));
    QVERIFY(TFileStatus(at("link.png")).isLink());
    TSystem::deleteFile(at("link.png"));
    QVERIFY(TFileStatus(at("y.png")).doesExist());
  }

  // Sub-folder listings: names for the folder tree, full paths of folders
  // the user may enter.
  void subFolders_data() {
    QTest::addColumn<QStringList>("entries");  // "d:" a folder, "f:" a file
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("only files") << QStringList{"f:a.png", "f:b..png"} << QStringList{};
    QTest::newRow("sorted, hidden left out")
        << QStringList{"d:beta", "d:Alpha", "d:.hidden", "f:c.txt", "d:gamma"}
        << QStringList{"Alpha", "beta", "gamma"};
    QTest::newRow("names with dots and spaces")
        << QStringList{"d:shots.final", "d:my shots", "f:x.0001.png"}
        << QStringList{"my shots", "shots.final"};
  }
  void subFolders() {
    QFETCH(QStringList, entries);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const TFilePath folder(dir.path());
    for (const QString &entry : entries) {
      const TFilePath path = folder + entry.mid(2);
      if (entry.startsWith("d:"))
        TSystem::mkDir(path);
      else
        writeFile(path, "x");
    }
    QStringList items;
    TSystem::readDirectory_DirItems(items, folder);
    QCOMPARE(items, expected);
    TFilePathSet paths;
    TSystem::readDirectory_Dir_ReadExe(paths, folder);
    QCOMPARE(names(paths, folder), expected);
    for (const TFilePath &path : paths) QCOMPARE(path.getParentDir(), folder);
  }

  void subFoldersOfNoFolderThrow_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("a file") << "y.png";
    QTest::newRow("missing") << "missing";
  }
  void subFoldersOfNoFolderThrow() {
    QFETCH(QString, name);
    const TFilePath path = m_root + name;
    QStringList items;
    QVERIFY_EXCEPTION_THROWN(TSystem::readDirectory_DirItems(items, path), TSystemException);
    TFilePathSet paths;
    QVERIFY_EXCEPTION_THROWN(TSystem::readDirectory_Dir_ReadExe(paths, path), TSystemException);
    QVERIFY(items.isEmpty());
    QVERIFY(paths.empty());
  }

  // A folder the user may not read or enter is no place to browse into.
  void unreadableFolderLeftOut() {
    if (geteuid() == 0) QSKIP("the superuser reads and enters every folder");
    QTemporaryDir dir;
    const TFilePath folder(dir.path());
    TSystem::mkDir(folder + "open");
    TSystem::mkDir(folder + "closed");
    TSystem::mkDir(folder + "noentry");
    QVERIFY(QFile::setPermissions((folder + "closed").getQString(), QFileDevice::Permissions()));
    QVERIFY(QFile::setPermissions((folder + "noentry").getQString(),
                                  QFileDevice::ReadOwner | QFileDevice::ReadUser));
    TFilePathSet paths;
    TSystem::readDirectory_Dir_ReadExe(paths, folder);
    QCOMPARE(names(paths, folder), QStringList{"open"});
    const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    QFile::setPermissions((folder + "closed").getQString(), all);
    QFile::setPermissions((folder + "noentry").getQString(), all);
  }

  void disks() {
    const TFilePathSet disks = TSystem::getDisks();
    QVERIFY(!disks.empty());
    QCOMPARE(disks.front(), TFilePath("/"));
    std::set<TFilePath> seen;
    for (const TFilePath &disk : disks) {
      QVERIFY2(TFileStatus(disk).isDirectory(), qPrintable(disk.getQString()));
      QVERIFY2(seen.insert(disk).second, qPrintable(disk.getQString()));
    }
  }

  // A level is copied whole or not at all: a frame that cannot be written
  // leaves the destination's frames as they were, never a mix of two levels.
  void copyLevelAllOrNone_data() {
    QTest::addColumn<int>("blockedFrame");  // a folder in the way of that frame; 0 none
    QTest::addColumn<bool>("copied");
    QTest::newRow("every frame copied") << 0 << true;
    QTest::newRow("last frame blocked") << 4 << false;
    QTest::newRow("frame after the old one blocked") << 3 << false;
    QTest::newRow("first frame blocked") << 1 << false;
  }
  void copyLevelAllOrNone() {
    QFETCH(int, blockedFrame);
    QFETCH(bool, copied);
    QTemporaryDir dir;
    const TFilePath folder(dir.path());
    for (int f = 1; f <= 4; ++f)
      writeFile(folder + QString("s.%1.png").arg(f, 4, 10, QChar('0')), QByteArray::number(f));
    // The destination already holds frame 2 of its own.
    TSystem::mkDir(folder + "out");
    writeFile(folder + "out/d.0002.png", "old");
    if (blockedFrame) TSystem::mkDir(folder + QString("out/d.%1.png").arg(blockedFrame, 4, 10, QChar('0')));

    QCOMPARE(TSystem::copyFileOrLevel(folder + "out/d..png", folder + "s..png"), copied);
    for (int f = 1; f <= 4; ++f) {
      const TFilePath frame = folder + QString("out/d.%1.png").arg(f, 4, 10, QChar('0'));
      if (f == blockedFrame) {
        QVERIFY(TFileStatus(frame).isDirectory());
      } else if (copied) {
        QCOMPARE(readFile(frame), QByteArray::number(f));
      } else if (f == 2) {
        // Kept as it was, not replaced by the source's frame 2.
        QCOMPARE(readFile(frame), QByteArray("old"));
      } else {
        QVERIFY2(!TFileStatus(frame).doesExist(), qPrintable(frame.getQString()));
      }
    }
    // The source is untouched.
    for (int f = 1; f <= 4; ++f)
      QCOMPARE(readFile(folder + QString("s.%1.png").arg(f, 4, 10, QChar('0'))),
               QByteArray::number(f));
    if (blockedFrame) {
      // The thrown form names the frame that failed.
      const TFilePath blocked = folder + QString("out/d.%1.png").arg(blockedFrame, 4, 10, QChar('0'));
      try {
        TSystem::copyFileOrLevel_throw(folder + "out/d..png", folder + "s..png");
        QFAIL("no exception");
      } catch (const TSystemException &e) {
        QCOMPARE(e.getPath(), blocked);
      }
    }
  }

  // Renaming a file or a level: every frame goes to the same frame of the
  // new name, a palette companion follows when asked, nothing is ever
  // renamed onto an existing file, and a failure half-way renames back.
  void renameFileOrLevel_data() {
    QTest::addColumn<QStringList>("files");   // made before, "name=content"
    QTest::addColumn<QString>("src");
    QTest::addColumn<QString>("dst");
    QTest::addColumn<bool>("renamePalette");
    QTest::addColumn<bool>("renamed");
    QTest::addColumn<QStringList>("after");   // every file afterwards, "name=content"
    QTest::addColumn<QString>("failedPath");  // named by the exception; "" when renamed

    const QStringList level{"s.0001.png=1", "s.0002.png=2", "s.0003.png=3"};
    QTest::newRow("plain file") << QStringList{"a.png=a"} << "a.png" << "b.png" << false << true
                                << QStringList{"b.png=a"} << "";
    QTest::newRow("level: every frame")
        << level << "s..png" << "t..png" << false << true
        << QStringList{"t.0001.png=1", "t.0002.png=2", "t.0003.png=3"} << "";
    QTest::newRow("level with underscore frames keeps their form")
        << QStringList{"u_0001.tif=1", "u_0002.tif=2"} << "u..tif" << "v..tif" << false << true
        << QStringList{"v_0001.tif=1", "v_0002.tif=2"} << "";
    // A copy named "s_2.png" is no frame of the numbered sequence beside it.
    QTest::newRow("level leaves numbered copies alone")
        << (level + QStringList{"s_2.png=copy"}) << "s..png" << "t..png" << false << true
        << QStringList{"s_2.png=copy", "t.0001.png=1", "t.0002.png=2", "t.0003.png=3"} << "";
    QTest::newRow("level: a taken frame refuses all")
        << (level + QStringList{"t.0002.png=old"}) << "s..png" << "t..png" << false << false
        << (level + QStringList{"t.0002.png=old"}) << "t.0002.png";
    QTest::newRow("plain file onto a taken name")
        << QStringList{"a.png=a", "b.png=b"} << "a.png" << "b.png" << false << false
        << QStringList{"a.png=a", "b.png=b"} << "b.png";
    QTest::newRow("missing source") << QStringList{} << "a.png" << "b.png" << false << false
                                    << QStringList{} << "a.png";
    QTest::newRow("wbn with its qsd")
        << QStringList{"r.wbn=r", "r.qsd=p"} << "r.wbn" << "q.wbn" << true << true
        << QStringList{"q.wbn=r", "q.qsd=p"} << "";
    QTest::newRow("wbn without the palette flag")
        << QStringList{"r.wbn=r", "r.qsd=p"} << "r.wbn" << "q.wbn" << false << true
        << QStringList{"q.wbn=r", "r.qsd=p"} << "";
    QTest::newRow("wbn without a palette file")
        << QStringList{"r.wbn=r"} << "r.wbn" << "q.wbn" << true << true
        << QStringList{"q.wbn=r"} << "";
    QTest::newRow("kvx with its plt")
        << QStringList{"k.kvx=k", "k.plt=p"} << "k.kvx" << "m.kvx" << true << true
        << QStringList{"m.kvx=k", "m.plt=p"} << "";
    QTest::newRow("kvu with its plt")
        << QStringList{"k.kvu=k", "k.plt=p"} << "k.kvu" << "m.kvu" << true << true
        << QStringList{"m.kvu=k", "m.plt=p"} << "";
    QTest::newRow("taken palette name refuses the level too")
        << QStringList{"r.wbn=r", "r.qsd=p", "q.qsd=other"} << "r.wbn" << "q.wbn" << true << false
        << QStringList{"r.wbn=r", "r.qsd=p", "q.qsd=other"} << "q.qsd";
    QTest::newRow("pli keeps no palette file")
        << QStringList{"v.pli=v", "v.plt=p"} << "v.pli" << "w.pli" << true << true
        << QStringList{"w.pli=v", "v.plt=p"} << "";
  }
  void renameFileOrLevel() {
    QFETCH(QStringList, files);
    QFETCH(QString, src);
    QFETCH(QString, dst);
    QFETCH(bool, renamePalette);
    QFETCH(bool, renamed);
    QFETCH(QStringList, after);
    QFETCH(QString, failedPath);

    QTemporaryDir dir;
    const TFilePath folder(dir.path());
    for (const QString &file : files)
      writeFile(folder + file.section('=', 0, 0), file.section('=', 1).toUtf8());

    QCOMPARE(TSystem::renameFileOrLevel(folder + dst, folder + src, renamePalette), renamed);

    QStringList found;
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files, QDir::Name))
      found << name + "=" + QString::fromUtf8(readFile(folder + name));
    after.sort();
    QCOMPARE(found, after);

    if (!renamed) {
      try {
        TSystem::renameFileOrLevel_throw(folder + dst, folder + src, renamePalette);
        QFAIL("no exception");
      } catch (const TSystemException &e) {
        QCOMPARE(e.getPath(), folder + failedPath);
      }
    }
  }

  // A frame that cannot be moved half-way puts the frames already moved back
  // under their old names. The last frame's new name is one character too
  // long for the file system; the shorter names before it fit.
  void renameLevelRollsBack() {
    QTemporaryDir dir;
    const TFilePath folder(dir.path());
    for (const char *frame : {"s.0001.png", "s.0002.png", "s.10000.png"})
      writeFile(folder + frame, frame);
    const QString longName = QString(255 - int(strlen(".0001.png")), QChar('n'));
    const TFilePath dst    = folder + (longName + "..png");
    QVERIFY(!TSystem::renameFileOrLevel(dst, folder + "s..png"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
             (QStringList{"s.0001.png", "s.0002.png", "s.10000.png"}));
    QCOMPARE(readFile(folder + "s.0002.png"), QByteArray("s.0002.png"));
  }

  void machine() {
    QCOMPARE(TSystem::getHostName(), QHostInfo::localHostName());
    QCOMPARE(TSystem::getProcessId(), QCoreApplication::applicationPid());
    QVERIFY(TSystem::getFreeMemorySize(true) > 0);
    // Two readings of the whole machine's memory, which others change between
    // them: the swap is added, never taken off, give or take that drift (KB).
    const TINT64 drift = 256 * 1024;
    QVERIFY(TSystem::getFreeMemorySize(false) + drift >= TSystem::getFreeMemorySize(true));
  }
};

QTEST_GUILESS_MAIN(SystemTest)
#include "tst_system.moc"
