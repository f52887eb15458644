#pragma once

namespace RkGui {

// The mouse wheel changes the value of a combo box, spin box or slider only
// while that control has the focus. Over an unfocused one the wheel goes on
// to the widgets holding it, so a page of settings scrolls instead of
// changing every value passing under the pointer. The wheel no longer gives
// such controls the focus either (their wheel focus becomes a strong one):
// a click or Tab does. Scroll bars, and the viewers and sheets whose own
// work the wheel is, are not concerned. Installed once on the application,
// at start-up.
void installWheelGuard();

}  // namespace RkGui
