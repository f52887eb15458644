#pragma once

// The program's check box: a plain check box that takes the program's style
// (the style sheet addresses it by this class name).

#include <QCheckBox>

namespace RkGui {

class CheckBox : public QCheckBox {
  Q_OBJECT

public:
  explicit CheckBox(QWidget *parent = nullptr);
  explicit CheckBox(const QString &text, QWidget *parent = nullptr);
};

}  // namespace RkGui
