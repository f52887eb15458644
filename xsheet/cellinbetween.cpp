#include "cellinbetween.h"

#include "cellselection.h"

namespace CellInbetweenCmd {
void inbetween(TCellSelection &, int) {}
void inbetweenWithoutUndo(TXshSimpleLevel *, const std::vector<TFrameId> &, int) {}
}  // namespace CellInbetweenCmd
