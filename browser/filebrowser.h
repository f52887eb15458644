#pragma once

// The file browser widget: a folder tree on the shared folder model, the
// shown folder's name and its items. Numbered frame files of one level
// ("A.0001.png", "A.0002.png") are listed as the one level "A..png" with
// its frame ids; only files of the filter's types are listed (every file
// when the filter is empty), and sub-folders always.

#include "filebrowserhooks.h"

#include <QDateTime>

#include <memory>
#include <vector>

class FileSelection;
class QLineEdit;
class QModelIndex;
class QItemSelection;
class QTreeView;
class RkDirTreeView;

class FileBrowser final : public FileBrowserWidget {
  Q_OBJECT

public:
  struct Item {
    TFilePath path;  // the level name for numbered frames
    bool isFolder = false;
    std::vector<TFrameId> frameIds;  // ascending; empty for a plain file
    qint64 size = 0;                 // all frames together
    QDateTime modified;              // the latest frame's
  };

  FileBrowser(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags(),
              bool noContextMenu = false, bool multiSelectionEnabled = false);
  ~FileBrowser() override;

  void setFilterTypes(const QStringList &types) override;
  void setFolder(const TFilePath &folder, bool expandNode = false, bool forceUpdate = false,
                 bool collapseAll = false) override;
  void selectNone() override;
  void enableGlobalSelection(bool enabled) override;

  // The shared folder model re-reads the folder, and every browser showing
  // exactly that folder lists it again.
  static void refreshFolder(const TFilePath &folder);
  // Lists the shown folder again, keeping the selection of what remains.
  void refreshCurrentFolderItems();

  const std::vector<Item> &getItems() const { return m_items; }
  FileSelection *getSelection() const { return m_selection.get(); }
  RkDirTreeView *getFolderTree() const { return m_folderTree; }
  QTreeView *getItemView() const { return m_itemView; }
  // Selects the items of these paths, the others deselected (only the first
  // found without multiple selection).
  void selectItems(const std::vector<TFilePath> &paths);

  // Makes this folder's browser what the document operations and the file
  // dialogs use (FileBrowserHooks). The program does it at start-up.
  static void installHooks();

private slots:
  void onTreeCurrentChanged(const QModelIndex &current);
  void onItemSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
  void onItemClicked(const QModelIndex &index);
  void onItemDoubleClicked(const QModelIndex &index);
  void onFolderNameEdited();
  void onItemContextMenu(const QPoint &pos);

private:
  class ItemModel;

  void readItems();
  void showFolderInTree(const TFilePath &folder, bool expandNode);

  std::vector<Item> m_items;
  ItemModel *m_itemModel;
  RkDirTreeView *m_folderTree;
  QTreeView *m_itemView;
  QLineEdit *m_folderNameField;
  std::unique_ptr<FileSelection> m_selection;
  // Item rows in the order they were selected.
  std::vector<int> m_selectedRows;
  bool m_globalSelection = true;
  bool m_noContextMenu;
  // Set while the browser moves the tree itself: no treeFolderChanged then.
  bool m_settingTree = false;
  bool m_clearingSelection = false;
};
