#pragma once

// Asks for the range and step of frames to add to the current level: "From
// Frame:", "To Frame:", "Step:". It checks nothing: the values go to the
// command as typed.

#include "dialogs.h"

#include <functional>

class QPushButton;

namespace RkGui {
class IntLineEdit;
}

class AddFilmstripFramesPopup final : public RkGui::Dialog {
  Q_OBJECT

public:
  AddFilmstripFramesPopup();

  // Shows 1 in every field.
  void update();
  // Each field read as a decimal int; a text that is no number gives 0.
  void getParameters(int &startFrame, int &endFrame, int &stepFrame) const;

  // Runs in place of the modal loop while set (tests): it may fill the
  // fields and answers the dialog's result. Null restores the loop.
  using ExecHook = std::function<int(AddFilmstripFramesPopup *)>;
  static void setExecHook(ExecHook hook);

  // The hook when set; else a scripted answer asked by the window title
  // (button 1 adds, any other cancels); else, without a screen, cancelled;
  // else the modal loop.
  int exec() override;

public slots:
  void onOk();

private:
  QPushButton *m_okBtn;
  QPushButton *m_cancelBtn;
  RkGui::IntLineEdit *m_startFld;
  RkGui::IntLineEdit *m_endFld;
  RkGui::IntLineEdit *m_stepFld;
};
