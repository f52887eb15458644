// The Separate Colors dialog: its sources, settings files beside them, the
// save-in question and runs that end whatever happens.

#include "separatecolorspopup.h"

#include "dialogs.h"
#include "filefield.h"
#include "imageutils.h"
#include "intlineedit.h"
#include "tenv.h"
#include "tiio.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestSeparateColorsPopup : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;

  TFilePath writeLevel(const QString &name, int frames) {
    QDir().mkpath(m_dir.path());
    for (int f = 1; f <= frames; ++f) {
      QImage image(3, 2, QImage::Format_ARGB32);
      image.fill(Qt::white);
      image.setPixel(1, 1, qRgb(0, 0, 0));
      image.save(m_dir.filePath(QString("%1.%2.png").arg(name).arg(f, 4, 10, QChar('0'))));
    }
    return TFilePath(m_dir.filePath(name + "..png"));
  }
  QStringList filesIn(const QString &folder, const QString &pattern) const {
    return QDir(m_dir.filePath(folder)).entryList({pattern}, QDir::Files, QDir::Name);
  }
  static RkGui::IntLineEdit *field(SeparateColorsPopup &p, const char *name) {
    return p.findChild<RkGui::IntLineEdit *>(name);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    TEnv::setProfileDir(m_dir.filePath("profile"));
    Tiio::defineStd();
  }
  void cleanupTestCase() { TEnv::setProfileDir(QString()); }
  void init() { RkGui::ScriptedAnswers::clear(); }

  void titleAndRangeFollowTheSources();
  void settingsFileBesideTheFirstSourceIsLoaded();
  void loadedSaveInIsAskedAboutLikeATypedOne_data();
  void loadedSaveInIsAskedAboutLikeATypedOne();
  void runOverLevelsReportsFailuresAndAlwaysEnds();
  void secondSeparateDuringARunIsRefused();
  void hidingKeepsTheValuesForTheNextRun();
};

void TestSeparateColorsPopup::titleAndRangeFollowTheSources() {
  SeparateColorsPopup popup;
  const TFilePath a = writeLevel("TA", 3), b = writeLevel("TB", 2), c = writeLevel("TC", 1);
  popup.setFiles({a});
  QCOMPARE(popup.windowTitle(), QString("Separate 1 Level"));
  QCOMPARE(field(popup, "StartField")->text(), QString("1"));
  QCOMPARE(field(popup, "EndField")->text(), QString("3"));
  QVERIFY(field(popup, "EndField")->isEnabled());

  popup.setFiles({a, b, c});
  QCOMPARE(popup.windowTitle(), QString("Separate 3 Levels"));
  QVERIFY(field(popup, "StartField")->text().isEmpty());
  QVERIFY(field(popup, "EndField")->text().isEmpty());
  QVERIFY(!field(popup, "StartField")->isEnabled());
  QVERIFY(!field(popup, "EndField")->isEnabled());
  QCOMPARE(int(popup.sourceFrames().size()), 6);
  QCOMPARE(popup.sourceFrames()[3].first, b);
  QCOMPARE(popup.settings().saveIn, a.getParentDir().getQString());
}

void TestSeparateColorsPopup::settingsFileBesideTheFirstSourceIsLoaded() {
  const TFilePath a = writeLevel("SA", 4);
  QDir(m_dir.path()).mkpath("sepout");
  {
    QSettings ini(m_dir.filePath("SA.sep"), QSettings::IniFormat);
    ini.setValue("SeparateColorsParameters/SubAdjust", 6.5);
    ini.setValue("SeparateColorsParameters/FrameTo", 99);
    ini.setValue("SeparateColorsParameters/SaveIn", m_dir.filePath("sepout"));
    ini.setValue("SeparateColorsParameters/MainSuffix", "/../../x");
  }
  SeparateColorsPopup popup;
  popup.setFiles({a});
  const SeparationSettings s = popup.settings();
  QCOMPARE(s.params.subAdjust, 6.5);
  QCOMPARE(s.frameTo, QString("4"));
  QCOMPARE(s.saveIn, m_dir.filePath("sepout"));
  QCOMPARE(s.suffixes[0], QString("_m"));
  QVERIFY(RkGui::ScriptedAnswers::askedTexts().join("\n").contains("MainSuffix"));
}

void TestSeparateColorsPopup::loadedSaveInIsAskedAboutLikeATypedOne_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("created");
  QTest::newRow("create") << 1 << true;
  QTest::newRow("cancel") << 2 << false;
}

void TestSeparateColorsPopup::loadedSaveInIsAskedAboutLikeATypedOne() {
  QFETCH(int, answer);
  QFETCH(bool, created);
  const QString missing = m_dir.filePath(QString("missing%1/deep").arg(answer));
  const TFilePath a     = writeLevel(QString("Q%1").arg(answer), 1);
  {
    QSettings ini(m_dir.filePath(QString("Q%1.sep").arg(answer)), QSettings::IniFormat);
    ini.setValue("SeparateColorsParameters/SaveIn", missing);
  }
  SeparateColorsPopup popup;
  RkGui::ScriptedAnswers::push(answer);
  popup.setFiles({a});
  QVERIFY(RkGui::ScriptedAnswers::askedTexts().contains(
      "The chosen folder path does not exist.\nDo you want to create it?"));
  QCOMPARE(QFileInfo(missing).isDir(), created);
  QCOMPARE(popup.settings().saveIn, created ? missing : a.getParentDir().getQString());
}

void TestSeparateColorsPopup::runOverLevelsReportsFailuresAndAlwaysEnds() {
  const TFilePath a = writeLevel("RA", 2), b = writeLevel("RB", 1);
  SeparateColorsPopup popup;
  popup.setFiles({a, TFilePath(m_dir.filePath("nothing.xyz")), b});
  SeparationSettings s = popup.settings();
  s.saveIn             = m_dir.filePath("runout");
  s.outputs[1] = s.outputs[2] = false;
  popup.setSettings(s);
  popup.separate();
  QVERIFY(!popup.isConverting());
  QCOMPARE(filesIn("runout", "*.png"),
           (QStringList{"RA_m.0001.png", "RA_m.0002.png", "RB_m.0001.png"}));
  QVERIFY(RkGui::ScriptedAnswers::askedTexts().join("\n").contains("nothing.xyz"));
  // The parameters are kept beside each separated source.
  QVERIFY(QFileInfo::exists(m_dir.filePath("RA.sep")));
  QVERIFY(QFileInfo::exists(m_dir.filePath("RB.sep")));
}

void TestSeparateColorsPopup::secondSeparateDuringARunIsRefused() {
  const TFilePath a = writeLevel("DA", 3);
  SeparateColorsPopup popup;
  popup.setFiles({a});
  SeparationSettings s = popup.settings();
  s.saveIn             = m_dir.filePath("twice");
  popup.setSettings(s);
  // A click that comes while the progress window lets events through.
  int reentries = 0;
  connect(popup.notifier(), &ImageUtils::FrameTaskNotifier::frameCompleted, this, [&](int p) {
    if (p == 0) return;
    ++reentries;
    QVERIFY(popup.isConverting());
    popup.separate();
  });
  popup.separate();
  QCOMPARE(reentries, 3);
  QVERIFY(!popup.isConverting());
  QCOMPARE(filesIn("twice", "DA_m.*"),
           (QStringList{"DA_m.0001.png", "DA_m.0002.png", "DA_m.0003.png"}));
}

void TestSeparateColorsPopup::hidingKeepsTheValuesForTheNextRun() {
  {
    SeparateColorsPopup popup;
    SeparationSettings s = popup.settings();
    s.params.subAdjust   = 7.25;
    s.suffixes[1]        = "_red";
    popup.setSettings(s);
    popup.show();
    popup.hide();
  }
  SeparateColorsPopup again;
  QCOMPARE(again.settings().params.subAdjust, 7.25);
  QCOMPARE(again.settings().suffixes[1], QString("_red"));
}

QTEST_MAIN(TestSeparateColorsPopup)
#include "tst_separatecolorspopup.moc"
