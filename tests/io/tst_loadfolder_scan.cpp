// What the Load Folder scan makes of a folder's files: which files become one
// level, which companions travel with it, the names an import gives them,
// sub-folders and links. Empty files in a temporary folder; nothing loads.

#include "loadfoldercommand.h"

#include "preferences.h"
#include "tenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

QString joinSorted(const std::vector<TFilePath> &paths) {
  QStringList list;
  for (const TFilePath &path : paths) list << path.getQString();
  list.sort();
  return list.join(',');
}

// "relPath <- files -> imported names", the files sorted.
QString describe(const IoCmd::FolderLevel &level) {
  return level.m_relPath.getQString() + " <- " + joinSorted(level.m_files) + " -> " +
         joinSorted(level.m_importedNames);
}

QStringList describeAll(const std::vector<IoCmd::FolderLevel> &levels) {
  QStringList list;
  for (const IoCmd::FolderLevel &level : levels) list << describe(level);
  return list;
}

QStringList names(const std::vector<TFilePath> &paths) {
  QStringList list;
  for (const TFilePath &path : paths) list << path.getQString();
  return list;
}

}  // namespace

class LoadFolderScanTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;
  std::unique_ptr<QTemporaryDir> m_dir;

  QString path(const QString &relative) const { return m_dir->filePath(relative); }
  TFilePath root() const { return TFilePath(m_dir->path()); }
  void touch(const QString &relative) {
    QVERIFY(QDir().mkpath(QFileInfo(path(relative)).absolutePath()));
    QFile file(path(relative));
    QVERIFY(file.open(QIODevice::WriteOnly));
  }
  void touchAll(const QString &files) {
    for (const QString &file : files.split(' ', Qt::SkipEmptyParts)) touch(file);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
    Preferences::instance()->load();
  }
  void cleanupTestCase() { TEnv::setProfileDir(QString()); }
  void init() {
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
  }

  void filesGroupIntoLevels_data() {
    QTest::addColumn<QString>("files");
    QTest::addColumn<QStringList>("levels");
    QTest::newRow("a dotted sequence")
        << "A.0001.png A.0002.png"
        << QStringList{"A..png <- A.0001.png,A.0002.png -> A.0001.png,A.0002.png"};
    QTest::newRow("digits glued to the name, imported dotted")
        << "B0001.tga B0002.tga"
        << QStringList{"B..tga <- B0001.tga,B0002.tga -> B.0001.tga,B.0002.tga"};
    QTest::newRow("glued digits ignore the extension's case")
        << "B0001.TGA" << QStringList{"B..TGA <- B0001.TGA -> B.0001.TGA"};
    QTest::newRow("digits alone are a single file")
        << "0001.tga" << QStringList{"0001.tga <- 0001.tga -> 0001.tga"};
    QTest::newRow("a dotted tga sequence keeps its names")
        << "A.0001.tga" << QStringList{"A..tga <- A.0001.tga -> A.0001.tga"};
    QTest::newRow("dotted and glued: two levels of one path")
        << "A0001.tga A.0001.tga"
        << QStringList{"A..tga <- A.0001.tga -> A.0001.tga", "A..tga <- A0001.tga -> A.0001.tga"};
    QTest::newRow("a raster level takes its palette and history")
        << "X.wbn X.qsd X.hst"
        << QStringList{"X.wbn <- X.hst,X.qsd,X.wbn -> X.hst,X.qsd,X.wbn"};
    QTest::newRow("a palette alone is a level")
        << "ink.qsd" << QStringList{"ink.qsd <- ink.qsd -> ink.qsd"};
    QTest::newRow("a sequence does not take a cleanup file, which is no level")
        << "S.0001.png S.0002.png S.cln"
        << QStringList{"S..png <- S.0001.png,S.0002.png -> S.0001.png,S.0002.png"};
    QTest::newRow("scenes and unknown files are left out")
        << "shot.zmr notes.txt pic.png"
        << QStringList{"pic.png <- pic.png -> pic.png"};
    // The pattern matches, yet the name holds no frame: a level path of it
    // would name no file at all.
    QTest::newRow("four digits that are no frame number")
        << "A.0001.backup.png"
        << QStringList{"A.0001.backup.png <- A.0001.backup.png -> A.0001.backup.png"};
    QTest::newRow("a sub-folder's levels keep the sub-folder")
        << "top.png sub/C.0001.png sub/C.0002.png"
        << QStringList{"top.png <- top.png -> top.png",
                       "sub/C..png <- C.0001.png,C.0002.png -> C.0001.png,C.0002.png"};
    QTest::newRow("a dotted folder name above a single file")
        << "take.0001/pic.png" << QStringList{"take.0001/pic.png <- pic.png -> pic.png"};
    QTest::newRow("an empty folder") << "" << QStringList();
  }
  void filesGroupIntoLevels() {
    QFETCH(QString, files);
    QFETCH(QStringList, levels);
    touchAll(files);
    const std::vector<IoCmd::FolderLevel> found = IoCmd::scanFolderLevels(root());
    QCOMPARE(describeAll(found), levels);
    for (const IoCmd::FolderLevel &level : found) QCOMPARE(level.m_root, root());
  }

  // The frames follow the folder's own listing; the companions come after
  // the level's file, palette first.
  void componentsKeepTheListingOrderCompanionsLast() {
    touchAll("W.0003.png W.0001.png W.0005.png W.0002.png W.0004.png X.hst X.qsd X.wbn");
    QStringList listed = QDir(m_dir->path()).entryList(QDir::Files, QDir::Unsorted);
    listed             = listed.filter(QRegExp("^W\\."));
    const std::vector<IoCmd::FolderLevel> found = IoCmd::scanFolderLevels(root());
    QCOMPARE(int(found.size()), 2);
    QCOMPARE(names(found[0].m_files), listed);
    QCOMPARE(names(found[1].m_files), (QStringList{"X.wbn", "X.qsd", "X.hst"}));
  }

  void aFolderComesBeforeItsSubFolders() {
    touchAll("z.png a/b/deep.png a/mid.png");
    const std::vector<IoCmd::FolderLevel> found = IoCmd::scanFolderLevels(root());
    QStringList paths;
    for (const IoCmd::FolderLevel &level : found) paths << level.m_relPath.getQString();
    QCOMPARE(paths, (QStringList{"z.png", "a/mid.png", "a/b/deep.png"}));
  }

  // A link back to a parent folder used to be followed until the stack ran
  // out; every real folder is now read once.
  void linksDoNotReadAFolderTwice() {
    touchAll("top.png sub/inner.png other/o.png");
    QVERIFY(QFile::link(m_dir->path(), path("sub/up")));
    QVERIFY(QFile::link(path("other"), path("again")));
    const std::vector<IoCmd::FolderLevel> found = IoCmd::scanFolderLevels(root());
    QStringList files;
    for (const IoCmd::FolderLevel &level : found) files << joinSorted(level.m_files);
    files.sort();
    QCOMPARE(files, (QStringList{"inner.png", "o.png", "top.png"}));
  }

  void missingFolderGivesNothing() {
    QVERIFY(IoCmd::scanFolderLevels(TFilePath(path("nowhere"))).empty());
  }

  // The options of the first matching per-format setting, by the name of the
  // level's first file; other levels have none.
  void levelOptionsComeFromTheFormatSettings() {
    touchAll("sub/B0001.tga sub/B0002.tga pic.png");
    Preferences *prefs = Preferences::instance();
    Preferences::LevelFormat format("tga");
    format.m_pathFormat = QRegExp(".*\\.tga", Qt::CaseInsensitive);
    format.m_options.m_dpiPolicy = LevelOptions::DP_CustomDpi;
    format.m_options.m_dpi       = 72;
    const int index              = prefs->addLevelFormat(format);
    const std::vector<IoCmd::FolderLevel> found = IoCmd::scanFolderLevels(root());
    prefs->removeLevelFormat(index);
    QCOMPARE(int(found.size()), 2);
    QCOMPARE(found[0].m_relPath, TFilePath("pic.png"));
    QVERIFY(!found[0].m_levelOptions);
    QCOMPARE(found[1].m_relPath, TFilePath("sub/B..tga"));
    QVERIFY(found[1].m_levelOptions);
    QCOMPARE(found[1].m_levelOptions->m_dpi, 72.0);
    QCOMPARE(found[1].m_levelOptions->m_dpiPolicy, LevelOptions::DP_CustomDpi);
  }
};

QTEST_MAIN(LoadFolderScanTest)
#include "tst_loadfolder_scan.moc"
