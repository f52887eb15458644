#pragma once

// A real-number field: a line edit limited to a range and shown with a fixed
// number of decimals, with a slider beside it unless the slider is hidden.
// The decimal twin of IntField.

#include <QWidget>

class QSlider;

namespace RkGui {

class DoubleLineEdit;

class DoubleField : public QWidget {
  Q_OBJECT

public:
  // isRollerHide: no slider; decimals: the digits shown after the point,
  // which are also the slider's steps.
  DoubleField(QWidget *parent = nullptr, bool isRollerHide = true, int decimals = 2);

  void setRange(double minValue, double maxValue);
  void getRange(double &minValue, double &maxValue) const;
  void setDecimals(int decimals);
  int getDecimals() const;
  // Brought into the range; emits nothing.
  void setValue(double value);
  double getValue() const;

signals:
  // The value changed by the user; isDragging while the slider is dragged.
  void valueChanged(bool isDragging);
  // The user typed a value and confirmed it. Neither this nor valueChanged
  // is emitted when the confirmed value is the one shown before.
  void valueEditedByHand();

private:
  void updateSlider();
  double sliderScale() const;

  DoubleLineEdit *m_lineEdit;
  double m_value = 0;  // what the field showed last
  QSlider *m_slider = nullptr;
};

}  // namespace RkGui
