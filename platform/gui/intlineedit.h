#pragma once

// A one-line field for a whole number within a range. Typing is limited to
// what can still become a number of the range; when editing finishes, a
// number past either end is brought back to it and a text that is no number
// falls back to the last value.

#include <QLineEdit>

#include <limits>

namespace RkGui {

class IntLineEdit : public QLineEdit {
  Q_OBJECT

public:
  IntLineEdit(QWidget *parent = nullptr, int value = 1, int minValue = -(std::numeric_limits<int>::max)(),
              int maxValue = (std::numeric_limits<int>::max)(), int showedDigits = 0);

  // Brought into the range; shown with at least showedDigits digits.
  void setValue(int value);
  // The number shown, brought into the range; the last value set when the
  // text is no number.
  int getValue() const;

  void setRange(int minValue, int maxValue);
  void setBottomRange(int minValue) { setRange(minValue, m_maxValue); }
  void setTopRange(int maxValue) { setRange(m_minValue, maxValue); }
  int getMinValue() const { return m_minValue; }
  int getMaxValue() const { return m_maxValue; }

private slots:
  void onEditingFinished();

private:
  int m_minValue, m_maxValue;
  int m_showedDigits;
  int m_lastValue;
};

}  // namespace RkGui
