#pragma once

// The handlers of "MI_ViewFile" and "MI_FileInfo" for the file browser and
// the scene cast: when the application's current selection is a browser's
// file selection, or the cast's selection, they view its files or levels, or
// open their information windows. With any other selection current they do
// nothing: those selections bind their own.

#include "commandmanager.h"

class ViewLevelHandler final : public MenuItemHandler {
public:
  ViewLevelHandler();
  void execute() override;
};

class ViewLevelFileInfoHandler final : public MenuItemHandler {
public:
  ViewLevelFileInfoHandler();
  void execute() override;
};

// The program's one handler of each command, registered at start-up.
extern ViewLevelHandler viewLevelHandler;
extern ViewLevelFileInfoHandler viewLevelFileInfoHandler;
