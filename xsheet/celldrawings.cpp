#include "celldrawings.h"

#include "cellselection.h"

namespace CellDrawingsCmd {
void createBlankDrawings(TCellSelection &) {}
void createBlankDrawing(TCellSelection &, int, int, bool) {}
void duplicateFrames(TCellSelection &) {}
void duplicateFrame(TCellSelection &, int, int, bool) {}
void fillEmptyCell(TCellSelection &) {}
}  // namespace CellDrawingsCmd
