#pragma once

// The xsheet's commands that live for the whole run rather than with a
// selection: their handlers are made once, at start-up.

namespace XsheetGUI {

void installRepeatCommand();      // MI_Dup
void installAutoInputCommand();   // MI_AutoInputCellNumber
void installBreadcrumbCommand();  // MI_ToggleXsheetBreadcrumbs
void installSubsceneCommands();   // MI_OpenChild, MI_CloseChild
void installColumnStatusCommands();  // lock, preview and camstand of groups of columns
void installOnionSkinToggle();       // MI_OnionSkin (frameheadgadget.h)

// All of the above.
inline void installXsheetCommands() {
  installRepeatCommand();
  installAutoInputCommand();
  installBreadcrumbCommand();
  installSubsceneCommands();
  installColumnStatusCommands();
  installOnionSkinToggle();
}

}  // namespace XsheetGUI
