#include "genericfilepopups.h"

#include "dialogs.h"
#include "lineedit.h"

#include "tsystem.h"

#include <QPushButton>

// GenericLoadFilePopup

GenericLoadFilePopup::GenericLoadFilePopup(const QString &title)
    : FileBrowserPopup(title, STANDARD, QString(), nullptr) {}

bool GenericLoadFilePopup::execute() {
  if (m_selectedPaths.empty()) return false;
  return TSystem::doesExistFileOrLevel(*m_selectedPaths.begin());
}

TFilePath GenericLoadFilePopup::getPath() {
  return exec() == QDialog::Accepted ? getCurrentPath() : TFilePath();
}

// GenericSaveFilePopup

GenericSaveFilePopup::GenericSaveFilePopup(const QString &title, QWidget *customWidget)
    : FileBrowserPopup(title, FOR_SAVING, QString(), customWidget) {
}

bool GenericSaveFilePopup::execute() {
  if (m_selectedPaths.empty()) return false;
  TFilePath path = *m_selectedPaths.begin();
  if (!m_isDirectoryOnly) {
    const QStringList &types = m_browser->getFilterTypes();
    // "take.old" with the type "ext" becomes "take.old.ext": the name the
    // user typed stays whole.
    if (!types.isEmpty() && !types.contains(QString::fromStdString(path.getUndottedType())))
      path = TFilePath(path.getQString() + "." + types.first());
    if (TSystem::doesExistFileOrLevel(path)) {
      const QString question =
          tr("File %1 already exists.\nDo you want to overwrite it?").arg(path.getQString());
      if (RkGui::MsgBox(RkGui::QUESTION, question, {tr("Overwrite"), tr("Cancel")}) != 1)
        return false;
    }
  }
  m_selectedPaths = {path};
  return true;
}

TFilePath GenericSaveFilePopup::getPath() {
  return exec() == QDialog::Accepted ? getCurrentPath() : TFilePath();
}
