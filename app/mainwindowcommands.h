#pragma once

#include "installedparts.h"

class MainWindowTopBar;
class QActionGroup;
class QWidget;

// What the main window takes from the command catalogue and its surfaces,
// which sit above this folder: they install theirs once at start-up, before
// the first main window is built. Until then a main window defines no
// commands and has no top bar.
class MainWindowCommands {
public:
  virtual ~MainWindowCommands() = default;

  // The installed parts; these empty ones while none is installed.
  static MainWindowCommands *instance() { return InstalledParts<MainWindowCommands>::get(); }
  static void install(MainWindowCommands *parts) {
    InstalledParts<MainWindowCommands>::install(parts);
  }

  // Defines every command; the actions are children of window and the tool
  // commands join the exclusive toolsGroup.
  virtual void defineCommands(QWidget *window, QActionGroup *toolsGroup) {}
  // Called once the user's shortcuts are loaded over the defined commands.
  virtual void shortcutsLoaded() {}
  // The strip across the top of window: menu bar and room tabs. Null: none.
  virtual MainWindowTopBar *createTopBar(QWidget *window) { return nullptr; }
};
