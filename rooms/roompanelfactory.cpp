#include "roompanelfactory.h"

#include "custompanelmanager.h"
#include "messagepanel.h"
#include "pane.h"
#include "tpanels.h"

void RoomPanelFactory::install() {
  // Also keeps the catalogue's factories and commands in a program linked
  // from static libraries.
  PanelCatalogue::panelTypes();
  static RoomPanelFactory panels;
  RoomPanels::install(&panels);
}

TDockWidget *RoomPanelFactory::createPanel(QWidget *room, const QString &type) {
  TPanel *panel = TPanelFactory::createPanel(room, type);
  return panel ? panel : new TPanel(room);
}

TDockWidget *RoomPanelFactory::createNotice(QWidget *room, const QString &message) {
  MessagePanel *notice = new MessagePanel(room);
  notice->setMessage(message);
  return notice;
}

std::string RoomPanelFactory::panelType(DockWidget *item) {
  TPanel *panel = qobject_cast<TPanel *>(item);
  return panel ? panel->getPanelType() : std::string();
}

bool RoomPanelFactory::isMaximizable(DockWidget *item) {
  TPanel *panel = qobject_cast<TPanel *>(item);
  return !panel || panel->isMaximizable();
}

int RoomPanelFactory::viewType(DockWidget *item) {
  TPanel *panel = qobject_cast<TPanel *>(item);
  return panel ? panel->getViewType() : -1;
}

void RoomPanelFactory::setViewType(DockWidget *item, int viewType) {
  if (TPanel *panel = qobject_cast<TPanel *>(item)) panel->setViewType(viewType);
}

void RoomPanelFactory::roomsRead() { CustomPanelManager::instance()->loadCustomPanelEntries(); }
