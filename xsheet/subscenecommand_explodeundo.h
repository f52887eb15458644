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
#include <string>

class StageObjectsData;
class TCellData;
class TFxPort;
class TOutputFx;
class TStageObject;
class TStageObjectSpline;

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

// The columns become the column selection, when that is the current one.
void explodeSelectColumns(const std::set<int> &indices);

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

class ExplodeChildUndoRemovingColumn final : public TUndo {
  std::set<int> m_newIndexs;
  int m_index;
  std::unique_ptr<StageObjectsData> m_oldData;
  std::unique_ptr<StageObjectsData> m_newData;
  ColumnOutputConnections m_oldColumnOutputConnections;
  ColumnOutputConnections m_newColumnOutputConnections;
  QMap<TStageObjectId, TStageObjectId> m_parentIds;
  QList<TStageObject *> m_pegObjects;
  QMap<TStageObjectSpline *, TStageObjectSpline *> m_splines;
  TFx *m_root;
  std::set<TFx *> m_oldInternalFxs;
  std::set<TOutputFx *> m_oldOutFxs, m_newOutFxs;
  // What the restored sub-xsheet column's object takes back, and the groups
  // each new column's object had right after the explode: the objects are
  // made anew on each restore.
  TStageObjectId m_oldParentId;
  TGroupStack m_oldGroups;
  std::map<int, TGroupStack> m_newGroups;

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
  std::set<int> m_newIndexs;
  int m_index;
  int m_from, m_to;
  std::unique_ptr<TCellData> m_cellData;
  std::unique_ptr<StageObjectsData> m_newData;
  ColumnOutputConnections m_newColumnOutputConnections;
  QList<TStageObject *> m_pegObjects;
  std::set<TFx *> m_oldInternalFxs;
  std::set<TOutputFx *> m_oldOutFxs, m_newOutFxs;
  // The parents and groups of the new columns' objects right after the
  // explode, given back on redo.
  QMap<TStageObjectId, TStageObjectId> m_parentIds;
  std::map<int, TGroupStack> m_newGroups;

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
