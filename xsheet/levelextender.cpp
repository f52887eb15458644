#include "levelextender.h"

#include "tapp.h"
#include "tselection.h"
#include "tselectionhandle.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcellcolumn.h"
#include "txshcolumn.h"

#include <QObject>

#include <algorithm>
#include <cstdlib>

namespace {

bool levelExtenderSameCell(const TXshCell &a, const TXshCell &b) {
  return a.m_level == b.m_level && a.getFrameId().getNumber() == b.getFrameId().getNumber() &&
         a.getFrameId().getLetter() == b.getFrameId().getLetter();
}

bool levelExtenderHasFrame(const TXshCell &cell, int number) {
  return cell.getFrameId().getNumber() == number && cell.getFrameId().getLetter().isEmpty();
}

}  // namespace

// Sequence analysis ---------------------------------------------------------

CellBuilder::CellBuilder(const std::vector<TXshCell> &cells, int firstRow, bool invert)
    : m_sourceCells(cells), m_firstRow(firstRow), m_invert(invert) {
  analyzeCells();
}

int CellBuilder::computeFrame(int p) const {
  if (m_count > 0) p %= m_count;
  int frame = m_base + m_inc * (p / m_step);
  // A decreasing run wraps; a base below 1 could never bring it back up.
  if (m_inc < 0 && m_base > 0)
    while (frame < 1) frame += m_base;
  return frame;
}

bool CellBuilder::matchesFrom(int i) const {
  for (int n = int(m_sourceCells.size()); i < n; ++i)
    if (!levelExtenderHasFrame(m_sourceCells[size_t(i)], computeFrame(i + m_offset)))
      return false;
  return true;
}

void CellBuilder::analyzeCells() {
  m_sequenceFound = false;
  m_base = m_inc = m_step = m_offset = m_count = 0;
  const int n = int(m_sourceCells.size());
  if (n == 0 || m_sourceCells[0].isEmpty()) return;
  const TXshCell &first = m_sourceCells[0];
  m_base                = first.getFrameId().getNumber();
  if (n < 2) return;
  // A stop frame ends a hold; it is not a drawing number to count on.
  if (first.getFrameId().isStopFrame()) return;
  for (int i = 1; i < n; ++i) {
    const TXshCell &cell = m_sourceCells[size_t(i)];
    if (cell.m_level != first.m_level || !cell.getFrameId().getLetter().isEmpty() ||
        cell.getFrameId().isStopFrame())
      return;
  }
  int k = 1;
  while (k < n && levelExtenderSameCell(m_sourceCells[size_t(k)], first)) ++k;
  if (k == n) return;
  m_inc    = m_sourceCells[size_t(k)].getFrameId().getNumber() - m_base;
  m_step   = k;
  m_offset = 0;
  int i    = k;
  if (k > 1) {
    // The first hold may be cut by the selection: the second one tells.
    if (k == n - 1) return;
    int r2 = 1;
    while (k + r2 < n && levelExtenderSameCell(m_sourceCells[size_t(k + r2)],
                                               m_sourceCells[size_t(k)]))
      ++r2;
    if (r2 < k) return;
    m_step   = r2;
    m_offset = r2 - k;
    if (k + r2 == n) {
      m_sequenceFound = true;
      return;
    }
    i = k + r2;
  }
  for (; i < n; ++i) {
    const int p = i + m_offset;
    if (levelExtenderHasFrame(m_sourceCells[size_t(i)], computeFrame(p))) continue;
    // The sequence may start again from its first value here.
    if (!levelExtenderHasFrame(m_sourceCells[size_t(i)], m_base) || (m_step > 1 && p % m_step))
      return;
    m_count = p;
    if (!matchesFrom(i)) {
      m_count = 0;
      return;
    }
    break;
  }
  m_sequenceFound = true;
}

TXshCell CellBuilder::generate(int row) const {
  const int i = m_invert ? m_firstRow - row : row - m_firstRow;
  const int n = int(m_sourceCells.size());
  if (i < 0 || n == 0) return TXshCell();
  if (i < n) return m_sourceCells[size_t(i)];
  if (m_sequenceFound)
    return TXshCell(m_sourceCells[0].m_level, TFrameId(computeFrame(i + m_offset)));
  return m_sourceCells[size_t(i % n)];
}

// Undo record ---------------------------------------------------------------

void LevelExtenderUndo::setCells(TXsheet *xsh, int row, int col, int rowCount, int colCount) {
  m_row      = row;
  m_col      = col;
  m_rowCount = rowCount;
  m_colCount = colCount;
  m_cells.assign(size_t(rowCount * colCount), TXshCell());
  for (int r = 0; r < rowCount; ++r)
    for (int c = 0; c < colCount; ++c)
      m_cells[size_t(r * colCount + c)] = xsh->getCell(row + r, col + c, true, true);
  if (m_loops.isEmpty())
    for (int c = 0; c < xsh->getColumnCount(); ++c)
      if (TXshColumn *column = xsh->getColumn(c)) m_loops[c] = column->getLoops();
  if (m_cellMarks.isEmpty())
    for (int c = 0; c < xsh->getColumnCount(); ++c)
      if (TXshColumn *column = xsh->getColumn(c))
        if (TXshCellColumn *cells = column->getCellColumn()) m_cellMarks[c] = cells->getCellMarks();
}

namespace {

TXsheet *levelExtenderXsheet() { return TApp::instance()->getCurrentXsheet()->getXsheet(); }

// Writes the cells of rows row0.. of a column as the growing drag does: a
// sound column gets empty cells, and with implicit holds a repeated cell is
// written once.
template <class CellAt>
void levelExtenderWriteRows(TXsheet *xsh, int col, int row0, int row1, CellAt cellAt) {
  TXshColumn *column    = xsh->getColumn(col);
  const bool soundText  = column && column->getSoundTextColumn();
  const bool sound      = column && column->getSoundColumn();
  const bool implicitOn = TXshCellColumn::isImplicitHoldEnabled();
  TXshCell prev         = xsh->getCell(row0, col, true, true);
  for (int r = row0; r <= row1; ++r) {
    const TXshCell cell = cellAt(r);
    if (!soundText && (sound || (implicitOn && levelExtenderSameCell(cell, prev)))) {
      xsh->clearCells(r, col, 1);
      continue;
    }
    if (cell.isEmpty())
      xsh->clearCells(r, col, 1);
    else
      xsh->setCell(r, col, cell);
    prev = cell;
  }
}

}  // namespace

void LevelExtenderUndo::insertCells() const {
  TXsheet *xsh = levelExtenderXsheet();
  const int n = std::abs(m_deltaRow), end = m_row + m_rowCount;
  for (int i = 0; i < m_colCount; ++i) {
    const int c        = m_col + i;
    TXshColumn *column = xsh->getColumn(c);
    if (column && column->getFolderColumn()) continue;
    xsh->insertCells(end - n, c, n);
    if (column && column->isLoopEnd(end - n - 1)) {
      xsh->shiftLoopMarkers(end - n - 1, c, n);
      xsh->shiftCellMarks(end - n, c, n);
    } else
      xsh->shiftMarkers(end - n, c, n);
    levelExtenderWriteRows(xsh, c, end - n, end - 1, [&](int r) {
      return m_cells[size_t((r - m_row) * m_colCount + i)];
    });
  }
}

void LevelExtenderUndo::setCells() const {
  TXsheet *xsh = levelExtenderXsheet();
  const int n = std::abs(m_deltaRow), end = m_row + m_rowCount;
  const int first = m_invert ? m_row : std::max(m_row, end - n - 1);
  const int last  = m_invert ? m_row + n - 1 : end - 1;
  for (int i = 0; i < m_colCount; ++i) {
    const int c        = m_col + i;
    TXshColumn *column = xsh->getColumn(c);
    if (column && column->getFolderColumn()) continue;
    const bool sound = column && column->getSoundColumn();
    for (int r = first; r <= last; ++r) {
      const TXshCell &cell = m_cells[size_t((r - m_row) * m_colCount + i)];
      if (sound || cell.isEmpty())
        xsh->clearCells(r, c, 1);
      else
        xsh->setCell(r, c, cell);
      column = xsh->getColumn(c);
      if (column && column->isLoopStart(r + 1)) column->shiftStartLoop(r + 1, first - (r + 1));
    }
  }
}

void LevelExtenderUndo::removeCells() const {
  TXsheet *xsh = levelExtenderXsheet();
  const int n = std::abs(m_deltaRow), end = m_row + m_rowCount;
  for (int c = m_col; c < m_col + m_colCount; ++c) {
    xsh->removeCells(end - n, c, n, false);
    xsh->shiftMarkers(end - n, c, -n);
  }
}

// Overwrite mode only empties cells, so no marker moves: the rows below keep
// their loops and cell marks, as they did during the drag.
void LevelExtenderUndo::clearCells() const {
  TXsheet *xsh = levelExtenderXsheet();
  const int n = std::abs(m_deltaRow), end = m_row + m_rowCount;
  const int row0 = m_invert ? m_row : end - n;
  for (int c = m_col; c < m_col + m_colCount; ++c) xsh->clearCells(row0, c, n);
}

void LevelExtenderUndo::finish() const {
  if (TSelection *selection = TApp::instance()->getCurrentSelection()->getSelection())
    selection->selectNone();
  TXsheetHandle *handle = TApp::instance()->getCurrentXsheet();
  handle->notifyXsheetChanged();
  if (m_refreshSound) handle->notifyXsheetSoundChanged();
}

void LevelExtenderUndo::redo() const {
  if (m_deltaRow < 0) {
    if (m_insert)
      removeCells();
    else
      clearCells();
  } else if (m_deltaRow > 0) {
    if (m_insert)
      insertCells();
    else
      setCells();
  }
  finish();
}

void LevelExtenderUndo::undo() const {
  if (m_deltaRow < 0) {
    if (m_insert)
      insertCells();
    else
      setCells();
  } else if (m_deltaRow > 0) {
    if (m_insert)
      removeCells();
    else
      clearCells();
  }
  TXsheet *xsh = levelExtenderXsheet();
  for (int c = m_col; c < m_col + m_colCount; ++c) {
    TXshColumn *column = xsh->getColumn(c);
    if (!column) continue;
    column->setLoops(m_loops.value(c));
    if (TXshCellColumn *cells = column->getCellColumn()) cells->setCellMarks(m_cellMarks.value(c));
  }
  finish();
}

QString LevelExtenderUndo::getHistoryString() { return QObject::tr("Use Level Extender"); }
