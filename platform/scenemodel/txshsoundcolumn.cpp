#include "txshsoundcolumn.h"

#include <algorithm>

TXshSoundColumn::TXshSoundColumn() = default;

TXshSoundColumn::~TXshSoundColumn() = default;

TXshColumn *TXshSoundColumn::clone() const {
  TXshSoundColumn *column = new TXshSoundColumn;
  copyCellsTo(column);
  column->m_volume = m_volume;
  return column;
}

bool TXshSoundColumn::canSetCell(const TXshCell &cell) const {
  return cell.isEmpty() || cell.getSoundLevel();
}

void TXshSoundColumn::assignLevels(const TXshSoundColumn *other) {
  if (!other || other == this) return;
  clearCells(getFirstRow(), getCellCount());
  int r0, r1;
  if (other->getRange(r0, r1) <= 0) return;
  for (int r = r0; r <= r1; ++r) setCell(r, other->getStoredCell(r));
}

void TXshSoundColumn::setVolume(double volume) { m_volume = std::min(1.0, std::max(0.0, volume)); }
