#include "savepresetpopup.h"

#include "filebrowsermodel.h"
#include "menuitemhandlers.h"
#include "tapp.h"

#include "filenamecheck.h"
#include "lineedit.h"

#include "kravofolder.h"
#include "tcolumnfx.h"
#include "tfxhandle.h"

#include "texception.h"
#include "tfx.h"
#include "tmacrofx.h"
#include "tstream.h"
#include "tsystem.h"

#include <QMainWindow>
#include <QPushButton>

SavePresetPopup::SavePresetPopup()
    : RkGui::Dialog(TApp::instance()->getMainWindow(), true, true, "SavePreset") {
  setObjectName("SavePresetPopup");
  setWindowTitle(tr("Save Preset"));
  m_nameFld = new RkGui::LineEdit(this);
  m_nameFld->setObjectName("nameFld");
  m_nameFld->setMinimumWidth(170);
  addWidget(tr("Preset Name:"), m_nameFld);

  QPushButton *okBtn = new QPushButton(tr("Save"), this);
  okBtn->setObjectName("saveBtn");
  okBtn->setDefault(true);
  QPushButton *cancelBtn = new QPushButton(tr("Cancel"), this);
  connect(okBtn, &QPushButton::clicked, this, &SavePresetPopup::onOkBtn);
  connect(cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  addButtonBarWidget(okBtn, cancelBtn);
}

TFx *SavePresetPopup::presetFx() {
  TFx *fx = TApp::instance()->getCurrentFx()->getFx();
  if (auto *zerary = dynamic_cast<TZeraryColumnFx *>(fx)) fx = zerary->getZeraryFx();
  return fx;
}

TFilePath SavePresetPopup::presetPath(const TFx *fx, const QString &name) {
  const bool macro = dynamic_cast<const TMacroFx *>(fx) != nullptr;
  return KravoFolder::getFxPresetFolder() + "presets" + fx->getFxType() +
         (name + (macro ? ".macrofx" : ".fx"));
}

bool SavePresetPopup::apply() {
  TFx *fx = presetFx();
  if (!fx) return false;
  const QString name = m_nameFld->text();
  if (name.isEmpty()) return false;
  // The name becomes a file name inside the kind's folder, never a path.
  if (!isValidFileName_message(name) || isReservedFileName_message(name)) return false;
  if (fx->getFxType().empty() || KravoFolder::getFxPresetFolder().isEmpty()) {
    RkGui::error(tr("This effect cannot be saved as a preset."));
    return false;
  }
  const TFilePath path   = presetPath(fx, name);
  const TFilePath folder = path.getParentDir();
  if (!TSystem::doesExistFileOrLevel(folder)) {
    try {
      TSystem::mkDir(folder);
    } catch (...) {
      RkGui::error(tr("It is not possible to create the preset folder %1.")
                       .arg(QString::fromStdString(fx->getFxType())));
      return false;
    }
    RkDirModel::instance()->refreshFolder(folder.getParentDir());
  }
  if (TSystem::doesExistFileOrLevel(path) &&
      RkGui::MsgBox(tr("Do you want to overwrite?"), tr("Yes"), tr("No"), 0) != 1)
    return false;
  try {
    TOStream os(path, false);
    fx->savePreset(os);
    os.close();
  } catch (const TException &e) {
    RkGui::error(tr("The preset %1 could not be saved: %2")
                     .arg(path.getQString(), QString::fromStdWString(e.getMessage())));
    return false;
  }
  TApp::instance()->getCurrentFx()->notifyFxPresetSaved();
  return true;
}

void SavePresetPopup::onOkBtn() {
  if (apply()) accept();
}

void installSavePresetPopup() {
  // Lives for the run, as the command manager keeps calling it.
  static auto *handler = new OpenPopupCommandHandler<SavePresetPopup>("MI_SavePreset");
  (void)handler;
}
