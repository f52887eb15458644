#include "tenv.h"
#include "tfilepath.h"

#include <QtTest>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {

const char *const kKeys[] = {"ROOT",          "PROFILES",  "CONFIG",   "PROJECTS", "LIBRARY",
                             "STUDIOPALETTE", "FXPRESETS", "CACHEROOT"};

void clearEnvironment() {
  qunsetenv("QUILBOROOT");
  for (const char *key : kKeys) qunsetenv((std::string("QUILBO") + key).c_str());
}

void writeFile(const QString &path, const QByteArray &data) {
  QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(file.write(data), qint64(data.size()));
}

QByteArray readFile(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Every entry under folder, relative, folders with a slash, sorted.
QStringList listTree(const QString &folder) {
  QStringList out;
  QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    out << QDir(folder).relativeFilePath(path) + (it.fileInfo().isDir() ? "/" : "");
  }
  out.sort();
  return out;
}

// What a write would change: each entry's inode and modification time.
QStringList stamps(const QString &folder) {
  QStringList out;
  for (const QString &entry : listTree(folder)) {
    struct stat st;
    if (::lstat(QFile::encodeName(QDir(folder).filePath(entry)).constData(), &st) != 0)
      return {"(lstat failed)"};
    out << QString("%1 %2 %3.%4")
               .arg(entry)
               .arg(qulonglong(st.st_ino))
               .arg(qlonglong(st.st_mtim.tv_sec))
               .arg(qlonglong(st.st_mtim.tv_nsec));
  }
  return out;
}

}  // namespace

class EnvFoldersTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> m_dir;

  // A stuff folder with files for the folders that take shipped files, for
  // those that never do (the profiles' templates, the configuration) and a
  // read-only one, as an installed folder has them.
  QString makeShippedStuff() {
    const QString src = m_dir->filePath("src");
    writeFile(src + "/library/presets/a.ini", "shipped a");
    writeFile(src + "/library/presets/b.ini", "shipped b");
    writeFile(src + "/library/readme.txt", "shipped readme");
    QFile::setPermissions(src + "/library/readme.txt", QFileDevice::ReadOwner);
    writeFile(src + "/studiopalette/defaults.qsd", "shipped palette");
    writeFile(src + "/profiles/layouts/rooms/room1.ini", "template");
    writeFile(src + "/config/reslist.txt", "config");
    return src;
  }

  QString path(const QString &relative) const {
    return relative.isEmpty() ? QString() : m_dir->filePath(relative);
  }
  QString folderOf(const char *key) const {
    return TEnv::getSystemVarPathValue(key).getQString();
  }

private slots:
  void init() {
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    clearEnvironment();
    // The user's data area and the program's own place are the test's.
    qputenv("XDG_DATA_HOME", m_dir->filePath("xdg").toLocal8Bit());
    QVERIFY(QDir().mkpath(m_dir->filePath("bin")));
    TEnv::setApplicationFileName(m_dir->filePath("bin/quilbo").toStdString());
    TEnv::setFallbackStuffDir(QString());
  }

  void cleanup() {
    for (const char *key : kKeys) TEnv::setArgPathValue(key, "");
    clearEnvironment();
    qunsetenv("XDG_DATA_HOME");
    TEnv::setApplicationFileName("");
    TEnv::resetFallbackStuffDir();
    TEnv::setProfileDir(QString());
    m_dir.reset();
  }

  void resolutionOrder_data() {
    QTest::addColumn<bool>("argRoot");
    QTest::addColumn<bool>("envRoot");
    QTest::addColumn<bool>("portable");
    QTest::addColumn<QString>("fallback");  // "", "src", or "compiled" (the built-in one)
    QTest::addColumn<bool>("argProfiles");
    QTest::addColumn<bool>("envProfiles");
    QTest::addColumn<QString>("stuff");
    QTest::addColumn<QString>("profiles");
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("projects");
    QTest::addColumn<bool>("isPortable");

    // clang-format off
    QTest::newRow("nothing found")
        << false << false << false << "" << false << false
        << "" << "" << "" << "" << false;
    QTest::newRow("source tree only at the build folder")
        << false << false << false << "compiled" << false << false
        << "" << "" << "" << "" << false;
    QTest::newRow("developer fallback keeps user files out of the tree")
        << false << false << false << "src" << false << false
        << "src" << "xdg/Quilbo/profiles" << "src/config" << "xdg/Quilbo/projects" << false;
    QTest::newRow("portable beats the fallback")
        << false << false << true << "src" << false << false
        << "bin/quilbostuff" << "bin/quilbostuff/profiles" << "bin/quilbostuff/config"
        << "bin/quilbostuff/projects" << true;
    QTest::newRow("environment beats portable")
        << false << true << true << "src" << false << false
        << "envroot" << "envroot/profiles" << "envroot/config" << "envroot/projects" << false;
    QTest::newRow("argument beats environment")
        << true << true << true << "src" << false << false
        << "argroot" << "argroot/profiles" << "argroot/config" << "argroot/projects" << false;
    QTest::newRow("own variable beats the root variable")
        << false << true << false << "" << false << true
        << "envroot" << "envprofiles" << "envroot/config" << "envroot/projects" << false;
    QTest::newRow("own variable beats the fallback")
        << false << false << false << "src" << false << true
        << "src" << "envprofiles" << "src/config" << "xdg/Quilbo/projects" << false;
    QTest::newRow("root argument beats own variable")
        << true << false << false << "" << false << true
        << "argroot" << "argroot/profiles" << "argroot/config" << "argroot/projects" << false;
    QTest::newRow("own argument beats everything")
        << true << true << true << "src" << true << true
        << "argroot" << "argprofiles" << "argroot/config" << "argroot/projects" << false;
    // clang-format on
  }

  void resolutionOrder() {
    QFETCH(bool, argRoot);
    QFETCH(bool, envRoot);
    QFETCH(bool, portable);
    QFETCH(QString, fallback);
    QFETCH(bool, argProfiles);
    QFETCH(bool, envProfiles);

    QVERIFY(QDir().mkpath(m_dir->filePath("src")));
    if (portable) QVERIFY(QDir().mkpath(m_dir->filePath("bin/quilbostuff")));
    if (fallback == "compiled")
      TEnv::resetFallbackStuffDir();
    else
      TEnv::setFallbackStuffDir(path(fallback));
    if (envRoot) qputenv("QUILBOROOT", m_dir->filePath("envroot").toLocal8Bit());
    if (envProfiles) qputenv("QUILBOPROFILES", m_dir->filePath("envprofiles").toLocal8Bit());
    // Keys as start-up passes them: the prefix and the key.
    if (argRoot) QVERIFY(TEnv::setArgPathValue("QUILBOROOT", path("argroot").toStdString()));
    if (argProfiles)
      QVERIFY(TEnv::setArgPathValue("QUILBOPROFILES", path("argprofiles").toStdString()));

    QFETCH(QString, stuff);
    QFETCH(QString, profiles);
    QFETCH(QString, config);
    QFETCH(QString, projects);
    QCOMPARE(TEnv::getStuffDir().getQString(), path(stuff));
    QCOMPARE(folderOf("PROFILES"), path(profiles));
    QCOMPARE(TEnv::getConfigDir().getQString(), path(config));
    QCOMPARE(folderOf("PROJECTS"), path(projects));
    QTEST(TEnv::getIsPortable(), "isPortable");

    const auto map = TEnv::getSystemPathMap();
    for (const char *key : kKeys)
      QCOMPARE(QString::fromStdString(map.at(key)), folderOf(key));
  }

  void developerFallbackWritesNothingIntoTheTree() {
    const QString src = m_dir->filePath("src");
    QVERIFY(QDir().mkpath(src));
    TEnv::setFallbackStuffDir(src);
    QCOMPARE(TEnv::getStuffDir(), TFilePath(src));
    QCOMPARE(TEnv::getUserDataDir(), m_dir->filePath("xdg/Quilbo"));
    for (const char *key : kKeys) {
      const QString folder = folderOf(key);
      QVERIFY2(!folder.isEmpty(), key);
      const bool inTree = folder == src || folder.startsWith(src + "/");
      QVERIFY2(inTree == (QByteArray(key) == "ROOT" || QByteArray(key) == "CONFIG"), key);
    }
    QVERIFY(TEnv::getEnvFilePath().startsWith(m_dir->filePath("xdg/Quilbo/profiles/users/")));
  }

  void fallbackMustExist() {
    TEnv::setFallbackStuffDir(m_dir->filePath("missing"));
    QVERIFY(TEnv::getStuffDir().isEmpty());
    QVERIFY(folderOf("PROFILES").isEmpty());
  }

  void keys_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("root variable") << "QUILBOROOT" << true;
    QTest::newRow("prefixed key") << "QUILBOCACHEROOT" << true;
    QTest::newRow("bare key") << "LIBRARY" << true;
    QTest::newRow("unknown") << "NOSUCHKEY" << false;
    QTest::newRow("unknown prefixed") << "QUILBONOSUCHKEY" << false;
    QTest::newRow("prefix alone") << "QUILBO" << false;
    QTest::newRow("other case") << "quilboroot" << false;
    QTest::newRow("empty") << "" << false;
  }

  void keys() {
    QFETCH(QString, key);
    QFETCH(bool, accepted);
    const auto before = TEnv::getSystemPathMap();
    QCOMPARE(TEnv::setArgPathValue(key.toStdString(), path("given").toStdString()), accepted);
    if (!accepted) QCOMPARE(TEnv::getSystemPathMap(), before);
  }

  // A first start in the build tree: the folders in the user's data folder
  // get what the stuff folder ships for them, and only those.
  void shippedFilesReachTheUserDataFolder() {
    const QString src = makeShippedStuff();
    TEnv::setFallbackStuffDir(src);
    QCOMPARE(TEnv::installShippedFiles(), QStringList());
    const QString data = m_dir->filePath("xdg/Quilbo");
    QCOMPARE(listTree(data), QStringList({"library/", "library/presets/", "library/presets/a.ini",
                                          "library/presets/b.ini", "library/readme.txt",
                                          "studiopalette/", "studiopalette/defaults.qsd"}));
    QCOMPARE(readFile(data + "/library/presets/a.ini"), QByteArray("shipped a"));
    // The user may change a copy even when the installed one is read-only.
    QVERIFY(QFileInfo(data + "/library/readme.txt").permission(QFileDevice::WriteOwner));
  }

  // A later start keeps what the user changed and brings back what went
  // missing; with everything in place it writes nothing.
  void laterStartsKeepTheUsersFiles() {
    const QString src = makeShippedStuff();
    TEnv::setFallbackStuffDir(src);
    QCOMPARE(TEnv::installShippedFiles(), QStringList());
    const QString data = m_dir->filePath("xdg/Quilbo");
    writeFile(data + "/library/presets/a.ini", "the user's a");
    writeFile(data + "/library/presets/mine.ini", "the user's own");
    QVERIFY(QFile::remove(data + "/studiopalette/defaults.qsd"));

    QCOMPARE(TEnv::installShippedFiles(), QStringList());
    QCOMPARE(readFile(data + "/library/presets/a.ini"), QByteArray("the user's a"));
    QCOMPARE(readFile(data + "/library/presets/mine.ini"), QByteArray("the user's own"));
    QCOMPARE(readFile(data + "/studiopalette/defaults.qsd"), QByteArray("shipped palette"));

    const QStringList before = stamps(data);
    QCOMPARE(TEnv::installShippedFiles(), QStringList());
    QCOMPARE(stamps(data), before);
  }

  // Folders inside the stuff folder hold what ships already, and a folder
  // somebody chose is theirs: nothing is copied anywhere.
  void chosenFoldersAreLeftAlone_data() {
    QTest::addColumn<QString>("layout");
    QTest::newRow("portable") << "portable";
    QTest::newRow("root variable") << "environment";
    QTest::newRow("root argument") << "argument";
    QTest::newRow("library argument") << "library argument";
    QTest::newRow("library variable") << "library variable";
  }

  void chosenFoldersAreLeftAlone() {
    QFETCH(QString, layout);
    const QString src = makeShippedStuff();
    TEnv::setFallbackStuffDir(src);
    const QString chosen = m_dir->filePath("chosen");
    QVERIFY(QDir().mkpath(chosen));
    if (layout == "portable")
      QVERIFY(QDir().mkpath(m_dir->filePath("bin/quilbostuff")));
    else if (layout == "environment")
      qputenv("QUILBOROOT", chosen.toLocal8Bit());
    else if (layout == "argument")
      QVERIFY(TEnv::setArgPathValue("QUILBOROOT", chosen.toStdString()));
    else if (layout == "library argument")
      QVERIFY(TEnv::setArgPathValue("QUILBOLIBRARY", chosen.toStdString()));
    else
      qputenv("QUILBOLIBRARY", chosen.toLocal8Bit());

    QCOMPARE(TEnv::installShippedFiles(), QStringList());
    QCOMPARE(listTree(chosen), QStringList());
    QCOMPARE(listTree(m_dir->filePath("bin")),
             layout == "portable" ? QStringList{"quilbostuff/"} : QStringList());
    // Only the studio palettes, still the program's own choice, with the
    // library chosen elsewhere.
    const QStringList data = listTree(m_dir->filePath("xdg/Quilbo"));
    if (layout.startsWith("library"))
      QCOMPARE(data, QStringList({"studiopalette/", "studiopalette/defaults.qsd"}));
    else
      QCOMPARE(data, QStringList());
  }

  // A place that cannot take a file is named with the system's reason; the
  // other files are copied all the same.
  void aFileThatCannotBeCopiedSaysWhy() {
    const QString src = makeShippedStuff();
    TEnv::setFallbackStuffDir(src);
    writeFile(m_dir->filePath("xdg/Quilbo/library"), "a file where the folder goes");
    const QStringList problems = TEnv::installShippedFiles();
    QVERIFY2(!problems.isEmpty(), "no problem reported");
    for (const QString &problem : problems) {
      QVERIFY2(problem.contains(m_dir->filePath("xdg/Quilbo/library")), qPrintable(problem));
      QVERIFY2(problem.contains(QString::fromLocal8Bit(strerror(ENOTDIR))) ||
                   problem.contains(QString::fromLocal8Bit(strerror(EEXIST))),
               qPrintable(problem));
    }
    QCOMPARE(readFile(m_dir->filePath("xdg/Quilbo/studiopalette/defaults.qsd")),
             QByteArray("shipped palette"));
  }

  void emptyValueDropsTheArgument() {
    QVERIFY(TEnv::setArgPathValue("QUILBOROOT", path("argroot").toStdString()));
    QCOMPARE(TEnv::getStuffDir(), TFilePath(path("argroot")));
    QVERIFY(TEnv::setArgPathValue("QUILBOROOT", ""));
    QVERIFY(TEnv::getStuffDir().isEmpty());
  }
};

QTEST_GUILESS_MAIN(EnvFoldersTest)
#include "tst_envfolders.moc"
