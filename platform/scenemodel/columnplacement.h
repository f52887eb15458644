#pragma once

// Where a column's drawings stand, for commands that compare two columns.

#include "stage.h"

namespace Stage {

// The column's placement at the top xsheet at a row that may fall between
// frames (its frame is used); a column the camera cannot see gives its stage
// placement, so two columns can always be compared. isPreview is kept for
// the callers' sake.
bool getColumnPlacement(TAffine &placement, TXsheet *xsh, double row, int col, bool isPreview);

}  // namespace Stage
