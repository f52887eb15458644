#pragma once

// Converting the drawings of the selected cells to another level kind.

class TCellSelection;
class TXshSimpleLevel;

namespace CellConversionCmd {
void convertToKravoRaster(TCellSelection &selection);
void convertVectortoVector(TCellSelection &selection);
// Shows its own error when it answers false.
bool areOnlyVectorCellsSelected(const TCellSelection &selection);
// The new colour-mapped level named after the source.
TXshSimpleLevel *getNewKravoRasterLevel(TXshSimpleLevel *sourceSl);
}  // namespace CellConversionCmd
