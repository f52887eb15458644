#include "lineedit.h"

#include <QKeyEvent>

namespace RkGui {

LineEdit::LineEdit(QWidget *parent) : QLineEdit(parent) {}

LineEdit::LineEdit(const QString &contents, QWidget *parent) : QLineEdit(contents, parent) {}

void LineEdit::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) emit returnPressedNow();
  QLineEdit::keyPressEvent(event);
}

}  // namespace RkGui
