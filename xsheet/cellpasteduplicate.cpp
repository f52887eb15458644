#include "cellpasteduplicate.h"

#include "cellselection.h"

namespace CellPasteDuplicateCmd {
void pasteDuplicateCells(TCellSelection &) {}
}
