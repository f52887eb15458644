#pragma once

#include "installedparts.h"

#include <QString>

#include <string>

class DockWidget;
class QWidget;
class TDockWidget;

// What rooms and the main window take from the panels, which sit above this
// folder: the panel catalogue installs its own once at start-up, before the
// first room is read. Until then a room holds bare dock widgets named after
// their panel types, so a room file still reads and saves back whole.
class RoomPanels {
public:
  virtual ~RoomPanels() = default;

  // The installed panels; these bare ones while none is installed.
  static RoomPanels *instance() { return InstalledParts<RoomPanels>::get(); }
  static void install(RoomPanels *panels) { InstalledParts<RoomPanels>::install(panels); }

  // A new panel of the type, a child of room; never null: a type nobody
  // makes gives an empty panel.
  virtual TDockWidget *createPanel(QWidget *room, const QString &type);
  // A new stand-in, a child of room, for a pane whose room file does not say
  // what it is; it tells the user so with message.
  virtual TDockWidget *createNotice(QWidget *room, const QString &message);

  // The panel type of item; empty for what is no panel.
  virtual std::string panelType(DockWidget *item) { return std::string(); }
  // False for a panel that may not fill its room.
  virtual bool isMaximizable(DockWidget *item) { return true; }
  // The kind of view the panel shows, kept in the room file; -1: none.
  virtual int viewType(DockWidget *item) { return -1; }
  virtual void setViewType(DockWidget *item, int viewType) {}

  // The main window has read its rooms.
  virtual void roomsRead() {}
};
