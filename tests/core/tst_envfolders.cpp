#include "tenv.h"
#include "tfilepath.h"

#include <QtTest>

#include <memory>

namespace {

const char *const kKeys[] = {"ROOT",          "PROFILES",  "CONFIG",   "PROJECTS", "LIBRARY",
                             "STUDIOPALETTE", "FXPRESETS", "CACHEROOT"};

void clearEnvironment() {
  qunsetenv("QUILBOROOT");
  for (const char *key : kKeys) qunsetenv((std::string("QUILBO") + key).c_str());
}

}  // namespace

class EnvFoldersTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> m_dir;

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

  void emptyValueDropsTheArgument() {
    QVERIFY(TEnv::setArgPathValue("QUILBOROOT", path("argroot").toStdString()));
    QCOMPARE(TEnv::getStuffDir(), TFilePath(path("argroot")));
    QVERIFY(TEnv::setArgPathValue("QUILBOROOT", ""));
    QVERIFY(TEnv::getStuffDir().isEmpty());
  }
};

QTEST_GUILESS_MAIN(EnvFoldersTest)
#include "tst_envfolders.moc"
