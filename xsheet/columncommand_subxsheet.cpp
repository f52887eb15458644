#include "columncommand.h"

#include "cellcommandcontext.h"
#include "expressionreferencemanager.h"

#include "childstack.h"
#include "fxdag.h"
#include "kravoscene.h"
#include "stageobjectsdata.h"
#include "tcolumnfx.h"
#include "tconst.h"
#include "tdoubleparam.h"
#include "tfx.h"
#include "tfxport.h"
#include "tobjecthandle.h"
#include "tparamcontainer.h"
#include "tstageobject.h"
#include "tstageobjectspline.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txshchildlevel.h"
#include "txshlevelcolumn.h"

#include <QMap>

#include <algorithm>
#include <list>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

typedef QMap<TFx *, TFx *> SubxsheetFxTable;

// The sub-xsheet level shown by the first cell of the column's range, when
// every other cell of the range is empty or shows that same level.
TXshChildLevel *subxsheetLevelOf(TXsheet *xsh, int index, int &r0, int &r1) {
  TXshColumn *column = index >= 0 ? xsh->getColumn(index) : nullptr;
  TXshLevelColumn *levelColumn = column ? column->getLevelColumn() : nullptr;
  if (!levelColumn) return nullptr;
  r0 = 0;
  r1 = -1;
  if (levelColumn->getRange(r0, r1, false) <= 0) return nullptr;
  const TXshCell first = xsh->getCell(r0, index, true, true);
  TXshChildLevel *level = first.getChildLevel();
  if (!level) return nullptr;
  for (int r = r0 + 1; r <= r1; ++r) {
    const TXshCell cell = xsh->getCell(r, index, true, true);
    if (cell.m_level && cell.m_level.getPointer() != level) return nullptr;
  }
  return level;
}

// Writes frames 1..count of the level from the row on.
void subxsheetWriteFrames(TXsheet *xsh, int index, int row, TXshLevel *level, int count) {
  for (int i = 0; i < count; ++i) xsh->setCell(row + i, index, TXshCell(level, TFrameId(i + 1)));
}

class ResequenceUndo final : public TUndo {
  int m_index;
  int m_r0 = 0;
  std::vector<TFrameId> m_oldFrames;
  int m_newFramesCount;

  // The level of the first cell of the column's current range, which is
  // then cleared; null when the column holds nothing.
  TXshLevelP clearRange() const {
    TXsheet *xsh = currentXsheet();
    int r0 = 0, r1 = -1;
    if (!xsh->getCellRange(m_index, r0, r1)) return TXshLevelP();
    TXshLevelP level = xsh->getCell(r0, m_index, true, true).m_level;
    xsh->clearCells(r0, m_index, r1 - r0 + 1);
    return level;
  }

public:
  ResequenceUndo(int index, int newFramesCount)
      : m_index(index), m_newFramesCount(newFramesCount) {
    TXsheet *xsh = currentXsheet();
    int r0 = 0, r1 = -1;
    xsh->getCellRange(index, r0, r1);
    m_r0 = r0;
    // Stored cells: a row inside an implicit hold stays empty on undo, so the
    // hold comes back as it was.
    for (int r = r0; r <= r1; ++r)
      m_oldFrames.push_back(xsh->getCell(r, index, false, false).m_frameId);
  }

  void redo() const override {
    TXshLevelP level = clearRange();
    if (!level) return;
    subxsheetWriteFrames(currentXsheet(), m_index, m_r0, level.getPointer(), m_newFramesCount);
    notifyXsheet();
  }
  void undo() const override {
    TXshLevelP level = clearRange();
    if (!level) return;
    TXsheet *xsh = currentXsheet();
    for (int i = 0; i < int(m_oldFrames.size()); ++i)
      if (!m_oldFrames[size_t(i)].isEmptyFrame())
        xsh->setCell(m_r0 + i, m_index, TXshCell(level, m_oldFrames[size_t(i)]));
    notifyXsheet();
  }
  int getSize() const override {
    return int(sizeof(*this) + m_oldFrames.size() * sizeof(TFrameId));
  }
  QString getHistoryString() override {
    return QObject::tr("Resequence :  Col%1").arg(m_index + 1);
  }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

// The record keeps the cells and the parent the clone was given, so that a
// redo shows the copy exactly as the command made it.
class CloneChildUndo final : public TUndo {
  TXshChildLevelP m_childLevel;
  int m_columnIndex;
  std::vector<std::pair<int, TFrameId>> m_cells;
  TStageObjectId m_parentId;

public:
  CloneChildUndo(TXshChildLevel *childLevel, int columnIndex,
                 const std::vector<std::pair<int, TFrameId>> &cells,
                 const TStageObjectId &parentId)
      : m_childLevel(childLevel)
      , m_columnIndex(columnIndex)
      , m_cells(cells)
      , m_parentId(parentId) {}

  void undo() const override {
    currentXsheet()->removeColumn(m_columnIndex);
    notifyXsheet();
  }
  void redo() const override {
    TXsheet *xsh = currentXsheet();
    xsh->insertColumn(m_columnIndex);
    for (const auto &cell : m_cells)
      xsh->setCell(cell.first, m_columnIndex,
                   TXshCell(TXshLevelP(m_childLevel.getPointer()), cell.second));
    xsh->setStageObjectParent(TStageObjectId::ColumnId(m_columnIndex), m_parentId);
    xsh->updateFrameCount();
    notifyXsheet();
  }
  int getSize() const override {
    return int(140 + m_cells.size() * sizeof(std::pair<int, TFrameId>));
  }
  QString getHistoryString() override {
    return QObject::tr("Clone Sub-xsheet :  Col%1").arg(m_columnIndex + 1);
  }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

// Pairs the fxs downstream of an old column fx with those downstream of its
// copy, connection by connection (outputs have no counterpart).
void subxsheetLinkedFxs(TFx *oldFx, TFx *newFx, SubxsheetFxTable &table) {
  int outputs = 0;
  for (int k = 0; k < oldFx->getOutputConnectionCount(); ++k) {
    TFx *owner = oldFx->getOutputConnection(k)->getOwnerFx();
    if (!owner || table.contains(owner)) continue;
    if (dynamic_cast<TOutputFx *>(owner)) {
      ++outputs;
      continue;
    }
    TFxPort *port = newFx->getOutputConnection(k - outputs);
    TFx *newOwner = port ? port->getOwnerFx() : nullptr;
    if (!newOwner) continue;
    table.insert(owner, newOwner);
    subxsheetLinkedFxs(owner, newOwner, table);
  }
}

void subxsheetSetGrammar(TParam *param, const TExpressionGrammar *grammar) {
  if (TDoubleParam *curve = dynamic_cast<TDoubleParam *>(param))
    curve->setGrammar(grammar);
  else if (TParamSet *set = dynamic_cast<TParamSet *>(param))
    for (int i = 0; i < set->getParamCount(); ++i) subxsheetSetGrammar(set->getParam(i), grammar);
}

// Every curve of the fx, sets included, takes the grammar.
void subxsheetSetGrammerToParams(TParamContainer *params, const TExpressionGrammar *grammar) {
  for (int i = 0; i < params->getParamCount(); ++i) subxsheetSetGrammar(params->getParam(i), grammar);
}

TFx *subxsheetInput(TFx *fx, int port) {
  TFxPort *input = fx->getInputPort(port);
  return input ? input->getFx() : nullptr;
}

// Copies the fxs the column copy did not bring, the outputs and the links
// among them; every old-to-new pair ends in fxTable.
void subxsheetCloneFxGraph(TXsheet *oldXsh, TXsheet *newXsh, SubxsheetFxTable &fxTable) {
  FxDag *oldDag = oldXsh->getFxDag();
  FxDag *newDag = newXsh->getFxDag();
  SubxsheetFxTable table;

  const int columns = oldXsh->getColumnCount();
  for (int i = 0; i < columns; ++i) {
    TXshColumn *oldColumn = oldXsh->getColumn(i);
    TXshColumn *newColumn = newXsh->getColumn(i);
    TFx *oldFx            = oldColumn ? oldColumn->getFx() : nullptr;
    TFx *newFx            = newColumn ? newColumn->getFx() : nullptr;
    if (oldFx && newFx) subxsheetLinkedFxs(oldFx, newFx, table);
  }

  std::vector<TFx *> oldFxs, newFxs;
  oldDag->getFxs(oldFxs);
  newDag->getFxs(newFxs);
  std::vector<std::pair<TFx *, TFx *>> clones;  // (old, clone) in order
  if (newFxs.size() < oldFxs.size()) {
    for (TFx *fx : oldFxs) {
      // Columns, the xsheet node and the outputs have their own copies.
      if (table.contains(fx) || !oldDag->getInternalFxs()->containsFx(fx)) continue;
      TFx *clone = fx->clone(false);
      if (!clone) continue;
      newDag->getInternalFxs()->addFx(clone);
      if (oldDag->getTerminalFxs()->containsFx(fx)) newDag->addToXsheet(clone);
      if (clone->getFxId() == clone->getName()) clone->setName(std::wstring());
      const std::string type = clone->getFxType();
      newDag->assignUniqueId(clone, type.empty() ? std::string("fx") : type);
      table.insert(fx, clone);
      clones.emplace_back(fx, clone);
    }
  }

  for (int i = 0; i < oldDag->getOutputFxCount(); ++i) {
    while (newDag->getOutputFxCount() <= i) newDag->addOutputFx();
    newDag->getOutputFx(i)->getAttributes()->setDagNodePos(
        oldDag->getOutputFx(i)->getAttributes()->getDagNodePos());
  }

  TFx *oldXsheetFx = oldDag->getXsheetFx();
  TFx *newXsheetFx = newDag->getXsheetFx();
  for (const auto &pair : clones) {
    TFx *oldFx = pair.first, *clone = pair.second;
    for (int i = 0; i < oldFx->getInputPortCount(); ++i) {
      TFx *input = subxsheetInput(oldFx, i);
      if (!input) continue;
      TFx *newInput = input == oldXsheetFx ? newXsheetFx : table.value(input, nullptr);
      if (newInput && clone->getInputPort(i)) clone->getInputPort(i)->setFx(newInput);
    }
    for (int k = 0; k < oldFx->getOutputConnectionCount(); ++k) {
      TFxPort *connection = oldFx->getOutputConnection(k);
      TFx *owner          = connection->getOwnerFx();
      if (!owner || dynamic_cast<TOutputFx *>(owner)) continue;
      int port = -1;
      for (int j = 0; j < owner->getInputPortCount(); ++j)
        if (owner->getInputPort(j) == connection) port = j;
      TFx *newOwner = table.value(owner, nullptr);
      if (port >= 0 && newOwner && newOwner->getInputPort(port))
        newOwner->getInputPort(port)->setFx(clone);
    }
  }

  for (int i = 0; i < oldDag->getOutputFxCount(); ++i) {
    TFx *input = subxsheetInput(oldDag->getOutputFx(i), 0);
    if (!input) continue;
    TFx *newInput = nullptr;
    if (input == oldXsheetFx)
      newInput = newXsheetFx;
    else if (TColumnFx *columnFx = dynamic_cast<TColumnFx *>(input);
             columnFx && !dynamic_cast<TPaletteColumnFx *>(columnFx)) {
      TXshColumn *column = newXsh->getColumn(columnFx->getColumnIndex());
      newInput           = column ? column->getFx() : nullptr;
    } else
      newInput = table.value(input, nullptr);
    TFx *newOutput = newDag->getOutputFx(i);
    if (newOutput->getInputPort(0)) newOutput->getInputPort(0)->setFx(newInput);
  }

  const TExpressionGrammar *grammar = newXsh->getStageObjectTree()->getGrammar();
  for (auto it = table.begin(); it != table.end(); ++it) {
    subxsheetSetGrammerToParams(it.value()->getParams(), grammar);
    fxTable.insert(it.key(), it.value());
  }
}

// Gives every object of the copy the state, parent and motion path of the
// object of the same id in the original.
void subxsheetCopyStageObjects(TXsheet *oldXsh, TXsheet *newXsh) {
  TStageObjectTree *oldTree = oldXsh->getStageObjectTree();
  TStageObjectTree *newTree = newXsh->getStageObjectTree();
  for (TStageObject *oldObject : oldTree->getStageObjects()) {
    const TStageObjectId id  = oldObject->getId();
    TStageObject *newObject  = newTree->getStageObject(id, true);
    if (id.isCamera() && oldObject->getCamera() && newObject->getCamera())
      *newObject->getCamera() = *oldObject->getCamera();
    TStageObjectSpline *spline = newObject->getSpline();
    std::unique_ptr<TStageObjectParams> params(oldObject->getParams());
    newObject->assignParams(params.get(), true);
    params.reset();
    newXsh->setStageObjectParent(id, oldXsh->getStageObjectParent(id));
    if (id.isColumn()) {
      if (spline) newObject->setSpline(spline);
    } else if (TStageObjectSpline *oldSpline = oldObject->getSpline()) {
      TStageObjectSpline *copy = newTree->createSpline();
      copy->setStroke(oldSpline->getStroke());
      newObject->setSpline(copy);
    }
  }
}

}  // namespace

namespace ColumnCmd {

bool canResequence(int index) {
  TXsheet *xsh = currentXsheet();
  int r0 = 0, r1 = -1;
  return xsh && subxsheetLevelOf(xsh, index, r0, r1);
}

void resequence(int index) {
  TXsheet *xsh = currentXsheet();
  int r0 = 0, r1 = -1;
  TXshChildLevel *level = xsh ? subxsheetLevelOf(xsh, index, r0, r1) : nullptr;
  if (!level) return;
  const int count = std::max(1, level->getXsheet()->getFrameCount());
  TUndoManager::manager()->add(new ResequenceUndo(index, count));
  xsh->getColumn(index)->getCellColumn()->clearCells(r0, r1 - r0 + 1);
  subxsheetWriteFrames(xsh, index, r0, level, count);
  xsh->updateFrameCount();
  notifyXsheetEdited();
}

void cloneChild(int index) {
  TXsheet *xsh = currentXsheet();
  int r0 = 0, r1 = -1;
  TXshChildLevel *oldLevel = xsh ? subxsheetLevelOf(xsh, index, r0, r1) : nullptr;
  if (!oldLevel) return;
  TXsheet *oldXsh = oldLevel->getXsheet();

  xsh->insertColumn(index + 1);
  TXshChildLevel *newLevel = currentScene()->getChildStack()->createChild(0, index + 1);
  TXsheet *newXsh          = newLevel->getXsheet();

  QMap<TStageObjectId, TStageObjectId> idTable;
  SubxsheetFxTable fxTable;
  {
    std::set<int> indices;
    for (int i = 0; i < oldXsh->getColumnCount(); ++i) indices.insert(i);
    std::unique_ptr<StageObjectsData> data(new StageObjectsData());
    data->storeColumns(indices, oldXsh, 0);
    data->storeColumnFxs(indices, oldXsh, 0);
    std::list<int> splineIds;
    data->restoreObjects(indices, splineIds, newXsh, StageObjectsData::eDoClone, idTable, fxTable,
                         TConst::nowhere);
  }
  subxsheetCloneFxGraph(oldXsh, newXsh, fxTable);
  subxsheetCopyStageObjects(oldXsh, newXsh);
  newXsh->getFxDag()->getXsheetFx()->getAttributes()->setDagNodePos(
      oldXsh->getFxDag()->getXsheetFx()->getAttributes()->getDagNodePos());

  ExpressionReferenceManager *manager = ExpressionReferenceManager::instance();
  manager->refreshXsheetRefInfo(newXsh);
  manager->transferReference(oldXsh, newXsh, idTable, fxTable);
  newXsh->updateFrameCount();

  xsh->removeCells(0, index + 1, 1, false);
  // The stored cells, so that implicit holds stay holds in the copy.
  std::vector<std::pair<int, TFrameId>> cells;
  for (int r = r0; r <= r1; ++r) {
    const TXshCell cell = xsh->getCell(r, index, false, false);
    if (cell.isEmpty()) continue;
    xsh->setCell(r, index + 1, TXshCell(TXshLevelP(newLevel), cell.m_frameId));
    cells.emplace_back(r, cell.m_frameId);
  }
  // The current object's parent; a new column's own (the table) when there is none.
  TStageObject *current = xsh->getStageObjectTree()->getStageObject(
      app()->getCurrentObject()->getObjectId(), false);
  const TStageObjectId parent = current ? current->getParent() : TStageObjectId::TableId;
  xsh->setStageObjectParent(TStageObjectId::ColumnId(index + 1), parent);

  xsh->updateFrameCount();
  TUndoManager::manager()->add(new CloneChildUndo(newLevel, index + 1, cells, parent));
  notifyXsheetEdited(true);
}

}  // namespace ColumnCmd
