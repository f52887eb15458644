#include "cachefxcommand.h"

#include "tapp.h"

#include "fxdag.h"
#include "tcacheresourcepool.h"
#include "tcolumnfx.h"
#include "tfxhandle.h"
#include "tfxport.h"
#include "tobjecthandle.h"
#include "tpassivecachemanager.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshchildlevel.h"
#include "txshlevelcolumn.h"

#include <set>

namespace {

void buildXsheetTreeDescription(std::string &desc, FxDag *dag);

void buildNodeTreeDescription(std::string &desc, TFx *fx) {
  if (!fx) {
    desc += ";";
    return;
  }
  // A sub-xsheet column stands for its sheet: edits inside change the text.
  if (TLevelColumnFx *columnFx = dynamic_cast<TLevelColumnFx *>(fx)) {
    TXshLevelColumn *column = columnFx->getColumn();
    int r0 = 0, r1 = 0;
    if (column) {
      columnFx->getTimeRegion(r0, r1);
      TXshChildLevel *child = column->getCell(r0).getChildLevel();
      if (child && child->getXsheet()) {
        buildXsheetTreeDescription(desc, child->getXsheet()->getFxDag());
        return;
      }
    }
  }
  desc += std::to_string(fx->getIdentifier()) + ";";
  for (int i = 0; i < fx->getInputPortCount(); ++i)
    buildNodeTreeDescription(desc, fx->getInputPort(i)->getFx());
}

void buildXsheetTreeDescription(std::string &desc, FxDag *dag) {
  desc += "xsh,";
  std::set<TFx *> terminals;
  dag->getTerminalFxs()->getFxs(terminals);
  for (TFx *fx : terminals) buildNodeTreeDescription(desc, fx);
}

}  // namespace

void buildTreeDescription(std::string &desc, const TFxP &root) {
  TFx *fx = root.getPointer();
  if (TXsheetFx *xsheetFx = dynamic_cast<TXsheetFx *>(fx)) {
    if (FxDag *dag = xsheetFx->getFxDag()) buildXsheetTreeDescription(desc, dag);
    return;
  }
  if (fx && fx->getXsheetPort() && !fx->getXsheetPort()->getFx()) {
    desc = "ERROR";
    return;
  }
  buildNodeTreeDescription(desc, fx);
}

CacheFxCommand::CacheFxCommand() {
  TApp *app = TApp::instance();
  if (connect(app->getCurrentFx(), SIGNAL(fxChanged()), this, SLOT(onFxChanged())) &&
      connect(app->getCurrentXsheet(), SIGNAL(xsheetChanged()), this, SLOT(onXsheetChanged())))
    connect(app->getCurrentObject(), SIGNAL(objectChanged(bool)), this, SLOT(onObjectChanged()));
  TCacheResourcePool::instance();
  TPassiveCacheManager::instance()->setTreeDescriptor(&buildTreeDescription);
}

CacheFxCommand *CacheFxCommand::instance() {
  static CacheFxCommand *command = new CacheFxCommand();
  return command;
}

void CacheFxCommand::onNewScene() {
  TPassiveCacheManager::instance()->reset();
  TCacheResourcePool::instance()->reset();
}

void CacheFxCommand::onSceneLoaded() { TPassiveCacheManager::instance()->onSceneLoaded(); }

void CacheFxCommand::onFxChanged() {
  if (TFx *fx = TApp::instance()->getCurrentFx()->getFx())
    TPassiveCacheManager::instance()->onFxChanged(fx);
}

void CacheFxCommand::onXsheetChanged() { TPassiveCacheManager::instance()->onXsheetChanged(); }

void CacheFxCommand::onObjectChanged() {}
