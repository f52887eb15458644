#pragma once

// The program's one-line text field: a plain line edit that shows its text
// as typed (never as rich text) and takes the program's style.

#include <QLineEdit>

class QKeyEvent;

namespace RkGui {

class LineEdit : public QLineEdit {
  Q_OBJECT

public:
  explicit LineEdit(QWidget *parent = nullptr);
  explicit LineEdit(const QString &contents, QWidget *parent = nullptr);

signals:
  // Return or Enter was pressed, before the field's own handling (which a
  // validator may refuse): dialogs press their OK button on it.
  void returnPressedNow();

protected:
  void keyPressEvent(QKeyEvent *event) override;
};

}  // namespace RkGui
