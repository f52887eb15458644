#include "txshlevelcolumn.h"

#include "tcolumnfx.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

TXshLevelColumn::TXshLevelColumn() : m_fx(new TLevelColumnFx) {
  m_fx->addRef();
  m_fx->setColumn(this);
}

TXshLevelColumn::~TXshLevelColumn() {
  m_fx->setColumn(nullptr);
  m_fx->release();
}

TFx *TXshLevelColumn::getFx() const { return m_fx; }

TXshColumn *TXshLevelColumn::clone() const {
  TXshLevelColumn *column = new TXshLevelColumn;
  copyCellsTo(column);
  return column;
}

bool TXshLevelColumn::canSetCell(const TXshCell &cell) const {
  if (cell.isEmpty()) return true;
  if (cell.getChildLevel()) return true;
  return cell.getSimpleLevel() && cell.m_level->getType() != MESH_XSHLEVEL;
}

bool TXshLevelColumn::setNumbers(int row, int count, const TXshCell cells[]) {
  if (row < 0) return false;
  bool changed = false;
  for (int i = 0; i < count; ++i) {
    int r          = row + i;
    TXshCell old   = getCell(r, false, false);
    TXshCell shown = old.isEmpty() && r > 0 ? getCell(r - 1, true, false) : old;
    TXshCell cell;
    if (!cells[i].isEmpty()) {
      if (shown.isEmpty()) continue;
      cell = TXshCell(shown.m_level, cells[i].m_frameId);
    }
    if (cell == old || (cell.isEmpty() && old.isEmpty())) continue;
    if (setCell(r, cell)) changed = true;
  }
  return changed;
}
