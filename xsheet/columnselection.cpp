#include "columnselection.h"

#include "cellcommandcontext.h"
#include "cellselection.h"
#include "columncommand.h"
#include "columnfan.h"
#include "commandmanager.h"
#include "levelstripservices.h"
#include "levelproperties.h"
#include "menuitemhandlers.h"
#include "orientation.h"
#include "subscenecommand.h"
#include "tcolumnhandle.h"
#include "tfilepath.h"
#include "txsheet.h"
#include "txshcell.h"
#include "txshcellcolumn.h"
#include "txshchildlevel.h"
#include "txshcolumn.h"
#include "txshfoldercolumn.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QCoreApplication>

#include <iterator>
#include <vector>

namespace {

// The drawing level of every cell of the column's rows that meet a cell of
// the other column; false when a row has none or two levels differ.
bool columnMergeLevel(const std::vector<TXshCell> &cells, const std::vector<TXshCell> &other,
                      TXshSimpleLevel *&level) {
  level = nullptr;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].isEmpty() || other[i].isEmpty()) continue;
    TXshSimpleLevel *sl = cells[i].getSimpleLevel();
    if (!sl || (level && sl != level)) return false;
    level = sl;
  }
  return true;
}

// The clipboard's columns inserted at the index, and the levels they use put
// in the cast, as one step.
void pasteClipboardColumnsAt(int index) {
  std::set<int> target{index};
  TUndoScopedBlock block;
  ColumnCmd::pasteColumns(target, nullptr);
  if (target.empty()) return;
  std::set<TXshLevel *> levels;
  getLevelSetFromColumnIndices(target, levels);
  levelStripServices()->addMissingLevelsToCast(levels);
}

}  // namespace

TColumnSelection::TColumnSelection() { setAlternativeCommandNames(); }

TColumnSelection::~TColumnSelection() {}

void TColumnSelection::enableCommands() {
  auto bind = [this](const char *id, void (TColumnSelection::*method)()) {
    enableCommand(id, new CommandHandlerHelper<TColumnSelection>(this, method));
  };
  bind("MI_Cut", &TColumnSelection::cutColumns);
  bind("MI_Copy", &TColumnSelection::copyColumns);
  bind("MI_Paste", &TColumnSelection::pasteColumns);
  bind("MI_PasteBelow", &TColumnSelection::pasteColumnsBelow);
  bind("MI_Clear", &TColumnSelection::deleteColumns);
  bind("MI_InsertBelow", &TColumnSelection::insertColumnsBelow);
  bind("MI_Insert", &TColumnSelection::insertColumns);
  bind("MI_Collapse", &TColumnSelection::collapse);
  bind("MI_ExplodeChild", &TColumnSelection::explodeChild);
  bind("MI_Resequence", &TColumnSelection::resequence);
  bind("MI_CloneChild", &TColumnSelection::cloneChild);
  bind("MI_FoldColumns", &TColumnSelection::hideColumns);
  bind("MI_Reframe1", &TColumnSelection::reframe1Cells);
  bind("MI_Reframe2", &TColumnSelection::reframe2Cells);
  bind("MI_Reframe3", &TColumnSelection::reframe3Cells);
  bind("MI_Reframe4", &TColumnSelection::reframe4Cells);
  bind("MI_ReframeWithEmptyInbetweens", &TColumnSelection::reframeWithEmptyInbetweens);
  bind("MI_Autorenumber", &TColumnSelection::renumberColumns);
  bind("MI_Group", &TColumnSelection::groupColumns);
  bind("MI_Ungroup", &TColumnSelection::ungroupColumns);
  bind("MI_LoopFrames", &TColumnSelection::loopColumns);
  bind("MI_RemoveFrameLoop", &TColumnSelection::removeColumnLoops);
  TSelection::enableCommands();
}

void TColumnSelection::setAlternativeCommandNames() {
  m_alternativeCommandNames = {
      {"MI_Copy", QCoreApplication::translate("TColumnSelection", "Copy Columns")},
      {"MI_Paste", QCoreApplication::translate("TColumnSelection", "Paste Columns")},
      {"MI_Cut", QCoreApplication::translate("TColumnSelection", "Cut Columns")},
      {"MI_Clear", QCoreApplication::translate("TColumnSelection", "Delete Columns")},
      {"MI_Insert", QCoreApplication::translate("TColumnSelection", "Insert Columns")}};
}

void TColumnSelection::selectColumn(int col, bool on) { selectColumns({col}, on); }

void TColumnSelection::selectColumns(const std::set<int> &cols, bool on) {
  for (int col : cols)
    if (on)
      m_indices.insert(col);
    else
      m_indices.erase(col);
  updateMergeCommands();
}

void TColumnSelection::updateMergeCommands() {
  CommandManager *commands = CommandManager::instance();
  commands->enable("MI_MergeColumns", false);
  commands->enable("MI_ApplyMatchLines", false);
  commands->enable("MI_MergeCmapped", false);
  if (m_indices.size() < 2 || *m_indices.begin() < 0) return;

  const int first = *m_indices.begin();
  auto all = [this, first](bool forMatchlines) {
    for (auto it = std::next(m_indices.begin()); it != m_indices.end(); ++it)
      if (!canMergeColumns(first, *it, forMatchlines)) return false;
    return true;
  };
  if (all(false)) {
    commands->enable("MI_MergeColumns", true);
  } else if (all(true)) {
    commands->enable("MI_ApplyMatchLines", true);
    commands->enable("MI_MergeCmapped", true);
  }
}

bool TColumnSelection::canMergeColumns(int column, int mColumn, bool forMatchlines) {
  TXsheet *xsh = currentXsheet();
  if (column < 0 || mColumn < 0 || !xsh) return false;
  TXshColumn *target = xsh->getColumn(column);
  if (!target || target->isLocked(true)) return false;

  int start = 0, end = -1;
  xsh->getCellRange(column, start, end);
  if (start > end) return false;
  const int count = end - start + 1;
  std::vector<TXshCell> cells(static_cast<size_t>(count)), mCells(cells.size());
  xsh->getCells(start, column, count, cells.data(), true, false);
  xsh->getCells(start, mColumn, count, mCells.data(), true, false);

  TXshSimpleLevel *level = nullptr, *mLevel = nullptr;
  if (!columnMergeLevel(cells, mCells, level) || !columnMergeLevel(mCells, cells, mLevel))
    return false;
  // No row where both columns show a drawing: nothing stands in the way.
  if (!level || !mLevel) return true;

  const int type = level->getType();
  if (forMatchlines) return type == KVX_XSHLEVEL && mLevel->getType() == KVX_XSHLEVEL;
  if (type != mLevel->getType()) return false;
  if (type == OVL_XSHLEVEL)
    return !level->getPath().isUneditable() && !level->is16BitChannelLevel() &&
           level->getProperties()->getBpp() != 1;
  return type == PLI_XSHLEVEL;
}

bool TColumnSelection::prepareIndices() {
  m_indices.erase(-1);
  if (m_indices.empty()) return false;
  if (TXsheet *xsh = currentXsheet()) addFolderItemIndices(m_indices, xsh);
  return true;
}

void TColumnSelection::cutColumns() {
  copyColumns();
  deleteColumns();
}

void TColumnSelection::copyColumns() {
  if (prepareIndices()) ColumnCmd::copyColumns(m_indices);
}

void TColumnSelection::deleteColumns() {
  if (!prepareIndices()) return;
  if (ColumnCmd::checkExpressionReferences(m_indices, true, false))
    ColumnCmd::deleteColumns(m_indices, false, false);
}

void TColumnSelection::pasteColumns() {
  TXsheet *xsh = currentXsheet();
  if (!xsh) return;
  pasteClipboardColumnsAt(m_indices.empty() ? xsh->getFirstFreeColumnIndex()
                                            : *m_indices.rbegin() + 1);
}

void TColumnSelection::pasteColumnsBelow() {
  if (!currentXsheet()) return;
  const int first = m_indices.empty() ? 0 : *m_indices.begin();
  if (first >= 0) pasteClipboardColumnsAt(first);
}

void TColumnSelection::insertColumnsBelow() {
  if (m_indices.empty()) {
    const int current = app()->getCurrentColumn()->getColumnIndex();
    if (current < 0) return;
    selectColumn(current, true);
  }
  ColumnCmd::insertEmptyColumns(m_indices, false);
}

void TColumnSelection::insertColumns() {
  if (m_indices.empty()) selectColumn(app()->getCurrentColumn()->getColumnIndex(), true);
  ColumnCmd::insertEmptyColumns(m_indices, true);
}

void TColumnSelection::collapse() {
  if (prepareIndices()) SubsceneCmd::collapse(m_indices);
}

void TColumnSelection::explodeChild() {
  if (m_indices.size() == 1) SubsceneCmd::explode(*m_indices.begin());
}

void TColumnSelection::resequence() {
  if (m_indices.size() == 1) ColumnCmd::resequence(*m_indices.begin());
}

void TColumnSelection::cloneChild() {
  if (m_indices.size() == 1) ColumnCmd::cloneChild(*m_indices.begin());
}

void TColumnSelection::hideColumns() {
  TXsheet *xsh = currentXsheet();
  if (!xsh) return;
  std::set<int> folded = m_indices;
  addFolderItemIndices(folded, xsh);
  for (const Orientation *o : Orientations::all()) {
    ColumnFan *fan = xsh->getColumnFan(o);
    for (int index : folded) fan->deactivate(index);
  }
  m_indices.clear();
  notifyXsheet();
  setSceneDirty();
}

void TColumnSelection::renumberColumns() {
  TXsheet *xsh = currentXsheet();
  if (m_indices.empty() || !xsh) return;
  const int frameCount = xsh->getFrameCount();
  {
    TUndoScopedBlock block;
    for (int c : m_indices) {
      TCellSelection cells;
      cells.selectCells(0, c, frameCount, c);
      cells.dRenumberCells();
    }
  }
  setSceneDirty();
  notifyXsheet();
}

void TColumnSelection::groupColumns() {
  if (prepareIndices()) ColumnCmd::groupColumns(m_indices);
}

void TColumnSelection::ungroupColumns() {
  if (prepareIndices()) ColumnCmd::ungroupColumns(m_indices);
}

void TColumnSelection::loopColumns() {
  if (prepareIndices()) ColumnCmd::loopColumns(m_indices);
}

void TColumnSelection::removeColumnLoops() {
  if (prepareIndices()) ColumnCmd::removeColumnLoops(m_indices);
}

void addFolderItemIndices(std::set<int> &indices, const TXsheet *xsh) {
  std::set<int> members;
  for (int index : indices) {
    if (!xsh->isFolderColumn(index)) continue;
    const int folderId = xsh->getColumn(index)->getFolderColumn()->getFolderColumnFolderId();
    for (int c = index - 1; c >= 0; --c) {
      TXshColumn *column = xsh->getColumn(c);
      if (!column || !column->isContainedInFolder(folderId)) break;
      members.insert(c);
    }
  }
  indices.insert(members.begin(), members.end());
}

void getLevelSetFromColumnIndices(const std::set<int> &indices, std::set<TXshLevel *> &levelSet) {
  TXsheet *xsh = currentXsheet();
  if (!xsh) return;
  for (int index : indices) {
    TXshColumn *column = xsh->getColumn(index);
    TXshCellColumn *cellColumn = column ? column->getCellColumn() : nullptr;
    if (!cellColumn) continue;
    int r0 = 0, r1 = -1;
    cellColumn->getRange(r0, r1);
    TXshLevel *previous = nullptr;
    for (int r = r0; r <= r1; ++r) {
      TXshLevel *level = cellColumn->getCell(r, false, false).m_level.getPointer();
      if (!level || level == previous) continue;
      previous = level;
      levelSet.insert(level);
      if (TXshChildLevel *child = level->getChildLevel())
        child->getXsheet()->getUsedLevels(levelSet);
    }
  }
}
