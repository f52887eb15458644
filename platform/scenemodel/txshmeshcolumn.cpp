#include "txshmeshcolumn.h"

#include "txshleveltypes.h"
#include "txshsimplelevel.h"

TXshMeshColumn::TXshMeshColumn() = default;

TXshMeshColumn::~TXshMeshColumn() = default;

TXshColumn *TXshMeshColumn::clone() const {
  TXshMeshColumn *column = new TXshMeshColumn;
  copyCellsTo(column);
  return column;
}

bool TXshMeshColumn::canSetCell(const TXshCell &cell) const {
  return cell.isEmpty() || (cell.getSimpleLevel() && cell.m_level->getType() == MESH_XSHLEVEL);
}
