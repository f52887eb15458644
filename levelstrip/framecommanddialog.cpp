#include "framecommanddialog.h"

#include "dialogs.h"
#include "intlineedit.h"

#include <limits>

namespace FrameCommandDialog {

RkGui::IntLineEdit *newValueField(QWidget *parent, const char *name) {
  auto *field = new RkGui::IntLineEdit(parent, 1, -(std::numeric_limits<int>::max)(),
                                       (std::numeric_limits<int>::max)(), 0);
  field->setObjectName(name);
  return field;
}

int exec(RkGui::Dialog *dialog, const std::function<int()> &hook) {
  int result = QDialog::Rejected;
  RkGui::ScriptedAnswers::Answer answer;
  if (hook)
    result = hook();
  else if (RkGui::ScriptedAnswers::take(dialog->windowTitle(), &answer))
    result = answer.button == 1 ? QDialog::Accepted : QDialog::Rejected;
  else if (RkGui::ScriptedAnswers::isInteractive())
    return dialog->RkGui::Dialog::exec();
  dialog->setResult(result);
  return result;
}

}  // namespace FrameCommandDialog
