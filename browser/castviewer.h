#pragma once

// The scene cast panel: on the left the tree of the current scene's cast
// folders (CastTreeViewer), on the right the levels of the chosen folder in an
// item viewer fed by CastBrowser. Levels are filed into folders by dragging
// them onto the tree, with undo (MoveLevelToFolderUndo); files dropped on the
// list load into the current folder; a scene file dropped on the tree opens.

#include "castselection.h"
#include "rkitemlistmodel.h"
#include "tfilepath.h"
#include "tselection.h"
#include "tundo.h"

#include <QSplitter>
#include <QTreeWidget>

#include <memory>
#include <string>

class CastItems;
class QLabel;
class RkItemViewer;
class TLevelSet;
class TPanel;

class CastTreeViewer final : public QTreeWidget, public TSelection {
  Q_OBJECT

public:
  explicit CastTreeViewer(QWidget *parent = nullptr);
  ~CastTreeViewer() override;

  QSize sizeHint() const override { return QSize(100, 100); }

  // The cast folder of the current item; empty with no current item or the
  // scene's item current (which stands for the whole cast).
  TFilePath getCurrentFolder() const;
  // The current scene's cast; null without a scene.
  TLevelSet *getLevelSet() const;

  // The folder item under a level drag in progress; null when none.
  QTreeWidgetItem *getDropTargetItem() const { return m_dropTargetItem; }

  // TSelection: the tree is a selection only to bind its commands.
  bool isEmpty() const override { return false; }
  void selectNone() override {}
  void enableCommands() override;

signals:
  void itemMovedToFolder();

public slots:
  void onItemChanged(QTreeWidgetItem *item, int column);
  void onFolderChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
  void onSceneNameChanged();
  void onCastFolderAdded(const TFilePath &path);
  void rebuildCastTree();
  void folderUp();
  void newFolder();
  void deleteFolder();
  void resizeToConts();

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dragLeaveEvent(QDragLeaveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  void populateFolder(QTreeWidgetItem *folder);
  // The item whose column 1 holds the folder path; the scene's item for the
  // empty path; null when the tree has none.
  QTreeWidgetItem *findFolderItem(const TFilePath &folder) const;

  QTreeWidgetItem *m_dropTargetItem = nullptr;  // not owned
  TFilePath m_dropFilePath;                     // the scene file of a file drag
};

// Files one level of the cast into a folder; undo puts it back where it was.
class MoveLevelToFolderUndo final : public TUndo {
public:
  MoveLevelToFolderUndo(TLevelSet *levelSet, const std::wstring &levelName,
                        const TFilePath &newFolder);
  ~MoveLevelToFolderUndo() override;

  int getSize() const override { return int(sizeof(*this)); }
  void undo() const override;
  void redo() const override;
  QString getHistoryString() override;

private:
  void moveTo(const TFilePath &folder) const;

  TLevelSet *m_levelSet;  // not owned: the scene's, whose switch clears the history
  std::wstring m_levelName;
  TFilePath m_oldFolder, m_newFolder;
};

class CastBrowser final : public QSplitter, public RkItemListModel, public CastView {
  Q_OBJECT

public:
  explicit CastBrowser(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~CastBrowser() override;

  // The "SceneCast" panel's content.
  static CastBrowser *fillPanel(TPanel *panel);

  CastTreeViewer *getTreeViewer() const { return m_treeViewer; }
  RkItemViewer *getItemViewer() const { return m_itemViewer; }
  QLabel *getFolderNameLabel() const { return m_folderName; }

  // RkItemListModel
  void refreshData() override;
  int getItemCount() const override;
  void sortByDataModel(DataType dataType, bool isDiscendent) override;
  QVariant getItemData(int index, DataType dataType, bool isSelected = false) override;
  void startDragDrop() override;
  QMenu *getContextMenu(QWidget *parent, int index) override;
  bool acceptDrop(const QMimeData *data) const override;
  bool drop(const QMimeData *data) override;

  // CastView
  CastItems *getCastItems() const override { return m_castItems.get(); }
  void expose() override;
  void edit() override;
  void showFolderContents() override;

  // Not bound by the selection: the context menu's entries run the handlers
  // of their commands.
  void viewFile();
  void viewFileInfo();

protected:
  // Refreshes skipped while hidden are caught up when the panel shows.
  void showEvent(QShowEvent *event) override;

protected slots:
  void folderChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
  void refresh();

private:
  CastTreeViewer *m_treeViewer = nullptr;
  QLabel *m_folderName         = nullptr;
  RkItemViewer *m_itemViewer   = nullptr;
  QWidget *m_box               = nullptr;
  std::unique_ptr<CastItems> m_castItems;
};
