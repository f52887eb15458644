#include "tselection.h"

#include "tselectionhandle.h"

TSelection::TSelection() {}

TSelection::TSelection(const TSelection &other)
    : m_alternativeCommandNames(other.m_alternativeCommandNames) {}

TSelection &TSelection::operator=(const TSelection &other) {
  m_alternativeCommandNames = other.m_alternativeCommandNames;
  return *this;
}

TSelection::~TSelection() { TSelectionHandle::getCurrent()->onSelectionDestroyed(this); }

void TSelection::enableCommands() {
  if (m_view) m_view->enableCommands();
}

void TSelection::enableCommand(CommandId id, CommandHandlerInterface *handler) {
  if (isCurrent())
    TSelectionHandle::getCurrent()->enableCommand(id, handler);
  else
    delete handler;
}

void TSelection::makeCurrent() { TSelectionHandle::getCurrent()->setSelection(this); }

void TSelection::makeNotCurrent() {
  if (isCurrent()) TSelectionHandle::getCurrent()->setSelection(nullptr);
}

TSelection *TSelection::getCurrent() { return TSelectionHandle::getCurrent()->getSelection(); }

void TSelection::setCurrent(TSelection *selection) {
  TSelectionHandle::getCurrent()->setSelection(selection);
}

bool TSelection::executeCommand(CommandId id) {
  return TSelectionHandle::getCurrent()->executeCommand(id);
}

void TSelection::notifyView() {
  if (m_view) m_view->onSelectionChanged();
}
