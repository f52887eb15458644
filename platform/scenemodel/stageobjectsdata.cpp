#include "stageobjectsdata.h"

#include "fxdag.h"
#include "tfxport.h"
#include "tstageobjecttree.h"
#include "txsheet.h"

#include <algorithm>

StageObjectsData::StageObjectsData() {}

StageObjectsData::~StageObjectsData() {}

void StageObjectsData::storeColumns(const std::set<int> &indices, TXsheet *xsh, int fxFlags) {
  for (int index : indices) {
    ColumnRecord record;
    TXshColumn *column = xsh->getColumn(index);
    if (column) {
      // A kind that cannot be copied is kept as the very object: it is only
      // put back while the sheet no longer holds it.
      TXshColumn *copy = column->clone();
      record.m_column  = copy ? copy : column;
      if (TFx *fx = column->getFx())
        record.m_terminal = xsh->getFxDag()->getTerminalFxs()->containsFx(fx);
    }
    if (TStageObject *object =
            xsh->getStageObjectTree()->getStageObject(TStageObjectId::ColumnId(index), false)) {
      record.m_params.reset(object->getParams());
      record.m_spline = record.m_params->m_spline;
    }
    m_columns.push_back(std::move(record));
  }
}

void StageObjectsData::storeColumnFxs(const std::set<int> &indices, TXsheet *xsh, int fxFlags) {
  // Which kept column each stored column's fx stands for.
  std::vector<std::pair<TFx *, int>> columnFxs;
  int ordinal = int(m_columns.size()) - int(indices.size());
  for (int index : indices) {
    TXshColumn *column = xsh->getColumn(index);
    if (column && column->getFx() && ordinal >= 0) columnFxs.push_back({column->getFx(), ordinal});
    ++ordinal;
  }
  const TFxSet *internal = xsh->getFxDag()->getInternalFxs();
  const TFxSet *terminal = xsh->getFxDag()->getTerminalFxs();
  for (int i = 0; i < internal->getFxCount(); ++i) {
    TFx *fx = internal->getFx(i);
    FxRecord record;
    bool fedElsewhere = false;
    for (int p = 0; p < fx->getInputPortCount(); ++p) {
      TFx *input = fx->getInputPort(p)->getFx();
      if (!input) continue;
      auto it = std::find_if(columnFxs.begin(), columnFxs.end(),
                             [input](const std::pair<TFx *, int> &c) { return c.first == input; });
      if (it == columnFxs.end()) {
        fedElsewhere = true;
        break;
      }
      record.m_inputs.push_back({p, it->second});
    }
    if (fedElsewhere || record.m_inputs.empty()) continue;
    record.m_fx       = fx;
    record.m_terminal = terminal->containsFx(fx);
    m_fxs.push_back(std::move(record));
  }
}

std::vector<TStageObjectId> StageObjectsData::restoreObjects(const std::set<int> &indices,
                                                             std::list<int> &restoredSplineIds,
                                                             TXsheet *xsh, int fxFlags,
                                                             const TPointD *) const {
  std::vector<TStageObjectId> restored;
  std::vector<TXshColumn *> restoredColumns(m_columns.size(), nullptr);
  TStageObjectTree *tree = xsh->getStageObjectTree();
  size_t k               = 0;
  for (auto it = indices.begin(); it != indices.end() && k < m_columns.size(); ++it, ++k) {
    const int index            = *it;
    const ColumnRecord &record = m_columns[k];
    TXshColumn *column         = nullptr;
    if (record.m_column) {
      column = record.m_column.getPointer();
      if (column->getXsheet() || (fxFlags & eDoClone)) {
        TXshColumn *copy = column->clone();
        if (copy) column = copy;
      }
      if (column->getXsheet()) column = nullptr;  // still in a sheet, cannot be copied
    }
    if (column) {
      xsh->insertColumn(index, column);
      if (!record.m_terminal && column->getFx())
        xsh->getFxDag()->removeFromXsheet(column->getFx());
    } else
      xsh->insertColumn(index);
    restoredColumns[k] = column;

    const TStageObjectId id = TStageObjectId::ColumnId(index);
    if (record.m_params) {
      TStageObjectSpline *spline = record.m_spline.getPointer();
      const bool splineMissing   = spline && !tree->containsSpline(spline);
      xsh->getStageObject(id)->assignParams(record.m_params.get());
      if (splineMissing) restoredSplineIds.push_back(spline->getId());
    }
    restored.push_back(id);
  }

  FxDag *dag = xsh->getFxDag();
  for (const FxRecord &record : m_fxs) {
    TFxP fx = record.m_fx;
    if (fxFlags & eDoClone || dag->getInternalFxs()->containsFx(fx.getPointer())) {
      TFx *copy = fx->clone(false);
      if (copy)
        fx = copy;
      else if (dag->getInternalFxs()->containsFx(fx.getPointer()))
        continue;  // a kind that cannot be copied and is still in the graph
    }
    bool connected = false;
    for (const auto &input : record.m_inputs) {
      TXshColumn *column = input.second < int(restoredColumns.size())
                               ? restoredColumns[size_t(input.second)]
                               : nullptr;
      TFxPort *port = fx->getInputPort(input.first);
      if (!port || !column || !column->getFx()) continue;
      port->setFx(column->getFx());
      connected = true;
    }
    if (!connected) continue;
    dag->getInternalFxs()->addFx(fx.getPointer());
    if (record.m_terminal) dag->addToXsheet(fx.getPointer());
  }
  return restored;
}
