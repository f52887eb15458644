#pragma once

// A field for a length or another measured value: the value is kept in the
// measure's main unit (inches for lengths) and shown in the unit the user
// chose for the measure ("level.lx", "camera.ly"...). A typed number may be
// followed by one of the measure's unit names ("3 cm"); a text that is no
// number falls back to the last value.

#include <QLineEdit>

#include <limits>
#include <string>

class TMeasure;
class TUnit;

namespace RkGui {

class MeasuredDoubleLineEdit : public QLineEdit {
  Q_OBJECT

public:
  explicit MeasuredDoubleLineEdit(QWidget *parent = nullptr);

  // An unknown measure shows the value as it is kept.
  void setMeasure(const std::string &measureName);
  std::string getMeasure() const { return m_measureName; }

  // In the measure's main unit; brought into the range.
  void setValue(double value);
  double getValue() const { return m_value; }

  // The range, in the main unit.
  void setRange(double minValue, double maxValue);
  void setDecimals(int decimals);
  int getDecimals() const { return m_decimals; }

signals:
  // The user confirmed a value that differs from the one before; confirming
  // the text shown, untouched, is no change.
  void valueChanged();

private slots:
  void onEditingFinished();

private:
  const TUnit *currentUnit() const;
  void showValue();

  std::string m_measureName;
  double m_value    = 0;
  double m_minValue = -(std::numeric_limits<double>::max)();
  double m_maxValue = (std::numeric_limits<double>::max)();
  int m_decimals    = 4;
  QString m_shownText;  // the text showValue showed
};

}  // namespace RkGui
