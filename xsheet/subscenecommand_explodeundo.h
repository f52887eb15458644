#pragma once

// The two undo records of an explode: the sub-xsheet column replaced as a
// whole, or only a run of its cells cleared. Both are built after the sheet
// has changed and replay the change from what they store.

#include "subscenecommand_p.h"

#include "tfx.h"
#include "tgroupstack.h"
#include "tstageobjectid.h"
#include "tundo.h"

#include <QList>
#include <QMap>
#include <QStack>

#include <map>
#include <memory>
#include <set>

class FxDag;
class StageObjectsData;
class TCellData;
class TOutputFx;
class TStageObject;
class TStageObjectSpline;
class TXsheet;

namespace SubsceneCmd {

// What an explode hands to the records: the sheet before and the objects it
// made.
struct ExplodeRecordData {
  std::set<int> newIndices;
  int index = -1;
  std::unique_ptr<StageObjectsData> newData;
  QList<TStageObject *> pegObjects;  // one reference each, handed over
  QMap<TStageObjectSpline *, TStageObjectSpline *> splines;
  std::set<TFx *> oldInternalFxs;
  std::set<TOutputFx *> oldOutFxs;
};

std::set<TOutputFx *> explodeOutputFxs(const FxDag *dag);

// Opens the node's groups one by one until the group edited is target (-1:
// none open); stops where opening one more changes nothing, so a target the
// node is not in cannot hold it.
template <class Node>
void explodeOpenGroupsUntil(Node *node, int target) {
  while (node->getEditingGroupId() != target) {
    const int before = node->getEditingGroupId();
    node->editGroup();
    if (node->getEditingGroupId() == before) break;
  }
}

// What both records keep of the sheet right after the explode: the new
// columns with their fxs, parents, groups and links, the pegbars and path
// copies (held while out of the sheet) and the graph's fxs before and after.
class ExplodeMadeObjects {
public:
  std::set<int> m_newIndexs;
  std::unique_ptr<StageObjectsData> m_newData;
  ColumnOutputConnections m_newColumnOutputConnections;
  // New columns and pegbars -> their parents. Column objects are made anew
  // on each restore, so their groups are kept too.
  QMap<TStageObjectId, TStageObjectId> m_parentIds;
  std::map<int, TGroupStack> m_newGroups;
  QList<TStageObject *> m_pegObjects;
  QMap<TStageObjectSpline *, TStageObjectSpline *> m_splines;
  std::set<TFx *> m_oldInternalFxs;
  std::set<TOutputFx *> m_oldOutFxs, m_newOutFxs;

  explicit ExplodeMadeObjects(ExplodeRecordData &data);
  ~ExplodeMadeObjects();
  ExplodeMadeObjects(const ExplodeMadeObjects &)            = delete;
  ExplodeMadeObjects &operator=(const ExplodeMadeObjects &) = delete;

  // Everything made goes back into the sheet as the explode left it.
  void putBack(TXsheet *xsh) const;
  // Everything made leaves the sheet: the new columns with the fxs fed by
  // them alone, the pegbars, the paths, the other new fxs and outputs.
  void takeOut(TXsheet *xsh) const;
};

class ExplodeChildUndoRemovingColumn final : public TUndo {
  ExplodeMadeObjects m_made;
  int m_index;
  std::unique_ptr<StageObjectsData> m_oldData;
  ColumnOutputConnections m_oldColumnOutputConnections;
  TFx *m_root;  // what the column's former links take after the explode
  // What the restored sub-xsheet column's object takes back (it is made anew).
  TStageObjectId m_oldParentId;
  TGroupStack m_oldGroups;

public:
  ExplodeChildUndoRemovingColumn(ExplodeRecordData &data, StageObjectsData *oldData,
                                 const ColumnOutputConnections &oldConnections, TFx *root,
                                 const TStageObjectId &oldParentId, const TGroupStack &oldGroups);
  ~ExplodeChildUndoRemovingColumn() override;

  int getSize() const override;
  void undo() const override;
  void redo() const override;
  QString getHistoryString() override;
  int getHistoryType() override;

  // Closes the fx's groups down to the top one of fxGroupIds and opens them
  // again until editingGroup is the one edited; the same for its inputs.
  static void setEditingFxGroup(TFx *fx, int editingGroup, const QStack<int> &fxGroupIds);
};

class ExplodeChildUndoWithoutRemovingColumn final : public TUndo {
  ExplodeMadeObjects m_made;
  int m_index;
  int m_from, m_to;
  std::unique_ptr<TCellData> m_cellData;

public:
  ExplodeChildUndoWithoutRemovingColumn(ExplodeRecordData &data, int from, int to,
                                        TCellData *cellData);
  ~ExplodeChildUndoWithoutRemovingColumn() override;

  int getSize() const override;
  void undo() const override;
  void redo() const override;
  QString getHistoryString() override;
  int getHistoryType() override;
};

}  // namespace SubsceneCmd
