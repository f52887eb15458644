#include "cellrangecommands.h"

#include "cellselection.h"

namespace CellRangeCmd {
void reverseCells(TCellSelection &) {}
void swingCells(TCellSelection &) {}
void randomCells(TCellSelection &) {}
void incrementCells(TCellSelection &) {}
void rollupCells(TCellSelection &) {}
void rolldownCells(TCellSelection &) {}
}  // namespace CellRangeCmd
