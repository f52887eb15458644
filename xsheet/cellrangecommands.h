#pragma once

// Reordering commands over the cell selection's range.

class TCellSelection;

namespace CellRangeCmd {
void reverseCells(TCellSelection &selection);
void swingCells(TCellSelection &selection);
void randomCells(TCellSelection &selection);
void incrementCells(TCellSelection &selection);
void rollupCells(TCellSelection &selection);
void rolldownCells(TCellSelection &selection);
}  // namespace CellRangeCmd
