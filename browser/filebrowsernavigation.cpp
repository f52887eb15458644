#include "filebrowser.h"

// Stub bodies: navigation, history and refresh are being written (owner p7).

void FileBrowser::setFolder(const TFilePath &fp, bool, bool, bool) { m_folder = fp; }
void FileBrowser::setHistoryDay(std::string dayDateString) { m_dayDateString = dayDateString; }
void FileBrowser::refreshFolder(const TFilePath &) {}
void FileBrowser::updateItemViewerPanel() {}
void FileBrowser::getExpandedFolders(RkDirModelNode *, QList<RkDirModelNode *> &) {}
void FileBrowser::refreshHistoryButtons() {}
void FileBrowser::enableDoubleClickToOpenScenes() {}
void FileBrowser::enableGlobalSelection(bool) {}
void FileBrowser::selectNone() {}
void FileBrowser::onTreeFolderChanged() {}
void FileBrowser::refresh() {}
void FileBrowser::onDataChanged(const QModelIndex &, const QModelIndex &) {}
void FileBrowser::onClickedItem(int) {}
void FileBrowser::onDoubleClickedItem(int) {}
void FileBrowser::onSelectedItems(const std::set<int> &) {}
void FileBrowser::folderUp() {}
void FileBrowser::onBackButtonPushed() {}
void FileBrowser::onFwdButtonPushed() {}
void FileBrowser::storeFolderHistory() {}
void FileBrowser::clearHistory() {}
void FileBrowser::onFileSystemChanged(const QString &) {}
void FileBrowser::tryToOpenScene(const TFilePath &) {}
void FileBrowser::showEvent(QShowEvent *event) { FileBrowserWidget::showEvent(event); }
void FileBrowser::hideEvent(QHideEvent *event) { FileBrowserWidget::hideEvent(event); }
