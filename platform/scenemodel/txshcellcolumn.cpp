#include "txshcellcolumn.h"

TXshCellColumn::TXshCellColumn() = default;

TXshCellColumn::~TXshCellColumn() = default;

int TXshCellColumn::getMaxFrame(bool ignoreLastStop) const {
  return m_cells.empty() ? -1 : m_first + int(m_cells.size()) - 1;
}

int TXshCellColumn::getRange(int &r0, int &r1, bool ignoreLastStop) const {
  if (m_cells.empty()) return TXshColumn::getRange(r0, r1, ignoreLastStop);
  r0 = m_first;
  r1 = m_first + int(m_cells.size()) - 1;
  return r1 - r0 + 1;
}

TXshCell TXshCellColumn::getCell(int row, bool implicitLookup, bool stopFrameLookup) const {
  int index = row - m_first;
  if (index < 0 || index >= int(m_cells.size())) return TXshCell();
  return m_cells[index];
}

bool TXshCellColumn::setCell(int row, const TXshCell &cell) {
  if (row < 0) return false;
  if (cell.isEmpty()) {
    int index = row - m_first;
    if (index < 0 || index >= int(m_cells.size())) return true;
    m_cells[index] = TXshCell();
    while (!m_cells.empty() && m_cells.back().isEmpty()) m_cells.pop_back();
    int leading = 0;
    while (leading < int(m_cells.size()) && m_cells[leading].isEmpty()) ++leading;
    m_cells.erase(m_cells.begin(), m_cells.begin() + leading);
    m_first = m_cells.empty() ? 0 : m_first + leading;
    return true;
  }
  if (m_cells.empty()) {
    m_first = row;
    m_cells.push_back(cell);
    return true;
  }
  if (row < m_first) {
    m_cells.insert(m_cells.begin(), m_first - row, TXshCell());
    m_first = row;
  } else if (row - m_first >= int(m_cells.size()))
    m_cells.resize(row - m_first + 1);
  m_cells[row - m_first] = cell;
  return true;
}
