#include "fileselection.h"

#include "rkitemlistmodel.h"

FileSelection::FileSelection() {}

FileSelection::~FileSelection() {}

void FileSelection::getSelectedFiles(std::vector<TFilePath> &files) const {
  if (!m_model) return;
  for (int index : m_selectedIndices) {
    const QString path = m_model->getItemData(index, RkItemListModel::FullPath).toString();
    // An index the model no longer lists answers nothing: no empty path.
    if (!path.isEmpty()) files.push_back(TFilePath(path));
  }
}

void FileSelection::enableCommands() { RkItemSelection::enableCommands(); }

void FileSelection::duplicateFiles() {}

void FileSelection::deleteFiles() {}

void FileSelection::copyFiles() {}

void FileSelection::pasteFiles() {}

void FileSelection::showFolderContents() {}

void FileSelection::viewFile() {}

void FileSelection::viewFileInfo() {}

void FileSelection::convertFiles() {}

void FileSelection::addToBatchRenderList() {}

void FileSelection::addToBatchCleanupList() {}

void FileSelection::selectAll() { RkItemSelection::selectAll(); }

void FileSelection::separateFilesByColors() {}
