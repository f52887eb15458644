#pragma once

// Writing typed cells over the selection, and the order of cells that maps
// keyed by cells use.

#include <QList>

class TCellSelection;
class TXshCell;

namespace CellRenameCmd {
void renameCells(TCellSelection &selection, const TXshCell &cell);
void renameMultiCells(TCellSelection &selection, const QList<TXshCell> &cells);
}  // namespace CellRenameCmd

// By drawing level (address), then frame number, then letter.
bool operator<(const TXshCell &a, const TXshCell &b);
