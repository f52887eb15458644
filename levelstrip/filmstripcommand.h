#pragma once

// The frame commands of the level strip: each edits one level of drawings
// and adds one undo record (history kind "level strip").

#include "tfilepath.h"

class QMimeData;
class TXshLevel;
class TXshPaletteLevel;
class TXshSoundLevel;
#include <map>
#include <set>
#include <utility>
#include <vector>

class TXshSimpleLevel;

namespace FilmstripCmd {

// ---- owner p5: numbering (addFrames, insert, renumber, renumberDrawing,
// duplicate, duplicateFrameWithoutUndo) and order (reverse, swing, step, each)

// Copies the frames to the ids after the last of them, each keeping its
// letter, padding and separator; the frames numbered where the copies go
// move up as far as needed (and the sheet's cells follow them while
// renumbering is synced with the sheet). moved, when given, receives those
// moves, old id to new id.
void duplicate(TXshSimpleLevel *level, std::set<TFrameId> &frames, bool withUndo,
               std::map<TFrameId, TFrameId> *moved = nullptr);
// Copies one frame's image over another; no undo.
void duplicateFrameWithoutUndo(TXshSimpleLevel *level, TFrameId srcFrame, TFrameId targetFrame);
// Gives each listed frame its new id, with undo. A new id taken by a frame
// that keeps its id gets the next free letter.
void renumber(TXshSimpleLevel *sl, const std::vector<std::pair<TFrameId, TFrameId>> &table,
              bool forceCallUpdateXSheet);
void addFrames(TXshSimpleLevel *sl, int start, int end, int step);
void insert(TXshSimpleLevel *sl, const std::set<TFrameId> &frames, bool withUndo);
void renumber(TXshSimpleLevel *sl, std::set<TFrameId> &frames, int startFrame, int stepFrame);
void renumberDrawing(TXshSimpleLevel *sl, const TFrameId &oldFid, const TFrameId &desiredNewFid);
void reverse(TXshSimpleLevel *sl, std::set<TFrameId> &frames);
void swing(TXshSimpleLevel *sl, std::set<TFrameId> &frames);
void step(TXshSimpleLevel *sl, std::set<TFrameId> &frames, int step);
void each(TXshSimpleLevel *sl, std::set<TFrameId> &frames, int each);

// ---- end owner p5

// ---- owner p6: inbetween, moveToScene (expose)

enum InbetweenInterpolation { II_Linear = 0, II_EaseIn = 1, II_EaseOut = 2, II_EaseInOut = 3 };
void inbetween(TXshSimpleLevel *sl, const TFrameId &fid0, const TFrameId &fid1,
               InbetweenInterpolation interpolation);
void inbetweenWithoutUndo(TXshSimpleLevel *sl, const TFrameId &fid0, const TFrameId &fid1,
                          InbetweenInterpolation interpolation);
// Exposes the frames (ascending, one a row from row 0) in the first free
// column of the sheet being edited, with undo; nothing for no frames.
void moveToScene(TXshLevel *level, std::set<TFrameId> &fids);
// Every frame of the level, of the sound, or the palette (frame 1) in a new
// palette column.
void moveToScene(TXshSimpleLevel *sl);
void moveToScene(TXshSoundLevel *sl);
void moveToScene(TXshPaletteLevel *pl);

// ---- end owner p6

// ---- owner p7: copy, cut, paste, pasteInto, merge, clear, deleteFrames

}  // namespace FilmstripCmd

#include "drawingdata.h"

namespace FilmstripCmd {

// Writes data's frames into sl (DrawingData::getLevelFrames), refreshes
// their icons and announces the change; no undo. frames holds the ids
// written on return. False when nothing was pasted.
bool pasteFramesWithoutUndo(const DrawingData *data, TXshSimpleLevel *sl,
                            std::set<TFrameId> &frames, DrawingData::ImageSetType setType,
                            bool cloneImages, bool &keepOriginalPalette, bool isRedo);

// Empties the images of the level's frames, with undo; frames is emptied.
void clear(TXshSimpleLevel *level, std::set<TFrameId> &frames);
void copy(TXshSimpleLevel *sl, std::set<TFrameId> &frames);
void cut(TXshSimpleLevel *sl, std::set<TFrameId> &frames);
void paste(TXshSimpleLevel *sl, std::set<TFrameId> &frames);
void pasteInto(TXshSimpleLevel *sl, std::set<TFrameId> &frames);
void merge(TXshSimpleLevel *sl, std::set<TFrameId> &frames);
void deleteFrames(TXshSimpleLevel *sl, std::set<TFrameId> &frames);

// ---- end owner p7

// ---- owner p8: the area branch of paste

// paste() with clipboard content that is not drawing data: strokes, raster
// areas or a picture pasted into the frames, with undo. data is the copy of
// the clipboard content paste() took (may be null); the call owns it.
void pasteAreas(TXshSimpleLevel *sl, std::set<TFrameId> &frames, QMimeData *data);

// ---- end owner p8

}  // namespace FilmstripCmd
