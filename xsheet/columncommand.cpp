#include "columncommand.h"

#include "cellcommandcontext.h"
#include "dialogs.h"
#include "fxdag.h"
#include "stageobjectsdata.h"
#include "tapp.h"
#include "tcolumnfx.h"
#include "tconst.h"
#include "tfxhandle.h"
#include "tfxport.h"
#include "tobjecthandle.h"
#include "tscenehandle.h"
#include "tstageobject.h"
#include "tstageobjectcmd.h"
#include "tstageobjecttree.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcolumn.h"
#include "txshfoldercolumn.h"
#include "txshlevel.h"
#include "tzeraryfx.h"

#include <QApplication>
#include <QClipboard>
#include <QObject>
#include <QStack>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <list>
#include <map>

namespace {


// "Col2, Col5" for the indices 1 and 4.
QString columnCmdListText(const std::set<int> &indices) {
  QStringList names;
  for (int index : indices) names << QString("Col%1").arg(index + 1);
  return names.join(", ");
}

void deleteColumnsWithoutUndo(std::set<int> *indices, bool onlyColumns) {
  TApp *app    = TApp::instance();
  TXsheet *xsh = currentXsheet();
  indices->erase(indices->begin(), indices->lower_bound(0));

  std::set<TFx *> leaves;
  for (int index : *indices) {
    TXshColumn *column = xsh->getColumn(index);
    if (!column) continue;
    if (column->getFolderColumn()) xsh->openCloseFolder(index, true);
    if (TFx *fx = column->getFx()) leaves.insert(fx);
  }
  FxDag *dag = xsh->getFxDag();
  std::vector<TFxP> fxsToRemove;  // held: leaving the graph may release them
  const TFxSet *internal = dag->getInternalFxs();
  for (int i = 0; i < internal->getFxCount(); ++i)
    if (ColumnCmd::canRemoveFx(leaves, internal->getFx(i)))
      fxsToRemove.push_back(internal->getFx(i));

  bool soundRemoved = false;
  for (auto it = indices->rbegin(); it != indices->rend(); ++it) {
    if (TXshColumn *column = xsh->getColumn(*it)) {
      if (column->getSoundColumn()) soundRemoved = true;
      if (column->getFx()) app->getCurrentFx()->setFx(nullptr, true);
    }
    xsh->removeColumn(*it);
  }

  if (!onlyColumns) {
    auto toRemove = [&fxsToRemove](TFx *fx) {
      return std::any_of(fxsToRemove.begin(), fxsToRemove.end(),
                         [fx](const TFxP &held) { return held.getPointer() == fx; });
    };
    for (const TFxP &held : fxsToRemove) {
      TFx *fx = held.getPointer();
      if (app->getCurrentFx()->getFx() == fx) app->getCurrentFx()->setFx(nullptr, true);
      if (fx->getLinkedFx() != fx) fx->unlinkParams();
      for (int c = fx->getOutputConnectionCount() - 1; c >= 0; --c) {
        TFxPort *port = fx->getOutputConnection(c);
        TFx *owner    = port->getOwnerFx();
        if (TZeraryFx *zerary = dynamic_cast<TZeraryFx *>(owner))
          if (zerary->getColumnFx()) owner = zerary->getColumnFx();
        if (!toRemove(owner) && !leaves.count(owner)) port->setFx(nullptr);
      }
      dag->getInternalFxs()->removeFx(fx);
      dag->getTerminalFxs()->removeFx(fx);
    }
  }

  xsh->updateFrameCount();
  notifyColumnsChanged();
  if (soundRemoved) {
    app->getCurrentScene()->notifyCastChange();
    app->getCurrentXsheet()->notifyXsheetSoundChanged();
  }
  indices->clear();
}

// Puts stored columns back at the indices, then the links that the restore
// itself does not know: ports of kept effects, parents and children.
void resetColumns(const QMimeData *mimeData, std::set<int> indices,
                  const std::map<TFxPort *, TFx *> &columnFxLinks,
                  const std::map<TStageObjectId, TStageObjectId> &columnObjParents,
                  const std::map<TStageObjectId, std::list<TStageObjectId>> &columnObjChildren) {
  const StageObjectsData *data = dynamic_cast<const StageObjectsData *>(mimeData);
  if (!data) return;
  TXsheet *xsh = currentXsheet();
  std::list<int> splineIds;
  data->restoreObjects(indices, splineIds, xsh, 0, TConst::nowhere);
  for (const auto &link : columnFxLinks) link.first->setFx(link.second);
  TStageObjectTree *tree = xsh->getStageObjectTree();
  for (const auto &entry : columnObjParents)
    if (TStageObject *object = tree->getStageObject(entry.first, false))
      object->setParent(entry.second);
  for (const auto &entry : columnObjChildren)
    for (const TStageObjectId &child : entry.second)
      if (TStageObject *object = tree->getStageObject(child, false)) object->setParent(entry.first);
  notifyColumnsChanged();
}

StageObjectsData *columnCmdStoreAsTheyAre(const std::set<int> &indices) {
  TXsheet *xsh           = currentXsheet();
  StageObjectsData *data = new StageObjectsData();
  data->storeColumns(indices, xsh, 0);
  data->storeColumnFxs(indices, xsh, 0);
  return data;
}

class PasteColumnsUndo : public TUndo {
  std::set<int> m_indices;
  std::unique_ptr<StageObjectsData> m_data;
  std::map<TFxPort *, TFx *> m_columnLinks;
  std::vector<TFxP> m_heldFxs;  // the owners of the ports and the column fxs

public:
  explicit PasteColumnsUndo(const std::set<int> &indices)
      : m_indices(indices), m_data(columnCmdStoreAsTheyAre(indices)) {
    TXsheet *xsh = currentXsheet();
    for (int index : m_indices) {
      TXshColumn *column = xsh->getColumn(index);
      TFx *fx            = column ? column->getFx() : nullptr;
      if (!fx) continue;
      m_heldFxs.push_back(fx);
      for (int c = 0; c < fx->getOutputConnectionCount(); ++c) {
        TFxPort *port       = fx->getOutputConnection(c);
        m_columnLinks[port] = fx;
        m_heldFxs.push_back(port->getOwnerFx());
      }
    }
  }

  int getSize() const override { return sizeof(*this); }
  void undo() const override {
    std::set<int> indices = m_indices;
    deleteColumnsWithoutUndo(&indices, false);
  }
  void redo() const override {
    resetColumns(m_data.get(), m_indices, m_columnLinks, {}, {});
  }
  QString getHistoryString() override {
    return QObject::tr("Paste Column :  ") + columnCmdListText(m_indices);
  }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

class ConvertToVectorUndo final : public PasteColumnsUndo {
public:
  using PasteColumnsUndo::PasteColumnsUndo;

  int getSize() const override { return sizeof(*this); }
  QString getHistoryString() override { return QObject::tr("Convert to Vectors"); }
};

class DeleteColumnsUndo final : public TUndo {
  std::set<int> m_indices;
  std::map<TFxPort *, TFx *> m_columnFxLinks;
  std::map<TStageObjectId, std::list<TStageObjectId>> m_columnObjChildren;
  std::map<TStageObjectId, TStageObjectId> m_columnObjParents;
  mutable std::unique_ptr<StageObjectsData> m_data;
  bool m_onlyColumns;
  std::vector<TFxP> m_heldFxs;  // the owners of the ports and the column fxs

public:
  DeleteColumnsUndo(const std::set<int> &indices, bool onlyColumns)
      : m_indices(indices), m_data(columnCmdStoreAsTheyAre(indices)), m_onlyColumns(onlyColumns) {
    TXsheet *xsh                = currentXsheet();
    const TFxSet *internal      = xsh->getFxDag()->getInternalFxs();
    TStageObjectTree *tree      = xsh->getStageObjectTree();
    for (int index : m_indices) {
      TXshColumn *column = xsh->getColumn(index);
      if (!column) continue;
      if (TFx *fx = column->getFx()) {
        for (int c = 0; c < fx->getOutputConnectionCount(); ++c) {
          TFxPort *port = fx->getOutputConnection(c);
          if (!internal->containsFx(port->getOwnerFx())) continue;
          m_columnFxLinks[port] = fx;
          m_heldFxs.push_back(fx);
          m_heldFxs.push_back(port->getOwnerFx());
        }
      }
      const TStageObjectId id = TStageObjectId::ColumnId(index);
      TStageObject *object    = xsh->getStageObject(id);
      for (int i = 0; i < tree->getStageObjectCount(); ++i) {
        TStageObject *other = tree->getStageObject(i);
        if (other != object && other->getParent() == id)
          m_columnObjChildren[id].push_back(other->getId());
      }
      m_columnObjParents[id] = object->getParent();
    }
  }

  int getSize() const override { return sizeof(*this); }
  void redo() const override {
    m_data.reset(columnCmdStoreAsTheyAre(m_indices));
    std::set<int> indices = m_indices;
    deleteColumnsWithoutUndo(&indices, m_onlyColumns);
  }
  void undo() const override {
    resetColumns(m_data.get(), m_indices, m_columnFxLinks, m_columnObjParents,
                 m_columnObjChildren);
    m_data.reset();
  }
  QString getHistoryString() override {
    return QObject::tr("Delete Column :  ") + columnCmdListText(m_indices);
  }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

void copyColumns_internal(const std::set<int> &indices) {
  TXsheet *xsh           = currentXsheet();
  StageObjectsData *data = new StageObjectsData();
  const int flags = StageObjectsData::eDoClone | StageObjectsData::eResetFxDagPositions;
  data->storeColumns(indices, xsh, flags);
  data->storeColumnFxs(indices, xsh, flags);
  QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

// Pasted columns take fresh folder ids: those of a pasted folder stay in it
// under its new id, and the whole block joins the folders of the column to
// its left (none at index 0).
void columnCmdRestackPastedFolders(TXsheet *xsh, const std::set<int> &indices) {
  QStack<int> base;
  if (TXshColumn *left = xsh->getColumn(*indices.begin() - 1)) base = left->getFolderIdStack();
  std::vector<std::pair<int, int>> met;  // stored id, fresh id; outermost first
  std::vector<int> folders;
  for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
    TXshColumn *column = xsh->getColumn(*it);
    if (!column) continue;
    QStack<int> stack = base;
    for (const auto &folder : met)
      if (column->isContainedInFolder(folder.first)) stack.push(folder.second);
    column->setFolderIdStack(stack);
    if (TXshFolderColumn *folder = column->getFolderColumn()) {
      const int stored = folder->getFolderColumnFolderId();
      const int fresh  = xsh->getNewFolderId();
      folder->setFolderColumnFolderId(fresh);
      met.emplace_back(stored, fresh);
      folders.push_back(*it);
    }
  }
  // Expanded, with the fans showing the members again.
  for (int index : folders) xsh->openCloseFolder(index, true);
}

}  // namespace

namespace ColumnCmd {

bool canRemoveFx(const std::set<TFx *> &leaves, TFx *fx) {
  bool fed = false;
  for (int p = 0; p < fx->getInputPortCount(); ++p) {
    TFx *input = fx->getInputPort(p)->getFx();
    if (!input) continue;
    if (!leaves.count(input) && !canRemoveFx(leaves, input)) return false;
    fed = true;
  }
  return fed;
}

KeptColumn::KeptColumn(int index) : m_index(index) {
  TXsheet *xsh = currentXsheet();
  m_column     = xsh->getColumn(index);
  const TStageObjectId id = TStageObjectId::ColumnId(index);
  if (TStageObject *object = xsh->getStageObjectTree()->getStageObject(id, false)) {
    m_params.reset(object->getParams());
    for (TStageObject *child : object->getChildren()) m_children.push_back(child->getId());
  }
  if (m_column && m_column->getFx())
    m_fxWasTerminal = xsh->getFxDag()->getTerminalFxs()->containsFx(m_column->getFx());
}

KeptColumn::~KeptColumn() {}

void KeptColumn::remove() const { currentXsheet()->removeColumn(m_index); }

void KeptColumn::putBack() const {
  TXsheet *xsh = currentXsheet();
  if (!m_column) return;
  xsh->insertColumn(m_index, m_column.getPointer());
  if (m_column->getFx() && !m_fxWasTerminal) xsh->getFxDag()->removeFromXsheet(m_column->getFx());
  if (m_params) {
    const TStageObjectId id = TStageObjectId::ColumnId(m_index);
    xsh->getStageObject(id)->assignParams(m_params.get());
    for (const TStageObjectId &child : m_children) xsh->getStageObject(child)->setParent(id);
  }
}

void deleteColumn(int index, bool onlyColumns) {
  std::set<int> indices{index};
  deleteColumns(indices, onlyColumns, false);
}

void deleteColumns(std::set<int> &indices, bool onlyColumns, bool withoutUndo) {
  indices.erase(indices.begin(), indices.lower_bound(0));
  if (indices.empty() || !currentXsheet()) return;
  if (!withoutUndo) TUndoManager::manager()->add(new DeleteColumnsUndo(indices, onlyColumns));
  deleteColumnsWithoutUndo(&indices, onlyColumns);
  setSceneDirty();
}

void renameAfterLevel(int index, const TXshLevel *level) {
  if (!level) return;
  TStageObjectCmd::rename(TStageObjectId::ColumnId(index),
                          QString::fromStdWString(level->getName()).toStdString(),
                          app()->getCurrentXsheet());
}

void copyColumns(const std::set<int> &indices) {
  if (indices.empty() || !currentXsheet()) return;
  copyColumns_internal(indices);
}

void pasteColumns(std::set<int> &indices, const StageObjectsData *data) {
  TXsheet *xsh = currentXsheet();
  if (!data) data = dynamic_cast<const StageObjectsData *>(QApplication::clipboard()->mimeData());
  if (!xsh || !data || data->isEmpty()) {
    indices.clear();
    return;
  }
  if (data->checkCircularReferences(xsh)) {
    RkGui::error(
        QObject::tr("It is not possible to paste the columns: there is a circular reference."));
    indices.clear();
    return;
  }
  std::list<int> splineIds;
  QMap<TStageObjectId, TStageObjectId> idTable;
  QMap<TFx *, TFx *> fxTable;
  data->restoreObjects(indices, splineIds, xsh, StageObjectsData::eDoClone, idTable, fxTable,
                       TConst::nowhere);
  notifyColumnsChanged();
  if (TXsheetColumnChangeObserver *observer = xsh->getObserver()) {
    observer->onFxAdded(std::vector<TFx *>(fxTable.begin(), fxTable.end()));
    for (const TStageObjectId &id : idTable) observer->onStageObjectAdded(id);
  }
  columnCmdRestackPastedFolders(xsh, indices);
  TUndoManager::manager()->add(new PasteColumnsUndo(indices));
  setSceneDirty();
}

void addConvertToVectorUndo(std::set<int> &newColumnIndices) {
  TUndoManager::manager()->add(new ConvertToVectorUndo(newColumnIndices));
}

}  // namespace ColumnCmd
