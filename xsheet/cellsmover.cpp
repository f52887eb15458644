#include "cellsmover.h"

#include "cellposition.h"
#include "cellselection.h"
#include "columncommand.h"
#include "orientation.h"
#include "stageobjectsdata.h"
#include "preferences.h"
#include "tapp.h"
#include "tscenehandle.h"
#include "tfx.h"
#include "toolcursor.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcellcolumn.h"
#include "txshlevel.h"
#include "txshcolumn.h"
#include "xsheetviewer.h"

#include <QMouseEvent>
#include <QObject>
#include <QPainter>

#include <algorithm>
#include <list>
#include <set>

CellsMover::CellsMover() {}

CellsMover::~CellsMover() { delete m_columnsData; }

TXsheet *CellsMover::getXsheet() const {
  return TApp::instance()->getCurrentXsheet()->getXsheet();
}

bool CellsMover::isLocked(TXshColumn *column) { return column && column->isLocked(true); }

bool CellsMover::isWritable(TXshColumn *column) {
  return !column || (column->getCellColumn() && !column->isLocked(true));
}

void CellsMover::start(int r0, int c0, int r1, int c1, int qualifiers, const Orientation *o) {
  m_rowCount    = r1 - r0 + 1;
  m_colCount    = c1 - c0 + 1;
  m_orientation = o;
  m_vertical    = !o || o->isVerticalTimeline();
  m_pos = m_startPos = toPos(r0, c0);
  m_qualifiers       = qualifiers;
  if (m_rowCount < 1 || m_colCount < 1) {
    m_rowCount = m_colCount = 0;
    return;
  }
  m_cells.assign(size_t(m_rowCount * m_colCount), TXshCell());
  m_oldCells.assign(size_t(m_rowCount * m_colCount), TXshCell());
  getCells(m_cells, r0, c0);
  getColumnsData(c0, c1);
  if ((qualifiers & eInsertCells) && !(qualifiers & eOverwriteCells)) getImplicitCellInfo();
}

void CellsMover::getColumnsData(int c0, int c1) {
  TXsheet *xsh = getXsheet();
  delete m_columnsData;
  m_columnsData = new StageObjectsData();
  std::set<int> indices;
  for (int c = c0; c <= c1; ++c) {
    indices.insert(c);
    TXshColumn *column = xsh->getColumn(c);
    if (!column) continue;
    m_loops[c] = column->getLoops();
    if (TXshCellColumn *cells = column->getCellColumn()) m_cellMarks[c] = cells->getCellMarks();
  }
  const int flags = StageObjectsData::eDoClone | StageObjectsData::eResetFxDagPositions;
  m_columnsData->storeColumns(indices, xsh, flags);
  m_columnsData->storeColumnFxs(indices, xsh, flags);
}

void CellsMover::getImplicitCellInfo() {
  TXsheet *xsh = getXsheet();
  int startRow, startCol;
  toRowCol(m_startPos, startRow, startCol);
  m_implicitCellInfo.clear();
  for (int i = 0; i < m_colCount; ++i) {
    TXshColumn *column = xsh->getColumn(startCol + i);
    if (!column || !column->getCellColumn() || isLocked(column)) continue;
    TXshCellColumn *cells = column->getCellColumn();
    QMap<int, TXshCell> changes;
    if (!column->isEmpty()) {
      int r0, r1;
      cells->getRange(r0, r1);
      TXshCell previous;
      for (int r = r0; r <= r1 + 1; ++r) {
        const TXshCell cell = cells->getCell(r, false, false);
        if (cell == previous) continue;
        if ((m_qualifiers & eCopyCells) || r < startRow)
          changes[r] = cell;
        else if (r >= startRow + m_rowCount)
          changes[r - m_rowCount] = cell;
        previous = cell;
      }
    }
    m_implicitCellInfo.append(changes);
  }
}

void CellsMover::getCells(std::vector<TXshCell> &cells, int r, int c) const {
  std::fill(cells.begin(), cells.end(), TXshCell());
  TXsheet *xsh = getXsheet();
  for (int i = 0; i < m_colCount; ++i) {
    TXshColumn *column = xsh->getColumn(c + i);
    if (isLocked(column)) continue;
    xsh->getCells(r, c + i, m_rowCount, &cells[size_t(i * m_rowCount)], false, false);
  }
}

void CellsMover::setCells(const std::vector<TXshCell> &cells, int r, int c) const {
  TXsheet *xsh = getXsheet();
  for (int i = 0; i < m_colCount; ++i) {
    if (!isWritable(xsh->getColumn(c + i))) continue;
    const TXshCell *slice = &cells[size_t(i * m_rowCount)];
    // A column is only made for a slice that holds something.
    if (!xsh->getColumn(c + i) &&
        std::all_of(slice, slice + m_rowCount, [](const TXshCell &x) { return x.isEmpty(); }))
      continue;
    xsh->setCells(r, c + i, m_rowCount, slice);
  }
}

void CellsMover::saveCells() {
  int row, col;
  toRowCol(m_pos, row, col);
  getCells(m_oldCells, row, col);
}

template <class Visit>
void CellsMover::forEachChangeMap(int col, Visit visit) const {
  TXsheet *xsh = getXsheet();
  int k        = 0;
  for (int i = 0; i < m_colCount && k < m_implicitCellInfo.size(); ++i) {
    TXshColumn *column = xsh->getColumn(col + i);
    if (!column || !column->getCellColumn() || isLocked(column)) continue;
    visit(i, column, m_implicitCellInfo[k++]);
  }
}

void CellsMover::moveCells(const TPoint &pos) const {
  if (m_rowCount < 1 || m_colCount < 1) return;
  TXsheet *xsh = getXsheet();
  int row, col;
  toRowCol(pos, row, col);
  if (m_qualifiers & eInsertCells) {
    for (int i = 0; i < m_colCount; ++i) {
      TXshColumn *column = xsh->getColumn(col + i);
      if (!column || !column->getCellColumn() || isLocked(column)) continue;
      ColumnMarkers before;
      before.m_loops = column->getLoops();
      before.m_marks = column->getCellColumn()->getCellMarks();
      m_markersBeforeInsert[col + i] = before;
      xsh->insertCells(row, col + i, m_rowCount);
      xsh->shiftMarkers(row, col + i, m_rowCount);
    }
  }
  setCells(m_cells, row, col);

  int startRow, startCol;
  toRowCol(m_startPos, startRow, startCol);
  if (!(m_qualifiers & eInsertCells) || (m_qualifiers & eOverwriteCells) || col != startCol)
    return;
  // A block inserted inside a hold takes over the rest of that hold.
  const bool implicitHold = TXshCellColumn::isImplicitHoldEnabled();
  forEachChangeMap(col, [&](int i, TXshColumn *, const QMap<int, TXshCell> &changes) {
    auto next = changes.lowerBound(row);
    if (next == changes.end() || next.key() <= row) return;
    const TXshCell last = xsh->getCell(row + m_rowCount - 1, col + i, false, false);
    const TXshCell fill = implicitHold ? TXshCell() : last;
    for (int r = row + m_rowCount; r <= next.key() + m_rowCount - 1; ++r) {
      if (fill.isEmpty())
        xsh->clearCells(r, col + i, 1);
      else
        xsh->setCell(r, col + i, fill);
    }
  });
}

void CellsMover::undoMoveCells(const TPoint &pos) const {
  if (m_rowCount < 1 || m_colCount < 1) return;
  TXsheet *xsh = getXsheet();
  int row, col;
  toRowCol(pos, row, col);
  int startRow, startCol;
  toRowCol(m_startPos, startRow, startCol);

  auto giveMarkersBack = [&](int c, TXshColumn *column) {
    auto kept = m_markersBeforeInsert.find(c);
    if (kept != m_markersBeforeInsert.end()) {
      column->setLoops(kept->m_loops);
      column->getCellColumn()->setCellMarks(kept->m_marks);
      m_markersBeforeInsert.erase(kept);
      return;
    }
    column->setLoops(m_loops.value(c));
    column->getCellColumn()->setCellMarks(m_cellMarks.value(c));
  };

  if (!(m_qualifiers & eInsertCells)) {
    for (int i = 0; i < m_colCount; ++i) {
      TXshColumn *column = xsh->getColumn(col + i);
      if (isLocked(column)) continue;
      xsh->clearCells(row, col + i, m_rowCount);
    }
    if (m_qualifiers & eOverwriteCells) setCells(m_oldCells, row, col);
    return;
  }

  if ((m_qualifiers & eOverwriteCells) || row == 0 || col != startCol) {
    for (int i = 0; i < m_colCount; ++i) {
      TXshColumn *column = xsh->getColumn(col + i);
      if (!column || !column->getCellColumn() || isLocked(column)) continue;
      xsh->removeCells(row, col + i, m_rowCount, false);
      giveMarkersBack(col + i, column);
    }
    return;
  }

  // Rebuilt from the change points: the column as it was without the block.
  forEachChangeMap(col, [&](int i, TXshColumn *column, const QMap<int, TXshCell> &changes) {
    TXshCellColumn *cells = column->getCellColumn();
    int r0, r1;
    if (cells->getRange(r0, r1) > 0) cells->clearCells(r0, r1 - r0 + 1);
    for (auto it = changes.begin(); it != changes.end(); ++it) {
      auto following = std::next(it);
      const int until = following == changes.end() ? it.key() : following.key() - 1;
      if (it.value().isEmpty()) continue;
      for (int r = it.key(); r <= until; ++r) cells->setCell(r, it.value());
    }
    m_markersBeforeInsert.remove(col + i);
    column->setLoops(m_loops.value(col + i));
    cells->setCellMarks(m_cellMarks.value(col + i));
  });
}

bool CellsMover::canMoveCells(const TPoint &pos) {
  TXsheet *xsh = getXsheet();
  int row, col;
  toRowCol(pos, row, col);
  if (col < 0) return false;
  if (!m_vertical && col >= xsh->getColumnCount()) return false;
  if (m_rowCount < 1 || m_colCount < 1) return false;
  int startRow, startCol;
  toRowCol(m_startPos, startRow, startCol);
  if (col != startCol) {
    const bool hasCell = std::any_of(m_cells.begin(), m_cells.end(),
                                     [](const TXshCell &x) { return !x.isEmpty(); });
    if (!hasCell) return false;
    int counted = 0;
    for (int k = 0; k < m_colCount; ++k) {
      const TXshColumn::ColumnType kind = getColumnTypeFromCell(k * m_rowCount);
      if (kind == TXshColumn::eSoundTextType || kind == TXshColumn::eZeraryFxType) return false;
      TXshColumn *target = xsh->getColumn(col + k);
      if (target) {
        if (!target->isEmpty() && target->getColumnType() != kind) return false;
        if (!target->isLocked(true)) ++counted;
      } else
        ++counted;
    }
    if (counted == 0) return false;
  }
  if (m_qualifiers & (eInsertCells | eOverwriteCells)) return true;
  for (int c = col; c < col + m_colCount; ++c)
    for (int r = row; r < row + m_rowCount; ++r)
      if (!xsh->getCell(r, c, false, false).isEmpty()) return false;
  return true;
}

void CellsMover::emptyColumns(int index) const {
  TXsheet *xsh = getXsheet();
  std::set<int> indices;
  for (int c = index; c < index + m_colCount; ++c) indices.insert(c);
  ColumnCmd::deleteColumns(indices, false, true);
  for (int c = 0; c < m_colCount; ++c) xsh->insertColumn(index);
}

void CellsMover::restoreColumns(int index) const {
  if (!m_columnsData) return;
  TXsheet *xsh = getXsheet();
  std::set<int> indices;
  for (int c = 0; c < m_colCount; ++c) {
    xsh->removeColumn(index);
    indices.insert(index + c);
  }
  std::list<int> splines;
  m_columnsData->restoreObjects(
      indices, splines, xsh,
      StageObjectsData::eDoClone | StageObjectsData::eResetFxDagPositions);
  // Only the placing puts cells there.
  for (int c : indices) {
    TXshColumn *column = xsh->getColumn(c);
    if (!column || !column->getCellColumn()) continue;
    int r0, r1;
    if (column->getRange(r0, r1) > 0) xsh->clearCells(r0, c, r1 - r0 + 1);
  }
}

TXshColumn::ColumnType CellsMover::getColumnTypeFromCell(int index) const {
  if (index < 0 || index >= int(m_cells.size()) || m_cells[size_t(index)].isEmpty())
    return TXshColumn::eLevelType;
  return TXshColumn::toColumnType(m_cells[size_t(index)].m_level->getType());
}

// Undo record ---------------------------------------------------------------

void LevelMoverUndo::notify() const {
  TXsheetHandle *handle = TApp::instance()->getCurrentXsheet();
  handle->getXsheet()->updateFrameCount();
  handle->notifyXsheetChanged();
  if (m_cellsMover.getColumnTypeFromCell(0) == TXshColumn::eSoundType)
    handle->notifyXsheetSoundChanged();
}

void LevelMoverUndo::undo() const {
  const CellsMover &mover = m_cellsMover;
  const int sCol          = mover.columnAxis(mover.getStartPos());
  const int dCol          = mover.columnAxis(mover.getPos());
  mover.undoMoveCells(mover.getPos());
  if (sCol != dCol) {
    if (mover.getUffa() & 2) mover.emptyColumns(dCol);
    if (mover.getUffa() & 1) mover.restoreColumns(sCol);
  }
  if (!(mover.getQualifiers() & CellsMover::eCopyCells)) mover.moveCells(mover.getStartPos());
  notify();
}

void LevelMoverUndo::redo() const {
  const CellsMover &mover = m_cellsMover;
  const int sCol          = mover.columnAxis(mover.getStartPos());
  const int dCol          = mover.columnAxis(mover.getPos());
  const int qualifiers    = mover.getQualifiers();
  if (sCol != dCol) {
    if (mover.getUffa() & 1) mover.emptyColumns(sCol);
    if (mover.getUffa() & 2) mover.restoreColumns(dCol);
  }
  if (!(qualifiers & (CellsMover::eCopyCells | CellsMover::eOverwriteCells)))
    mover.undoMoveCells(mover.getStartPos());
  // A copy keeps its source even when it overwrote its target.
  if ((qualifiers & CellsMover::eOverwriteCells) && !(qualifiers & CellsMover::eCopyCells)) {
    TXsheet *xsh = mover.getXsheet();
    const int sRow = mover.rowAxis(mover.getStartPos());
    for (int c = sCol; c < sCol + mover.getColumnCount(); ++c) {
      TXshColumn *column = xsh->getColumn(c);
      if (column && column->isLocked(true)) continue;
      xsh->clearCells(sRow, c, mover.getRowCount());
    }
  }
  mover.moveCells(mover.getPos());
  notify();
}

QString LevelMoverUndo::getHistoryString() { return QObject::tr("Move Level"); }

// Level mover tool -----------------------------------------------------------

namespace {

void cellsMoverSetCursor(XsheetViewer *viewer, bool copying) {
  setToolCursor(viewer, copying ? ToolCursor::SplineEditorCursorAdd : ToolCursor::CURSOR_ARROW);
}

}  // namespace

LevelMoverTool::LevelMoverTool(XsheetViewer *viewer)
    : XsheetGUI::DragTool(viewer), m_range(0, 0) {}

LevelMoverTool::~LevelMoverTool() { delete m_undo; }

void LevelMoverTool::onClick(const QMouseEvent *e) {
  const CellPosition cell = getViewer()->xyToPosition(e->pos());
  const int row = cell.frame(), col = cell.layer();

  int qualifiers    = 0;
  m_modifierPressed = e->modifiers() != Qt::NoModifier;
  if (Preferences::instance()->getIntValue(DragCellsBehaviour) == 1)
    qualifiers |= CellsMover::eMoveColumns;
  if (e->modifiers() & Qt::ControlModifier) qualifiers |= CellsMover::eCopyCells;
  if (e->modifiers() & Qt::ShiftModifier) qualifiers |= CellsMover::eInsertCells;
  if (e->modifiers() & Qt::AltModifier) qualifiers |= CellsMover::eOverwriteCells;
  m_qualifiers = qualifiers;
  cellsMoverSetCursor(getViewer(), qualifiers & CellsMover::eCopyCells);

  int r0, c0, r1, c1;
  getViewer()->getCellSelection()->getSelectedCells(r0, c0, r1, c1);
  m_validPos = true;

  delete m_undo;
  m_undo                    = new LevelMoverUndo();
  const Orientation *o      = getViewer()->orientation();
  CellsMover *cellsMover    = mover();
  cellsMover->start(r0, c0, r1, c1, qualifiers, o);
  const bool copyAndInsert =
      (qualifiers & CellsMover::eCopyCells) && (qualifiers & CellsMover::eInsertCells);
  if (copyAndInsert) {
    cellsMover->moveCells(cellsMover->getPos());
    m_moved = true;
  } else
    m_moved = !(qualifiers & CellsMover::eCopyCells);

  const bool vertical = cellsMover->isVertical();
  m_range             = vertical ? TDimension(c1 - c0 + 1, r1 - r0 + 1)
                                 : TDimension(r1 - r0 + 1, c1 - c0 + 1);
  m_startPos = m_lastPos = m_aimedPos = cellsMover->toPos(r0, c0);
  m_grabOffset                        = m_startPos - cellsMover->toPos(row, col);
  cellsMover->setUffa(0);
  if (!vertical) TUndoManager::manager()->beginBlock();
  if (copyAndInsert) {
    TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
    refreshCellsArea();
  }
}

void LevelMoverTool::onDrag(const QMouseEvent *e) {
  const CellPosition cell = getViewer()->xyToPosition(e->pos());
  onCellChange(cell.frame(), cell.layer());
  refreshCellsArea();
  refreshColumnsArea();
}

bool LevelMoverTool::canMove(const TPoint &pos) {
  return m_undo && m_undo->getCellsMover()->canMoveCells(pos);
}

bool LevelMoverTool::isTotallyEmptyColumn(int col) const {
  if (col < 0) return false;
  TXshColumn *column = getViewer()->getXsheet()->getColumn(col);
  if (!column) return true;
  if (!column->isEmpty()) return false;
  TFx *fx = column->getFx();
  return !fx || fx->getOutputConnectionCount() == 0;
}

bool LevelMoverTool::canMoveColumns(const TPoint &pos) {
  CellsMover *cellsMover = mover();
  if (!cellsMover) return false;
  TXsheet *xsh        = getViewer()->getXsheet();
  const bool vertical = cellsMover->isVertical();
  const int c         = cellsMover->columnAxis(pos);
  if (c < 0 || (!vertical && c >= xsh->getColumnCount())) return false;
  const int cLast = cellsMover->columnAxis(m_lastPos);
  if (c == cLast) return true;
  const int n = cellsMover->getColumnCount();
  if (n <= 0) return false;
  int counted = 0;
  for (int j = 0; j < n; ++j) {
    if (!vertical && c + j >= xsh->getColumnCount()) return false;
    TXshColumn *source = xsh->getColumn(cLast + j);
    if (source && source->isLocked(true)) continue;
    const TXshColumn::ColumnType kind =
        source ? source->getColumnType() : TXshColumn::eLevelType;
    if (kind == TXshColumn::eZeraryFxType) return false;
    TXshColumn *target = xsh->getColumn(c + j);
    if (target) {
      if (!target->isEmpty() && target->getColumnType() != kind) return false;
      if (!target->isLocked(true)) ++counted;
    } else
      ++counted;
  }
  return counted > 0;
}

void LevelMoverTool::onCellChange(int row, int col) {
  CellsMover *cellsMover = mover();
  if (!cellsMover) return;
  TXsheet *xsh        = getViewer()->getXsheet();
  const bool vertical = cellsMover->isVertical();
  const int n         = cellsMover->getColumnCount();
  const int lastCol   = xsh->getColumnCount() - 1;

  TPoint pos = cellsMover->toPos(row, col) + m_grabOffset;
  if (pos.x < 0) pos.x = 0;
  if (pos.y < 0) pos.y = 0;
  if (!vertical && pos.y > lastCol) pos.y = lastCol;
  const int aimedCol = cellsMover->columnAxis(m_aimedPos);
  const int dCol     = cellsMover->columnAxis(pos) - aimedCol;
  if (!vertical && (aimedCol + dCol < 0 || aimedCol + dCol + n - 1 > lastCol)) return;
  if (pos == m_aimedPos) return;
  m_dragged  = true;
  m_aimedPos = pos;

  m_validPos = canMoveColumns(pos);
  if (!m_validPos) return;
  if (m_moved) cellsMover->undoMoveCells(cellsMover->getPos());
  m_validPos = canMove(pos);
  if (!m_validPos) {
    if (m_moved) cellsMover->moveCells(cellsMover->getPos());
  } else {
    const int last = cellsMover->columnAxis(m_lastPos);
    const int dst  = cellsMover->columnAxis(pos);
    if ((m_qualifiers & CellsMover::eMoveColumns) && dst != last) {
      const int start      = cellsMover->columnAxis(m_startPos);
      bool sourceEmptied   = true;
      for (int c = last; c < last + n; ++c)
        if (!xsh->isColumnEmpty(c)) sourceEmptied = false;
      bool targetFree = true, targetLocked = false;
      for (int c = dst; c < dst + n; ++c) {
        if (!isTotallyEmptyColumn(c)) targetFree = false;
        TXshColumn *column = xsh->getColumn(c);
        if (column && column->isLocked(true)) targetLocked = true;
      }
      int uffa = cellsMover->getUffa();
      if (sourceEmptied) {
        if (start == last) uffa |= 1;
        cellsMover->emptyColumns(last);
      }
      if (targetLocked || !targetFree)
        uffa &= ~2;
      else {
        if (dst == start)
          uffa &= ~1;
        else
          uffa |= 2;
        cellsMover->restoreColumns(dst);
      }
      cellsMover->setUffa(uffa);
    }
    m_lastPos = pos;
    cellsMover->setPos(pos);
    cellsMover->saveCells();
    cellsMover->moveCells(pos);
    m_moved = true;
  }

  xsh->updateFrameCount();
  TXsheetHandle *handle = TApp::instance()->getCurrentXsheet();
  handle->notifyXsheetChanged();
  if (cellsMover->getColumnTypeFromCell(0) == TXshColumn::eSoundType)
    handle->notifyXsheetSoundChanged();
  // The selection stays on the cells where they stand: a refused place only
  // shows its red outline.
  if (vertical)
    getViewer()->getCellSelection()->selectCells(m_lastPos.y, m_lastPos.x,
                                                 m_lastPos.y + m_range.ly - 1,
                                                 m_lastPos.x + m_range.lx - 1);
  else
    getViewer()->getCellSelection()->selectCells(m_lastPos.x, m_lastPos.y,
                                                 m_lastPos.x + m_range.lx - 1,
                                                 m_lastPos.y + m_range.ly - 1);
}

void LevelMoverTool::onRelease(const CellPosition &pos) {
  m_validPos = false;
  m_range    = TDimension(0, 0);
  cellsMoverSetCursor(getViewer(), false);
  refreshCellsArea();

  CellsMover *cellsMover = mover();
  const bool vertical    = !cellsMover || cellsMover->isVertical();
  const bool copyAndInsert =
      (m_qualifiers & CellsMover::eCopyCells) && (m_qualifiers & CellsMover::eInsertCells);
  if (m_undo && (m_lastPos != m_startPos || copyAndInsert)) {
    TUndoManager::manager()->add(m_undo);
    TApp::instance()->getCurrentScene()->setDirtyFlag(true);
  } else
    delete m_undo;
  m_undo = nullptr;
  if (!vertical) TUndoManager::manager()->endBlock();

  TCellSelection *selection = getViewer()->getCellSelection();
  int r0, c0, r1, c1;
  selection->getSelectedCells(r0, c0, r1, c1);
  if (!Preferences::instance()->getBoolValue(showDragBars) && !m_dragged && !m_modifierPressed &&
      (r1 > r0 || c1 > c0)) {
    selection->selectNone();
    selection->selectCell(pos.frame(), pos.layer());
    getViewer()->setCurrentRow(pos.frame());
    getViewer()->setCurrentColumn(pos.layer());
  }
}

void LevelMoverTool::drawCellsArea(QPainter &p) {
  const int x = m_aimedPos.x, y = m_aimedPos.y, lx = m_range.lx, ly = m_range.ly;
  if (lx <= 0 || ly <= 0 || y + ly - 1 < 0 || x + lx <= 0) return;
  const bool vertical = getViewer()->orientation()->isVerticalTimeline();
  int r0, c0, r1, c1;
  if (vertical)
    r0 = std::max(0, y), r1 = y + ly - 1, c0 = std::max(0, x), c1 = x + lx - 1;
  else
    r0 = std::max(0, x), r1 = x + lx - 1, c0 = std::max(0, y), c1 = y + ly - 1;
  // The bound past the block is the next frame, and the next layer on the
  // side layers grow to (above the first one where layers stack upwards).
  XsheetViewer *viewer = getViewer();
  const QPoint first   = viewer->positionToXY(CellPosition(r0, c0));
  const QPoint next    = viewer->positionToXY(CellPosition(r0, c0 + 1));
  const bool upwards   = vertical ? next.x() < first.x() : next.y() < first.y();
  const QRect rect     = viewer->rangeToXYRect(
      CellRange(CellPosition(r0, upwards ? c0 - 1 : c0), CellPosition(r1 + 1, upwards ? c1 : c1 + 1)));
  const QColor color = (m_lastPos == m_aimedPos && m_validPos) ? QColor(190, 220, 255)
                                                               : QColor(255, 0, 0);
  p.setPen(color);
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < 3; ++i) p.drawRect(rect.adjusted(i, i, -i - 1, -i - 1));
}
