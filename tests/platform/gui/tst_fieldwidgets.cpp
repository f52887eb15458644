// The small field helpers the file dialogs use: blank names, the decimal
// field's range and fallback, and the line edit's immediate Return.

#include "doublelineedit.h"
#include "filenamecheck.h"
#include "lineedit.h"
#include "measureddoublelineedit.h"
#include "tunit.h"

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

  // A measured field keeps inches and shows the measure's unit; a typed unit
  // name is honoured, anything else falls back to the value before.
  void measuredField_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("inches");
    QTest::addColumn<QString>("shown");
    QTest::newRow("number in cm") << "5.08" << 2.0 << "5.08";
    QTest::newRow("inches named") << "3 in" << 3.0 << "7.62";
    QTest::newRow("mm named") << "254mm" << 10.0 << "25.40";
    QTest::newRow("lone point") << "." << 1.0 << "2.54";
    QTest::newRow("word") << "wide" << 1.0 << "2.54";
    QTest::newRow("unknown unit") << "4 parsecs" << 1.0 << "2.54";
    QTest::newRow("below the range") << "0.01" << 0.1 << "0.25";
  }
  void measuredField() {
    QFETCH(QString, typed);
    QFETCH(double, inches);
    QFETCH(QString, shown);
    TMeasure *measure = TMeasureManager::instance()->get("level.lx");
    QVERIFY(measure);
    const TUnit *before = measure->getCurrentUnit();
    QVERIFY(measure->setCurrentUnit(L"cm"));
    RkGui::MeasuredDoubleLineEdit field;
    field.setDecimals(2);
    field.setRange(0.1, 1000);
    field.setMeasure("level.lx");
    field.setValue(1.0);
    QSignalSpy changed(&field, &RkGui::MeasuredDoubleLineEdit::valueChanged);
    field.setText(typed);
    emit field.editingFinished();
    QCOMPARE(field.getValue(), inches);
    QCOMPARE(field.text(), shown);
    QCOMPARE(changed.count(), inches == 1.0 ? 0 : 1);
    measure->setCurrentUnit(before);
  }
};

QTEST_MAIN(FieldWidgetsTest)
#include "tst_fieldwidgets.moc"
