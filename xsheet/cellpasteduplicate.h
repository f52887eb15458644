#pragma once

// Pasting copied cells as fresh copies of their drawings.

class TCellSelection;

namespace CellPasteDuplicateCmd {
void pasteDuplicateCells(TCellSelection &selection);
}
