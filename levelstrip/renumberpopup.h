#pragma once

// Asks for the new number of the first selected frame ("Start:") and the
// step between the new numbers ("Step:"). Enter renumbers.

#include "dialogs.h"

#include <functional>

class QPushButton;

namespace RkGui {
class IntLineEdit;
}

class RenumberPopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  RenumberPopup();

  void setValues(int start, int step);
  // Each field read as a decimal int; a text that is no number gives 0.
  void getValues(int &start, int &step);

  // Runs in place of the modal loop while set (tests): it may fill the
  // fields and answers the dialog's result. Null restores the loop.
  using ExecHook = std::function<int(RenumberPopup *)>;
  static void setExecHook(ExecHook hook);

  // The hook when set; else a scripted answer asked by the window title
  // (button 1 renumbers, any other cancels); else, without a screen,
  // cancelled; else the modal loop.
  int exec() override;

private:
  QPushButton *m_okBtn;
  QPushButton *m_cancelBtn;
  RkGui::IntLineEdit *m_startFld;
  RkGui::IntLineEdit *m_stepFld;
};
