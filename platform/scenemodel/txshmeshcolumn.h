#pragma once

// A column of mesh levels (the meshes that deform the columns linked to
// them through their skeletons).

#include "txshcellcolumn.h"

class TXshMeshColumn final : public TXshCellColumn {
public:
  TXshMeshColumn();
  ~TXshMeshColumn() override;

  TXshMeshColumn *getMeshColumn() override { return this; }
  ColumnType getColumnType() const override { return eMeshType; }
  TXshColumn *clone() const override;
  bool canSetCell(const TXshCell &cell) const override;
};

typedef TSmartPointerT<TXshMeshColumn> TXshMeshColumnP;
