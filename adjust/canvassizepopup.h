#pragma once

// Canvas Size: the new width and height (absolute or relative) and the anchor
// of the current level of drawings; asks before cropping.

#include "dialogs.h"

#include "txshsimplelevel.h"

class PeggingWidget;
class QComboBox;
class QLabel;
class QPushButton;
class TMeasure;

namespace RkGui {
class CheckBox;
class DoubleLineEdit;
}  // namespace RkGui

class CanvasSizePopup final : public RkGui::Dialog {
  Q_OBJECT

  TXshSimpleLevelP m_sl;
  QLabel *m_currentXSize, *m_currentYSize;
  QComboBox *m_unit;
  RkGui::DoubleLineEdit *m_xSizeFld, *m_ySizeFld;
  RkGui::CheckBox *m_relative;
  PeggingWidget *m_pegging;
  TMeasure *m_xMeasure, *m_yMeasure;
  QPushButton *m_okBtn;
  QLabel *m_notice;

public:
  CanvasSizePopup();
  ~CanvasSizePopup() override;

  PeggingWidget *getPeggingWidget() const { return m_pegging; }

protected:
  void showEvent(QShowEvent *event) override;

public slots:
  void onOkBtn();
  void onSizeChanged();
  void onRelative(bool on);
  void onUnitChanged(int index);

private:
  // The current level when it is a raster level that can be resized; else null.
  static TXshSimpleLevel *resizableLevel();
  QString workingUnit() const;
  TPointD levelDpi() const;
  void showCurrentSize(bool labelsToo);
};
