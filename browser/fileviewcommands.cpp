#include "fileviewcommands.h"

#include "castselection.h"
#include "castviewer.h"
#include "cellselection.h"
#include "filebrowserpopup.h"
#include "filecommandservices.h"
#include "fileselection.h"
#include "tapp.h"

#include "infoviewer.h"
#include "tselection.h"
#include "tselectionhandle.h"

#include "kravoscene.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "tsystem.h"

#include <algorithm>
#include <vector>

namespace {

// The levels of the selected cells, column by column, each once in the
// order first met; false when the current selection is no range of cells,
// and the commands take the current level instead.
bool selectedCellLevels(std::vector<TXshLevel *> &levels) {
  auto *cells  = dynamic_cast<TCellSelection *>(TApp::instance()->getCurrentSelection()->getSelection());
  TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
  if (!cells || cells->isEmpty() || !xsh) return false;
  int r0, c0, r1, c1;
  cells->getSelectedCells(r0, c0, r1, c1);
  for (int c = c0; c <= c1; ++c)
    for (int r = r0; r <= r1; ++r) {
      TXshLevel *level = xsh->getCell(r, c, true, true).m_level.getPointer();
      if (level && std::find(levels.begin(), levels.end(), level) == levels.end())
        levels.push_back(level);
    }
  return true;
}

TFilePath decodedLevelPath(TXshLevel *level) {
  KravoScene *scene = level->getScene();
  return scene ? scene->decodeFilePath(level->getPath()) : level->getPath();
}

}  // namespace

ViewLevelHandler::ViewLevelHandler() : MenuItemHandler("MI_ViewFile") {}

void ViewLevelHandler::execute() {
  TSelection *current = TSelection::getCurrent();
  if (auto *selection = dynamic_cast<FileSelection *>(current)) {
    selection->viewFile();
    return;
  }
  if (auto *cast = dynamic_cast<CastSelection *>(current)) {
    // The scene cast's menu offers the command too: its levels are viewed.
    if (auto *browser = dynamic_cast<CastBrowser *>(cast->getBrowser())) browser->viewFile();
    return;
  }
  std::vector<TXshLevel *> cellLevels;
  std::vector<TXshSimpleLevel *> levels;
  if (selectedCellLevels(cellLevels)) {
    for (TXshLevel *level : cellLevels)
      if (TXshSimpleLevel *sl = level->getSimpleLevel()) levels.push_back(sl);
  } else if (TXshSimpleLevel *sl = TApp::instance()->getCurrentLevel()->getSimpleLevel())
    levels.push_back(sl);
  FileCommandServices *services = FileCommandServices::instance();
  for (TXshSimpleLevel *sl : levels) {
    // Mesh levels and the kinds without a column of their own are not played.
    if (!(sl->getType() & LEVELCOLUMN_XSHLEVEL)) continue;
    const TFilePath path = decodedLevelPath(sl);
    // A level not saved yet, or whose file is gone, is played from memory.
    QWidget *flipbook = TSystem::doesExistFileOrLevel(path) ? services->viewFile(path)
                                                            : services->viewLevel(sl);
    if (flipbook) FileBrowserPopup::setModalBrowserToParent(flipbook);
  }
}

ViewLevelFileInfoHandler::ViewLevelFileInfoHandler() : MenuItemHandler("MI_FileInfo") {}

void ViewLevelFileInfoHandler::execute() {
  TSelection *current = TSelection::getCurrent();
  if (auto *selection = dynamic_cast<FileSelection *>(current)) {
    selection->viewFileInfo();
    return;
  }
  if (auto *cast = dynamic_cast<CastSelection *>(current)) {
    if (auto *browser = dynamic_cast<CastBrowser *>(cast->getBrowser())) browser->viewFileInfo();
    return;
  }
  std::vector<TXshLevel *> levels;
  if (!selectedCellLevels(levels))
    if (TXshLevel *level = TApp::instance()->getCurrentLevel()->getLevel()) levels.push_back(level);
  // A command that opens no window says why, or it would look broken.
  QString unsaved;
  bool hasFileLevel = false;
  int shown         = 0;
  for (TXshLevel *level : levels) {
    if (!level->getSimpleLevel() && !level->getSoundLevel()) continue;
    hasFileLevel         = true;
    const TFilePath path = decodedLevelPath(level);
    if (!TSystem::doesExistFileOrLevel(path)) {
      if (unsaved.isEmpty()) unsaved = QString::fromStdWString(level->getName());
      continue;
    }
    auto *viewer = new InfoViewer();
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setItem(nullptr, nullptr, path);
    ++shown;
  }
  if (shown > 0) return;
  if (!hasFileLevel)
    TApp::instance()->showMessage(
        QObject::tr("Info needs a level: select its cells in the Xsheet or its frames in the "
                    "Level Strip first."),
        5000);
  else
    TApp::instance()->showMessage(
        QObject::tr("The level %1 has no file yet: save it to see its file information.")
            .arg(unsaved),
        5000);
}

ViewLevelHandler viewLevelHandler;
ViewLevelFileInfoHandler viewLevelFileInfoHandler;
