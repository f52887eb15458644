#pragma once

// Frame-id helpers shared by the level strip's frame commands: shifting ids,
// making room for new ids, letting the sheet follow a renumbering, parking
// images in the image cache and erasing frames without undo. Also the steps
// every command shares.

#include "tfilepath.h"
#include "txshsimplelevel.h"

#include <QString>

#include <map>
#include <set>
#include <vector>

// fid moved by d frames, keeping its letter, padding and separator.
TFrameId operator+(const TFrameId &fid, int d);

namespace FilmstripCmdHelpers {

// The letter after letter: "" -> "a", "a" -> "b", ... "z"/"Z" -> "" (no more).
QString getNextLetter(const QString &letter);
// Frees the ids of framesToInsert by moving the runs of frames standing on
// them up by one, each run up to its first gap; the sheet's cells follow
// while renumbering is synced with the sheet. moved, when given, receives
// the frames that moved, old id to new id. Announces nothing.
void makeSpaceForFids(TXshSimpleLevel *sl, const std::set<TFrameId> &framesToInsert,
                      std::map<TFrameId, TFrameId> *moved = nullptr);
// Cells of the top sheet (and the sub-sheets it reaches) showing oldFids[k]
// show newFids[k] afterwards; the sheet hears of it when a cell changed,
// unless announce is false (an undo record that is not the last of its
// block: the block's last record announces for it).
void updateXSheet(TXshSimpleLevel *sl, std::vector<TFrameId> oldFids,
                  std::vector<TFrameId> newFids, bool announce = true);
// Puts the images parked in the image cache under the keys at their ids,
// making room first; the parked entries leave the cache.
void insertNotEmptyframes(const TXshSimpleLevelP &sl, const std::map<TFrameId, QString> &framesToInsert);
// Erases the frames (the others keep their ids), with no undo record.
void removeFramesWithoutUndo(const TXshSimpleLevelP &sl, const std::set<TFrameId> &frames);

// The undo of a command that made room and added frames: the added frames
// leave the level and every frame that moved takes back its old id (moved:
// old id -> new id, as makeSpaceForFids gave it); with updateSheet the
// cells follow. Frames are matched by drawing, not by place in the level's
// order: making room can move a frame past a lettered one (3 to 4 past 3a).
void restoreMovedFrames(const TXshSimpleLevelP &sl, const std::set<TFrameId> &added,
                        const std::map<TFrameId, TFrameId> &moved, bool updateSheet,
                        bool announce = true);

// A key unique to this call for parking an image in the image cache:
// prefix, level address, "-", the whole frame id and a running number.
QString parkedImageKey(const QString &prefix, const TXshSimpleLevel *sl, const TFrameId &fid);

// The level may be edited by a frame command (not null, not a sub-sequence,
// not read-only).
bool levelGuard(const TXshSimpleLevel *sl);

// Whether a change of frame ids rewrites the sheet's cells: the preference,
// or, while a SheetSyncScope lives, the answer it holds. A record's redo
// runs under the answer kept when the command was made.
bool renumberSyncsSheet();
class SheetSyncScope {
public:
  explicit SheetSyncScope(bool sync);
  ~SheetSyncScope();
  SheetSyncScope(const SheetSyncScope &)            = delete;
  SheetSyncScope &operator=(const SheetSyncScope &) = delete;

private:
  int m_previous;
};
void announceLevelChange();
void markSceneDirty();
void announceXsheetChange();
void emptyCurrentSelection();
// The icons of the frames are made again.
void refreshIcons(TXshSimpleLevel *sl, const std::set<TFrameId> &fids);
// Gives the level's frames the ids fids (in the level's order) and makes the
// icon of every id whose drawing changed again; ids that went lose theirs.
// False when the level refused the ids (nothing changed).
bool renumberLevel(TXshSimpleLevel *sl, const std::vector<TFrameId> &fids);
// The same for the renumbering commands, whose frames keep their drawings
// under new ids: while the level is edited, its current frame and the fixed
// onion-skin marks beside the strip stay on the drawings they were on.
void renumberFollowingDrawings(TXshSimpleLevel *sl, const std::vector<TFrameId> &fids);
// "1, 4, 7": the numbers of the ids (letters dropped), for history texts.
QString frameNumbers(const std::set<TFrameId> &fids);

}  // namespace FilmstripCmdHelpers
