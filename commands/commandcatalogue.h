#pragma once

#include "commandmanager.h"
#include "preferencesitemids.h"

#include <cstddef>

class QAction;
class QActionGroup;
class QWidget;

// Defines every command of the program, once, in the catalogue's fixed order:
// the menu commands, then the context, fill, tool, viewer, visualization,
// colour-channel, stop-motion and cell-mark commands. Every action is a child
// of owner (the main window); the tools join the exclusive toolsGroup.
// Toggles take their start state from their settings variable or preference
// as they are made. When owner has the slots toggleStatusBar(bool) and
// toggleTransparency(bool), the two view toggles are connected to them.
void defineAllCommands(QWidget *owner, QActionGroup *toolsGroup);

// The catalogue's rows and the code that turns one into a command; the
// tables themselves live in the commandcatalogue_*.cpp files.
namespace CommandCatalogue {

// Which creator makes the command.
enum class Make {
  Typed,          // the creator of the command's type
  Toggle,         // createToggle with the command's type
  Submenu,        // createMenuAction
  RecentSubmenu,  // createMenuAction for a recent-files list
  Plain,          // createAction with the command's type
  Misc,           // createMiscAction
  Tool            // createToolAction, in the tool group
};

// Where a toggle's start state comes from.
enum class Start { Off, Variable, Preference, PreferenceAboveZero };

struct Command {
  const char *id;
  CommandType type;
  const char *label;
  const char *shortcut;
  const char *icon;
  // The sentences of the status tip, joined by the status-tip separator.
  const char *tip[3];
  Make make = Make::Typed;
  Start start = Start::Off;
  const char *variable = nullptr;  // key of the settings variable
  int variableDefault = 0;
  PreferencesItemId preference = PreferencesItemId(0);
};

// Connects the action's signal to the owner's slot (both as SIGNAL() and
// SLOT() give them); false, and nothing connected, when owner has no such slot.
bool connectToOwner(QAction *action, const char *signal, QWidget *owner, const char *slot);

QAction *define(QWidget *owner, const Command &command, QActionGroup *toolsGroup = nullptr);

template <std::size_t N>
void defineTable(QWidget *owner, const Command (&table)[N], QActionGroup *toolsGroup = nullptr) {
  for (const Command &command : table) define(owner, command, toolsGroup);
}

// The three runs of the catalogue, in the order defineAllCommands makes them.
void defineMenuCommands(QWidget *owner);
void defineContextCommands(QWidget *owner);
void defineToolCommands(QWidget *owner, QActionGroup *toolsGroup);
void defineViewerCommands(QWidget *owner);

}  // namespace CommandCatalogue
