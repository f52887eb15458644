// The small field helpers the file dialogs use: blank names, the decimal
// field's range and fallback, and the line edit's immediate Return.

#include "doublelineedit.h"
#include "filenamecheck.h"
#include "lineedit.h"

#include <QSignalSpy>
#include <QtTest>

class FieldWidgetsTest : public QObject {
  Q_OBJECT

private slots:
  void blankNames_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("blank");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("spaces") << "   " << true;
    QTest::newRow("tab and line break") << "\t \n" << true;
    QTest::newRow("name") << " a " << false;
  }
  void blankNames() {
    QFETCH(QString, text);
    QFETCH(bool, blank);
    QCOMPARE(isSpaceString(text), blank);
  }

  // Typed numbers past the range come back to it when editing ends; text
  // that is no number falls back to the last value.
  void doubleField_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("inside") << "2.5" << 2.5 << "2.50";
    QTest::newRow("above") << "12" << 10.0 << "10.00";
    QTest::newRow("below") << "-3" << 0.0 << "0.00";
    QTest::newRow("no number") << "abc" << 1.25 << "1.25";
  }
  void doubleField() {
    QFETCH(QString, typed);
    QFETCH(double, value);
    QFETCH(QString, shown);
    RkGui::DoubleLineEdit field(nullptr, 1.25, 0.0, 10.0, 2);
    QCOMPARE(field.text(), QString("1.25"));
    field.setText(typed);
    QCOMPARE(field.getValue(), value);
    emit field.editingFinished();
    QCOMPARE(field.text(), shown);
    field.setRange(20.0, 30.0);
    QCOMPARE(field.getValue(), 20.0);
    field.setDecimals(0);
    QCOMPARE(field.text(), QString("20"));
  }

  void returnPressedNow() {
    RkGui::LineEdit field;
    QSignalSpy pressed(&field, &RkGui::LineEdit::returnPressedNow);
    QTest::keyClick(&field, Qt::Key_A);
    QCOMPARE(pressed.size(), 0);
    QTest::keyClick(&field, Qt::Key_Return);
    QTest::keyClick(&field, Qt::Key_Enter);
    QCOMPARE(pressed.size(), 2);
  }
};

QTEST_MAIN(FieldWidgetsTest)
#include "tst_fieldwidgets.moc"
