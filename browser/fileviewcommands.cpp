#include "fileviewcommands.h"

#include "fileselection.h"

#include "tselection.h"

ViewLevelHandler::ViewLevelHandler() : MenuItemHandler("MI_ViewFile") {}

void ViewLevelHandler::execute() {
  if (auto *selection = dynamic_cast<FileSelection *>(TSelection::getCurrent()))
    selection->viewFile();
}

ViewLevelFileInfoHandler::ViewLevelFileInfoHandler() : MenuItemHandler("MI_FileInfo") {}

void ViewLevelFileInfoHandler::execute() {
  if (auto *selection = dynamic_cast<FileSelection *>(TSelection::getCurrent()))
    selection->viewFileInfo();
}

ViewLevelHandler viewLevelHandler;
ViewLevelFileInfoHandler viewLevelFileInfoHandler;
