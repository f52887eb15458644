#include "intlineedit.h"

#include <QIntValidator>

#include <algorithm>

namespace RkGui {

IntLineEdit::IntLineEdit(QWidget *parent, int value, int minValue, int maxValue, int showedDigits)
    : QLineEdit(parent)
    , m_minValue(std::min(minValue, maxValue))
    , m_maxValue(std::max(minValue, maxValue))
    , m_showedDigits(showedDigits)
    , m_lastValue(value) {
  setValidator(new QIntValidator(m_minValue, m_maxValue, this));
  // Runs before the owner's own editingFinished slots, connected later.
  connect(this, &QLineEdit::editingFinished, this, &IntLineEdit::onEditingFinished);
  setValue(value);
}

void IntLineEdit::setValue(int value) {
  value       = std::clamp(value, m_minValue, m_maxValue);
  m_lastValue = value;
  QString text = QString::number(value);
  if (m_showedDigits > 0) {
    const bool negative = value < 0;
    QString digits      = negative ? text.mid(1) : text;
    while (digits.size() < m_showedDigits) digits.prepend(QLatin1Char('0'));
    text = negative ? QLatin1Char('-') + digits : digits;
  }
  if (text != this->text()) setText(text);
  setCursorPosition(0);
}

int IntLineEdit::getValue() const {
  bool ok            = false;
  const qlonglong v  = text().trimmed().toLongLong(&ok);
  if (!ok) return m_lastValue;
  return int(std::clamp<qlonglong>(v, m_minValue, m_maxValue));
}

void IntLineEdit::setRange(int minValue, int maxValue) {
  m_minValue = std::min(minValue, maxValue);
  m_maxValue = std::max(minValue, maxValue);
  if (auto *v = qobject_cast<QIntValidator *>(const_cast<QValidator *>(validator())))
    v->setRange(m_minValue, m_maxValue);
  setValue(getValue());
}

void IntLineEdit::onEditingFinished() { setValue(getValue()); }

}  // namespace RkGui
