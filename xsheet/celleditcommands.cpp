#include "celleditcommands.h"

#include "celldata.h"
#include "cellselection.h"

namespace CellEditCmd {
void copyCells(const TCellSelection &) {}
void cutCells(TCellSelection &, bool) {}
void deleteCells(TCellSelection &, bool) {}
void insertCells(TCellSelection &) {}
void clearFrames(const TCellSelection &) {}
}  // namespace CellEditCmd

void copyCellsWithoutUndo(int, int, int, int) {}

bool pasteCellsWithoutUndo(const TCellData *, int &, int &, int &, int &, bool, bool, bool) {
  return false;
}

bool pasteCellsWithoutUndo(int &, int &, int &, int &, bool, bool, bool) { return false; }

void cutCellsWithoutUndo(int &, int &, int &, int &, bool, bool) {}

bool deleteCellsWithoutUndo(int &, int &, int &, int &, bool) { return true; }

bool checkColumnRemoval(int, int, int, int, std::set<int> &) { return true; }
