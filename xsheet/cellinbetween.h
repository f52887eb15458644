#pragma once

// Generating the drawings between two key drawings of a vector level.

#include "tfilepath.h"
#include "tinbetween.h"

#include <vector>

class TCellSelection;
class TXshSimpleLevel;

namespace CellInbetweenCmd {
void inbetween(TCellSelection &selection, TInbetween::TweenAlgorithm algorithm);
// The drawings of the ids between the first and the last become tweens of
// those two; an id equal to either key keeps its drawing.
void inbetweenWithoutUndo(TXshSimpleLevel *sl, const std::vector<TFrameId> &fids,
                          TInbetween::TweenAlgorithm algorithm);
}  // namespace CellInbetweenCmd
