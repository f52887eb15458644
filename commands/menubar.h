#pragma once

#include <QString>
#include <QToolBar>

class QCheckBox;
class QContextMenuEvent;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QTabBar;

// The strip across the top of the main window: from left to right the menu
// bar, a stretch, a fading message, the room tabs and the check box that
// locks the rooms. The menus are filled once, by loadMenubar(), after the
// whole command catalogue is defined: each item is the command's own action.
//
// The room tab bar belongs to the rooms; until they provide it, the bar
// holds a plain tab bar in its place, and the lock check box keeps the lock
// in the settings variable "LockRoomTabToggle" itself.
class TopBar final : public QToolBar {
  Q_OBJECT

public:
  explicit TopBar(QWidget *parent);

  // Fills the menu bar from the catalogue; ids that no command defines are
  // skipped.
  void loadMenubar();

  QTabBar *getRoomTabWidget() const { return m_roomTabBar; }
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

private slots:
  void onLockToggled(bool locked);

private:
  QFrame *m_containerFrame;
  QTabBar *m_roomTabBar;
  QMenuBar *m_menuBar;
  QCheckBox *m_lockRoomCB;
  QLabel *m_messageLabel;
};
