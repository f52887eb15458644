#pragma once

// The class of the handler object the program bound to a command id, as the
// code names it ("XshCmd::InsertSceneFrameCommand"); anonymous namespaces
// are left out of the name. "none" when the id has no handler object.

#include "commandmanager.h"

#include <QString>

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

inline QString boundHandlerClass(const char *id) {
  MenuItemHandler *handler = CommandManager::instance()->getMenuItemHandler(id);
  if (!handler) return QString("none");
  const char *mangled = typeid(*handler).name();
  int status          = 0;
  char *name          = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  QString text        = QString::fromLatin1(status == 0 && name ? name : mangled);
  std::free(name);
  return text.remove("(anonymous namespace)::");
}
