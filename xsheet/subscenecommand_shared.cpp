#include "subscenecommand.h"
#include "subscenecommand_p.h"
#include "xsheetcommands.h"

#include "cellcommandcontext.h"
#include "columncommand.h"
#include "columnselection.h"
#include "expressionreferencemanager.h"

#include "childstack.h"
#include "commandmanager.h"
#include "kravoscene.h"
#include "tfxport.h"
#include "tpanels.h"
#include "tselectionhandle.h"
#include "txsheet.h"

namespace SubsceneCmd {

ColumnOutputConnections getColumnOutputConnections(const std::set<int> &indices) {
  ColumnOutputConnections connections;
  TXsheet *xsh = currentXsheet();
  for (int index : indices) {
    TXshColumn *column = xsh->getColumn(index);
    TFx *fx            = column ? column->getFx() : nullptr;
    if (!fx) continue;
    QList<TFxPort *> &ports = connections[fx];
    for (int i = 0; i < fx->getOutputConnectionCount(); ++i)
      ports.append(fx->getOutputConnection(i));
  }
  return connections;
}

void setColumnOutputConnections(const ColumnOutputConnections &connections) {
  for (auto it = connections.begin(); it != connections.end(); ++it)
    for (TFxPort *port : it.value()) port->setFx(it.key());
}

void selectOnlyColumns(const std::set<int> &indices) {
  TColumnSelection *selection =
      dynamic_cast<TColumnSelection *>(app()->getCurrentSelection()->getSelection());
  if (!selection) return;
  selection->selectNone();
  selection->selectColumns(indices);
}

void changeSaveSubXsheetAsCommand() {
  KravoScene *scene = currentScene();
  const bool open   = scene && scene->getChildStack()->getAncestorCount() > 0;
  CommandManager::instance()->enable("MI_SaveSubxsheetAs", open);
}

}  // namespace SubsceneCmd

void XsheetGUI::installSubscenePanelServices() {
  PanelServices &services = PanelServices::instance();
  services.collapseFxs    = [](const QList<TFxP> &fxs) { SubsceneCmd::collapse(fxs); };
  services.collapseObjects = [](const QList<TStageObjectId> &objects) {
    SubsceneCmd::collapse(objects);
  };
  services.explodeColumn   = [](int column) { SubsceneCmd::explode(column); };
  services.checkFxDeletion = [](const std::set<int> &columns, const std::set<TFx *> &fxs) {
    return ColumnCmd::checkExpressionReferences(columns, fxs, true, false);
  };
  services.checkObjectDeletion = [](const QList<TStageObjectId> &objects) {
    return ExpressionReferenceManager::instance()->checkReferenceDeletion(objects);
  };
}
