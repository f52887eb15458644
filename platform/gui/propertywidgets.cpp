#include "propertywidgets.h"

#include "tproperty.h"

#include <algorithm>

namespace RkGui {

// PropertyComboBox ----------------------------------------------------------

PropertyComboBox::PropertyComboBox(QWidget *parent, TProperty *property)
    : QComboBox(parent), PropertyWidget(property) {
  connect(this, &QComboBox::currentTextChanged, this, &PropertyComboBox::onCurrentIndexChanged);
  setMaximumHeight(20);
}

void PropertyComboBox::onCurrentIndexChanged(const QString &) {
  auto *p = dynamic_cast<TEnumProperty *>(m_property);
  // Without a current entry (a list being cleared or refilled) there is no
  // choice to write; a property without items can take none.
  if (!p || currentIndex() < 0 || p->getCount() == 0) return;
  const QVariant data = currentData();
  const std::wstring value =
      (data.isValid() ? data.toString() : currentText()).toStdWString();
  if (value == p->getValue()) return;
  p->setIndex(std::max(0, p->indexOf(value)));
}

void PropertyComboBox::onPropertyChanged() {
  auto *p = dynamic_cast<TEnumProperty *>(m_property);
  if (!p) return;
  const QString value = QString::fromStdWString(p->getValue());
  int index           = findData(value, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index < 0) index = findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index >= 0 && index < count()) setCurrentIndex(index);
}

// PropertyCheckBox ----------------------------------------------------------

PropertyCheckBox::PropertyCheckBox(const QString &text, QWidget *parent, TProperty *property)
    : CheckBox(text, parent), PropertyWidget(property) {
  connect(this, &QCheckBox::stateChanged, this, &PropertyCheckBox::onStateChanged);
  setMaximumHeight(20);
}

void PropertyCheckBox::onStateChanged(int) {
  auto *p = dynamic_cast<TBoolProperty *>(m_property);
  if (!p) return;
  if (p->getValue() != isChecked()) p->setValue(isChecked());
}

void PropertyCheckBox::onPropertyChanged() {
  auto *p = dynamic_cast<TBoolProperty *>(m_property);
  if (!p) return;
  setChecked(p->getValue());
}

// PropertyLineEdit ----------------------------------------------------------

PropertyLineEdit::PropertyLineEdit(QWidget *parent, TProperty *property)
    : LineEdit(parent), PropertyWidget(property) {
  connect(this, &QLineEdit::textChanged, this, &PropertyLineEdit::onTextChanged);
  setMaximumSize(100, 20);
}

void PropertyLineEdit::onTextChanged(const QString &text) {
  auto *p = dynamic_cast<TStringProperty *>(m_property);
  if (!p) return;
  const std::wstring value = text.toStdWString();
  if (p->getValue() != value) p->setValue(value);
}

void PropertyLineEdit::onPropertyChanged() {
  auto *p = dynamic_cast<TStringProperty *>(m_property);
  if (!p) return;
  setText(QString::fromStdWString(p->getValue()));
}

// PropertyIntField ----------------------------------------------------------

PropertyIntField::PropertyIntField(QWidget *parent, TProperty *property)
    : IntField(parent, true, true), PropertyWidget(property) {
  connect(this, &IntField::valueChanged, this, &PropertyIntField::onValueChanged);
}

void PropertyIntField::onValueChanged(bool) {
  auto *p = dynamic_cast<TIntProperty *>(m_property);
  if (!p) return;
  // An exception must not leave a slot: Qt's event loop cannot carry it.
  try {
    p->setValue(getValue());
  } catch (const RangeError &) {
    setValue(p->getValue());
  }
}

void PropertyIntField::onPropertyChanged() {
  auto *p = dynamic_cast<TIntProperty *>(m_property);
  if (!p) return;
  setValue(p->getValue());
}

// PropertyDoubleField -------------------------------------------------------

PropertyDoubleField::PropertyDoubleField(QWidget *parent, TProperty *property)
    : DoubleField(parent, true, 2), PropertyWidget(property) {
  connect(this, &DoubleField::valueChanged, this, &PropertyDoubleField::onValueChanged);
}

void PropertyDoubleField::onValueChanged(bool) {
  auto *p = dynamic_cast<TDoubleProperty *>(m_property);
  if (!p) return;
  try {
    p->setValue(getValue());
  } catch (const RangeError &) {
    setValue(p->getValue());
  }
}

void PropertyDoubleField::onPropertyChanged() {
  auto *p = dynamic_cast<TDoubleProperty *>(m_property);
  if (!p) return;
  setValue(p->getValue());
}

}  // namespace RkGui
