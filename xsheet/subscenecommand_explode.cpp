#include "subscenecommand.h"
#include "subscenecommand_explodeundo.h"
#include "subscenecommand_p.h"

#include "cellcommandcontext.h"
#include "celldata.h"
#include "dialogs.h"
#include "expressionreferencemanager.h"

#include "fxdag.h"
#include "stageobjectsdata.h"
#include "tcolumnfx.h"
#include "tconst.h"
#include "tdoubleparam.h"
#include "tframehandle.h"
#include "tfxhandle.h"
#include "tfxport.h"
#include "tparamcontainer.h"
#include "tstageobject.h"
#include "tstageobjectspline.h"
#include "tstageobjecttree.h"
#include "txshcellcolumn.h"
#include "txshchildlevel.h"
#include "txsheet.h"
#include "txshcolumn.h"

#include <QObject>
#include <QPair>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The groups every object brought out joins, outermost last, and whether
// one of them is open for editing.
struct ExplodeGroupData {
  QStack<int> m_groupIds;
  QStack<std::wstring> m_groupNames;
  int m_editingGroup = -1;
};

// Child fx -> (its copy, a column index); child stage object -> its copy;
// child motion path -> its copy.
typedef QMap<TFx *, QPair<TFx *, int>> ExplodeFxMap;
typedef QMap<TStageObjectId, TStageObjectId> ExplodeIdMap;
typedef QMap<TStageObjectSpline *, TStageObjectSpline *> ExplodeSplineMap;

std::wstring explodeGroupName(int groupId) { return L"Group " + std::to_wstring(groupId); }

// From the node's groups, those from the one being edited outwards.
ExplodeGroupData explodeGroupDataOf(const TGroupStack &groups) {
  ExplodeGroupData data;
  data.m_editingGroup = groups.getEditingGroupId();
  if (!groups.isGrouped()) return data;
  data.m_groupIds   = groups.getGroupIdStack();
  data.m_groupNames = groups.getGroupNameStack();
  if (data.m_editingGroup >= 0)
    while (!data.m_groupIds.isEmpty() && data.m_groupIds.first() != data.m_editingGroup) {
      data.m_groupIds.removeFirst();
      data.m_groupNames.removeFirst();
    }
  return data;
}

template <class Node>
void explodeApplyGroupData(Node *node, const ExplodeGroupData &data) {
  for (int i = 0; i < data.m_groupIds.size(); ++i) {
    node->setGroupId(data.m_groupIds[i]);
    node->setGroupName(data.m_groupNames[i]);
  }
  if (data.m_editingGroup >= 0)
    for (int i = 0; i < data.m_groupIds.size(); ++i) node->editGroup();
}

template <class Node>
void explodePutInGroup(Node *node, int groupId) {
  if (groupId == -1) return;
  node->setGroupId(groupId);
  node->setGroupName(explodeGroupName(groupId));
}

bool explodeHasPosition(const TPointD &pos) {
  return norm2(pos - TConst::nowhere) > 1e-16;
}

// The place of the copies when the sub-xsheet column stays: beside it.
TPointD explodeShifted(const TPointD &pos) {
  return explodeHasPosition(pos) ? pos + TPointD(10, 10) : pos;
}

// --- Stage objects -----------------------------------------------------------

// One copy per child path, however many objects follow it.
TStageObjectSpline *explodeSplineCopy(TStageObjectSpline *spline, TXsheet *xsh,
                                      ExplodeSplineMap &splines) {
  if (!spline) return nullptr;
  auto found = splines.find(spline);
  if (found != splines.end()) return found.value();
  TStageObjectSpline *copy = spline->clone();
  TStageObjectTree *tree   = xsh->getStageObjectTree();
  tree->assignUniqueSplineId(copy);
  tree->insertSpline(copy);
  splines[spline] = copy;
  return copy;
}

// The child object's animation and path; its parent is set by the caller.
void explodeCopyParams(const TStageObject *from, TStageObject *to, TXsheet *xsh,
                       ExplodeSplineMap &splines) {
  std::unique_ptr<TStageObjectParams> params(from->getParams());
  params->m_parentId = TStageObjectId::NoneId;
  params->m_spline   = explodeSplineCopy(params->m_spline, xsh, splines);
  to->assignParams(params.get(), true);
}

TStageObject *explodeNewPegbar(TXsheet *xsh, int &pegbarIndex, const TStageObject *model,
                               ExplodeIdMap &ids, QList<TStageObject *> &pegObjects,
                               ExplodeSplineMap &splines) {
  TStageObjectTree *tree = xsh->getStageObjectTree();
  while (tree->getStageObject(TStageObjectId::PegbarId(pegbarIndex), false)) ++pegbarIndex;
  TStageObject *pegbar = xsh->getStageObject(TStageObjectId::PegbarId(pegbarIndex));
  pegbar->setDagNodePos(model->getDagNodePos());
  ids[model->getId()] = pegbar->getId();
  pegbar->addRef();
  pegObjects.append(pegbar);
  explodeCopyParams(model, pegbar, xsh, splines);
  return pegbar;
}

// The pegbars under the object, each as a new pegbar of the sheet hanging
// from the copy of its parent. Columns are brought out on their own and the
// child's cameras stay behind.
void explodeBringObjectOut(const TStageObject *obj, TXsheet *xsh, ExplodeIdMap &ids,
                           ExplodeSplineMap &splines, QList<TStageObject *> &pegObjects,
                           int &pegbarIndex, const ExplodeGroupData &objGroupData, int groupId) {
  for (TStageObject *child : obj->getChildren()) {
    if (!child->getId().isPegbar()) continue;
    TStageObject *pegbar = explodeNewPegbar(xsh, pegbarIndex, child, ids, pegObjects, splines);
    xsh->setStageObjectParent(pegbar->getId(), ids.value(obj->getId()));
    pegbar->removeFromAllGroup();
    explodePutInGroup(pegbar, groupId);
    explodeApplyGroupData(pegbar, objGroupData);
    explodeBringObjectOut(child, xsh, ids, splines, pegObjects, pegbarIndex, objGroupData,
                          groupId);
  }
}

struct ExplodeStageArgs {
  TXsheet *xsh;
  TXsheet *subXsh;
  int index;
  TStageObjectId parentId;
  const ExplodeGroupData &objGroupData;
  TPointD stageSubPos;
  const ExplodeGroupData &fxGroupData;
  QList<TStageObject *> &pegObjects;
  ExplodeSplineMap &splines;
  bool onlyColumn;
  QStack<int> folderIds;
};

std::set<int> explodeStageObjects(ExplodeStageArgs &a, ExplodeFxMap &fxs, ExplodeIdMap &objIds) {
  TStageObjectTree *subTree = a.subXsh->getStageObjectTree();
  int groupId               = -1;
  if (!a.onlyColumn) {
    // A new pegbar stands for the child's table.
    TStageObject *table  = a.subXsh->getStageObject(TStageObjectId::TableId);
    int pegbarIndex      = 0;
    TStageObject *pegbar =
        explodeNewPegbar(a.xsh, pegbarIndex, table, objIds, a.pegObjects, a.splines);
    a.xsh->setStageObjectParent(pegbar->getId(),
                                a.parentId.isColumn() ? TStageObjectId::TableId : a.parentId);
    pegbar->removeFromAllGroup();
    groupId = a.xsh->getStageObjectTree()->getNewGroupId();
    explodePutInGroup(pegbar, groupId);
    explodeApplyGroupData(pegbar, a.objGroupData);
    explodeBringObjectOut(table, a.xsh, objIds, a.splines, a.pegObjects, pegbarIndex,
                          a.objGroupData, groupId);
  }

  std::set<int> indices;
  const TFxSet *subTerminals = a.subXsh->getFxDag()->getTerminalFxs();
  int columnIndex            = a.index;
  for (int i = 0; i < a.subXsh->getColumnCount(); ++i) {
    TXshColumn *childColumn = a.subXsh->getColumn(i);
    TXshColumn *copy        = childColumn ? childColumn->clone() : nullptr;
    if (!copy) continue;
    QStack<int> folders = a.folderIds;
    for (int id : copy->getFolderIdStack()) folders.push(id);
    copy->setFolderIdStack(folders);
    a.xsh->insertColumn(columnIndex, copy);
    if (a.onlyColumn && a.parentId.isColumn() && a.parentId.getIndex() >= columnIndex)
      a.parentId = TStageObjectId::ColumnId(a.parentId.getIndex() + 1);

    TFx *childFx = childColumn->getFx(), *copyFx = copy->getFx();
    if (childFx && copyFx) {
      copyFx->getAttributes()->setDagNodePos(childFx->getAttributes()->getDagNodePos());
      fxs[childFx] = qMakePair(copyFx, columnIndex);
      if (!subTerminals->containsFx(childFx)) a.xsh->getFxDag()->removeFromXsheet(copyFx);
    }

    const TStageObjectId id = TStageObjectId::ColumnId(columnIndex);
    TStageObject *object    = a.xsh->getStageObject(id);
    if (TStageObject *childObject = subTree->getStageObject(TStageObjectId::ColumnId(i), false)) {
      explodeCopyParams(childObject, object, a.xsh, a.splines);
      object->setDagNodePos(childObject->getDagNodePos());
    }
    objIds[TStageObjectId::ColumnId(i)] = id;
    object->removeFromAllGroup();
    explodePutInGroup(object, groupId);
    if (a.onlyColumn) a.xsh->setStageObjectParent(id, a.parentId);
    explodeApplyGroupData(object, a.objGroupData);
    if (copyFx && !a.fxGroupData.m_groupIds.isEmpty())
      explodeApplyGroupData(copyFx->getAttributes(), a.fxGroupData);
    indices.insert(columnIndex++);
  }

  if (!a.onlyColumn) {
    // The copies hang as the child columns hang; what hung from anything
    // not brought out (a camera) hangs from the table's pegbar.
    const TStageObjectId tablePegbar = objIds.value(TStageObjectId::TableId);
    for (int i = 0; i < a.subXsh->getColumnCount(); ++i) {
      const TStageObjectId childId = TStageObjectId::ColumnId(i);
      if (!objIds.contains(childId)) continue;
      TStageObject *childObject = subTree->getStageObject(childId, false);
      const TStageObjectId parent =
          childObject ? objIds.value(childObject->getParent(), tablePegbar) : tablePegbar;
      a.xsh->setStageObjectParent(objIds.value(childId), parent);
    }
  }

  // The copies sit around the sub-xsheet column's node as the child's objects
  // sat around their middle.
  TPointD sum;
  int count = 0;
  for (auto it = objIds.begin(); it != objIds.end(); ++it) {
    TStageObject *childObject = subTree->getStageObject(it.key(), false);
    if (childObject && explodeHasPosition(childObject->getDagNodePos())) {
      sum += childObject->getDagNodePos();
      ++count;
    }
  }
  if (count > 0 && explodeHasPosition(a.stageSubPos)) {
    const TPointD offset = a.stageSubPos - sum * (1.0 / count);
    for (const TStageObjectId &id : objIds) {
      TStageObject *object = a.xsh->getStageObject(id);
      if (object->getDagNodePos() != TConst::nowhere)
        object->setDagNodePos(object->getDagNodePos() + offset);
    }
  }
  return indices;
}

// --- Fxs ---------------------------------------------------------------------

void explodeSetGrammar(const TParamSet *set, const TExpressionGrammar *grammar);

void explodeSetGrammarTo(TParam *param, const TExpressionGrammar *grammar) {
  if (TDoubleParam *curve = dynamic_cast<TDoubleParam *>(param))
    curve->setGrammar(grammar);
  else if (TParamSet *set = dynamic_cast<TParamSet *>(param))
    explodeSetGrammar(set, grammar);
}

void explodeSetGrammar(const TParamSet *set, const TExpressionGrammar *grammar) {
  for (int i = 0; i < set->getParamCount(); ++i) explodeSetGrammarTo(set->getParam(i), grammar);
}

// Every curve of the fx, inside parameter sets too, takes the grammar.
void explodeSetGrammerToParams(const TParamContainer *params, const TExpressionGrammar *grammar) {
  for (int i = 0; i < params->getParamCount(); ++i)
    explodeSetGrammarTo(params->getParam(i), grammar);
}

struct ExplodeFxArgs {
  ExplodeFxMap &fxs;
  FxDag *outerDag;
  TXsheet *outerXsheet;
  FxDag *innerDag;
  const ExplodeGroupData &fxGroupData;
  const std::vector<TFxPort *> &outPorts;
};

// What stands for a child fx outside: its copy, or the sheet's own xsheet
// node for the child's one when that was not brought out.
TFx *explodeCopyOf(TFx *fx, const ExplodeFxArgs &a) {
  if (a.fxs.contains(fx)) return a.fxs.value(fx).first;
  if (dynamic_cast<TXsheetFx *>(fx)) return a.outerDag->getXsheetFx();
  return nullptr;
}

void explodeBringFxOut(TFx *fx, ExplodeFxArgs &a) {
  if (!fx) return;
  if (TZeraryColumnFx *columnFx = dynamic_cast<TZeraryColumnFx *>(fx)) {
    TFx *zerary = columnFx->getZeraryFx();
    if (zerary && zerary != fx) {
      // The column copy holds a copy of the zerary fx: it takes the copies
      // of the zerary fx's inputs.
      TFx *copy = a.fxs.value(fx).first;
      if (TZeraryColumnFx *copyColumnFx = dynamic_cast<TZeraryColumnFx *>(copy))
        copy = copyColumnFx->getZeraryFx();
      if (!copy) return;
      for (int i = 0; i < zerary->getInputPortCount(); ++i) {
        TFx *input = zerary->getInputPort(i)->getFx();
        if (!input) continue;
        explodeBringFxOut(input, a);
        TFx *inputCopy = explodeCopyOf(input, a);
        if (inputCopy && copy->getInputPort(i)) copy->getInputPort(i)->setFx(inputCopy);
      }
      return;
    }
  }
  if (a.fxs.contains(fx) || dynamic_cast<TXsheetFx *>(fx)) return;

  TFx *copy = fx->clone(false);
  if (!copy) return;  // a kind that cannot be copied stays behind
  const TFxP hold(copy);
  if (TOutputFx *output = dynamic_cast<TOutputFx *>(copy)) {
    output->setFxId(std::wstring());  // the sheet gives it an id of its own
    a.outerDag->addOutputFx(output);
  } else {
    const std::string type = copy->getFxType();
    a.outerDag->assignUniqueId(copy, type.empty() ? std::string("fx") : type);
    a.outerDag->getInternalFxs()->addFx(copy);
  }
  copy->getAttributes()->removeFromAllGroup();
  explodeApplyGroupData(copy->getAttributes(), a.fxGroupData);
  a.fxs[fx] = qMakePair(copy, -1);

  int firstIndex = -1;
  bool connected = false;
  for (int i = 0; i < fx->getInputPortCount(); ++i) {
    TFx *input = fx->getInputPort(i)->getFx();
    if (!input) continue;
    explodeBringFxOut(input, a);
    TFx *inputCopy = explodeCopyOf(input, a);
    if (inputCopy && copy->getInputPort(i)) copy->getInputPort(i)->setFx(inputCopy);
    if (!connected) firstIndex = a.fxs.value(input, qMakePair((TFx *)nullptr, -1)).second;
    connected = true;
  }
  a.fxs[fx].second = firstIndex;
}

// Several terminal fxs come out layered on one new over fx: the copy from
// the highest column on port 0, the lowest on the last port.
TFx *explodeOverFx(TFx *xsheetFx, const std::multimap<int, TFx *> &sorted, ExplodeFxArgs &a) {
  TFx *overFx = TFx::create("overFx");
  TFxPortDynamicGroup *group = overFx ? overFx->dynamicPortGroup(0) : nullptr;
  if (!group) {
    delete overFx;
    return nullptr;
  }
  const TFxP hold(overFx);
  a.outerDag->assignUniqueId(overFx, overFx->getFxType());
  a.outerDag->getInternalFxs()->addFx(overFx);
  explodeSetGrammerToParams(overFx->getParams(), a.outerXsheet->getStageObjectTree()->getGrammar());

  TFx *lowest       = sorted.begin()->second;
  const TPointD pos = lowest->getAttributes()->getDagNodePos();
  overFx->getAttributes()->setDagNodePos(explodeHasPosition(pos) ? pos + TPointD(150, 0)
                                                                 : TConst::nowhere);
  for (int k = 1; k <= int(sorted.size()); ++k)
    group->addPort(group->portsPrefix() + std::to_string(k), new TRasterFxPort());
  int port = int(group->ports().size()) - 1;
  for (const auto &entry : sorted) {
    if (port < 0) break;
    group->ports()[size_t(port--)]->setFx(entry.second);
    a.outerDag->removeFromXsheet(entry.second);
  }
  a.fxs[xsheetFx] = qMakePair(overFx, sorted.begin()->first);
  return overFx;
}

// The copy in the sheet of what the child fx composes; null when nothing of
// it is to be linked.
TFx *explodeFxSubTree(TFx *innerFx, ExplodeFxArgs &a) {
  if (dynamic_cast<TXsheetFx *>(innerFx)) {
    const TFxSet *terminals = a.innerDag->getTerminalFxs();
    std::multimap<int, TFx *> sorted;
    for (int i = 0; i < terminals->getFxCount(); ++i) {
      TFx *terminal = terminals->getFx(i);
      explodeBringFxOut(terminal, a);
      const QPair<TFx *, int> copy = a.fxs.value(terminal, qMakePair((TFx *)nullptr, -1));
      if (copy.first) sorted.insert(std::make_pair(copy.second, copy.first));
    }
    if (sorted.empty()) {
      a.fxs[innerFx] = qMakePair((TFx *)nullptr, -1);
      return nullptr;
    }
    // The child's xsheet only feeds its output: the caller links the copies
    // to the sheet's xsheet node one by one.
    if (a.outPorts.empty() && innerFx->getOutputConnectionCount() == 1 &&
        innerFx->getOutputConnection(0)->getOwnerFx() == a.innerDag->getCurrentOutputFx())
      return nullptr;
    if (sorted.size() == 1) {
      a.fxs[innerFx] = qMakePair(sorted.begin()->second, sorted.begin()->first);
      return sorted.begin()->second;
    }
    return explodeOverFx(innerFx, sorted, a);
  }

  if (!innerFx) return nullptr;
  if (innerFx == a.innerDag->getCurrentOutputFx()) {
    innerFx = innerFx->getInputPort(0)->getFx();
    if (!innerFx) return nullptr;
  }
  explodeBringFxOut(innerFx, a);
  if (TOutputFx *output = dynamic_cast<TOutputFx *>(innerFx)) {
    TFx *input = output->getInputPort().getFx();
    return input ? explodeCopyOf(input, a) : nullptr;
  }
  return explodeCopyOf(innerFx, a);
}

void explodeFxs(TXsheet *xsh, TXsheet *subXsh, const ExplodeGroupData &fxGroupData,
                const TPointD &fxSubPos, const std::vector<TFxPort *> &outPorts,
                bool linkToXsheet, ExplodeFxMap &fxs) {
  FxDag *outerDag = xsh->getFxDag(), *innerDag = subXsh->getFxDag();
  ExplodeFxArgs a{fxs, outerDag, xsh, innerDag, fxGroupData, outPorts};

  TFx *root            = explodeFxSubTree(innerDag->getXsheetFx(), a);
  bool explosionLinked = false;
  if (!root && innerDag->getTerminalFxs()->getFxCount() > 0) {
    const TFxSet *terminals = innerDag->getTerminalFxs();
    for (int i = 0; i < terminals->getFxCount(); ++i)
      if (TFx *copy = explodeCopyOf(terminals->getFx(i), a)) outerDag->addToXsheet(copy);
    explosionLinked = true;
  }

  for (int i = 0; i < innerDag->getOutputFxCount(); ++i) {
    TOutputFx *output  = innerDag->getOutputFx(i);
    const bool current = output == innerDag->getCurrentOutputFx();
    if (current && explosionLinked) continue;
    TFx *r = explodeFxSubTree(output, a);
    if (!r || !current) continue;
    if (linkToXsheet) outerDag->addToXsheet(r);
    for (TFxPort *port : outPorts) port->setFx(r);
  }

  // Fxs linked to nothing come along too.
  const TFxSet *internal = innerDag->getInternalFxs();
  for (int i = 0; i < internal->getFxCount(); ++i)
    if (!fxs.contains(internal->getFx(i))) explodeFxSubTree(internal->getFx(i), a);

  TPointD sum;
  int count = 0;
  for (auto it = fxs.begin(); it != fxs.end(); ++it) {
    const TPointD &pos = it.key()->getAttributes()->getDagNodePos();
    if (explodeHasPosition(pos)) {
      sum += pos;
      ++count;
    }
  }
  const TPointD mean = count > 0 ? sum * (1.0 / count) : TPointD(25000, 25000);
  const int groupId  = outerDag->getNewGroupId();
  for (auto it = fxs.begin(); it != fxs.end(); ++it) {
    TFx *copy = it.value().first;
    if (!copy) continue;
    TFxAttributes *attributes = copy->getAttributes();
    if (attributes->isGrouped() && attributes->getGroupId() == groupId) continue;
    explodePutInGroup(attributes, groupId);
    if (attributes->getDagNodePos() != TConst::nowhere && explodeHasPosition(fxSubPos))
      attributes->setDagNodePos(attributes->getDagNodePos() + fxSubPos - mean);
  }
}

std::set<int> explodeWorker(ExplodeStageArgs &stage, const TPointD &fxSubPos,
                            const std::vector<TFxPort *> &outPorts, bool linkToXsheet) {
  ExplodeFxMap fxs;
  ExplodeIdMap objIds;
  const std::set<int> indices = explodeStageObjects(stage, fxs, objIds);
  explodeFxs(stage.xsh, stage.subXsh, stage.fxGroupData, fxSubPos, outPorts, linkToXsheet, fxs);

  // Everything brought out reads its expressions against this sheet.
  const TExpressionGrammar *grammar = stage.xsh->getStageObjectTree()->getGrammar();
  for (const TStageObjectId &id : objIds) {
    TStageObject *object = stage.xsh->getStageObject(id);
    for (int c = TStageObject::T_Angle; c <= TStageObject::T_ShearY; ++c)
      object->getParam(TStageObject::Channel(c))->setGrammar(grammar);
  }
  QMap<TFx *, TFx *> fxTable;
  for (auto it = fxs.begin(); it != fxs.end(); ++it) {
    TFx *copy = it.value().first;
    if (!copy) continue;
    explodeSetGrammerToParams(copy->getParams(), grammar);
    if (TZeraryColumnFx *columnFx = dynamic_cast<TZeraryColumnFx *>(copy))
      if (TFx *zerary = columnFx->getZeraryFx()) explodeSetGrammerToParams(zerary->getParams(), grammar);
    fxTable[it.key()] = copy;
  }
  ExpressionReferenceManager::instance()->transferReference(stage.subXsh, stage.xsh, objIds,
                                                            fxTable);
  return indices;
}

// The run of cells of the child level that holds the row: [from, to]. True
// when every cell of the column's range belongs to the level.
bool mustRemoveColumn(int &from, int &to, TXshChildLevel *childLevel, TXsheet *xsh, int index,
                      int row) {
  from = to            = -1;
  bool removeColumn    = true;
  bool rangeFound      = false;
  TXshCellColumn *cells = xsh->getColumn(index) ? xsh->getColumn(index)->getCellColumn() : nullptr;
  int r0 = 0, r1 = -1;
  if (!cells || cells->getRange(r0, r1) <= 0) return false;
  for (int r = r0; r <= r1; ++r) {
    if (xsh->getCell(r, index).getChildLevel() == childLevel) {
      if (rangeFound) continue;
      to = r;
      if (from == -1) from = r;
    } else {
      removeColumn = false;
      if (from != -1 && to != -1 && !rangeFound) {
        if (from <= row && row <= to)
          rangeFound = true;
        else
          from = to = -1;
      }
    }
  }
  return removeColumn;
}

StageObjectsData *explodeStoreColumns(const std::set<int> &indices, TXsheet *xsh) {
  StageObjectsData *data = new StageObjectsData();
  data->storeColumns(indices, xsh, 0);
  data->storeColumnFxs(indices, xsh, 0);
  return data;
}

}  // namespace

namespace SubsceneCmd {

void explode(int index) {
  TXsheet *xsh         = currentXsheet();
  const int frameIndex = app()->getCurrentFrame()->getFrame();
  if (!xsh) return;
  TXshChildLevel *childLevel = xsh->getCell(frameIndex, index).getChildLevel();
  if (!childLevel) return;
  TXsheet *childXsh = childLevel->getXsheet();

  int from = -1, to = -1;
  const bool removeColumn = mustRemoveColumn(from, to, childLevel, xsh, index, frameIndex);
  if (!removeColumn && (from < 0 || frameIndex < from || frameIndex > to)) return;

  const int answer = RkGui::RadioButtonMsgBox(
      RkGui::WARNING, QObject::tr("Exploding Sub-Scene: what you want to do?"),
      {QObject::tr("Maintain parenting relationships in the main scene."),
       QObject::tr("Bring columns in the main scene without parenting.")});
  if (answer == 0) return;
  const bool onlyColumn = answer == 2;
  if (!ExpressionReferenceManager::instance()->checkExplode(childXsh, index, removeColumn,
                                                           onlyColumn))
    return;

  const TStageObjectId columnId = TStageObjectId::ColumnId(index);
  TStageObjectId parentId       = xsh->getStageObjectParent(columnId);
  TStageObject *obj             = xsh->getStageObject(columnId);
  TXshColumn *column            = xsh->getColumn(index);
  TFx *columnFx                 = column->getFx();
  const ExplodeGroupData objGroupData = explodeGroupDataOf(obj->groups());
  const ExplodeGroupData fxGroupData =
      columnFx ? explodeGroupDataOf(*columnFx->getAttributes()) : ExplodeGroupData();

  ExplodeRecordData record;
  std::set<int> newIndices;
  record.index     = index;
  record.oldOutFxs = explodeOutputFxs(xsh->getFxDag());
  const TPointD stageSubPos = obj->getDagNodePos();
  const TPointD fxSubPos    = columnFx ? columnFx->getAttributes()->getDagNodePos() : TConst::nowhere;
  const QStack<int> folderIds = column->getFolderIdStack();

  if (removeColumn) {
    std::vector<TFxPort *> outPorts;
    bool wasLinkedToXsheet = false;
    if (columnFx) {
      for (int i = 0; i < columnFx->getOutputConnectionCount(); ++i)
        outPorts.push_back(columnFx->getOutputConnection(i));
      wasLinkedToXsheet = xsh->getFxDag()->getTerminalFxs()->containsFx(columnFx);
    }
    StageObjectsData *oldData = explodeStoreColumns({index}, xsh);
    const ColumnOutputConnections connections = getColumnOutputConnections({index});
    record.oldInternalFxs                     = xsh->getFxDag()->getInternalFxs()->getFxs();
    const TStageObjectId oldParentId          = parentId;
    const TGroupStack oldGroups               = obj->groups();

    const TFxP holdColumnFx(columnFx);
    if (columnFx && app()->getCurrentFx()->getFx() == columnFx)
      app()->getCurrentFx()->setFx(nullptr, true);
    xsh->removeColumn(index);
    if (parentId.isColumn() && parentId.getIndex() > index)
      parentId = TStageObjectId::ColumnId(parentId.getIndex() - 1);

    ExplodeStageArgs stage{xsh,         childXsh,    index,  parentId,   objGroupData,
                           stageSubPos, fxGroupData, record.pegObjects, record.splines,
                           onlyColumn,  folderIds};
    record.newIndices = explodeWorker(stage, fxSubPos, outPorts, wasLinkedToXsheet);
    record.newData.reset(explodeStoreColumns(record.newIndices, xsh));
    newIndices = record.newIndices;

    TFx *root = nullptr;
    if (!connections.isEmpty() && !connections.first().isEmpty())
      root = connections.first().first()->getFx();
    // Nothing came out to take the column's place: its links go with it.
    if (root == columnFx) {
      for (TFxPort *port : outPorts) port->setFx(nullptr);
      root = nullptr;
    }
    TUndoManager::manager()->add(new ExplodeChildUndoRemovingColumn(
        record, oldData, connections, root, oldParentId, oldGroups));
  } else {
    TCellData *cellData = new TCellData();
    cellData->setCells(xsh, from, index, to, index);
    record.oldInternalFxs = xsh->getFxDag()->getInternalFxs()->getFxs();
    xsh->clearCells(from, index, to - from + 1);

    ExplodeStageArgs stage{xsh,
                           childXsh,
                           index + 1,
                           parentId,
                           objGroupData,
                           explodeShifted(stageSubPos),
                           fxGroupData,
                           record.pegObjects,
                           record.splines,
                           onlyColumn,
                           folderIds};
    record.newIndices = explodeWorker(stage, explodeShifted(fxSubPos), {}, true);
    record.newData.reset(explodeStoreColumns(record.newIndices, xsh));
    newIndices = record.newIndices;
    TUndoManager::manager()->add(
        new ExplodeChildUndoWithoutRemovingColumn(record, from, to, cellData));
  }
  SubsceneCmd::selectOnlyColumns(newIndices);
  setSceneDirty();
  notifyColumnsChanged();
}

}  // namespace SubsceneCmd
