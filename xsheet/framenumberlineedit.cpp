#include "framenumberlineedit.h"

#include "preferences.h"

#include <QRegExp>
#include <QRegExpValidator>

#include <limits>

namespace framenumberlineedit {

bool showsLetters() { return Preferences::instance()->isShowFrameNumberWithLettersEnabled(); }

QRegExp projectFrameRegExp() {
  return QRegExp(QString("^%1$").arg(TFilePath::fidRegExpStr()));
}

}  // namespace framenumberlineedit

FrameNumberLineEdit::FrameNumberLineEdit(QWidget *parent, TFrameId fId, bool acceptLetter)
    : RkGui::LineEdit(parent) {
  if (acceptLetter) {
    m_regexpValidator =
        new QRegExpValidator(framenumberlineedit::projectFrameRegExp(), this);
    TProjectManager::instance()->addListener(this);
    m_listening = true;
  } else
    m_regexpValidator = new QRegExpValidator(QRegExp("^\\d{1,4}$"), this);
  m_regexpValidator_alt = new QRegExpValidator(QRegExp("^\\d{1,3}[A-Ia-i]?$"), this);
  updateValidator();
  updateSize();
  setValue(fId);
}

// The project manager outlives every field: a dead one must leave its list.
FrameNumberLineEdit::~FrameNumberLineEdit() {
  if (m_listening) TProjectManager::instance()->removeListener(this);
}

void FrameNumberLineEdit::updateValidator() {
  setValidator(framenumberlineedit::showsLetters() ? m_regexpValidator_alt : m_regexpValidator);
}

void FrameNumberLineEdit::updateSize() {
  const FilePathProperties &fpProp =
      TProjectManager::instance()->getCurrentProject()->getFilePathProperties();
  int width;
  if (fpProp.m_useStandard)
    width = 60;
  else if (fpProp.m_letterCountForSuffix != 0)
    width = 12 * fpProp.m_letterCountForSuffix + 48;
  else
    width = 108;
  setFixedWidth(width);
  updateGeometry();
}

void FrameNumberLineEdit::setValue(TFrameId fId) {
  QString text;
  if (framenumberlineedit::showsLetters()) {
    const int number = fId.getNumber();
    text             = QString::number(number / 10).rightJustified(3, QLatin1Char('0'));
    const int unit   = number % 10;
    if (unit > 0) text += QChar('A' + unit - 1);
  } else
    text = QString::fromStdString(fId.expand(TFrameId::FOUR_ZEROS));
  setText(text);
  setCursorPosition(0);
}

TFrameId FrameNumberLineEdit::getValue() const {
  const QString str = text();
  if (framenumberlineedit::showsLetters()) {
    // An empty field has no last character to read.
    if (str.isEmpty()) return TFrameId(TFrameId::EMPTY_FRAME);
    const QChar last = str.at(str.size() - 1);
    const bool whole = last.isDigit();
    // Text set from outside can hold more digits than a frame number takes.
    const qlonglong shown = (whole ? str : str.left(str.size() - 1)).toLongLong();
    if (shown > std::numeric_limits<int>::max() / 10 - 1) return TFrameId(TFrameId::EMPTY_FRAME);
    int number = int(shown) * 10;
    if (!whole) {
      const ushort letter = last.toUpper().unicode();
      if (letter >= 'A' && letter <= 'I') number += letter - 'A' + 1;
    }
    return TFrameId(int(number), QString(), 4, '.');
  }
  QRegExp rx = framenumberlineedit::projectFrameRegExp();
  if (!rx.exactMatch(str)) return TFrameId(TFrameId::EMPTY_FRAME);
  bool ok          = false;
  const int number = rx.cap(1).toInt(&ok);
  if (!ok) return TFrameId(TFrameId::EMPTY_FRAME);
  return TFrameId(number, rx.cap(2), 4, '.');
}

void FrameNumberLineEdit::onProjectSwitched() {
  m_regexpValidator->setRegExp(framenumberlineedit::projectFrameRegExp());
  updateValidator();
  updateSize();
}

void FrameNumberLineEdit::onProjectChanged() { onProjectSwitched(); }

// The base's focus-in is skipped on purpose: the text is only remembered.
void FrameNumberLineEdit::focusInEvent(QFocusEvent *) { m_textOnFocusIn = text(); }

void FrameNumberLineEdit::focusOutEvent(QFocusEvent *event) {
  if (text().isEmpty()) setText(m_textOnFocusIn);
  RkGui::LineEdit::focusOutEvent(event);
}

void FrameNumberLineEdit::showEvent(QShowEvent *) { updateValidator(); }
