#pragma once

// Context menus read as text, for the tests that open them.

#include "commandmanager.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

// The menu as text: command ids, other actions by their text, "-" for a
// separator, a submenu as its title with its entries in braces; a submenu
// titled as one of `collapsed` shows ".." for its entries.
inline QString menuText(const QMenu *menu, const QStringList &collapsed = QStringList()) {
  QStringList out;
  for (QAction *action : menu->actions()) {
    if (action->isSeparator())
      out << "-";
    else if (action->menu())
      out << action->text() + "{" +
                 (collapsed.contains(action->text()) ? QString("..")
                                                     : menuText(action->menu(), collapsed)) +
                 "}";
    else if (const char *id = CommandManager::instance()->getIdFromAction(action))
      out << id;
    else
      out << action->text();
  }
  return out.join(' ');
}

// The entry with that text or command id, submenus included; null when none.
inline QAction *findMenuAction(const QMenu *menu, const QString &name) {
  for (QAction *action : menu->actions()) {
    const char *id = CommandManager::instance()->getIdFromAction(action);
    if (action->text() == name || (id && name == id)) return action;
    if (action->menu())
      if (QAction *inner = findMenuAction(action->menu(), name)) return inner;
  }
  return nullptr;
}
