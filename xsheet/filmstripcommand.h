#pragma once

// The level-frame commands the cell commands need.

#include "tfilepath.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

class TXshSimpleLevel;

namespace FilmstripCmd {
// Empties the images of the level's frames, with undo. Nothing when a frame
// may not be edited.
void clear(TXshSimpleLevel *level, std::set<TFrameId> &frames);
// Copies the frames to the ids after the last of them, each keeping its
// letter, padding and separator; the frames numbered where the copies go
// move up as far as needed, keeping their letters (and the sheet's cells
// follow them while renumbering is synced with the sheet). moved, when
// given, receives those moves, old id to new id.
void duplicate(TXshSimpleLevel *level, std::set<TFrameId> &frames, bool withUndo,
               std::map<TFrameId, TFrameId> *moved = nullptr);
// Copies one frame's image over another; no undo.
void duplicateFrameWithoutUndo(TXshSimpleLevel *level, TFrameId srcFrame, TFrameId targetFrame);
// Gives each listed frame its new id, with undo. A new id taken by a frame
// that keeps its id gets the next free letter.
void renumber(TXshSimpleLevel *sl, const std::vector<std::pair<TFrameId, TFrameId>> &table,
              bool forceCallUpdateXSheet);
}  // namespace FilmstripCmd
