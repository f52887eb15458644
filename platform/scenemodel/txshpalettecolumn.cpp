#include "txshpalettecolumn.h"

#include "tcolumnfx.h"

TXshPaletteColumn::TXshPaletteColumn() : m_fx(new TPaletteColumnFx) {
  m_fx->addRef();
  m_fx->setColumn(this);
}

TXshPaletteColumn::~TXshPaletteColumn() {
  m_fx->setColumn(nullptr);
  m_fx->release();
}

TFx *TXshPaletteColumn::getFx() const { return m_fx; }

TXshColumn *TXshPaletteColumn::clone() const {
  TXshPaletteColumn *column = new TXshPaletteColumn;
  copyCellsTo(column);
  return column;
}

bool TXshPaletteColumn::canSetCell(const TXshCell &cell) const {
  return cell.isEmpty() || cell.getPaletteLevel();
}
