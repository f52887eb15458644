#include "startupvaluefield.h"

#include "tunit.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

const TUnit *currentUnit(const std::string &measureName) {
  if (measureName.empty()) return nullptr;
  const TMeasure *measure = TMeasureManager::instance()->get(measureName);
  return measure ? measure->getCurrentUnit() : nullptr;
}

}  // namespace

StartupValueField::StartupValueField(QWidget *parent, double value, int decimals)
    : QLineEdit(parent)
    , m_value(value)
    , m_decimals(decimals) {
  // Keys that can't make a number are refused as they are typed.
  const QRegularExpression number("[+-]?\\d*\\.?\\d*([eE][+-]?\\d*)?");
  setValidator(new QRegularExpressionValidator(number, this));
  connect(this, &QLineEdit::editingFinished, this, &StartupValueField::onEditingFinished);
  showValue();
}

void StartupValueField::setDecimals(int decimals) {
  m_decimals = decimals;
  showValue();
}

void StartupValueField::setMeasure(const std::string &measureName) {
  m_measureName = measureName;
  showValue();
}

void StartupValueField::setValue(double value) {
  m_value = value;
  showValue();
}

double StartupValueField::toShown(double value) const {
  const TUnit *unit = currentUnit(m_measureName);
  return unit ? unit->convertTo(value) : value;
}

double StartupValueField::fromShown(double shown) const {
  const TUnit *unit = currentUnit(m_measureName);
  return unit ? unit->convertFrom(shown) : shown;
}

void StartupValueField::showValue() {
  const double shown = toShown(m_value);
  setText(m_decimals < 0 ? QString::number(shown) : QString::number(shown, 'f', m_decimals));
}

void StartupValueField::onEditingFinished() {
  // Return and the loss of focus both end an edit: only the first counts.
  if (!isModified()) return;
  setModified(false);
  bool ok            = false;
  const double shown = text().trimmed().toDouble(&ok);
  // Nothing that reads as a number was typed ("", "-", "."): the value stays.
  if (!ok) {
    showValue();
    return;
  }
  m_value = fromShown(shown);
  showValue();
  emit valueChanged();
}
