#include "cellstepcommands.h"

#include "cellselection.h"

namespace CellStepCmd {
void stepCells(TCellSelection &, int) {}
void eachCells(TCellSelection &, int) {}
void resetStepCells(TCellSelection &) {}
void increaseStepCells(TCellSelection &) {}
void decreaseStepCells(TCellSelection &) {}
}  // namespace CellStepCmd
