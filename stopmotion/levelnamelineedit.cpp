#include "levelnamelineedit.h"

#include <QRegExp>
#include <QRegExpValidator>

LevelNameLineEdit::LevelNameLineEdit(QWidget *parent) : RkGui::LineEdit(parent) {
  setValidator(new QRegExpValidator(QRegExp("[^\\\\/:?*.\"<>|]+"), this));
  setObjectName("LargeSizedText");
  connect(this, SIGNAL(editingFinished()), this, SLOT(onEditingFinished()));
}

// The base's focus-in is skipped on purpose: the text is only remembered.
void LevelNameLineEdit::focusInEvent(QFocusEvent *) { m_textOnFocusIn = text(); }

void LevelNameLineEdit::onEditingFinished() {
  if (text() != m_textOnFocusIn) emit levelNameEdited();
}
