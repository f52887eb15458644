#pragma once

// Merging vector or full-colour raster columns: the drawings of every other
// selected column painted into the level of the leftmost one.

#include <set>

class TVectorImageP;

// The smallest index is the destination; one undo block for all sources.
void mergeColumns(const std::set<int> &columns, bool groupLevels);
// Merges column mColumn into the level of column column. A redo replays a
// recorded merge: no new backups and no record.
void mergeColumns(int column, int mColumn, bool isRedo, bool groupLevels);
// Whether the strokes are not already held together in one group.
bool needTobeGrouped(const TVectorImageP &vimg);
