#include "framenumberlineedit.h"

#include "preferences.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

bool frameFieldShowsLetters() {
  return Preferences::instance()->isShowFrameNumberWithLettersEnabled();
}

}  // namespace

FrameNumberLineEdit::FrameNumberLineEdit(QWidget *parent, TFrameId fId, bool acceptLetter)
    : QLineEdit(parent), m_acceptLetter(acceptLetter) {
  updateValidator();
  setValue(fId);
}

void FrameNumberLineEdit::updateValidator() {
  const bool withLetters = frameFieldShowsLetters();
  if (validator() && withLetters == m_withLetters) return;
  m_withLetters = withLetters;
  QString pattern;
  if (withLetters)
    pattern = "^[0-9]{1,3}[A-Ia-i]?$";
  else if (m_acceptLetter)
    pattern = "^[0-9]{1,4}[A-Za-z]?$";
  else
    pattern = "^[0-9]{1,4}$";
  const QValidator *old = validator();
  setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
  delete old;
}

void FrameNumberLineEdit::setValue(TFrameId fId) {
  updateValidator();
  QString text;
  if (m_withLetters) {
    const int number = fId.getNumber();
    text = QString::number(number / 10).rightJustified(3, QLatin1Char('0'));
    const int unit = number % 10;
    if (unit > 0) text += QChar('A' + unit - 1);
  } else
    text = QString::fromStdString(fId.expand(fId.getCurrentFormat()));
  setText(text);
  setCursorPosition(0);
}

TFrameId FrameNumberLineEdit::getValue() const {
  const QString typed = text().trimmed();
  if (frameFieldShowsLetters()) {
    static const QRegularExpression lettered("^([0-9]+)([A-Ia-i]?)$");
    const QRegularExpressionMatch m = lettered.match(typed);
    if (!m.hasMatch()) return TFrameId(-1);
    bool ok          = false;
    const int digits = m.captured(1).toInt(&ok);
    if (!ok || digits > 99999999) return TFrameId(-1);
    int number = digits * 10;
    if (!m.captured(2).isEmpty()) number += m.captured(2).toUpper()[0].unicode() - 'A' + 1;
    return TFrameId(number);
  }
  static const QRegularExpression plain("^([0-9]+)([A-Za-z]?)$");
  const QRegularExpressionMatch m = plain.match(typed);
  if (!m.hasMatch()) return TFrameId(-1);
  bool ok          = false;
  const int number = m.captured(1).toInt(&ok);
  if (!ok) return TFrameId(-1);
  return TFrameId(number, m.captured(2));
}

void FrameNumberLineEdit::focusInEvent(QFocusEvent *event) {
  updateValidator();
  QLineEdit::focusInEvent(event);
}
