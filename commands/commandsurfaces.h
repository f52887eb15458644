#pragma once

#include "mainwindowcommands.h"

// The command catalogue and its surfaces as every main window takes them:
// every command, the tool-option shortcuts and the top bar.
class CommandSurfaces final : public MainWindowCommands {
public:
  // Gives them to every main window built from now on; called at start-up.
  static void install();

  void defineCommands(QWidget *window, QActionGroup *toolsGroup) override;
  void shortcutsLoaded() override;
  MainWindowTopBar *createTopBar(QWidget *window) override;
};
