#pragma once

// The scene's play range: the rows between the frame ruler's start and end
// markers, kept with the preview output settings. Rows are 0-based.

namespace XsheetGUI {

// False, with r0 -1 and r1 -2, when no range is set; step is the stored one.
bool getPlayRange(int &r0, int &r1, int &step);
// r1 < r0 clears the range. With undo, one history step records the change.
void setPlayRange(int r0, int r1, int step, bool withUndo);
bool isPlayRangeEnabled();
// Frames inserted (amount > 0) or removed at row move the markers after it.
void shiftPlayRange(int row, int amount);

}  // namespace XsheetGUI
