#include "replacelevelpopup.h"

#include "filebrowserhooks.h"
#include "iocommand.h"
#include "levelcellsundo.h"
#include "tapp.h"

#include "columnselection.h"

#include "dialogs.h"
#include "icongenerator.h"
#include "tselectionhandle.h"

#include "kravoscene.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include "tsystem.h"
#include "tundo.h"
#include "usertext.h"

#include <QObject>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

TXsheet *replacePopupXsheet() { return TApp::instance()->getCurrentXsheet()->getXsheet(); }
KravoScene *replacePopupScene() { return TApp::instance()->getCurrentScene()->getScene(); }

TFilePath replacePopupProjectFolder() {
  return TProjectManager::instance()->getCurrentProjectPath().getParentDir();
}

void replacePopupNotifyLevels() {
  TApp *app = TApp::instance();
  app->getCurrentLevel()->notifyLevelChange();
  app->getCurrentScene()->notifySceneChanged();
  app->getCurrentScene()->setDirtyFlag(true);
  app->getCurrentXsheet()->notifyXsheetChanged();
}

// The drawing levels given the same file name in another folder: each with
// its stored path before and after.
class ReplaceParentDirectoryUndo final : public TUndo {
public:
  struct Move {
    TXshSimpleLevelP level;
    TFilePath before, after;
  };

private:
  std::vector<Move> m_moves;

  static void setPath(TXshSimpleLevel *sl, const TFilePath &path) {
    sl->setPath(path);
    sl->invalidateFrames();
    for (const TFrameId &fid : sl->getFids()) IconGenerator::instance()->invalidate(sl, fid);
  }

public:
  explicit ReplaceParentDirectoryUndo(std::vector<Move> moves) : m_moves(std::move(moves)) {}

  void undo() const override {
    for (const Move &move : m_moves) setPath(move.level.getPointer(), move.before);
    replacePopupNotifyLevels();
  }
  void redo() const override {
    for (const Move &move : m_moves) setPath(move.level.getPointer(), move.after);
    replacePopupNotifyLevels();
  }
  int getSize() const override { return int(sizeof(*this) + m_moves.size() * sizeof(Move)); }
  QString getHistoryString() override { return QObject::tr("Replace Parent Directory"); }
  int getHistoryType() override { return HistoryType::Xsheet; }

  // The move done now, without a record.
  static void apply(const Move &move) { setPath(move.level.getPointer(), move.after); }
};

}  // namespace

// Selection

namespace ReplaceFilePopups {

bool readCurrentSelection(TCellSelection::Range &range, std::set<int> &columnIndices,
                          bool &replaceCells) {
  // Without a selection the menu's command would open nothing and say
  // nothing: it says what it needs.
  TSelection *selection = TApp::instance()->getCurrentSelection()->getSelection();
  auto *cells           = dynamic_cast<TCellSelection *>(selection);
  auto *columns         = dynamic_cast<TColumnSelection *>(selection);
  if ((!cells && !columns) || selection->isEmpty()) {
    RkGui::error(QObject::tr("Nothing to replace: no cells or columns selected."));
    return false;
  }
  if (cells) {
    range        = cells->getSelectedCells();
    replaceCells = true;
  } else {
    columnIndices = columns->getIndices();
    replaceCells  = false;
  }
  return true;
}

}  // namespace ReplaceFilePopups

// ReplaceLevelPopup

ReplaceLevelPopup::ReplaceLevelPopup()
    : FileBrowserPopup(tr("Replace Level"), WITH_APPLY_BUTTON) {
  setOkText(tr("Replace"));
  connect(TApp::instance()->getCurrentSelection(), &TSelectionHandle::selectionChanged, this,
          &ReplaceLevelPopup::onSelectionChanged);
}

void ReplaceLevelPopup::initFolder() { setFolder(replacePopupProjectFolder()); }

void ReplaceLevelPopup::onSelectionChanged(TSelection *selection) {
  if (!selection || selection->isEmpty()) return;
  if (auto *cells = dynamic_cast<TCellSelection *>(selection)) {
    m_range        = cells->getSelectedCells();
    m_replaceCells = true;
  } else if (auto *columns = dynamic_cast<TColumnSelection *>(selection)) {
    m_columnRange  = columns->getIndices();
    m_replaceCells = false;
  }
}

bool ReplaceLevelPopup::execute() {
  if (m_selectedPaths.empty()) return false;
  const TFilePath path = *m_selectedPaths.begin();
  if (!TSystem::doesExistFileOrLevel(path)) {
    RkGui::error(tr("File not found\n") + toUserText(path));
    return false;
  }
  TXsheet *xsh = replacePopupXsheet();
  if (!xsh) return false;

  {
    // The load and the rewritten cells are one step of the history. The
    // cells are recorded here, one by one: the loader is given no target
    // rectangle, whose record would rewrite on redo a rectangle left over
    // from an earlier cell selection in columns mode.
    IoCmd::LoadResourceArguments::ScopedBlock block;
    IoCmd::LoadResourceArguments args(path, TFilePath());
    args.row0   = m_range.m_r0;
    args.col0   = m_range.m_c0;
    args.expose = false;
    if (IoCmd::loadResources(args, true, &block) == 0 || args.loadedLevels.empty()) return false;
    TXshLevel *newLevel = args.loadedLevels.front();

    std::vector<std::pair<int, int>> places;  // (column, row) in reading order
    if (m_replaceCells) {
      for (int c = m_range.m_c0; c <= m_range.m_c1; ++c)
        for (int r = m_range.m_r0; r <= m_range.m_r1; ++r) places.emplace_back(c, r);
    } else {
      const int rowCount = xsh->getFrameCount();
      for (int c : m_columnRange)
        for (int r = 0; r < rowCount; ++r) places.emplace_back(c, r);
    }
    std::vector<IoCmd::LevelCellsUndo::Change> changes;
    for (const auto &place : places) {
      const TXshCell cell = xsh->getCell(place.second, place.first, false, false);
      if (cell.isEmpty()) continue;
      const TXshCell replaced(newLevel, cell.getFrameId());
      if (replaced == cell) continue;
      if (xsh->setCell(place.second, place.first, replaced))
        changes.push_back({place.second, place.first, cell, replaced});
    }
    if (!changes.empty())
      TUndoManager::manager()->add(new IoCmd::LevelCellsUndo(
          xsh, std::move(changes), xsh->getColumnCount(),
          tr("Replace Level  %1").arg(QString::fromStdWString(newLevel->getName()))));
  }

  TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
  TApp::instance()->getCurrentScene()->notifyCastChange();
  FileBrowserHooks::refreshFolder(path.getParentDir());
  return true;
}

// ReplaceParentDirectoryPopup

ReplaceParentDirectoryPopup::ReplaceParentDirectoryPopup()
    : FileBrowserPopup(tr("Replace Parent Directory")) {
  setOkText(tr("Replace"));
  setFileMode(true);
}

void ReplaceParentDirectoryPopup::initFolder() { setFolder(replacePopupProjectFolder()); }

bool ReplaceParentDirectoryPopup::execute() {
  if (m_selectedPaths.empty()) return false;
  const TFilePath folder = *m_selectedPaths.begin();
  TXsheet *xsh           = replacePopupXsheet();
  KravoScene *scene      = replacePopupScene();
  if (!xsh || !scene) return false;

  std::vector<TXshLevel *> levels;
  if (m_replaceCells) {
    if (m_range.m_c1 < m_range.m_c0) return false;
    for (int c = m_range.m_c0; c <= m_range.m_c1; ++c)
      for (int r = m_range.m_r0; r <= m_range.m_r1; ++r) {
        const TXshCell cell = xsh->getCell(r, c, true, true);
        if (cell.getSimpleLevel()) levels.push_back(cell.m_level.getPointer());
      }
  } else {
    if (m_columnRange.empty()) return false;
    const int rowCount = xsh->getFrameCount();
    for (int c : m_columnRange)
      for (int r = 0; r < rowCount; ++r) {
        const TXshCell cell = xsh->getCell(r, c, true, true);
        if (!cell.isEmpty()) levels.push_back(cell.m_level.getPointer());
      }
  }
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  if (levels.empty()) return false;

  std::vector<ReplaceParentDirectoryUndo::Move> moves;
  for (TXshLevel *level : levels) {
    TXshSimpleLevel *sl = level->getSimpleLevel();
    if (!sl) continue;
    const TFilePath path = sl->getPath();
    if (path.isEmpty()) continue;
    // A stored path may be coded ("+drawings/a.pli"): the folder it already
    // uses is found by its decoded form.
    const TFilePath newPath = path.withParentDir(folder);
    if (newPath == path || newPath == scene->decodeFilePath(path)) continue;
    if (!TSystem::doesExistFileOrLevel(newPath)) continue;
    const TFilePath coded = scene->codeFilePath(newPath);
    if (coded == path) continue;
    moves.push_back({sl, path, coded});
    ReplaceParentDirectoryUndo::apply(moves.back());
  }
  if (moves.empty()) return false;
  TUndoManager::manager()->add(new ReplaceParentDirectoryUndo(std::move(moves)));
  replacePopupNotifyLevels();
  return true;
}

namespace {

OpenReplaceFilePopupHandler<ReplaceLevelPopup> replaceLevelPopupHandler("MI_ReplaceLevel");
OpenReplaceFilePopupHandler<ReplaceParentDirectoryPopup> replaceParentDirectoryPopupHandler(
    "MI_ReplaceParentDirectory");

}  // namespace
