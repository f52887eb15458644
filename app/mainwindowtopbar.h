#pragma once

#include <QToolBar>

class RoomTabWidget;

// The strip across the top of the main window as the window uses it: the
// command surfaces build it (MainWindowCommands::createTopBar) around the
// window's own room tabs.
class MainWindowTopBar : public QToolBar {
  Q_OBJECT

public:
  using QToolBar::QToolBar;

  // Fills the menu bar; called once, after the whole catalogue is defined.
  virtual void loadMenubar() = 0;
  // The room tabs, one per room in the order of the window's room pages.
  virtual RoomTabWidget *getRoomTabWidget() const = 0;
};
