#include "cellrename.h"

#include "cellselection.h"
#include "txshcell.h"

namespace CellRenameCmd {
void renameCells(TCellSelection &, const TXshCell &) {}
void renameMultiCells(TCellSelection &, const QList<TXshCell> &) {}
}  // namespace CellRenameCmd

bool operator<(const TXshCell &a, const TXshCell &b) { return false; }
