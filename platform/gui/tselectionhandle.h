#pragma once

#include "tselection.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The current selection, with the command bindings it made. Selections use
// the one global handle, getCurrent(). A stack lets a dialog make its own
// selection current for a while and give the previous one back.
//
// The command manager runs commands through executeCommand(); the bindings
// are in place by the time selectionSwitched is emitted.
class TSelectionHandle final : public QObject {
  Q_OBJECT

public:
  TSelectionHandle();
  ~TSelectionHandle() override;

  static TSelectionHandle *getCurrent();

  TSelection *getSelection() const { return m_selectionStack.back(); }
  // The selection that stops being current is emptied and loses its command
  // bindings; the new one binds its commands. Null leaves none current.
  void setSelection(TSelection *selection);
  // Puts the current selection aside (not emptied): none is current until
  // popSelection gives it back.
  void pushSelection();
  void popSelection();

  // Empties the current selection, which stays current.
  void selectNone();
  void notifySelectionChanged();

  // Bindings of the current selection.
  void enableCommand(CommandId id, CommandHandlerInterface *handler);
  bool isCommandEnabled(CommandId id) const;
  QStringList getEnabledCommands() const;
  bool executeCommand(CommandId id);
  // The current selection's label for the command; empty when it has none.
  QString getAlternativeCommandName(CommandId id) const;

  // Called by a dying selection: every place it holds on the stack is emptied;
  // when it was current, selectionSwitched(nullptr, nullptr) follows.
  void onSelectionDestroyed(TSelection *selection);

signals:
  void selectionSwitched(TSelection *oldSelection, TSelection *newSelection);
  void selectionChanged(TSelection *selection);

private:
  void dropCommands();

  std::vector<TSelection *> m_selectionStack;
  // In binding order. Shared, so a handler that switches the selection while
  // it runs is not deleted under itself.
  std::vector<std::pair<std::string, std::shared_ptr<CommandHandlerInterface>>> m_commands;
};
