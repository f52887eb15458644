#pragma once

// The level commands the cell commands need.

#include "txshcolumn.h"

#include <QList>

#include <set>

class KravoScene;
class TXshLevel;

namespace LevelCmd {
// Adds to the current scene's cast the levels it does not hold yet, with undo.
void addMissingLevelsToCast(std::set<TXshLevel *> &levels);
void addMissingLevelsToCast(const QList<TXshColumnP> &columns);

// Reads the frames of the raster levels the current scene shows, with a
// progress window: always their icons, their images too when asked.
void loadAllUsedRasterLevelsAndPutInCache(bool cacheImagesAsWell);
// Takes an unused level out of the scene's cast (the current scene when
// null), with undo. False, with a message when showMessage, when the scene's
// sheets show the level.
bool removeLevelFromCast(TXshLevel *level, KravoScene *scene = nullptr, bool showMessage = true);
// Takes every level the current scene's sheets do not show out of its cast,
// as one undo step; true when something went.
bool removeUnusedLevelsFromCast(bool showMessage = true);
}  // namespace LevelCmd
