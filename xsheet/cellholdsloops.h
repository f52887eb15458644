#pragma once

// Stop-frame holds and frame loops over the cell selection.

class TCellSelection;

namespace CellHoldsLoopsCmd {
void stopFrameHold(TCellSelection &selection);
void stopFrameHold(TCellSelection &selection, int row, int col, bool multiple);
void loopFrames(TCellSelection &selection);
void loopFrameRange(int col, int r0, int r1);
void removeFrameLoop(TCellSelection &selection);
void removeFrameLoopRange(int col, int r0, int r1);
}  // namespace CellHoldsLoopsCmd
