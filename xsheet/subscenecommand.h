#pragma once

// Sub-xsheets: collapsing columns into one and exploding one come with the
// sub-xsheet commands and until then change nothing. Opening the sub-xsheet
// of the current cell (MI_OpenChild) and closing the current one
// (MI_CloseChild) are undoable steps of the scene's child stack.

#include <set>

namespace SubsceneCmd {
void collapse(std::set<int> &indices);
void explode(int index);

// False when the current cell holds no sub-xsheet.
bool openChild();
// One level up; false at the top.
bool closeChild();
}  // namespace SubsceneCmd
