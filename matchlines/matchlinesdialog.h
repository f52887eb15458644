#pragma once

// "Apply Match Lines": how the inks of the match lines are used in the target
// level and how the lines stack against the target's own.

#include "dialogs.h"

class QButtonGroup;
class QPushButton;
class QRadioButton;
class QShowEvent;
class TPalette;
class TPaletteHandle;
class TXsheet;

namespace RkGui {
class IntField;
class StyleIndexLineEdit;
}  // namespace RkGui

class MatchlinesDialog final : public RkGui::Dialog {
  Q_OBJECT

  QRadioButton *m_button1, *m_button2, *m_button3;
  RkGui::StyleIndexLineEdit *m_inkIndex;
  RkGui::IntField *m_inkPrevalence;
  TPaletteHandle *m_pltHandle;
  QPushButton *m_lup_noGapButton, *m_rup_noGapButton, *m_lup_gapButton, *m_rup_gapButton;
  QButtonGroup *m_lineStackGroup;
  TXsheet *m_currentXsheet = nullptr;

public:
  MatchlinesDialog();

  // Loads the last choices for the target palette and runs the dialog;
  // Accepted (1) when "Apply" was pressed.
  int exec(TPalette *plt);
  // -1 add match-line inks, -2 merge inks, else the style index to use.
  int getInkIndex() const;
  int getInkPrevalence() const;

public slots:
  void accept() override;

protected:
  void showEvent(QShowEvent *event) override;

private slots:
  void onChooseInkClicked(bool value);
  void onLineStackButtonPressed(int id);
  void onInkPrevalenceChanged(bool isDragging);
};
