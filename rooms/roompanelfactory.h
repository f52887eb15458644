#pragma once

#include "roompanels.h"

// The panels of every room: made by type name through the panel factory
// (TPanelFactory), read as TPanel.
class RoomPanelFactory final : public RoomPanels {
public:
  // Registers the panel catalogue and gives its panels to every room made
  // from now on; called at start-up.
  static void install();

  TDockWidget *createPanel(QWidget *room, const QString &type) override;
  TDockWidget *createNotice(QWidget *room, const QString &message) override;
  std::string panelType(DockWidget *item) override;
  bool isMaximizable(DockWidget *item) override;
  int viewType(DockWidget *item) override;
  void setViewType(DockWidget *item, int viewType) override;
  // Fills the "&Custom Panels" submenu.
  void roomsRead() override;
};
