#pragma once

// Columns of an xsheet kept whole, with their stage objects and the effects
// that hang on them, so that they can be put back into a sheet later (a move
// of column data, a paste of columns).

#include "tfx.h"
#include "tgeometry.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tstageobjectspline.h"
#include "txshcolumn.h"

#include <list>
#include <memory>
#include <set>
#include <vector>

class TXsheet;

class StageObjectsData {
public:
  enum fxFlags {
    eDoClone             = 0x1,  // restore copies, so the data can be restored again
    eResetFxDagPositions = 0x2,  // restored effects take no remembered graph position
  };

  StageObjectsData();
  ~StageObjectsData();

  StageObjectsData(const StageObjectsData &)            = delete;
  StageObjectsData &operator=(const StageObjectsData &) = delete;

  bool isEmpty() const { return m_columns.empty(); }
  int getColumnCount() const { return int(m_columns.size()); }

  // Keeps a copy of each column in the set (a missing one as a gap) with
  // its stage object's state and whether it feeds the xsheet node.
  void storeColumns(const std::set<int> &indices, TXsheet *xsh, int fxFlags);
  // Keeps the user's effects whose connected inputs all come from those
  // columns, with which input takes which column.
  void storeColumnFxs(const std::set<int> &indices, TXsheet *xsh, int fxFlags);

  // Inserts the kept columns at the indices of the set, in order (the later
  // columns move right), gives their stage objects the kept state and puts
  // the kept effects back on them. Splines the objects follow that the sheet
  // no longer has are added and their ids listed. A placement point would
  // place restored effects in the graph; our graph keeps no positions.
  // Returns the ids of the restored objects.
  std::vector<TStageObjectId> restoreObjects(const std::set<int> &indices,
                                             std::list<int> &restoredSplineIds, TXsheet *xsh,
                                             int fxFlags,
                                             const TPointD *position = nullptr) const;

private:
  struct ColumnRecord {
    TXshColumnP m_column;  // null for a missing column
    std::unique_ptr<TStageObjectParams> m_params;
    TSmartPointerT<TStageObjectSpline> m_spline;
    bool m_terminal = false;
  };
  struct FxRecord {
    TFxP m_fx;
    bool m_terminal = false;
    std::vector<std::pair<int, int>> m_inputs;  // input port -> kept column
  };

  std::vector<ColumnRecord> m_columns;
  std::vector<FxRecord> m_fxs;
};
