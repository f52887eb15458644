#include "cellholdsloops.h"

#include "cellselection.h"

namespace CellHoldsLoopsCmd {
void stopFrameHold(TCellSelection &) {}
void stopFrameHold(TCellSelection &, int, int, bool) {}
void loopFrames(TCellSelection &) {}
void loopFrameRange(int, int, int) {}
void removeFrameLoop(TCellSelection &) {}
void removeFrameLoopRange(int, int, int) {}
}  // namespace CellHoldsLoopsCmd
