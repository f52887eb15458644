#include "commandsurfaces.h"

#include "commandcatalogue.h"
#include "menubar.h"
#include "tooloptionsshortcutinvoker.h"

void CommandSurfaces::install() {
  static CommandSurfaces surfaces;
  MainWindowCommands::install(&surfaces);
}

void CommandSurfaces::defineCommands(QWidget *window, QActionGroup *toolsGroup) {
  defineAllCommands(window, toolsGroup);
}

void CommandSurfaces::shortcutsLoaded() { ToolOptionsShortcutInvoker::instance()->initialize(); }

MainWindowTopBar *CommandSurfaces::createTopBar(QWidget *window) { return new TopBar(window); }
