#include "filmstripcommand.h"

#include "kravoscene.h"
#include "preferences.h"
#include "tapp.h"
#include "timage.h"
#include "tlevelset.h"
#include "tscenehandle.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcellcolumn.h"
#include "txshchildlevel.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include <QObject>

#include <algorithm>

namespace {

using FrameMoves = std::map<TFrameId, TFrameId>;

// The level changed: its file needs saving, the scene too, and the views of
// the current level refresh.
void notifyLevelChanged(TXshSimpleLevel *level) {
  TApp *app = TApp::instance();
  level->setDirtyFlag(true);
  app->getCurrentScene()->setDirtyFlag(true);
  app->getCurrentLevel()->notifyLevelChange();
}

// Every sheet of the current scene: the top one, the one being edited and
// the sub-xsheets of the cast and of the cells.
std::set<TXsheet *> sceneXsheets() {
  TApp *app = TApp::instance();
  std::set<TXsheet *> sheets;
  std::set<TXshLevel *> levels;
  auto addSheet = [&](TXsheet *xsh) {
    if (xsh && sheets.insert(xsh).second) xsh->getUsedLevels(levels);
  };
  addSheet(app->getCurrentXsheet()->getXsheet());
  if (KravoScene *scene = app->getCurrentScene()->getScene()) {
    addSheet(scene->getTopXsheet());
    std::vector<TXshLevel *> cast;
    scene->getLevelSet()->listLevels(cast);
    levels.insert(cast.begin(), cast.end());
  }
  for (TXshLevel *level : levels)
    if (TXshChildLevel *child = level->getChildLevel()) sheets.insert(child->getXsheet());
  return sheets;
}

// Frames of a level taking new ids, with the sheet's cells that show them
// when they follow.
class FrameRenumbering {
  struct CellChange {
    TXsheetP m_xsheet;
    int m_row, m_col;
    TFrameId m_oldId, m_newId;
  };

  TXshSimpleLevelP m_level;
  FrameMoves m_moves;  // old id -> new id
  std::vector<CellChange> m_cells;

  static void renumberLevel(TXshSimpleLevel *level, const FrameMoves &moves) {
    std::vector<TFrameId> fids = level->getFids();
    for (TFrameId &fid : fids) {
      auto it = moves.find(fid);
      if (it != moves.end()) fid = it->second;
    }
    level->renumber(fids);
  }

public:
  FrameRenumbering(TXshSimpleLevel *level, const FrameMoves &moves, bool withCells)
      : m_level(level), m_moves(moves) {
    if (!withCells || moves.empty()) return;
    for (TXsheet *xsh : sceneXsheets()) {
      for (int c = 0; c < xsh->getColumnCount(); ++c) {
        TXshColumn *column    = xsh->getColumn(c);
        TXshCellColumn *cells = column ? column->getCellColumn() : nullptr;
        int r0, r1;
        if (!cells || !cells->getRange(r0, r1)) continue;
        for (int r = r0; r <= r1; ++r) {
          const TXshCell &cell = cells->getStoredCell(r);
          if (cell.m_level.getPointer() != level) continue;
          auto it = moves.find(cell.m_frameId);
          if (it != moves.end())
            m_cells.push_back({TXsheetP(xsh), r, c, cell.m_frameId, it->second});
        }
      }
    }
  }

  TXshSimpleLevel *level() const { return m_level.getPointer(); }
  bool hasCells() const { return !m_cells.empty(); }

  void apply(bool forward) const {
    FrameMoves moves;
    for (const auto &move : m_moves)
      moves[forward ? move.first : move.second] = forward ? move.second : move.first;
    renumberLevel(m_level.getPointer(), moves);
    for (const CellChange &change : m_cells)
      change.m_xsheet->setCell(change.m_row, change.m_col,
                               TXshCell(TXshLevelP(m_level.getPointer()),
                                        forward ? change.m_newId : change.m_oldId));
  }
  int getSize() const {
    return int(m_moves.size() * 2 * sizeof(TFrameId) + m_cells.size() * sizeof(CellChange));
  }
};

// Cells follow a record's renumbering: the sheet refreshes once, after the
// last record of its step (a command that groups several refreshes itself).
// A record run by its command is the last of its step outside a block.
void notifyCells(const FrameRenumbering &renumbering, bool lastOfStep) {
  if (renumbering.hasCells() && lastOfStep)
    TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
}

class RenumberUndo final : public TUndo {
  FrameRenumbering m_renumbering;

public:
  explicit RenumberUndo(const FrameRenumbering &renumbering) : m_renumbering(renumbering) {}

  void redo() const override {
    m_renumbering.apply(true);
    notifyLevelChanged(m_renumbering.level());
    notifyCells(m_renumbering, m_isLastInRedoBlock);
  }
  void undo() const override {
    m_renumbering.apply(false);
    notifyLevelChanged(m_renumbering.level());
    notifyCells(m_renumbering, m_isLastInBlock);
  }
  int getSize() const override { return sizeof(*this) + m_renumbering.getSize(); }
  QString getHistoryString() override { return QObject::tr("Renumber Frames"); }
  int getHistoryType() override { return HistoryType::FilmStrip; }
};

// The id after fid's letter, "a" after none; invalid past the last letter.
bool nextLetter(TFrameId &fid) {
  const QString letter = fid.getLetter();
  QChar next('a');
  if (!letter.isEmpty()) {
    const QChar last = letter.at(0);
    if (letter.size() > 1 || last == 'z' || last == 'Z' || !last.isLetter()) return false;
    next = QChar(last.unicode() + 1);
  }
  fid = TFrameId(fid.getNumber(), QString(next), fid.getZeroPadding(), fid.getStartSeqInd());
  return true;
}

bool isRenumberable(const TXshSimpleLevel *level) {
  return level && !level->isReadOnly() && !level->isSubsequence();
}

class DuplicateFramesUndo final : public TUndo {
  TXshSimpleLevelP m_level;
  FrameRenumbering m_makeRoom;
  std::map<TFrameId, TImageP> m_copies;  // new id -> image

public:
  DuplicateFramesUndo(TXshSimpleLevel *level, const FrameRenumbering &makeRoom,
                      const std::map<TFrameId, TImageP> &copies)
      : m_level(level), m_makeRoom(makeRoom), m_copies(copies) {}

  void redo() const override {
    m_makeRoom.apply(true);
    for (const auto &copy : m_copies) m_level->setFrame(copy.first, copy.second);
    notifyLevelChanged(m_level.getPointer());
    notifyCells(m_makeRoom, m_isLastInRedoBlock);
  }
  void undo() const override {
    for (const auto &copy : m_copies) m_level->eraseFrame(copy.first);
    m_makeRoom.apply(false);
    notifyLevelChanged(m_level.getPointer());
    notifyCells(m_makeRoom, m_isLastInBlock);
  }
  int getSize() const override {
    return sizeof(*this) + m_makeRoom.getSize() + int(m_copies.size()) * 64;
  }
  QString getHistoryString() override {
    return QObject::tr("Duplicate Frames  : Level %1")
        .arg(QString::fromStdWString(m_level->getName()));
  }
  int getHistoryType() override { return HistoryType::FilmStrip; }
};

// A copy of the frame's image for the level, drawn with the level's palette.
TImageP copyOf(const TXshSimpleLevel *level, const TFrameId &fid) {
  TImageP image = level->getFrame(fid);
  if (!image) return TImageP();
  TImageP copy(image->cloneImage());
  if (level->getPalette()) copy->setPalette(level->getPalette());
  return copy;
}

}  // namespace

namespace FilmstripCmd {

void duplicate(TXshSimpleLevel *level, std::set<TFrameId> &frames, bool withUndo,
               std::map<TFrameId, TFrameId> *moved) {
  if (moved) moved->clear();
  if (!isRenumberable(level) || frames.empty()) return;
  const int count = int(frames.size());
  const int last  = frames.rbegin()->getNumber();

  // The copies' numbers last + 1 .. last + count must be free of frames of
  // any letter: the frames there move up by count, and so do those they
  // would land on, which keeps the level's order.
  FrameMoves moves;
  int needed = last + count;
  for (const TFrameId &fid : level->getFids()) {
    if (fid.getNumber() <= last) continue;
    if (fid.getNumber() > needed) break;
    moves[fid] = TFrameId(fid.getNumber() + count, fid.getLetter(), fid.getZeroPadding(),
                          fid.getStartSeqInd());
    needed = std::max(needed, fid.getNumber() + count);
  }

  std::map<TFrameId, TImageP> copies;
  int number = last;
  for (const TFrameId &fid : frames) {
    TImageP copy = copyOf(level, fid);
    if (!copy) copy = level->createEmptyFrame();
    copies[TFrameId(++number, fid.getLetter(), fid.getZeroPadding(), fid.getStartSeqInd())] =
        copy;
  }

  const bool withCells = Preferences::instance()->isSyncLevelRenumberWithXsheetEnabled();
  FrameRenumbering makeRoom(level, moves, withCells);
  auto *undo                = new DuplicateFramesUndo(level, makeRoom, copies);
  undo->m_isLastInRedoBlock = !TUndoManager::manager()->isInBlock();
  undo->redo();
  if (withUndo)
    TUndoManager::manager()->add(undo);
  else
    delete undo;
  if (moved) *moved = moves;
}

void duplicateFrameWithoutUndo(TXshSimpleLevel *level, TFrameId srcFrame, TFrameId targetFrame) {
  // Only drawings have an image: not the empty, missing or stop ids.
  if (!level || srcFrame.getNumber() < 0 || targetFrame.getNumber() < 0) return;
  if (TImageP copy = copyOf(level, srcFrame)) {
    level->setFrame(targetFrame, copy);
    level->setDirtyFlag(true);
  }
}

void renumber(TXshSimpleLevel *sl, const std::vector<std::pair<TFrameId, TFrameId>> &table,
              bool forceCallUpdateXSheet) {
  if (!isRenumberable(sl) || table.empty()) return;
  for (const auto &entry : table)
    if (!sl->isFid(entry.first)) return;

  // The ids kept by the frames that are not renumbered, then those given out.
  std::set<TFrameId> taken;
  for (const TFrameId &fid : sl->getFids()) taken.insert(fid);
  for (const auto &entry : table) taken.erase(entry.first);
  FrameMoves moves;
  for (const auto &entry : table) {
    if (moves.count(entry.first)) continue;
    TFrameId fid = entry.second;
    while (taken.count(fid))
      if (!nextLetter(fid)) return;  // no free letter: nothing is renumbered
    taken.insert(fid);
    if (fid != entry.first) moves[entry.first] = fid;
  }
  if (moves.empty()) return;

  const bool withCells =
      forceCallUpdateXSheet || Preferences::instance()->isSyncLevelRenumberWithXsheetEnabled();
  auto *undo                = new RenumberUndo(FrameRenumbering(sl, moves, withCells));
  undo->m_isLastInRedoBlock = !TUndoManager::manager()->isInBlock();
  undo->redo();
  TUndoManager::manager()->add(undo);
}

}  // namespace FilmstripCmd

// Not built yet: numbering and order commands.
namespace FilmstripCmd {
void addFrames(TXshSimpleLevel *, int, int, int) {}
void insert(TXshSimpleLevel *, const std::set<TFrameId> &, bool) {}
void renumber(TXshSimpleLevel *, std::set<TFrameId> &, int, int) {}
void renumberDrawing(TXshSimpleLevel *, const TFrameId &, const TFrameId &) {}
void reverse(TXshSimpleLevel *, std::set<TFrameId> &) {}
void swing(TXshSimpleLevel *, std::set<TFrameId> &) {}
void step(TXshSimpleLevel *, std::set<TFrameId> &, int) {}
void each(TXshSimpleLevel *, std::set<TFrameId> &, int) {}
}  // namespace FilmstripCmd
