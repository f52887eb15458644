#pragma once

// New and duplicated drawings in cells, and filling empty cells.

class TCellSelection;

namespace CellDrawingsCmd {
void createBlankDrawings(TCellSelection &selection);
void createBlankDrawing(TCellSelection &selection, int row, int col, bool multiple);
void duplicateFrames(TCellSelection &selection);
void duplicateFrame(TCellSelection &selection, int row, int col, bool multiple);
void fillEmptyCell(TCellSelection &selection);
// Zerary effects, sounds, palettes, folders, sound texts and meshes.
bool neverTakesDrawings(int levelType);
}  // namespace CellDrawingsCmd
