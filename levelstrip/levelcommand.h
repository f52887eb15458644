#pragma once

// The scene cast's level commands: removing levels no cell shows, adding the
// levels pasted cells bring along, reading the used raster levels into the
// cache. Every change of the cast is undoable.

#include "txshcolumn.h"

#include <QList>

#include <set>

class KravoScene;
class TXshLevel;

namespace LevelCmd {
// Adds to the current scene's cast the levels of the set it does not hold,
// as one undo step; a level whose name another cast level has takes the
// first free variant of it. Zerary-fx levels are erased from the set.
void addMissingLevelsToCast(std::set<TXshLevel *> &levels);
// The same for the levels the columns show, those inside sub-xsheets too.
void addMissingLevelsToCast(const QList<TXshColumnP> &columns);

// Reads the frames of the raster levels the current scene shows, with a
// progress window past 10 frames: always their icons, their images too when
// asked.
void loadAllUsedRasterLevelsAndPutInCache(bool cacheImagesAsWell);
// Takes an unused level out of the scene's cast (the current scene when
// null), with undo; nothing is announced. False, with a message when
// showMessage, when the scene's sheets show the level.
bool removeLevelFromCast(TXshLevel *level, KravoScene *scene = nullptr, bool showMessage = true);
// Takes every level the current scene's sheets do not show out of its cast,
// as one undo step; true when something went ("No unused levels" when
// showMessage and nothing did).
bool removeUnusedLevelsFromCast(bool showMessage = true);
}  // namespace LevelCmd
