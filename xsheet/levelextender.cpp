#include "levelextender.h"

#include "cellselection.h"
#include "tapp.h"
#include "tscenehandle.h"
#include "tselection.h"
#include "tselectionhandle.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcellcolumn.h"
#include "txshcolumn.h"
#include "xsheetviewer.h"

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

// Some column of the range shows something at the row.
bool levelExtenderRowOccupied(TXsheet *xsh, int row, int c0, int colCount) {
  for (int c = c0; c < c0 + colCount; ++c) {
    TXshColumn *column = xsh->getColumn(c);
    if (column && column->getCellColumn() && !column->getCellColumn()->isCellEmpty(row))
      return true;
  }
  return false;
}

TXsheet *levelExtenderXsheet() { return TApp::instance()->getCurrentXsheet()->getXsheet(); }

// Writes the cells of rows row0.. of a column as the growing drag does: a
// sound column gets empty cells, and with implicit holds a repeated cell is
// written once.
template <class CellAt>
void levelExtenderWriteRows(TXsheet *xsh, int col, int row0, int row1, TXshCell prev,
                            CellAt cellAt) {
  TXshColumn *column    = xsh->getColumn(col);
  const bool soundText  = column && column->getSoundTextColumn();
  const bool sound      = column && column->getSoundColumn();
  const bool implicitOn = TXshCellColumn::isImplicitHoldEnabled();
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
    levelExtenderWriteRows(xsh, c, end - n, end - 1, xsh->getCell(end - n, c, true, true),
                           [&](int r) {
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

// The tool ------------------------------------------------------------------

LevelExtenderTool::LevelExtenderTool(XsheetViewer *viewer, bool insert, bool invert)
    : XsheetGUI::DragTool(viewer), m_invert(invert), m_insert(insert) {}

LevelExtenderTool::~LevelExtenderTool() { delete m_undo; }

void LevelExtenderTool::onClick(const CellPosition &) {
  int r0, c0, r1, c1;
  getViewer()->getCellSelection()->getSelectedCells(r0, c0, r1, c1);
  m_c0       = c0;
  m_r0       = r0;
  m_r1       = r1;
  m_rowCount = r1 - r0 + 1;
  m_colCount = c1 - c0 + 1;
  if (m_rowCount < 1 || m_colCount < 1) {
    m_rowCount = m_colCount = 0;
    return;
  }
  TXsheet *xsh = getViewer()->getXsheet();
  // Overwriting down needs the row after the selection free.
  if (!m_insert && !m_invert && levelExtenderRowOccupied(xsh, r1 + 1, c0, m_colCount))
    m_insert = true;
  m_columns.clear();
  for (int c = c0; c <= c1; ++c) {
    TXshColumn *column = xsh->getColumn(c);
    if (column && column->getSoundColumn()) m_refreshSound = true;
    std::vector<TXshCell> cells(static_cast<size_t>(m_rowCount));
    xsh->getCells(r0, c, m_rowCount, cells.data(), false, false);
    if (m_invert) std::reverse(cells.begin(), cells.end());
    m_columns.emplace_back(cells, m_invert ? r1 : r0, m_invert);
  }
  m_undo = new LevelExtenderUndo(m_insert, m_invert, m_refreshSound);
  m_undo->setCells(xsh, r0, c0, m_rowCount, m_colCount);
}

void LevelExtenderTool::onDrag(const CellPosition &pos) {
  if (m_invert)
    onCellChangeInvert(pos.frame(), pos.layer());
  else
    onCellChange(pos.frame(), pos.layer());
  refreshCellsArea();
}

void LevelExtenderTool::selectRange() {
  getViewer()->getCellSelection()->selectCells(m_r0, m_c0, m_r1, m_c0 + m_colCount - 1);
}

void LevelExtenderTool::onCellChange(int row, int) {
  if (m_colCount < 1 || m_rowCount < 1) return;
  TXsheet *xsh = getViewer()->getXsheet();
  int r1       = std::max(row - 1, m_r0);
  int d        = r1 - m_r1;
  if (d == 0) return;
  if (d < 0) {
    for (int c = m_c0; c < m_c0 + m_colCount; ++c) {
      if (m_insert) {
        xsh->removeCells(r1 + 1, c, -d, false);
        xsh->shiftMarkers(r1 + 1, c, d);
      } else
        xsh->clearCells(r1 + 1, c, -d);
    }
  } else {
    if (!m_insert) {
      // Stops before the first occupied row of any column.
      for (int k = 1; k <= d; ++k) {
        if (!levelExtenderRowOccupied(xsh, m_r1 + k, m_c0, m_colCount)) continue;
        if (k == 1) return;
        d = k - 1;
        break;
      }
      r1 = m_r1 + d;
    }
    for (int i = 0; i < m_colCount; ++i) {
      const int c        = m_c0 + i;
      TXshColumn *column = xsh->getColumn(c);
      if (column && column->getFolderColumn()) continue;
      if (m_insert) {
        xsh->insertCells(m_r1 + 1, c, d);
        if (column && column->isLoopEnd(m_r1)) {
          xsh->shiftLoopMarkers(m_r1, c, d);
          xsh->shiftCellMarks(m_r1 + 1, c, d);
        } else
          xsh->shiftMarkers(m_r1 + 1, c, d);
      }
      const CellBuilder &builder = m_columns[size_t(i)];
      levelExtenderWriteRows(xsh, c, m_r1 + 1, r1, xsh->getCell(m_r1, c, true, true),
                             [&builder](int r) { return builder.generate(r); });
    }
  }
  m_r1 = r1;
  selectRange();
  TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
}

void LevelExtenderTool::onCellChangeInvert(int row, int) {
  if (m_colCount < 1 || m_rowCount < 1) return;
  TXsheet *xsh  = getViewer()->getXsheet();
  int candidate = std::max(0, row + 1 < m_r1 ? row + 1 : m_r1);
  int limit     = 0;
  for (int e = m_r0 - 1; e >= 0; --e)
    if (levelExtenderRowOccupied(xsh, e, m_c0, m_colCount)) {
      limit = e + 1;
      break;
    }
  const int r0 = std::max(candidate, limit);
  if (r0 == m_r0) return;
  if (r0 < m_r0) {
    for (int i = 0; i < m_colCount; ++i) {
      const int c        = m_c0 + i;
      TXshColumn *column = xsh->getColumn(c);
      if (column && column->getFolderColumn()) continue;
      const bool sound = column && column->getSoundColumn();
      for (int r = r0; r < m_r0; ++r) {
        if (sound) {
          xsh->clearCells(r, c, 1);
          continue;
        }
        const TXshCell cell = m_columns[size_t(i)].generate(r);
        if (cell.isEmpty())
          xsh->clearCells(r, c, 1);
        else
          xsh->setCell(r, c, cell);
        column = xsh->getColumn(c);
        if (column && column->isLoopStart(r + 1)) {
          if (m_origStartLoop == -1) m_origStartLoop = r + 1;
          column->shiftStartLoop(r + 1, -1);
        }
      }
    }
  } else {
    for (int c = m_c0; c < m_c0 + m_colCount; ++c) {
      TXshColumn *column = xsh->getColumn(c);
      if (!column) continue;
      xsh->clearCells(m_r0, c, r0 - m_r0);
      if (m_origStartLoop != -1) {
        column->shiftStartLoop(m_r0, 1);
        if (m_origStartLoop == m_r0 + 1) m_origStartLoop = -1;
      }
    }
  }
  m_r0 = r0;
  selectRange();
  TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
}

void LevelExtenderTool::onRelease(const CellPosition &) {
  if (!m_undo) return;
  const int delta = (m_r1 - m_r0 + 1) - m_rowCount;
  if (delta != 0) {
    TXsheet *xsh = getViewer()->getXsheet();
    if (delta > 0) m_undo->setCells(xsh, m_r0, m_c0, m_r1 - m_r0 + 1, m_colCount);
    m_undo->setDeltaRow(delta);
    TUndoManager::manager()->add(m_undo);
    TApp::instance()->getCurrentScene()->setDirtyFlag(true);
    TXsheetHandle *handle = TApp::instance()->getCurrentXsheet();
    handle->notifyXsheetChanged();
    if (m_refreshSound) handle->notifyXsheetSoundChanged();
  } else
    delete m_undo;
  m_undo = nullptr;
}
