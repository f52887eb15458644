#include "expressionreferencemanager.h"

#include "cellcommandcontext.h"
#include "columncommand.h"

#include "dialogs.h"
#include "functiontreemodel.h"
#include "fxdag.h"
#include "keyframesetter.h"
#include "kravoscene.h"
#include "preferences.h"
#include "tcolumnfx.h"
#include "tdoublekeyframe.h"
#include "tdoubleparam.h"
#include "texpression.h"
#include "tfilepath.h"
#include "tfx.h"
#include "tfxport.h"
#include "tparamobserver.h"
#include "tstageobject.h"
#include "tstageobjecttree.h"
#include "txshcellcolumn.h"
#include "txshchildlevel.h"
#include "txshcolumn.h"

#include <QObject>

namespace {

const char *const exprRefPrefName = "modifyExpressionOnMovingReferences";

bool exprRefPreferenceOn() {
  return Preferences::instance()->isModifyExpressionOnMovingReferencesEnabled();
}

bool exprRefIsExpressionKey(const TDoubleKeyframe &key) {
  return key.m_type == TDoubleKeyframe::Expression || key.m_type == TDoubleKeyframe::SimilarShape;
}

// How expressions name a stage object: a phrase, the 1-based number (none for
// the table) and a dot.
int exprRefPhraseCount(const TStageObjectId &id) {
  if (id.isTable() || id.isCamera() || id.isPegbar()) return 2;
  return id.isColumn() ? 1 : 0;
}

std::string exprRefPhrase(const TStageObjectId &id, int index) {
  static const char *const phrases[4][2] = {
      {"table", "tab"}, {"col", "col"}, {"cam", "camera"}, {"peg", "pegbar"}};
  const int kind = id.isTable() ? 0 : id.isColumn() ? 1 : id.isCamera() ? 2 : 3;
  if (index >= exprRefPhraseCount(id)) index = 0;
  std::string phrase = phrases[kind][index];
  if (!id.isTable()) phrase += std::to_string(id.getIndex() + 1);
  return phrase + ".";
}

std::string exprRefPhrase(const TFx *fx) {
  return "fx." + QString::fromStdWString(toLower(fx->getFxId())).toStdString() + ".";
}

void exprRefGatherXsheets(TXsheet *xsh, QList<TXsheet *> &sheets) {
  if (!xsh || sheets.contains(xsh)) return;
  sheets.append(xsh);
  for (int c = 0; c < xsh->getColumnCount(); ++c) {
    if (xsh->isColumnEmpty(c)) continue;
    TXshColumn *column       = xsh->getColumn(c);
    TXshCellColumn *cellColumn = column ? column->getCellColumn() : nullptr;
    if (!cellColumn) continue;
    int start = 0, end = -1;
    cellColumn->getRange(start, end);
    for (int r = start; r <= end; ++r) {
      int r0 = r, r1 = r;
      if (!cellColumn->getLevelRange(r, r0, r1)) continue;
      if (TXshChildLevel *child = cellColumn->getCell(r).getChildLevel())
        exprRefGatherXsheets(child->getXsheet(), sheets);
      r = std::max(r, r1);
    }
  }
}

TXsheet *exprRefCurrentXsheet() {
  TXsheetHandle *handle = app()->getCurrentXsheet();
  return handle ? handle->getXsheet() : nullptr;
}

}  // namespace

class ExpressionReferenceManager::SheetObserver final : public TXsheetColumnChangeObserver {
  ExpressionReferenceManager *m_manager;
  TXsheet *m_xsh;  // compared and handed on only while the sheet calls

public:
  SheetObserver(ExpressionReferenceManager *manager, TXsheet *xsh)
      : m_manager(manager), m_xsh(xsh) {}
  void onChange(const TXsheetColumnChange &change) override {
    m_manager->columnsChanged(m_xsh, change);
  }
  void onFxAdded(const std::vector<TFx *> &fxs) override { m_manager->fxsAdded(m_xsh, fxs); }
  void onStageObjectAdded(TStageObjectId objId) override {
    m_manager->stageObjectAdded(m_xsh, objId);
  }
  bool isIgnored(TDoubleParam *param) override { return m_manager->ignoredIn(m_xsh, param); }
};

TXsheetColumnChangeObserver *ExpressionReferenceManager::observerOf(TXsheet *xsh) {
  std::unique_ptr<SheetObserver> &observer = m_sheetObservers[xsh];
  if (!observer) observer.reset(new SheetObserver(this, xsh));
  return observer.get();
}

ExpressionReferenceManager *ExpressionReferenceManager::instance() {
  static ExpressionReferenceManager *manager = new ExpressionReferenceManager();
  return manager;
}

ExpressionReferenceManager::ExpressionReferenceManager() : m_model(new FunctionTreeModel(this)) {}

ExpressionReferenceManager::~ExpressionReferenceManager() = default;

void ExpressionReferenceManager::init() {
  connect(app()->getCurrentScene(), &TSceneHandle::preferenceChanged, this,
          &ExpressionReferenceManager::onPreferenceChanged, Qt::UniqueConnection);
  onPreferenceChanged(exprRefPrefName);
}

QMap<TDoubleParam *, ExpressionReferenceMonitorInfo> &ExpressionReferenceManager::info(
    TXsheet *xsh) {
  if (!xsh) xsh = currentXsheet();
  return xsh->getExpRefMonitor()->info();
}

ExpressionReferenceMonitor *ExpressionReferenceManager::currentMonitor() {
  return currentXsheet()->getExpRefMonitor();
}

bool ExpressionReferenceManager::isMonitoring() const { return m_connected; }

// --- Records ---

ExpressionReferenceMonitorInfo &ExpressionReferenceManager::touchInfo(TDoubleParam *param,
                                                                      TXsheet *xsh) {
  QMap<TDoubleParam *, ExpressionReferenceMonitorInfo> &records = info(xsh);
  auto it = records.find(param);
  if (it != records.end() && m_observed.contains(param)) return it.value();
  // A record under the key of a curve that died belongs to no one: the
  // curve now at that address starts afresh.
  if (it != records.end()) it.value() = ExpressionReferenceMonitorInfo();
  param->addObserver(this);
  m_observed.insert(param);
  return records[param];
}

bool ExpressionReferenceManager::refreshParamsRef(TDoubleParam *curve, TXsheet *xsh) {
  QSet<int> colRef;
  QSet<TDoubleParam *> paramsRef;
  for (int k = 0; k < curve->getKeyframeCount(); ++k) {
    const TDoubleKeyframe key = curve->getKeyframe(k);
    if (!exprRefIsExpressionKey(key)) continue;
    TExpression expr;
    expr.setGrammar(curve->getGrammar());
    expr.setText(key.m_expressionText);
    referenceParams(expr, colRef, paramsRef);
  }
  if (!colRef.isEmpty() || !paramsRef.isEmpty()) {
    ExpressionReferenceMonitorInfo &record = touchInfo(curve, xsh);
    record.colRefMap()                     = colRef;
    record.paramRefMap()                   = paramsRef;
    return true;
  }
  info(xsh).remove(curve);
  return false;
}

void ExpressionReferenceManager::checkRef(TreeModel::Item *item, TXsheet *xsh) {
  if (FunctionTreeModel::Channel *channel = dynamic_cast<FunctionTreeModel::Channel *>(item)) {
    if (refreshParamsRef(channel->getParam(), xsh))
      touchInfo(channel->getParam(), xsh).name() = channel->getLongName();
    return;
  }
  for (int i = 0; i < item->getChildCount(); ++i) checkRef(item->getChild(i), xsh);
}

void ExpressionReferenceManager::gatherParams(TreeModel::Item *item,
                                              QList<TDoubleParam *> &paramSet) {
  if (FunctionTreeModel::Channel *channel = dynamic_cast<FunctionTreeModel::Channel *>(item)) {
    paramSet.append(channel->getParam());
    return;
  }
  for (int i = 0; i < item->getChildCount(); ++i) gatherParams(item->getChild(i), paramSet);
}

TreeModel::Item *ExpressionReferenceManager::findChannel(TDoubleParam *param,
                                                         TreeModel::Item *item) {
  if (FunctionTreeModel::Channel *channel = dynamic_cast<FunctionTreeModel::Channel *>(item))
    return channel->getParam() == param ? channel : nullptr;
  for (int i = 0; i < item->getChildCount(); ++i)
    if (TreeModel::Item *found = findChannel(param, item->getChild(i))) return found;
  return nullptr;
}

FunctionTreeModel::Channel *ExpressionReferenceManager::findChannelInModel(TDoubleParam *param) {
  for (int i = 0; i < m_model->getStageObjectsChannelCount(); ++i)
    if (TreeModel::Item *found = findChannel(param, m_model->getStageObjectChannel(i)))
      return static_cast<FunctionTreeModel::Channel *>(found);
  for (int i = 0; i < m_model->getFxsChannelCount(); ++i)
    if (TreeModel::Item *found = findChannel(param, m_model->getFxChannel(i)))
      return static_cast<FunctionTreeModel::Channel *>(found);
  return nullptr;
}

// --- Following the scene ---

QList<TXsheet *> ExpressionReferenceManager::getAllXsheets() const {
  QList<TXsheet *> sheets;
  KravoScene *scene = app()->getCurrentScene()->getScene();
  if (!scene) return sheets;
  exprRefGatherXsheets(scene->getTopXsheet(), sheets);
  // An open sub-xsheet is reached from the top one; this covers a sheet
  // made current on its own.
  exprRefGatherXsheets(exprRefCurrentXsheet(), sheets);
  return sheets;
}

void ExpressionReferenceManager::scanXsheet(TXsheet *xsh) {
  xsh->setObserver(observerOf(xsh));
  m_model->refreshData(xsh);
  xsh->getExpRefMonitor()->clearAll();
  for (int i = 0; i < m_model->getStageObjectsChannelCount(); ++i)
    checkRef(m_model->getStageObjectChannel(i), xsh);
  for (int i = 0; i < m_model->getFxsChannelCount(); ++i)
    checkRef(m_model->getFxChannel(i), xsh);
}

void ExpressionReferenceManager::refreshXsheetRefInfo(TXsheet *xsh) {
  if (!isMonitoring() || !xsh) return;
  scanXsheet(xsh);
  onXsheetSwitched();
}

void ExpressionReferenceManager::onXsheetSwitched() {
  TXsheet *xsh = exprRefCurrentXsheet();
  if (xsh) xsh->setObserver(observerOf(xsh));
  m_model->refreshData(xsh);
}

void ExpressionReferenceManager::onXsheetChanged() {
  TXsheet *xsh = exprRefCurrentXsheet();
  m_model->refreshData(xsh);
  if (!xsh) return;
  QList<TDoubleParam *> paramList;
  for (int i = 0; i < m_model->getStageObjectsChannelCount(); ++i)
    gatherParams(m_model->getStageObjectChannel(i), paramList);
  for (int i = 0; i < m_model->getFxsChannelCount(); ++i)
    gatherParams(m_model->getFxChannel(i), paramList);
  const QSet<TDoubleParam *> paramSet(paramList.begin(), paramList.end());

  QMap<TDoubleParam *, ExpressionReferenceMonitorInfo> &records = info(xsh);
  for (auto it = records.begin(); it != records.end();) {
    if (!paramSet.contains(it.key())) {
      it = records.erase(it);
      continue;
    }
    if (!it->ignored())
      for (TDoubleParam *ref : it->paramRefMap())
        if (!paramSet.contains(ref)) {
          it->ignored() = true;
          break;
        }
    ++it;
  }
  // Curves that came back (an undone deletion or collapse) have lost their
  // records with them: they are read again, as a scan would.
  for (TDoubleParam *curve : paramList) {
    if (records.contains(curve) || !refreshParamsRef(curve, xsh)) continue;
    if (FunctionTreeModel::Channel *channel = findChannelInModel(curve))
      touchInfo(curve, xsh).name() = channel->getLongName();
  }
}

void ExpressionReferenceManager::onSceneSwitched() {
  for (TXsheet *xsh : getAllXsheets()) scanXsheet(xsh);
  onXsheetSwitched();
}

void ExpressionReferenceManager::setMonitoring(bool on) {
  TSceneHandle *scene   = app()->getCurrentScene();
  TXsheetHandle *xsheet = app()->getCurrentXsheet();
  if (on) {
    if (!m_connected) {
      connect(scene, &TSceneHandle::sceneSwitched, this,
              &ExpressionReferenceManager::onSceneSwitched);
      connect(xsheet, &TXsheetHandle::xsheetSwitched, this,
              &ExpressionReferenceManager::onXsheetSwitched);
      connect(xsheet, &TXsheetHandle::xsheetChanged, this,
              &ExpressionReferenceManager::onXsheetChanged);
      m_connected = true;
    }
    onSceneSwitched();
    return;
  }
  if (m_connected) {
    disconnect(scene, &TSceneHandle::sceneSwitched, this,
               &ExpressionReferenceManager::onSceneSwitched);
    disconnect(xsheet, &TXsheetHandle::xsheetSwitched, this,
               &ExpressionReferenceManager::onXsheetSwitched);
    disconnect(xsheet, &TXsheetHandle::xsheetChanged, this,
               &ExpressionReferenceManager::onXsheetChanged);
    m_connected = false;
  }
  // Every observed curve is let go, also those recorded in sheets no
  // longer reachable; the records of every reachable sheet go.
  for (TDoubleParam *curve : m_observed) curve->removeObserver(this);
  m_observed.clear();
  for (TXsheet *xsh : getAllXsheets()) {
    xsh->getExpRefMonitor()->clearAll();
    if (xsh->getObserver() == observerOf(xsh)) xsh->setObserver(nullptr);
  }
  m_model->refreshData(nullptr);
}

void ExpressionReferenceManager::onPreferenceChanged(const QString &prefName) {
  if (prefName != exprRefPrefName) return;
  const bool on = exprRefPreferenceOn();
  if (!on && !m_connected) return;
  setMonitoring(on);
}

// --- Observers ---

void ExpressionReferenceManager::onChange(const TParamChange &change) {
  if (m_blockParamChange || !change.m_keyframeChanged || change.m_dragging) return;
  TDoubleParam *curve = dynamic_cast<TDoubleParam *>(change.m_param);
  if (!curve || !exprRefCurrentXsheet()) return;
  if (!refreshParamsRef(curve, nullptr)) return;
  ExpressionReferenceMonitorInfo &record = touchInfo(curve, nullptr);
  if (FunctionTreeModel::Channel *channel = findChannelInModel(curve))
    record.name() = channel->getLongName();
  if (record.ignored()) {
    RkGui::info(QObject::tr("Expression monitoring restarted: \"%1\"").arg(record.name()));
    record.ignored() = false;
  }
}

void ExpressionReferenceManager::onParamDestroyed(TParam *param) {
  TDoubleParam *curve = static_cast<TDoubleParam *>(param);
  if (!m_observed.remove(curve)) return;
  // Curves die while their sheet is edited, that is while it is current; a
  // record left in another sheet is never read through its key again (see
  // m_observed), and the records of sheets that die go with them. The
  // current sheet is only asked while a scene is open: a scene closed for
  // good may be dying under the handle.
  if (!app()->getCurrentScene()->getScene()) return;
  if (TXsheet *xsh = exprRefCurrentXsheet()) xsh->getExpRefMonitor()->info().remove(curve);
}

void ExpressionReferenceManager::onFxAdded(const std::vector<TFx *> &fxs) {
  fxsAdded(exprRefCurrentXsheet(), fxs);
}

void ExpressionReferenceManager::onStageObjectAdded(TStageObjectId objId) {
  stageObjectAdded(exprRefCurrentXsheet(), objId);
}

bool ExpressionReferenceManager::isIgnored(TDoubleParam *param) {
  return ignoredIn(exprRefCurrentXsheet(), param);
}

void ExpressionReferenceManager::onChange(const TXsheetColumnChange &change) {
  columnsChanged(exprRefCurrentXsheet(), change);
}

void ExpressionReferenceManager::fxsAdded(TXsheet *xsh, const std::vector<TFx *> &fxs) {
  if (!isMonitoring() || !xsh) return;
  // A zerary column shows its own fx in the tree, not the column's.
  std::set<TFx *> added(fxs.begin(), fxs.end());
  for (TFx *fx : fxs)
    if (TZeraryColumnFx *zerary = dynamic_cast<TZeraryColumnFx *>(fx))
      added.insert(zerary->getZeraryFx());
  // The tree is built anew: the added fxs are in no tree built before.
  m_model->refreshData(xsh);
  for (int i = 0; i < m_model->getFxsChannelCount(); ++i) {
    FxChannelGroup *group = m_model->getFxChannel(i);
    if (added.count(group->getFx())) checkRef(group, xsh);
  }
  if (xsh != exprRefCurrentXsheet()) m_model->refreshData(exprRefCurrentXsheet());
}

void ExpressionReferenceManager::stageObjectAdded(TXsheet *xsh, TStageObjectId objId) {
  if (!isMonitoring() || !xsh) return;
  m_model->refreshData(xsh);
  for (int i = 0; i < m_model->getStageObjectsChannelCount(); ++i) {
    StageObjectChannelGroup *group = m_model->getStageObjectChannel(i);
    if (group->getStageObject()->getId() == objId) checkRef(group, xsh);
  }
  if (xsh != exprRefCurrentXsheet()) m_model->refreshData(exprRefCurrentXsheet());
}

bool ExpressionReferenceManager::ignoredIn(TXsheet *xsh, TDoubleParam *param) {
  if (!isMonitoring() || !xsh) return false;
  return touchInfo(param, xsh).ignored();
}

// --- Columns that move ---

void ExpressionReferenceManager::columnsChanged(TXsheet *xsh, const TXsheetColumnChange &change) {
  if (!isMonitoring() || !xsh) return;
  QMap<TStageObjectId, TStageObjectId> idTable;
  auto setIds = [&idTable](int from, int to) {
    idTable[TStageObjectId::ColumnId(from)] = TStageObjectId::ColumnId(to);
  };
  switch (change.m_type) {
  case TXsheetColumnChange::Insert:
    for (int c = xsh->getColumnCount() - 2; c >= change.m_index1; --c) setIds(c, c + 1);
    break;
  case TXsheetColumnChange::Remove:
    for (ExpressionReferenceMonitorInfo &record : info(xsh))
      if (record.colRefMap().contains(change.m_index1)) record.ignored() = true;
    for (int c = change.m_index1; c < xsh->getColumnCount(); ++c) setIds(c + 1, c);
    break;
  case TXsheetColumnChange::Move:
    setIds(change.m_index1, change.m_index2);
    if (change.m_index1 < change.m_index2)
      for (int c = change.m_index1 + 1; c <= change.m_index2; ++c) setIds(c, c - 1);
    else
      for (int c = change.m_index2; c < change.m_index1; ++c) setIds(c, c + 1);
    break;
  }
  transferReference(xsh, xsh, idTable, QMap<TFx *, TFx *>());
}

void ExpressionReferenceManager::transferReference(
    TXsheet *fromXsh, TXsheet *toXsh, const QMap<TStageObjectId, TStageObjectId> &idTable,
    const QMap<TFx *, TFx *> &fxTable) {
  if (!exprRefPreferenceOn() || !fromXsh || !toXsh) return;
  const bool sameXSheet = fromXsh == toXsh;

  QMap<int, int> colIdReplaceTable;
  std::map<std::string, std::string> exprReplaceTable;
  QMap<TDoubleParam *, TDoubleParam *> curveReplaceTable;
  QMap<TFx *, QList<TDoubleParam *>> fromFxParams, toFxParams;
  QList<TDoubleParam *> insertedCurves;

  for (auto it = idTable.begin(); it != idTable.end(); ++it) {
    const TStageObjectId fromId = it.key(), toId = it.value();
    if (fromId.isColumn() && toId.isColumn())
      colIdReplaceTable[fromId.getIndex()] = toId.getIndex();
    if (fromId != toId)
      for (int i = 0; i < exprRefPhraseCount(fromId); ++i)
        if (exprRefPhraseCount(toId) > 0)
          exprReplaceTable[exprRefPhrase(fromId, i)] = exprRefPhrase(toId, i);
    if (sameXSheet) {
      if (TStageObject *object = fromXsh->getStageObjectTree()->getStageObject(toId, false))
        for (int c = 0; c < TStageObject::T_ChannelCount; ++c) {
          TDoubleParam *curve      = object->getParam(TStageObject::Channel(c));
          curveReplaceTable[curve] = curve;
        }
    } else {
      TStageObject *from = fromXsh->getStageObjectTree()->getStageObject(fromId, false);
      TStageObject *to   = toXsh->getStageObjectTree()->getStageObject(toId, false);
      if (from && to)
        for (int c = 0; c < TStageObject::T_ChannelCount; ++c)
          curveReplaceTable[from->getParam(TStageObject::Channel(c))] =
              to->getParam(TStageObject::Channel(c));
    }
  }

  for (auto it = fxTable.begin(); it != fxTable.end(); ++it) {
    TFx *fromFx = it.key(), *toFx = it.value();
    if (!fromFx || !toFx || fromFx->getFxType() != toFx->getFxType()) continue;
    fromFxParams[fromFx];
    toFxParams[toFx];
    if (fromFx->getFxId() != toFx->getFxId())
      exprReplaceTable[exprRefPhrase(fromFx)] = exprRefPhrase(toFx);
  }

  if (!fromFxParams.isEmpty() && !toFxParams.isEmpty()) {
    m_model->refreshData(fromXsh);
    for (int i = 0; i < m_model->getFxsChannelCount(); ++i) {
      FxChannelGroup *group = m_model->getFxChannel(i);
      if (fromFxParams.contains(group->getFx())) gatherParams(group, fromFxParams[group->getFx()]);
    }
    m_model->refreshData(toXsh);
    for (int i = 0; i < m_model->getFxsChannelCount(); ++i) {
      FxChannelGroup *group = m_model->getFxChannel(i);
      if (toFxParams.contains(group->getFx())) gatherParams(group, toFxParams[group->getFx()]);
    }
    for (auto it = fromFxParams.begin(); it != fromFxParams.end(); ++it) {
      const QList<TDoubleParam *> &fromCurves = it.value();
      const QList<TDoubleParam *> &toCurves   = toFxParams[fxTable.value(it.key())];
      for (int j = 0; j < fromCurves.size() && j < toCurves.size(); ++j)
        curveReplaceTable[fromCurves[j]] = toCurves[j];
    }
  }

  // The names come from the destination's tree as it is now: after a move
  // the tree built before it would still show the old column numbers.
  m_model->refreshData(toXsh);

  QMap<TDoubleParam *, ExpressionReferenceMonitorInfo> &fromRecords = info(fromXsh);
  const QList<TDoubleParam *> fromCurves = fromRecords.keys();
  for (TDoubleParam *fromParam : fromCurves) {
    // A record left by a curve that died is dropped, never read through.
    if (!m_observed.contains(fromParam)) {
      fromRecords.remove(fromParam);
      continue;
    }
    ExpressionReferenceMonitorInfo &from = fromRecords[fromParam];
    bool ignored                         = from.ignored();
    if (sameXSheet) {
      if (!ignored) {
        QSet<int> mapped;
        for (int col : from.colRefMap()) mapped.insert(colIdReplaceTable.value(col, col));
        from.colRefMap() = mapped;
      }
      if (!insertedCurves.contains(fromParam)) insertedCurves.append(fromParam);
    } else if (curveReplaceTable.contains(fromParam)) {
      TDoubleParam *toParam = curveReplaceTable.value(fromParam);
      QSet<int> convertedColIdSet;
      if (!ignored)
        for (int col : from.colRefMap()) {
          if (!colIdReplaceTable.contains(col)) {
            ignored = true;
            break;
          }
          convertedColIdSet.insert(colIdReplaceTable.value(col));
        }
      QSet<TDoubleParam *> convertedParamSet;
      for (TDoubleParam *ref : from.paramRefMap()) {
        if (curveReplaceTable.contains(ref))
          convertedParamSet.insert(curveReplaceTable.value(ref));
        else
          ignored = true;
      }
      const QSet<int> sourceCols           = from.colRefMap();
      ExpressionReferenceMonitorInfo &to = touchInfo(toParam, toXsh);
      if (!ignored)
        to.colRefMap() = convertedColIdSet;
      else {
        to.ignored()   = true;
        to.colRefMap() = sourceCols;
      }
      to.paramRefMap() = convertedParamSet;
      if (!insertedCurves.contains(toParam)) insertedCurves.append(toParam);
    }
    if (curveReplaceTable.contains(fromParam)) {
      TDoubleParam *mapped = curveReplaceTable.value(fromParam);
      if (FunctionTreeModel::Channel *channel = findChannelInModel(mapped))
        touchInfo(mapped, toXsh).name() = channel->getLongName();
    }
  }

  TXsheet *current = exprRefCurrentXsheet();
  if (toXsh != current) m_model->refreshData(current);

  QStringList changes;
  for (TDoubleParam *curve : insertedCurves)
    rewriteExpressionTexts(curve, exprReplaceTable, toXsh, changes);
  if (!changes.isEmpty()) RkGui::info(changes.join("\n"));
}

void ExpressionReferenceManager::replaceExpressionTexts(
    TDoubleParam *curve, std::map<std::string, std::string> replaceMap, TXsheet *xsh) {
  QStringList changes;
  rewriteExpressionTexts(curve, replaceMap, xsh, changes);
  if (!changes.isEmpty()) RkGui::info(changes.join("\n"));
}

void ExpressionReferenceManager::rewriteExpressionTexts(
    TDoubleParam *curve, const std::map<std::string, std::string> &table, TXsheet *xsh,
    QStringList &changes) {
  // Only a prefix that really changes is written: writing every key back
  // would change nothing but the curve's notices.
  if (table.empty() || !m_observed.contains(curve)) return;
  const ExpressionReferenceMonitorInfo &record = touchInfo(curve, xsh);
  if (record.ignored()) return;
  const QString name = record.name();
  for (int k = 0; k < curve->getKeyframeCount(); ++k) {
    const TDoubleKeyframe key = curve->getKeyframe(k);
    if (!exprRefIsExpressionKey(key)) continue;
    const std::string text = replaceNamePrefixes(key.m_expressionText, table);
    if (text == key.m_expressionText) continue;
    m_blockParamChange = true;
    {
      KeyframeSetter setter(curve, k, false);
      if (key.m_type == TDoubleKeyframe::Expression)
        setter.setExpression(text);
      else
        setter.setSimilarShape(text, key.m_similarShapeOffset);
    }
    m_blockParamChange = false;
    changes << QObject::tr("Expression modified: \"%1\" key at frame %2, %3 -> %4")
                   .arg(name)
                   .arg(QString::number(key.m_frame + 1))
                   .arg(QString::fromStdString(key.m_expressionText))
                   .arg(QString::fromStdString(text));
  }
}

// --- Questions ---

bool ExpressionReferenceManager::checkReferenceDeletion(
    const QSet<int> &columnIdsToBeDeleted, const QSet<TFx *> &fxsToBeDeleted,
    const QList<TStageObjectId> &objIdsToBeDuplicated, bool checkInvert) {
  if (!exprRefPreferenceOn()) return true;
  QList<TStageObjectId> objectIdsToBeDeleted;
  for (int index : columnIdsToBeDeleted) objectIdsToBeDeleted << TStageObjectId::ColumnId(index);
  return doCheckReferenceDeletion(columnIdsToBeDeleted, fxsToBeDeleted, objectIdsToBeDeleted,
                                  objIdsToBeDuplicated, checkInvert);
}

bool ExpressionReferenceManager::checkReferenceDeletion(
    const QList<TStageObjectId> &objectIdsToBeDeleted) {
  if (!exprRefPreferenceOn()) return true;
  TXsheet *xsh = exprRefCurrentXsheet();
  if (!xsh) return true;
  QSet<int> columnIdsToBeDeleted;
  QSet<TFx *> fxsToBeDeleted;
  std::set<TFx *> leaves;
  for (const TStageObjectId &id : objectIdsToBeDeleted) {
    if (!id.isColumn() || id.getIndex() < 0) continue;
    TXshColumn *column = xsh->getColumn(id.getIndex());
    if (!column) continue;
    columnIdsToBeDeleted.insert(id.getIndex());
    if (TFx *fx = column->getFx()) {
      leaves.insert(fx);
      if (TZeraryColumnFx *zerary = dynamic_cast<TZeraryColumnFx *>(fx))
        fxsToBeDeleted.insert(zerary->getZeraryFx());
    }
  }
  const TFxSet *internal = xsh->getFxDag()->getInternalFxs();
  for (int i = 0; i < internal->getFxCount(); ++i)
    if (ColumnCmd::canRemoveFx(leaves, internal->getFx(i))) fxsToBeDeleted.insert(internal->getFx(i));
  return doCheckReferenceDeletion(columnIdsToBeDeleted, fxsToBeDeleted, objectIdsToBeDeleted,
                                  QList<TStageObjectId>(), false);
}

bool ExpressionReferenceManager::doCheckReferenceDeletion(
    const QSet<int> &columnIdsToBeDeleted, const QSet<TFx *> &fxsToBeDeleted,
    const QList<TStageObjectId> &objectIdsToBeDeleted,
    const QList<TStageObjectId> &objIdsToBeDuplicated, bool checkInvert) {
  TXsheet *xsh = exprRefCurrentXsheet();
  if (!xsh) return true;
  m_model->refreshData(xsh);

  QList<TDoubleParam *> paramsToBeDeleted, invParamsToBeDeleted;
  for (int i = 0; i < m_model->getFxsChannelCount(); ++i) {
    FxChannelGroup *group = m_model->getFxChannel(i);
    if (fxsToBeDeleted.contains(group->getFx()))
      gatherParams(group, paramsToBeDeleted);
    else if (checkInvert)
      gatherParams(group, invParamsToBeDeleted);
  }
  for (int i = 0; i < m_model->getStageObjectsChannelCount(); ++i) {
    StageObjectChannelGroup *group = m_model->getStageObjectChannel(i);
    const TStageObjectId id        = group->getStageObject()->getId();
    if (objectIdsToBeDeleted.contains(id))
      gatherParams(group, paramsToBeDeleted);
    else if (checkInvert && !objIdsToBeDuplicated.contains(id))
      gatherParams(group, invParamsToBeDeleted);
  }
  const QSet<TDoubleParam *> leaving(paramsToBeDeleted.begin(), paramsToBeDeleted.end());
  const QSet<TDoubleParam *> staying(invParamsToBeDeleted.begin(), invParamsToBeDeleted.end());

  QSet<TDoubleParam *> cautionParams, invCautionParams;
  const QMap<TDoubleParam *, ExpressionReferenceMonitorInfo> &records = info(xsh);
  for (auto it = records.begin(); it != records.end(); ++it) {
    for (int col : it->colRefMap()) {
      if (columnIdsToBeDeleted.contains(col))
        cautionParams.insert(it.key());
      else if (checkInvert)
        invCautionParams.insert(it.key());
    }
    for (TDoubleParam *ref : it->paramRefMap()) {
      if (leaving.contains(ref)) cautionParams.insert(it.key());
      if (checkInvert && staying.contains(ref)) invCautionParams.insert(it.key());
    }
  }
  cautionParams.subtract(leaving);
  invCautionParams.subtract(staying);
  if (cautionParams.isEmpty() && invCautionParams.isEmpty()) return true;

  QString warningTxt = QObject::tr("Following parameters will lose reference in expressions:");
  for (TDoubleParam *curve : cautionParams) warningTxt += "\n  " + records.value(curve).name();
  for (TDoubleParam *curve : invCautionParams)
    warningTxt +=
        "\n  " + records.value(curve).name() + "  " + QObject::tr("(To be in the sub xsheet)");
  warningTxt += "\n" + QObject::tr("Do you want to continue the operation anyway ?");
  return RkGui::MsgBox(warningTxt, QObject::tr("Continue"), QObject::tr("Cancel"), 0) == 1;
}

bool ExpressionReferenceManager::checkExplode(TXsheet *childXsh, int index, bool removeColumn,
                                              bool columnsOnly) {
  if (!exprRefPreferenceOn()) return true;
  TXsheet *xsh = exprRefCurrentXsheet();
  if (!xsh || !childXsh) return true;

  QList<TDoubleParam *> mainCautionParams;
  if (removeColumn)
    for (auto it = info(xsh).begin(); it != info(xsh).end(); ++it)
      if (it->colRefMap().contains(index)) mainCautionParams << it.key();

  m_model->refreshData(childXsh);
  TStageObject *table =
      childXsh->getStageObjectTree()->getStageObject(TStageObjectId::TableId, false);
  QList<TDoubleParam *> stageParamsList;
  for (int i = 0; i < m_model->getStageObjectsChannelCount(); ++i) {
    StageObjectChannelGroup *group = m_model->getStageObjectChannel(i);
    TStageObject *object           = group->getStageObject();
    const bool comesOut =
        columnsOnly ? object->getId().isColumn() : (table && object->isAncestor(table));
    if (!comesOut) gatherParams(group, stageParamsList);
  }
  const QSet<TDoubleParam *> stageParamsToBeDeleted(stageParamsList.begin(),
                                                    stageParamsList.end());
  QList<TDoubleParam *> subCautionParams;
  const QMap<TDoubleParam *, ExpressionReferenceMonitorInfo> &childRecords = info(childXsh);
  for (auto it = childRecords.begin(); it != childRecords.end(); ++it) {
    if (stageParamsToBeDeleted.contains(it.key())) continue;
    for (TDoubleParam *ref : it->paramRefMap())
      if (stageParamsToBeDeleted.contains(ref)) {
        subCautionParams << it.key();
        break;
      }
  }
  m_model->refreshData(xsh);

  if (mainCautionParams.isEmpty() && subCautionParams.isEmpty()) return true;
  QString warningTxt = QObject::tr("Following parameters will lose reference in expressions:");
  for (TDoubleParam *curve : mainCautionParams)
    warningTxt += "\n  " + info(xsh).value(curve).name() + "  " +
                  QObject::tr("(In the current xsheet)");
  for (TDoubleParam *curve : subCautionParams)
    warningTxt += "\n  " + childRecords.value(curve).name() + "  " +
                  QObject::tr("(To be brought from the subxsheet)");
  warningTxt += QObject::tr("\nDo you want to explode anyway ?");
  return RkGui::MsgBox(warningTxt, QObject::tr("Explode"), QObject::tr("Cancel"), 0) == 1;
}

bool ExpressionReferenceManager::askIfParamIsIgnoredOnSave(bool saveSubXsheet) {
  if (!exprRefPreferenceOn()) return true;
  KravoScene *scene = app()->getCurrentScene()->getScene();
  TXsheet *parentXsh =
      saveSubXsheet ? exprRefCurrentXsheet() : (scene ? scene->getTopXsheet() : nullptr);
  if (!parentXsh) return true;
  QList<TXsheet *> sheets;
  exprRefGatherXsheets(parentXsh, sheets);
  QStringList ignoredParamNames;
  for (TXsheet *xsh : sheets)
    for (const ExpressionReferenceMonitorInfo &record : info(xsh))
      if (record.ignored())
        ignoredParamNames << (xsh == parentXsh ? record.name()
                                               : record.name() + "  " +
                                                     QObject::tr("(In a sub xsheet)"));
  if (ignoredParamNames.isEmpty()) return true;
  const QString warningTxt =
      QObject::tr("Following parameters may contain broken references in expressions:") +
      "\n  " + ignoredParamNames.join("\n  ") + "\n" +
      QObject::tr("Do you want to save the scene anyway ?");
  return RkGui::MsgBox(warningTxt, QObject::tr("Save"), QObject::tr("Cancel"), 0) == 1;
}
