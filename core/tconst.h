#pragma once

// Constant values shared across the libraries.

#include "tgeometry.h"

namespace TConst {
// Marks a schematic node that has no position yet. Positions are compared
// with it exactly or within a squared distance of 1e-16.
const TPointD nowhere(1234000000, 5678000000);
}  // namespace TConst
