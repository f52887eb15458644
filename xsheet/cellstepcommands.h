#pragma once

// Step and each commands over the cell selection's range.

class TCellSelection;

namespace CellStepCmd {
void stepCells(TCellSelection &selection, int step);
void eachCells(TCellSelection &selection, int each);
void resetStepCells(TCellSelection &selection);
void increaseStepCells(TCellSelection &selection);
void decreaseStepCells(TCellSelection &selection);
}  // namespace CellStepCmd
