#pragma once

// Merging Smart Raster columns into a new level: one new frame for every
// distinct (drawing, matching drawing, relative placement), the matching
// drawing overlaid on a copy of the drawing.

#include <QString>

// Merges column mColumn into column column of the current xsheet: the column
// ends showing frames of a new level with the coded path fullpath, and the
// column's previous level leaves the cast. Records the undo.
void mergeCmapped(int column, int mColumn, const QString &fullpath);
