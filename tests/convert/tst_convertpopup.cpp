// The Convert dialog: conversions on its worker thread, the skip and
// same-file rules, the wbn modes and backup and a dialog that goes away
// mid-run.

#include "convertpopup.h"

#include "dialogs.h"
#include "imageutils.h"
#include "filefield.h"
#include "intlineedit.h"
#include "kravorasterformats.h"
#include "kravoscene.h"
#include "progressdialog.h"
#include "tapp.h"
#include "tenv.h"
#include "tiio.h"
#include "toutputproperties.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tlevelio.h"
#include "palettefile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QRgb kYellow = qRgb(255, 255, 0), kBlue = qRgb(0, 0, 255), kRed = qRgb(255, 0, 0),
           kGrey = qRgb(128, 128, 128), kGreen = qRgb(0, 255, 0), kWhite = qRgb(255, 255, 255),
           kBlack = qRgb(0, 0, 0);

// Yellow area, a black line with a grey soft edge, blue area, a red line,
// paper; in columns, six rows high. Without areas it is the lines alone.
QImage wbnFixture(bool areas) {
  QVector<QRgb> row(6, kYellow);
  row << kBlack << kGrey << QVector<QRgb>(6, kBlue) << kRed << kRed << QVector<QRgb>(4, kWhite);
  QImage image(row.size(), 6, QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < row.size(); ++x)
      image.setPixel(x, y, !areas && (row[x] == kYellow || row[x] == kBlue) ? kWhite : row[x]);
  return image;
}

QString styleLetter(const TPalette *palette, int id) {
  const TColorStyle *style = palette->getStyle(id);
  if (!style) return "?";
  const TPixel32 c = style->getMainColor();
  const QRgb rgb   = qRgb(c.r, c.g, c.b);
  const QHash<QRgb, QString> names{{kBlack, "K"}, {kGrey, "G"},   {kRed, "R"},
                                   {kYellow, "Y"}, {kBlue, "B"}, {kGreen, "N"}};
  return names.value(rgb, "?");
}

// A row of frame 1 read back: "." paper, ink letter ("~" when soft), "/"
// and the paint letter.
QString wbnRow(const TFilePath &wbn) {
  TLevelReaderP reader(wbn);
  const TKravoImageP image(reader ? reader->getFrameReader(TFrameId(1))->load() : TImageP());
  const TPaletteP palette = KravoRasterFormats::loadPalette(wbn.withType("qsd"));
  if (!image || !palette) return "nothing read";
  QStringList tokens;
  const TPixelCM32 *row = image->getRaster()->pixels(2);
  for (int x = 0; x < image->getRaster()->getLx(); ++x) {
    const TPixelCM32 p = row[x];
    QString token;
    if (p.getTone() < 255) token = styleLetter(palette.getPointer(), p.getInk());
    if (p.getTone() > 0 && p.getTone() < 255) token += "~";
    if (p.getPaint() != 0) token += "/" + styleLetter(palette.getPointer(), p.getPaint());
    tokens << (token.isEmpty() ? "." : token);
  }
  return tokens.join(' ');
}

}  // namespace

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
    registerKravoRasterFormats();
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
  void wbnModesMakeInksAndPaints_data();
  void wbnModesMakeInksAndPaints();
  void paintedFromNonAAKeepsTheGivenPalette();
  void underscoreRuleStaysOn();
  void dialogDestroyedMidRunStopsItsWorker();
  void brokenFramesDoNotStopTheLevel_data();
  void brokenFramesDoNotStopTheLevel();
  void skipSeesPicturesWithoutDot();
  void overwriteClearsPicturesWithoutDot();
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

  // The frames just written, numbered after an underscore, make the
  // destination "A..tif" exist.
  popup.findChild<QCheckBox *>("SkipExistingCheckBox")->setChecked(true);
  run(popup);
  QVERIFY(RkGui::ScriptedAnswers::askedTexts().contains("Level A..png already exists; skipped."));
  QCOMPARE(RkGui::ScriptedAnswers::askedTexts().last(), QString("1 level(s) skipped"));

  // Without Skip Existing Files the old destination goes first, a frame the
  // new one does not write with it.
  QVERIFY(QFile::copy(m_dir.filePath("seq/A_001.tif"), m_dir.filePath("seq/A_004.tif")));
  popup.findChild<QCheckBox *>("SkipExistingCheckBox")->setChecked(false);
  RkGui::ScriptedAnswers::clear();
  run(popup);
  QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList());
  QCOMPARE(filesIn("seq").filter(".tif"), QStringList({"A_001.tif", "A_002.tif", "A_003.tif"}));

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

void TestConvertPopup::wbnModesMakeInksAndPaints_data() {
  QTest::addColumn<QString>("mode");
  QTest::addColumn<QString>("row");
  QTest::newRow("unpainted") << "Unpainted wbn" << ". . . . . . K K~ . . . . . . R R . . . .";
  QTest::newRow("unpainted non AA")
      << "Unpainted wbn from non AA source" << ". . . . . . K G . . . . . . R R . . . .";
  QTest::newRow("two images") << "Painted wbn from two images"
                              << "/Y /Y /Y /Y /Y /Y K/Y K~/B /B /B /B /B /B /B R/B R . . . .";
  QTest::newRow("painted non AA") << "Painted wbn from non AA source"
                                  << "/Y /Y /Y /Y /Y /Y K/Y G/B /B /B /B /B /B /B R/B R . . . .";
}

void TestConvertPopup::wbnModesMakeInksAndPaints() {
  QFETCH(QString, mode);
  QFETCH(QString, row);
  const QString folder = QString("modes/%1").arg(QTest::currentDataTag()).replace(' ', '_');
  QVERIFY(QDir().mkpath(m_dir.filePath(folder)));
  // The unpainted modes read the lines alone; the painted ones the areas too,
  // and "from two images" the lines beside them.
  const bool painted = mode.startsWith("Painted");
  QVERIFY(wbnFixture(painted).save(m_dir.filePath(folder + "/P.png")));
  QVERIFY(wbnFixture(false).save(m_dir.filePath(folder + "/P_np.png")));

  ConvertPopup popup;
  popup.setFiles({TFilePath(m_dir.filePath(folder + "/P.png"))});
  selectFormat(popup, "wbn");
  popup.findChild<QComboBox *>("WbnModeCombo")->setCurrentText(mode);
  popup.findChild<QCheckBox *>("SaveBackupCheckBox")->setChecked(false);
  // An empty Save-in is the source's folder.
  popup.findChild<RkGui::FileField *>("SaveInField")->setPath(QString());
  run(popup);
  QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList());
  QCOMPARE(wbnRow(TFilePath(m_dir.filePath(folder + "/P.wbn"))), row);
}

void TestConvertPopup::paintedFromNonAAKeepsTheGivenPalette() {
  QVERIFY(QDir().mkpath(m_dir.filePath("naa")));
  QVERIFY(wbnFixture(true).save(m_dir.filePath("naa/P.png")));
  TPaletteP given(new TPalette);  // "no style" and black
  TPalette::Page *page = given->getPage(0);
  const int yellow     = page->getStyleId(page->addStyle(TPixel32(255, 255, 0)));
  page->addStyle(TPixel32(0, 255, 0));
  const TFilePath givenPath(m_dir.filePath("naa/given.qsd"));
  PaletteFile::save(givenPath, given.getPointer());

  ConvertPopup popup;
  popup.setFiles({TFilePath(m_dir.filePath("naa/P.png"))});
  selectFormat(popup, "wbn");
  popup.findChild<QComboBox *>("WbnModeCombo")->setCurrentText("Painted wbn from non AA source");
  RkGui::FileField *paletteField = popup.findChild<RkGui::FileField *>("PaletteField");
  paletteField->setPath(givenPath.getQString());
  QMetaObject::invokeMethod(paletteField, "pathChanged");
  QCheckBox *removeUnused = popup.findChild<QCheckBox *>("RemoveUnusedStylesCheckBox");
  QVERIFY(removeUnused->isEnabled());
  removeUnused->setChecked(true);
  run(popup);
  QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList());

  const TFilePath wbn(m_dir.filePath("naa/P.wbn"));
  QCOMPARE(wbnRow(wbn), QString("/Y /Y /Y /Y /Y /Y K/Y G/B /B /B /B /B /B /B R/B R . . . ."));
  const TPaletteP written = KravoRasterFormats::loadPalette(wbn.withType("qsd"));
  QStringList onPages;
  for (int i = 1; i < written->getPage(0)->getStyleCount(); ++i)
    onPages << styleLetter(written.getPointer(), written->getPage(0)->getStyleId(i));
  // The unused green is gone from the page; the given styles keep their ids.
  QCOMPARE(onPages, QStringList({"K", "Y", "G", "B", "R"}));
  QCOMPARE(written->getPage(0)->getStyleId(2), yellow);
  QCOMPARE(KravoRasterFormats::loadPalette(givenPath)->getPage(0)->getStyleCount(), 4);
}

// The underscore rule is on by default; a run that needs it turns it on
// again where something left it off, and it stays on.
void TestConvertPopup::underscoreRuleStaysOn() {
  QVERIFY(TFilePath::isUnderscoreFormatAllowed());
  TFilePath::setUnderscoreFormatAllowed(false);
  ConvertPopup popup;
  popup.setFiles({writeLevel("under", "U", 1)});
  selectFormat(popup, "wbn");
  popup.findChild<QComboBox *>("WbnModeCombo")->setCurrentText("Painted wbn from two images");
  popup.findChild<QLineEdit *>("UnpaintedSuffixField")->setText("np");
  popup.findChild<QPushButton *>("ConvertButton")->click();
  QVERIFY(TFilePath::isUnderscoreFormatAllowed());
  QTRY_VERIFY_WITH_TIMEOUT(!popup.isConverting(), 60000);
  QVERIFY(TFilePath::isUnderscoreFormatAllowed());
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


void TestConvertPopup::brokenFramesDoNotStopTheLevel_data() {
  QTest::addColumn<QString>("format");
  QTest::newRow("pictures") << "tif";
  QTest::newRow("wbn level") << "wbn";
}

// Frames 2 and 4 of five cannot be read: the others are written, each broken
// frame is one error, and the Save-in folder that was not there is made.
void TestConvertPopup::brokenFramesDoNotStopTheLevel() {
  QFETCH(QString, format);
  const QString folder = "broken_" + format;
  const TFilePath a    = writeLevel(folder, "B", 5);
  for (int f : {2, 4}) {
    QFile file(m_dir.filePath(QString("%1/B.%2.png").arg(folder).arg(f, 4, 10, QChar('0'))));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("\x89PNG\r\n\x1a\n but nothing more");
  }
  ConvertPopup popup;
  popup.setFiles({a});
  selectFormat(popup, format);
  if (format == "wbn") {
    popup.findChild<QComboBox *>("WbnModeCombo")->setCurrentText("Unpainted wbn");
    popup.findChild<QCheckBox *>("SaveBackupCheckBox")->setChecked(false);
  }
  popup.findChild<QCheckBox *>("RemoveDotCheckBox")->setChecked(false);
  popup.findChild<QCheckBox *>("SkipExistingCheckBox")->setChecked(false);
  const QString out = m_dir.filePath(folder + "/not/yet");
  popup.findChild<RkGui::FileField *>("SaveInField")->setPath(out);
  run(popup);
  const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
  QVERIFY(!asked.isEmpty());
  QCOMPARE(asked.last(), QString("Convert completed with 2 error(s) "));
  const QString told = asked.join('\n');
  QVERIFY(told.contains("frame 2") && told.contains("frame 4"));
  if (format == "tif") {
    QCOMPARE(QDir(out).entryList(QDir::Files, QDir::Name),
             QStringList({"B_001.tif", "B_003.tif", "B_005.tif"}));
  } else {
    TLevelReaderP reader(TFilePath(out + "/B.wbn"));
    QVERIFY(reader);
    const TLevelP level = reader->loadInfo();
    QVERIFY(level);
    QCOMPARE(level->getFrameCount(), 3);
  }
}

// Pictures written with "Remove dot before frame number" are found by Skip
// Existing Files.
void TestConvertPopup::skipSeesPicturesWithoutDot() {
  ConvertPopup popup;
  popup.setFiles({writeLevel("nodot", "A", 2)});
  selectFormat(popup, "tif");
  popup.findChild<QCheckBox *>("RemoveDotCheckBox")->setChecked(true);
  popup.findChild<QCheckBox *>("SkipExistingCheckBox")->setChecked(false);
  run(popup);
  QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList());
  QCOMPARE(filesIn("nodot").filter(".tif"), QStringList({"A001.tif", "A002.tif"}));
  const QDateTime before = QFileInfo(m_dir.filePath("nodot/A001.tif")).lastModified();

  popup.findChild<QCheckBox *>("SkipExistingCheckBox")->setChecked(true);
  run(popup);
  QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
           QStringList({"Level A..png already exists; skipped.", "1 level(s) skipped"}));
  QCOMPARE(QFileInfo(m_dir.filePath("nodot/A001.tif")).lastModified(), before);
}

// Converting again over pictures written without the dot replaces the old
// sequence whole: a frame the source no longer has goes, a file the rule
// does not name stays.
void TestConvertPopup::overwriteClearsPicturesWithoutDot() {
  const TFilePath source = writeLevel("nodotclear", "A", 3);
  ConvertPopup popup;
  popup.setFiles({source});
  selectFormat(popup, "tif");
  popup.findChild<QCheckBox *>("RemoveDotCheckBox")->setChecked(true);
  popup.findChild<QCheckBox *>("SkipExistingCheckBox")->setChecked(false);
  run(popup);
  QCOMPARE(filesIn("nodotclear").filter(".tif"), QStringList({"A001.tif", "A002.tif", "A003.tif"}));
  QVERIFY(QFile::copy(m_dir.filePath("nodotclear/A001.tif"), m_dir.filePath("nodotclear/A01.tif")));
  QVERIFY(QFile::remove(m_dir.filePath("nodotclear/A.0001.png")));
  QVERIFY(QFile::remove(m_dir.filePath("nodotclear/A.0003.png")));

  run(popup);
  QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList());
  QCOMPARE(filesIn("nodotclear").filter(".tif"), QStringList({"A002.tif", "A01.tif"}));
}

QTEST_MAIN(TestConvertPopup)
#include "tst_convertpopup.moc"
