#include "reframecommands.h"

#include "cellcommandcontext.h"
#include "cellselection.h"
#include "columnselection.h"
#include "reframepopup.h"

#include "txsheet.h"
#include "txshcellcolumn.h"
#include "txshcolumn.h"

#include <QObject>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

namespace {

TXshCellColumn *reframeCellColumn(const TXsheet *xsh, int col) {
  TXshColumn *column = xsh->getColumn(col);
  return column ? column->getCellColumn() : nullptr;
}

// The cell a row shows for reframing: holds followed, loops not, and a stop
// frame read as the empty cell it ends a hold with.
TXshCell reframeShownCell(const TXshCellColumn *column, int row) {
  TXshCell cell = column->getCell(row, true, false);
  return cell.m_frameId.isStopFrame() ? TXshCell() : cell;
}

// Two empty cells are one hold whatever their frame ids.
bool reframeSameCell(const TXshCell &a, const TXshCell &b) {
  return a.isEmpty() ? b.isEmpty() : a == b;
}

// Builds the record and checks that the result fits the sheet; null when no
// column is left to reframe or the user was told the result is too long.
std::unique_ptr<ReframeUndo> makeReframeUndo(int r0, int r1, std::vector<int> columns, int step,
                                             int withBlank) {
  auto undo = std::make_unique<ReframeUndo>(r0, r1, std::move(columns), step, withBlank);
  if (!undo->isValid() || !checkSheetLength(undo->lastRowAfter())) return nullptr;
  return undo;
}

std::vector<int> reframeColumnRange(int c0, int c1) {
  std::vector<int> columns;
  for (int c = c0; c <= c1; ++c) columns.push_back(c);
  return columns;
}

ReframePopup *reframePopupOf(SelectionPopup &slot) {
  if (!slot.get()) slot.set(new ReframePopup());
  return static_cast<ReframePopup *>(slot.get());
}

}  // namespace

ReframeUndo::ReframeUndo(int r0, int r1, std::vector<int> columnIndeces, int step, int withBlank)
    : m_r0(r0), m_r1(r1), m_c0(0), m_c1(-1), m_step(step), m_withBlank(withBlank) {
  const TXsheet *xsh = currentXsheet();
  for (int col : columnIndeces)
    if (!xsh->isColumnEmpty(col) && reframeCellColumn(xsh, col)) m_columnIndeces.push_back(col);
  if (m_columnIndeces.empty()) return;

  size_t cellCount = 0;
  for (int col : m_columnIndeces) {
    const TXshCellColumn *column = reframeCellColumn(xsh, col);
    int first, last;
    column->getRange(first, last);
    // The block ends with the hold covering r1; a loop it runs into ends it
    // too, unless r1 itself is looped.
    const TXshCell held  = reframeShownCell(column, r1);
    const bool r1Looped  = column->isLoopedFrame(r1);
    int rTo              = r1;
    while (rTo < last) {
      const int next = rTo + 1;
      if (!r1Looped && column->isLoopedFrame(next)) break;
      if (!reframeSameCell(reframeShownCell(column, next), held)) break;
      rTo = next;
    }
    m_orgRows.push_back(rTo - r0 + 1);
    cellCount += size_t(rTo - r0 + 2);
    m_columnStates.emplace_back(col, col);
  }

  // One row more than each block: the row right after it.
  m_cells.reserve(cellCount);
  m_c0 = (std::numeric_limits<int>::max)();
  for (size_t i = 0; i < m_columnIndeces.size(); ++i) {
    const int col = m_columnIndeces[i];
    for (int r = r0; r <= r0 + m_orgRows[i]; ++r)
      m_cells.push_back(xsh->getCell(r, col, false, false));
    m_c0 = std::min(m_c0, col);
    m_c1 = std::max(m_c1, col);
  }
}

qint64 ReframeUndo::lastRowAfter() const {
  const TXsheet *xsh = currentXsheet();
  const qint64 rowsPerHold = qint64(m_step) * (1 + qint64(std::max(m_withBlank, 0)));
  qint64 lastRow           = -1;
  for (size_t i = 0; i < m_columnIndeces.size(); ++i) {
    const TXshCellColumn *column = reframeCellColumn(xsh, m_columnIndeces[i]);
    const int orgRows            = m_orgRows[i];
    if (!column || orgRows <= 0) continue;
    qint64 holds = 0;
    TXshCell previous;
    for (int r = m_r0; r < m_r0 + orgRows; ++r) {
      const TXshCell cell = reframeShownCell(column, r);
      if (holds == 0 || !reframeSameCell(cell, previous)) ++holds;
      previous = cell;
    }
    // One hold alone may be past the limit; the product could then wrap.
    const qint64 newRows = rowsPerHold > maxSheetRows ? rowsPerHold : holds * rowsPerHold;
    int first, last;
    column->getRange(first, last);
    const qint64 rowsBelow = std::max<qint64>(0, qint64(last) - (qint64(m_r0) + orgRows - 1));
    lastRow                = std::max(lastRow, qint64(m_r0) + newRows - 1 + rowsBelow);
  }
  return lastRow;
}

void ReframeUndo::onAdd() {
  if (m_r0 > m_r1 || !isValid()) return;
  TXsheet *xsh  = currentXsheet();
  m_maximumRows = 0;
  m_newRows.clear();
  for (size_t i = 0; i < m_columnIndeces.size(); ++i) {
    const int n = xsh->reframeCells(m_r0, m_r0 + m_orgRows[i] - 1, m_columnIndeces[i], m_step,
                                    m_withBlank);
    m_newRows.push_back(n);
    m_maximumRows = std::max(m_maximumRows, n);
  }
  setSceneDirty();
  notifyXsheet();
}

void ReframeUndo::redo() const {
  if (m_r0 > m_r1 || !isValid()) return;
  TXsheet *xsh = currentXsheet();
  int n        = 0;
  for (size_t i = 0; i < m_columnIndeces.size(); ++i)
    n = xsh->reframeCells(m_r0, m_r0 + m_orgRows[i] - 1, m_columnIndeces[i], m_step,
                          m_withBlank);
  notifyXsheet();
  CellRangeCmd::refreshSelection(m_r0, m_c0, m_r0 + n - 1, m_c1);
}

void ReframeUndo::undo() const {
  if (m_r1 < m_r0) return;
  TXsheet *xsh = currentXsheet();
  for (size_t i = 0; i < m_columnIndeces.size() && i < m_newRows.size(); ++i) {
    const int col = m_columnIndeces[i], o = m_orgRows[i], n = m_newRows[i];
    if (n < o)
      xsh->insertCells(m_r0 + n, col, o - n);
    else if (n > o)
      xsh->removeCells(m_r0 + o, col, n - o, false);
  }
  size_t k = 0;
  for (size_t i = 0; i < m_columnIndeces.size(); ++i) {
    const int col = m_columnIndeces[i];
    for (int r = m_r0; r <= m_r0 + m_orgRows[i]; ++r, ++k) {
      const TXshCell &cell = m_cells[k];
      if (cell.m_level)
        xsh->setCell(r, col, cell);
      else
        xsh->clearCells(r, col, 1);
    }
  }
  for (const ColumnStateSnapshot &state : m_columnStates) state.restore();
  notifyXsheet();
  CellRangeCmd::refreshSelection(m_r0, m_c0, m_r1, m_c1);
}

int ReframeUndo::getSize() const {
  size_t size = sizeof(*this) + m_cells.size() * sizeof(TXshCell) +
                (m_orgRows.size() + m_newRows.size() + m_columnIndeces.size()) * sizeof(int);
  for (const ColumnStateSnapshot &state : m_columnStates) size += size_t(state.getSize());
  return int(size);
}

QString ReframeUndo::getHistoryString() {
  if (m_withBlank == -1) return QObject::tr("Reframe to %1's").arg(m_step);
  return QObject::tr("Reframe to %1's with %2 blanks").arg(m_step).arg(m_withBlank);
}

bool hasBlankOrAllIdentical(const TCellSelection::Range &range, const TXsheet *xsh) {
  bool isIdentical = true;
  for (int c = range.m_c0; c <= range.m_c1; ++c) {
    const TXshCellColumn *column = xsh->isColumnEmpty(c) ? nullptr : reframeCellColumn(xsh, c);
    if (!column) return true;
    int first, last;
    column->getRange(first, last);
    if (last < range.m_r0) return true;
    const TXshCell reference = column->getCell(range.m_r0, true, true);
    for (int r = range.m_r0; r <= std::min(range.m_r1, last); ++r) {
      if (column->isCellEmpty(r)) return true;
      const TXshCell cell = column->getCell(r, true, true);
      if (cell.m_frameId.isStopFrame()) return true;
      if (isIdentical && cell != reference) isIdentical = false;
    }
  }
  return isIdentical;
}

bool hasBlankOrAllIdentical(const std::set<int> &columns, const TXsheet *xsh) {
  bool isIdentical = true;
  for (int c : columns) {
    const TXshCellColumn *column = xsh->isColumnEmpty(c) ? nullptr : reframeCellColumn(xsh, c);
    if (!column) return true;
    int first, last;
    column->getRange(first, last);
    if (first != 0) return true;
    const TXshCell reference = column->getCell(0, true, true);
    for (int r = first + 1; r <= last; ++r) {
      if (column->isCellEmpty(r)) return true;
      const TXshCell cell = column->getCell(r, true, true);
      if (cell.m_frameId.isStopFrame()) return true;
      if (isIdentical && cell != reference) isIdentical = false;
    }
  }
  return isIdentical;
}

void TCellSelection::reframeCells(int count) {
  if (CellRangeCmd::isRangeRefused(*this)) return;
  const Range range = m_range;
  std::unique_ptr<ReframeUndo> undo = makeReframeUndo(
      range.m_r0, range.m_r1, reframeColumnRange(range.m_c0, range.m_c1), count, -1);
  if (!undo) return;
  ReframeUndo *added = undo.release();
  TUndoManager::manager()->add(added);
  // The range is changed in place: the selection handle is not told.
  m_range.m_r1 = range.m_r0 + added->maximumRows() - 1;
}

void TCellSelection::reframeWithEmptyInbetweens() {
  if (CellRangeCmd::isRangeRefused(*this)) return;
  const Range range    = m_range;
  ReframePopup *popup  = reframePopupOf(m_reframePopup);
  popup->showInsertBlankField(!hasBlankOrAllIdentical(range, currentXsheet()));
  if (!popup->exec()) return;
  int step, blank;
  popup->getValues(step, blank);
  std::unique_ptr<ReframeUndo> undo = makeReframeUndo(
      range.m_r0, range.m_r1, reframeColumnRange(range.m_c0, range.m_c1), step, blank);
  if (!undo) return;
  ReframeUndo *added = undo.release();
  TUndoManager::manager()->add(added);
  selectCells(range.m_r0, range.m_c0, range.m_r0 + added->maximumRows() - 1, range.m_c1);
}

void TColumnSelection::reframeCells(int count) {
  if (isEmpty()) return;
  const int frameCount = currentXsheet()->getFrameCount();
  std::unique_ptr<ReframeUndo> undo = makeReframeUndo(
      0, frameCount - 1, std::vector<int>(m_indices.begin(), m_indices.end()), count, -1);
  if (undo) TUndoManager::manager()->add(undo.release());
}

void TColumnSelection::reframeWithEmptyInbetweens() {
  if (isEmpty()) return;
  TXsheet *xsh        = currentXsheet();
  ReframePopup *popup = reframePopupOf(m_reframePopup);
  popup->showInsertBlankField(!hasBlankOrAllIdentical(m_indices, xsh));
  if (!popup->exec()) return;
  int step, blank;
  popup->getValues(step, blank);
  const int frameCount = xsh->getFrameCount();
  std::unique_ptr<ReframeUndo> undo = makeReframeUndo(
      0, frameCount - 1, std::vector<int>(m_indices.begin(), m_indices.end()), step, blank);
  if (undo) TUndoManager::manager()->add(undo.release());
}
