#include "tenv.h"
#include "tfilepath.h"

#include <QtTest>

#include <memory>

namespace {

// Program-wide variables, declared as the program declares its own.
TEnv::IntVar EnvTestCount("EnvTestCount", 7);
TEnv::DoubleVar EnvTestRatio("EnvTestRatio", 0.5);
TEnv::StringVar EnvTestName("EnvTestName", "PR_safe");

QByteArray readFile(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(data);
}

}  // namespace

class EnvTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> m_dir;

private slots:
  void init() {
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    TEnv::setProfileDir(m_dir->filePath("profile"));
  }

  void cleanup() {
    TEnv::setProfileDir(QString());
    for (const auto &item : TEnv::getSystemPathMap()) TEnv::setArgPathValue(item.first, "");
    TEnv::setRootVarName("QUILBOROOT");
    qunsetenv("QUILBO_TEST_ROOT");
    m_dir.reset();
  }

  void defaultsWhenNothingIsStored() {
    QCOMPARE(int(EnvTestCount), 7);
    QCOMPARE(double(EnvTestRatio), 0.5);
    QCOMPARE(std::string(EnvTestName), std::string("PR_safe"));
    QCOMPARE(EnvTestCount.getValue(), std::string("7"));
    QCOMPARE(EnvTestName.getName(), std::string("EnvTestName"));
    QVERIFY(!QFile::exists(TEnv::getEnvFilePath()));
  }

  void valuesSurviveARestart() {
    const std::string name = "Ébauche = [1]\nsecond line \\ end";
    EnvTestCount = 42;
    EnvTestRatio = 0.1;
    EnvTestName  = name;
    QCOMPARE(int(EnvTestCount), 42);
    QVERIFY(TEnv::saveAllEnvVariables());
    QCOMPARE(TEnv::getEnvFilePath(), m_dir->filePath("profile/env.ini"));
    QVERIFY(QFile::exists(TEnv::getEnvFilePath()));
    QCOMPARE(QDir(m_dir->filePath("profile")).entryList(QDir::Files), QStringList{"env.ini"});

    // Changed in memory only: a load brings back what was saved.
    EnvTestCount = 1;
    EnvTestName  = "other";
    TEnv::loadAllEnvVariables();
    QCOMPARE(int(EnvTestCount), 42);
    QCOMPARE(std::string(EnvTestName), name);

    // Another profile knows nothing of them; coming back finds them again.
    TEnv::setProfileDir(m_dir->filePath("elsewhere"));
    QCOMPARE(int(EnvTestCount), 7);
    QCOMPARE(double(EnvTestRatio), 0.5);
    TEnv::setProfileDir(m_dir->filePath("profile"));
    QCOMPARE(int(EnvTestCount), 42);
    QCOMPARE(double(EnvTestRatio), 0.1);
    QCOMPARE(std::string(EnvTestName), name);
  }

  void variablesOfOneNameShareTheValue() {
    TEnv::IntVar again("EnvTestCount", 3);
    again = 11;
    QCOMPARE(int(EnvTestCount), 11);
    QCOMPARE(again.getValue(), std::string("11"));
  }

  void unreadableTextGivesTheDefault_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("ratio");
    QTest::newRow("garbage") << QByteArray("EnvTestCount=abc\nEnvTestRatio=x1\n") << 7 << 0.5;
    QTest::newRow("blanks and CRLF") << QByteArray("EnvTestCount= 12 \r\nEnvTestRatio=2.5\r\n")
                                     << 12 << 2.5;
    QTest::newRow("lines without key") << QByteArray("=5\nnonsense\n[x]\n") << 7 << 0.5;
  }
  void unreadableTextGivesTheDefault() {
    QFETCH(QByteArray, file);
    QFETCH(int, count);
    QFETCH(double, ratio);
    writeFile(TEnv::getEnvFilePath(), file);
    TEnv::loadAllEnvVariables();
    QCOMPARE(int(EnvTestCount), count);
    QCOMPARE(double(EnvTestRatio), ratio);
  }

  void unknownNamesAreKeptWhenSaving() {
    writeFile(TEnv::getEnvFilePath(), "FromAnotherModule=5\n");
    TEnv::loadAllEnvVariables();
    EnvTestCount = 8;
    QVERIFY(TEnv::saveAllEnvVariables());
    TEnv::loadAllEnvVariables();
    QCOMPARE(int(TEnv::IntVar("FromAnotherModule", 0)), 5);
    QCOMPARE(int(EnvTestCount), 8);
  }

  void saveFailsWhenTheFolderCannotBeMade() {
    writeFile(m_dir->filePath("blocker"), "a plain file where a folder should be");
    TEnv::setProfileDir(m_dir->filePath("blocker/profile"));
    EnvTestCount = 9;
    QVERIFY(!TEnv::saveAllEnvVariables());
    QCOMPARE(readFile(m_dir->filePath("blocker")),
             QByteArray("a plain file where a folder should be"));
  }

  void applicationNames() {
    QCOMPARE(TEnv::getApplicationName(), std::string("Quilbo"));
    const QString version = QString::fromStdString(TEnv::getApplicationVersion());
    QVERIFY(QRegularExpression("^[0-9]+(\\.[0-9]+)*$").match(version).hasMatch());
    QCOMPARE(QString::fromStdString(TEnv::getApplicationFullName()), "Quilbo " + version);
  }

  void systemFolders() {
    const QString stuff = m_dir->filePath("stuff");
    QVERIFY(!TEnv::setArgPathValue("NOSUCHKEY", stuff.toStdString()));
    QVERIFY(TEnv::setArgPathValue("ROOT", stuff.toStdString()));
    QCOMPARE(TEnv::getStuffDir(), TFilePath(stuff));
    QCOMPARE(TEnv::getConfigDir(), TFilePath(stuff + "/config"));

    const QString config = m_dir->filePath("myconfig");
    QVERIFY(TEnv::setArgPathValue("CONFIG", config.toStdString()));
    QCOMPARE(TEnv::getConfigDir(), TFilePath(config));

    const auto map = TEnv::getSystemPathMap();
    QVERIFY(map.count("PROFILES") && map.count("CONFIG") && map.count("ROOT"));
    QCOMPARE(QString::fromStdString(map.at("CONFIG")), config);
    QCOMPARE(QString::fromStdString(map.at("PROFILES")), stuff + "/profiles");
    QVERIFY(!map.count("NOSUCHKEY"));
  }

  void stuffFromTheRootVariable() {
    TEnv::setProfileDir(QString());
    TEnv::setRootVarName("QUILBO_TEST_ROOT");
    QVERIFY(TEnv::getStuffDir().isEmpty());
    QCOMPARE(TEnv::getRootVarPath(), TFilePath("QUILBO_TEST_ROOT"));

    const QString stuff = m_dir->filePath("stuff");
    qputenv("QUILBO_TEST_ROOT", stuff.toLocal8Bit());
    QCOMPARE(TEnv::getStuffDir(), TFilePath(stuff));
    QVERIFY(TEnv::getEnvFilePath().startsWith(stuff + "/profiles/users/"));
    QVERIFY(TEnv::getEnvFilePath().endsWith("/env.ini"));
    // The user's part is one plain folder name.
    const QString user =
        TEnv::getEnvFilePath().mid(stuff.size() + int(strlen("/profiles/users/")));
    QCOMPARE(user.count('/'), 1);
    QVERIFY(!user.startsWith("../"));
  }
};

QTEST_GUILESS_MAIN(EnvTest)
#include "tst_env.moc"
