#include "celldata.h"

#include "preferences.h"
#include "txsheet.h"
#include "txshcellcolumn.h"
#include "txshcolumn.h"
#include "txshlevelcolumn.h"
#include "txshzeraryfxcolumn.h"
#include "txshzeraryfxlevel.h"

#include "fxdag.h"
#include "tcolumnfx.h"
#include "tfx.h"

#include <algorithm>
#include <utility>

namespace {

// The same cell down to the frame id's padding and separator, so a record
// gives back exactly what it read.
bool sameCell(const TXshCell &a, const TXshCell &b) {
  const TFrameId &f = a.m_frameId, &g = b.m_frameId;
  return a.m_level == b.m_level && f.getNumber() == g.getNumber() &&
         f.getZeroPadding() == g.getZeroPadding() && f.getStartSeqInd() == g.getStartSeqInd() &&
         f.getLetter() == g.getLetter();
}

}  // namespace

TCellData::TCellData() {}

TCellData::TCellData(const TCellData *src)
    : m_runs(src->m_runs)
    , m_rowCount(src->m_rowCount)
    , m_colCount(src->m_colCount)
    , m_cellCount(src->m_cellCount) {
  if (src->hasText()) setText(src->text());
}

TCellData::~TCellData() {}

TCellData *TCellData::clone() const { return new TCellData(this); }

void TCellData::append(const TXshCell &cell, int count) {
  if (count <= 0) return;
  m_cellCount += count;
  if (!m_runs.empty() && sameCell(m_runs.back().m_cell, cell))
    m_runs.back().m_end = m_cellCount;
  else
    m_runs.push_back(Run{m_cellCount, cell});
}

TXshCell TCellData::getCell(int index) const {
  if (index < 0 || index >= m_cellCount) return TXshCell();
  auto run = std::upper_bound(m_runs.begin(), m_runs.end(), index,
                              [](int i, const Run &r) { return i < r.m_end; });
  return run->m_cell;
}

std::vector<TXshCell> TCellData::getCells() const {
  std::vector<TXshCell> cells;
  cells.reserve(size_t(m_cellCount));
  forEachRun([&](int, int count, const TXshCell &cell) {
    cells.insert(cells.end(), size_t(count), cell);
  });
  return cells;
}

template <class Fn>
void TCellData::forEachRunIn(int begin, int end, Fn fn) const {
  auto run = std::upper_bound(m_runs.begin(), m_runs.end(), begin,
                              [](int i, const Run &r) { return i < r.m_end; });
  for (int i = begin; i < end && run != m_runs.end(); ++run) {
    const int next = std::min(run->m_end, end);
    fn(i, next - i, run->m_cell);
    i = next;
  }
}

std::vector<TXshCell> TCellData::cellsOf(int index, int from, int to) const {
  std::vector<TXshCell> cells;
  if (to < from) return cells;
  cells.reserve(size_t(to - from + 1));
  forEachRunIn(index * m_rowCount + from, index * m_rowCount + to + 1,
               [&](int, int count, const TXshCell &cell) {
                 cells.insert(cells.end(), size_t(count), cell);
               });
  return cells;
}

bool TCellData::filledRows(int index, int &first, int &last) const {
  const int begin = index * m_rowCount;
  first = last = -1;
  forEachRunIn(begin, begin + m_rowCount, [&](int i, int count, const TXshCell &cell) {
    if (cell.isEmpty()) return;
    if (first < 0) first = i - begin;
    last = i + count - 1 - begin;
  });
  return first >= 0;
}

void TCellData::setCells(const std::vector<TXshCell> &cells, int rowCount, int colCount) {
  m_runs.clear();
  m_cellCount = 0;
  for (const TXshCell &cell : cells) append(cell, 1);
  m_runs.shrink_to_fit();
  m_rowCount = rowCount;
  m_colCount = colCount;
}

void TCellData::setCells(TXsheet *xsh, int r0, int c0, int r1, int c1) {
  m_rowCount = r1 - r0 + 1;
  m_colCount = c1 - c0 + 1;
  m_runs.clear();
  m_cellCount = 0;
  if (m_rowCount > 0 && m_colCount > 0) {
    const TXshCell empty;
    for (int c = c0; c <= c1; ++c) {
      TXshColumn *column    = xsh->getColumn(c);
      TXshCellColumn *cells = column ? column->getCellColumn() : nullptr;
      if (!cells || cells->getCellCount() == 0) {
        append(empty, m_rowCount);
        continue;
      }
      // Rows outside the stored ones are empty: read only those in between.
      const int first = std::max(r0, cells->getFirstRow());
      const int last  = std::min(r1, cells->getFirstRow() + cells->getCellCount() - 1);
      append(empty, std::min(first, r1 + 1) - r0);
      // Rows sharing the column's stored cell extend the run without comparing.
      const TXshCell *previous = nullptr;
      for (int r = first; r <= last; ++r) {
        const TXshCell &cell = cells->getStoredCell(r);
        if (&cell == previous) {
          m_runs.back().m_end = ++m_cellCount;
          continue;
        }
        append(cell, 1);
        previous = &cell;
      }
      append(empty, r1 - std::max(last, first - 1));
    }
  }
  m_runs.shrink_to_fit();
  setText("TCellData");
}

bool TCellData::canChange(TXshColumn *column, int index) const {
  if (!column || column->isEmpty()) return true;
  if (column->isLocked(true)) return false;
  TXshCellColumn *cellColumn = column->getCellColumn();
  if (!cellColumn) return false;
  bool fits = true;
  forEachRunIn(index * m_rowCount, (index + 1) * m_rowCount,
               [&](int, int, const TXshCell &cell) {
                 if (fits && !cellColumn->canSetCell(cell)) fits = false;
               });
  return fits;
}

bool TCellData::canChange(TXsheet *xsh, int c0) const {
  for (int i = 0; i < m_colCount; ++i)
    if (!canChange(xsh->getColumn(c0 + i), i)) return false;
  return true;
}

bool TCellData::getCells(TXsheet *xsh, int r0, int c0, int &r1, int &c1, bool insert,
                         bool doZeraryClone, bool skipEmptyCells,
                         const std::function<void(int column)> &rowsInserted) const {
  r1 = r0 + m_rowCount - 1;
  c1 = c0 + m_colCount - 1;
  if (m_colCount <= 0) return false;
  bool cellSet = false;
  for (int i = 0; i < m_colCount; ++i) {
    const int c = c0 + i;
    // Only the rows from the first cell to the last are written; the rest of
    // the block is emptied (or was just inserted empty).
    int first, last;
    const bool filled  = filledRows(i, first, last);
    TXshColumn *column = xsh->getColumn(c);
    bool clone         = doZeraryClone;
    if (column) {
      const bool isEmpty = column->isEmpty();
      // Only a last column without cells can end the write here.
      if (skipEmptyCells && i == m_colCount - 1 && !filled) break;
      if (!canChange(column, i)) continue;
      clone = clone && isEmpty;
    }
    // Only an effect level is cloned; it runs to the block's end.
    clone = clone && filled && getCell(i * m_rowCount + first).m_level->getZeraryFxLevel();
    if (clone) last = m_rowCount - 1;
    // A cloned effect level's cells are rewritten one by one; any other
    // block is written as its runs, so its empty stretches cost nothing.
    std::vector<TXshCell> cells;
    std::vector<std::pair<int, TXshCell>> runs;
    if (clone) {
      cells = cellsOf(i, first, last);
      cloneZeraryFx(cells);
    } else if (filled)
      forEachRunIn(i * m_rowCount + first, i * m_rowCount + last + 1,
                   [&](int, int count, const TXshCell &cell) { runs.emplace_back(count, cell); });
    if (insert) {
      xsh->insertCells(r0, c, m_rowCount);
      if (rowsInserted) rowsInserted(c);
    }
    TXshCellColumn *target = column ? column->getCellColumn() : nullptr;
    if (!filled) {
      // Empty cells only: written into a column of cells, refused elsewhere.
      if (r0 < 0 || !target) continue;
      if (!insert) xsh->clearCells(r0, c, m_rowCount);
      cellSet = true;
    } else if (r0 >= 0 && (runs.empty()
                               ? xsh->setCells(r0 + first, c, int(cells.size()), cells.data())
                               : xsh->setCellRuns(r0 + first, c, runs))) {
      cellSet = true;
      if (!insert) {
        xsh->clearCells(r0, c, first);
        xsh->clearCells(r0 + last + 1, c, m_rowCount - 1 - last);
      }
    }
  }
  return cellSet;
}

void TCellData::cloneZeraryFx(std::vector<TXshCell> &cells) const {
  size_t from = 0;
  while (from < cells.size() && cells[from].isEmpty()) ++from;
  if (from == cells.size()) return;
  TXshZeraryFxLevel *level = cells[from].m_level->getZeraryFxLevel();
  if (!level || !level->getColumn()) return;
  TXshZeraryFxColumn *sourceColumn = level->getColumn();
  TFx *fx                          = sourceColumn->getZeraryColumnFx()->getZeraryFx();
  if (!fx) return;

  const std::wstring name = fx->getName();
  TFx *newFx              = fx->clone(false);
  if (!newFx) return;
  if (TXsheet *xsh = sourceColumn->getXsheet()) xsh->getFxDag()->assignUniqueId(newFx);
  newFx->setName(name);
  newFx->linkParams(fx);

  // The new column wires its own level to itself; its cells take that level.
  TXshZeraryFxColumn *newColumn = new TXshZeraryFxColumn(0);
  newColumn->getZeraryColumnFx()->setZeraryFx(newFx);
  const TXshLevelP newLevel(newColumn->getZeraryFxLevel());
  const bool implicitHold = Preferences::instance()->getBoolValue(EnableImplicitHold);
  for (size_t e = from; e < cells.size(); ++e) {
    const TFrameId fid = cells[e].getFrameId();
    if (implicitHold && fid.getNumber() == TFrameId::EMPTY_FRAME)
      cells[e] = TXshCell(TXshLevelP(), fid);
    else
      cells[e] = TXshCell(newLevel, fid);
  }
}

bool TCellData::getNumbers(TXsheet *xsh, int r0, int c0, int &r1, int &c1) const {
  r1 = r0 + m_rowCount - 1;
  const bool oneToMany = m_colCount == 1 && c1 > c0;
  if (!oneToMany) c1 = c0 + m_colCount - 1;
  bool changed = false;
  for (int c = c0; c <= c1; ++c) {
    TXshColumn *column = xsh->getColumn(c);
    if (!column || column->isEmpty() || !column->getLevelColumn()) continue;
    const int block = oneToMany ? 0 : c - c0;
    if (!canChange(column, block)) continue;
    const std::vector<TXshCell> cells = cellsOf(block, 0, m_rowCount - 1);
    if (column->getLevelColumn()->setNumbers(r0, m_rowCount, cells.data())) changed = true;
  }
  xsh->updateFrameCount();
  return changed;
}
