// The camera presets of the start-up dialog: the preset list file, choosing,
// adding and removing presets, and the aspect-ratio texts.

#include "startuppopup.h"
#include "startupvaluefield.h"
#include "tapp.h"

#include "dialogs.h"

#include "kravofolder.h"
#include "preferences.h"
#include "tproject.h"

#include "tenv.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

const QString kShared = "HD 1080,1920x1080, 16x9, 16/9\n"
                        "\n"
                        "   \n"
                        "  Film, 2048x858, 2.39  \n"
                        "Square,1080x1080, 9x9, 1\n";

QString readAll(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return QString();
  return QString::fromUtf8(file.readAll());
}

bool writeAll(const QString &path, const QString &text) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
  return file.write(text.toUtf8()) == text.toUtf8().size();
}

QStringList comboTexts(const QComboBox *combo) {
  QStringList texts;
  for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
  return texts;
}

const QString kBadPreset =
    "'%1' doesn't seem to be a well formed camera preset. \n"
    "Possibly the preset file has been corrupted";

}  // namespace

class CameraPresetsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  StartupPopup *m_popup = nullptr;

  QString userList() const { return KravoFolder::getMyReslistPath(false).getQString(); }
  QComboBox *combo() const { return m_popup->findChild<QComboBox *>("presetCombo"); }
  StartupValueField *field(const char *name) const {
    return m_popup->findChild<StartupValueField *>(name);
  }
  void reshow() {
    m_popup->hide();
    m_popup->show();
  }
  // As the user picks an entry of the combo.
  void choose(int index) {
    combo()->setCurrentIndex(index);
    emit combo()->textActivated(combo()->itemText(index));
  }
  void type(QLineEdit *lineEdit, const QString &text) {
    lineEdit->selectAll();
    QTest::keyClicks(lineEdit, text);
    QTest::keyClick(lineEdit, Qt::Key_Return);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(m_dir.filePath("stuff/config")));
    QVERIFY(writeAll(m_dir.filePath("stuff/config/reslist.txt"), kShared));
    QVERIFY(TEnv::setArgPathValue("QUILBOROOT", m_dir.filePath("stuff").toStdString()));
    QVERIFY(TEnv::setArgPathValue("PROFILES", m_dir.filePath("profiles").toStdString()));
    TEnv::setProfileDir(m_dir.filePath("profile"));
    Preferences::instance()->load();
    QVERIFY(TProjectManager::instance()->createSandboxIfNeeded());
    TApp::instance()->init();
    m_popup = new StartupPopup();
  }

  void cleanupTestCase() {
    delete m_popup;
    TEnv::setProfileDir(QString());
  }

  void init() {
    RkGui::ScriptedAnswers::clear();
    QFile::remove(userList());
    reshow();
  }

  void aspectRatioToText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("text");
    QTest::newRow("16/9") << 16.0 / 9 << 0 << 0 << "16/9";
    QTest::newRow("4/3") << 4.0 / 3 << 0 << 0 << "4/3";
    QTest::newRow("whole") << 2.0 << 0 << 0 << "2";
    QTest::newRow("portrait") << 0.5625 << 0 << 0 << "9/16";
    QTest::newRow("close to 22/7") << 3.14159265 << 0 << 0 << "22/7";
    QTest::newRow("denominator above 19") << 1.85 << 0 << 0 << "1.85000";
    QTest::newRow("scope") << 2.35 << 0 << 0 << "2.35000";
    QTest::newRow("near the given pair") << 16.0 / 9 + 0.0009 << 16 << 9 << "16/9";
    QTest::newRow("not near the given pair") << 1.78 << 16 << 9 << "1.78000";
  }

  void aspectRatioToText() {
    QFETCH(double, value);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, text);
    QCOMPARE(StartupPopup::aspectRatioValueToString(value, width, height), text);
  }

  void textToAspectRatio_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("fraction") << "16/9" << 16.0 / 9;
    QTest::newRow("zero denominator") << "4/0" << 4.0;
    QTest::newRow("negative denominator") << "4/-2" << 4.0;
    QTest::newRow("no numerator") << "/9" << 0.0;
    QTest::newRow("no denominator") << "16/" << 0.0;
    QTest::newRow("decimal") << "2.35" << 2.35;
    QTest::newRow("blank before") << " 16/9" << 16.0 / 9;
    QTest::newRow("empty") << "" << 1.0;
  }

  void textToAspectRatio() {
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(StartupPopup::aspectRatioStringToValue(text), value);
  }

  void parseLine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("forCleanup");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("xres");
    QTest::addColumn<int>("yres");
    QTest::addColumn<double>("fx");
    QTest::addColumn<double>("fy");
    QTest::addColumn<QString>("xoffset");
    QTest::addColumn<double>("expectedAr");
    QTest::newRow("as the dialog writes it")
        << "HD,1920x1080, 16x9, 16/9" << false << true << "HD" << 1920 << 1080 << 16.0 << 9.0
        << "" << 16.0 / 9;
    QTest::newRow("without size") << "Film, 2048x858, 2.39" << false << true << "Film" << 2048
                                  << 858 << -1.0 << -1.0 << "" << 2.39;
    QTest::newRow("empty fields skipped") << "A,,1920x1080,,2" << false << true << "A" << 1920
                                          << 1080 << -1.0 << -1.0 << "" << 2.0;
    QTest::newRow("two fields") << "A,1920x1080" << false << false << "" << 0 << 0 << -1.0
                                << -1.0 << "" << -1.0;
    QTest::newRow("five fields") << "A,1920x1080, 16x9, 0, 0" << false << false << "" << 0 << 0
                                 << -1.0 << -1.0 << "" << -1.0;
    QTest::newRow("one resolution piece empty")
        << "A,1920x, 16/9" << false << false << "A" << 1920 << 0 << -1.0 << -1.0 << "" << -1.0;
    QTest::newRow("resolution not integers") << "A,axb, 16/9" << false << false << "A" << 0 << 0
                                             << -1.0 << -1.0 << "" << -1.0;
    QTest::newRow("cleanup line without cleanup")
        << "C,1920x1080, 16x9, 0, 1, 16/9" << false << false << "" << 0 << 0 << -1.0 << -1.0
        << "" << -1.0;
    QTest::newRow("cleanup line") << "C,1920x1080, 16x9, 0.5, 1, 16/9" << true << true << "C"
                                  << 1920 << 1080 << 16.0 << 9.0 << "0.5" << 16.0 / 9;
  }

  void parseLine() {
    QFETCH(QString, line);
    QFETCH(bool, forCleanup);
    QFETCH(bool, ok);
    QString name, xoffset, yoffset;
    int xres = 0, yres = 0;
    double fx = -1, fy = -1, ar = -1;
    QCOMPARE(StartupPopup::parsePresetString(line, name, xres, yres, fx, fy, xoffset, yoffset,
                                             ar, forCleanup),
             ok);
    QTEST(name, "name");
    QTEST(xres, "xres");
    QTEST(yres, "yres");
    QTEST(fx, "fx");
    QTEST(fy, "fy");
    QTEST(xoffset, "xoffset");
    QFETCH(double, expectedAr);
    QCOMPARE(std::round(ar * 1000), std::round(expectedAr * 1000));
  }

  void missingUserListIsSeededFromShared() {
    QVERIFY(QFileInfo::exists(userList()));
    QCOMPARE(readAll(userList()), kShared);
    QCOMPARE(comboTexts(combo()), QStringList({"...", "HD 1080,1920x1080, 16x9, 16/9",
                                               "Film, 2048x858, 2.39",
                                               "Square,1080x1080, 9x9, 1"}));
    QCOMPARE(combo()->currentIndex(), 0);
  }

  void existingUserListIsKept() {
    QVERIFY(writeAll(userList(), "Mine,100x50, 1x0.5, 2\n"));
    reshow();
    QCOMPARE(comboTexts(combo()), QStringList({"...", "Mine,100x50, 1x0.5, 2"}));
  }

  void choosingAPresetFillsTheFields() {
    choose(2);  // Film, 2048x858, 2.39
    QCOMPARE(field("resXFld")->text(), QString("2048"));
    QCOMPARE(field("resYFld")->text(), QString("858"));
    // The camera's dpi is 1920 / 16 inches.
    QCOMPARE(field("widthFld")->getValue(), 2048 / 120.0);
    QCOMPARE(field("heightFld")->getValue(), 858 / 120.0);
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
  }

  void choosingThePlaceholderChangesNothing() {
    const QString width = field("widthFld")->text();
    choose(0);
    QCOMPARE(field("widthFld")->text(), width);
    QCOMPARE(field("resXFld")->text(), QString("1920"));
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
  }

  void badLineWarns_data() {
    QTest::addColumn<QString>("line");
    QTest::newRow("two fields") << "A,1920x1080";
    QTest::newRow("five fields") << "A,1920x1080, 16x9, 0, 0";
    QTest::newRow("one resolution piece empty") << "A,1920x, 16/9";
    QTest::newRow("resolution not integers") << "A,axb, 16/9";
    QTest::newRow("cleanup form") << "C,1920x1080, 16x9, 0, 1, 16/9";
  }

  void badLineWarns() {
    QFETCH(QString, line);
    QVERIFY(writeAll(userList(), line + "\n"));
    reshow();
    choose(1);
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList(kBadPreset.arg(line)));
    QCOMPARE(field("resXFld")->text(), QString("1920"));
    QCOMPARE(field("widthFld")->getValue(), 16.0);
  }

  void addingAsksForANameUntilItHasNoComma() {
    RkGui::ScriptedAnswers::pushText("a,b");
    RkGui::ScriptedAnswers::pushText("Wide");
    m_popup->findChild<QPushButton *>("addPresetBtn")->click();

    const QString label = "Enter the name for 1920x1080, 16x9, 16/9";
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList({label, "The preset name must not use ','(comma).", label}));
    const QString added = "Wide,1920x1080, 16x9, 16/9";
    QCOMPARE(combo()->currentText(), added);
    QCOMPARE(combo()->currentIndex(), combo()->count() - 1);
    QCOMPARE(readAll(userList()), QString("HD 1080,1920x1080, 16x9, 16/9\n"
                                          "Film, 2048x858, 2.39\n"
                                          "Square,1080x1080, 9x9, 1\n") +
                                      added + "\n");
  }

  void blankNameIsRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
  }

  void blankNameIsRefused() {
    QFETCH(QString, name);
    const QString before = readAll(userList());
    RkGui::ScriptedAnswers::pushText(name);
    RkGui::ScriptedAnswers::pushTextCancelled();
    m_popup->findChild<QPushButton *>("addPresetBtn")->click();

    const QString label = "Enter the name for 1920x1080, 16x9, 16/9";
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList({label, "The preset name must not be empty.", label}));
    QCOMPARE(combo()->count(), 4);
    QCOMPARE(readAll(userList()), before);
  }

  void typedSizesAreWrittenShort() {
    // 1500 pixels at 120 dots per inch: 12.5 inches wide.
    type(field("widthFld"), "1500");
    QCOMPARE(field("resXFld")->text(), QString("1500"));
    RkGui::ScriptedAnswers::pushText("Odd");
    m_popup->findChild<QPushButton *>("addPresetBtn")->click();
    QCOMPARE(combo()->currentText(), QString("Odd,1500x1080, 12.5x9, 25/18"));
  }

  // A size of 0 or less is typed as it is, and "Add" refuses it as Create
  // Scene does, before asking for a name.
  void addingRefusesNoSize_data() {
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("width 0") << "widthFld"
                             << "0"
                             << "The width must be greater than zero.";
    QTest::newRow("height -5") << "heightFld"
                               << "-5"
                               << "The height must be greater than zero.";
  }

  void addingRefusesNoSize() {
    QFETCH(QString, fieldName);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    const QString before = readAll(userList());
    type(field(qPrintable(fieldName)), typed);
    QCOMPARE(field(qPrintable(fieldName))->text(), typed);
    m_popup->findChild<QPushButton *>("addPresetBtn")->click();

    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList(message));
    QCOMPARE(m_popup->focusWidget(), static_cast<QWidget *>(field(qPrintable(fieldName))));
    QCOMPARE(combo()->count(), 4);
    QCOMPARE(readAll(userList()), before);
  }

  // A typed resolution is kept too; the size follows it.
  void typedResolutionIsKept() {
    type(field("resXFld"), "-5");
    QCOMPARE(field("resXFld")->text(), QString("-5"));
    QCOMPARE(field("widthFld")->getValue(), -5 / 120.0);
  }

  void removing_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("removed");
    QTest::newRow("delete") << 1 << true;
    QTest::newRow("cancel") << 2 << false;
    QTest::newRow("closed") << 0 << false;
  }

  void removing() {
    QFETCH(int, answer);
    QFETCH(bool, removed);
    const QString before = readAll(userList());
    combo()->setCurrentIndex(2);
    RkGui::ScriptedAnswers::push(answer);
    m_popup->findChild<QPushButton *>("removePresetBtn")->click();

    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList("Deleting \"Film, 2048x858, 2.39\".\nAre you sure?"));
    if (removed) {
      QCOMPARE(combo()->currentIndex(), 0);
      QCOMPARE(readAll(userList()), QString("HD 1080,1920x1080, 16x9, 16/9\n"
                                            "Square,1080x1080, 9x9, 1\n"));
    } else {
      QCOMPARE(combo()->count(), 4);
      QCOMPARE(readAll(userList()), before);
    }
  }

  void thePlaceholderCannotBeRemoved() {
    combo()->setCurrentIndex(0);
    m_popup->findChild<QPushButton *>("removePresetBtn")->click();
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
    QCOMPARE(combo()->count(), 4);
    QCOMPARE(combo()->itemText(0), QString("..."));
  }
};

QTEST_MAIN(CameraPresetsTest)
#include "tst_e2_camerapresets.moc"
