// The Convert dialog: conversions on its worker thread, the skip and
// same-file rules, the wbn backup and a dialog that goes away mid-run.

#include "convertpopup.h"

#include "dialogs.h"
#include "imageutils.h"
#include "intlineedit.h"
#include "kravoscene.h"
#include "progressdialog.h"
#include "tapp.h"
#include "tenv.h"
#include "tiio.h"
#include "toutputproperties.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class TestConvertPopup : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;

  TFilePath writeLevel(const QString &folder, const QString &name, int frames, int size = 4) {
    QDir().mkpath(m_dir.filePath(folder));
    for (int f = 1; f <= frames; ++f) {
      QImage image(size, size, QImage::Format_ARGB32);
      image.fill(Qt::white);
      image.setPixel(1, 1, qRgb(0, 0, 0));
      image.save(m_dir.filePath(
          QString("%1/%2.%3.png").arg(folder, name).arg(f, 4, 10, QChar('0'))));
    }
    return TFilePath(m_dir.filePath(folder + "/" + name + "..png"));
  }
  QStringList filesIn(const QString &folder) const {
    return QDir(m_dir.filePath(folder)).entryList(QDir::Files, QDir::Name);
  }
  static void selectFormat(ConvertPopup &popup, const QString &format) {
    QComboBox *box = popup.findChild<QComboBox *>("FileFormatCombo");
    box->setCurrentIndex(box->findText(format));
    QCOMPARE(box->currentText(), format);
  }
  static void run(ConvertPopup &popup) {
    popup.findChild<QPushButton *>("ConvertButton")->click();
    QVERIFY(popup.isConverting());
    QTRY_VERIFY_WITH_TIMEOUT(!popup.isConverting(), 60000);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    TEnv::setProfileDir(m_dir.filePath("profile"));
    Tiio::defineStd();
    KravoScene *scene = new KravoScene();
    // Three digits after an underscore: the frames must follow the scene.
    TFrameId &tmpl = scene->getProperties()->getOutputProperties()->formatTemplateFId();
    tmpl.setZeroPadding(3);
    tmpl.setStartSeqInd('_');
    TApp::instance()->getCurrentScene()->setScene(scene);
  }
  void cleanupTestCase() { TEnv::setProfileDir(QString()); }
  void init() { RkGui::ScriptedAnswers::clear(); }

  void levelToPicturesThenSkippedAndSameFile();
  void severalLevelsReportProgressAndFailures();
  void formatRulesFollowTheSources_data();
  void formatRulesFollowTheSources();
  void rangeIsClampedToTheLevel();
  void typedNamesCannotLeaveTheFolder_data();
  void typedNamesCannotLeaveTheFolder();
  void wbnBuildKeepsANopaintBackup();
  void underscoreRuleLastsOnlyForTheRun();
  void dialogDestroyedMidRunStopsItsWorker();
};

void TestConvertPopup::levelToPicturesThenSkippedAndSameFile() {
  ConvertPopup popup;
  const TFilePath a = writeLevel("seq", "A", 3);
  popup.setFiles({a});
  QCOMPARE(popup.windowTitle(), QString("Convert 1 Level"));
  selectFormat(popup, "tif");
  popup.findChild<QCheckBox *>("RemoveDotCheckBox")->setChecked(false);
  popup.findChild<QCheckBox *>("SkipExistingCheckBox")->setChecked(false);
  run(popup);
  QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList());
  QStringList tifs = filesIn("seq").filter(".tif");
  QCOMPARE(tifs, QStringList({"A_001.tif", "A_002.tif", "A_003.tif"}));
  QCOMPARE(QImage(m_dir.filePath("seq/A_002.tif")).pixel(1, 1), qRgb(0, 0, 0));

  // The destination "A..tif" names the same frames only with the dot rule;
  // a dotted copy makes it exist.
  QFile::copy(m_dir.filePath("seq/A_001.tif"), m_dir.filePath("seq/A.0001.tif"));
  popup.findChild<QCheckBox *>("SkipExistingCheckBox")->setChecked(true);
  run(popup);
  QVERIFY(RkGui::ScriptedAnswers::askedTexts().contains("Level A..png already exists; skipped."));
  QCOMPARE(RkGui::ScriptedAnswers::askedTexts().last(), QString("1 level(s) skipped"));

  RkGui::ScriptedAnswers::clear();
  selectFormat(popup, "png");
  run(popup);
  QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
           QStringList({"Level A..png converting to same file format; skipped.",
                        "1 level(s) skipped"}));
  QCOMPARE(filesIn("seq").filter(".png").size(), 3);
}

void TestConvertPopup::severalLevelsReportProgressAndFailures() {
  ConvertPopup popup;
  const TFilePath a = writeLevel("many", "P", 2), b = writeLevel("many", "Q", 1);
  // Named, but without a single frame on disk.
  const TFilePath empty(m_dir.filePath("many/Z..png"));
  popup.setFiles({a, empty, b});
  QCOMPARE(popup.windowTitle(), QString("Convert 3 Levels"));
  selectFormat(popup, "tif");
  popup.findChild<QCheckBox *>("SkipExistingCheckBox")->setChecked(false);
  run(popup);
  QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
           QStringList({"Level Z..png has no frame; skipped.",
                        "Convert completed with 1 error(s) "}));
  QCOMPARE(popup.progressDialog()->labelText(),
           QString("Converting level 3 of 3: Q..png"));
  QCOMPARE(filesIn("many").filter(".tif").size(), 3);

  // A second run reports only its own errors.
  RkGui::ScriptedAnswers::clear();
  popup.setFiles({a});
  popup.findChild<QLineEdit *>("FileNameField")->setText("P2");
  run(popup);
  QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList());
}

void TestConvertPopup::formatRulesFollowTheSources_data() {
  QTest::addColumn<QString>("format");
  QTest::addColumn<bool>("removeDotChecked");
  QTest::addColumn<bool>("removeDotEnabled");
  QTest::addColumn<bool>("optionsVisible");
  QTest::newRow("tga checks it") << "tga" << true << true << true;
  QTest::newRow("wbn switches it off") << "wbn" << false << false << false;
  QTest::newRow("png leaves it") << "png" << false << true << true;
}

void TestConvertPopup::formatRulesFollowTheSources() {
  QFETCH(QString, format);
  ConvertPopup popup;
  popup.setFiles({writeLevel("rules", "R", 1)});
  QCheckBox *removeDot = popup.findChild<QCheckBox *>("RemoveDotCheckBox");
  removeDot->setChecked(false);
  selectFormat(popup, format == "png" ? "tif" : "png");
  selectFormat(popup, format);
  QTEST(removeDot->isChecked(), "removeDotChecked");
  QTEST(removeDot->isEnabled(), "removeDotEnabled");
  QTEST(!popup.findChild<QPushButton *>("OptionsButton")->isHidden(), "optionsVisible");

  // Several sources: no name, no range, each keeps its own name.
  popup.setFiles({writeLevel("rules", "R", 1), writeLevel("rules", "S", 2)});
  QCOMPARE(popup.windowTitle(), QString("Convert 2 Levels"));
  QVERIFY(!popup.findChild<QLineEdit *>("FileNameField")->isEnabled());
  QVERIFY(!popup.findChild<RkGui::IntLineEdit *>("StartField")->isEnabled());
}

void TestConvertPopup::rangeIsClampedToTheLevel() {
  ConvertPopup popup;
  const TFilePath b = writeLevel("range", "B", 3);
  popup.setFiles({b});
  RkGui::IntLineEdit *start = popup.findChild<RkGui::IntLineEdit *>("StartField");
  RkGui::IntLineEdit *end   = popup.findChild<RkGui::IntLineEdit *>("EndField");
  QCOMPARE(start->text(), QString("1"));
  QCOMPARE(end->text(), QString("3"));
  end->setText("99");
  popup.onRangeChanged();
  QCOMPARE(end->getValue(), 3);

  // Start above the end is brought to the last frame when the run starts.
  start->setText("7");
  popup.findChild<QLineEdit *>("FileNameField")->setText("C");
  selectFormat(popup, "png");
  popup.findChild<QCheckBox *>("RemoveDotCheckBox")->setChecked(false);
  run(popup);
  QCOMPARE(filesIn("range").filter("C"), QStringList({"C_003.png"}));
}

void TestConvertPopup::typedNamesCannotLeaveTheFolder_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("parent folder") << "../escaped";
  // Inside the test's own folder, beside the level's: "<dir>" is the folder.
  QTest::newRow("absolute") << "<dir>/escaped";
  QTest::newRow("dot dot") << "..";
}

void TestConvertPopup::typedNamesCannotLeaveTheFolder() {
  QFETCH(QString, name);
  name.replace("<dir>", m_dir.path());
  ConvertPopup popup;
  popup.setFiles({writeLevel("names/inner", "N", 1)});
  selectFormat(popup, "png");
  popup.findChild<QLineEdit *>("FileNameField")->setText(name);
  popup.findChild<QPushButton *>("ConvertButton")->click();
  QVERIFY(!popup.isConverting());
  QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
           QStringList({QString("The name \"%1\" is not valid: it cannot hold a folder.").arg(name)}));
  QCOMPARE(filesIn("names"), QStringList());
  QCOMPARE(QDir(m_dir.path()).entryList({"escaped*"}), QStringList());
}

void TestConvertPopup::wbnBuildKeepsANopaintBackup() {
  ConvertPopup popup;
  popup.setFiles({writeLevel("wbn", "W", 2)});
  selectFormat(popup, "wbn");
  QComboBox *mode = popup.findChild<QComboBox *>("WbnModeCombo");
  mode->setCurrentText("Unpainted wbn");
  popup.findChild<QCheckBox *>("SaveBackupCheckBox")->setChecked(true);
  popup.findChild<QCheckBox *>("SkipExistingCheckBox")->setChecked(false);
  run(popup);
  QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList());
  QVERIFY(QFileInfo::exists(m_dir.filePath("wbn/W.wbn")));
  QVERIFY(QFileInfo::exists(m_dir.filePath("wbn/W.qsd")));
  QCOMPARE(filesIn("wbn/nopaint"), QStringList({"W_np.qsd", "W_np.wbn"}));

  // Again: the level stays, only its backup is made anew.
  QFile::remove(m_dir.filePath("wbn/nopaint/W_np.qsd"));
  const QDateTime before = QFileInfo(m_dir.filePath("wbn/W.wbn")).lastModified();
  run(popup);
  QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList());
  QCOMPARE(QFileInfo(m_dir.filePath("wbn/W.wbn")).lastModified(), before);
  QCOMPARE(filesIn("wbn/nopaint"), QStringList({"W_np.qsd", "W_np.wbn"}));
}

void TestConvertPopup::underscoreRuleLastsOnlyForTheRun() {
  QVERIFY(!TFilePath::isUnderscoreFormatAllowed());
  ConvertPopup popup;
  popup.setFiles({writeLevel("under", "U", 1)});
  selectFormat(popup, "wbn");
  popup.findChild<QComboBox *>("WbnModeCombo")->setCurrentText("Painted wbn from two images");
  popup.findChild<QLineEdit *>("UnpaintedSuffixField")->setText("np");
  popup.findChild<QPushButton *>("ConvertButton")->click();
  QVERIFY(TFilePath::isUnderscoreFormatAllowed());
  QTRY_VERIFY_WITH_TIMEOUT(!popup.isConverting(), 60000);
  QVERIFY(!TFilePath::isUnderscoreFormatAllowed());
}

void TestConvertPopup::dialogDestroyedMidRunStopsItsWorker() {
  const TFilePath big = writeLevel("big", "Big", 40, 400);
  {
    ConvertPopup popup;
    popup.setFiles({big});
    selectFormat(popup, "tif");
    popup.findChild<QPushButton *>("ConvertButton")->click();
    QVERIFY(popup.isConverting());
  }
  // The worker was stopped and waited for before its dialog went; the
  // sanitizers watch that nothing it used was freed under it.
  ConvertPopup again;
  again.setFiles({big});
  selectFormat(again, "png");
  again.findChild<QLineEdit *>("FileNameField")->setText("Copy");
  run(again);
  QCOMPARE(filesIn("big").filter("Copy").size(), 40);
}

QTEST_MAIN(TestConvertPopup)
#include "tst_convertpopup.moc"
