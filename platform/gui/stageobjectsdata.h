#pragma once

// Columns of an xsheet kept whole, with their stage objects, the pegbars and
// splines those follow and the effects that hang on them, so that they can
// be put back into a sheet later (a move of column data, a paste of columns,
// the undo of a deletion). The clipboard holds it as a record of its own.

#include "rkmimedata.h"

#include <QList>
#include <QMap>

#include "tconst.h"
#include "tfx.h"
#include "tgeometry.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tstageobjectspline.h"
#include "txshcolumn.h"

#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

class TXsheet;

class StageObjectsData final : public RkMimeData {
  Q_OBJECT

public:
  enum fxFlags {
    // Keep and restore copies: the sheet keeps nothing of the data, and the
    // data can be restored again. Without it the very objects go back.
    eDoClone = 0x1,
    // Restored effects take no remembered graph position.
    eResetFxDagPositions = 0x2,
  };

  StageObjectsData();
  ~StageObjectsData() override;

  StageObjectsData *clone() const override;

  bool isEmpty() const { return m_columns.empty(); }
  int getColumnCount() const { return int(m_columns.size()); }

  // Keeps each column of the set (a missing one as a gap) with its stage
  // object's state, the pegbars it hangs from, its spline and whether it
  // feeds the xsheet node.
  void storeColumns(const std::set<int> &indices, TXsheet *xsh, int fxFlags);
  // Keeps the user's effects that depend only on those columns (directly or
  // through other such effects), with their inputs; without eDoClone also
  // the ports of other effects they feed.
  void storeColumnFxs(const std::set<int> &indices, TXsheet *xsh, int fxFlags);
  // Keeps the stage objects of the list: columns as storeColumns does, the
  // pegbars, cameras and other objects with their state.
  void storeObjects(const QList<TStageObjectId> &ids, TXsheet *xsh, int fxFlags);
  // Keeps the effects of the set (internal effects of the sheet) with the
  // links among them and to the kept columns.
  void storeFxs(const std::set<TFx *> &fxs, TXsheet *xsh, int fxFlags);

  // Inserts the kept columns: at the indices of the set when it holds one
  // per column, else one after the other from its first index. The set then
  // holds the indices of the inserted columns. Stage objects get their kept
  // state; parents among the kept columns follow them, missing pegbars come
  // back, splines the sheet lacks are added (their ids listed in
  // restoredSplineIds), and the kept effects are put back on the columns.
  // Our fx graph keeps no node positions, so pos places nothing. Returns the
  // ids of the restored objects.
  std::vector<TStageObjectId> restoreObjects(std::set<int> &indices,
                                             std::list<int> &restoredSplineIds, TXsheet *xsh,
                                             int fxFlags,
                                             const TPointD &pos = TConst::nowhere) const;

  // The same, telling in idTable the id each kept object had when it was
  // stored and the id it was restored at, and in fxTable each kept effect
  // (column effects included) and the effect that now stands for it.
  std::vector<TStageObjectId> restoreObjects(std::set<int> &indices,
                                             std::list<int> &restoredSplineIds, TXsheet *xsh,
                                             int fxFlags,
                                             QMap<TStageObjectId, TStageObjectId> &idTable,
                                             QMap<TFx *, TFx *> &fxTable,
                                             const TPointD &pos = TConst::nowhere) const;

  // True when a kept column uses a sub-xsheet that is xsh or contains it.
  bool checkCircularReferences(TXsheet *xsh) const;

private:
  struct ColumnRecord {
    TXshColumnP m_column;  // null for a missing column
    int m_index       = -1;
    bool m_terminal   = false;
    bool m_expanded   = true;  // a folder's state when kept
    std::shared_ptr<TStageObjectParams> m_params;
    TSmartPointerT<TStageObjectSpline> m_spline;
  };
  struct PegbarRecord {
    TStageObjectId m_id;
    std::shared_ptr<TStageObjectParams> m_params;
  };
  // Where an input of a kept effect comes from: a kept column's fx or
  // another kept effect, by position in the records.
  struct FxInput {
    int m_port;
    bool m_fromColumn;
    int m_source;
  };
  struct FxRecord {
    TFxP m_fx;
    bool m_terminal = false;
    std::vector<FxInput> m_inputs;
    // Ports of effects not kept that take this one: (owner, port index).
    std::vector<std::pair<TFxP, int>> m_outputs;
    // An effect not kept whose parameters this one's are linked to.
    TFxP m_linkedTo;
  };

  // Parents are resolved against the indices the columns were restored at.
  // Restored pegbars enter idTable when it is given.
  void restorePegbar(TXsheet *xsh, const TStageObjectId &id, const std::vector<int> &targets,
                     QMap<TStageObjectId, TStageObjectId> *idTable) const;
  TStageObjectId restoredParent(TXsheet *xsh, const TStageObjectId &parent,
                                const std::vector<int> &targets,
                                QMap<TStageObjectId, TStageObjectId> *idTable) const;
  void restoreFxs(TXsheet *xsh, int fxFlags, const std::vector<TXshColumn *> &columns,
                  QMap<TFx *, TFx *> *fxTable) const;

  std::vector<ColumnRecord> m_columns;
  std::vector<PegbarRecord> m_pegbars;
  std::vector<FxRecord> m_fxs;
};
