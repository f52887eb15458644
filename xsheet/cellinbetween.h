#pragma once

// Generating the drawings between two key drawings of a vector level.

#include "tfilepath.h"

#include <vector>

class TCellSelection;
class TXshSimpleLevel;

namespace CellInbetweenCmd {
// Kinds: 0 linear, 1 ease in, 2 ease out, 3 ease in and out.
void inbetween(TCellSelection &selection, int algorithm);
void inbetweenWithoutUndo(TXshSimpleLevel *sl, const std::vector<TFrameId> &fids, int algorithm);
}  // namespace CellInbetweenCmd
