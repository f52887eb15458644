#include "filebrowser.h"

#include "filebrowsermodel.h"
#include "fileselection.h"
#include "rkdirtreeview.h"
#include "rkitemview.h"

#include "castitems.h"
#include "dialogs.h"
#include "filenamecheck.h"
#include "filmstripselection.h"
#include "icongenerator.h"
#include "iconutils.h"
#include "iocommand.h"
#include "iocommandbase.h"
#include "kravoscene.h"
#include "namebuilder.h"
#include "resourcedrop.h"
#include "tapp.h"
#include "texception.h"
#include "tfilestatus.h"
#include "tscenehandle.h"
#include "tselection.h"
#include "trepetitionguard.h"
#include "tsystem.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"
#include "txshsoundlevel.h"

#include <QDrag>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

#include <memory>
#include <set>
#include <vector>

// Item operations of the browser: rename in place, drags out, drops in, new
// folders, the typed folder and loading into the scene.

namespace {

// The type of the file that keeps a level's palette beside it; "" for levels
// that keep none.
std::string browserOpsPaletteType(const std::string &levelType) {
  if (levelType == "wbn") return "qsd";
  if (levelType == "kvx" || levelType == "kvu") return "plt";
  return std::string();
}

// The first name the name builder offers, starting from target's own, under
// which no file or level of target's folder and type exists.
TFilePath browserOpsFreePath(const TFilePath &target) {
  std::unique_ptr<NameBuilder> names(NameBuilder::getBuilder(target.getWideName()));
  TFilePath candidate;
  do {
    candidate = target.withName(names->getNext());
  } while (TSystem::doesExistFileOrLevel(candidate));
  return candidate;
}

}  // namespace

// ---------------------------------------------------------------------------
// Rename in place

bool FileBrowser::canRenameItem(int index) const {
  if (m_folder.isEmpty()) return false;
  if (index < 0 || index >= int(m_items.size())) return false;
  const Item &item = m_items[index];
  if (item.m_isFolder) return false;
  return TFileStatus(item.m_path).doesExist();
}

void FileBrowser::renameItem(int index, const QString &newName) {
  if (m_folder.isEmpty()) return;
  if (index < 0 || index >= int(m_items.size())) return;

  const TFilePath fp = m_items[index].m_path;
  TFilePath newFp    = fp;
  if (!renameFile(newFp, newName)) return;

  m_items[index].m_name = QString::fromStdWString(newFp.getLevelNameW());
  m_items[index].m_path = newFp;

  // The palette beside the level moved with it: its listed item follows.
  const std::string paletteType = browserOpsPaletteType(fp.getUndottedType());
  if (!paletteType.empty()) {
    const int paletteIndex = findIndexWithPath(fp.withNoFrame().withType(paletteType));
    if (paletteIndex >= 0) {
      const TFilePath newPalette           = newFp.withNoFrame().withType(paletteType);
      m_items[paletteIndex].m_path = newPalette;
      m_items[paletteIndex].m_name = QString::fromStdWString(newPalette.getLevelNameW());
    }
  }

  if (m_itemViewer) m_itemViewer->update();

  // Scene folders show in the tree.
  if (fp.getUndottedType() == "zmr" && m_folderTreeView) {
    const QModelIndex current = m_folderTreeView->currentIndex();
    if (current.isValid()) {
      RkDirModel::instance()->refresh(current);
      m_folderTreeView->update();
    }
  }
}

bool FileBrowser::renameFile(TFilePath &fp, QString newName) {
  if (isSpaceString(newName)) return true;
  // A name that hides the file, or is no name at all, changes nothing.
  if (!isPlainFileName_message(newName)) return false;

  TFilePath newFp(newName);
  const std::string newType = newFp.getUndottedType();
  if (!newType.empty() && newType != fp.getUndottedType()) {
    RkGui::error(tr("Can't change file extension"));
    return false;
  }
  if (newType.empty()) newFp = newFp.withType(fp.getUndottedType());

  TFrameId newFrame;
  try {
    newFrame = newFp.getFrame();
  } catch (const TException &) {
    // A frame number too large to be one is still a drawing number typed.
    RkGui::error(tr("Can't set a drawing number"));
    return false;
  }
  if (newFrame.getNumber() != TFrameId::EMPTY_FRAME &&
      newFrame.getNumber() != TFrameId::NO_FRAME) {
    RkGui::error(tr("Can't set a drawing number"));
    return false;
  }

  // A plain file stays a plain file and a sequence a sequence, whatever
  // dots were typed.
  if (fp.getDots() != newFp.getDots()) {
    if (fp.getDots() == "..")
      newFp = newFp.withFrame(TFrameId(TFrameId::EMPTY_FRAME), TFrameId::USE_CURRENT_FORMAT);
    else
      newFp = newFp.withFrame(TFrameId(TFrameId::NO_FRAME), TFrameId::USE_CURRENT_FORMAT);
  }

  // A typed folder part is ignored: the item stays in its folder.
  newFp = newFp.withParentDir(fp.getParentDir());
  if (newFp == fp) return false;

  if (TSystem::doesExistFileOrLevel(newFp)) {
    RkGui::error(tr("Can't rename. File already exists: ") + toQString(newFp));
    return false;
  }

  try {
    TSystem::renameFileOrLevel_throw(newFp, fp, true);
  } catch (...) {
    RkGui::error(tr("Couldn't rename ") + toQString(fp) + " to " + toQString(newFp));
    return false;
  }
  IconGenerator::instance()->remove(fp, TFrameId(TFrameId::NO_FRAME));
  if (fp.getUndottedType() == "zmr") {
    // The scene has its new name by now: an icon that cannot follow is made
    // again when the scene is next saved, and the rename stands.
    try {
      const TFilePath oldIcon = KravoScene::getIconPath(fp);
      const TFilePath newIcon = KravoScene::getIconPath(newFp);
      if (TFileStatus(oldIcon).doesExist()) {
        if (TFileStatus(newIcon).doesExist()) TSystem::deleteFile(newIcon);
        TSystem::renameFile(newIcon, oldIcon, true);
      }
    } catch (...) {
    }
  }

  fp = newFp;
  return true;
}

// ---------------------------------------------------------------------------
// Drag

QMimeData *FileBrowser::makeDragData() const {
  if (!m_itemViewer) return nullptr;
  auto *selection = dynamic_cast<FileSelection *>(m_itemViewer->getPanel()->getSelection());
  if (!selection) return nullptr;
  std::vector<TFilePath> files;
  selection->getSelectedFiles(files);
  QList<QUrl> urls;
  for (const TFilePath &path : files)
    if (TSystem::doesExistFileOrLevel(path)) urls.append(QUrl::fromLocalFile(toQString(path)));
  if (urls.isEmpty()) return nullptr;
  auto *data = new QMimeData();
  data->setUrls(urls);
  return data;
}

void FileBrowser::startDragDrop() {
  // A drag runs its own event loop: a start from inside it does nothing.
  static int dragDepth = 0;
  TRepetitionGuard guard(dragDepth);
  if (!guard.hasLock()) return;

  QMimeData *data = makeDragData();
  if (!data) return;
  const TFilePath first(data->urls().first().toLocalFile());

  auto *drag = new QDrag(this);
  drag->setMimeData(data);
  const QPixmap icon = IconGenerator::instance()->getIcon(first, TFrameId(TFrameId::NO_FRAME));
  if (!icon.isNull())
    drag->setPixmap(scalePixmapKeepingAspectRatio(icon, m_itemViewer->getPanel()->getIconSize(),
                                                  Qt::transparent));
  drag->exec(Qt::CopyAction);
}

// ---------------------------------------------------------------------------
// Drop

bool FileBrowser::acceptDrop(const QMimeData *data) const {
  if (m_folder.isEmpty() || !data) return false;
  if (data->hasFormat(CastItems::getMimeFormat())) return true;
  if (data->hasFormat("application/vnd.kravo.currentscene")) return true;
  if (data->hasFormat("application/vnd.kravo.drawings")) return true;
  return acceptResourceDrop(data->urls());
}

bool FileBrowser::drop(const QMimeData *data) {
  if (m_folder.isEmpty() || !data) return false;
  const TFilePath folder = m_folder;

  if (data->hasFormat(CastItems::getMimeFormat())) {
    const auto *items = qobject_cast<const CastItems *>(data);
    if (!items) return false;
    for (int i = 0; i < items->getItemCount(); ++i) {
      CastItem *item = items->getItem(i);
      if (TXshSimpleLevel *level = item->getSimpleLevel())
        IoCmd::saveLevel(level->getPath().withParentDir(folder), level, false);
      else if (TXshSoundLevel *sound = item->getSoundLevel())
        IoCmd::saveSound(sound->getPath().withParentDir(folder), sound, false);
    }
    refreshFolder(folder);
    return true;
  }

  if (data->hasFormat("application/vnd.kravo.currentscene")) {
    KravoScene *scene = TApp::instance()->getCurrentScene()->getScene();
    if (!scene) return false;
    TFilePath target;
    if (scene->isUntitled()) {
      bool ok            = false;
      const QString name = RkGui::getText(tr("Save Scene"), tr("Scene name:"), QString(), &ok);
      if (!ok || name.isEmpty()) return false;
      // A name, not a path: the scene goes into this folder.
      if (!isValidFileName_message(name)) return false;
      target = folder + TFilePath(name);
    } else {
      target = folder + TFilePath(scene->getScenePath().getWideName());
    }
    return IoCmd::saveScene(target, 0);
  }

  if (data->hasFormat("application/vnd.kravo.drawings")) {
    auto *selection = dynamic_cast<TFilmstripSelection *>(TSelection::getCurrent());
    if (!selection) return false;
    TXshSimpleLevel *level = TApp::instance()->getCurrentLevel()->getSimpleLevel();
    if (!level) return false;

    std::wstring levelName = level->getName();
    TFilePath target =
        folder + TFilePath(levelName + QString::fromStdString(level->getPath().getDottedType())
                                           .toStdWString());
    if (TSystem::doesExistFileOrLevel(target)) {
      const QString question = "Level " + toQString(target) +
                               " already exists\nDo you want to duplicate it?";
      if (RkGui::MsgBox(question, tr("Duplicate"), tr("Don't Duplicate"), 0) != 1) return false;
      target    = browserOpsFreePath(target);
      levelName = target.getWideName();
    }

    TXshSimpleLevelP newLevel(new TXshSimpleLevel(levelName));
    newLevel->setType(level->getType());
    newLevel->clonePropertiesFrom(level);
    newLevel->setPalette(level->getPalette());
    newLevel->setScene(level->getScene());
    for (const TFrameId &fid : selection->getSelectedFids())
      newLevel->setFrame(fid, level->getFrame(fid, false));
    IoCmd::saveLevel(target, newLevel.getPointer(), false);
    refreshFolder(target.getParentDir());
    return true;
  }

  if (data->hasUrls()) {
    for (const QUrl &url : data->urls()) {
      const TFilePath source(url.toLocalFile());
      if (source.isEmpty()) continue;
      TFilePath destination = source.withParentDir(folder);
      // Files already in this folder are left alone.
      if (destination == source) continue;
      // A same-named file of this folder is kept: the copy takes a free name.
      if (TSystem::doesExistFileOrLevel(destination))
        destination = browserOpsFreePath(destination);
      if (!TSystem::copyFileOrLevel(destination, source))
        RkGui::error(tr("There was an error copying %1 to %2")
                         .arg(toQString(source), toQString(destination)));
    }
    refreshFolder(folder);
    return true;
  }

  return false;
}

// ---------------------------------------------------------------------------
// New folder, typed folder, load

void FileBrowser::newFolder() {
  if (m_folder.isEmpty() || !TFileStatus(m_folder).isDirectory()) return;

  const QString baseName = tr("New Folder");
  TFilePath candidate    = m_folder + TFilePath(baseName);
  for (int n = 2; TFileStatus(candidate).doesExist(); ++n)
    candidate = m_folder + TFilePath(baseName + " " + QString::number(n));

  try {
    TSystem::mkDir(candidate);
  } catch (...) {
    RkGui::error(tr("It is not possible to create the %1 folder.").arg(toQString(candidate)));
    return;
  }

  // The tree's node of the browser's folder (the tree's current one as a
  // rule) gets the new child.
  RkDirModel *model  = RkDirModel::instance();
  QModelIndex parent = model->getIndexByPath(m_folder);
  if (!parent.isValid()) parent = m_folderTreeView->currentIndex();
  if (!parent.isValid()) {
    refreshFolder(m_folder);
    return;
  }
  model->refresh(parent);
  m_folderTreeView->expand(parent);
  const QModelIndex child = model->childByName(parent, candidate.getWideName());
  if (!child.isValid()) return;
  m_folderTreeView->setCurrentIndex(child);
  m_folderTreeView->scrollTo(child);
  m_folderTreeView->edit(child);
}

void FileBrowser::onFolderEdited() {
  const TFilePath path(m_folderName->text());
  RkDirModel *model       = RkDirModel::instance();
  const QModelIndex index = path.isEmpty() ? QModelIndex() : model->getIndexByPath(path);
  if (!index.isValid()) {
    QMessageBox::warning(this, tr("Open folder failed"), tr("The input folder path was invalid."));
    return;
  }
  m_folderTreeView->collapseAll();
  m_folderTreeView->setCurrentIndex(index);
  for (QModelIndex at = index; at.isValid(); at = at.parent()) m_folderTreeView->expand(at);
  m_folderTreeView->scrollTo(index);
  m_folderTreeView->update();
}

void FileBrowser::loadResources() {
  if (!m_itemViewer) return;
  auto *selection = dynamic_cast<FileSelection *>(m_itemViewer->getPanel()->getSelection());
  if (!selection) return;
  std::vector<TFilePath> files;
  selection->getSelectedFiles(files);
  if (files.empty()) return;
  IoCmd::LoadResourceArguments args;
  for (const TFilePath &path : files) args.resourceDatas.push_back(path);
  IoCmd::loadResources(args, true, nullptr);
}

void FileBrowser::changeFolder(const QModelIndex &index) { Q_UNUSED(index); }
