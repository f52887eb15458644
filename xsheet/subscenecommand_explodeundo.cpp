#include "subscenecommand_explodeundo.h"

#include "cellcommandcontext.h"
#include "celldata.h"
#include "columncommand.h"
#include "subscenecommand_p.h"

#include "fxdag.h"
#include "stageobjectsdata.h"
#include "tcolumnfx.h"
#include "tconst.h"
#include "tfxport.h"
#include "tstageobject.h"
#include "tstageobjectspline.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txshcolumn.h"

#include <QObject>
#include <QSignalBlocker>

#include <algorithm>
#include <list>
#include <vector>

namespace {

// The editing group of the fx that takes the root first; -1 when none.
int explodeUndoDownstreamEditingGroup(TFx *root) {
  if (!root || root->getOutputConnectionCount() == 0) return -1;
  TFx *owner = root->getOutputConnection(0)->getOwnerFx();
  return owner ? owner->getAttributes()->getEditingGroupId() : -1;
}

void explodeUndoHold(const std::set<TOutputFx *> &fxs) {
  for (TOutputFx *fx : fxs) fx->addRef();
}

void explodeUndoRelease(const std::set<TOutputFx *> &fxs) {
  for (TOutputFx *fx : fxs) fx->release();
}

std::map<int, TGroupStack> explodeUndoGroupsOf(TXsheet *xsh, const std::set<int> &indices) {
  std::map<int, TGroupStack> groups;
  for (int index : indices)
    groups[index] = xsh->getStageObject(TStageObjectId::ColumnId(index))->groups();
  return groups;
}

// Puts the stored columns back. The fxs of the graph are out of it
// meanwhile, so that those among the stored ones come back themselves (the
// restore copies an fx still in the graph); the graph keeps its order.
void explodeUndoRestore(const StageObjectsData *data, const std::set<int> &indices,
                        TXsheet *xsh) {
  TFxSet *internal = xsh->getFxDag()->getInternalFxs();
  std::vector<TFxP> order;
  for (int i = 0; i < internal->getFxCount(); ++i) order.push_back(internal->getFx(i));
  internal->clear();
  std::set<int> targets = indices;
  std::list<int> restoredSplineIds;
  data->restoreObjects(targets, restoredSplineIds, xsh, 0, TConst::nowhere);
  for (int i = 0; i < internal->getFxCount(); ++i) {
    TFx *fx = internal->getFx(i);
    if (std::none_of(order.begin(), order.end(),
                     [fx](const TFxP &held) { return held.getPointer() == fx; }))
      order.push_back(fx);
  }
  internal->clear();
  for (const TFxP &fx : order) internal->addFx(fx.getPointer());
}

void explodeUndoNotify() {
  setSceneDirty();
  notifyColumnsChanged();
}

}  // namespace

namespace SubsceneCmd {

std::set<TOutputFx *> explodeOutputFxs(const FxDag *dag) {
  std::set<TOutputFx *> fxs;
  for (int i = 0; i < dag->getOutputFxCount(); ++i) fxs.insert(dag->getOutputFx(i));
  return fxs;
}

// --- ExplodeMadeObjects ------------------------------------------------------

ExplodeMadeObjects::ExplodeMadeObjects(ExplodeRecordData &data)
    : m_newIndexs(data.newIndices)
    , m_newData(std::move(data.newData))
    , m_pegObjects(data.pegObjects)
    , m_splines(data.splines)
    , m_oldInternalFxs(data.oldInternalFxs)
    , m_oldOutFxs(data.oldOutFxs) {
  data.pegObjects.clear();
  TXsheet *xsh = currentXsheet();
  for (int index : m_newIndexs) {
    const TStageObjectId id = TStageObjectId::ColumnId(index);
    m_parentIds[id]         = xsh->getStageObjectParent(id);
  }
  for (TStageObject *pegbar : m_pegObjects) m_parentIds[pegbar->getId()] = pegbar->getParent();
  m_newGroups                  = explodeUndoGroupsOf(xsh, m_newIndexs);
  m_newColumnOutputConnections = getColumnOutputConnections(m_newIndexs);
  m_newOutFxs                  = explodeOutputFxs(xsh->getFxDag());
  explodeUndoHold(m_newOutFxs);
  explodeUndoHold(m_oldOutFxs);
  for (TStageObjectSpline *copy : m_splines) copy->addRef();
}

ExplodeMadeObjects::~ExplodeMadeObjects() {
  for (int i = m_pegObjects.size() - 1; i >= 0; --i) m_pegObjects[i]->release();
  explodeUndoRelease(m_oldOutFxs);
  explodeUndoRelease(m_newOutFxs);
  for (TStageObjectSpline *copy : m_splines) copy->release();
}

void ExplodeMadeObjects::putBack(TXsheet *xsh) const {
  TStageObjectTree *tree = xsh->getStageObjectTree();
  for (int i = m_pegObjects.size() - 1; i >= 0; --i) tree->insertStageObject(m_pegObjects[i]);
  for (TStageObjectSpline *copy : m_splines) tree->insertSpline(copy);
  explodeUndoRestore(m_newData.get(), m_newIndexs, xsh);
  for (TStageObject *pegbar : m_pegObjects)
    xsh->setStageObjectParent(pegbar->getId(), m_parentIds.value(pegbar->getId()));
  for (int index : m_newIndexs) {
    const TStageObjectId id = TStageObjectId::ColumnId(index);
    xsh->setStageObjectParent(id, m_parentIds.value(id));
  }
  for (const auto &entry : m_newGroups)
    xsh->getStageObject(TStageObjectId::ColumnId(entry.first))->groups() = entry.second;
  setColumnOutputConnections(m_newColumnOutputConnections);
  FxDag *dag = xsh->getFxDag();
  for (TOutputFx *fx : m_newOutFxs)
    if (!m_oldOutFxs.count(fx)) dag->addOutputFx(fx);
}

void ExplodeMadeObjects::takeOut(TXsheet *xsh) const {
  {
    // The viewers are told once, at the end of the record's step.
    const QSignalBlocker xsheetBlocker(app()->getCurrentXsheet());
    const QSignalBlocker objectBlocker(app()->getCurrentObject());
    std::set<int> indices = m_newIndexs;
    ColumnCmd::deleteColumns(indices, false, true);
  }
  TStageObjectTree *tree = xsh->getStageObjectTree();
  for (int i = m_pegObjects.size() - 1; i >= 0; --i) {
    TStageObject *pegbar = m_pegObjects[i];
    if (app()->getCurrentObject()->getObjectId() == pegbar->getId())
      app()->getCurrentObject()->setObjectId(TStageObjectId::TableId);
    tree->removeStageObject(pegbar->getId());
  }
  for (TStageObjectSpline *copy : m_splines) tree->removeSpline(copy);

  FxDag *dag       = xsh->getFxDag();
  TFxSet *internal = dag->getInternalFxs();
  for (int i = internal->getFxCount() - 1; i >= 0; --i) {
    TFx *fx = internal->getFx(i);
    if (m_oldInternalFxs.count(fx)) continue;
    const TFxP hold(fx);
    // An fx fed by nothing stays in the graph after the columns go, and may
    // feed the xsheet node.
    dag->removeFromXsheet(fx);
    internal->removeFx(fx);
  }
  for (TOutputFx *fx : m_newOutFxs)
    if (!m_oldOutFxs.count(fx)) dag->removeOutputFx(fx);
}

// --- ExplodeChildUndoRemovingColumn ------------------------------------------

ExplodeChildUndoRemovingColumn::ExplodeChildUndoRemovingColumn(
    ExplodeRecordData &data, StageObjectsData *oldData,
    const ColumnOutputConnections &oldConnections, TFx *root, const TStageObjectId &oldParentId,
    const TGroupStack &oldGroups)
    : m_made(data)
    , m_index(data.index)
    , m_oldData(oldData)
    , m_oldColumnOutputConnections(oldConnections)
    , m_root(root)
    , m_oldParentId(oldParentId)
    , m_oldGroups(oldGroups) {}

ExplodeChildUndoRemovingColumn::~ExplodeChildUndoRemovingColumn() = default;

int ExplodeChildUndoRemovingColumn::getSize() const { return sizeof(*this); }

void ExplodeChildUndoRemovingColumn::setEditingFxGroup(TFx *fx, int editingGroup,
                                                       const QStack<int> &fxGroupIds) {
  if (!fx) return;
  TFxAttributes *attributes = fx->getAttributes();
  if (!fxGroupIds.isEmpty()) attributes->closeEditingGroup(fxGroupIds.top());
  explodeOpenGroupsUntil(attributes, editingGroup);
  for (int p = 0; p < fx->getInputPortCount(); ++p)
    if (TFx *input = fx->getInputPort(p)->getFx())
      setEditingFxGroup(input, editingGroup, fxGroupIds);
}

void ExplodeChildUndoRemovingColumn::redo() const {
  TXsheet *xsh = currentXsheet();
  std::vector<TFxPort *> outPorts;
  if (TXshColumn *column = xsh->getColumn(m_index))
    if (TFx *fx = column->getFx())
      for (int i = 0; i < fx->getOutputConnectionCount(); ++i)
        outPorts.push_back(fx->getOutputConnection(i));
  xsh->removeColumn(m_index);

  m_made.putBack(xsh);
  if (m_root)
    for (TFxPort *port : outPorts) port->setFx(m_root);
  SubsceneCmd::selectOnlyColumns(m_made.m_newIndexs);
  if (m_root && m_root->getAttributes()->isGrouped())
    setEditingFxGroup(m_root, explodeUndoDownstreamEditingGroup(m_root),
                      m_root->getAttributes()->getGroupIdStack());
  explodeUndoNotify();
}

void ExplodeChildUndoRemovingColumn::undo() const {
  TXsheet *xsh           = currentXsheet();
  const int editingGroup = explodeUndoDownstreamEditingGroup(m_root);
  m_made.takeOut(xsh);
  explodeUndoRestore(m_oldData.get(), {m_index}, xsh);
  setColumnOutputConnections(m_oldColumnOutputConnections);
  SubsceneCmd::selectOnlyColumns({m_index});

  const TStageObjectId id = TStageObjectId::ColumnId(m_index);
  if (!m_oldParentId.isNone()) xsh->setStageObjectParent(id, m_oldParentId);
  xsh->getStageObject(id)->groups() = m_oldGroups;
  if (m_root && m_root->getAttributes()->isGrouped()) {
    TXshColumn *column = xsh->getColumn(m_index);
    if (TFx *fx = column ? column->getFx() : nullptr) {
      fx->getAttributes()->closeEditingGroup(m_root->getAttributes()->getGroupIdStack().top());
      explodeOpenGroupsUntil(fx->getAttributes(), editingGroup);
    }
  }
  explodeUndoNotify();
}

QString ExplodeChildUndoRemovingColumn::getHistoryString() { return QObject::tr("Explode"); }

int ExplodeChildUndoRemovingColumn::getHistoryType() { return HistoryType::Xsheet; }

// --- ExplodeChildUndoWithoutRemovingColumn -----------------------------------

ExplodeChildUndoWithoutRemovingColumn::ExplodeChildUndoWithoutRemovingColumn(
    ExplodeRecordData &data, int from, int to, TCellData *cellData)
    : m_made(data), m_index(data.index), m_from(from), m_to(to), m_cellData(cellData) {}

ExplodeChildUndoWithoutRemovingColumn::~ExplodeChildUndoWithoutRemovingColumn() = default;

int ExplodeChildUndoWithoutRemovingColumn::getSize() const { return sizeof(*this); }

void ExplodeChildUndoWithoutRemovingColumn::redo() const {
  TXsheet *xsh = currentXsheet();
  xsh->clearCells(m_from, m_index, m_to - m_from + 1);
  m_made.putBack(xsh);
  SubsceneCmd::selectOnlyColumns(m_made.m_newIndexs);
  explodeUndoNotify();
}

void ExplodeChildUndoWithoutRemovingColumn::undo() const {
  TXsheet *xsh = currentXsheet();
  m_made.takeOut(xsh);
  int r1 = 0, c1 = 0;
  m_cellData->getCells(xsh, m_from, m_index, r1, c1, false, false, true);
  SubsceneCmd::selectOnlyColumns({m_index});
  explodeUndoNotify();
}

QString ExplodeChildUndoWithoutRemovingColumn::getHistoryString() {
  return QObject::tr("Explode");
}

int ExplodeChildUndoWithoutRemovingColumn::getHistoryType() { return HistoryType::Xsheet; }

}  // namespace SubsceneCmd
