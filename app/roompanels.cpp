#include "roompanels.h"

#include "tdockwindows.h"

TDockWidget *RoomPanels::createPanel(QWidget *room, const QString &type) {
  return new TDockWidget(type, room);
}

TDockWidget *RoomPanels::createNotice(QWidget *room, const QString &message) {
  return new TDockWidget(room);
}
