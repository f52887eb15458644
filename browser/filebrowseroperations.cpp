#include "filebrowser.h"

#include <QMimeData>

// Item operations of the browser: rename in place, drags out, drops in, new
// folders, the typed folder and loading into the scene.

void FileBrowser::startDragDrop() {}

bool FileBrowser::canRenameItem(int index) const {
  Q_UNUSED(index);
  return false;
}

void FileBrowser::renameItem(int index, const QString &newName) {
  Q_UNUSED(index);
  Q_UNUSED(newName);
}

bool FileBrowser::acceptDrop(const QMimeData *data) const {
  Q_UNUSED(data);
  return false;
}

bool FileBrowser::drop(const QMimeData *data) {
  Q_UNUSED(data);
  return false;
}

bool FileBrowser::renameFile(TFilePath &fp, QString newName) {
  Q_UNUSED(fp);
  Q_UNUSED(newName);
  return false;
}

void FileBrowser::newFolder() {}

void FileBrowser::onFolderEdited() {}

void FileBrowser::loadResources() {}

void FileBrowser::changeFolder(const QModelIndex &index) { Q_UNUSED(index); }
