#pragma once

// A whole-number field: a line edit limited to a range, with a slider beside
// it unless the slider is hidden.

#include <QWidget>

class QSlider;

namespace RkGui {

class IntLineEdit;

class IntField : public QWidget {
  Q_OBJECT

public:
  // isMaxRangeLimited: typed numbers above the maximum are brought back to
  // it (else only the slider stops there); isRollerHide: no slider.
  IntField(QWidget *parent = nullptr, bool isMaxRangeLimited = true, bool isRollerHide = true);

  void setRange(int minValue, int maxValue);
  int getMinValue() const;
  int getMaxValue() const;
  // Brought into the range; emits nothing.
  void setValue(int value);
  int getValue() const;

signals:
  // The value changed by the user; isDragging while the slider is dragged.
  void valueChanged(bool isDragging);
  // The user typed a value and confirmed it. Neither this nor valueChanged
  // is emitted when the confirmed value is the one shown before.
  void valueEditedByHand();

private:
  IntLineEdit *m_lineEdit;
  int m_value = 0;  // what the field showed last
  QSlider *m_slider = nullptr;
  bool m_isMaxRangeLimited;
};

}  // namespace RkGui
