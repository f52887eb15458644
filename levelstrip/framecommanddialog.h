#pragma once

// What the two dialogs of the frame commands share: their number fields and
// their modal run, which a script or a test can answer without a person.

#include <functional>

class QWidget;

namespace RkGui {
class Dialog;
class IntLineEdit;
}  // namespace RkGui

namespace FrameCommandDialog {

// A field of a frame number or a step, showing 1, taking any int but the
// lowest (its negation does not exist).
RkGui::IntLineEdit *newValueField(QWidget *parent, const char *name);

// hook, when set, in place of the modal loop; else a scripted answer asked by
// the dialog's window title (button 1 accepts, any other rejects); else,
// without a screen, rejected; else the dialog's own modal loop. The result is
// also the dialog's.
int exec(RkGui::Dialog *dialog, const std::function<int()> &hook);

}  // namespace FrameCommandDialog
