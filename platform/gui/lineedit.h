#pragma once

// The program's one-line text field: a plain line edit that shows its text
// as typed (never as rich text) and takes the program's style.

#include <QLineEdit>

namespace RkGui {

class LineEdit : public QLineEdit {
  Q_OBJECT

public:
  explicit LineEdit(QWidget *parent = nullptr);
  explicit LineEdit(const QString &contents, QWidget *parent = nullptr);
};

}  // namespace RkGui
