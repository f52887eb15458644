#pragma once

// The xsheet's commands that live for the whole run rather than with a
// selection: their handlers are made once, at start-up.

#include "xsheetcmd.h"

namespace XsheetGUI {

void installRepeatCommand();      // MI_Dup
void installAutoInputCommand();   // MI_AutoInputCellNumber
void installBreadcrumbCommand();  // MI_ToggleXsheetBreadcrumbs
void installSubsceneCommands();   // MI_OpenChild, MI_CloseChild
// Collapse, explode and the expression checks the schematic panels ask for.
void installSubscenePanelServices();
void installColumnStatusCommands();  // lock, preview and camstand of groups of columns
void installOnionSkinToggle();       // MI_OnionSkin (frameheadgadget.h)
void installVcrCommands();           // playback and frame stepping (vcrcommand.cpp)
// MI_SelectAll while no selection takes it: every cell of the sheet (cellselection.cpp).
void installSelectAllCommand();

// All of the above.
inline void installXsheetCommands() {
  installRepeatCommand();
  installAutoInputCommand();
  installBreadcrumbCommand();
  installSubsceneCommands();
  installSubscenePanelServices();
  installColumnStatusCommands();
  installOnionSkinToggle();
  installVcrCommands();
  installSelectAllCommand();
  XshCmd::installXsheetCommandRegistry();
}

}  // namespace XsheetGUI
