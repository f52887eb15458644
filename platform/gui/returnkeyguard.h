#pragma once

class QWidget;

namespace RkGui {

// Return in a dialog's field commits that field and presses no other button,
// unless the dialog names a default button (setDefault before it shows, or a
// button box's accepting button). Qt would otherwise make the first push
// button of every dialog its default. Return on a focused button still
// presses that button. Installed once on the application; dialogs of the
// program install it as they are built.
void installReturnKeyGuard();

// A widget that takes typed text (line edit, spin box, editable combo box,
// text edit), or one inside such a widget.
bool isTextEntry(const QWidget *widget);

}  // namespace RkGui
