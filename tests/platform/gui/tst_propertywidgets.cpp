// The fields bound to one property each: what they write on an edit, what
// they show on a reload, and that a missing or foreign property is left alone.

#include "doublefield.h"
#include "propertywidgets.h"
#include "tproperty.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QtTest>

#include <memory>

namespace {

// Items "a", "b", "c"; current "b".
std::unique_ptr<TEnumProperty> makeChoice() {
  auto p = std::make_unique<TEnumProperty>("Choice");
  for (const wchar_t *v : {L"a", L"b", L"c"}) p->addValue(v);
  p->setValue(L"b");
  return p;
}

// Entries with texts and, where data is given, item data; filled as an
// owner fills it, with the box's signals blocked.
void fillCombo(QComboBox &combo, const QStringList &texts, const QStringList &data) {
  QSignalBlocker blocker(&combo);
  for (int i = 0; i < texts.size(); ++i) {
    if (data.isEmpty())
      combo.addItem(texts[i]);
    else
      combo.addItem(texts[i], data[i]);
  }
}

void typeInto(QWidget *field, const QString &text) {
  auto *edit = field->findChild<QLineEdit *>();
  QVERIFY(edit);
  edit->selectAll();
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Return);
}

QString shownText(QWidget *field) {
  auto *edit = field->findChild<QLineEdit *>();
  return edit ? edit->text() : QString();
}

}  // namespace

class PropertyWidgetsTest : public QObject {
  Q_OBJECT

private slots:
  // Choosing an entry writes its data when it has data, else its text; a
  // value that is no item selects the first item.
  void comboWrites_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("data");
    QTest::addColumn<int>("pick");
    QTest::addColumn<QString>("written");
    QTest::newRow("text without data") << QStringList{"a", "b", "c"} << QStringList() << 2 << "c";
    QTest::newRow("data whatever the text")
        << QStringList{"Third", "Second", "First"} << QStringList{"c", "b", "a"} << 2 << "a";
    QTest::newRow("no item: first") << QStringList{"b", "zz"} << QStringList() << 1 << "a";
  }
  void comboWrites() {
    QFETCH(QStringList, texts);
    QFETCH(QStringList, data);
    QFETCH(int, pick);
    QFETCH(QString, written);
    auto p = makeChoice();
    RkGui::PropertyComboBox combo(nullptr, p.get());
    fillCombo(combo, texts, data);
    combo.onPropertyChanged();
    QCOMPARE(QString::fromStdWString(p->getValue()), QString("b"));
    combo.setCurrentIndex(pick);
    QCOMPARE(QString::fromStdWString(p->getValue()), written);
  }

  // A reload finds the value among the data first, then the texts, both
  // exactly; when neither holds it the current entry stays.
  void comboReloads_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("data");
    QTest::addColumn<int>("current");
    QTest::newRow("data before text") << QStringList{"b", "x"} << QStringList{"y", "b"} << 1;
    QTest::newRow("text") << QStringList{"a", "b", "c"} << QStringList() << 1;
    QTest::newRow("neither: unchanged") << QStringList{"a", "c"} << QStringList() << 0;
    QTest::newRow("letter case counts") << QStringList{"A", "B"} << QStringList() << 0;
  }
  void comboReloads() {
    QFETCH(QStringList, texts);
    QFETCH(QStringList, data);
    QFETCH(int, current);
    auto p = makeChoice();
    RkGui::PropertyComboBox combo(nullptr, p.get());
    fillCombo(combo, texts, data);
    combo.onPropertyChanged();
    QCOMPARE(combo.currentIndex(), current);
  }

  // Emptying the list (an owner refilling it) has no choice to write.
  void comboClearedKeepsValue() {
    auto p = makeChoice();
    RkGui::PropertyComboBox combo(nullptr, p.get());
    fillCombo(combo, {"a", "b", "c"}, {});
    combo.onPropertyChanged();
    combo.clear();
    QCOMPARE(p->getValue(), std::wstring(L"b"));
  }

  void textWrittenOnEveryKeystroke() {
    TStringProperty p("Name", L"");
    RkGui::PropertyLineEdit edit(nullptr, &p);
    QTest::keyClick(&edit, Qt::Key_A);
    QCOMPARE(p.getValue(), std::wstring(L"a"));
    QTest::keyClick(&edit, Qt::Key_B);
    QCOMPARE(p.getValue(), std::wstring(L"ab"));
    p.setValue(L"reloaded");
    edit.onPropertyChanged();
    QCOMPARE(edit.text(), QString("reloaded"));
  }

  void flagToggledTwice_data() {
    QTest::addColumn<bool>("first");
    QTest::newRow("off") << false;
    QTest::newRow("on") << true;
  }
  void flagToggledTwice() {
    QFETCH(bool, first);
    TBoolProperty p("Alpha Channel", first);
    RkGui::PropertyCheckBox check("Alpha Channel", nullptr, &p);
    check.onPropertyChanged();
    QCOMPARE(check.isChecked(), first);
    check.click();
    QCOMPARE(p.getValue(), !first);
    check.click();
    QCOMPARE(p.getValue(), first);
  }

  // A typed value inside the property's range is written; one outside it
  // (a field given too wide a range) is refused and the field shows the
  // property again. A property without a top limit takes any value above
  // its minimum.
  void numbersWritten_data() {
    QTest::addColumn<bool>("isReal");
    QTest::addColumn<bool>("maxLimited");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("written");
    QTest::addColumn<QString>("shown");
    QTest::newRow("int inside") << false << true << "7" << 7.0 << "7";
    QTest::newRow("int above the range") << false << true << "50" << 3.0 << "3";
    QTest::newRow("int without top limit") << false << false << "50" << 50.0 << "50";
    QTest::newRow("real inside") << true << true << "2.5" << 2.5 << "2.50";
    QTest::newRow("real above the range") << true << true << "50" << 3.0 << "3.00";
    QTest::newRow("real without top limit") << true << false << "50" << 50.0 << "50.00";
  }
  void numbersWritten() {
    QFETCH(bool, isReal);
    QFETCH(bool, maxLimited);
    QFETCH(QString, typed);
    QFETCH(double, written);
    QFETCH(QString, shown);
    if (isReal) {
      TDoubleProperty p("Gamma", 0.0, 10.0, 3.0, maxLimited);
      RkGui::PropertyDoubleField field(nullptr, &p);
      field.setRange(0.0, 100.0);
      field.onPropertyChanged();
      QCOMPARE(shownText(&field), QString("3.00"));
      typeInto(&field, typed);
      QCOMPARE(p.getValue(), written);
      QCOMPARE(shownText(&field), shown);
    } else {
      TIntProperty p("Quality", 0, 10, 3, maxLimited);
      RkGui::PropertyIntField field(nullptr, &p);
      field.setRange(0, 100);
      field.onPropertyChanged();
      QCOMPARE(shownText(&field), QString("3"));
      typeInto(&field, typed);
      QCOMPARE(double(p.getValue()), written);
      QCOMPARE(shownText(&field), shown);
    }
  }

  // Every operation of a field without a property, or with one of another
  // kind, leaves everything as it was.
  void foreignPropertyUntouched_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("null");
    for (const char *kind : {"choice", "flag", "text", "int", "real"}) {
      QTest::newRow(qPrintable(QString("%1, none").arg(kind))) << kind << true;
      QTest::newRow(qPrintable(QString("%1, other kind").arg(kind))) << kind << false;
    }
  }
  void foreignPropertyUntouched() {
    QFETCH(QString, kind);
    QFETCH(bool, null);
    // The whole and real fields each get the other's range property.
    std::unique_ptr<TProperty> other;
    if (kind == "int")
      other = std::make_unique<TDoubleProperty>("Other", 0.0, 100.0, 1.0);
    else if (kind == "real")
      other = std::make_unique<TIntProperty>("Other", 0, 100, 1);
    else if (kind == "text")
      other = std::make_unique<TStyleIndexProperty>("Other", L"1");
    else
      other = std::make_unique<TStringProperty>("Other", L"1");
    TProperty *p            = null ? nullptr : other.get();
    const std::string before = other->getValueAsString();

    std::unique_ptr<QWidget> widget;
    if (kind == "choice") {
      auto *combo = new RkGui::PropertyComboBox(nullptr, p);
      widget.reset(combo);
      fillCombo(*combo, {"x", "y"}, {});
      combo->onPropertyChanged();
      combo->setCurrentIndex(1);
      combo->onCurrentIndexChanged("y");
    } else if (kind == "flag") {
      auto *check = new RkGui::PropertyCheckBox("Flag", nullptr, p);
      widget.reset(check);
      check->onPropertyChanged();
      check->click();
      QVERIFY(check->isChecked());
    } else if (kind == "text") {
      auto *edit = new RkGui::PropertyLineEdit(nullptr, p);
      widget.reset(edit);
      edit->onPropertyChanged();
      QTest::keyClick(edit, Qt::Key_Z);
      QCOMPARE(edit->text(), QString("z"));
    } else if (kind == "int") {
      auto *field = new RkGui::PropertyIntField(nullptr, p);
      widget.reset(field);
      field->setRange(0, 100);
      field->onPropertyChanged();
      typeInto(field, "42");
      QCOMPARE(field->getValue(), 42);
    } else {
      auto *field = new RkGui::PropertyDoubleField(nullptr, p);
      widget.reset(field);
      field->setRange(0.0, 100.0);
      field->onPropertyChanged();
      typeInto(field, "42");
      QCOMPARE(field->getValue(), 42.0);
    }
    QCOMPARE(other->getValueAsString(), before);
  }

  // The slider works in steps of the last decimal; a range wider than its
  // positions cuts the slider, never the typed value.
  void doubleFieldSlider_data() {
    QTest::addColumn<double>("minValue");
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("position");
    QTest::newRow("unit range") << 0.0 << 1.0 << 0.5 << 50;
    QTest::newRow("negative") << -2.0 << 2.0 << -1.25 << -125;
    QTest::newRow("wider than the slider") << -1e12 << 1e12 << 1e11 << 2147483647;
  }
  void doubleFieldSlider() {
    QFETCH(double, minValue);
    QFETCH(double, maxValue);
    QFETCH(double, value);
    QFETCH(int, position);
    RkGui::DoubleField field(nullptr, false, 2);
    QSignalSpy changed(&field, &RkGui::DoubleField::valueChanged);
    field.setRange(minValue, maxValue);
    field.setValue(value);
    QCOMPARE(field.getValue(), value);
    QCOMPARE(changed.size(), 0);
    auto *slider = field.findChild<QSlider *>();
    QVERIFY(slider);
    QCOMPARE(slider->value(), position);

    slider->setValue(slider->minimum());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), false);
    QCOMPARE(field.getValue(), std::max(minValue, slider->minimum() / 100.0));
  }
};

QTEST_MAIN(PropertyWidgetsTest)
#include "tst_propertywidgets.moc"
