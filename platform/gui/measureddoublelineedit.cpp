#include "measureddoublelineedit.h"

#include "tunit.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace RkGui {

MeasuredDoubleLineEdit::MeasuredDoubleLineEdit(QWidget *parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::editingFinished, this, &MeasuredDoubleLineEdit::onEditingFinished);
  showValue();
}

const TUnit *MeasuredDoubleLineEdit::currentUnit() const {
  TMeasure *measure = TMeasureManager::instance()->get(m_measureName);
  return measure ? measure->getCurrentUnit() : nullptr;
}

void MeasuredDoubleLineEdit::setMeasure(const std::string &measureName) {
  m_measureName = measureName;
  showValue();
}

void MeasuredDoubleLineEdit::setValue(double value) {
  if (!std::isfinite(value)) return;
  m_value = std::clamp(value, m_minValue, m_maxValue);
  showValue();
}

void MeasuredDoubleLineEdit::setRange(double minValue, double maxValue) {
  m_minValue = std::min(minValue, maxValue);
  m_maxValue = std::max(minValue, maxValue);
  setValue(m_value);
}

void MeasuredDoubleLineEdit::setDecimals(int decimals) {
  m_decimals = std::max(0, decimals);
  showValue();
}

void MeasuredDoubleLineEdit::showValue() {
  const TUnit *unit = currentUnit();
  const double shown = unit ? unit->convertTo(m_value) : m_value;
  const QString text = QString::number(shown, 'f', m_decimals);
  m_shownText        = text;
  if (text != this->text()) setText(text);
  setCursorPosition(0);
}

void MeasuredDoubleLineEdit::onEditingFinished() {
  // The text shown is a rounded copy of the value: read back, it would
  // change the value nobody edited.
  if (text() == m_shownText) return;
  // A number, then optionally a unit name of the measure.
  static const QRegularExpression form(
      "^\\s*([-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?)\\s*([^\\s\\d].*)?$");
  const QRegularExpressionMatch match = form.match(text());
  bool ok            = false;
  const double typed = match.hasMatch() ? QLocale::c().toDouble(match.captured(1), &ok) : 0.0;
  const TUnit *unit  = currentUnit();
  if (ok && match.lastCapturedIndex() >= 2 && !match.captured(2).trimmed().isEmpty()) {
    TMeasure *measure = TMeasureManager::instance()->get(m_measureName);
    unit = measure ? measure->getUnit(match.captured(2).trimmed().toStdWString()) : nullptr;
    ok   = unit != nullptr;
  }
  if (!ok || !std::isfinite(typed)) {
    showValue();
    return;
  }
  const double value = std::clamp(unit ? unit->convertFrom(typed) : typed, m_minValue, m_maxValue);
  if (!std::isfinite(value)) {
    showValue();
    return;
  }
  const bool changed = value != m_value;
  m_value            = value;
  showValue();
  if (changed) emit valueChanged();
}

}  // namespace RkGui
