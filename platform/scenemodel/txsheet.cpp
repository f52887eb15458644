#include "txsheet.h"

#include "columnfan.h"
#include "fxdag.h"
#include "navigationtags.h"
#include "scenefx.h"
#include "trasterfx.h"
#include "trendersettings.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tstageobjecttree.h"
#include "txshcameracolumn.h"
#include "txshcellcolumn.h"
#include "txshchildlevel.h"
#include "txshfoldercolumn.h"
#include "txshlevelcolumn.h"
#include "txshmeshcolumn.h"
#include "txshnoteset.h"
#include "txshpalettecolumn.h"
#include "txshsimplelevel.h"
#include "txshsoundcolumn.h"
#include "txshsoundlevel.h"
#include "txshsoundtextcolumn.h"
#include "txshzeraryfxcolumn.h"
#include "tsop.h"
#include "tsounddeviceexception.h"
#include "tsoundoutputdevice.h"

#include <algorithm>

namespace {

bool sameCell(const TXshCell &a, const TXshCell &b) {
  return a.isEmpty() ? b.isEmpty() : a == b;
}

TXshCell stopCell(const TXshLevelP &level) {
  return TXshCell(level, TFrameId(TFrameId::STOP_FRAME));
}

TXshColumn *createColumn(TXshColumn::ColumnType type) {
  switch (type) {
  case TXshColumn::eSoundType:
    return new TXshSoundColumn;
  case TXshColumn::eSoundTextType:
    return new TXshSoundTextColumn;
  case TXshColumn::eZeraryFxType:
    return new TXshZeraryFxColumn(0);
  case TXshColumn::ePaletteType:
    return new TXshPaletteColumn;
  case TXshColumn::eMeshType:
    return new TXshMeshColumn;
  case TXshColumn::eFolderType:
    return new TXshFolderColumn;
  default:
    return new TXshLevelColumn;
  }
}

// The cells shown at rows r0..r0+count-1, holds followed, loops not.
std::vector<TXshCell> shownCells(const TXshCellColumn *column, int r0, int count) {
  std::vector<TXshCell> cells(size_t(std::max(count, 0)));
  if (count > 0) column->getCells(r0, count, cells.data(), true, false);
  return cells;
}

// Writes cells as they are to be shown from row on. With implicit holds a
// cell equal to the one shown above is left empty (it is held), and an
// empty cell after a drawing becomes a stop frame, so the rows show exactly
// the given cells.
void writeShown(TXshCellColumn *column, int row, const std::vector<TXshCell> &cells,
                bool implicitOn) {
  if (!implicitOn) {
    if (!cells.empty()) column->setCells(row, int(cells.size()), cells.data());
    return;
  }
  TXshCell prev = row > 0 ? column->getCell(row - 1, true, false) : TXshCell();
  for (size_t i = 0; i < cells.size(); ++i) {
    const TXshCell &cell = cells[i];
    TXshCell out;
    if (cell.isEmpty()) {
      if (!prev.isEmpty() && !prev.m_frameId.isStopFrame()) out = stopCell(prev.m_level);
    } else if (!(cell == prev))
      out = cell;
    column->setCell(row + int(i), out);
    prev = cell;
  }
}

// Replaces the oldLength rows from r0 with the cells; the rows below move by
// the difference. Markers are left to the caller.
void rewriteBlock(TXshCellColumn *column, int r0, int oldLength, const std::vector<TXshCell> &cells,
                  bool implicitOn) {
  int newLength = int(cells.size());
  if (newLength > oldLength)
    column->insertEmptyCells(r0 + oldLength, newLength - oldLength);
  else if (newLength < oldLength)
    column->removeCells(r0 + newLength, oldLength - newLength, true);
  writeShown(column, r0, cells, implicitOn);
}

// The holds of shown cells: each run of equal cells, as first index and length.
struct Hold {
  int m_start, m_length;
  TXshCell m_cell;
};

std::vector<Hold> holdsOf(const std::vector<TXshCell> &cells) {
  std::vector<Hold> holds;
  for (int i = 0; i < int(cells.size()); ++i) {
    if (!holds.empty() && sameCell(holds.back().m_cell, cells[size_t(i)]))
      ++holds.back().m_length;
    else
      holds.push_back(Hold{i, 1, cells[size_t(i)]});
  }
  return holds;
}

}  // namespace

TXsheet::TXsheet()
    : m_stageObjectTree(new TStageObjectTree)
    , m_fxDag(new FxDag)
    , m_notes(new TXshNoteSet)
    , m_navigationTags(new NavigationTags) {
  m_cameraColumn = new TXshCameraColumn();
  m_cameraColumn->setXsheet(this);
  // One grammar for the sheet's stage objects and fxs.
  m_stageObjectTree->setXsheet(this);
  m_fxDag->setGrammar(m_stageObjectTree->getGrammar());
}

TXsheet::~TXsheet() {
  // Last first: the terminal fxs are taken off the end of their list.
  for (auto it = m_columns.rbegin(); it != m_columns.rend(); ++it)
    if (const TXshColumnP &column = *it) {
      if (TFx *fx = column->getFx()) m_fxDag->removeFromXsheet(fx);
      column->setXsheet(nullptr);
    }
  m_columns.clear();
  m_cameraColumn->setXsheet(nullptr);
  delete m_fxDag;
  delete m_stageObjectTree;
}

TXshCellColumn *TXsheet::cellColumn(int col) const {
  TXshColumn *column = getColumn(col);
  return column ? column->getCellColumn() : nullptr;
}

void TXsheet::notify(const TXsheetColumnChange &change) {
  if (m_observer) m_observer->onChange(change);
}

void TXsheet::addColumnFx(TXshColumn *column) {
  // A palette column's fx feeds the columns that use its palettes, not the sheet.
  if (column->getPaletteColumn()) return;
  if (TFx *fx = column->getFx()) m_fxDag->addToXsheet(fx);
}

// Cells -----------------------------------------------------------------

TXshCell TXsheet::getCell(int row, int col, bool implicitLookup, bool loopLookup) const {
  TXshCellColumn *column = cellColumn(col);
  return column ? column->getCell(row, implicitLookup, loopLookup) : TXshCell();
}

bool TXsheet::isImplicitCell(int row, int col) const {
  TXshCellColumn *column = cellColumn(col);
  return column && column->isCellImplicit(row);
}

void TXsheet::getCells(int row, int col, int count, TXshCell cells[], bool implicitLookup,
                       bool loopLookup) const {
  if (TXshCellColumn *column = cellColumn(col)) {
    column->getCells(row, count, cells, implicitLookup, loopLookup);
    return;
  }
  for (int i = 0; i < count; ++i) cells[i] = TXshCell();
}

bool TXsheet::setCell(int row, int col, const TXshCell &cell) {
  return setCells(row, col, 1, &cell);
}

bool TXsheet::setCells(int row, int col, int count, const TXshCell cells[]) {
  if (row < 0 || col < 0 || count <= 0) return false;
  const TXshCell *first =
      std::find_if(cells, cells + count, [](const TXshCell &c) { return !c.isEmpty(); });
  return writeCells(col, first == cells + count ? nullptr : first,
                    [&](TXshCellColumn *column) { return column->setCells(row, count, cells); });
}

bool TXsheet::setCellRuns(int row, int col, const std::vector<std::pair<int, TXshCell>> &runs) {
  if (row < 0 || col < 0 || runs.empty()) return false;
  auto first = std::find_if(runs.begin(), runs.end(), [](const std::pair<int, TXshCell> &run) {
    return run.first > 0 && !run.second.isEmpty();
  });
  return writeCells(col, first == runs.end() ? nullptr : &first->second,
                    [&](TXshCellColumn *column) { return column->setCellRuns(row, runs); });
}

bool TXsheet::writeCells(int col, const TXshCell *firstFilled,
                         const std::function<bool(TXshCellColumn *)> &write) {
  TXshCellColumn *column = cellColumn(col);
  if (column) return write(column);
  if (getColumn(col) || !firstFilled) return false;  // a column without cells, or nothing to show
  TXshColumn::ColumnType type = TXshColumn::toColumnType(firstFilled->m_level->getType());
  if (type == TXshColumn::eFolderType) return false;
  size_t oldCount     = m_columns.size();
  TXshColumn *touched = touchColumn(col, type);
  if (!write(touched->getCellColumn())) {
    // Nothing written: the slot goes back to having no column.
    if (TFx *fx = touched->getFx()) m_fxDag->removeFromXsheet(fx);
    touched->setXsheet(nullptr);
    m_columns[size_t(col)] = TXshColumnP();
    if (m_columns.size() > oldCount) m_columns.resize(oldCount);
    return false;
  }
  return true;
}

void TXsheet::insertCells(int row, int col, int count) {
  if (TXshCellColumn *column = cellColumn(col)) column->insertEmptyCells(row, count);
}

void TXsheet::removeCells(int row, int col, int count, bool keepMarks) {
  if (TXshCellColumn *column = cellColumn(col)) column->removeCells(row, count, keepMarks);
}

void TXsheet::clearCells(int row, int col, int count) {
  if (TXshCellColumn *column = cellColumn(col)) column->clearCells(row, count);
}

bool TXsheet::getCellRange(int col, int &r0, int &r1) const {
  r0 = 0;
  r1 = -1;
  TXshCellColumn *column = cellColumn(col);
  return column && column->getRange(r0, r1) > 0;
}

bool TXsheet::isRectEmpty(int r0, int c0, int r1, int c1) const {
  for (int c = c0; c <= c1; ++c) {
    TXshCellColumn *column = cellColumn(c);
    if (!column || column->isEmpty()) continue;
    // Rows outside the stored ones are empty.
    const int first = std::max(r0, column->getFirstRow());
    const int last  = std::min(r1, column->getFirstRow() + column->getCellCount() - 1);
    for (int r = first; r <= last; ++r)
      if (!column->getStoredCell(r).isEmpty()) return false;
  }
  return true;
}

int TXsheet::getFrameCount() const {
  int count = 0;
  for (const TXshColumnP &column : m_columns)
    if (column && !column->getFolderColumn())
      count = std::max(count, column->getMaxFrame(true) + 1);
  return count;
}

void TXsheet::shiftMarkers(int row, int col, int amount) {
  shiftLoopMarkers(row, col, amount);
  shiftCellMarks(row, col, amount);
}

void TXsheet::shiftLoopMarkers(int row, int col, int amount) {
  if (TXshColumn *column = getColumn(col)) column->shiftLoops(row, amount);
}

void TXsheet::shiftCellMarks(int row, int col, int amount) {
  if (TXshCellColumn *column = cellColumn(col)) column->shiftCellMarks(row, amount);
}

bool TXsheet::contains(const TXsheet *xsh, std::set<const TXsheet *> &visited) const {
  if (!visited.insert(this).second) return false;
  for (const TXshColumnP &column : m_columns) {
    TXshCellColumn *cells = column ? column->getCellColumn() : nullptr;
    if (!cells) continue;
    std::vector<TXshLevel *> levels;
    cells->getLevels(levels);
    for (TXshLevel *level : levels)
      if (TXshChildLevel *child = level->getChildLevel()) {
        const TXsheet *sub = child->getXsheet();
        if (sub == xsh || sub->contains(xsh, visited)) return true;
      }
  }
  return false;
}

bool TXsheet::checkCircularReferences(const TXsheet *childCandidate) const {
  if (!childCandidate) return false;
  if (childCandidate == this) return true;
  std::set<const TXsheet *> visited;
  return childCandidate->contains(this, visited);
}

bool TXsheet::checkCircularReferences(const TXshCell &cell) const {
  TXshChildLevel *child = cell.getChildLevel();
  return child && checkCircularReferences(child->getXsheet());
}

void TXsheet::collectUsedLevels(std::set<TXshLevel *> &levels,
                                std::set<const TXsheet *> &visited) const {
  if (!visited.insert(this).second) return;
  for (const TXshColumnP &column : m_columns) {
    TXshCellColumn *cells = column ? column->getCellColumn() : nullptr;
    if (!cells) continue;
    std::vector<TXshLevel *> columnLevels;
    cells->getLevels(columnLevels);
    for (TXshLevel *level : columnLevels) {
      levels.insert(level);
      if (TXshChildLevel *child = level->getChildLevel())
        child->getXsheet()->collectUsedLevels(levels, visited);
    }
  }
}

void TXsheet::getUsedLevels(std::set<TXshLevel *> &levels) const {
  std::set<const TXsheet *> visited;
  collectUsedLevels(levels, visited);
}

bool TXsheet::isLevelUsed(TXshLevel *level) const {
  if (!level) return false;
  std::set<TXshLevel *> levels;
  getUsedLevels(levels);
  return levels.count(level) > 0;
}

void TXsheet::convertToImplicitHolds() {
  for (const TXshColumnP &columnP : m_columns) {
    TXshCellColumn *column = columnP ? columnP->getCellColumn() : nullptr;
    if (!column || column->getSoundColumn() || column->isEmpty()) continue;
    int r0, r1;
    column->getRange(r0, r1);
    TXshCell prev;
    for (int r = r0; r <= r1; ++r) {
      TXshCell cell = column->getStoredCell(r);
      if (cell.isEmpty()) {
        if (!prev.isEmpty() && !prev.m_frameId.isStopFrame()) {
          prev = stopCell(prev.m_level);
          column->setCell(r, prev);
        }
        continue;
      }
      if (!cell.m_frameId.isStopFrame() && cell == prev)
        column->clearCells(r, 1);
      else
        prev = cell;
    }
    if (!prev.isEmpty() && !prev.m_frameId.isStopFrame())
      column->setCell(r1 + 1, stopCell(prev.m_level));
  }
}

void TXsheet::convertToExplicitHolds(int endFrame) {
  int lastRow = endFrame >= 0 ? endFrame : getFrameCount() - 1;
  for (const TXshColumnP &columnP : m_columns) {
    TXshCellColumn *column = columnP ? columnP->getCellColumn() : nullptr;
    if (!column || column->getSoundColumn() || column->isEmpty()) continue;
    int r0, r1;
    column->getRange(r0, r1);
    TXshCell prev;
    for (int r = r0; r <= r1; ++r) {
      TXshCell cell = column->getStoredCell(r);
      if (cell.m_frameId.isStopFrame() && !cell.isEmpty()) {
        column->clearCells(r, 1);
        prev = TXshCell();
      } else if (cell.isEmpty()) {
        if (!prev.isEmpty()) column->setCell(r, prev);
      } else
        prev = cell;
    }
    if (!prev.isEmpty())
      for (int r = r1 + 1; r <= lastRow; ++r) column->setCell(r, prev);
  }
}

// Columns ----------------------------------------------------------------

int TXsheet::getColumnIndex(const TXshColumn *column) const {
  if (!column || column->getXsheet() != this) return -1;
  const int index = column->m_sheetIndex;
  if (index >= 0 && index < int(m_columns.size()) && m_columns[size_t(index)].getPointer() == column)
    return index;
  for (int i = 0; i < int(m_columns.size()); ++i)
    if (m_columns[size_t(i)].getPointer() == column) return i;
  return -1;
}

void TXsheet::renumberColumns(int first, int last) {
  if (last < 0 || last > int(m_columns.size())) last = int(m_columns.size());
  for (int i = std::max(0, first); i < last; ++i)
    if (TXshColumn *column = m_columns[size_t(i)].getPointer()) column->m_sheetIndex = i;
}

TXshColumn *TXsheet::getColumn(int index) const {
  if (index == -1) return m_cameraColumn.getPointer();
  return index >= 0 && index < int(m_columns.size()) ? m_columns[size_t(index)].getPointer()
                                                      : nullptr;
}

bool TXsheet::isColumnEmpty(int index) const {
  TXshColumn *column = getColumn(index);
  return !column || column->isEmpty();
}

bool TXsheet::isFolderColumn(int index) const {
  TXshColumn *column = getColumn(index);
  return column && column->getFolderColumn();
}

int TXsheet::getFirstFreeColumnIndex() const {
  int index = int(m_columns.size());
  while (index > 0 && isColumnEmpty(index - 1)) --index;
  return index;
}

TXshColumn *TXsheet::touchColumn(int index, TXshColumn::ColumnType type) {
  if (index < 0) return nullptr;
  if (TXshColumn *column = getColumn(index)) return column;
  TXshColumn *column = createColumn(type);
  if (index >= int(m_columns.size())) m_columns.resize(size_t(index) + 1);
  m_columns[size_t(index)] = column;
  column->m_sheetIndex     = index;
  column->setXsheet(this);
  addColumnFx(column);
  return column;
}

TXshColumn *TXsheet::insertColumn(int index, TXshColumn::ColumnType type) {
  TXshColumn *column = createColumn(type);
  insertColumn(index, column);
  return column;
}

void TXsheet::insertColumn(int index, TXshColumn *column) {
  if (!column) return;
  if (index < 0) index = 0;
  if (index > int(m_columns.size())) m_columns.resize(size_t(index));
  m_columns.insert(m_columns.begin() + index, TXshColumnP(column));
  renumberColumns(index);
  column->setXsheet(this);
  m_stageObjectTree->insertColumn(index);
  addColumnFx(column);
  for (auto &fan : m_columnFans) fan.second->insertColumn(index);
  notify(TXsheetColumnChange(TXsheetColumnChange::Insert, index));
}

void TXsheet::removeColumn(int index) {
  if (index < 0 || index >= int(m_columns.size())) return;
  TXshColumnP column = m_columns[size_t(index)];
  if (column) {
    if (TFx *fx = column->getFx()) m_fxDag->removeFromXsheet(fx);
    column->setXsheet(nullptr);
  }
  m_columns.erase(m_columns.begin() + index);
  renumberColumns(index);
  m_stageObjectTree->removeColumn(index);
  for (auto &fan : m_columnFans) fan.second->removeColumn(index);
  notify(TXsheetColumnChange(TXsheetColumnChange::Remove, index));
}

void TXsheet::moveColumn(int from, int to) {
  if (from == to || from < 0 || to < 0) return;
  size_t needed = size_t(std::max(from, to)) + 1;
  if (m_columns.size() < needed) m_columns.resize(needed);
  TXshColumnP column = m_columns[size_t(from)];
  m_columns.erase(m_columns.begin() + from);
  m_columns.insert(m_columns.begin() + to, column);
  renumberColumns(std::min(from, to), std::max(from, to) + 1);
  if (from < to)
    for (int i = from; i < to; ++i) m_stageObjectTree->swapColumns(i, i + 1);
  else
    for (int i = from; i > to; --i) m_stageObjectTree->swapColumns(i - 1, i);
  for (auto &fan : m_columnFans) fan.second->moveColumn(from, to);
  notify(TXsheetColumnChange(TXsheetColumnChange::Move, from, to));
}

int TXsheet::getNewFolderId() {
  int maxId = m_lastFolderId;
  for (const TXshColumnP &column : m_columns) {
    if (!column) continue;
    for (int id : column->getFolderIdStack()) maxId = std::max(maxId, id);
    if (TXshFolderColumn *folder = column->getFolderColumn())
      maxId = std::max(maxId, folder->getFolderColumnFolderId());
  }
  m_lastFolderId = maxId + 1;
  return m_lastFolderId;
}

TXshFolderColumn *TXsheet::getFolderColumnById(int folderId) const {
  for (const TXshColumnP &column : m_columns) {
    TXshFolderColumn *folder = column ? column->getFolderColumn() : nullptr;
    if (folder && folder->getFolderColumnFolderId() == folderId) return folder;
  }
  return nullptr;
}

void TXsheet::openCloseFolder(int folderColumnIndex, bool open) {
  TXshColumn *column       = getColumn(folderColumnIndex);
  TXshFolderColumn *folder = column ? column->getFolderColumn() : nullptr;
  if (!folder) return;
  folder->setExpanded(open);
  int folderId = folder->getFolderColumnFolderId();
  for (int i = 0; i < int(m_columns.size()); ++i) {
    TXshColumn *member = m_columns[size_t(i)].getPointer();
    if (!member || member == folder || !member->isContainedInFolder(folderId)) continue;
    bool visible = member->isColumnVisible();
    for (auto &fan : m_columnFans) visible ? fan.second->show(i) : fan.second->hide(i);
  }
}

ColumnFan *TXsheet::getColumnFan(const Orientation *orientation) const {
  std::unique_ptr<ColumnFan> &fan = m_columnFans[orientation];
  if (!fan) {
    fan.reset(new ColumnFan);
    for (int i = 0; i < int(m_columns.size()); ++i)
      if (m_columns[size_t(i)] && !m_columns[size_t(i)]->isColumnVisible()) fan->hide(i);
  }
  return fan.get();
}

// Range operations --------------------------------------------------------

void TXsheet::reverseCells(int r0, int c0, int r1, int c1) {
  int n = r1 - r0 + 1;
  if (n < 2 || r0 < 0) return;
  std::vector<TXshCell> cells(static_cast<size_t>(n));
  for (int c = c0; c <= c1; ++c) {
    TXshCellColumn *column = cellColumn(c);
    if (!column) continue;
    column->getCells(r0, n, cells.data());
    std::reverse(cells.begin(), cells.end());
    column->setCells(r0, n, cells.data());
  }
}

void TXsheet::swingCells(int r0, int c0, int r1, int c1) {
  int n = r1 - r0;
  if (n <= 0 || r0 < 0) return;
  bool implicitOn = TXshCellColumn::isImplicitHoldEnabled();
  for (int c = c0; c <= c1; ++c) {
    TXshCellColumn *column = cellColumn(c);
    if (!column) continue;
    std::vector<TXshCell> shown = shownCells(column, r0, n);
    std::reverse(shown.begin(), shown.end());
    column->insertEmptyCells(r1 + 1, n);
    writeShown(column, r1 + 1, shown, implicitOn);
    shiftMarkers(r1 + 1, c, n);
  }
}

bool TXsheet::incrementCells(int r0, int c0, int r1, int c1,
                             std::vector<std::pair<TRect, TXshCell>> &forUndo) {
  if (r0 < 0 || r0 > r1 || c0 > c1) return false;
  int n = r1 - r0 + 1;
  // Every column is checked before any is changed.
  std::vector<std::pair<int, std::vector<Hold>>> plans;
  for (int c = c0; c <= c1; ++c) {
    TXshCellColumn *column = cellColumn(c);
    if (!column) continue;
    std::vector<TXshCell> shown = shownCells(column, r0, n);
    int i = 0;
    while (i < n && shown[size_t(i)].isEmpty()) ++i;
    std::vector<TXshCell> sequence;
    for (; i < n; ++i) {
      const TXshCell &cell = shown[size_t(i)];
      if (cell.isEmpty() || cell.m_frameId.isStopFrame()) break;
      sequence.push_back(cell);
    }
    std::vector<Hold> runs = holdsOf(sequence);
    for (size_t k = 0; k < runs.size(); ++k) {
      const TXshCell &cell = runs[k].m_cell;
      if (!cell.getSimpleLevel()) return false;
      if (k == 0) continue;
      const TXshCell &prev = runs[k - 1].m_cell;
      if (cell.m_level != prev.m_level ||
          cell.m_frameId.getNumber() <= prev.m_frameId.getNumber())
        return false;
    }
    int first = 0;
    while (first < n && shown[size_t(first)].isEmpty()) ++first;
    for (Hold &run : runs) run.m_start += r0 + first;
    plans.emplace_back(c, runs);
  }

  bool implicitOn = TXshCellColumn::isImplicitHoldEnabled();
  for (const auto &plan : plans) {
    int c                   = plan.first;
    TXshCellColumn *column  = cellColumn(c);
    const std::vector<Hold> &runs = plan.second;
    int offset              = 0;
    for (size_t k = 0; k + 1 < runs.size(); ++k) {
      const Hold &run = runs[k];
      int start       = run.m_start + offset;
      int wanted = runs[k + 1].m_cell.m_frameId.getNumber() - run.m_cell.m_frameId.getNumber();
      if (wanted > run.m_length) {
        int pos = start + run.m_length, count = wanted - run.m_length;
        column->insertEmptyCells(pos, count);
        if (!implicitOn)
          for (int r = pos; r < pos + count; ++r) column->setCell(r, run.m_cell);
        forUndo.emplace_back(TRect(pos, c, pos + count - 1, c),
                             TXshCell(run.m_cell.m_level, TFrameId(TFrameId::NO_FRAME)));
        offset += count;
      } else if (wanted < run.m_length) {
        // The run's first row keeps the drawing; the rows after it go.
        int pos = start + wanted, count = run.m_length - wanted;
        column->removeCells(pos, count, true);
        forUndo.emplace_back(TRect(pos, c, pos + count - 1, c), run.m_cell);
        offset -= count;
      }
    }
  }
  return true;
}

void TXsheet::rollCells(int r0, int c0, int r1, int c1, bool up) {
  int n = r1 - r0 + 1;
  if (n < 2 || r0 < 0) return;
  std::vector<TXshCell> cells(static_cast<size_t>(n));
  for (int c = c0; c <= c1; ++c) {
    TXshCellColumn *column = cellColumn(c);
    if (!column) continue;
    column->getCells(r0, n, cells.data());
    if (up)
      std::rotate(cells.begin(), cells.begin() + 1, cells.end());
    else
      std::rotate(cells.rbegin(), cells.rbegin() + 1, cells.rend());
    column->setCells(r0, n, cells.data());
  }
}

void TXsheet::rollupCells(int r0, int c0, int r1, int c1) { rollCells(r0, c0, r1, c1, true); }

void TXsheet::rolldownCells(int r0, int c0, int r1, int c1) { rollCells(r0, c0, r1, c1, false); }

void TXsheet::stepCells(int r0, int c0, int r1, int c1, int step) {
  int n = r1 - r0 + 1;
  if (n <= 0 || r0 < 0 || step <= 1) return;
  bool implicitOn = TXshCellColumn::isImplicitHoldEnabled();
  for (int c = c0; c <= c1; ++c) {
    TXshCellColumn *column = cellColumn(c);
    if (!column) continue;
    std::vector<TXshCell> shown = shownCells(column, r0, n), cells;
    cells.reserve(size_t(n * step));
    for (const TXshCell &cell : shown) cells.insert(cells.end(), size_t(step), cell);
    rewriteBlock(column, r0, n, cells, implicitOn);
    for (int i = n - 1; i >= 0; --i) shiftMarkers(r0 + i + 1, c, step - 1);
  }
}

void TXsheet::eachCells(int r0, int c0, int r1, int c1, int each) {
  int n = r1 - r0 + 1;
  if (n <= 0 || r0 < 0 || each <= 1) return;
  int kept        = (n + each - 1) / each;
  bool implicitOn = TXshCellColumn::isImplicitHoldEnabled();
  for (int c = c0; c <= c1; ++c) {
    TXshCellColumn *column = cellColumn(c);
    if (!column) continue;
    std::vector<TXshCell> shown = shownCells(column, r0, n), cells;
    for (int k = 0; k < kept; ++k) cells.push_back(shown[size_t(k * each)]);
    rewriteBlock(column, r0, n, cells, implicitOn);
    for (int k = kept - 1; k >= 0; --k) {
      int s = r0 + k * each + 1, e = std::min(r0 + k * each + each - 1, r1);
      if (s <= e) shiftMarkers(s, c, -(e - s + 1));
    }
  }
}

void TXsheet::resetStepCells(int r0, int c0, int r1, int c1) {
  int n = r1 - r0 + 1;
  if (n <= 0 || r0 < 0) return;
  bool implicitOn = TXshCellColumn::isImplicitHoldEnabled();
  for (int c = c0; c <= c1; ++c) {
    TXshCellColumn *column = cellColumn(c);
    if (!column) continue;
    std::vector<Hold> holds = holdsOf(shownCells(column, r0, n));
    // Leading empty rows are no hold.
    if (!holds.empty() && holds.front().m_cell.isEmpty()) holds.erase(holds.begin());
    std::vector<TXshCell> cells;
    for (const Hold &hold : holds) cells.push_back(hold.m_cell);
    rewriteBlock(column, r0, n, cells, implicitOn);
    for (int h = int(holds.size()) - 1; h >= 0; --h) {
      const Hold &hold = holds[size_t(h)];
      if (hold.m_length > 1) shiftMarkers(r0 + hold.m_start + 1, c, -(hold.m_length - 1));
    }
    int leading = holds.empty() ? n : holds.front().m_start;
    if (leading > 0) shiftMarkers(r0, c, -leading);
  }
}

void TXsheet::increaseStepCells(int r0, int c0, int &r1, int c1) {
  int n = r1 - r0 + 1;
  if (n <= 0 || r0 < 0) return;
  bool implicitOn = TXshCellColumn::isImplicitHoldEnabled();
  int tallest     = -1;
  for (int c = c0; c <= c1; ++c) {
    TXshCellColumn *column = cellColumn(c);
    if (!column) continue;
    std::vector<Hold> holds = holdsOf(shownCells(column, r0, n));
    std::vector<TXshCell> cells;
    int counted = 0;
    for (const Hold &hold : holds) {
      bool leadingEmpty = hold.m_start == 0 && hold.m_cell.isEmpty();
      int length        = hold.m_length + (leadingEmpty ? 0 : 1);
      if (!leadingEmpty) ++counted;
      cells.insert(cells.end(), size_t(length), hold.m_cell);
    }
    rewriteBlock(column, r0, n, cells, implicitOn);
    for (int h = int(holds.size()) - 1; h >= 0; --h) {
      const Hold &hold = holds[size_t(h)];
      if (hold.m_start == 0 && hold.m_cell.isEmpty()) continue;
      shiftMarkers(r0 + hold.m_start + hold.m_length, c, 1);
    }
    tallest = std::max(tallest, n + counted);
  }
  if (tallest >= 0) r1 = r0 + tallest - 1;
}

void TXsheet::decreaseStepCells(int r0, int c0, int &r1, int c1) {
  int n = r1 - r0 + 1;
  if (n <= 0 || r0 < 0) return;
  bool implicitOn = TXshCellColumn::isImplicitHoldEnabled();
  int tallest     = -1;
  for (int c = c0; c <= c1; ++c) {
    TXshCellColumn *column = cellColumn(c);
    if (!column) continue;
    std::vector<Hold> holds = holdsOf(shownCells(column, r0, n));
    std::vector<TXshCell> cells;
    std::vector<int> removedRows;
    for (const Hold &hold : holds) {
      int length = hold.m_length;
      if (length > 1 && !hold.m_cell.isEmpty()) {
        --length;
        removedRows.push_back(r0 + hold.m_start + hold.m_length - 1);
      }
      cells.insert(cells.end(), size_t(length), hold.m_cell);
    }
    rewriteBlock(column, r0, n, cells, implicitOn);
    for (auto it = removedRows.rbegin(); it != removedRows.rend(); ++it) shiftMarkers(*it, c, -1);
    tallest = std::max(tallest, n - int(removedRows.size()));
  }
  if (tallest >= 0) r1 = r0 + tallest - 1;
}

int TXsheet::reframeCells(int r0, int r1, int col, int step, int withBlank) {
  int n = r1 - r0 + 1;
  if (n <= 0 || r0 < 0) return 0;
  TXshCellColumn *column = cellColumn(col);
  if (!column || step <= 0) return n;
  std::vector<TXshCell> shown = shownCells(column, r0, n);
  // A stop frame ends a hold like an empty cell does.
  for (TXshCell &cell : shown)
    if (cell.m_frameId.isStopFrame()) cell = TXshCell();
  int blanks = withBlank > 0 ? withBlank * step : 0;
  std::vector<TXshCell> cells;
  for (const Hold &hold : holdsOf(shown)) {
    cells.insert(cells.end(), size_t(step), hold.m_cell);
    cells.insert(cells.end(), size_t(blanks), TXshCell());
  }
  rewriteBlock(column, r0, n, cells, TXshCellColumn::isImplicitHoldEnabled());
  int m = int(cells.size());
  if (m > n)
    shiftMarkers(r0 + n, col, m - n);
  else if (m < n)
    shiftMarkers(r0 + m, col, m - n);
  return m;
}

void TXsheet::duplicateCells(int r0, int c0, int r1, int c1, int upTo) {
  int n = r1 - r0 + 1, count = upTo - r1;
  if (n <= 0 || r0 < 0 || count <= 0) return;
  bool implicitOn = TXshCellColumn::isImplicitHoldEnabled();
  for (int c = c0; c <= c1; ++c) {
    TXshCellColumn *column = cellColumn(c);
    if (!column) continue;
    std::vector<TXshCell> shown = shownCells(column, r0, n), cells;
    // Whole copies of the block, then the rows of the last one that fit.
    cells.reserve(size_t(count));
    for (int done = 0; done < count; done += n)
      cells.insert(cells.end(), shown.begin(), shown.begin() + std::min(n, count - done));
    column->insertEmptyCells(r1 + 1, count);
    writeShown(column, r1 + 1, cells, implicitOn);
    shiftMarkers(r1 + 1, c, count);
  }
}

void TXsheet::timeStretch(int r0, int c0, int r1, int c1, int newLength) {
  int n = r1 - r0 + 1;
  if (n <= 0 || r0 < 0 || newLength < 0 || newLength == n) return;
  bool implicitOn = TXshCellColumn::isImplicitHoldEnabled();
  for (int c = c0; c <= c1; ++c) {
    TXshCellColumn *column = cellColumn(c);
    if (!column) continue;
    std::vector<TXshCell> shown = shownCells(column, r0, n), cells;
    for (int j = 0; j < newLength; ++j)
      cells.push_back(shown[size_t((long long)j * n / newLength)]);
    rewriteBlock(column, r0, n, cells, implicitOn);
    if (newLength > n)
      shiftMarkers(r0 + n, c, newLength - n);
    else
      shiftMarkers(r0 + newLength, c, newLength - n);
  }
}

void TXsheet::autoInputCellNumbers(int increment, int interval, int step, int repeat, int from,
                                   int to, int r0, int r1, bool isOverwrite,
                                   std::vector<int> columnIndices, std::vector<TXshLevelP> levels,
                                   int rowsCount) {
  if (rowsCount <= 0 || r0 < 0) return;
  step     = std::max(step, 1);
  repeat   = std::max(repeat, 1);
  interval = std::max(interval, 0);
  int lastRow = r0 + rowsCount - 1;
  if (isOverwrite && r1 >= 0) lastRow = std::min(r1, lastRow);
  bool implicitOn = TXshCellColumn::isImplicitHoldEnabled();
  int lo = std::min(from, to), hi = std::max(from, to);

  for (size_t i = 0; i < columnIndices.size() && i < levels.size(); ++i) {
    int col            = columnIndices[i];
    TXshLevelP level   = levels[i];
    if (!level || col < 0) continue;
    std::vector<TFrameId> frames;
    if (increment > 0) {
      // No more frames than rows to fill, whatever the range.
      if (from <= to)
        for (long long f = from; f <= to && int(frames.size()) < rowsCount; f += increment)
          frames.push_back(TFrameId(int(f)));
      else
        for (long long f = from; f >= to && int(frames.size()) < rowsCount; f -= increment)
          frames.push_back(TFrameId(int(f)));
    } else {
      std::vector<TFrameId> fids;
      level->getFids(fids);
      for (const TFrameId &fid : fids)
        if (fid.getNumber() >= lo && fid.getNumber() <= hi) frames.push_back(fid);
      if (from > to) std::reverse(frames.begin(), frames.end());
    }

    std::vector<TXshCell> run;
    for (int rep = 0; rep < repeat && int(run.size()) < rowsCount; ++rep)
      for (const TFrameId &fid : frames) {
        if (!run.empty()) run.insert(run.end(), size_t(interval), TXshCell());
        run.insert(run.end(), size_t(step), TXshCell(level, fid));
        if (int(run.size()) >= rowsCount) break;
      }
    run.resize(size_t(rowsCount));

    TXshCellColumn *column = cellColumn(col);
    if (!column) {
      TXshColumn *created = touchColumn(col, TXshColumn::toColumnType(level->getType()));
      column              = created ? created->getCellColumn() : nullptr;
      if (!column) continue;
    }
    if (isOverwrite) {
      run.resize(size_t(lastRow - r0 + 1));
      writeShown(column, r0, run, implicitOn);
      continue;
    }
    TXshCell below = column->getCell(r0, true, false);
    column->insertEmptyCells(r0, rowsCount);
    shiftMarkers(r0, col, rowsCount);
    writeShown(column, r0, run, implicitOn);
    // The cell that was shown at r0 stays shown just below the run.
    if (implicitOn && !below.isEmpty() && column->getStoredCell(r0 + rowsCount).isEmpty())
      column->setCell(r0 + rowsCount, below);
  }
}

// Exposing levels ---------------------------------------------------------

bool TXsheet::canExpose(int col, const TXshLevelP &level) const {
  if (!level || col < 0) return false;
  TXshColumn *column = getColumn(col);
  if (!column) return TXshColumn::toColumnType(level->getType()) != TXshColumn::eFolderType;
  TXshCellColumn *cells = column->getCellColumn();
  return cells && cells->canSetCell(TXshCell(level, TFrameId(1)));
}

int TXsheet::exposeLevel(int row, int col, TXshLevel *level, std::vector<TFrameId> fids,
                         TFrameId xFrom, TFrameId xTo, int step, int inc, int frameCount,
                         bool doesFileActuallyExist) {
  // Held from the start: a level nobody holds yet must not die with a temporary.
  TXshLevelP handle(level);
  if (row < 0 || !canExpose(col, handle)) return 0;
  // A sound is placed whole, one cell per frame of its track from its first
  // sample on: frame ids, a range, step or count asked for a drawing level
  // do not cut it.
  if (TXshSoundLevel *sound = level->getSoundLevel()) {
    fids = sound->getCellFrameIds();
    if (fids.empty()) return 0;
    xFrom = xTo = TFrameId();
    step = inc = frameCount = 0;
  }
  // Given ids stand for the level's own frames: the range, step and
  // increment apply to them alike.
  std::vector<TFrameId> levelFids = fids;
  if (fids.empty()) level->getFids(levelFids);
  std::vector<std::pair<TFrameId, int>> sequence;  // frame and rows held
  {
    bool hasFrom = !xFrom.isEmptyFrame(), hasTo = !xTo.isEmptyFrame();
    bool isChild = level->getChildLevel() != nullptr;
    if (inc > 0 || (fids.empty() && (!doesFileActuallyExist || isChild))) {
      // Numbers alone: the level's own frames do not decide.
      int first = hasFrom ? xFrom.getNumber()
                          : (levelFids.empty() ? 1 : levelFids.front().getNumber());
      int last  = hasTo ? xTo.getNumber()
                        : (levelFids.empty() ? first : levelFids.back().getNumber());
      int by    = inc > 0 ? inc : 1;
      int hold  = step > 0 ? step : by;
      if (isChild && inc <= 0) hold = 1;
      for (long long number = first; number <= last; number += by)
        sequence.emplace_back(TFrameId(int(number)), hold);
    } else {
      for (const TFrameId &fid : levelFids) {
        if ((hasFrom && fid < xFrom) || (hasTo && xTo < fid)) continue;
        sequence.emplace_back(fid, step > 0 ? step : 1);
      }
    }
  }
  int rows = 0;
  for (const auto &entry : sequence) rows += entry.second;
  if (frameCount > 0) rows = std::min(rows, frameCount);
  if (rows <= 0) return 0;

  insertCells(row, col, rows);
  int r = row;
  for (const auto &entry : sequence)
    for (int k = 0; k < entry.second && r < row + rows; ++k)
      setCell(r++, col, TXshCell(handle, entry.first));
  return rows;
}

int TXsheet::exposeLevel(int row, int col, TXshLevel *level, const std::vector<TFrameId> &fids,
                         bool insert) {
  TXshLevelP handle(level);
  if (row < 0 || fids.empty() || !canExpose(col, handle)) return 0;
  int count = int(fids.size());
  if (insert) insertCells(row, col, count);
  for (int i = 0; i < count; ++i) setCell(row + i, col, TXshCell(handle, fids[size_t(i)]));
  return count;
}

int TXsheet::exposeLevel(int row, int col, TXshLevel *level, bool overwrite) {
  if (!level) return 0;
  std::vector<TFrameId> fids;
  level->getFids(fids);
  return exposeLevel(row, col, level, fids, !overwrite);
}

// Stage and extras ----------------------------------------------------------

TStageObject *TXsheet::getStageObject(const TStageObjectId &id) const {
  return m_stageObjectTree->getStageObject(id, true);
}

TStageObjectId TXsheet::getStageObjectParent(const TStageObjectId &id) const {
  return getStageObject(id)->getParent();
}

void TXsheet::setStageObjectParent(const TStageObjectId &id, const TStageObjectId &parentId) {
  getStageObject(id)->setParent(parentId);
}

TAffine TXsheet::getPlacement(const TStageObjectId &id, int row) const {
  return getStageObject(id)->getPlacement(row);
}

double TXsheet::getZ(const TStageObjectId &id, int row) const {
  return getStageObject(id)->getZ(row);
}

TAffine TXsheet::getCameraAff(int row) const {
  return getPlacement(m_stageObjectTree->getCurrentCameraId(), row);
}

TRectD TXsheet::getBBox(int row) const {
  // The scene's render tree, under the identity: its boxes are in stage units.
  TRasterFxP fx = buildSceneFx(nullptr, const_cast<TXsheet *>(this), row, 1, false);
  TRectD box;
  if (!fx || !fx->getBBox(row, box, TRenderSettings())) return TRectD();
  return box;
}

void insertFrame(TStageObject *object, int frame) {
  if (!object || object->shiftKeyframesFrom(frame, 1)) return;
  TStageObject::KeyframeMap keyframes;
  object->getKeyframes(keyframes);
  std::set<int> rows;
  for (const auto &entry : keyframes)
    if (entry.first >= frame) rows.insert(entry.first);
  if (!rows.empty()) object->moveKeyframes(rows, 1);
}

void removeFrame(TStageObject *object, int frame) {
  if (!object) return;
  object->removeKeyframeWithoutUndo(frame);
  if (object->shiftKeyframesFrom(frame + 1, -1)) return;
  TStageObject::KeyframeMap keyframes;
  object->getKeyframes(keyframes);
  std::set<int> rows;
  for (const auto &entry : keyframes)
    if (entry.first > frame) rows.insert(entry.first);
  if (!rows.empty()) object->moveKeyframes(rows, -1);
}

bool TXsheet::isFrameTagged(int frame) const { return m_navigationTags->isTagged(frame); }

void TXsheet::toggleTaggedFrame(int frame) {
  if (m_navigationTags->isTagged(frame))
    m_navigationTags->removeTag(frame);
  else
    m_navigationTags->addTag(frame);
}

// Sound ----------------------------------------------------------------------

namespace {

bool soundColumnCounts(TXshColumn *col, bool preview) {
  TXshSoundColumn *soundColumn = col ? col->getSoundColumn() : nullptr;
  if (!soundColumn || soundColumn->getVolume() <= 0) return false;
  return preview ? col->isCamstandVisible(true) : col->isPreviewVisible(true);
}

}  // namespace

TSoundTrackFormat TXsheet::getSoundFormat(const SoundProperties *properties, int column) const {
  const bool preview = properties && properties->m_isPreview;
  TSoundTrackFormat format;
  const int c0 = column < 0 ? 0 : column;
  const int c1 = column < 0 ? getColumnCount() - 1 : column;
  for (int c = c0; c <= c1; ++c) {
    TXshColumn *col = getColumn(c);
    if (soundColumnCounts(col, preview))
      format = TSop::commonFormat(format, col->getSoundColumn()->getSoundFormat());
  }
  return format;
}

TSoundTrackP TXsheet::makeSound(SoundProperties *properties, int column) {
  SoundProperties defaults;
  const SoundProperties &props = properties ? *properties : defaults;
  const int r0 = props.m_fromFrame < 0 ? 0 : props.m_fromFrame;
  const int r1 = props.m_toFrame < 0 ? getFrameCount() - 1 : props.m_toFrame;
  if (r1 < r0) return TSoundTrackP();
  // One format from every column that sounds, so that their order changes nothing.
  const TSoundTrackFormat format = getSoundFormat(&props, column);
  if (!format.isValid()) return TSoundTrackP();

  TSoundTrackP mixed;
  const int c0 = column < 0 ? 0 : column;
  const int c1 = column < 0 ? getColumnCount() - 1 : column;
  for (int c = c0; c <= c1; ++c) {
    TXshColumn *col = getColumn(c);
    if (!soundColumnCounts(col, props.m_isPreview)) continue;
    TXshSoundColumn *soundColumn = col->getSoundColumn();
    const double volume          = soundColumn->getVolume();
    try {
      TSoundTrackP track = soundColumn->getOverallSoundTrack(r0, r1, format);
      if (!track) continue;
      // The column's track is made for this mix, so it is scaled in place;
      // every column alike, so that their order changes no sample.
      if (volume != 1.0)
        for (TINT32 s = 0; s < track->getSampleCount(); ++s)
          for (int ch = 0; ch < track->getChannelCount(); ++ch)
            track->setPressure(s, ch, volume * track->getPressure(s, ch));
      mixed = mixed ? TSop::mix(mixed, track) : track;
    } catch (const TException &e) {
      throw TSoundDeviceException(TSoundDeviceException::UnsupportedFormat, e.getMessage());
    }
  }
  return mixed;
}

void TXsheet::play(TSoundTrackP soundtrack, int s0, int s1, bool loop, int loopFrom) {
  if (!soundtrack) return;
  if (!TSoundOutputDevice::installed())
    throw TSoundDeviceException(TSoundDeviceException::NoDevice,
                                std::string("No audio output device"));
  if (!m_soundOutput) m_soundOutput = std::make_unique<TSoundOutputDevice>();
  m_soundOutput->play(soundtrack, s0, s1, loop, loopFrom);
}

void TXsheet::stopScrub() {
  if (m_soundOutput) m_soundOutput->stop();
}

bool TXsheet::isPlayingSound() const { return m_soundOutput && m_soundOutput->isPlaying(); }

double TXsheet::soundPlayedTime() const {
  return m_soundOutput ? m_soundOutput->playedTime() : 0.0;
}
