#include "fileviewcommands.h"

#include "castselection.h"
#include "castviewer.h"
#include "fileselection.h"

#include "tselection.h"

ViewLevelHandler::ViewLevelHandler() : MenuItemHandler("MI_ViewFile") {}

void ViewLevelHandler::execute() {
  TSelection *current = TSelection::getCurrent();
  if (auto *selection = dynamic_cast<FileSelection *>(current))
    selection->viewFile();
  else if (auto *cast = dynamic_cast<CastSelection *>(current)) {
    // The scene cast's menu offers the command too: its levels are viewed.
    if (auto *browser = dynamic_cast<CastBrowser *>(cast->getBrowser())) browser->viewFile();
  }
}

ViewLevelFileInfoHandler::ViewLevelFileInfoHandler() : MenuItemHandler("MI_FileInfo") {}

void ViewLevelFileInfoHandler::execute() {
  TSelection *current = TSelection::getCurrent();
  if (auto *selection = dynamic_cast<FileSelection *>(current))
    selection->viewFileInfo();
  else if (auto *cast = dynamic_cast<CastSelection *>(current)) {
    if (auto *browser = dynamic_cast<CastBrowser *>(cast->getBrowser())) browser->viewFileInfo();
  }
}

ViewLevelHandler viewLevelHandler;
ViewLevelFileInfoHandler viewLevelFileInfoHandler;
