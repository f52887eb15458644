#pragma once

// A measured value with a slider beside its field: the value is kept in the
// measure's main unit (inches for lengths) and shown in the user's unit.
// The slider walks the range in a thousand steps.

#include <QWidget>

#include <string>

class QSlider;

namespace RkGui {

class MeasuredDoubleLineEdit;

class MeasuredDoubleField : public QWidget {
  Q_OBJECT

public:
  explicit MeasuredDoubleField(QWidget *parent = nullptr, bool isRollerHide = false);

  void setMeasure(const std::string &measureName);
  // In the main unit; brought into the range; emits nothing.
  void setValue(double value);
  double getValue() const;
  // In the main unit. A range that is not finite hides the slider.
  void setRange(double minValue, double maxValue);
  void setDecimals(int decimals);

  MeasuredDoubleLineEdit *lineEdit() const { return m_lineEdit; }
  QSlider *slider() const { return m_slider; }

signals:
  // The value changed by the user; isDragging while the slider is dragged.
  void valueChanged(bool isDragging);

private:
  int toSlider(double value) const;
  double fromSlider(int position) const;
  void updateSlider();

  MeasuredDoubleLineEdit *m_lineEdit;
  QSlider *m_slider = nullptr;
  double m_min = 0, m_max = 1;
};

}  // namespace RkGui
