#pragma once

// The file browser: a folder tree on the shared folder model beside the shown
// folder's entries in an item viewer (list, table or thumbnails). Numbered
// frame files of one level ("A.0001.png", "A.0002.png") are listed as the one
// level "A..png" with its frame ids and frame count. The browser is the item
// list model of its own viewer, and the body of the browser panel and of
// every file dialog (through FileBrowserWidget, the face the dialogs see).

#include "filebrowserhooks.h"
#include "framecountreader.h"
#include "rkitemlistmodel.h"

#include <QDateTime>
#include <QList>
#include <QModelIndex>
#include <QPersistentModelIndex>

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

class FileSelection;
class QMenu;
class QMimeData;
class QLineEdit;
class QSplitter;
class RkDirModelNode;
class RkDirTreeView;
class RkItemViewer;
class TPanel;
class RkItemViewerButtonBar;
class RkItemViewerTitleBar;

class FileBrowser final : public FileBrowserWidget, public RkItemListModel {
  Q_OBJECT

public:
  // The folder view and its items.
  struct Item {
    QString m_name;
    qlonglong m_fileSize = 0;
    QDateTime m_creationDate;
    QDateTime m_modifiedDate;
    int m_frameCount = 0;  // 0 none or unknown, -1 while counted in the background
    QString m_fileType;
    TFilePath m_path;
    bool m_validInfo = false;
    bool m_isFolder  = false;
    bool m_isLink    = false;
    std::vector<TFrameId> m_frameIds;

    Item() = default;
    explicit Item(const TFilePath &path, bool folder = false, bool link = false,
                  QString name = QString())
        : m_name(name), m_path(path), m_isFolder(folder), m_isLink(link) {}
  };

  FileBrowser(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags(),
              bool noContextMenu = false, bool multiSelectionEnabled = false);
  ~FileBrowser() override;

  void refreshCurrentFolderItems();
  void setUnregisteredFolder(const TFilePath &fp);

  void setFilterTypes(const QStringList &types) override;
  const std::vector<Item> &getItems() const { return m_items; }
  int findIndexWithPath(TFilePath path);
  void readInfo(Item &item);
  void readFrameCount(Item &item);

  // RkItemListModel
  void refreshData() override;
  int getItemCount() const override;
  QVariant getItemData(int index, DataType dataType, bool isSelected = false) override;
  void sortByDataModel(DataType dataType, bool isDiscendent) override;
  bool isSceneItem(int index) const override;

  // Item operations: rename in place, drags out, drops in, new folder, the
  // typed folder, loading into the scene.
  void startDragDrop() override;
  bool canRenameItem(int index) const override;
  void renameItem(int index, const QString &newName) override;
  bool acceptDrop(const QMimeData *data) const override;
  bool drop(const QMimeData *data) override;
  // Renames the file or level fp to newName (extension and frame rules, the
  // palette companion, a scene's icon); on success fp becomes the new path.
  // False after the message, or silently for an unchanged name.
  static bool renameFile(TFilePath &fp, QString newName);
  // What a drag of the selection carries: the local-file URLs of the
  // selected paths that exist, in view order; null when there is none. The
  // caller owns it.
  QMimeData *makeDragData() const;

  // The context menu of the items under the pointer (index, or -1).
  QMenu *getContextMenu(QWidget *parent, int index) override;

  RkDirTreeView *getFolderTree() const { return m_folderTreeView; }
  RkItemViewer *getItemViewer() const { return m_itemViewer; }
  FileSelection *getSelection() const;
  FrameCountReader &getFrameCountReader() { return m_frameCountReader; }
  // Selects the items of these paths, the others deselected (tests and the
  // file dialogs).
  void selectItems(const std::vector<TFilePath> &paths);

  // Makes this folder's browser what the document operations and the file
  // dialogs use (FileBrowserHooks). The program does it at start-up.
  static void installHooks();

private:
  // The folder's entries: levels (each sequence once) that pass the type
  // filter, folded sequences collected from every file.
  bool passesFilter(const TFilePath &path, bool unregistered) const;
  void addLevelItems(const std::vector<TFilePath> &levels, bool unregistered);
  void collectSequences(const std::vector<TFilePath> &files);
  // The listing's last step: the remembered order applied to the new items.
  void reapplyOrder();
  // The folder a link resolves to, read once; empty for a dangling or
  // looping link.
  static TFilePath linkTarget(const TFilePath &folder);

public:
  // Navigation, history and refresh.
  void setFolder(const TFilePath &fp, bool expandNode = false, bool forceUpdate = false,
                 bool collapseAll = false) override;
  // Lists nothing and names no folder: a tree place without files of its own.
  void showNoFolder();
  void setHistoryDay(std::string dayDateString);
  const std::string &getDayDateString() const { return m_dayDateString; }
  // Re-reads the folder in the folder model, then lists it again in every
  // shown browser that shows it.
  static void refreshFolder(const TFilePath &folderPath);
  static void updateItemViewerPanel();
  void getExpandedFolders(RkDirModelNode *node, QList<RkDirModelNode *> &expandedNodes);
  void refreshHistoryButtons();
  void enableDoubleClickToOpenScenes();
  void enableGlobalSelection(bool enabled) override;
  void selectNone() override;
  void makeCurrentProjectVisible() {}

signals:
  void historyChanged(bool canGoBack, bool canGoForward);

public slots:
  void onTreeFolderChanged();
  void refresh();
  void onDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
  void onClickedItem(int index);
  void onDoubleClickedItem(int index);
  void onSelectedItems(const std::set<int> &indexes);
  void folderUp();
  void onBackButtonPushed();
  void onFwdButtonPushed();
  void storeFolderHistory();
  void clearHistory();
  void onFileSystemChanged(const QString &folderPath);
  void tryToOpenScene(const TFilePath &filePath);

  // Item operations.
  void newFolder();
  void onFolderEdited();
  void loadResources();
  void changeFolder(const QModelIndex &index);

  // Rename as level.
  void renameAsKravoLevel();

  // Subversion commands on the selected files.
  void updateAndEditVersionControl();
  void editVersionControl();
  void unlockVersionControl();
  void editFrameRangeVersionControl();
  void unlockFrameRangeVersionControl();
  void putFrameRangeVersionControl();
  void revertFrameRangeVersionControl();
  void showLockInformation();
  void showFrameRangeLockInfo();
  void putVersionControl();
  void revertVersionControl();
  void deleteVersionControl();
  void getVersionControl();
  void getRevisionVersionControl();
  void getRevisionHistory();
  void onVersionControlCommandDone(const QStringList &files);

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  RkDirTreeView *m_folderTreeView = nullptr;
  QSplitter *m_mainSplitter       = nullptr;
  QLineEdit *m_folderName         = nullptr;
  RkItemViewer *m_itemViewer      = nullptr;
  FrameCountReader m_frameCountReader;
  // Persistent: a folder node the model deletes leaves an invalid entry, not
  // a dangling one.
  QList<QPersistentModelIndex> m_indexHistoryList;
  int m_currentPosition = 0;
  std::vector<Item> m_items;
  // m_folder and m_filter are FileBrowserWidget's.
  std::string m_dayDateString;
  std::map<TFilePath, Item> m_multiFileItemMap;
  QWidget *m_itemArea                 = nullptr;
  RkItemViewerTitleBar *m_titleBar    = nullptr;
  RkItemViewerButtonBar *m_buttonBar  = nullptr;
  bool m_multiSelectionEnabled        = false;
  // Takes the browser out of the shown browsers when it is destroyed.
  struct ShownRegistration {
    FileBrowser *m_browser;
    ~ShownRegistration();
  } m_shownRegistration{this};
  // Puts the items in the order of their old indexes, the selection following.
  void applyItemOrder(const std::vector<int> &order);
  // Makes the history entry step places away (over entries gone invalid)
  // the tree's current index; false when there is none.
  bool stepHistory(int step);

public:
  // Whether the browser is among the shown ones that refreshFolder re-lists.
  static bool isShownBrowser(const FileBrowser *browser);
  // The "Browser" panel's content, made by the panel factory: a browser with
  // its context menu and multiple selection on the current project's folder.
  static FileBrowser *fillPanel(TPanel *panel);
};

// Splits a numbered file name: "/a/b/walk_0001.png" gives parentPath "/a/b/",
// name "walk" and format "png". False when the name has no type or no frame
// separator before it.
bool parsePathName(const QString &fullpath, QString &parentPath, QString &name, QString &format);
