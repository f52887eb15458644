#pragma once

// The handlers of "MI_ViewFile" and "MI_FileInfo": they view the files or
// levels the user points at in flipbooks, or open their information windows.
// A browser's file selection and the scene cast's selection act on their own
// items; selected cells on the levels they show, each once; any other
// selection on the current level.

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
