#pragma once

// The Palette Gizmo: one button press runs one colour operation on the
// selected styles of the current level palette.

#include "dialogs.h"

#include <QWidget>

namespace RkGui {
class ColorField;
class DoubleLineEdit;
}  // namespace RkGui

// "+" and "-" around an amount: the field holds the magnitude, the button the
// sign.
class PlusMinusControl : public QWidget {
  Q_OBJECT
  RkGui::DoubleLineEdit *m_valueLineEdit;

public:
  // Amounts from 0 to maxValue; withPercent adds a "%" label.
  PlusMinusControl(double maxValue, bool withPercent, QWidget *parent);

signals:
  void adjust(double value);

protected slots:
  void onClickedPlus();
  void onClickedMinus();
};

// The scale control of a row, in percent.
class ValueAdjuster final : public PlusMinusControl {
  Q_OBJECT

public:
  explicit ValueAdjuster(QWidget *parent = nullptr) : PlusMinusControl(1000, true, parent) {}
};

// The shift control of a row: degrees for the hue, points for the others.
class ValueShifter final : public PlusMinusControl {
  Q_OBJECT

public:
  ValueShifter(bool isHue, QWidget *parent = nullptr)
      : PlusMinusControl(isHue ? 360 : 100, false, parent) {}
};

class ColorFader final : public QWidget {
  Q_OBJECT
  RkGui::DoubleLineEdit *m_valueLineEdit;

public:
  explicit ColorFader(const QString &name, QWidget *parent = nullptr);

signals:
  void valueChanged(double value);

protected slots:
  void onClicked();
};

class PltGizmoPopup final : public RkGui::Dialog {
  Q_OBJECT
  RkGui::ColorField *m_colorFld;

public:
  PltGizmoPopup();

public slots:
  void adjustV(double value);
  void adjustS(double value);
  void adjustH(double value);
  void adjustT(double value);
  void shiftV(double value);
  void shiftS(double value);
  void shiftH(double value);
  void shiftT(double value);
  void fullMatte();
  void zeroMatte();
  void onBlend();
  void onFade(double value);
};
