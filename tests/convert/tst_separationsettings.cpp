// Colour separation settings: "sep" files and the variables kept between runs.

#include "separationsettings.h"

#include "tenv.h"
#include "tfilepath.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

SeparationSettings changedSettings() {
  SeparationSettings s;
  s.params.paperColor     = TPixel32(250, 240, 230);
  s.params.mainColor      = TPixel32(10, 20, 30);
  s.params.sub1Color      = TPixel32(200, 10, 20);
  s.params.sub2Color      = TPixel32(20, 10, 200);
  s.params.sub3Color      = TPixel32(20, 200, 10);
  s.params.subAdjust      = 4.5;
  s.params.borderSmooth   = 0.25;
  s.params.doMatte        = false;
  s.params.matteThreshold = 0.3;
  s.params.matteRadius    = 7;
  s.outputs[0]            = false;
  s.outputs[3]            = true;
  s.suffixes[0]           = "_ink";
  s.suffixes[1]           = "_red";
  s.suffixes[2]           = "_blue";
  s.suffixes[3]           = "_green";
  s.fileFormat            = "tif";
  s.saveIn                = "+extras/sep";
  s.frameFrom             = "2";
  s.frameTo               = "5";
  return s;
}

void compareAll(const SeparationSettings &a, const SeparationSettings &b) {
  QCOMPARE(a.params.paperColor, b.params.paperColor);
  QCOMPARE(a.params.mainColor, b.params.mainColor);
  QCOMPARE(a.params.sub1Color, b.params.sub1Color);
  QCOMPARE(a.params.sub2Color, b.params.sub2Color);
  QCOMPARE(a.params.sub3Color, b.params.sub3Color);
  QCOMPARE(a.params.subAdjust, b.params.subAdjust);
  QCOMPARE(a.params.borderSmooth, b.params.borderSmooth);
  QCOMPARE(a.params.doMatte, b.params.doMatte);
  QCOMPARE(a.params.matteThreshold, b.params.matteThreshold);
  QCOMPARE(a.params.matteRadius, b.params.matteRadius);
  for (int c = 0; c < 4; ++c) {
    QCOMPARE(a.outputs[c], b.outputs[c]);
    QCOMPARE(a.suffixes[c], b.suffixes[c]);
  }
  QCOMPARE(a.fileFormat, b.fileFormat);
}

}  // namespace

class TestSeparationSettings : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;

  TFilePath path(const QString &name) const { return TFilePath(m_dir.filePath(name)); }
  void writeIni(const QString &name, const QMap<QString, QVariant> &values,
                const QString &group = SeparationSettingsIO::groupName()) {
    QSettings ini(m_dir.filePath(name), QSettings::IniFormat);
    ini.beginGroup(group);
    for (auto it = values.begin(); it != values.end(); ++it) ini.setValue(it.key(), it.value());
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    TEnv::setProfileDir(m_dir.filePath("profile"));
  }
  void cleanupTestCase() { TEnv::setProfileDir(QString()); }

  void saveThenLoadRestoresEveryField() {
    const SeparationSettings saved = changedSettings();
    SeparationSettings translucent = saved;
    translucent.params.paperColor.m = 17;  // not kept
    QVERIFY(SeparationSettingsIO::save(path("A.sep"), translucent));
    SeparationSettings loaded;
    SeparationSettingsIO::LoadOptions options;
    options.loadAll    = true;
    options.frameCount = 12;
    QVERIFY(SeparationSettingsIO::load(path("A.sep"), loaded, options));
    compareAll(loaded, saved);
    QCOMPARE(loaded.params.paperColor.m, UCHAR(255));
    QCOMPARE(loaded.saveIn, saved.saveIn);
    QCOMPARE(loaded.frameFrom, QString("2"));
    QCOMPARE(loaded.frameTo, QString("5"));
    // Colours are stored as lower-case names.
    QSettings ini(m_dir.filePath("A.sep"), QSettings::IniFormat);
    QCOMPARE(ini.value("SeparateColorsParameters/PaperColor").toString(), QString("#faf0e6"));
  }

  void saveKeepsWhatElseTheFileHolds() {
    writeIni("B.sep", {{"note", "kept"}}, "Other");
    QVERIFY(SeparationSettingsIO::save(path("B.sep"), SeparationSettings()));
    QSettings ini(m_dir.filePath("B.sep"), QSettings::IniFormat);
    QCOMPARE(ini.value("Other/note").toString(), QString("kept"));
    QCOMPARE(ini.value("SeparateColorsParameters/MainSuffix").toString(), QString("_m"));
  }

  void saveIntoUnwritablePlaceFails() {
    QFile blocker(m_dir.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    QVERIFY(!SeparationSettingsIO::save(path("blocker/C.sep"), SeparationSettings(), &error));
    QVERIFY(error.contains("C.sep"));
  }

  void onlyListedKeysChange_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("applied");
    QTest::newRow("exact") << "PaperColor" << true;
    QTest::newRow("other case") << "papercolor" << false;
  }
  void onlyListedKeysChange() {
    QFETCH(QString, key);
    QFETCH(bool, applied);
    const QString name = QString("D%1.sep").arg(applied);
    writeIni(name, {{key, "#102030"}});
    SeparationSettings loaded = changedSettings();
    QVERIFY(SeparationSettingsIO::load(path(name), loaded, {}));
    SeparationSettings expected = changedSettings();
    if (applied) expected.params.paperColor = TPixel32(0x10, 0x20, 0x30);
    compareAll(loaded, expected);
  }

  void frameRangeOnlyWithLoadAll_data() {
    QTest::addColumn<bool>("loadAll");
    QTest::addColumn<bool>("toEnabled");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("saveIn");
    QTest::newRow("not all") << false << true << "x" << "y" << "kept";
    QTest::newRow("all, clamped") << true << true << "1" << "12" << "/elsewhere";
    QTest::newRow("end field disabled") << true << false << "1" << "y" << "/elsewhere";
  }
  void frameRangeOnlyWithLoadAll() {
    QFETCH(bool, loadAll);
    QFETCH(bool, toEnabled);
    writeIni("E.sep", {{"FrameFrom", "0"}, {"FrameTo", "999"}, {"SaveIn", "/elsewhere"}});
    SeparationSettings loaded;
    loaded.frameFrom = "x", loaded.frameTo = "y", loaded.saveIn = "kept";
    SeparationSettingsIO::LoadOptions options;
    options.loadAll        = loadAll;
    options.frameCount     = 12;
    options.frameToEnabled = toEnabled;
    QVERIFY(SeparationSettingsIO::load(path("E.sep"), loaded, options));
    QTEST(loaded.frameFrom, "from");
    QTEST(loaded.frameTo, "to");
    QTEST(loaded.saveIn, "saveIn");
  }

  void fileWithoutGroupChangesNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("other group") << "x.sep";
    QTest::newRow("missing file") << "missing.sep";
  }
  void fileWithoutGroupChangesNothing() {
    QFETCH(QString, name);
    writeIni("x.sep", {{"PaperColor", "#102030"}}, "Something");
    SeparationSettings loaded = changedSettings();
    QString error;
    QVERIFY(!SeparationSettingsIO::load(path(name), loaded, {}, &error));
    QCOMPARE(error, QString("Failed to load %1.").arg(name));
    compareAll(loaded, changedSettings());
  }

  // A suffix is glued to a level name: one that climbs out of the output
  // folder or into another one is not taken from a file.
  void suffixLeavingTheFolderIsRefused_data() {
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "_ink" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("slash") << "/../../evil" << false;
    QTest::newRow("dots") << ".." << false;
    QTest::newRow("backslash") << "\\x" << false;
  }
  void suffixLeavingTheFolderIsRefused() {
    QFETCH(QString, suffix);
    QFETCH(bool, valid);
    QCOMPARE(SeparationSettingsIO::isValidSuffix(suffix), valid);
    writeIni("F.sep", {{"Sub2Suffix", suffix}, {"SubAdjust", 5}});
    SeparationSettings loaded;
    QStringList refused;
    QVERIFY(SeparationSettingsIO::load(path("F.sep"), loaded, {}, nullptr, &refused));
    QCOMPARE(loaded.suffixes[2], valid ? suffix : QString("_s2"));
    QCOMPARE(refused, valid ? QStringList() : QStringList{"Sub2Suffix"});
    QCOMPARE(loaded.params.subAdjust, 5.0);
  }

  void unknownFormatIsNotTaken() {
    writeIni("G.sep", {{"FileFormat", "bmp"}});
    SeparationSettings loaded;
    loaded.fileFormat = "tif";
    QVERIFY(SeparationSettingsIO::load(path("G.sep"), loaded, {}));
    QCOMPARE(loaded.fileFormat, QString("tif"));
  }

  void persistentVariablesRoundTrip() {
    const SeparationSettings saved = changedSettings();
    SeparationSettingsIO::savePersistent(saved);
    compareAll(SeparationSettingsIO::loadPersistent(), saved);
    // The threshold lives under its key with the trailing blank.
    QCOMPARE(double(TEnv::DoubleVar("SeparateColorsPopup_MatteThreshold ")), 0.3);
    QCOMPARE(QString::fromStdString(TEnv::StringVar("SeparateColorsPopup_PaperColor")),
             QString("#faf0e6"));
  }

  void persistentVariablesAsStored() {
    TEnv::StringVar("SeparateColorsPopup_MainColor")  = "#A0B0C0";
    TEnv::IntVar("SeparateColorsPopup_DoMatte")       = 2;
    TEnv::IntVar("SeparateColorsPopup_OutSub1")       = 5;
    TEnv::StringVar("SeparateColorsPopup_FileFormat") = "bmp";
    TEnv::StringVar("SeparateColorsPopup_Sub1Suffix") = "/tmp/x";
    TEnv::DoubleVar("SeparateColorsPopup_MatteThreshold") = 0.9;  // not the variable
    TEnv::DoubleVar("SeparateColorsPopup_MatteThreshold ") = 0.2;
    const SeparationSettings s = SeparationSettingsIO::loadPersistent();
    QCOMPARE(s.params.mainColor, TPixel32(0xa0, 0xb0, 0xc0, 255));
    QVERIFY(!s.params.doMatte);
    QVERIFY(s.outputs[1]);
    QCOMPARE(s.fileFormat, QString("png"));
    QCOMPARE(s.suffixes[1], QString("_s1"));
    QCOMPARE(s.params.matteThreshold, 0.2);
  }
};

QTEST_GUILESS_MAIN(TestSeparationSettings)
#include "tst_separationsettings.moc"
