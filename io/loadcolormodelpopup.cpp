#include "loadcolormodelpopup.h"

#include "colormodelbehavior.h"
#include "menuitemhandlers.h"
#include "tapp.h"

#include "dialogs.h"
#include "icongenerator.h"
#include "lineedit.h"
#include "stringindexes.h"

#include "kravoscene.h"
#include "palettecmd.h"
#include "palettecontroller.h"
#include "tpalettehandle.h"
#include "tscenehandle.h"
#include "txshlevel.h"
#include "txshlevelhandle.h"

#include "tlevelio.h"
#include "tpalette.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>


LoadColorModelPopup::LoadColorModelPopup()
    : FileBrowserPopup(tr("Load Color Model"), STANDARD, QString(), new QFrame) {
  setOkText(tr("Load"));
  setObjectName("LoadColorModelPopup");

  m_paletteFrame = new RkGui::LineEdit(m_customWidget);
  m_paletteFrame->setObjectName("LoadColorModelFramesField");

  auto *layout = new QHBoxLayout(m_customWidget);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->setSpacing(5);
  layout->addStretch();
  layout->addWidget(new QLabel(tr("Frames :"), m_customWidget));
  layout->addWidget(m_paletteFrame);

  setFilterTypes(
      {"bmp", "jpg", "png", "rgb", "sgi", "tga", "tif", "tiff", "wbn", "pli", "psd"});
}

void LoadColorModelPopup::showEvent(QShowEvent *event) {
  if (!event->spontaneous()) m_nameField->clear();
  FileBrowserPopup::showEvent(event);
}

void LoadColorModelPopup::onFilePathsSelected(const std::set<TFilePath> &paths,
                                              const std::list<std::vector<TFrameId>> &fIds) {
  FileBrowserPopup::onFilePathsSelected(paths, fIds);
  // OK clears the browser's selection before it loads: the frames typed for
  // the chosen file stay until another file is chosen.
  if (paths.empty()) return;
  m_paletteFrame->clear();
  if (paths.size() != 1) return;
  try {
    TLevelReaderP reader(*paths.begin());
    if (!reader) return;
    TLevelP info = reader->loadInfo();
    if (!info || info->getFrameCount() == 0) return;
    const int first = info->begin()->first.getNumber();
    if (first > 0) m_paletteFrame->setText(QString::number(first));
  } catch (...) {
    // A file whose frames cannot be read suggests no frame.
  }
}

bool LoadColorModelPopup::execute() {
  if (m_selectedPaths.empty()) return false;
  const TFilePath path = *m_selectedPaths.begin();

  TApp *app                     = TApp::instance();
  TPaletteHandle *paletteHandle = app->getPaletteController()->getCurrentLevelPalette();
  TPalette *palette             = paletteHandle->getPalette();
  if (!palette || palette->isCleanupPalette()) {
    RkGui::error(QObject::tr("Cannot load Color Model in current palette."));
    return false;
  }

  PaletteCmd::ColorModelLoadingConfiguration config;
  // A locked palette is not asked about: it only gets the model attached.
  if (!palette->isLocked() &&
      !ColorModelBehavior::instance()->ask(m_selectedPaths, config, this))
    return false;

  const std::vector<int> frames = string2Indexes(m_paletteFrame->text());
  KravoScene *scene             = app->getCurrentScene()->getScene();
  QString failure;
  const int result =
      PaletteCmd::loadReferenceImage(paletteHandle, config, path, scene, frames, &failure);
  switch (result) {
  case 0:
    break;
  case 2:
    qWarning("GetCurrentPalette Failed!");
    return false;
  case 1:
    // The dialog stays open: another file or other frames may serve.
    RkGui::error(QObject::tr("Couldn't load the color model %1").arg(path.getQString()) + "\n" +
                 failure);
    return false;
  default:
    qWarning("loadReferenceImage Failed for some reason.");
    return false;
  }

  // The level's drawings show the palette's new colours.
  if (config.behavior != PaletteCmd::ReplaceColorModelPlt) {
    if (TXshLevel *level = app->getCurrentLevel()->getLevel()) {
      std::vector<TFrameId> fids;
      level->getFids(fids);
      for (const TFrameId &fid : fids) IconGenerator::instance()->invalidate(level, fid, false);
    }
  }
  return true;
}

OpenPopupCommandHandler<LoadColorModelPopup> openLoadColorModelPopup("MI_LoadColorModel");
