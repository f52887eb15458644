#pragma once

#include "mainwindowtopbar.h"
#include "roomtabwidget.h"

#include <QString>

class QCheckBox;
class QContextMenuEvent;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;

// The strip across the top of the main window: from left to right the menu
// bar, a stretch, a fading message, the room tabs and the check box that
// locks the rooms. The menus are filled once, by loadMenubar(), after the
// whole command catalogue is defined: each item is the command's own action.
//
// The lock check box drives the room tab bar's lock, which the tab bar keeps
// in the settings variable "LockRoomTabToggle".
class TopBar final : public MainWindowTopBar {
  Q_OBJECT

public:
  explicit TopBar(QWidget *parent);

  // Fills the menu bar from the catalogue; ids that no command defines are
  // skipped.
  void loadMenubar() override;

  RoomTabWidget *getRoomTabWidget() const override { return m_roomTabBar; }
  QMenuBar *getMenuBar() const { return m_menuBar; }

  // A new menu titled name, appended to menuBar.
  QMenu *addMenu(const QString &name, QMenuBar *menuBar);
  // Appends the command's action; nothing when the id is not defined.
  void addMenuItem(QMenu *menu, const char *cmdId);

public slots:
  // Shows the message and fades it out over four seconds.
  void setMessage(QString message);

protected:
  void contextMenuEvent(QContextMenuEvent *event) override;

private:
  QFrame *m_containerFrame;
  RoomTabWidget *m_roomTabBar;
  QMenuBar *m_menuBar;
  QCheckBox *m_lockRoomCB;
  QLabel *m_messageLabel;
};
