#include "cellconversion.h"

#include "cellselection.h"

namespace CellConversionCmd {
void convertToKravoRaster(TCellSelection &) {}
void convertVectortoVector(TCellSelection &) {}
bool areOnlyVectorCellsSelected(const TCellSelection &) { return false; }
TXshSimpleLevel *getNewKravoRasterLevel(TXshSimpleLevel *) { return nullptr; }
}  // namespace CellConversionCmd
