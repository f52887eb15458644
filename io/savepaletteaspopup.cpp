#include "savepaletteaspopup.h"

#include "menuitemhandlers.h"
#include "tapp.h"

#include "dialogs.h"
#include "lineedit.h"

#include "palettecontroller.h"
#include "studiopalette.h"
#include "tpalettehandle.h"
#include "tproject.h"

#include "texception.h"
#include "tpalette.h"
#include "tsystem.h"

#include <QPushButton>

SavePaletteAsPopup::SavePaletteAsPopup() : FileBrowserPopup(tr("Save Palette"), FOR_SAVING) {
  setOkText(tr("Save"));
  setFilterTypes({"qsd"});
}

void SavePaletteAsPopup::initFolder() {
  setFolder(TProjectManager::instance()->getCurrentProjectPath().getParentDir());
}

bool SavePaletteAsPopup::execute() {
  if (m_selectedPaths.empty()) return false;
  TFilePath path = *m_selectedPaths.begin();

  TPaletteHandle *paletteHandle = TApp::instance()->getPaletteController()->getCurrentLevelPalette();
  // Held: the overwrite question lets other events run, which may switch palettes.
  const TPaletteP palette = paletteHandle->getPalette();
  if (!palette) {
    RkGui::warning("No current palette exists");
    return true;
  }

  const std::string type = path.getUndottedType();
  if (type.empty())
    path = TFilePath(path.getQString() + ".qsd");
  else if (type != "qsd")
    return false;

  if (TSystem::doesExistFileOrLevel(path)) {
    const QString question = tr("The palette %1 already exists.\nDo you want to overwrite it?")
                                 .arg(path.getQString());
    if (RkGui::MsgBox(RkGui::QUESTION, question, {tr("Overwrite"), tr("Cancel")}) != 1)
      return false;
  }

  // The reference image belongs to this session's palette, not to the file;
  // it comes back whether or not the write succeeds.
  const TFilePath refImgPath = palette->getRefImgPath();
  palette->setRefImgPath(TFilePath());
  QString failure;
  try {
    StudioPalette::instance()->save(path, palette.getPointer());
  } catch (const TException &e) {
    failure = QString::fromStdWString(e.getMessage());
  } catch (const std::exception &e) {
    failure = QString::fromLocal8Bit(e.what());
  } catch (...) {
    failure = path.getQString();
  }
  palette->setRefImgPath(refImgPath);
  if (!failure.isEmpty()) {
    RkGui::error(tr("The palette could not be saved.\n%1").arg(failure));
    return false;
  }

  palette->setDirtyFlag(false);
  paletteHandle->notifyPaletteChanged();
  paletteHandle->notifyPaletteDirtyFlagChanged();
  return true;
}

OpenPopupCommandHandler<SavePaletteAsPopup> openSavePaletteAsPopup("MI_SavePaletteAs");
