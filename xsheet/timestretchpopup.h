#pragma once

#include "dialogs.h"

#include <QMetaObject>

class QComboBox;
class QLabel;
class QPushButton;
class TSelection;

namespace RkGui {
class IntLineEdit;
}

// Re-times a block of rows to a new number of rows: the selected cells, the
// selected rows in every column, or the whole scene. Not modal; while shown
// it keeps both range fields at the current length.
class TimeStretchPopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  enum STRETCH_TYPE { eRegion = 0, eFrameRange = 1, eWholeXsheet = 2 };

  TimeStretchPopup();
  ~TimeStretchPopup() override;

public slots:
  void setCurrentStretchType(int index);
  void updateValues(TSelection *selection);
  void updateValues();
  void updateValues(TSelection *selection, TSelection *newSelection);
  void stretch();

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  QPushButton *m_okBtn;
  QPushButton *m_cancelBtn;
  QComboBox *m_stretchType;
  RkGui::IntLineEdit *m_newRangeFld;
  QLabel *m_oldRange;
  STRETCH_TYPE m_currentStretchType = eRegion;

  QMetaObject::Connection m_selectionChanged, m_selectionSwitched, m_xsheetChanged;
};
