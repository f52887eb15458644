// The numbering commands of the level strip: adding and inserting empty
// frames, renumbering (from a start and a step, by a table, one drawing)
// and duplicating frames, each with its undo record where it has one.

#include "filmstripcommand.h"

#include "filmstripcommandhelpers.h"

#include "dialogs.h"
#include "icongenerator.h"
#include "timage.h"
#include "timagecache.h"
#include "tundo.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QObject>

#include <algorithm>

namespace {

bool numberingSyncsSheet() {
  return FilmstripCmdHelpers::renumberSyncsSheet();
}

QString levelNameOf(const TXshSimpleLevelP &level) {
  return level ? QString::fromStdWString(level->getName()) : QString();
}

// A new empty drawing at each id, room made for them first; moved, when
// given, receives the frames that moved.
void insertEmptyFilmstripFrames(TXshSimpleLevel *sl, const std::set<TFrameId> &frames,
                                std::map<TFrameId, TFrameId> *moved = nullptr) {
  FilmstripCmdHelpers::makeSpaceForFids(sl, frames, moved);
  for (const TFrameId &fid : frames) sl->setFrame(fid, sl->createEmptyFrame());
  FilmstripCmdHelpers::refreshIcons(sl, frames);
  sl->setDirtyFlag(true);
  FilmstripCmdHelpers::announceLevelChange();
}

// The undos below give the moved frames back their ids by drawing (the
// moves the command made), not by place in the level's order.
class AddFramesUndo final : public TUndo {
  TXshSimpleLevelP m_level;
  std::set<TFrameId> m_insertedFids;
  std::map<TFrameId, TFrameId> m_moved;  // old id -> new id
  bool m_updateXSheet;

public:
  AddFramesUndo(const TXshSimpleLevelP &level, const std::set<TFrameId> &insertedFids,
                const std::map<TFrameId, TFrameId> &moved)
      : m_level(level)
      , m_insertedFids(insertedFids)
      , m_moved(moved)
      , m_updateXSheet(numberingSyncsSheet()) {}

  int getSize() const override { return sizeof(*this); }
  void undo() const override {
    if (!m_level) return;
    FilmstripCmdHelpers::restoreMovedFrames(m_level, m_insertedFids, m_moved, m_updateXSheet,
                                            m_isLastInBlock);
    m_level->setDirtyFlag(true);
    FilmstripCmdHelpers::markSceneDirty();
    FilmstripCmdHelpers::announceLevelChange();
  }
  void redo() const override {
    if (!m_level) return;
    FilmstripCmdHelpers::SheetSyncScope sync(m_updateXSheet);
    FilmstripCmdHelpers::makeSpaceForFids(m_level.getPointer(), m_insertedFids);
    for (const TFrameId &fid : m_insertedFids) m_level->setFrame(fid, m_level->createEmptyFrame());
    FilmstripCmdHelpers::refreshIcons(m_level.getPointer(), m_insertedFids);
    m_level->setDirtyFlag(true);
    FilmstripCmdHelpers::markSceneDirty();
    FilmstripCmdHelpers::announceLevelChange();
  }
  QString getHistoryString() override {
    return QObject::tr("Add Frames  : Level %1 : Frame ").arg(levelNameOf(m_level)) +
           FilmstripCmdHelpers::frameNumbers(m_insertedFids);
  }
  int getHistoryType() override { return HistoryType::FilmStrip; }
};

class UndoInsertEmptyFrames final : public TUndo {
  TXshSimpleLevelP m_level;
  std::map<TFrameId, TFrameId> m_moved;  // old id -> new id
  std::set<TFrameId> m_frames;
  bool m_updateXSheet;

  bool isKravoRaster() const { return m_level && m_level->getType() == KVX_XSHLEVEL; }
  QString imageKey() const {
    return "UndoInsertEmptyFrames" + QString::number(quintptr(this));
  }

public:
  UndoInsertEmptyFrames(const TXshSimpleLevelP &level, const std::set<TFrameId> &frames,
                        const std::map<TFrameId, TFrameId> &moved)
      : m_level(level)
      , m_moved(moved)
      , m_frames(frames)
      , m_updateXSheet(numberingSyncsSheet()) {
    // A Kravo raster level keeps one empty drawing for redo. A copy: the
    // level's own drawing may be painted on before the redo comes.
    if (!isKravoRaster()) return;
    for (const TFrameId &fid : m_frames)
      if (TKravoImageP image = m_level->getFrame(fid, true))
        TImageCache::instance()->add(imageKey(), TImageP(image->cloneImage()), true);
  }
  ~UndoInsertEmptyFrames() override {
    if (isKravoRaster()) TImageCache::instance()->remove(imageKey());
  }

  int getSize() const override { return sizeof(*this); }
  void undo() const override {
    if (!m_level) return;
    FilmstripCmdHelpers::restoreMovedFrames(m_level, m_frames, m_moved, m_updateXSheet,
                                            m_isLastInBlock);
    m_level->setDirtyFlag(true);
    FilmstripCmdHelpers::announceLevelChange();
  }
  void redo() const override {
    if (!m_level || m_frames.empty()) return;
    FilmstripCmdHelpers::SheetSyncScope sync(m_updateXSheet);
    if (!isKravoRaster()) {
      FilmstripCmd::insert(m_level.getPointer(), m_frames, false);
      return;
    }
    FilmstripCmdHelpers::makeSpaceForFids(m_level.getPointer(), m_frames);
    TKravoImageP kept = TImageCache::instance()->get(imageKey(), true);
    if (!kept) return;
    // Each frame gets a drawing of its own: one image shared by frames would
    // paint them all at once.
    for (const TFrameId &fid : m_frames) m_level->setFrame(fid, TImageP(kept->cloneImage()));
    FilmstripCmdHelpers::refreshIcons(m_level.getPointer(), m_frames);
    m_level->setDirtyFlag(true);
    FilmstripCmdHelpers::announceLevelChange();
  }
  QString getHistoryString() override {
    return QObject::tr("Insert  : Level %1").arg(levelNameOf(m_level));
  }
  int getHistoryType() override { return HistoryType::FilmStrip; }
};

class RenumberUndo final : public TUndo {
  TXshSimpleLevelP m_level;
  std::vector<TFrameId> m_fids;
  std::map<TFrameId, TFrameId> m_mapOldFrameId;  // new id -> old id
  bool m_updateXSheet;

public:
  // Built before the level changes: it reads the ids the level has now.
  RenumberUndo(const TXshSimpleLevelP &level, const std::vector<TFrameId> &fids,
               bool forceCallUpdateXSheet)
      : m_level(level)
      , m_fids(fids)
      , m_updateXSheet(forceCallUpdateXSheet || numberingSyncsSheet()) {
    const std::vector<TFrameId> present = level->getFids();
    for (size_t k = 0; k < present.size() && k < m_fids.size(); ++k)
      if (m_fids[k] != present[k]) m_mapOldFrameId[m_fids[k]] = present[k];
  }

  int getSize() const override {
    return int(sizeof(*this) + m_fids.capacity() * sizeof(TFrameId));
  }
  void undo() const override {
    const std::vector<TFrameId> present = m_level->getFids();
    std::vector<TFrameId> restored      = present;
    for (TFrameId &fid : restored) {
      auto it = m_mapOldFrameId.find(fid);
      if (it != m_mapOldFrameId.end()) fid = it->second;
    }
    if (m_updateXSheet)
      FilmstripCmdHelpers::updateXSheet(m_level.getPointer(), present, restored, m_isLastInBlock);
    FilmstripCmdHelpers::renumberFollowingDrawings(m_level.getPointer(), restored);
    FilmstripCmdHelpers::emptyCurrentSelection();
    m_level->setDirtyFlag(true);
    FilmstripCmdHelpers::announceLevelChange();
  }
  void redo() const override {
    if (m_updateXSheet)
      FilmstripCmdHelpers::updateXSheet(m_level.getPointer(), m_level->getFids(), m_fids,
                                        m_isLastInRedoBlock);
    FilmstripCmdHelpers::renumberFollowingDrawings(m_level.getPointer(), m_fids);
    FilmstripCmdHelpers::emptyCurrentSelection();
    m_level->setDirtyFlag(true);
    FilmstripCmdHelpers::announceLevelChange();
  }
  QString getHistoryString() override {
    return QObject::tr("Renumber  : Level %1").arg(levelNameOf(m_level));
  }
  int getHistoryType() override { return HistoryType::FilmStrip; }
};

class UndoDuplicateDrawing final : public TUndo {
  TXshSimpleLevelP m_level;
  std::set<TFrameId> m_frameInserted;
  std::map<TFrameId, TFrameId> m_moved;  // old id -> new id
  std::set<TFrameId> m_framesForRedo;
  bool m_updateXSheet;

public:
  UndoDuplicateDrawing(const TXshSimpleLevelP &level, const std::map<TFrameId, TFrameId> &moved,
                       const std::set<TFrameId> &frameInserted,
                       const std::set<TFrameId> &framesForRedo)
      : m_level(level)
      , m_frameInserted(frameInserted)
      , m_moved(moved)
      , m_framesForRedo(framesForRedo)
      , m_updateXSheet(numberingSyncsSheet()) {}

  int getSize() const override { return sizeof(*this); }
  void undo() const override {
    if (!m_level) return;
    FilmstripCmdHelpers::restoreMovedFrames(m_level, m_frameInserted, m_moved, m_updateXSheet,
                                            m_isLastInBlock);
    m_level->setDirtyFlag(true);
    FilmstripCmdHelpers::announceLevelChange();
  }
  void redo() const override {
    FilmstripCmdHelpers::SheetSyncScope sync(m_updateXSheet);
    std::set<TFrameId> frames = m_framesForRedo;
    FilmstripCmd::duplicate(m_level.getPointer(), frames, false);
  }
  QString getHistoryString() override {
    return QObject::tr("Duplicate  : Level %1").arg(levelNameOf(m_level));
  }
  int getHistoryType() override { return HistoryType::FilmStrip; }
};

}  // namespace

namespace FilmstripCmd {

void addFrames(TXshSimpleLevel *sl, int start, int end, int step) {
  if (start < 1 || step < 1 || end < start || !FilmstripCmdHelpers::levelGuard(sl)) return;
  const std::vector<TFrameId> oldFids = sl->getFids();
  const TFrameId tmpl = oldFids.empty() ? TFrameId() : oldFids.front();
  std::set<TFrameId> fids;
  for (int number = start; number <= end; number += step)
    fids.insert(TFrameId(number, QString(), tmpl.getZeroPadding(), tmpl.getStartSeqInd()));

  std::map<TFrameId, TFrameId> moved;
  FilmstripCmdHelpers::makeSpaceForFids(sl, fids, &moved);
  for (const TFrameId &fid : fids) sl->setFrame(fid, sl->createEmptyFrame());
  FilmstripCmdHelpers::refreshIcons(sl, fids);
  sl->setDirtyFlag(true);
  TUndoManager::manager()->add(new AddFramesUndo(sl, fids, moved));
  FilmstripCmdHelpers::markSceneDirty();
  FilmstripCmdHelpers::announceLevelChange();
}

void insert(TXshSimpleLevel *sl, const std::set<TFrameId> &frames, bool withUndo) {
  if (frames.empty() || !FilmstripCmdHelpers::levelGuard(sl)) return;
  std::map<TFrameId, TFrameId> moved;
  insertEmptyFilmstripFrames(sl, frames, &moved);
  if (withUndo) TUndoManager::manager()->add(new UndoInsertEmptyFrames(sl, frames, moved));
  FilmstripCmdHelpers::markSceneDirty();
}

void renumber(TXshSimpleLevel *sl, std::set<TFrameId> &frames, int startFrame, int stepFrame) {
  if (!FilmstripCmdHelpers::levelGuard(sl) || startFrame < 1 || stepFrame < 1 || frames.empty())
    return;
  std::vector<TFrameId> fids         = sl->getFids();
  const std::vector<TFrameId> oldFrames = fids;
  std::set<TFrameId> others(fids.begin(), fids.end());
  for (const TFrameId &fid : frames) others.erase(fid);

  std::set<TFrameId> newSelection;
  int number = startFrame;
  auto from  = fids.begin();
  for (const TFrameId &src : frames) {
    const TFrameId dst(number, QString(), src.getZeroPadding(), src.getStartSeqInd());
    number += stepFrame;
    if (others.count(dst)) {
      RkGui::error("can't renumber: frame conflict");
      return;
    }
    newSelection.insert(dst);
    auto it = std::find(from, fids.end(), src);
    if (it == fids.end()) continue;  // not a frame of the level: nothing to move
    if (*it != dst) *it = dst;
    from = it + 1;
  }

  TUndoManager::manager()->add(new RenumberUndo(sl, fids, false));
  if (numberingSyncsSheet())
    FilmstripCmdHelpers::updateXSheet(sl, oldFrames, fids, !TUndoManager::manager()->isInBlock());
  FilmstripCmdHelpers::renumberFollowingDrawings(sl, fids);
  sl->setDirtyFlag(true);
  FilmstripCmdHelpers::markSceneDirty();
  frames.swap(newSelection);
  FilmstripCmdHelpers::announceLevelChange();
}

void renumber(TXshSimpleLevel *sl, const std::vector<std::pair<TFrameId, TFrameId>> &table,
              bool forceCallUpdateXSheet) {
  if (!FilmstripCmdHelpers::levelGuard(sl) || table.empty()) return;
  for (const auto &entry : table)
    if (!sl->isFid(entry.first)) return;

  std::vector<TFrameId> fids         = sl->getFids();
  const std::vector<TFrameId> oldFids = fids;
  // A frame that is renumbered frees its id.
  std::set<TFrameId> taken(fids.begin(), fids.end());
  for (const auto &entry : table) taken.erase(entry.first);

  for (TFrameId &fid : fids) {
    auto entry = std::find_if(table.begin(), table.end(),
                              [&fid](const std::pair<TFrameId, TFrameId> &e) {
                                return e.first == fid;
                              });
    if (entry == table.end()) continue;
    TFrameId target = entry->second;
    while (taken.count(target)) {
      const QString letter = FilmstripCmdHelpers::getNextLetter(target.getLetter());
      if (letter.isEmpty()) return;  // the letters ran out: nothing is renumbered
      target = TFrameId(target.getNumber(), letter, target.getZeroPadding(),
                        target.getStartSeqInd());
    }
    taken.insert(target);
    fid = target;
  }

  TUndoManager::manager()->add(new RenumberUndo(sl, fids, forceCallUpdateXSheet));
  if (forceCallUpdateXSheet || numberingSyncsSheet())
    FilmstripCmdHelpers::updateXSheet(sl, oldFids, fids, !TUndoManager::manager()->isInBlock());
  FilmstripCmdHelpers::renumberFollowingDrawings(sl, fids);
  sl->setDirtyFlag(true);
  FilmstripCmdHelpers::markSceneDirty();
  FilmstripCmdHelpers::announceLevelChange();
}

void renumberDrawing(TXshSimpleLevel *sl, const TFrameId &oldFid, const TFrameId &desiredNewFid) {
  if (!sl || oldFid == desiredNewFid) return;
  std::vector<TFrameId> fids           = sl->getFids();
  const std::vector<TFrameId> oldFrames = fids;
  auto it = std::find(fids.begin(), fids.end(), oldFid);
  if (it == fids.end()) return;

  TFrameId newFid = desiredNewFid;
  while (sl->isFid(newFid)) {
    const QString letter = FilmstripCmdHelpers::getNextLetter(newFid.getLetter());
    if (letter.isEmpty()) return;
    newFid = TFrameId(newFid.getNumber(), letter);
  }
  *it = newFid;
  if (numberingSyncsSheet()) FilmstripCmdHelpers::updateXSheet(sl, oldFrames, fids);
  FilmstripCmdHelpers::renumberFollowingDrawings(sl, fids);
  sl->setDirtyFlag(true);
  FilmstripCmdHelpers::announceXsheetChange();
  FilmstripCmdHelpers::announceLevelChange();
  FilmstripCmdHelpers::markSceneDirty();
}

void duplicate(TXshSimpleLevel *sl, std::set<TFrameId> &frames, bool withUndo,
               std::map<TFrameId, TFrameId> *moved) {
  if (moved) moved->clear();
  if (frames.empty() || !FilmstripCmdHelpers::levelGuard(sl)) return;
  const TFrameId insertPoint = *frames.rbegin() + 1;

  std::map<TFrameId, QString> parked;
  std::set<TFrameId> newIds;
  int k = 0;
  for (const TFrameId &fid : frames) {
    const TFrameId target = insertPoint + k++;
    TImageP image         = sl->getFrame(fid, false);
    if (!image) continue;
    const QString key = FilmstripCmdHelpers::parkedImageKey("dupFrames", sl, fid);
    TImageCache::instance()->add(key, TImageP(image->cloneImage()), true);
    parked[target] = key;
    newIds.insert(target);
  }
  // Room first, so that the undo and the caller learn which frames moved;
  // the parked copies then go into ids already free.
  std::map<TFrameId, TFrameId> moves;
  FilmstripCmdHelpers::makeSpaceForFids(sl, newIds, &moves);
  FilmstripCmdHelpers::insertNotEmptyframes(sl, parked);
  if (withUndo)
    TUndoManager::manager()->add(new UndoDuplicateDrawing(sl, moves, newIds, frames));
  if (moved) *moved = moves;
  FilmstripCmdHelpers::markSceneDirty();
}

void duplicateFrameWithoutUndo(TXshSimpleLevel *sl, TFrameId srcFrame, TFrameId targetFrame) {
  if (!sl || srcFrame.isNoFrame() || targetFrame.isNoFrame() || srcFrame.isEmptyFrame() ||
      targetFrame.isEmptyFrame())
    return;
  // The drawing goes through a record of its own, never the clipboard, so it
  // lands as a paste of it would (palette, hooks, kind).
  DrawingData data;
  std::set<TFrameId> source = {srcFrame}, target = {targetFrame};
  data.setLevelFrames(sl, source);
  bool keepOriginalPalette = true;
  pasteFramesWithoutUndo(&data, sl, target, DrawingData::OVER_SELECTION, true,
                         keepOriginalPalette, false);
}

}  // namespace FilmstripCmd
