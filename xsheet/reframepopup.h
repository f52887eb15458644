#pragma once

#include "dialogs.h"

class QLabel;
class QWidget;

namespace RkGui {
class IntLineEdit;
}

// Asks the step and the number of empty inbetweens of "Reframe with Empty
// Inbetweens"; the values stay from one use to the next.
class ReframePopup final : public RkGui::Dialog {
  Q_OBJECT

  RkGui::IntLineEdit *m_step;
  RkGui::IntLineEdit *m_blank;
  QWidget *m_blankFieldContainer;
  QWidget *m_blankCellCountContainer;
  QLabel *m_blankCellCountLbl;

public:
  ReframePopup();
  ~ReframePopup() override;

  // Set by the caller before running the dialog.
  void showInsertBlankField(bool show);
  // blank is -1 when the empty-cell field is hidden: no empty cells wanted.
  void getValues(int &step, int &blank) const;

  // A queued scripted answer (its button: 1 OK, else cancel) is taken
  // without showing the dialog; returns 0 when cancelled.
  int exec() override;

public slots:
  void updateBlankCellCount();

protected:
  void showEvent(QShowEvent *event) override;
};
