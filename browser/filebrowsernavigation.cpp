// The file browser over time: which folder or history day it shows, the
// back and forward history of visited folders, what is re-read when the tree,
// the disk or the browser's visibility changes, and what item clicks emit.

#include "filebrowser.h"

#include "filebrowsermodel.h"
#include "fileselection.h"
#include "rkdirtreeview.h"
#include "rkitemview.h"
#include "versioncontrolnodes.h"

#include "commandmanager.h"
#include "history.h"
#include "icongenerator.h"
#include "iocommand.h"
#include "tfilestatus.h"
#include "tfiletype.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

#include <set>

namespace {

// The browsers shown now, from their showEvent to their hideEvent.
std::set<FileBrowser *> activeBrowsers;

}  // namespace

FileBrowser::ShownRegistration::~ShownRegistration() { activeBrowsers.erase(m_browser); }

bool FileBrowser::isShownBrowser(const FileBrowser *browser) {
  return activeBrowsers.count(const_cast<FileBrowser *>(browser)) != 0;
}

// ---------------------------------------------------------------------------
// What is shown

void FileBrowser::setFolder(const TFilePath &fp, bool expandNode, bool forceUpdate,
                            bool collapseAll) {
  if (fp == m_folder && !forceUpdate) return;
  m_folder = fp;
  m_dayDateString.clear();
  if (m_folderName) m_folderName->setText(fp.isEmpty() ? QString() : fp.getQString());

  refreshCurrentFolderItems();
  // The item count changed: the viewer's scrollable size follows it.
  if (m_itemViewer) m_itemViewer->updateContentSize();

  if (!m_folderTreeView) return;
  if (collapseAll) m_folderTreeView->collapseAll();
  // A link keeps the tree as it is: its listing shows the link's target.
  if (!TFileStatus(fp).isLink()) m_folderTreeView->setCurrentNode(fp, expandNode);
}

void FileBrowser::showNoFolder() {
  m_folder = TFilePath();
  m_dayDateString.clear();
  if (m_folderName) m_folderName->setText(QString());
  refreshCurrentFolderItems();
  if (m_itemViewer) m_itemViewer->updateContentSize();
}

void FileBrowser::setHistoryDay(std::string dayDateString) {
  m_folder        = TFilePath();
  m_dayDateString = dayDateString;
  const History::Day *day = History::instance()->getDay(dayDateString);
  m_items.clear();
  if (!day) {
    if (m_folderName) m_folderName->setText(QString());
  } else {
    if (m_folderName) m_folderName->setText(QString::fromStdString(dayDateString));
    std::vector<TFilePath> files;
    day->getFiles(files);
    // The day's own order: no sorting.
    for (const TFilePath &file : files) m_items.push_back(Item(file));
  }
  refreshData();
  if (m_itemViewer) m_itemViewer->refresh();
}

void FileBrowser::folderUp() {
  QModelIndex index = m_folderTreeView ? m_folderTreeView->currentIndex() : QModelIndex();
  if (index.isValid() && index.parent().isValid()) {
    m_folderTreeView->setCurrentIndex(index.parent());
    m_folderTreeView->scrollTo(index.parent());
    return;
  }
  // A folder the tree does not reach.
  const TFilePath parent = m_folder.getParentDir();
  if (!parent.isEmpty() && parent != m_folder) setFolder(parent, true, false, false);
}

// ---------------------------------------------------------------------------
// Following the tree and the disk

namespace {

// The model's node of the tree's current index; null when there is none.
RkDirModelNode *browserCurrentTreeNode(RkDirTreeView *tree) {
  if (!tree) return nullptr;
  const QModelIndex index = tree->currentIndex();
  return index.isValid() ? RkDirModel::instance()->getNode(index) : nullptr;
}

}  // namespace

void FileBrowser::onTreeFolderChanged() {
  RkDirModelNode *node = browserCurrentTreeNode(m_folderTreeView);
  const TFilePath shown = m_folder;
  if (node)
    node->visualizeContent(this);
  else
    setFolder(TFilePath(), false, false, false);
  // New statuses of the working-copy folder shown: the files only the
  // repository has join the list.
  if (dynamic_cast<RkDirVersionControlNode *>(node) && !shown.isEmpty() && m_folder == shown)
    refreshCurrentFolderItems();

  if (m_itemViewer) {
    m_itemViewer->resetVerticalScrollBar();
    m_itemViewer->updateContentSize();
    m_itemViewer->getPanel()->update();
  }
  // Work for the folder no longer shown is not done.
  m_frameCountReader.stopReading();
  IconGenerator::instance()->clearRequests();

  if (auto *folderNode = dynamic_cast<RkDirModelFileFolderNode *>(node))
    emit treeFolderChanged(folderNode->getPath());
}

void FileBrowser::onDataChanged(const QModelIndex &, const QModelIndex &) {
  onTreeFolderChanged();
}

void FileBrowser::refresh() {
  const TFilePath folder = m_folder;
  const int scrollPosition =
      m_folderTreeView ? m_folderTreeView->verticalScrollBar()->value() : 0;

  RkDirModel *model       = RkDirModel::instance();
  const QModelIndex rootIndex;
  RkDirModelNode *root = model->getNode(rootIndex);
  if (m_folderTreeView) {
    const bool vcRefresh = m_folderTreeView->refreshVersionControlEnabled();
    m_folderTreeView->setRefreshVersionControlEnabled(false);
    model->refreshFolderChild(rootIndex);
    m_folderTreeView->setRefreshVersionControlEnabled(vcRefresh);
  } else {
    model->refreshFolderChild(rootIndex);
  }

  if (m_folderTreeView && root) {
    QList<RkDirModelNode *> expanded;
    for (int row = 0; row < root->getChildCount(); ++row)
      getExpandedFolders(root->getChild(row), expanded);
    for (RkDirModelNode *node : expanded) {
      const QModelIndex index = model->getIndexByNode(node);
      if (node->hasChildren() && index.isValid()) m_folderTreeView->expand(index);
    }
    m_folderTreeView->verticalScrollBar()->setValue(scrollPosition);
  }
  setFolder(folder, false, true, false);
}

void FileBrowser::getExpandedFolders(RkDirModelNode *node,
                                     QList<RkDirModelNode *> &expandedNodes) {
  if (!node || !m_folderTreeView) return;
  const QModelIndex index = RkDirModel::instance()->getIndexByNode(node);
  if (!m_folderTreeView->isExpanded(index)) return;
  expandedNodes.append(node);
  for (int row = 0; row < node->getChildCount(); ++row)
    getExpandedFolders(node->getChild(row), expandedNodes);
}

void FileBrowser::onFileSystemChanged(const QString &folderPath) {
  if (folderPath != m_folder.getQString()) return;
  if (m_folderTreeView) RkDirModel::instance()->refresh(m_folderTreeView->currentIndex());
  refreshCurrentFolderItems();
}

void FileBrowser::refreshFolder(const TFilePath &folderPath) {
  // The folder model is shared: it is re-read once, also when no browser is
  // shown (a tree of a file dialog, or one shown later, needs it right).
  RkDirModel::instance()->refreshFolder(folderPath, QModelIndex());
  // A copy: re-listing may show or hide other widgets.
  const std::set<FileBrowser *> shown = activeBrowsers;
  for (FileBrowser *browser : shown)
    if (activeBrowsers.count(browser) && browser->m_folder == folderPath)
      browser->setFolder(folderPath, false, true, false);
}

void FileBrowser::updateItemViewerPanel() {
  for (FileBrowser *browser : activeBrowsers)
    if (browser->m_itemViewer) browser->m_itemViewer->getPanel()->update();
}

// ---------------------------------------------------------------------------
// Folder history

void FileBrowser::refreshHistoryButtons() {
  emit historyChanged(m_currentPosition != 0,
                      m_currentPosition != m_indexHistoryList.size() - 1);
}

void FileBrowser::storeFolderHistory() {
  if (!m_folderTreeView) return;
  const QModelIndex current = m_folderTreeView->currentIndex();
  if (!current.isValid() || m_indexHistoryList.isEmpty()) return;
  QPersistentModelIndex &entry = m_indexHistoryList[m_currentPosition];
  if (entry == current) return;
  // A history begun on no folder (or on one since deleted) starts here.
  if (!entry.isValid()) {
    entry = current;
    refreshHistoryButtons();
    return;
  }
  if (m_currentPosition < m_indexHistoryList.size() - 1) {
    // Stepping onto the entry ahead keeps the forward part.
    if (m_indexHistoryList[m_currentPosition + 1] == current) {
      ++m_currentPosition;
      refreshHistoryButtons();
      return;
    }
    while (m_indexHistoryList.size() > m_currentPosition + 1) m_indexHistoryList.removeLast();
  }
  m_indexHistoryList.append(current);
  m_currentPosition = m_indexHistoryList.size() - 1;
  refreshHistoryButtons();
}

bool FileBrowser::stepHistory(int step) {
  // Entries of folders the model has deleted since are stepped over.
  int position = m_currentPosition + step;
  while (position >= 0 && position < m_indexHistoryList.size() &&
         !m_indexHistoryList[position].isValid())
    position += step;
  if (position < 0 || position >= m_indexHistoryList.size() || !m_folderTreeView) return false;
  // Stepped first, so that the tree change is seen as the current entry.
  m_currentPosition       = position;
  const QModelIndex entry = m_indexHistoryList[position];
  m_folderTreeView->setCurrentIndex(entry);
  m_folderTreeView->collapseAll();
  for (QModelIndex ancestor = entry.parent(); ancestor.isValid(); ancestor = ancestor.parent())
    m_folderTreeView->expand(ancestor);
  m_folderTreeView->scrollTo(entry);
  m_folderTreeView->viewport()->update();
  refreshHistoryButtons();
  return true;
}

void FileBrowser::onBackButtonPushed() { stepHistory(-1); }

void FileBrowser::onFwdButtonPushed() { stepHistory(1); }

void FileBrowser::clearHistory() {
  while (m_indexHistoryList.size() > 1) m_indexHistoryList.removeLast();
  m_currentPosition = 0;
  refreshHistoryButtons();
}

// ---------------------------------------------------------------------------
// Items

void FileBrowser::onClickedItem(int index) {
  if (index < 0 || index >= int(m_items.size())) return;
  emit filePathClicked(m_items[index].m_path);
}

void FileBrowser::onSelectedItems(const std::set<int> &indexes) {
  std::set<TFilePath> paths;
  std::list<std::vector<TFrameId>> frameIds;
  for (int index : indexes) {
    if (index < 0 || index >= int(m_items.size())) continue;
    paths.insert(m_items[index].m_path);
    frameIds.push_back(m_items[index].m_frameIds);
  }
  emit filePathsSelected(paths, frameIds);
}

void FileBrowser::onDoubleClickedItem(int index) {
  if (index < 0 || index >= int(m_items.size())) return;
  // A copy: the listing below replaces the items.
  const Item item = m_items[index];
  if (item.m_isFolder) {
    setFolder(item.m_path, true, false, false);
    if (m_folderTreeView && m_folderTreeView->currentIndex().isValid())
      m_folderTreeView->scrollTo(m_folderTreeView->currentIndex());
    return;
  }
  if (TFileType::isViewable(TFileType::getInfo(item.m_path))) {
    CommandManager::instance()->execute("MI_ViewFile");
    return;
  }
  emit filePathDoubleClicked(item.m_path);
}

void FileBrowser::enableDoubleClickToOpenScenes() {
  connect(this, &FileBrowserWidget::filePathDoubleClicked, this, &FileBrowser::tryToOpenScene,
          Qt::UniqueConnection);
}

void FileBrowser::tryToOpenScene(const TFilePath &filePath) {
  if (filePath.getType() == "zmr") IoCmd::loadScene(filePath, true, true);
}

void FileBrowser::enableGlobalSelection(bool enabled) {
  if (!enabled) {
    if (m_folderTreeView) m_folderTreeView->makeNotCurrent();
    if (m_itemViewer && m_itemViewer->getPanel()->getSelection())
      m_itemViewer->getPanel()->getSelection()->makeNotCurrent();
  }
  if (m_folderTreeView) m_folderTreeView->enableGlobalSelection(enabled);
  if (m_itemViewer) m_itemViewer->getPanel()->enableGlobalSelection(enabled);
}

void FileBrowser::selectNone() {
  if (m_itemViewer) m_itemViewer->selectNone();
}

// ---------------------------------------------------------------------------
// Show and hide

void FileBrowser::showEvent(QShowEvent *event) {
  FileBrowserWidget::showEvent(event);
  activeBrowsers.insert(this);
  // A hidden browser follows no change: what it shows is listed again.
  if (m_folder.isEmpty()) {
    if (!m_dayDateString.empty()) setHistoryDay(m_dayDateString);
  } else {
    setFolder(m_folder, false, true, false);
  }
  // Once the window holding the browser has taken its size (a dialog sizes
  // itself as it shows), the tree brings its current folder into view.
  if (RkDirTreeView *tree = m_folderTreeView)
    QTimer::singleShot(0, tree, [tree] {
      tree->scrollTo(tree->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
}

void FileBrowser::hideEvent(QHideEvent *event) {
  activeBrowsers.erase(this);
  FileBrowserWidget::hideEvent(event);
}
