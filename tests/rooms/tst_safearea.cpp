// The safe-area sets of "safearea.ini": where the file is looked for, how
// its sets read, and that drawing on every frame does not read it again.

#include "safearea.h"
#include "tenv.h"
#include "viewersettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char *const kSafeAreaIni =
    "[SafeArea1]\n"
    "name=PR_safe\n"
    "area\\action=\"90, 90\"\n"
    "area\\title=\"80, 80, 0, 128, 255\"\n"
    "[SafeArea2]\n"
    "name=Broken\n"
    "area\\short=\"50\"\n"
    "area\\empty=\"\"\n"
    "area\\good=\"70, 60\"\n"
    "[SafeArea3]\n"
    "name=OnlyShort\n"
    "area\\a=\"10\"\n";

void writeSafeAreaFile(const QString &folder, const char *text = kSafeAreaIni) {
  QDir().mkpath(folder);
  QFile file(QDir(folder).filePath("safearea.ini"));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(text);
}

}  // namespace

class TestSafeArea : public QObject {
  Q_OBJECT

  QTemporaryDir m_root;
  QString config() const { return m_root.filePath("stuff/config"); }
  QString profile() const { return m_root.filePath("stuff/profile"); }

private slots:
  void initTestCase() {
    QVERIFY(m_root.isValid());
    QDir().mkpath(config());
    QDir().mkpath(profile());
    QVERIFY(TEnv::setArgPathValue("CONFIG", config().toStdString()));
    TEnv::setProfileDir(profile());
  }
  void cleanupTestCase() {
    TEnv::setArgPathValue("CONFIG", "");
    TEnv::setProfileDir(QString());
  }
  void cleanup() {
    QFile::remove(QDir(config()).filePath("safearea.ini"));
    QFile::remove(QDir(profile()).filePath("safearea.ini"));
    QFile::remove(m_root.filePath("stuff/safearea.ini"));
    QFile::remove(m_root.filePath("safearea.ini"));
    EnvSafeAreaName = std::string("PR_safe");
  }

  void readingSets_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<QList<double>>>("expected");
    QTest::newRow("set with a coloured entry")
        << "PR_safe" << QList<QList<double>>{{90, 90}, {80, 80, 0, 128, 255}};
    // Entries of fewer than two numbers name no rectangle: left out, not
    // read past their end by whoever draws them.
    QTest::newRow("short entries left out") << "Broken" << QList<QList<double>>{{70, 60}};
    QTest::newRow("only short entries: the defaults")
        << "OnlyShort" << QList<QList<double>>{{80, 80}, {90, 90}};
    QTest::newRow("set not in the file: the defaults")
        << "Nothing" << QList<QList<double>>{{80, 80}, {90, 90}};
  }
  void readingSets() {
    QFETCH(QString, name);
    QFETCH(QList<QList<double>>, expected);
    writeSafeAreaFile(config());
    QCOMPARE(readSafeAreaSizeList(QDir(config()).filePath("safearea.ini"), name), expected);
  }

  void noFileNoRectangles() {
    QVERIFY(getSafeAreaFilePath().isEmpty());
    QVERIFY(readSafeAreaSizeList(QDir(config()).filePath("safearea.ini"), "PR_safe").isEmpty());
  }

  // Only the configuration folder, then the profile folder: a file in a
  // folder above them is never read.
  void whereTheFileIsLookedFor() {
    writeSafeAreaFile(m_root.filePath("stuff"));
    writeSafeAreaFile(m_root.path());
    QVERIFY(getSafeAreaFilePath().isEmpty());

    writeSafeAreaFile(profile());
    QCOMPARE(getSafeAreaFilePath(), QDir(profile()).filePath("safearea.ini"));
    writeSafeAreaFile(config());
    QCOMPARE(getSafeAreaFilePath(), QDir(config()).filePath("safearea.ini"));

    QList<QString> names;
    getSafeAreaNameList(names);
    QCOMPARE(names, (QList<QString>{"PR_safe", "Broken", "OnlyShort"}));
  }

  // The list is asked for on every drawn frame: the file is read once per
  // change of the set's name, and each name gets its own set.
  void readOncePerNameChange() {
    writeSafeAreaFile(config());
    EnvSafeAreaName = std::string("Broken");
    QList<QList<double>> list;
    getSafeAreaSizeList(list);
    const int reads = safeAreaFileReadCount();
    for (int i = 0; i < 50; ++i) getSafeAreaSizeList(list);
    QCOMPARE(safeAreaFileReadCount(), reads);
    QCOMPARE(list, (QList<QList<double>>{{70, 60}}));

    EnvSafeAreaName = std::string("PR_safe");
    getSafeAreaSizeList(list);
    getSafeAreaSizeList(list);
    QCOMPARE(safeAreaFileReadCount(), reads + 1);
    QCOMPARE(list, (QList<QList<double>>{{90, 90}, {80, 80, 0, 128, 255}}));
  }
};

QTEST_GUILESS_MAIN(TestSafeArea)
#include "tst_safearea.moc"
