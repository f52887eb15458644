#pragma once

// The generic handlers through which the program binds code to a command id.

#include "commandmanager.h"

#include <QWidget>

// Owns one popup of class T (a top-level widget constructible without
// arguments), built on the first trigger and then hidden when visible (also
// minimised or behind other windows) and shown, raised and activated
// otherwise. The popup is never deleted: it lives for the whole run.
template <class T>
class OpenPopupCommandHandler : public MenuItemHandler {
  T *m_popup;

public:
  explicit OpenPopupCommandHandler(CommandId cmdId) : MenuItemHandler(cmdId), m_popup(nullptr) {}

  void execute() override {
    if (!m_popup) m_popup = new T();
    if (m_popup->isVisible()) {
      m_popup->hide();
      return;
    }
    m_popup->show();
    m_popup->raise();
    m_popup->activateWindow();
  }

  // Null until the first trigger.
  T *getPopup() const { return m_popup; }
};

// Calls a method of a target it does not own.
template <class T>
class CommandHandlerHelper final : public CommandHandlerInterface {
  T *m_target;
  void (T::*m_method)();

public:
  CommandHandlerHelper(T *target, void (T::*method)()) : m_target(target), m_method(method) {}
  void execute() override { (m_target->*m_method)(); }
};

// Calls a method of a target it does not own, always with the same value.
template <class T, typename R>
class CommandHandlerHelper2 final : public CommandHandlerInterface {
  T *m_target;
  void (T::*m_method)(R value);
  R m_value;

public:
  CommandHandlerHelper2(T *target, void (T::*method)(R), R value)
      : m_target(target), m_method(method), m_value(value) {}
  void execute() override { (m_target->*m_method)(m_value); }
};

// Binds the target's method to the id for the whole run; the command manager
// owns the handler. The target must outlive the run (a static object or the
// main window).
template <class T, class M>
inline void setCommandHandler(CommandId cmdId, T *target, void (M::*method)()) {
  CommandManager::instance()->setHandler(cmdId, new CommandHandlerHelper<M>(target, method));
}
