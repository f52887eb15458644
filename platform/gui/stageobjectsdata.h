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
    // Keep none of the pegbars the columns hang from: a restored object
    // whose parent was not kept and is missing from the sheet hangs from the
    // table.
    eNoPegbars = 0x4,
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
  // Keeps the stage objects of the list: columns as storeColumns does with
  // eNoPegbars, the pegbars and cameras with their state (the table and
  // path objects are not kept). Parents not in the list are not kept.
  void storeObjects(const QList<TStageObjectId> &ids, TXsheet *xsh, int fxFlags);
  // Keeps the internal effects of the set (column and output nodes are
  // skipped) with the links among them and from the kept columns.
  void storeFxs(const std::set<TFx *> &fxs, TXsheet *xsh, int fxFlags);

  // Inserts the kept columns: at the indices of the set when it holds one
  // per column, else one after the other from its first index. The set then
  // holds the indices of the inserted columns. Stage objects get their kept
  // state; parents among the kept columns and objects follow them, missing
  // pegbars come back (unless kept with eNoPegbars), splines the sheet lacks
  // are added (their ids listed in restoredSplineIds), and the kept effects
  // are put back on the columns. Kept pegbars and cameras come back under
  // their own ids, or the first free ones of their kind.
  // Our fx graph keeps no node positions, so pos places nothing. Returns the
  // ids of the restored objects.
  std::vector<TStageObjectId> restoreObjects(std::set<int> &indices,
                                             std::list<int> &restoredSplineIds, TXsheet *xsh,
                                             int fxFlags,
                                             const TPointD &pos = TConst::nowhere) const;

  // The same, telling in idTable the id each kept object had when it was
  // stored and the id it was restored at, and in fxTable each kept effect
  // of the sheet it was stored from (column effects and the effects inside
  // zerary columns included) and the effect that now stands for it.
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
    // The effects of the column in the sheet it was stored from: keys of the
    // restore's fx table, never followed.
    TFx *m_sourceFx       = nullptr;
    TFx *m_sourceZeraryFx = nullptr;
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
  // A pegbar or camera kept for itself (storeObjects).
  struct ObjectRecord {
    TStageObjectId m_id;
    std::shared_ptr<TStageObjectParams> m_params;
    TSmartPointerT<TStageObjectSpline> m_spline;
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
    TFx *m_source = nullptr;  // the stored effect: a key of the fx table, never followed
    bool m_terminal = false;
    std::vector<FxInput> m_inputs;
    // Ports of effects not kept that take this one: (owner, port index).
    std::vector<std::pair<TFxP, int>> m_outputs;
    // An effect not kept whose parameters this one's are linked to.
    TFxP m_linkedTo;
  };

  void storeColumnRecords(const std::set<int> &indices, TXsheet *xsh, int fxFlags,
                          bool keepPegbars);
  // Records the effects (in that order) with their links among themselves
  // and from the kept columns whose fxs are the leaves (fx -> record index).
  void storeFxRecords(const std::vector<TFx *> &kept, const std::map<TFx *, int> &leaves,
                      TXsheet *xsh, int fxFlags);
  // The leaves of storeFxRecords: the fxs of the last columns kept, one per
  // index of the set.
  std::map<TFx *, int> lastColumnLeaves(const std::set<int> &indices, TXsheet *xsh) const;

  // Parents are resolved against the indices the columns were restored at
  // and the ids the kept objects got (in idTable).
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
  std::vector<ObjectRecord> m_objects;
  std::vector<FxRecord> m_fxs;
  bool m_pegbarsKept = true;  // false once stored with eNoPegbars
};
