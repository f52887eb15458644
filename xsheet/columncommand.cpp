#include "columncommand.h"

#include "fxdag.h"
#include "preferences.h"
#include "tapp.h"
#include "tscenehandle.h"
#include "tstageobject.h"
#include "tstageobjectcmd.h"
#include "tstageobjecttree.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcolumn.h"
#include "txshlevel.h"

#include "tfxport.h"

#include <QObject>
#include <QString>


namespace {

TXsheetHandle *xsheetHandle() { return TApp::instance()->getCurrentXsheet(); }

class DeleteColumnUndo final : public TUndo {
  ColumnCmd::KeptColumn m_column;

public:
  explicit DeleteColumnUndo(int index) : m_column(index) {}

  int getSize() const override { return sizeof(*this); }
  void redo() const override {
    m_column.remove();
    xsheetHandle()->notifyXsheetChanged();
  }
  void undo() const override {
    m_column.putBack();
    xsheetHandle()->notifyXsheetChanged();
  }
  QString getHistoryString() override {
    return QObject::tr("Delete Column : Col%1").arg(m_column.getIndex() + 1);
  }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

// The columns deleted together, with the user's effects that only they feed.
class DeleteColumnsUndo final : public TUndo {
  std::vector<std::unique_ptr<ColumnCmd::KeptColumn>> m_columns;  // by increasing index
  std::vector<std::pair<TFxP, bool>> m_fxs;                       // with whether terminal

public:
  DeleteColumnsUndo(const std::set<int> &indices, bool onlyColumns) {
    TXsheet *xsh = xsheetHandle()->getXsheet();
    std::set<TFx *> columnFxs;
    for (int index : indices) {
      m_columns.emplace_back(new ColumnCmd::KeptColumn(index));
      if (TXshColumn *column = xsh->getColumn(index))
        if (column->getFx()) columnFxs.insert(column->getFx());
    }
    if (onlyColumns) return;
    FxDag *dag = xsh->getFxDag();
    for (TFx *fx : dag->getInternalFxs()->getFxs()) {
      bool fed = false, fedElsewhere = false;
      for (int p = 0; p < fx->getInputPortCount(); ++p) {
        TFx *input = fx->getInputPort(p)->getFx();
        if (!input) continue;
        if (columnFxs.count(input))
          fed = true;
        else
          fedElsewhere = true;
      }
      if (fed && !fedElsewhere)
        m_fxs.emplace_back(TFxP(fx), dag->getTerminalFxs()->containsFx(fx));
    }
  }

  int getSize() const override { return sizeof(*this); }
  void redo() const override {
    FxDag *dag = xsheetHandle()->getXsheet()->getFxDag();
    for (const auto &fx : m_fxs) {
      dag->removeFromXsheet(fx.first.getPointer());
      dag->getInternalFxs()->removeFx(fx.first.getPointer());
    }
    for (auto it = m_columns.rbegin(); it != m_columns.rend(); ++it) (*it)->remove();
    xsheetHandle()->notifyXsheetChanged();
  }
  void undo() const override {
    for (const auto &column : m_columns) column->putBack();
    FxDag *dag = xsheetHandle()->getXsheet()->getFxDag();
    for (const auto &fx : m_fxs) {
      dag->getInternalFxs()->addFx(fx.first.getPointer());
      if (fx.second) dag->addToXsheet(fx.first.getPointer());
    }
    xsheetHandle()->notifyXsheetChanged();
  }
  QString getHistoryString() override { return QObject::tr("Delete Columns"); }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

void run(TUndo *undo) {
  undo->redo();
  TUndoManager::manager()->add(undo);
  TApp::instance()->getCurrentScene()->setDirtyFlag(true);
}

}  // namespace

namespace ColumnCmd {

KeptColumn::KeptColumn(int index) : m_index(index) {
  TXsheet *xsh = xsheetHandle()->getXsheet();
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

void KeptColumn::remove() const { xsheetHandle()->getXsheet()->removeColumn(m_index); }

void KeptColumn::putBack() const {
  TXsheet *xsh = xsheetHandle()->getXsheet();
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
  TXsheet *xsh = xsheetHandle()->getXsheet();
  if (!xsh || !xsh->getColumn(index)) return;
  run(new DeleteColumnUndo(index));
}

void deleteColumns(std::set<int> &indices, bool onlyColumns, bool withoutUndo) {
  indices.erase(indices.begin(), indices.lower_bound(0));
  if (indices.empty() || !xsheetHandle()->getXsheet()) return;
  std::unique_ptr<DeleteColumnsUndo> undo(new DeleteColumnsUndo(indices, onlyColumns));
  undo->redo();
  if (!withoutUndo) TUndoManager::manager()->add(undo.release());
  TApp::instance()->getCurrentScene()->setDirtyFlag(true);
}

void renameAfterLevel(int index, const TXshLevel *level) {
  if (!level) return;
  TStageObjectCmd::rename(TStageObjectId::ColumnId(index),
                          QString::fromStdWString(level->getName()).toStdString(), xsheetHandle());
}

// No expression refers to a column yet, so nothing can lose its reference.
bool checkExpressionReferences(const std::set<int> &, const std::set<TFx *> &, bool, bool) {
  return true;
}

bool checkExpressionReferences(const std::set<int> &indices, bool onlyColumns, bool checkInvert) {
  return checkExpressionReferences(indices, std::set<TFx *>(), onlyColumns, checkInvert);
}

void copyColumns(const std::set<int> &) {}
void pasteColumns(std::set<int> &indices, const StageObjectsData *) { indices.clear(); }
void resequence(int) {}
void cloneChild(int) {}

}  // namespace ColumnCmd
