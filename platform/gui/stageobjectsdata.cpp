#include "stageobjectsdata.h"

#include "fxdag.h"
#include "tcolumnfx.h"
#include "tfxport.h"
#include "tstageobjecttree.h"
#include "txshcellcolumn.h"
#include "txshchildlevel.h"
#include "txsheet.h"
#include "txshfoldercolumn.h"
#include "txshlevel.h"

#include <algorithm>
#include <functional>

namespace {

// Links the copies as their originals are linked among themselves.
void stageDataLinkLikeOriginals(const std::vector<TFx *> &originals,
                                const std::vector<TFx *> &copies) {
  for (size_t j = 0; j < originals.size(); ++j) {
    if (!copies[j] || copies[j] == originals[j]) continue;
    for (TFx *linked = originals[j]->getLinkedFx(); linked != originals[j];
         linked = linked->getLinkedFx())
      for (size_t i = 0; i < j; ++i)
        if (originals[i] == linked && copies[i] && copies[i] != originals[i])
          copies[j]->linkParams(copies[i]);
  }
}

TFx *stageDataCopyFx(TFx *fx) {
  TFx *copy = fx->clone(false);
  if (copy) copy->setName(fx->getName());
  return copy;
}

typedef std::map<TStageObjectSpline *, TStageObjectSpline *> StageDataSplineMap;

// The spline a restored object follows: the kept one while the tree still
// holds it (or when it may be used itself), else a copy added to the tree.
TStageObjectSpline *stageDataRestoreSpline(TStageObjectTree *tree, TStageObjectSpline *spline,
                                           bool doClone, StageDataSplineMap &done,
                                           std::list<int> &restoredSplineIds) {
  if (!spline) return nullptr;
  auto it = done.find(spline);
  if (it != done.end()) return it->second;
  TStageObjectSpline *target = spline;
  if (!tree->containsSpline(spline)) {
    if (doClone) target = spline->clone();
    tree->insertSpline(target);
    restoredSplineIds.push_back(target->getId());
  }
  done[spline] = target;
  return target;
}

}  // namespace

StageObjectsData::StageObjectsData() {}

StageObjectsData::~StageObjectsData() {}

StageObjectsData *StageObjectsData::clone() const {
  StageObjectsData *data = new StageObjectsData();
  data->m_columns        = m_columns;
  for (ColumnRecord &record : data->m_columns)
    if (record.m_column)
      if (TXshColumn *copy = record.m_column->clone()) record.m_column = copy;
  data->m_pegbars     = m_pegbars;
  data->m_objects     = m_objects;
  data->m_pegbarsKept = m_pegbarsKept;
  data->m_fxs         = m_fxs;
  std::vector<TFx *> originals, copies;
  for (FxRecord &record : data->m_fxs) {
    originals.push_back(record.m_fx.getPointer());
    if (TFx *copy = stageDataCopyFx(record.m_fx.getPointer())) record.m_fx = copy;
    // A copy takes no port of an effect that stays, nor its links.
    record.m_outputs.clear();
    record.m_linkedTo = TFxP();
    copies.push_back(record.m_fx.getPointer());
  }
  stageDataLinkLikeOriginals(originals, copies);
  return data;
}

void StageObjectsData::storeColumns(const std::set<int> &indices, TXsheet *xsh, int fxFlags) {
  storeColumnRecords(indices, xsh, fxFlags, !(fxFlags & eNoPegbars));
}

void StageObjectsData::storeColumnRecords(const std::set<int> &indices, TXsheet *xsh,
                                          int fxFlags, bool keepPegbars) {
  TStageObjectTree *tree = xsh->getStageObjectTree();
  const bool doClone     = fxFlags & eDoClone;
  if (!keepPegbars) m_pegbarsKept = false;
  for (int index : indices) {
    ColumnRecord record;
    record.m_index     = index;
    TXshColumn *column = xsh->getColumn(index);
    if (column) {
      TXshColumn *copy = doClone ? column->clone() : nullptr;
      record.m_column  = copy ? copy : column;
      if (TFx *fx = column->getFx()) {
        record.m_terminal = xsh->getFxDag()->getTerminalFxs()->containsFx(fx);
        record.m_sourceFx = fx;
        if (TZeraryColumnFx *zerary = dynamic_cast<TZeraryColumnFx *>(fx))
          record.m_sourceZeraryFx = zerary->getZeraryFx();
      }
      if (TXshFolderColumn *folder = column->getFolderColumn())
        record.m_expanded = folder->isExpanded();
    }
    TStageObject *object = tree->getStageObject(TStageObjectId::ColumnId(index), false);
    if (object) {
      record.m_params.reset(object->getParams());
      if (TStageObjectSpline *spline = object->getSpline())
        record.m_spline = doClone ? spline->clone() : spline;
      // The pegbars it hangs from, so that they can come back where missing.
      for (TStageObjectId parent = object->getParent(); keepPegbars && parent.isPegbar();) {
        TStageObject *pegbar = tree->getStageObject(parent, false);
        if (!pegbar) break;
        auto known = std::find_if(m_pegbars.begin(), m_pegbars.end(),
                                  [parent](const PegbarRecord &r) { return r.m_id == parent; });
        if (known == m_pegbars.end()) {
          PegbarRecord kept;
          kept.m_id = parent;
          kept.m_params.reset(pegbar->getParams());
          kept.m_params->m_spline = nullptr;  // pegbars come back on their own paths
          m_pegbars.push_back(kept);
        }
        parent = pegbar->getParent();
      }
    }
    m_columns.push_back(std::move(record));
  }
}

std::map<TFx *, int> StageObjectsData::lastColumnLeaves(const std::set<int> &indices,
                                                        TXsheet *xsh) const {
  std::map<TFx *, int> leaves;
  int ordinal = int(m_columns.size()) - int(indices.size());
  for (int index : indices) {
    TXshColumn *column = xsh->getColumn(index);
    if (column && column->getFx() && ordinal >= 0) leaves[column->getFx()] = ordinal;
    ++ordinal;
  }
  return leaves;
}

void StageObjectsData::storeColumnFxs(const std::set<int> &indices, TXsheet *xsh, int fxFlags) {
  // The fx of each column just stored, with its record's position.
  const std::map<TFx *, int> leaves = lastColumnLeaves(indices, xsh);

  // An effect depends on the columns alone when it has a connected input and
  // every connected input is one of their fxs or such an effect.
  std::map<TFx *, bool> known;
  std::function<bool(TFx *)> dependsOnColumns = [&](TFx *fx) {
    auto it = known.find(fx);
    if (it != known.end()) return it->second;
    bool seen = false, only = true;
    for (int p = 0; p < fx->getInputPortCount() && only; ++p) {
      TFx *input = fx->getInputPort(p)->getFx();
      if (!input) continue;
      seen = true;
      if (!leaves.count(input) && !dependsOnColumns(input)) only = false;
    }
    return known[fx] = seen && only;
  };

  const TFxSet *internal = xsh->getFxDag()->getInternalFxs();
  std::vector<TFx *> kept;
  for (int i = 0; i < internal->getFxCount(); ++i)
    if (dependsOnColumns(internal->getFx(i))) kept.push_back(internal->getFx(i));
  storeFxRecords(kept, leaves, xsh, fxFlags);
}

void StageObjectsData::storeFxRecords(const std::vector<TFx *> &kept,
                                      const std::map<TFx *, int> &leaves, TXsheet *xsh,
                                      int fxFlags) {
  const TFxSet *terminal = xsh->getFxDag()->getTerminalFxs();
  const bool doClone     = fxFlags & eDoClone;
  const int first        = int(m_fxs.size());
  std::vector<TFx *> copies;
  for (TFx *fx : kept) {
    FxRecord record;
    TFx *copy         = doClone ? stageDataCopyFx(fx) : nullptr;
    record.m_fx       = copy ? copy : fx;
    record.m_source   = fx;
    record.m_terminal = terminal->containsFx(fx);
    copies.push_back(record.m_fx.getPointer());
    for (int p = 0; p < fx->getInputPortCount(); ++p) {
      TFx *input = fx->getInputPort(p)->getFx();
      if (!input) continue;
      auto leaf = leaves.find(input);
      if (leaf != leaves.end()) {
        record.m_inputs.push_back({p, true, leaf->second});
        continue;
      }
      auto source = std::find(kept.begin(), kept.end(), input);
      if (source != kept.end())
        record.m_inputs.push_back({p, false, first + int(source - kept.begin())});
    }
    if (!doClone) {
      for (TFx *linked = fx->getLinkedFx(); linked != fx; linked = linked->getLinkedFx())
        if (std::find(kept.begin(), kept.end(), linked) == kept.end()) {
          record.m_linkedTo = linked;
          break;
        }
      for (int c = 0; c < fx->getOutputConnectionCount(); ++c) {
        TFxPort *port = fx->getOutputConnection(c);
        TFx *owner    = port ? port->getOwnerFx() : nullptr;
        if (!owner || std::find(kept.begin(), kept.end(), owner) != kept.end()) continue;
        for (int p = 0; p < owner->getInputPortCount(); ++p)
          if (owner->getInputPort(p) == port) record.m_outputs.emplace_back(TFxP(owner), p);
      }
    }
    m_fxs.push_back(std::move(record));
  }
  stageDataLinkLikeOriginals(kept, copies);
}

void StageObjectsData::storeObjects(const QList<TStageObjectId> &ids, TXsheet *xsh, int fxFlags) {
  std::set<int> indices;
  for (const TStageObjectId &id : ids)
    if (id.isColumn() && id.getIndex() >= 0) indices.insert(id.getIndex());
  storeColumnRecords(indices, xsh, fxFlags, false);

  TStageObjectTree *tree = xsh->getStageObjectTree();
  for (const TStageObjectId &id : ids) {
    if (!id.isPegbar() && !id.isCamera()) continue;
    TStageObject *object = tree->getStageObject(id, false);
    const bool known     = std::any_of(m_objects.begin(), m_objects.end(),
                                       [id](const ObjectRecord &r) { return r.m_id == id; });
    if (!object || known) continue;
    ObjectRecord record;
    record.m_id = id;
    record.m_params.reset(object->getParams());
    if (TStageObjectSpline *spline = object->getSpline())
      record.m_spline = (fxFlags & eDoClone) ? spline->clone() : spline;
    m_objects.push_back(std::move(record));
  }
}

void StageObjectsData::storeFxs(const std::set<TFx *> &fxs, TXsheet *xsh, int fxFlags) {
  // In the graph's order, so that the result does not depend on addresses.
  const TFxSet *internal = xsh->getFxDag()->getInternalFxs();
  std::vector<TFx *> kept;
  for (int i = 0; i < internal->getFxCount(); ++i) {
    TFx *fx = internal->getFx(i);
    if (fxs.count(fx) && !dynamic_cast<TColumnFx *>(fx) && !dynamic_cast<TXsheetFx *>(fx) &&
        !dynamic_cast<TOutputFx *>(fx))
      kept.push_back(fx);
  }
  // Any kept column may feed them.
  std::map<TFx *, int> leaves;
  for (size_t k = 0; k < m_columns.size(); ++k) {
    TXshColumn *column = xsh->getColumn(m_columns[k].m_index);
    if (column && column->getFx()) leaves[column->getFx()] = int(k);
  }
  storeFxRecords(kept, leaves, xsh, fxFlags);
}

std::vector<TStageObjectId> StageObjectsData::restoreObjects(std::set<int> &indices,
                                                             std::list<int> &restoredSplineIds,
                                                             TXsheet *xsh, int fxFlags,
                                                             const TPointD &pos) const {
  QMap<TStageObjectId, TStageObjectId> idTable;
  QMap<TFx *, TFx *> fxTable;
  return restoreObjects(indices, restoredSplineIds, xsh, fxFlags, idTable, fxTable, pos);
}

std::vector<TStageObjectId> StageObjectsData::restoreObjects(
    std::set<int> &indices, std::list<int> &restoredSplineIds, TXsheet *xsh, int fxFlags,
    QMap<TStageObjectId, TStageObjectId> &idTable, QMap<TFx *, TFx *> &fxTable,
    const TPointD &) const {
  const bool doClone = fxFlags & eDoClone;
  std::vector<int> targets;
  if (indices.size() == m_columns.size())
    targets.assign(indices.begin(), indices.end());
  else {
    const int first = indices.empty() ? xsh->getColumnCount() : std::max(0, *indices.begin());
    for (size_t k = 0; k < m_columns.size(); ++k) targets.push_back(first + int(k));
  }
  indices = std::set<int>(targets.begin(), targets.end());

  TStageObjectTree *tree = xsh->getStageObjectTree();
  StageDataSplineMap splines;
  std::vector<TStageObjectId> restored;
  std::vector<TXshColumn *> restoredColumns(m_columns.size(), nullptr);
  for (size_t k = 0; k < m_columns.size(); ++k) {
    const int index            = targets[k];
    const ColumnRecord &record = m_columns[k];
    TXshColumn *column         = record.m_column.getPointer();
    if (column && (doClone || column->getXsheet())) {
      if (TXshColumn *copy = column->clone()) column = copy;
    }
    if (column && column->getXsheet()) column = nullptr;  // still in a sheet, cannot be copied
    if (column) {
      xsh->insertColumn(index, column);
      if (!record.m_terminal && column->getFx())
        xsh->getFxDag()->removeFromXsheet(column->getFx());
    } else
      xsh->insertColumn(index);
    restoredColumns[k] = column;

    const TStageObjectId id = TStageObjectId::ColumnId(index);
    idTable[TStageObjectId::ColumnId(record.m_index)] = id;
    if (record.m_sourceFx && column && column->getFx()) {
      fxTable[record.m_sourceFx] = column->getFx();
      TZeraryColumnFx *zerary = dynamic_cast<TZeraryColumnFx *>(column->getFx());
      if (record.m_sourceZeraryFx && zerary && zerary->getZeraryFx())
        fxTable[record.m_sourceZeraryFx] = zerary->getZeraryFx();
    }
    if (record.m_params) {
      TStageObjectParams params = *record.m_params;
      params.m_parentId         = TStageObjectId::NoneId;  // set below, once all are in
      params.m_spline           = stageDataRestoreSpline(tree, record.m_spline.getPointer(),
                                                         doClone, splines, restoredSplineIds);
      xsh->getStageObject(id)->assignParams(&params);
    }
    restored.push_back(id);
  }

  // Kept pegbars and cameras: under their own ids where free.
  for (const ObjectRecord &record : m_objects) {
    TStageObjectId id = record.m_id;
    for (int i = 0; tree->getStageObject(id, false); ++i)
      id = record.m_id.isCamera() ? TStageObjectId::CameraId(i) : TStageObjectId::PegbarId(i);
    TStageObjectParams params = *record.m_params;
    params.m_parentId         = TStageObjectId::NoneId;
    params.m_spline           = stageDataRestoreSpline(tree, record.m_spline.getPointer(), doClone,
                                                       splines, restoredSplineIds);
    xsh->getStageObject(id)->assignParams(&params);
    idTable[record.m_id] = id;
    restored.push_back(id);
  }

  for (size_t k = 0; k < m_columns.size(); ++k) {
    const ColumnRecord &record = m_columns[k];
    if (!record.m_params) continue;
    const TStageObjectId parent =
        restoredParent(xsh, record.m_params->m_parentId, targets, &idTable);
    if (!parent.isNone())
      xsh->getStageObject(TStageObjectId::ColumnId(targets[k]))->setParent(parent);
  }
  for (const ObjectRecord &record : m_objects) {
    const TStageObjectId parent =
        restoredParent(xsh, record.m_params->m_parentId, targets, &idTable);
    if (!parent.isNone()) xsh->getStageObject(idTable.value(record.m_id))->setParent(parent);
  }
  // Folded folders hide their members again.
  for (size_t k = 0; k < m_columns.size(); ++k)
    if (restoredColumns[k] && restoredColumns[k]->getFolderColumn() && !m_columns[k].m_expanded)
      xsh->openCloseFolder(targets[k], false);

  restoreFxs(xsh, fxFlags, restoredColumns, &fxTable);
  return restored;
}

TStageObjectId StageObjectsData::restoredParent(
    TXsheet *xsh, const TStageObjectId &parent, const std::vector<int> &targets,
    QMap<TStageObjectId, TStageObjectId> *idTable) const {
  const bool keptObject = std::any_of(m_objects.begin(), m_objects.end(),
                                      [parent](const ObjectRecord &r) { return r.m_id == parent; });
  if (keptObject && idTable && idTable->contains(parent)) return idTable->value(parent);
  if (parent.isPegbar() || parent.isCamera()) {
    if (parent.isPegbar()) restorePegbar(xsh, parent, targets, idTable);
    // Without the pegbars, one the sheet lacks is not made up empty.
    if (m_pegbarsKept || xsh->getStageObjectTree()->getStageObject(parent, false)) return parent;
    return TStageObjectId::TableId;
  }
  if (!parent.isColumn()) return parent;
  const int stored = parent.getIndex();
  for (size_t k = 0; k < m_columns.size(); ++k)
    if (m_columns[k].m_index == stored) return TStageObjectId::ColumnId(targets[k]);
  // A column not kept: where it went once the kept columns were inserted.
  int index = stored;
  for (int target : targets)
    if (target <= index) ++index;
  return xsh->getColumn(index) ? TStageObjectId::ColumnId(index) : TStageObjectId::TableId;
}

void StageObjectsData::restorePegbar(TXsheet *xsh, const TStageObjectId &id,
                                     const std::vector<int> &targets,
                                     QMap<TStageObjectId, TStageObjectId> *idTable) const {
  if (xsh->getStageObjectTree()->getStageObject(id, false)) return;
  auto record = std::find_if(m_pegbars.begin(), m_pegbars.end(),
                             [id](const PegbarRecord &r) { return r.m_id == id; });
  if (record == m_pegbars.end()) return;
  TStageObject *pegbar      = xsh->getStageObject(id);
  TStageObjectParams params = *record->m_params;
  params.m_parentId         = TStageObjectId::NoneId;
  pegbar->assignParams(&params);
  if (idTable) (*idTable)[id] = id;
  const TStageObjectId parent =
      restoredParent(xsh, record->m_params->m_parentId, targets, idTable);
  if (!parent.isNone()) pegbar->setParent(parent);
}

void StageObjectsData::restoreFxs(TXsheet *xsh, int fxFlags,
                                  const std::vector<TXshColumn *> &columns,
                                  QMap<TFx *, TFx *> *fxTable) const {
  const bool doClone = fxFlags & eDoClone;
  FxDag *dag         = xsh->getFxDag();
  std::vector<TFx *> originals, fxs;
  for (const FxRecord &record : m_fxs) {
    TFx *fx = record.m_fx.getPointer();
    originals.push_back(fx);
    if (doClone || dag->getInternalFxs()->containsFx(fx)) {
      TFx *copy = stageDataCopyFx(fx);
      if (copy) {
        const std::string type = copy->getFxType();
        dag->assignUniqueId(copy, type.empty() ? std::string("fx") : type);
        fx = copy;
      } else if (dag->getInternalFxs()->containsFx(fx))
        fx = nullptr;  // a kind that cannot be copied and is still in the graph
    }
    fxs.push_back(fx);
    if (fxTable && fx) (*fxTable)[record.m_source ? record.m_source : originals.back()] = fx;
  }
  stageDataLinkLikeOriginals(originals, fxs);

  for (size_t j = 0; j < m_fxs.size(); ++j) {
    TFx *fx = fxs[j];
    if (!fx) continue;
    const TFxP hold(fx);
    const FxRecord &record = m_fxs[j];
    for (const FxInput &input : record.m_inputs) {
      TFx *source = nullptr;
      if (input.m_fromColumn) {
        TXshColumn *column = columns[size_t(input.m_source)];
        source             = column ? column->getFx() : nullptr;
      } else
        source = fxs[size_t(input.m_source)];
      TFxPort *port = fx->getInputPort(input.m_port);
      if (port && source) port->setFx(source);
    }
    dag->getInternalFxs()->addFx(fx);
    dag->assignGrammar(fx);  // an effect carried from another sheet names this one's objects
    if (record.m_terminal) dag->addToXsheet(fx);
    // The very effect goes back into the ports that took it and to the
    // effects it was linked to; a copy takes nothing of an effect that stays.
    if (fx != record.m_fx.getPointer()) continue;
    for (const auto &output : record.m_outputs) {
      TFxPort *port = output.first->getInputPort(output.second);
      if (port && !port->getFx()) port->setFx(fx);
    }
    if (record.m_linkedTo.getPointer() && fx->getLinkedFx() == fx)
      fx->linkParams(record.m_linkedTo.getPointer());
  }
}

bool StageObjectsData::checkCircularReferences(TXsheet *xsh) const {
  for (const ColumnRecord &record : m_columns) {
    TXshCellColumn *cells = record.m_column ? record.m_column->getCellColumn() : nullptr;
    if (!cells) continue;
    std::vector<TXshLevel *> levels;
    cells->getLevels(levels);
    for (TXshLevel *level : levels)
      if (TXshChildLevel *child = level->getChildLevel())
        if (xsh->checkCircularReferences(child->getXsheet())) return true;
  }
  return false;
}
