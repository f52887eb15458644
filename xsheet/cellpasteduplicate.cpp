#include "cellpasteduplicate.h"

#include "cellcommandcontext.h"
#include "celldata.h"
#include "celldrawings.h"
#include "celleditcommands.h"
#include "cellkeyframedata.h"
#include "cellpaste.h"
#include "cellrename.h"
#include "cellselection.h"
#include "keyframedata.h"
#include "keyframeselection.h"
#include "levelstripservices.h"

#include "dialogs.h"
#include "preferences.h"
#include "tapp.h"
#include "tscenehandle.h"
#include "tselectionhandle.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcolumn.h"
#include "txshsimplelevel.h"

#include <QApplication>
#include <QClipboard>
#include <QObject>

#include <map>
#include <set>
#include <vector>

namespace {

// Renumbering of a level's frames follows into the xsheet while a paste
// duplicate makes room for its copies.
class SyncedRenumbering {
  bool m_wasOn;

public:
  SyncedRenumbering()
      : m_wasOn(Preferences::instance()->getBoolValue(syncLevelRenumberWithXsheet)) {
    if (!m_wasOn) Preferences::instance()->setValue(syncLevelRenumberWithXsheet, true, true);
  }
  ~SyncedRenumbering() {
    if (!m_wasOn) Preferences::instance()->setValue(syncLevelRenumberWithXsheet, false, true);
  }
  SyncedRenumbering(const SyncedRenumbering &)            = delete;
  SyncedRenumbering &operator=(const SyncedRenumbering &) = delete;
};

// Same level, number and letter.
bool sameDrawing(const TXshCell &a, const TXshCell &b) {
  return a.m_level == b.m_level && a.getFrameId().getNumber() == b.getFrameId().getNumber() &&
         a.getFrameId().getLetter() == b.getFrameId().getLetter();
}

// Refuses, with the reason, copied cells that cannot be duplicated.
bool canDuplicate(const std::set<TXshCell> &cells) {
  for (const TXshCell &cell : cells) {
    if (cell.isEmpty()) continue;
    if (CellDrawingsCmd::neverTakesDrawings(cell.m_level->getType())) {
      RkGui::warning(QObject::tr("Cannot duplicate a drawing in the current column"));
      return false;
    }
    TXshSimpleLevel *sl = cell.getSimpleLevel();
    if (!sl) continue;
    if (sl->isReadOnly()) {
      RkGui::warning(QObject::tr("Cannot duplicate frames in read only levels"));
      return false;
    }
    if (cell.getFrameId().isNoFrame() && cell.getFrameId().getLetter().isEmpty()) {
      RkGui::warning(QObject::tr("Can only duplicate frames in image sequence levels."));
      return false;
    }
  }
  return true;
}

TXshCell renumbered(const TXshCell &cell, const std::map<TFrameId, TFrameId> &moved) {
  auto it = moved.find(cell.getFrameId());
  return it == moved.end() ? cell : TXshCell(cell.m_level, it->second);
}

}  // namespace

namespace CellPasteDuplicateCmd {

void pasteDuplicateCells(TCellSelection &selection) {
  int r0, c0, r1, c1;
  selection.getSelectedCells(r0, c0, r1, c1);
  TXsheet *xsh          = app()->getCurrentXsheet()->getXsheet();
  const QMimeData *clipboardData      = QApplication::clipboard()->mimeData();
  const TCellKeyframeData *combined = dynamic_cast<const TCellKeyframeData *>(clipboardData);
  const TCellData *data             = combined ? combined->getCellData()
                                               : dynamic_cast<const TCellData *>(clipboardData);
  const TKeyframeData *keys         = combined ? combined->getKeyframeData()
                                               : dynamic_cast<const TKeyframeData *>(clipboardData);
  if (!data) {
    RkGui::error(QObject::tr("There are no copied cells to duplicate."));
    return;
  }
  if (selection.isEmpty()) return;
  if (data->getCellCount() == 0) {
    RkGui::error(QObject::tr("No data to paste."));
    return;
  }
  for (int c = c0; c < c0 + data->getColCount(); ++c) {
    TXshColumn *column = c >= 0 ? xsh->getColumn(c) : nullptr;
    if (column && column->isLocked(true)) {
      RkGui::warning(QObject::tr("Cannot paste cells on locked layers."));
      return;
    }
  }
  if (c0 < 0) {
    RkGui::warning(QObject::tr("Can't place drawings on the camera column."));
    return;
  }
  if (!data->canChange(xsh, c0)) return;

  std::vector<TXshCell> cellsVector = data->getCells();
  const std::set<TXshCell> cells(cellsVector.begin(), cellsVector.end());
  std::vector<TXshCell> uniqueCells(cells.begin(), cells.end());
  if (!canDuplicate(cells)) return;

  TUndoManager *manager = TUndoManager::manager();
  manager->beginBlock();
  std::vector<std::pair<TXshCell, TXshCell>> cellPairs;
  {
    SyncedRenumbering synced;
    for (size_t i = 0; i < uniqueCells.size(); ++i) {
      const TXshCell cell = uniqueCells[i];
      TXshSimpleLevel *sl = cell.getSimpleLevel();
      if (!sl) continue;
      const TFrameId f = cell.getFrameId();
      std::set<TFrameId> frames = {f};
      std::map<TFrameId, TFrameId> moved;
      levelStripServices()->duplicateFrames(sl, frames, true, &moved);

      // References to the frames that moved up follow them, letters kept,
      // each reference once.
      for (TXshCell &entry : cellsVector)
        if (entry.getSimpleLevel() == sl) entry = renumbered(entry, moved);
      for (auto &pair : cellPairs)
        if (pair.first.getSimpleLevel() == sl) {
          pair.first  = renumbered(pair.first, moved);
          pair.second = renumbered(pair.second, moved);
        }
      for (size_t j = 0; j < uniqueCells.size(); ++j)
        if (j != i && uniqueCells[j].getSimpleLevel() == sl)
          uniqueCells[j] = renumbered(uniqueCells[j], moved);

      cellPairs.emplace_back(cell, TXshCell(sl, TFrameId(f.getNumber() + 1, f.getLetter(),
                                                         f.getZeroPadding(), f.getStartSeqInd())));
    }
  }

  std::vector<TXshCell> newCells = cellsVector;
  for (TXshCell &entry : newCells)
    for (const auto &pair : cellPairs)
      if (sameDrawing(entry, pair.first)) {
        entry = pair.second;
        break;
      }
  TCellData copy(data);
  copy.setCells(newCells, data->getRowCount(), data->getColCount());

  // A paste that fails leaves the columns as they were; the copies go too,
  // leaving no history.
  if (!pasteCellsWithoutUndo(&copy, r0, c0, r1, c1, true, true, true)) {
    manager->endBlock();
    if (!cellPairs.empty()) {
      manager->undo();
      manager->popUndo(1, false);
    }
    return;
  }
  for (int c = c0; c <= c1; ++c) xsh->shiftMarkers(r0, c, r1 - r0 + 1);
  if (TCellSelection *current =
          dynamic_cast<TCellSelection *>(app()->getCurrentSelection()->getSelection()))
    current->selectCells(r0, c0, r1, c1);

  bool containsSound = false;
  for (int c = c0; c <= c1; ++c) {
    TXshColumn *column = xsh->getColumn(c);
    if (column && column->getSoundColumn()) containsSound = true;
  }

  std::set<TXshLevel *> levels;
  getLevelSetFromData(&copy, levels);
  if (!levels.empty()) levelStripServices()->addMissingLevelsToCast(levels);
  manager->add(new PasteCellsUndo(TCellSelection::Range(r0, c0, r1, c1), containsSound));
  app()->getCurrentScene()->setDirtyFlag(true);

  // Keyframes copied with the cells go where the cells went, pushed down
  // with them.
  if (keys) {
    if (keys->m_keyData.empty()) {
      RkGui::error(QObject::tr("It is not possible to paste data: there is nothing to paste."));
      app()->getCurrentXsheet()->notifyXsheetChanged();
      manager->endBlock();
      return;
    }
    const TKeyframeData::Position offset = keys->getKeyframesOffset();
    std::set<TKeyframeData::Position> positions{{r0 + offset.first, c0 + offset.second}};
    keys->getKeyframes(positions);
    TKeyframeSelection keySelection(positions);
    keySelection.pasteKeyframesWithShift(r0, r1, c0, c1);
  }
  app()->getCurrentXsheet()->notifyXsheetChanged();
  manager->endBlock();
  QApplication::clipboard()->clear();
}

}  // namespace CellPasteDuplicateCmd
