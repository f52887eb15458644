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

TCellData::TCellData() {}

TCellData::TCellData(const TCellData *src)
    : m_cells(src->m_cells), m_rowCount(src->m_rowCount), m_colCount(src->m_colCount) {
  if (src->hasText()) setText(src->text());
}

TCellData::~TCellData() {}

TCellData *TCellData::clone() const { return new TCellData(this); }

void TCellData::setCells(const std::vector<TXshCell> &cells, int rowCount, int colCount) {
  m_cells    = cells;
  m_rowCount = rowCount;
  m_colCount = colCount;
}

void TCellData::setCells(TXsheet *xsh, int r0, int c0, int r1, int c1) {
  m_rowCount = r1 - r0 + 1;
  m_colCount = c1 - c0 + 1;
  m_cells.clear();
  if (m_rowCount > 0 && m_colCount > 0) {
    m_cells.resize(size_t(m_rowCount) * m_colCount);
    for (int c = c0; c <= c1; ++c) {
      TXshColumn *column = xsh->getColumn(c);
      if (!column || column->isEmpty()) continue;
      xsh->getCells(r0, c, m_rowCount, &m_cells[size_t(c - c0) * m_rowCount], false, false);
    }
  }
  setText("TCellData");
}

bool TCellData::canChange(TXshColumn *column, int index) const {
  if (!column || column->isEmpty()) return true;
  if (column->isLocked(true)) return false;
  TXshCellColumn *cellColumn = column->getCellColumn();
  if (!cellColumn) return false;
  const size_t begin = size_t(index) * m_rowCount;
  for (size_t e = begin; e < begin + size_t(m_rowCount); ++e)
    if (!cellColumn->canSetCell(m_cells[e])) return false;
  return true;
}

bool TCellData::canChange(TXsheet *xsh, int c0) const {
  for (int i = 0; i < m_colCount; ++i)
    if (!canChange(xsh->getColumn(c0 + i), i)) return false;
  return true;
}

bool TCellData::getCells(TXsheet *xsh, int r0, int c0, int &r1, int &c1, bool insert,
                         bool doZeraryClone, bool skipEmptyCells) const {
  r1 = r0 + m_rowCount - 1;
  c1 = c0 + m_colCount - 1;
  if (m_colCount <= 0) return false;
  bool cellSet = false;
  for (int i = 0; i < m_colCount; ++i) {
    const int c        = c0 + i;
    const auto begin   = m_cells.begin() + size_t(i) * m_rowCount;
    std::vector<TXshCell> cells(begin, begin + m_rowCount);
    TXshColumn *column = xsh->getColumn(c);
    if (column) {
      const bool isEmpty = column->isEmpty();
      // Only a last column without cells can end the write here.
      if (skipEmptyCells && i == m_colCount - 1 &&
          std::all_of(cells.begin(), cells.end(), [](const TXshCell &cell) { return cell.isEmpty(); }))
        break;
      if (!canChange(column, i)) continue;
      if (isEmpty && doZeraryClone) cloneZeraryFx(i, cells);
    } else if (doZeraryClone)
      cloneZeraryFx(i, cells);
    if (insert) xsh->insertCells(r0, c, m_rowCount);
    if (xsh->setCells(r0, c, m_rowCount, cells.data())) cellSet = true;
  }
  return cellSet;
}

// cells holds the block of the record column, as getCells writes it.
void TCellData::cloneZeraryFx(int index, std::vector<TXshCell> &cells) const {
  const size_t begin = size_t(index) * m_rowCount, end = begin + size_t(m_rowCount);
  size_t first       = begin;
  while (first < end && m_cells[first].isEmpty()) ++first;
  if (first == end) return;
  TXshZeraryFxLevel *level = m_cells[first].m_level->getZeraryFxLevel();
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
  for (size_t e = first; e < end; ++e) {
    const TFrameId fid = m_cells[e].getFrameId();
    if (implicitHold && fid.getNumber() == TFrameId::EMPTY_FRAME)
      cells[e - begin] = TXshCell(TXshLevelP(), fid);
    else
      cells[e - begin] = TXshCell(newLevel, fid);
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
    if (column->getLevelColumn()->setNumbers(r0, m_rowCount, &m_cells[size_t(block) * m_rowCount]))
      changed = true;
  }
  xsh->updateFrameCount();
  return changed;
}
