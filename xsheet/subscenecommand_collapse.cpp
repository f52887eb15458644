#include "subscenecommand.h"
#include "subscenecommand_p.h"

#include "cellcommandcontext.h"
#include "columncommand.h"
#include "expressionreferencemanager.h"

#include "dialogs.h"
#include "fxdag.h"
#include "kravoscene.h"
#include "stageobjectsdata.h"
#include "tcamera.h"
#include "tcolumnfx.h"
#include "tdoubleparam.h"
#include "tfxport.h"
#include "tobjecthandle.h"
#include "tstageobject.h"
#include "tstageobjectspline.h"
#include "tstageobjecttree.h"
#include "txshchildlevel.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshfoldercolumn.h"
#include "txshleveltypes.h"

#include <QCoreApplication>
#include <QStack>

#include <map>
#include <memory>

// Collapsing columns (with, from the schematics, pegbars or effects) into a
// new sub-xsheet that a new column shows in their place.
namespace SubsceneCollapse {

using SubsceneCmd::ColumnOutputConnections;
typedef QMap<TStageObjectId, QList<TStageObjectId>> Children;
typedef QMap<TStageObjectId, TStageObjectId> Parents;
typedef QMap<TStageObjectId, TStageObjectId> IdTable;
typedef QMap<TFx *, TFx *> FxTable;
// Outward links of the collapsed group: each column fx or collapsed effect
// with the ports outside the group it feeds.
typedef std::map<TFx *, QList<TFxPort *>> OutwardLinks;

QString tr(const char *text) { return QCoreApplication::translate("SubsceneCmd", text); }

bool isPegbarOrCamera(const TStageObjectId &id) { return id.isPegbar() || id.isCamera(); }

TStageObject *existingObject(TXsheet *xsh, const TStageObjectId &id) {
  return xsh->getStageObjectTree()->getStageObject(id, false);
}

// --- What the collapse records of the columns and restores on undo ---

void getChildren(const std::set<int> &indices, Children &children) {
  TXsheet *xsh = currentXsheet();
  for (int index : indices) {
    TStageObject *object = existingObject(xsh, TStageObjectId::ColumnId(index));
    if (!object) continue;
    QList<TStageObjectId> &list = children[object->getId()];
    for (TStageObject *child : object->getChildren()) list.append(child->getId());
  }
}

void getParents(const std::set<int> &indices, Parents &parents) {
  TXsheet *xsh = currentXsheet();
  for (int index : indices)
    if (TStageObject *object = existingObject(xsh, TStageObjectId::ColumnId(index)))
      parents[object->getId()] = object->getParent();
}

// The folders of the first collapsed column, less the innermost ones that
// are collapsed with it.
QStack<int> getNewSubSceneFolders(const std::set<int> &indices) {
  QStack<int> folders;
  TXsheet *xsh      = currentXsheet();
  TXshColumn *first = indices.empty() ? nullptr : xsh->getColumn(*indices.begin());
  if (!first) return folders;
  folders = first->getFolderIdStack();
  while (!folders.isEmpty()) {
    const int top  = folders.top();
    bool collapsed = false;
    for (int index : indices) {
      TXshColumn *column       = xsh->getColumn(index);
      TXshFolderColumn *folder = column ? column->getFolderColumn() : nullptr;
      if (folder && folder->getFolderColumnFolderId() == top) collapsed = true;
    }
    if (!collapsed) break;
    folders.pop();
  }
  return folders;
}

// A column collapsed without its folder leaves that folder behind.
void removeFolderIdsNotInSelection(const std::set<int> &indices, TXsheet *xsh) {
  std::set<int> folderIds;
  for (int index : indices) {
    TXshColumn *column = xsh->getColumn(index);
    if (column && column->getFolderColumn())
      folderIds.insert(column->getFolderColumn()->getFolderColumnFolderId());
  }
  for (int index : indices) {
    TXshColumn *column = xsh->getColumn(index);
    if (!column || column->getFolderIdStack().isEmpty()) continue;
    QStack<int> kept;
    for (int id : column->getFolderIdStack())
      if (folderIds.count(id)) kept.push(id);
    column->setFolderIdStack(kept);
  }
}

bool hasPegbarsToBringInsideChildXsheet(TXsheet *xsh, const std::set<int> &indices) {
  for (int index : indices) {
    TStageObject *object = existingObject(xsh, TStageObjectId::ColumnId(index));
    if (object && isPegbarOrCamera(object->getParent())) return true;
  }
  return false;
}

// The child gets copies, under the same ids, of the pegbars and cameras the
// collapsed columns hang from, whole chains up; the columns hang on them.
void bringPegbarsInsideChildXsheet(TXsheet *xsh, TXsheet *childXsh, const std::set<int> &indices,
                                   const std::set<int> &newIndices, IdTable &idTable) {
  std::set<TStageObjectId> brought;
  auto newIndex = newIndices.begin();
  for (auto it = indices.begin(); it != indices.end() && newIndex != newIndices.end();
       ++it, ++newIndex) {
    TStageObject *object = existingObject(xsh, TStageObjectId::ColumnId(*it));
    if (!object) continue;
    TStageObjectId parent = object->getParent();
    if (isPegbarOrCamera(parent))
      childXsh->setStageObjectParent(TStageObjectId::ColumnId(*newIndex), parent);
    while (isPegbarOrCamera(parent)) {
      brought.insert(parent);
      parent = xsh->getStageObjectParent(parent);
    }
  }

  TStageObjectTree *childTree = childXsh->getStageObjectTree();
  for (const TStageObjectId &id : brought) {
    std::unique_ptr<TStageObjectParams> params(xsh->getStageObject(id)->getParams());
    const TStageObjectId parent = params->m_parentId;
    params->m_parentId          = TStageObjectId::NoneId;
    // The path belongs to the parent's tree: the child follows a copy.
    if (params->m_spline) {
      TStageObjectSpline *spline = params->m_spline->clone();
      childTree->insertSpline(spline);
      params->m_spline = spline;
    }
    TStageObject *copy = childXsh->getStageObject(id);
    copy->assignParams(params.get(), true);
    // A chain that starts on a column: the column's place in the child, or
    // the table when that column stays outside.
    TStageObjectId childParent = parent;
    if (parent.isColumn()) childParent = idTable.value(parent, TStageObjectId::TableId);
    if (!childParent.isNone()) copy->setParent(childParent);
    for (int c = TStageObject::T_Angle; c <= TStageObject::T_ShearY; ++c)
      copy->getParam(TStageObject::Channel(c))->setGrammar(childTree->getGrammar());
    idTable.insert(id, id);
  }
}

// The child shows its cameras as the parent sheet does.
void copyCameras(TXsheet *xsh, TXsheet *childXsh) {
  TStageObjectTree *tree      = xsh->getStageObjectTree();
  TStageObjectTree *childTree = childXsh->getStageObjectTree();
  const int cameraCount       = tree->getCameraCount();
  for (int i = 0, seen = 0; seen < cameraCount; ++i) {
    const TStageObjectId id = TStageObjectId::CameraId(i);
    TStageObject *object    = tree->getStageObject(id, false);
    if (!object) continue;
    ++seen;
    TCamera *camera = object->getCamera();
    if (!camera) continue;
    TCamera *childCamera = childTree->getStageObject(id, true)->getCamera();
    if (!childCamera) continue;
    childCamera->setRes(camera->getRes());
    childCamera->setSize(camera->getSize(), false, false);
  }
  childTree->setCurrentCameraId(tree->getCurrentCameraId());
}

// --- Building the child and the column that shows it ---

// A new sub-xsheet level holding the stored objects; null (nothing changed)
// when the scene cannot make one.
TXshChildLevel *makeChild(const StageObjectsData &data, std::set<int> &newIndices, IdTable &idTable,
                          FxTable &fxTable) {
  TXshLevel *level =
      currentScene()->createNewLevel(CHILD_XSHLEVEL, std::wstring(), TDimension(), 0, TFilePath());
  TXshChildLevel *child = level ? level->getChildLevel() : nullptr;
  if (!child) return nullptr;
  std::list<int> splineIds;
  newIndices.clear();
  data.restoreObjects(newIndices, splineIds, child->getXsheet(), 0, idTable, fxTable,
                      TConst::nowhere);
  removeFolderIdsNotInSelection(newIndices, child->getXsheet());
  return child;
}

void transferReferences(TXsheet *xsh, TXsheet *childXsh, const IdTable &idTable,
                        const FxTable &fxTable) {
  ExpressionReferenceManager::instance()->refreshXsheetRefInfo(childXsh);
  ExpressionReferenceManager::instance()->transferReference(xsh, childXsh, idTable, fxTable);
  childXsh->updateFrameCount();
}

// Listeners see the final state only, not each column going.
void deleteColumnsQuietly(std::set<int> indices, bool onlyColumns) {
  TXsheetHandle *xshHandle = app()->getCurrentXsheet();
  TObjectHandle *objHandle = app()->getCurrentObject();
  const bool xshWasBlocked = xshHandle->blockSignals(true);
  const bool objWasBlocked = objHandle->blockSignals(true);
  ColumnCmd::deleteColumns(indices, onlyColumns, true);
  xshHandle->blockSignals(xshWasBlocked);
  objHandle->blockSignals(objWasBlocked);
}

// The new column at index, in the folders given, showing child frames 1..n.
void insertChildColumn(TXsheet *xsh, int index, TXshChildLevel *child,
                       const QStack<int> &folderIds) {
  TXshColumn *column = xsh->insertColumn(index);
  column->setFolderIdStack(folderIds);
  const TXshLevelP level(child);
  const int frameCount = child->getXsheet()->getFrameCount();
  for (int r = 0; r < frameCount; ++r) xsh->setCell(r, index, TXshCell(level, TFrameId(r + 1)));
}

void notifyCollapsed(TXsheet *xsh) {
  xsh->updateFrameCount();
  notifyXsheet();
  setSceneDirty();
  app()->getCurrentObject()->notifyObjectIdSwitched();
}

StageObjectsData *storeColumnsAsTheyAre(const std::set<int> &indices, bool withFxs) {
  StageObjectsData *data = new StageObjectsData();
  data->storeColumns(indices, currentXsheet(), 0);
  if (withFxs) data->storeColumnFxs(indices, currentXsheet(), 0);
  return data;
}

// --- Effects of an fx schematic selection ---

// The state of a collapsed effect before the collapse, to put it back.
struct FxConnections {
  bool m_isTerminal = false;
  QMap<int, TFx *> m_inputLinks;
  QMap<TFx *, int> m_outputLinks;
  // The inputs the removal hands the xsheet-node link to, when they were not
  // on the node themselves.
  QList<TFx *> m_notTerminalInputFxs;
};

bool isOutputFxOf(TXsheet *xsh, TFx *fx) {
  FxDag *dag = xsh->getFxDag();
  for (int i = 0; i < dag->getOutputFxCount(); ++i)
    if (dag->getOutputFx(i) == fx) return true;
  return false;
}

void getColumnIndexesAndInternalFxs(TXsheet *xsh, const QList<TFxP> &fxs, std::set<int> &indices,
                                    std::set<TFx *> &internalFxs) {
  FxDag *dag = xsh->getFxDag();
  for (const TFxP &fxP : fxs) {
    TFx *fx = fxP.getPointer();
    if (!fx || dynamic_cast<TXsheetFx *>(fx)) continue;
    if (TColumnFx *columnFx = dynamic_cast<TColumnFx *>(fx)) {
      if (columnFx->getColumnIndex() >= 0) indices.insert(columnFx->getColumnIndex());
      continue;
    }
    if (TOutputFx *output = dynamic_cast<TOutputFx *>(fx)) {
      if (output->getInputPort().getFx() == dag->getXsheetFx()) continue;
      if (isOutputFxOf(xsh, fx)) internalFxs.insert(fx);
      continue;
    }
    // Only effects of this sheet's graph can be taken out of it.
    if (dag->getInternalFxs()->containsFx(fx)) internalFxs.insert(fx);
  }
}

std::map<TFx *, FxConnections> getFxConnections(const std::set<TFx *> &internalFxs, TXsheet *xsh) {
  const TFxSet *terminal = xsh->getFxDag()->getTerminalFxs();
  std::map<TFx *, FxConnections> connections;
  for (TFx *fx : internalFxs) {
    FxConnections &record = connections[fx];
    record.m_isTerminal   = terminal->containsFx(fx);
    for (int k = 0; k < fx->getInputPortCount(); ++k) {
      TFx *input             = fx->getInputPort(k)->getFx();
      record.m_inputLinks[k] = input;
      if (record.m_isTerminal && input && !terminal->containsFx(input))
        record.m_notTerminalInputFxs.append(input);
    }
    for (int c = 0; c < fx->getOutputConnectionCount(); ++c) {
      TFx *owner = fx->getOutputConnection(c)->getOwnerFx();
      if (!owner || owner->getInputPortCount() == 0 || record.m_outputLinks.contains(owner))
        continue;
      for (int k = 0; k < owner->getInputPortCount(); ++k)
        if (owner->getInputPort(k)->getFx() == fx) {
          record.m_outputLinks[owner] = k;
          break;
        }
    }
  }
  return connections;
}

OutwardLinks isConnected(const std::set<int> &indices, const std::set<TFx *> &internalFxs,
                         TXsheetHandle *xshHandle) {
  TXsheet *xsh = xshHandle->getXsheet();
  OutwardLinks links;
  auto collect = [&](TFx *fx) {
    for (int c = 0; c < fx->getOutputConnectionCount(); ++c) {
      TFxPort *port = fx->getOutputConnection(c);
      if (!internalFxs.count(port->getOwnerFx())) links[fx].append(port);
    }
  };
  for (int index : indices) {
    TXshColumn *column = xsh->getColumn(index);
    if (column && column->getFx()) collect(column->getFx());
  }
  for (TFx *fx : internalFxs) collect(fx);
  return links;
}

// Whether the fx is still a node of the sheet's graph: the fx of a deleted
// column is not, and must take no link.
bool isInGraph(TXsheet *xsh, TFx *fx) {
  if (TColumnFx *columnFx = dynamic_cast<TColumnFx *>(fx)) {
    TXshColumn *column = columnFx->getXshColumn();
    return column && column->getXsheet() == xsh;
  }
  return xsh->getFxDag()->getInternalFxs()->containsFx(fx) || isOutputFxOf(xsh, fx) ||
         fx == xsh->getFxDag()->getXsheetFx();
}

// Takes the effect out of the graph; what it fed takes its first input.
void removeFx(TXsheet *xsh, TFx *fx) {
  FxDag *dag = xsh->getFxDag();
  if (TOutputFx *output = dynamic_cast<TOutputFx *>(fx)) {
    dag->removeOutputFx(output);
    return;
  }
  const TFxP hold(fx);
  TFx *input = fx->getInputPortCount() > 0 ? fx->getInputPort(0)->getFx() : nullptr;
  if (input && !isInGraph(xsh, input)) input = nullptr;
  for (int c = fx->getOutputConnectionCount() - 1; c >= 0; --c)
    fx->getOutputConnection(c)->setFx(input);
  if (dag->getTerminalFxs()->containsFx(fx)) {
    dag->removeFromXsheet(fx);
    if (input) dag->addToXsheet(input);
  }
  for (int k = 0; k < fx->getInputPortCount(); ++k) fx->getInputPort(k)->setFx(nullptr);
  dag->getInternalFxs()->removeFx(fx);
}

// With exactly one fx feeding out of the group, what it fed takes the new
// column, which then leaves the xsheet node.
void connectOutwardLink(TXsheet *xsh, const OutwardLinks &links, int index) {
  TXshColumn *column = xsh->getColumn(index);
  TFx *columnFx      = column ? column->getFx() : nullptr;
  if (links.size() != 1 || !columnFx) return;
  for (TFxPort *port : links.begin()->second) port->setFx(columnFx);
  xsh->getFxDag()->removeFromXsheet(columnFx);
}

// --- Stage schematic selection ---

QList<TStageObjectId> getRoots(const QList<TStageObjectId> &objects, TXsheetHandle *xshHandle) {
  TXsheet *xsh = xshHandle->getXsheet();
  QList<TStageObjectId> roots;
  QMap<TStageObjectId, std::string> handles;
  for (const TStageObjectId &id : objects) {
    TStageObject *object = existingObject(xsh, id);
    if (!object || object->getParent().isNone()) continue;
    const TStageObjectId parent = object->getParent();
    const std::string handle    = object->getParentHandle();
    if ((parent.isColumn() && !objects.contains(parent)) || objects.contains(parent)) continue;
    if (!handles.contains(parent) || handles.value(parent) != handle) {
      handles[parent] = handle;
      roots.append(parent);
    }
  }
  return roots;
}

// --- Undo ---

class CollapseUndo : public TUndo {
protected:
  std::set<int> m_indices;
  std::unique_ptr<StageObjectsData> m_data;
  std::unique_ptr<StageObjectsData> m_newData;
  int m_columnIndex;
  ColumnOutputConnections m_columnOutputConnections;
  Children m_children;
  Parents m_parents;
  // The fxs the links point to, kept alive while the record can use them.
  std::vector<TFxP> m_heldFxs;

public:
  CollapseUndo(const std::set<int> &indices, int columnIndex, StageObjectsData *data,
               StageObjectsData *newData, const ColumnOutputConnections &columnOutputConnections,
               const Children &children, const Parents &parents)
      : m_indices(indices)
      , m_data(data)
      , m_newData(newData)
      , m_columnIndex(columnIndex)
      , m_columnOutputConnections(columnOutputConnections)
      , m_children(children)
      , m_parents(parents) {
    for (auto it = columnOutputConnections.begin(); it != columnOutputConnections.end(); ++it) {
      m_heldFxs.push_back(it.key());
      for (TFxPort *port : it.value()) m_heldFxs.push_back(port->getOwnerFx());
    }
  }

  int getSize() const override { return int(sizeof(*this)); }
  void undo() const override {
    doUndo();
    notifyUndone();
  }
  void redo() const override {
    doRedo(false);
    notifyUndone();
  }
  QString getHistoryString() override { return tr("Collapse"); }
  int getHistoryType() override { return HistoryType::Xsheet; }

protected:
  static void notifyUndone() {
    notifyColumnsChanged();
    SubsceneCmd::changeSaveSubXsheetAsCommand();
  }

  void doRedo(bool deleteOnlyColumns) const {
    const ColumnOutputConnections connections = SubsceneCmd::getColumnOutputConnections(m_indices);
    deleteColumnsQuietly(m_indices, deleteOnlyColumns);
    SubsceneCmd::setColumnOutputConnections(connections);
    std::set<int> indices{m_columnIndex};
    std::list<int> splineIds;
    m_newData->restoreObjects(indices, splineIds, currentXsheet(), 0, TConst::nowhere);
    SubsceneCmd::selectOnlyColumns({m_columnIndex});
  }

  void doUndo() const {
    TXsheet *xsh = currentXsheet();
    xsh->removeColumn(m_columnIndex);
    std::set<int> indices = m_indices;
    std::list<int> splineIds;
    m_data->restoreObjects(indices, splineIds, xsh, 0, TConst::nowhere);
    SubsceneCmd::setColumnOutputConnections(m_columnOutputConnections);
    for (auto it = m_children.begin(); it != m_children.end(); ++it)
      for (const TStageObjectId &child : it.value()) xsh->setStageObjectParent(child, it.key());
    for (auto it = m_parents.begin(); it != m_parents.end(); ++it)
      xsh->setStageObjectParent(it.key(), it.value());
    SubsceneCmd::selectOnlyColumns(m_indices);
  }
};

class CollapseFxUndo final : public CollapseUndo {
  std::set<TFx *> m_fxs;
  std::map<TFx *, FxConnections> m_fxConnections;

public:
  CollapseFxUndo(const std::set<int> &indices, int columnIndex, StageObjectsData *data,
                 StageObjectsData *newData, const ColumnOutputConnections &columnOutputConnections,
                 const Children &children, const Parents &parents,
                 const std::set<TFx *> &internalFxs,
                 const std::map<TFx *, FxConnections> &fxConnections)
      : CollapseUndo(indices, columnIndex, data, newData, columnOutputConnections, children,
                     parents)
      , m_fxs(internalFxs)
      , m_fxConnections(fxConnections) {
    for (const auto &entry : fxConnections) {
      m_heldFxs.push_back(entry.first);
      for (TFx *input : entry.second.m_inputLinks) m_heldFxs.push_back(input);
      for (auto it = entry.second.m_outputLinks.begin(); it != entry.second.m_outputLinks.end();
           ++it)
        m_heldFxs.push_back(it.key());
    }
  }

  void redo() const override {
    TXsheet *xsh             = currentXsheet();
    const OutwardLinks links = isConnected(m_indices, m_fxs, app()->getCurrentXsheet());
    doRedo(true);
    for (TFx *fx : m_fxs) removeFx(xsh, fx);
    connectOutwardLink(xsh, links, m_columnIndex);
    notifyUndone();
  }

  void undo() const override {
    doUndo();
    FxDag *dag = currentXsheet()->getFxDag();
    for (TFx *fx : m_fxs) {
      if (dag->getInternalFxs()->containsFx(fx)) continue;
      if (TOutputFx *output = dynamic_cast<TOutputFx *>(fx))
        dag->addOutputFx(output);
      else
        dag->getInternalFxs()->addFx(fx);
    }
    for (const auto &entry : m_fxConnections) {
      TFx *fx                    = entry.first;
      const FxConnections &links = entry.second;
      for (auto it = links.m_inputLinks.begin(); it != links.m_inputLinks.end(); ++it)
        if (TFxPort *port = fx->getInputPort(it.key())) port->setFx(it.value());
      if (links.m_isTerminal) {
        dag->addToXsheet(fx);
        for (TFx *input : links.m_notTerminalInputFxs)
          if (dag->getTerminalFxs()->containsFx(input)) dag->removeFromXsheet(input);
      }
      for (auto it = links.m_outputLinks.begin(); it != links.m_outputLinks.end(); ++it)
        if (TFxPort *port = it.key()->getInputPort(it.value())) port->setFx(fx);
    }
    notifyUndone();
  }

  QString getHistoryString() override { return tr("Collapse (Fx)"); }
};

// --- The commands ---

// What every collapse keeps of the columns before they go.
struct Before {
  std::set<int> m_indices;
  int m_index = 0;
  std::unique_ptr<StageObjectsData> m_data;
  ColumnOutputConnections m_connections;
  Children m_children;
  Parents m_parents;

  Before(const std::set<int> &indices, StageObjectsData *data)
      : m_indices(indices), m_index(*indices.begin()), m_data(data) {
    m_connections = SubsceneCmd::getColumnOutputConnections(indices);
    getChildren(indices, m_children);
    getParents(indices, m_parents);
  }
};

// The parenting question; -1 when cancelled, else whether only the columns
// go into the child.
int askOnlyColumns(TXsheet *xsh, const std::set<int> &indices, const QString &secondChoice) {
  if (!hasPegbarsToBringInsideChildXsheet(xsh, indices)) return 1;
  const int answer = RkGui::RadioButtonMsgBox(
      RkGui::WARNING, tr("Collapsing columns: what you want to do?"),
      {tr("Maintain parenting relationships in the sub-scene as well."), secondChoice});
  if (answer == 0) return -1;
  return answer == 2 ? 1 : 0;
}

// A new child holding the stored data, with the pegbar chains when asked,
// the expressions moved along; null when the scene cannot make one.
TXshChildLevel *buildChild(const StageObjectsData &data, const std::set<int> &indices,
                           bool bringPegbars, FxTable &fxTable) {
  std::set<int> newIndices;
  IdTable idTable;
  TXshChildLevel *child = makeChild(data, newIndices, idTable, fxTable);
  if (!child) return nullptr;
  TXsheet *xsh = currentXsheet(), *childXsh = child->getXsheet();
  if (bringPegbars) bringPegbarsInsideChildXsheet(xsh, childXsh, indices, newIndices, idTable);
  transferReferences(xsh, childXsh, idTable, fxTable);
  return child;
}

// The columns go; the column showing the child takes the first one's place
// in its folders, hanging on parent.
void replaceByChild(const std::set<int> &indices, TXshChildLevel *child, bool deleteOnlyColumns,
                    const TStageObjectId &parent) {
  TXsheet *xsh                = currentXsheet();
  const int index             = *indices.begin();
  const QStack<int> folderIds = getNewSubSceneFolders(indices);
  deleteColumnsQuietly(indices, deleteOnlyColumns);
  insertChildColumn(xsh, index, child, folderIds);
  xsh->setStageObjectParent(TStageObjectId::ColumnId(index), parent);
}

bool collapseColumns(const std::set<int> &indices, bool columnsOnly) {
  TXsheet *xsh = currentXsheet();
  StageObjectsData data;
  // Pegbars come in apart, and only when the user asked for them.
  data.storeColumns(indices, xsh, StageObjectsData::eDoClone | StageObjectsData::eNoPegbars);
  data.storeColumnFxs(indices, xsh, StageObjectsData::eDoClone);
  FxTable fxTable;
  TXshChildLevel *child = buildChild(data, indices, !columnsOnly, fxTable);
  if (!child) return false;
  replaceByChild(indices, child, false, TStageObjectId::TableId);
  copyCameras(xsh, child->getXsheet());
  notifyCollapsed(xsh);
  return true;
}

bool collapseColumns(const std::set<int> &indices, const QList<TStageObjectId> &objects) {
  TXsheet *xsh                      = currentXsheet();
  const QList<TStageObjectId> roots = getRoots(objects, app()->getCurrentXsheet());
  const TStageObjectId rootId       = roots.size() == 1 && existingObject(xsh, roots.first())
                                          ? roots.first()
                                          : TStageObjectId::TableId;
  StageObjectsData data;
  data.storeObjects(objects, xsh, StageObjectsData::eDoClone);
  data.storeColumnFxs(indices, xsh, StageObjectsData::eDoClone);
  FxTable fxTable;
  TXshChildLevel *child = buildChild(data, indices, false, fxTable);
  if (!child) return false;
  replaceByChild(indices, child, false, rootId);
  notifyCollapsed(xsh);
  return true;
}

bool collapseColumns(const std::set<int> &indices, const std::set<TFx *> &internalFxs,
                     bool columnsOnly) {
  TXsheet *xsh = currentXsheet();
  StageObjectsData data;
  data.storeColumns(indices, xsh, StageObjectsData::eDoClone | StageObjectsData::eNoPegbars);
  data.storeFxs(internalFxs, xsh, StageObjectsData::eDoClone);
  FxTable fxTable;
  TXshChildLevel *child = buildChild(data, indices, !columnsOnly, fxTable);
  if (!child) return false;

  const OutwardLinks links = isConnected(indices, internalFxs, app()->getCurrentXsheet());
  // What fed out of the group is what the child must show.
  for (const auto &link : links)
    if (TFx *copy = fxTable.value(link.first)) child->getXsheet()->getFxDag()->addToXsheet(copy);

  replaceByChild(indices, child, true, TStageObjectId::TableId);
  for (TFx *fx : internalFxs)
    if (TOutputFx *output = dynamic_cast<TOutputFx *>(fx)) xsh->getFxDag()->removeOutputFx(output);
  for (TFx *fx : internalFxs) removeFx(xsh, fx);
  connectOutwardLink(xsh, links, *indices.begin());
  notifyCollapsed(xsh);
  return true;
}

// The collapse of columns (and stage objects) is done: the links the
// deletion took come back, and the record is added.
void addCollapseUndo(Before &before) {
  SubsceneCmd::setColumnOutputConnections(before.m_connections);
  TUndoManager::manager()->add(
      new CollapseUndo(before.m_indices, before.m_index, before.m_data.release(),
                       storeColumnsAsTheyAre({before.m_index}, true), before.m_connections,
                       before.m_children, before.m_parents));
  SubsceneCmd::changeSaveSubXsheetAsCommand();
}

}  // namespace SubsceneCollapse

namespace SubsceneCmd {

void collapse(std::set<int> &indices) {
  using namespace SubsceneCollapse;
  const std::set<int> columns(indices.lower_bound(0), indices.end());
  TXsheet *xsh = currentXsheet();
  if (columns.empty() || !xsh) return;
  const int onlyColumns =
      askOnlyColumns(xsh, columns, tr("Include only selected columns in the sub-scene."));
  if (onlyColumns < 0) return;
  if (!ColumnCmd::checkExpressionReferences(columns, onlyColumns == 1, true)) return;

  Before before(columns, storeColumnsAsTheyAre(columns, true));
  if (!collapseColumns(columns, onlyColumns == 1)) return;
  indices = {before.m_index};
  addCollapseUndo(before);
}

void collapse(const QList<TStageObjectId> &objects) {
  using namespace SubsceneCollapse;
  TXsheet *xsh = currentXsheet();
  if (objects.isEmpty() || !xsh) return;
  std::set<int> indices;
  for (const TStageObjectId &id : objects)
    if (id.isColumn() && id.getIndex() >= 0) indices.insert(id.getIndex());
  if (!ColumnCmd::checkExpressionReferences(objects)) return;
  if (indices.empty()) return;

  Before before(indices, storeColumnsAsTheyAre(indices, true));
  if (collapseColumns(indices, objects)) addCollapseUndo(before);
}

void collapse(const QList<TFxP> &fxs) {
  using namespace SubsceneCollapse;
  TXsheet *xsh = currentXsheet();
  if (fxs.isEmpty() || !xsh) return;
  std::set<int> indices;
  std::set<TFx *> internalFxs;
  getColumnIndexesAndInternalFxs(xsh, fxs, indices, internalFxs);
  const int onlyColumns = askOnlyColumns(
      xsh, indices, tr("Include the selected columns in the sub-scene without parenting info."));
  if (onlyColumns < 0) return;
  if (!ColumnCmd::checkExpressionReferences(indices, internalFxs, onlyColumns == 1, true)) return;
  if (indices.empty()) return;

  // Undo brings back the columns and the collapsed effects, not the effects
  // that stay in the sheet (those would come back twice).
  StageObjectsData *oldData = storeColumnsAsTheyAre(indices, false);
  oldData->storeFxs(internalFxs, xsh, 0);
  Before before(indices, oldData);
  const std::map<TFx *, FxConnections> fxConnections = getFxConnections(internalFxs, xsh);
  if (!collapseColumns(indices, internalFxs, onlyColumns == 1)) return;
  // The new column alone: the effects it now feeds stay in the sheet.
  TUndoManager::manager()->add(
      new CollapseFxUndo(before.m_indices, before.m_index, before.m_data.release(),
                         storeColumnsAsTheyAre({before.m_index}, false), before.m_connections,
                         before.m_children, before.m_parents, internalFxs, fxConnections));
  changeSaveSubXsheetAsCommand();
}

}  // namespace SubsceneCmd
