#pragma once

// A one-line field for a decimal number within a range, the decimal twin of
// IntLineEdit: typing is limited to what can still become a number, and when
// editing finishes a number past either end is brought back to it and a text
// that is no number falls back to the last value. The value set is kept
// whole: while the text is the one shown for it, the field gives back that
// value, not its copy rounded to the decimals.

#include <QLineEdit>

#include <limits>

namespace RkGui {

class DoubleLineEdit : public QLineEdit {
  Q_OBJECT

public:
  DoubleLineEdit(QWidget *parent = nullptr, double value = 1.0,
                 double minValue = -(std::numeric_limits<double>::max)(),
                 double maxValue = (std::numeric_limits<double>::max)(), int decimals = 2);

  // Brought into the range; shown with the field's decimals.
  void setValue(double value);
  // The number typed, brought into the range; the value set while the text
  // is still the one shown for it, or when the text is no number.
  double getValue() const;

  void setRange(double minValue, double maxValue);
  void getRange(double &minValue, double &maxValue) const {
    minValue = m_minValue;
    maxValue = m_maxValue;
  }
  void setDecimals(int decimals);
  int getDecimals() const { return m_decimals; }

private slots:
  void onEditingFinished();

private:
  double m_minValue, m_maxValue;
  int m_decimals;
  double m_lastValue;
  QString m_shownText;  // the text setValue showed for m_lastValue
};

}  // namespace RkGui
