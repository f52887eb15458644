#include "doublelineedit.h"

#include <QDoubleValidator>

#include <algorithm>
#include <cmath>

namespace RkGui {

DoubleLineEdit::DoubleLineEdit(QWidget *parent, double value, double minValue, double maxValue,
                               int decimals)
    : QLineEdit(parent)
    , m_minValue(std::min(minValue, maxValue))
    , m_maxValue(std::max(minValue, maxValue))
    , m_decimals(std::max(0, decimals))
    , m_lastValue(value) {
  auto *validator = new QDoubleValidator(m_minValue, m_maxValue, m_decimals, this);
  // The C locale: a scene written on one system reads the same on another.
  validator->setLocale(QLocale::c());
  validator->setNotation(QDoubleValidator::StandardNotation);
  setValidator(validator);
  connect(this, &QLineEdit::editingFinished, this, &DoubleLineEdit::onEditingFinished);
  setValue(value);
}

void DoubleLineEdit::setValue(double value) {
  if (!std::isfinite(value)) value = m_lastValue;
  value       = std::clamp(value, m_minValue, m_maxValue);
  m_lastValue = value;
  const QString text = QString::number(value, 'f', m_decimals);
  m_shownText        = text;
  if (text != this->text()) setText(text);
  setCursorPosition(0);
}

double DoubleLineEdit::getValue() const {
  if (text() == m_shownText) return m_lastValue;
  bool ok        = false;
  const double v = QLocale::c().toDouble(text().trimmed(), &ok);
  if (!ok || !std::isfinite(v)) return m_lastValue;
  return std::clamp(v, m_minValue, m_maxValue);
}

void DoubleLineEdit::setRange(double minValue, double maxValue) {
  m_minValue = std::min(minValue, maxValue);
  m_maxValue = std::max(minValue, maxValue);
  if (auto *v = qobject_cast<QDoubleValidator *>(const_cast<QValidator *>(validator())))
    v->setRange(m_minValue, m_maxValue, m_decimals);
  setValue(getValue());
}

void DoubleLineEdit::setDecimals(int decimals) {
  m_decimals = std::max(0, decimals);
  if (auto *v = qobject_cast<QDoubleValidator *>(const_cast<QValidator *>(validator())))
    v->setDecimals(m_decimals);
  setValue(getValue());
}

void DoubleLineEdit::onEditingFinished() {
  // Nothing typed: the value stays as it was, unrounded.
  if (text() == m_shownText) return;
  setValue(getValue());
}

}  // namespace RkGui
