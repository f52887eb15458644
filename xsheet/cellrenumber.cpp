#include "cellrenumber.h"

#include "cellselection.h"

namespace CellRenumberCmd {
void dRenumberCells(TCellSelection &) {}
}

void dRenumberCells(int, int, int) {}
