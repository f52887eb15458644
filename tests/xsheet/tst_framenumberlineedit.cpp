// The frame number field: frames shown with letters or as the project writes
// them, its width from the project's frame format, its validators, the focus
// rule and its life as a project listener.

#include "framenumberlineedit.h"
#include "preferences.h"
#include "tenv.h"
#include "tproject.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestFrameNumberLineEdit : public QObject {
  Q_OBJECT
  QTemporaryDir m_profile;

  static void setLetters(bool on) {
    Preferences::instance()->setValue(PreferencesItemId::showFrameNumberWithLetters, on, false);
  }
  // The project's frame format, as a project switch applies it.
  static void setFormat(bool useStandard, int letterCount) {
    FilePathProperties &props =
        TProjectManager::instance()->getCurrentProject()->getFilePathProperties();
    props.m_useStandard          = useStandard;
    props.m_letterCountForSuffix = letterCount;
    TFilePath::setFilePathProperties(useStandard, props.m_acceptNonAlphabetSuffix, letterCount);
    TProjectManager::instance()->notifyProjectChanged();
  }

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
    Preferences::instance()->load();
  }
  void cleanupTestCase() { TEnv::setProfileDir(QString()); }
  void cleanup() {
    setLetters(false);
    setFormat(true, 1);
  }

  void lettersShown_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("shown");
    QTest::newRow("5") << 5 << "000E";
    QTest::newRow("10") << 10 << "001";
    QTest::newRow("19") << 19 << "001I";
    QTest::newRow("1234") << 1234 << "123D";
  }
  void lettersShown() {
    QFETCH(int, number);
    QFETCH(QString, shown);
    setLetters(true);
    FrameNumberLineEdit field(nullptr, TFrameId(number));
    QCOMPARE(field.text(), shown);
    QCOMPARE(field.cursorPosition(), 0);
    QCOMPARE(field.getValue(), TFrameId(number));
  }

  void textRead_data() {
    QTest::addColumn<bool>("letters");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("letter");
    QTest::newRow("letters, whole frame") << true << "12" << 120 << "";
    QTest::newRow("letters, small letter") << true << "12c" << 123 << "";
    QTest::newRow("letters, I") << true << "007I" << 79 << "";
    // An empty text has no last character to read.
    QTest::newRow("letters, empty") << true << "" << -1 << "";
    QTest::newRow("letters, too many digits") << true << "99999999999" << -1 << "";
    QTest::newRow("plain") << false << "0007" << 7 << "";
    QTest::newRow("plain, suffix") << false << "12a" << 12 << "a";
    QTest::newRow("plain, no frame") << false << "x1" << -1 << "";
    QTest::newRow("plain, empty") << false << "" << -1 << "";
  }
  void textRead() {
    QFETCH(bool, letters);
    QFETCH(QString, text);
    QFETCH(int, number);
    QFETCH(QString, letter);
    setLetters(letters);
    FrameNumberLineEdit field;
    field.setText(text);
    const TFrameId fid = field.getValue();
    QCOMPARE(fid.getNumber(), number);
    QCOMPARE(fid.getLetter(), letter);
    QCOMPARE(fid.getZeroPadding(), 4);
    QCOMPARE(fid.getStartSeqInd(), '.');
  }

  void plainShown() {
    FrameNumberLineEdit field(nullptr, TFrameId(7));
    QCOMPARE(field.text(), QString("0007"));
    field.setValue(TFrameId(12, QString("b")));
    QCOMPARE(field.text(), QString("0012b"));
  }

  // The width follows the project's format; a field without letters keeps
  // its first width and one-to-four-digit validator whatever the project does.
  void widthFollowsTheProject_data() {
    QTest::addColumn<bool>("standard");
    QTest::addColumn<int>("letterCount");
    QTest::addColumn<int>("width");
    QTest::newRow("standard") << true << 3 << 60;
    QTest::newRow("two suffix letters") << false << 2 << 72;
    QTest::newRow("any number of letters") << false << 0 << 108;
  }
  void widthFollowsTheProject() {
    QFETCH(bool, standard);
    QFETCH(int, letterCount);
    QFETCH(int, width);
    FrameNumberLineEdit withLetters;
    FrameNumberLineEdit digitsOnly(nullptr, TFrameId(1), false);
    QCOMPARE(withLetters.width(), 60);
    setFormat(standard, letterCount);
    QCOMPARE(withLetters.width(), width);
    QCOMPARE(digitsOnly.width(), 60);
    FrameNumberLineEdit later;
    QCOMPARE(later.width(), width);

    digitsOnly.clear();
    QTest::keyClicks(&digitsOnly, "12345a");
    QCOMPARE(digitsOnly.text(), QString("1234"));
  }

  // The project's validator takes the suffix letters that its format allows.
  void validatorFollowsTheProject() {
    FrameNumberLineEdit field;
    field.clear();
    QTest::keyClicks(&field, "12ab");
    QCOMPARE(field.text(), QString("12a"));
    setFormat(false, 2);
    field.clear();
    QTest::keyClicks(&field, "12abc");
    QCOMPARE(field.text(), QString("12ab"));
    QCOMPARE(field.getValue(), TFrameId(12, QString("ab")));

    setLetters(true);
    QShowEvent show;
    QApplication::sendEvent(&field, &show);
    field.clear();
    QTest::keyClicks(&field, "1234J5c");
    QCOMPARE(field.text(), QString("123c"));
  }

  // A field left empty gets back the text it had when it gained focus.
  void emptyFieldRestored() {
    FrameNumberLineEdit field(nullptr, TFrameId(3));
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(&field, &in);
    field.clear();
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(&field, &out);
    QCOMPARE(field.text(), QString("0003"));
  }

  // A destroyed field hears no more of the project (the sanitizer would
  // catch a call into it).
  void destroyedFieldLeavesTheProject() {
    auto field = std::make_unique<FrameNumberLineEdit>();
    field.reset();
    setFormat(false, 2);
    TProjectManager::instance()->notifyProjectChanged();
  }
};

QTEST_MAIN(TestFrameNumberLineEdit)
#include "tst_framenumberlineedit.moc"
