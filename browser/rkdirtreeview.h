#pragma once

// The folder tree over the shared folder model: rows painted by their node,
// single-click toggling, rename in place, file drops that move files into a
// folder, MI_Clear deleting a folder, while the preference asks for it,
// watching every visible folder on disk, and the Subversion commands of
// working-copy folders, run one at a time on the view's own runner.

#include "rkitemlistmodel.h"
#include "tfilepath.h"
#include "tselection.h"
#include "versioncontrolthread.h"

#include <QColor>
#include <QHash>
#include <QItemDelegate>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QTreeView>
#include <QWidget>

#include <functional>

class QFileSystemWatcher;
class QMenu;
class RkDirModelNode;
class RkDirVersionControlNode;

namespace RkGui {
class LineEdit;
}

// A tree view whose colours come from the style sheet.
class StyledTreeView : public QTreeView {
  Q_OBJECT

  Q_PROPERTY(QColor TextColor READ getTextColor WRITE setTextColor)
  Q_PROPERTY(QColor SelectedTextColor READ getSelectedTextColor WRITE setSelectedTextColor)
  Q_PROPERTY(QColor FolderTextColor READ getFolderTextColor WRITE setFolderTextColor)
  Q_PROPERTY(QColor SelectedFolderTextColor READ getSelectedFolderTextColor WRITE
                 setSelectedFolderTextColor)
  Q_PROPERTY(QColor SelectedItemBackground READ getSelectedItemBackground WRITE
                 setSelectedItemBackground)

public:
  explicit StyledTreeView(QWidget *parent = nullptr) : QTreeView(parent) {}

  QColor getTextColor() const { return m_textColor; }
  void setTextColor(const QColor &color) { m_textColor = color; }
  QColor getSelectedTextColor() const { return m_selectedTextColor; }
  void setSelectedTextColor(const QColor &color) { m_selectedTextColor = color; }
  QColor getFolderTextColor() const { return m_folderTextColor; }
  void setFolderTextColor(const QColor &color) { m_folderTextColor = color; }
  QColor getSelectedFolderTextColor() const { return m_selectedFolderTextColor; }
  void setSelectedFolderTextColor(const QColor &color) { m_selectedFolderTextColor = color; }
  QColor getSelectedItemBackground() const { return m_selectedItemBackground; }
  void setSelectedItemBackground(const QColor &color) { m_selectedItemBackground = color; }

protected:
  QColor m_textColor;
  QColor m_selectedTextColor;
  QColor m_folderTextColor;
  QColor m_selectedFolderTextColor;
  QColor m_selectedItemBackground;
};

class RkDirTreeView;

// The in-place rename field of a folder row: the node's picture width of
// room on the left, then the line edit.
class NodeEditor final : public QWidget {
  Q_OBJECT

public:
  NodeEditor(QWidget *parent = nullptr, QRect rect = QRect(), int leftMargin = 0);

  QString getText() const;
  void setText(QString text);
  RkGui::LineEdit *lineEdit() const { return m_lineEdit; }

signals:
  void editingFinished();

protected:
  void focusInEvent(QFocusEvent *event) override;

protected slots:
  void emitFinished();

private:
  RkGui::LineEdit *m_lineEdit;
};

// Paints a row of the folder tree from its node and turns a press on a row
// into a toggle (or, on a project's marker, into making it current).
class RkDirTreeViewDelegate final : public QItemDelegate {
  Q_OBJECT

public:
  explicit RkDirTreeViewDelegate(RkDirTreeView *parent);
  ~RkDirTreeViewDelegate() override;

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override;
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override;
  void setEditorData(QWidget *editor, const QModelIndex &index) const override;
  void setModelData(QWidget *editor, QAbstractItemModel *model,
                    const QModelIndex &index) const override;
  void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const override;
  bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private slots:
  void commitAndCloseEditor();

private:
  RkDirTreeView *m_treeView;
};

class RkDirTreeView final : public StyledTreeView, public TSelection {
  Q_OBJECT

public:
  explicit RkDirTreeView(QWidget *parent = nullptr);
  ~RkDirTreeView() override;

  QSize sizeHint() const override { return QSize(100, 100); }
  // The one-argument edit stays reachable beside the override below.
  using StyledTreeView::edit;

  // The model's node of the current index (the root for none).
  RkDirModelNode *getCurrentNode() const;
  // The current node's folder; empty when it is no folder node.
  TFilePath getCurrentPath() const;
  // The folder row under a drag in progress; null when none.
  RkDirModelNode *getCurrentDropNode() const { return m_currentDropItem; }

  // Off: the tree stops being (and never becomes) the current selection.
  void enableGlobalSelection(bool enabled);
  bool refreshVersionControlEnabled() const { return m_refreshVersionControlEnabled; }
  void setRefreshVersionControlEnabled(bool enabled) { m_refreshVersionControlEnabled = enabled; }

  // TSelection
  bool isEmpty() const override { return false; }
  void selectNone() override {}
  void enableCommands() override;

  // A menu entry whose triggered() calls the slot of this view named by slot
  // (a bare signature such as "deleteFolder()").
  QAction *createMenuAction(QMenu &menu, QString name, const char *slot, bool enable = true);

  // Subversion: a status refresh of a version-control node, and the status
  // of one file shown in the folder of node (VC_None for a null node).
  void refreshVersionControl(RkDirVersionControlNode *node,
                             const QStringList &files = QStringList());
  RkItemListModel::Status getItemVersionControlStatus(RkDirVersionControlNode *node,
                                                      const TFilePath &fp);

  // Registers the folders of every visible row with the shared watcher.
  void addPathsToWatcher();
  // The folder of every visible folder row at or below index, each once.
  void getExpandedPathsRecursive(const QModelIndex &index, QStringList &paths);

signals:
  void currentNodeChanged();

public slots:
  void deleteFolder();
  void setCurrentNode(RkDirModelNode *node);
  void setCurrentNode(TFilePath fp, bool expandNode = false);
  void resizeToConts();
  void onExpanded(const QModelIndex &index);
  void onCollapsed(const QModelIndex &index);
  void onMonitoredDirectoryChanged(const QString &dirPath);
  void onPreferenceChanged(const QString &prefName);

  // Subversion commands on a node, on the current node, and the runner's
  // answers.
  void cleanupVersionControl(RkDirVersionControlNode *node);
  void purgeVersionControl(RkDirVersionControlNode *node);
  void deleteVersionControl(RkDirVersionControlNode *node);
  void putVersionControl(RkDirVersionControlNode *node);
  void updateVersionControl(RkDirVersionControlNode *node);
  void listVersionControl(RkDirVersionControlNode *lastExistingNode, const QString &relativePath);
  void editCurrentVersionControlNode();
  void unlockCurrentVersionControlNode();
  void revertCurrentVersionControlNode();
  void updateCurrentVersionControlNode();
  void putCurrentVersionControlNode();
  void deleteCurrentVersionControlNode();
  void refreshCurrentVersionControlNode();
  void cleanupCurrentVersionControlNode();
  void purgeCurrentVersionControlNode();
  void onInfoDone(const QString &xmlResponse);
  void onListDone(const QString &xmlResponse);
  void onCheckPartialLockError(const QString &text);
  void onCheckPartialLockDone(const QString &xmlResults);
  void onCheckOutError(const QString &text);
  void onCheckOutDone(const QString &text);
  void onRefreshStatusDone(const QString &text);
  void onRefreshStatusError(const QString &text);

protected:
  void resizeEvent(QResizeEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dragLeaveEvent(QDragLeaveEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
  bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private slots:
  void onProjectAdded();
  void forgetDropNode();
  // Every answer of the runner comes here first and goes on to the handler
  // of the command it answers.
  void onRunnerStatusRetrieved(const QString &text);
  void onRunnerDone(const QString &text);
  void onRunnerError(const QString &text);

private:
  bool isRowShown(const QModelIndex &index) const;
  void collectShownFolders(const QModelIndex &index, QStringList &paths, QSet<QString> &seen);
  void connectWatching();
  bool disconnectWatching();
  // The visible folders of the children of index (each child included).
  QStringList visibleFoldersBelow(const QModelIndex &index);
  // Moves one dropped file or level into folder; false (after the message) on failure.
  bool moveDroppedFile(const TFilePath &source, const TFilePath &folder);
  void checkPartialLock(const QString &workingDir, const QStringList &files);
  // Edit, Unlock and Revert of the current node: its scene or project
  // entries handed to one front-end call, with its repository's credentials.
  void onCurrentNodeLockTargets(
      const std::function<void(QWidget *, const QString &, const QStringList &, int)> &call);
  // The status of a numbered sequence from its frame files' records.
  RkItemListModel::Status sequenceVersionControlStatus(RkDirVersionControlNode *node,
                                                       const TFilePath &fp);
  // The Subversion entries of a working-copy row's context menu.
  void addVersionControlEntries(QMenu &menu, RkDirVersionControlNode *node);

  // A command on the runner and the folder of the node it is about. The
  // runner answers each command once, in order: the answer finds its node
  // again by that folder, so it never reaches a node deleted or refreshed
  // in the meantime, nor the node of a later command.
  enum RunnerCommandKind { StatusCommand, PartialLockCommand, InfoCommand, ListCommand,
                           CheckoutCommand };
  struct RunnerCommand {
    RunnerCommandKind kind = StatusCommand;
    TFilePath nodePath;
    const RkDirVersionControlNode *node = nullptr;  // never dereferenced: tells twins apart
    QString relativePath;  // the listing of a missing folder: its path below the working copy
  };
  void queueRunnerCommand(RunnerCommandKind kind, const TFilePath &nodePath,
                          const RkDirVersionControlNode *node);
  bool takeRunnerCommand(RunnerCommand &command);
  // The version-control node of the folder (the one remembered when several
  // show it); null when the model has none any more.
  RkDirVersionControlNode *findVersionControlNode(const TFilePath &path,
                                                  const RkDirVersionControlNode *hint) const;
  // The node the running handler is about: that of the command answered,
  // else the node of the last refresh started.
  RkDirVersionControlNode *answerNode() const;
  RkDirVersionControlNode *rememberedNode() const;
  void rememberNode(RkDirVersionControlNode *node);
  // A runner chain ended: refreshing is allowed again once no command waits.
  void endRunnerChain();
  void showProgressLabel(RkDirVersionControlNode *node, const QString &label);
  void restoreLabel(RkDirVersionControlNode *node);
  void refreshNodeIndex(RkDirVersionControlNode *node);
  void showRefreshError(const QString &text);
  // Hands the front end the credentials of the repository the folder lies
  // in, else those of the node's working copy.
  void setNodeCredentials(RkDirVersionControlNode *node, const QString &folder);
  void startStatusQuery(RkDirVersionControlNode *node, const QString &folder,
                        const QStringList &files, bool showUpdates);
  void listMissingFolder(RkDirVersionControlNode *node);

  bool m_globalSelectionEnabled = true;
  RkDirModelNode *m_currentDropItem = nullptr;
  VersionControlThread m_thread;
  bool m_refreshVersionControlEnabled = false;
  QString m_getSVNListRelativePath;
  RkDirVersionControlNode *m_currentRefreshedNode = nullptr;  // found again by its folder
  TFilePath m_currentRefreshedPath;
  QList<RunnerCommand> m_runnerCommands;  // queued on the runner, oldest first
  RunnerCommand m_answering;              // the command whose answer is being handled
  bool m_isAnswering = false;
};

// One watcher for the whole program: each folder is watched once, however
// many tree views show it; m_watchedPath counts the registrations of each
// folder, so a folder stays watched until every view that registered it let
// it go.
class MyFileSystemWatcher final : public QObject {
  Q_OBJECT

public:
  static MyFileSystemWatcher *instance();

  void addPaths(const QStringList &paths, bool onlyNewPath = false);
  void removePaths(const QStringList &paths);
  void removeAllPaths();

  // Registrations held for path (0 when it is not watched).
  int registrationCount(const QString &path) const { return m_watchedPath.value(path, 0); }
  // The folders the operating system is asked to watch.
  QStringList watchedDirectories() const;

signals:
  void directoryChanged(const QString &path);

private:
  MyFileSystemWatcher();

  QHash<QString, int> m_watchedPath;
  QFileSystemWatcher *m_watcher;
};
