// The small field helpers the file dialogs use: blank names, the decimal
// field's range and fallback, and the line edit's immediate Return; and the
// number fields left as they are by a Return on a value they show rounded.

#include "cleanupcamerasettingswidget.h"
#include "doublefield.h"
#include "doublelineedit.h"
#include "filenamecheck.h"
#include "intfield.h"
#include "lineedit.h"
#include "measureddoublelineedit.h"

#include "cleanupparameters.h"
#include "tunit.h"

#include <QDoubleSpinBox>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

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

  // Return, nothing typed, in a field showing 1.23456789 with fewer
  // decimals: the value stays whole and no change is signalled (a whole
  // number field signals none either).
  void bareReturnKeepsTheValue_data() {
    QTest::addColumn<QString>("kind");
    for (const char *kind :
         {"double line edit", "measured line edit", "double field", "int field", "cleanup camera"})
      QTest::newRow(kind) << kind;
  }
  void bareReturnKeepsTheValue() {
    QFETCH(QString, kind);
    const double value = 1.23456789;
    double expected    = value;
    std::unique_ptr<QWidget> widget;
    std::function<double()> read;
    std::unique_ptr<QSignalSpy> changed;
    CleanupParameters params;
    if (kind == "double line edit") {
      auto *field = new RkGui::DoubleLineEdit(nullptr, value, 0, 10, 2);
      widget.reset(field);
      read    = [field] { return field->getValue(); };
      changed = std::make_unique<QSignalSpy>(field, &QLineEdit::textChanged);
    } else if (kind == "measured line edit") {
      auto *field = new RkGui::MeasuredDoubleLineEdit();
      field->setMeasure("level.lx");
      field->setValue(value);
      widget.reset(field);
      read    = [field] { return field->getValue(); };
      changed = std::make_unique<QSignalSpy>(field, &RkGui::MeasuredDoubleLineEdit::valueChanged);
    } else if (kind == "double field") {
      auto *field = new RkGui::DoubleField(nullptr, false, 2);
      field->setRange(0, 10);
      field->setValue(value);
      widget.reset(field);
      read    = [field] { return field->getValue(); };
      changed = std::make_unique<QSignalSpy>(field, &RkGui::DoubleField::valueChanged);
    } else if (kind == "int field") {
      auto *field = new RkGui::IntField(nullptr, true, false);
      field->setRange(0, 10);
      field->setValue(3);
      expected = 3;
      widget.reset(field);
      read    = [field] { return double(field->getValue()); };
      changed = std::make_unique<QSignalSpy>(field, &RkGui::IntField::valueEditedByHand);
    } else {
      auto *camera = new CleanupCameraSettingsWidget();
      params.m_camera.setSize(TDimensionD(value, 2));
      camera->setFields(&params);
      widget.reset(camera);
      read = [camera] {
        CleanupParameters got;
        camera->getFields(&got);
        return got.m_camera.getSize().lx;
      };
      changed = std::make_unique<QSignalSpy>(
          camera, &CleanupCameraSettingsWidget::cleanupSettingsChanged);
    }
    QWidget *line = widget->findChild<QLineEdit *>();
    if (!line) line = widget.get();
    if (auto *box = widget->findChild<QDoubleSpinBox *>("cameraWidth")) line = box;
    QTest::keyClick(line, Qt::Key_Return);
    QCOMPARE(read(), expected);
    QCOMPARE(changed->count(), 0);
  }
};

QTEST_MAIN(FieldWidgetsTest)
#include "tst_fieldwidgets.moc"
