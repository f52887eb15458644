#include "calibrationfilepopups.h"

#include "filebrowserhooks.h"
#include "kravofolder.h"

TFilePath calibrationFolder() { return KravoFolder::getLibraryFolder() + "camera calibration"; }

namespace calibrationfilepopups {

// A separate window that still belongs to the panel; browsing in it must not
// change what the rest of the program has selected.
void setUp(FileBrowserPopup *popup, FileBrowserWidget *browser, QWidget *parent) {
  const Qt::WindowFlags flags = popup->windowFlags();
  popup->setParent(parent);
  popup->setWindowFlags(flags);
  browser->enableGlobalSelection(false);
  popup->setFilterTypes(QStringList("xml"));
}

}  // namespace calibrationfilepopups

LoadCalibrationFilePopup::LoadCalibrationFilePopup(QWidget *parent)
    : GenericLoadFilePopup(tr("Load Camera Calibration Settings")) {
  calibrationfilepopups::setUp(this, m_browser, parent);
}

LoadCalibrationFilePopup::~LoadCalibrationFilePopup() {}

void LoadCalibrationFilePopup::showEvent(QShowEvent *event) {
  FileBrowserPopup::showEvent(event);
  setFolder(calibrationFolder());
}

ExportCalibrationFilePopup::ExportCalibrationFilePopup(QWidget *parent)
    : GenericSaveFilePopup(tr("Export Camera Calibration Settings")) {
  calibrationfilepopups::setUp(this, m_browser, parent);
}

ExportCalibrationFilePopup::~ExportCalibrationFilePopup() {}

void ExportCalibrationFilePopup::showEvent(QShowEvent *event) {
  FileBrowserPopup::showEvent(event);
  setFolder(calibrationFolder());
}
