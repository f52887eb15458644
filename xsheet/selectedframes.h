#pragma once

// For each level exposed by a selection, the set of its frame ids that the
// selection shows: what the commands working on drawings behind a selection
// (clone level and the like) act on. The functions only add to the map.

#include "cellselection.h"
#include "columnselection.h"
#include "levelframesselection.h"

#include "tapp.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcell.h"
#include "txshcellcolumn.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include <map>
#include <set>
#include <type_traits>

namespace SelectedFrames {
// The level as the map's key type: any level, or drawing levels only.
inline TXshLevel *asKey(TXshLevel *level, TXshLevel *) { return level; }
inline TXshSimpleLevel *asKey(TXshLevel *level, TXshSimpleLevel *) {
  return level ? level->getSimpleLevel() : nullptr;
}
}  // namespace SelectedFrames

// The frames of rows r0..r1 of columns c0..c1, cells read with holds and
// loops followed. LevelType is TXshLevel (any level) or TXshSimpleLevel.
template <class LevelType>
void getSelectedFrames(const TXsheet &xsh, int r0, int c0, int r1, int c1,
                       std::map<LevelType *, std::set<TFrameId>> &frames) {
  static_assert(std::is_same<LevelType, TXshLevel>::value ||
                    std::is_same<LevelType, TXshSimpleLevel>::value,
                "levels or drawing levels");
  for (int c = c0; c <= c1; ++c)
    for (int r = r0; r <= r1; ++r) {
      const TXshCell cell = xsh.getCell(r, c, true, true);
      LevelType *level = SelectedFrames::asKey(cell.m_level.getPointer(), (LevelType *)nullptr);
      if (level) frames[level].insert(cell.getFrameId());
    }
}

// The frames of the current selection: a cell rectangle of the current
// sheet, the used rows of selected columns, or the level strip's frames of
// the current level (which replace what the map held for that level).
template <class LevelType>
void getSelectedFrames(std::map<LevelType *, std::set<TFrameId>> &frames) {
  static_assert(std::is_same<LevelType, TXshLevel>::value, "any level");
  TApp *app             = TApp::instance();
  TSelection *selection = TSelection::getCurrent();
  TXsheet *xsh          = app->getCurrentXsheet()->getXsheet();
  if (!selection || !xsh) return;

  if (auto *cells = dynamic_cast<TCellSelection *>(selection)) {
    int r0, c0, r1, c1;
    cells->getSelectedCells(r0, c0, r1, c1);
    getSelectedFrames(*xsh, r0, c0, r1, c1, frames);
  } else if (auto *columns = dynamic_cast<TColumnSelection *>(selection)) {
    for (int index : columns->getIndices()) {
      TXshColumn *column = xsh->getColumn(index);
      TXshCellColumn *cellColumn = column ? column->getCellColumn() : nullptr;
      int r0, r1;
      if (!cellColumn || cellColumn->getRange(r0, r1) <= 0) continue;
      for (int r = r0; r <= r1; ++r) {
        const TXshCell cell = cellColumn->getCell(r, true, true);
        if (cell.m_level) frames[cell.m_level.getPointer()].insert(cell.getFrameId());
      }
    }
  } else if (auto *strip = dynamic_cast<LevelFramesSelection *>(selection)) {
    if (TXshLevel *level = app->getCurrentLevel()->getLevel())
      frames[level] = strip->getSelectedFids();
  }
  // A cast selection, or any other, gives nothing.
}
