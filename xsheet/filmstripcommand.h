#pragma once

// The level-frame commands the cell commands need.

#include "tfilepath.h"

#include <set>
#include <utility>
#include <vector>

class TXshSimpleLevel;

namespace FilmstripCmd {
// Clears the frames of the level, with undo.
void clear(TXshSimpleLevel *level, std::set<TFrameId> &frames);
// Copies the frames to the ids after the last of them, moving later frames up.
void duplicate(TXshSimpleLevel *level, std::set<TFrameId> &frames, bool withUndo);
// Copies one frame's image over another; no undo.
void duplicateFrameWithoutUndo(TXshSimpleLevel *level, TFrameId srcFrame, TFrameId targetFrame);
// Gives each listed frame its new id, with undo.
void renumber(TXshSimpleLevel *sl, const std::vector<std::pair<TFrameId, TFrameId>> &table,
              bool forceCallUpdateXSheet);
}  // namespace FilmstripCmd
