#include "lipsyncfileimportpopup.h"

#include "lipsyncimport.h"
#include "tapp.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>

namespace {

// io's seam filled: the chooser's file goes to the one import dialog.
class LipSyncImportDialogOpener final : public LipSyncImport {
public:
  bool open(const TFilePath &path) override {
    if (!m_popup) m_popup = new LipSyncFileImportPopup();
    m_popup->setFilePath(path);
    m_popup->show();
    m_popup->raise();
    m_popup->activateWindow();
    return true;
  }

private:
  // The main window owns the dialog; should it go first, a new one is made.
  QPointer<LipSyncFileImportPopup> m_popup;
};

LipSyncImportDialogOpener &lipSyncImportDialogOpener() {
  static LipSyncImportDialogOpener opener;
  return opener;
}

struct LipSyncImportInstaller {
  LipSyncImportInstaller() { LipSyncFileImportPopup::install(); }
} lipSyncImportInstaller;

}  // namespace

LipSyncFileImportPopup::LipSyncFileImportPopup()
    : RkGui::Dialog(TApp::instance()->getMainWindow(), true, true, "LipSyncFileImport") {
  setWindowTitle(tr("Import Kravo Lip Sync File"));
  setModal(false);

  m_filePathLabel = new QLabel(this);
  m_filePathLabel->setObjectName("LipSyncFilePath");
  m_filePathLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

  beginVLayout();
  addWidget(tr("File:"), m_filePathLabel);
  endVLayout();

  QPushButton *cancelButton = new QPushButton(tr("Cancel"), this);
  cancelButton->setObjectName("LipSyncCancelButton");
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  addButtonBarWidget(cancelButton);
}

void LipSyncFileImportPopup::setFilePath(const TFilePath &path) {
  m_filePath = path;
  m_filePathLabel->setText(path.getQString());
}

void LipSyncFileImportPopup::install() { LipSyncImportParts::install(&lipSyncImportDialogOpener()); }
