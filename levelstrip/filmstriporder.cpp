// The order commands of the level strip: reversing, swinging, stepping the
// selected drawings and keeping every n-th of them, each with its undo
// record. Reverse and step work by renumbering, so the drawings keep their
// images and the sheet's cells follow them while renumbering is synced.

#include "filmstripcommand.h"

#include "filmstripcommandhelpers.h"

#include "icongenerator.h"
#include "timage.h"
#include "timagecache.h"
#include "tundo.h"
#include "txshsimplelevel.h"

#include <QCursor>
#include <QGuiApplication>
#include <QObject>

#include <algorithm>

namespace {

bool orderSyncsSheet() { return FilmstripCmdHelpers::renumberSyncsSheet(); }

QString orderLevelName(const TXshSimpleLevelP &level) {
  return level ? QString::fromStdWString(level->getName()) : QString();
}

// The frames made by a command leave the level again and the others take
// back their ids.
void restoreOrderFids(const TXshSimpleLevelP &level, const std::set<TFrameId> &made,
                      const std::vector<TFrameId> &oldFids, bool updateSheet, bool announce) {
  if (!level) return;
  if (!made.empty()) FilmstripCmdHelpers::removeFramesWithoutUndo(level, made);
  if (updateSheet)
    FilmstripCmdHelpers::updateXSheet(level.getPointer(), level->getFids(), oldFids, announce);
  FilmstripCmdHelpers::renumberLevel(level.getPointer(), oldFids);
}

// The n-th selected frame from the start and the n-th from the end exchange
// ids; the others keep theirs.
void performReverse(const TXshSimpleLevelP &level, const std::set<TFrameId> &frames) {
  if (!level || frames.empty()) return;
  std::vector<TFrameId> fids = level->getFids();
  const std::vector<TFrameId> oldFids = fids;
  if (fids.size() >= 2) {
    int i = 0, j = int(fids.size()) - 1;
    while (i < j) {
      if (frames.count(fids[i])) {
        while (i < j && !frames.count(fids[j])) --j;
        if (i < j) {
          std::swap(fids[i], fids[j]);
          --j;
        }
      }
      ++i;
    }
  }
  if (orderSyncsSheet()) FilmstripCmdHelpers::updateXSheet(level.getPointer(), oldFids, fids);
  FilmstripCmdHelpers::renumberLevel(level.getPointer(), fids);
  level->setDirtyFlag(true);
  FilmstripCmdHelpers::announceLevelChange();
}

// The ids of the copies a swing appends: after the last selected frame,
// keeping its letter.
std::set<TFrameId> swingTargets(const std::set<TFrameId> &frames) {
  std::set<TFrameId> targets;
  if (frames.size() < 2) return targets;
  const TFrameId insertPoint = *frames.rbegin() + 1;
  for (int j = 0; j + 1 < int(frames.size()); ++j) targets.insert(insertPoint + j);
  return targets;
}

// The selection played back without its last frame, appended after it.
// moved, when given, receives the frames that moved to make room.
void performSwing(const TXshSimpleLevelP &level, const std::set<TFrameId> &frames,
                  std::map<TFrameId, TFrameId> *moved = nullptr) {
  if (moved) moved->clear();
  if (!level || frames.size() < 2) return;
  const TFrameId insertPoint = *frames.rbegin() + 1;
  std::vector<TImageP> images;  // from the second-to-last down to the first
  for (auto it = std::next(frames.rbegin()); it != frames.rend(); ++it) {
    TImageP image = level->getFrame(*it, false);
    images.push_back(image ? TImageP(image->cloneImage()) : TImageP());
  }
  const std::set<TFrameId> targets = swingTargets(frames);
  FilmstripCmdHelpers::makeSpaceForFids(level.getPointer(), targets, moved);
  for (int j = 0; j < int(images.size()); ++j)
    if (images[j]) level->setFrame(insertPoint + j, images[j]);
  FilmstripCmdHelpers::refreshIcons(level.getPointer(), targets);
  level->setDirtyFlag(true);
  FilmstripCmdHelpers::announceLevelChange();
}

// Each selected drawing held for step frames: a frame moves up by step - 1
// for every selected frame before it, and the ids after a selected frame
// take copies of its drawing.
void stepFilmstripFrames(const TXshSimpleLevelP &level, const std::set<TFrameId> &frames,
                         int step) {
  if (!level || frames.empty() || step < 2) return;
  std::vector<TFrameId> fids = level->getFids();
  const std::vector<TFrameId> oldFids = fids;
  std::vector<int> selectedPositions;
  int offset = 0;
  for (int i = 0; i < int(fids.size()); ++i) {
    const bool selected = frames.count(fids[i]) > 0;
    if (offset > 0) fids[i] = fids[i] + offset;
    if (selected) {
      selectedPositions.push_back(i);
      offset += step - 1;
    }
  }
  if (orderSyncsSheet()) FilmstripCmdHelpers::updateXSheet(level.getPointer(), oldFids, fids);
  FilmstripCmdHelpers::renumberLevel(level.getPointer(), fids);

  std::set<TFrameId> touched;
  for (size_t k = 0; k < fids.size(); ++k)
    if (fids[k] != oldFids[k]) {
      touched.insert(oldFids[k]);
      touched.insert(fids[k]);
    }
  for (int position : selectedPositions) {
    const TFrameId base = fids[position];
    TImageP image       = level->getFrame(base, false);
    if (!image) continue;
    for (int h = 1; h < step; ++h) {
      level->setFrame(base + h, TImageP(image->cloneImage()));
      touched.insert(base + h);
    }
  }
  FilmstripCmdHelpers::refreshIcons(level.getPointer(), touched);
  level->setDirtyFlag(true);
  FilmstripCmdHelpers::announceLevelChange();
}

// Keeps the first selected frame and every each-th after it; the others
// are erased, their drawings parked in the image cache. Their ids stay
// free and the sheet is not touched. Answers erased id -> parking key.
std::map<TFrameId, QString> eachFilmstripFrames(const TXshSimpleLevelP &level,
                                                const std::set<TFrameId> &frames, int each) {
  std::map<TFrameId, QString> parked;
  if (frames.empty() || !level || each < 2) return parked;
  std::vector<TFrameId> erased;
  int index = 0;
  for (const TFrameId &fid : frames)
    if (index++ % each != 0) erased.push_back(fid);
  for (auto it = erased.rbegin(); it != erased.rend(); ++it) {
    if (TImageP image = level->getFrame(*it, false)) {
      // A key of its own for each parking: a record being dropped never
      // takes away what a newer one parked for the same frame.
      const QString key = FilmstripCmdHelpers::parkedImageKey("eachFrames", level.getPointer(), *it);
      TImageCache::instance()->add(key, image, true);
      parked[*it] = key;
    }
    level->eraseFrame(*it);
    IconGenerator::instance()->remove(level.getPointer(), *it, false);
  }
  level->setDirtyFlag(true);
  FilmstripCmdHelpers::announceLevelChange();
  return parked;
}

class FilmstripReverseUndo final : public TUndo {
  TXshSimpleLevelP m_level;
  std::set<TFrameId> m_frames;

public:
  FilmstripReverseUndo(const TXshSimpleLevelP &level, const std::set<TFrameId> &frames)
      : m_level(level), m_frames(frames) {}

  int getSize() const override { return sizeof(*this); }
  // Exchanging the same positions again gives the order back.
  void undo() const override { performReverse(m_level, m_frames); }
  void redo() const override { performReverse(m_level, m_frames); }
  QString getHistoryString() override {
    return QObject::tr("Reverse  : Level %1").arg(orderLevelName(m_level));
  }
  int getHistoryType() override { return HistoryType::FilmStrip; }
};

class FilmstripSwingUndo final : public TUndo {
  TXshSimpleLevelP m_level;
  std::set<TFrameId> m_frames;
  std::set<TFrameId> m_newFrames;
  // The frames that moved to make room, old id -> new id: undo gives them
  // back their ids by drawing, as making room can move a frame past a
  // lettered one.
  std::map<TFrameId, TFrameId> m_moved;
  bool m_updateXSheet = false;

public:
  FilmstripSwingUndo(const TXshSimpleLevelP &level, const std::set<TFrameId> &frames)
      : m_level(level), m_frames(frames) {
    if (frames.size() < 2) return;
    m_newFrames    = swingTargets(frames);
    m_updateXSheet = orderSyncsSheet();
  }
  void setMoved(const std::map<TFrameId, TFrameId> &moved) { m_moved = moved; }

  int getSize() const override { return sizeof(*this); }
  void undo() const override {
    if (m_frames.size() < 2) return;
    FilmstripCmdHelpers::emptyCurrentSelection();
    if (!m_level) return;
    FilmstripCmdHelpers::restoreMovedFrames(m_level, m_newFrames, m_moved, m_updateXSheet,
                                            m_isLastInBlock);
    m_level->setDirtyFlag(true);
    FilmstripCmdHelpers::announceLevelChange();
  }
  void redo() const override {
    if (m_frames.size() < 2) return;
    FilmstripCmdHelpers::SheetSyncScope sync(m_updateXSheet);
    FilmstripCmdHelpers::emptyCurrentSelection();
    performSwing(m_level, m_frames);
  }
  QString getHistoryString() override {
    return QObject::tr("Swing  : Level %1").arg(orderLevelName(m_level));
  }
  int getHistoryType() override { return HistoryType::FilmStrip; }
};

class StepFilmstripUndo final : public TUndo {
  TXshSimpleLevelP m_level;
  std::set<TFrameId> m_insertedFrames;
  std::set<TFrameId> m_frames;
  std::vector<TFrameId> m_oldFrames;
  int m_step;
  bool m_updateXSheet;

public:
  StepFilmstripUndo(const TXshSimpleLevelP &level, const std::set<TFrameId> &frames, int step)
      : m_level(level)
      , m_frames(frames)
      , m_oldFrames(level->getFids())
      , m_step(step)
      , m_updateXSheet(orderSyncsSheet()) {
    // The ids stepFilmstripFrames fills. A selected id the level lacks
    // moves nothing there, so it counts for nothing here: counted, it would
    // have undo erase real frames.
    int k = 0;
    for (const TFrameId &fid : frames) {
      if (!level->isFid(fid)) continue;
      for (int h = 1; h < step; ++h) m_insertedFrames.insert(fid + (k * (step - 1) + h));
      ++k;
    }
  }

  int getSize() const override { return sizeof(*this); }
  void undo() const override {
    if (!m_level) return;
    restoreOrderFids(m_level, m_insertedFrames, m_oldFrames, m_updateXSheet, m_isLastInBlock);
    FilmstripCmdHelpers::emptyCurrentSelection();
    m_level->setDirtyFlag(true);
    FilmstripCmdHelpers::announceLevelChange();
  }
  void redo() const override {
    FilmstripCmdHelpers::SheetSyncScope sync(m_updateXSheet);
    FilmstripCmdHelpers::emptyCurrentSelection();
    stepFilmstripFrames(m_level, m_frames, m_step);
  }
  QString getHistoryString() override {
    return QObject::tr("Step %1  : Level %2").arg(m_step).arg(orderLevelName(m_level));
  }
  int getHistoryType() override { return HistoryType::FilmStrip; }
};

class EachFilmstripUndo final : public TUndo {
  TXshSimpleLevelP m_level;
  std::set<TFrameId> m_frames;
  // Each erased frame that had a drawing -> its parking key. Redo parks
  // under new keys, so the map follows it.
  mutable std::map<TFrameId, QString> m_cutFrames;
  int m_each;

public:
  EachFilmstripUndo(const TXshSimpleLevelP &level, int each, const std::set<TFrameId> &frames,
                    const std::map<TFrameId, QString> &cutFrames)
      : m_level(level), m_frames(frames), m_cutFrames(cutFrames), m_each(each) {}
  ~EachFilmstripUndo() override {
    for (const auto &entry : m_cutFrames) TImageCache::instance()->remove(entry.second);
  }

  int getSize() const override { return sizeof(*this); }
  void undo() const override {
    FilmstripCmdHelpers::emptyCurrentSelection();
    FilmstripCmdHelpers::insertNotEmptyframes(m_level, m_cutFrames);
  }
  void redo() const override {
    FilmstripCmdHelpers::emptyCurrentSelection();
    m_cutFrames = eachFilmstripFrames(m_level, m_frames, m_each);
  }
  QString getHistoryString() override {
    return QObject::tr("Each %1  : Level %2").arg(m_each).arg(orderLevelName(m_level));
  }
  int getHistoryType() override { return HistoryType::FilmStrip; }
};

}  // namespace

namespace FilmstripCmd {

void reverse(TXshSimpleLevel *sl, std::set<TFrameId> &frames) {
  if (!FilmstripCmdHelpers::levelGuard(sl) || frames.empty()) return;
  performReverse(sl, frames);
  TUndoManager::manager()->add(new FilmstripReverseUndo(sl, frames));
  FilmstripCmdHelpers::markSceneDirty();
}

void swing(TXshSimpleLevel *sl, std::set<TFrameId> &frames) {
  if (!FilmstripCmdHelpers::levelGuard(sl) || frames.empty()) return;
  auto *undo = new FilmstripSwingUndo(sl, frames);
  std::map<TFrameId, TFrameId> moved;
  performSwing(sl, frames, &moved);
  undo->setMoved(moved);
  TUndoManager::manager()->add(undo);
  FilmstripCmdHelpers::markSceneDirty();
}

void step(TXshSimpleLevel *sl, std::set<TFrameId> &frames, int step) {
  if (!FilmstripCmdHelpers::levelGuard(sl) || frames.empty()) return;
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  auto *undo = new StepFilmstripUndo(sl, frames, step);
  stepFilmstripFrames(sl, frames, step);
  TUndoManager::manager()->add(undo);
  frames.clear();
  FilmstripCmdHelpers::markSceneDirty();
  QGuiApplication::restoreOverrideCursor();
}

void each(TXshSimpleLevel *sl, std::set<TFrameId> &frames, int each) {
  if (!FilmstripCmdHelpers::levelGuard(sl) || frames.empty()) return;
  const std::map<TFrameId, QString> parked = eachFilmstripFrames(sl, frames, each);
  TUndoManager::manager()->add(new EachFilmstripUndo(sl, each, frames, parked));
  frames.clear();
  FilmstripCmdHelpers::markSceneDirty();
}

}  // namespace FilmstripCmd
