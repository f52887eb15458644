#include "expressionreferencemanager.h"

#include "cellcommandcontext.h"

#include "functiontreemodel.h"

ExpressionReferenceManager *ExpressionReferenceManager::instance() {
  static ExpressionReferenceManager *manager = new ExpressionReferenceManager();
  return manager;
}

ExpressionReferenceManager::ExpressionReferenceManager() : m_model(new FunctionTreeModel(this)) {}

ExpressionReferenceManager::~ExpressionReferenceManager() = default;

void ExpressionReferenceManager::init() {}

QMap<TDoubleParam *, ExpressionReferenceMonitorInfo> &ExpressionReferenceManager::info(
    TXsheet *xsh) {
  if (!xsh) xsh = currentXsheet();
  return xsh->getExpRefMonitor()->info();
}

ExpressionReferenceMonitor *ExpressionReferenceManager::currentMonitor() {
  return currentXsheet()->getExpRefMonitor();
}

void ExpressionReferenceManager::refreshXsheetRefInfo(TXsheet *) {}

ExpressionReferenceMonitorInfo &ExpressionReferenceManager::touchInfo(TDoubleParam *param,
                                                                      TXsheet *xsh) {
  return info(xsh)[param];
}

bool ExpressionReferenceManager::refreshParamsRef(TDoubleParam *, TXsheet *) { return false; }
void ExpressionReferenceManager::checkRef(TreeModel::Item *, TXsheet *) {}
void ExpressionReferenceManager::gatherParams(TreeModel::Item *, QList<TDoubleParam *> &) {}
TreeModel::Item *ExpressionReferenceManager::findChannel(TDoubleParam *, TreeModel::Item *) {
  return nullptr;
}

void ExpressionReferenceManager::transferReference(TXsheet *, TXsheet *,
                                                   const QMap<TStageObjectId, TStageObjectId> &,
                                                   const QMap<TFx *, TFx *> &) {}
void ExpressionReferenceManager::replaceExpressionTexts(TDoubleParam *,
                                                        std::map<std::string, std::string>,
                                                        TXsheet *) {}

bool ExpressionReferenceManager::checkReferenceDeletion(const QSet<int> &, const QSet<TFx *> &,
                                                        const QList<TStageObjectId> &, bool) {
  return true;
}
bool ExpressionReferenceManager::checkReferenceDeletion(const QList<TStageObjectId> &) {
  return true;
}
bool ExpressionReferenceManager::checkExplode(TXsheet *, int, bool, bool) { return true; }
bool ExpressionReferenceManager::askIfParamIsIgnoredOnSave(bool) { return true; }

void ExpressionReferenceManager::onChange(const TXsheetColumnChange &) {}
void ExpressionReferenceManager::onFxAdded(const std::vector<TFx *> &) {}
void ExpressionReferenceManager::onStageObjectAdded(TStageObjectId) {}
bool ExpressionReferenceManager::isIgnored(TDoubleParam *) { return false; }
void ExpressionReferenceManager::onChange(const TParamChange &) {}

void ExpressionReferenceManager::onSceneSwitched() {}
void ExpressionReferenceManager::onXsheetSwitched() {}
void ExpressionReferenceManager::onXsheetChanged() {}
void ExpressionReferenceManager::onPreferenceChanged(const QString &) {}
