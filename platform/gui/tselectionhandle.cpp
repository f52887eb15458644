#include "tselectionhandle.h"

#include <algorithm>

TSelectionHandle::TSelectionHandle() : m_selectionStack(1, nullptr) {}

TSelectionHandle::~TSelectionHandle() {}

TSelectionHandle *TSelectionHandle::getCurrent() {
  // Never deleted: selections that outlive static destruction still reach it.
  static TSelectionHandle *handle = new TSelectionHandle();
  return handle;
}

void TSelectionHandle::setSelection(TSelection *selection) {
  TSelection *old = getSelection();
  if (old == selection) return;
  if (old) old->selectNone();
  dropCommands();
  m_selectionStack.back() = selection;
  if (selection) selection->enableCommands();
  emit selectionSwitched(old, selection);
}

void TSelectionHandle::pushSelection() {
  TSelection *old = getSelection();
  dropCommands();
  m_selectionStack.push_back(nullptr);
  if (old) emit selectionSwitched(old, nullptr);
}

void TSelectionHandle::popSelection() {
  if (m_selectionStack.size() < 2) return;
  TSelection *old = getSelection();
  dropCommands();
  m_selectionStack.pop_back();
  TSelection *selection = getSelection();
  if (selection) selection->enableCommands();
  if (old != selection) emit selectionSwitched(old, selection);
}

void TSelectionHandle::selectNone() {
  TSelection *selection = getSelection();
  if (!selection) return;
  selection->selectNone();
  notifySelectionChanged();
}

void TSelectionHandle::notifySelectionChanged() { emit selectionChanged(getSelection()); }

void TSelectionHandle::enableCommand(CommandId id, CommandHandlerInterface *handler) {
  std::shared_ptr<CommandHandlerInterface> shared(handler);
  if (!id || !handler) return;
  auto it = std::find_if(m_commands.begin(), m_commands.end(),
                         [id](const auto &binding) { return binding.first == id; });
  if (it != m_commands.end())
    it->second = shared;
  else
    m_commands.emplace_back(id, shared);
}

bool TSelectionHandle::isCommandEnabled(CommandId id) const {
  if (!id) return false;
  return std::any_of(m_commands.begin(), m_commands.end(),
                     [id](const auto &binding) { return binding.first == id; });
}

QStringList TSelectionHandle::getEnabledCommands() const {
  QStringList ids;
  for (const auto &binding : m_commands) ids.append(QString::fromStdString(binding.first));
  return ids;
}

bool TSelectionHandle::executeCommand(CommandId id) {
  if (!id) return false;
  auto it = std::find_if(m_commands.begin(), m_commands.end(),
                         [id](const auto &binding) { return binding.first == id; });
  if (it == m_commands.end()) return false;
  std::shared_ptr<CommandHandlerInterface> handler = it->second;
  handler->execute();
  return true;
}

QString TSelectionHandle::getAlternativeCommandName(CommandId id) const {
  TSelection *selection = getSelection();
  if (!selection || !id) return QString();
  return selection->getAlternativeCommandNames().value(QString::fromLatin1(id));
}

void TSelectionHandle::onSelectionDestroyed(TSelection *selection) {
  if (!selection) return;
  bool wasCurrent = getSelection() == selection;
  std::replace(m_selectionStack.begin(), m_selectionStack.end(), selection,
               static_cast<TSelection *>(nullptr));
  if (!wasCurrent) return;
  dropCommands();
  // Not passed on: only its base part is left, listeners must not call it.
  emit selectionSwitched(nullptr, nullptr);
}

void TSelectionHandle::dropCommands() {
  // Moved out first: a handler's destructor must not find itself half-removed.
  auto commands = std::move(m_commands);
  m_commands.clear();
}
