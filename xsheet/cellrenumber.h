#pragma once

// Renumbering the drawings shown in the selected cells.

class TCellSelection;

namespace CellRenumberCmd {
void dRenumberCells(TCellSelection &selection);
}

// Renumbers the drawings shown in rows r0..r1 of the column, each level with
// its own undo record.
void dRenumberCells(int col, int r0, int r1);
