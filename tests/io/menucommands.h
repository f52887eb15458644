#pragma once

// The catalogue's menu commands, defined once per test program (their actions
// need an owner that outlives every test), with one of them enabled.

#include "commandcatalogue.h"
#include "commandmanager.h"

#include <QWidget>

inline void enableMenuCommand(const char *id) {
  static QWidget *owner = nullptr;
  if (!owner) {
    owner = new QWidget();
    CommandCatalogue::defineMenuCommands(owner);
  }
  CommandManager::instance()->enable(id, true);
}
