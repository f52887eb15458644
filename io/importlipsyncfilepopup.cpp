#include "importlipsyncfilepopup.h"

#include "lipsyncimport.h"
#include "menuitemhandlers.h"

#include "dialogs.h"
#include "lineedit.h"
#include "tsystem.h"

#include <QShowEvent>

ImportLipSyncFilePopup::ImportLipSyncFilePopup()
    : FileBrowserPopup(tr("Import Kravo Lip Sync File")) {
  setOkText(tr("Load"));
  setFilterTypes({"wbz"});
}

void ImportLipSyncFilePopup::initFolder() { setFolder(currentDrawingsFolder()); }

bool ImportLipSyncFilePopup::execute() {
  if (m_selectedPaths.empty()) return false;
  const TFilePath path = *m_selectedPaths.begin();
  if (!TSystem::doesExistFileOrLevel(path)) {
    RkGui::error(tr("%1 does not exist.").arg(path.getQString()));
    return false;
  }
  return LipSyncImportParts::get()->open(path);
}

void ImportLipSyncFilePopup::showEvent(QShowEvent *event) {
  if (!event->spontaneous()) m_nameField->clear();
  FileBrowserPopup::showEvent(event);
}

OpenPopupCommandHandler<ImportLipSyncFilePopup> openImportLipSyncFilePopup("MI_ImportMagpieFile");
