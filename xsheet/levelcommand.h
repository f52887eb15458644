#pragma once

// The level commands the cell commands need.

#include "txshcolumn.h"

#include <QList>

#include <set>

class TXshLevel;

namespace LevelCmd {
// Adds to the current scene's cast the levels it does not hold yet, with undo.
void addMissingLevelsToCast(std::set<TXshLevel *> &levels);
void addMissingLevelsToCast(const QList<TXshColumnP> &columns);
}  // namespace LevelCmd
