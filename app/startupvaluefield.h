#pragma once

#include <QLineEdit>

#include <string>

// A number field of the start-up dialog. The value is kept in the main unit
// of the field's measure (inches for "camera.lx") and shown in the measure's
// current unit; without a measure it is shown as it is. valueChanged() comes
// only from the user's edits, so fields that set each other never loop.
// A typed number is kept as it is, zero and negatives included: whoever uses
// the value says what is wrong with it, the field never changes it silently.
class StartupValueField final : public QLineEdit {
  Q_OBJECT

public:
  // decimals < 0 shows the shortest text of the value.
  explicit StartupValueField(QWidget *parent, double value = 0, int decimals = -1);

  void setDecimals(int decimals);
  // A measure of TMeasureManager; empty: no conversion. Shows the value
  // again in the measure's current unit.
  void setMeasure(const std::string &measureName);

  double getValue() const { return m_value; }
  void setValue(double value);

signals:
  void valueChanged();

private:
  void onEditingFinished();
  void showValue();
  double toShown(double value) const;
  double fromShown(double shown) const;

  double m_value;
  int m_decimals;
  std::string m_measureName;
};
