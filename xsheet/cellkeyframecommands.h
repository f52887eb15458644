#pragma once

// The keyframe commands of the cell selection: a key toggled at the corner
// cell, and the keys from the first selected row moved by the rows selected.

class TCellSelection;

namespace CellKeyframeCmd {
void setKeyframes(TCellSelection &selection);
void shiftKeyframes(TCellSelection &selection, int direction);
}  // namespace CellKeyframeCmd
