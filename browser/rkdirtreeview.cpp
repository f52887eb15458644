#include "rkdirtreeview.h"

#include "filebrowser.h"
#include "filebrowsermodel.h"
#include "versioncontrolnodes.h"

#include "commandmanager.h"
#include "dialogs.h"
#include "icongenerator.h"
#include "lineedit.h"
#include "preferences.h"
#include "resourcedrop.h"
#include "tapp.h"
#include "tscenehandle.h"

#include "namebuilder.h"
#include "tproject.h"

#include "texception.h"
#include "tfilestatus.h"
#include "tsystem.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

bool isWatchingFileSystem() {
  return Preferences::instance()->getBoolValue(watchFileSystemEnabled);
}

// The style sheet sets the colours; a tree shown without one (a bare dialog,
// a test) falls back on the palette instead of painting black.
QColor styledOr(const QColor &styled, const QColor &fallback) {
  return styled.isValid() ? styled : fallback;
}

// Dragged URLs the tree takes: loadable files only, never folders (moving a
// folder is not a file drop).
bool acceptDirTreeFileDrop(const QMimeData *mimeData) {
  if (!mimeData || !mimeData->hasUrls()) return false;
  return acceptResourceDrop(mimeData->urls());
}

bool isProjectNode(RkDirModelNode *node) {
  if (dynamic_cast<RkDirVersionControlProjectNode *>(node)) return true;
  return dynamic_cast<RkDirModelProjectNode *>(node) != nullptr;
}

// The level a dropped file stands for: a frame of a numbered sequence stands
// for its whole sequence, any other file for itself.
TFilePath droppedLevel(const TFilePath &file) {
  if (file.getDots() != ".") return file;
  return file.getParentDir() + TFilePath(file.getLevelNameW());
}

}  // namespace

//=============================================================================
// NodeEditor

NodeEditor::NodeEditor(QWidget *parent, QRect rect, int leftMargin)
    : QWidget(parent), m_lineEdit(new RkGui::LineEdit()) {
  setGeometry(rect);
  QHBoxLayout *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addSpacing(leftMargin);
  layout->addWidget(m_lineEdit);
  connect(m_lineEdit, SIGNAL(editingFinished()), this, SLOT(emitFinished()));
}

QString NodeEditor::getText() const { return m_lineEdit->text(); }

void NodeEditor::setText(QString text) { m_lineEdit->setText(text); }

void NodeEditor::emitFinished() { emit editingFinished(); }

void NodeEditor::focusInEvent(QFocusEvent *) {
  m_lineEdit->setFocus(Qt::OtherFocusReason);
  m_lineEdit->selectAll();
}

//=============================================================================
// RkDirTreeViewDelegate

RkDirTreeViewDelegate::RkDirTreeViewDelegate(RkDirTreeView *parent)
    : QItemDelegate(parent), m_treeView(parent) {}

RkDirTreeViewDelegate::~RkDirTreeViewDelegate() {}

void RkDirTreeViewDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const {
  RkDirModel *model   = RkDirModel::instance();
  RkDirModelNode *node = index.isValid() ? model->getNode(index) : nullptr;
  if (!node) return;
  const QRect r       = option.rect;
  const bool isCurrent = node == m_treeView->getCurrentNode();
  const QPalette &pal = option.palette;

  p->save();
  if (isCurrent) {
    p->fillRect(QRect(QPoint(r.left() - 2, r.top()), r.bottomRight()),
                styledOr(m_treeView->getSelectedItemBackground(), pal.color(QPalette::Highlight)));
    if (RkDirModelNode *dropNode = m_treeView->getCurrentDropNode()) {
      const QRect v = m_treeView->visualRect(model->getIndexByNode(dropNode));
      const int d   = (v.bottom() - v.top() - 15) / 2;
      p->setPen(QColor(50, 105, 200));
      p->setBrush(Qt::NoBrush);
      p->drawRect(QRect(QPoint(v.left() - 1, v.top() + d), QPoint(v.right() + 1, v.bottom() - d)));
    }
  }

  const QPixmap px = node->getPixmap(m_treeView->isExpanded(index));
  if (!px.isNull()) {
    const double h = px.height() / px.devicePixelRatio();
    const int top  = int(r.top() + ((r.bottom() - r.top() + 1) - h) * 0.5);
    p->drawPixmap(r.left(), top, px);
  }

  const bool project = isProjectNode(node);
  const int x        = r.left() + (project ? 31 : 22);

  auto *folderNode         = dynamic_cast<RkDirModelFileFolderNode *>(node);
  const bool projectFolder = folderNode && folderNode->isProjectFolder();
  QColor textColor;
  if (projectFolder)
    textColor = isCurrent ? styledOr(m_treeView->getSelectedFolderTextColor(),
                                     pal.color(QPalette::HighlightedText))
                          : styledOr(m_treeView->getFolderTextColor(), pal.color(QPalette::Text));
  else
    textColor = isCurrent ? styledOr(m_treeView->getSelectedTextColor(),
                                     pal.color(QPalette::HighlightedText))
                          : styledOr(m_treeView->getTextColor(), pal.color(QPalette::Text));
  p->setPen(textColor);
  p->drawText(QRect(QPoint(x, r.top()), r.bottomRight()), Qt::AlignLeft | Qt::AlignVCenter,
              index.data(Qt::DisplayRole).toString());

  if (project) {
    bool current = false;
    if (auto *pn = dynamic_cast<RkDirModelProjectNode *>(node)) current = pn->isCurrent();
    if (auto *vpn = dynamic_cast<RkDirVersionControlProjectNode *>(node)) current = vpn->isCurrent();
    p->setPen(styledOr(m_treeView->getTextColor(), pal.color(QPalette::Text)));
    if (current)
      p->setBrush(QBrush(Qt::red));
    else
      p->setBrush(Qt::NoBrush);
    const int c = r.top() + (r.bottom() - r.top() - 7) / 2;
    p->drawEllipse(QRect(QPoint(x - 12, c), QPoint(x - 5, c + 7)));
  }

  if (auto *vcNode = dynamic_cast<RkDirVersionControlNode *>(node)) {
    if (vcNode->isUnderVersionControl() && vcNode->exists() && !vcNode->isUnversioned()) {
      if (vcNode->isSynched()) {
        p->setPen(Qt::darkGreen);
        p->setBrush(QBrush(Qt::green));
      } else {
        p->setPen(Qt::darkYellow);
        p->setBrush(QBrush(Qt::yellow));
      }
      p->drawRect(QRect(QPoint(x - 8, r.top()), QPoint(x - 1, r.top() + 7)));
    } else if (vcNode->isUnversioned()) {
      p->setPen(Qt::NoPen);
      p->setBrush(QBrush(Qt::blue));
      p->drawRect(QRect(QPoint(x - 4, r.top()), QPoint(x - 1, r.top() + 11)));
      p->drawRect(QRect(QPoint(x - 8, r.top() + 4), QPoint(x + 3, r.top() + 7)));
    }
  }
  p->restore();
}

QSize RkDirTreeViewDelegate::sizeHint(const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const {
  return QSize(QItemDelegate::sizeHint(option, index).width() + 10, 22);
}

QWidget *RkDirTreeViewDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                             const QModelIndex &index) const {
  RkDirModelNode *node = index.isValid() ? RkDirModel::instance()->getNode(index) : nullptr;
  auto *folderNode     = dynamic_cast<RkDirModelFileFolderNode *>(node);
  if (!folderNode || folderNode->isProjectFolder()) return nullptr;
  const QVariant data = index.data(Qt::DisplayRole);
  if (!data.canConvert(QVariant::String)) return nullptr;

  QRect rect = option.rect;
  rect.setLeft(rect.left() - option.decorationSize.width() - 2);
  const QPixmap px = node->getPixmap(m_treeView->isExpanded(index));
  auto *editor     = new NodeEditor(parent, rect, px.isNull() ? 0 : px.width());
  editor->setText(data.toString());
  connect(editor, SIGNAL(editingFinished()), this, SLOT(commitAndCloseEditor()));
  return editor;
}

void RkDirTreeViewDelegate::setEditorData(QWidget *, const QModelIndex &) const {}

void RkDirTreeViewDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                         const QModelIndex &index) const {
  auto *nodeEditor = qobject_cast<NodeEditor *>(editor);
  if (!nodeEditor || !index.data(Qt::DisplayRole).canConvert(QVariant::String)) return;
  model->setData(index, nodeEditor->getText(), Qt::EditRole);
}

void RkDirTreeViewDelegate::updateEditorGeometry(QWidget *, const QStyleOptionViewItem &,
                                                 const QModelIndex &) const {}

bool RkDirTreeViewDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                        const QStyleOptionViewItem &option,
                                        const QModelIndex &index) {
  if (event->type() != QEvent::MouseButtonPress) return false;
  auto *mouseEvent = static_cast<QMouseEvent *>(event);
  const int px     = mouseEvent->localPos().toPoint().x();
  RkDirModelNode *node = index.isValid() ? RkDirModel::instance()->getNode(index) : nullptr;
  if (!node) {
    m_treeView->update();
    return false;
  }
  // One click opens or shuts a row.
  if (m_treeView->isExpanded(index))
    m_treeView->collapse(index);
  else
    m_treeView->expand(index);

  // A press on the marker of a project that is not current makes it current.
  const int dx    = px - option.rect.left();
  const bool onMarker = dx >= 15 && dx <= 25;
  bool madeCurrent = false;
  if (auto *pn = dynamic_cast<RkDirModelProjectNode *>(node)) {
    if (!pn->isCurrent() && onMarker) {
      pn->makeCurrent();
      madeCurrent = true;
    }
  }
  if (auto *vpn = dynamic_cast<RkDirVersionControlProjectNode *>(node)) {
    if (!vpn->isCurrent() && onMarker) {
      vpn->makeCurrent();
      madeCurrent = true;
    }
  }
  m_treeView->update();
  Q_UNUSED(model);
  return madeCurrent;
}

void RkDirTreeViewDelegate::commitAndCloseEditor() {
  auto *editor = qobject_cast<NodeEditor *>(sender());
  if (!editor) return;
  emit commitData(editor);
  emit closeEditor(editor, QAbstractItemDelegate::NoHint);
  for (QWidget *w = m_treeView; w; w = w->parentWidget())
    if (auto *browser = qobject_cast<FileBrowser *>(w)) {
      browser->onTreeFolderChanged();
      break;
    }
  emit m_treeView->currentNodeChanged();
}

//=============================================================================
// RkDirTreeView

RkDirTreeView::RkDirTreeView(QWidget *parent) : StyledTreeView(parent) {
  setObjectName("DirTreeView");
  RkDirModel *model = RkDirModel::instance();
  setModel(model);
  header()->hide();
  setItemDelegate(new RkDirTreeViewDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setIndentation(14);
  setAlternatingRowColors(true);

  connect(this, SIGNAL(expanded(const QModelIndex &)), this, SLOT(resizeToConts()));
  connect(this, SIGNAL(collapsed(const QModelIndex &)), this, SLOT(resizeToConts()));
  connect(model, SIGNAL(layoutChanged()), this, SLOT(resizeToConts()));
  connect(model, SIGNAL(projectAdded()), this, SLOT(onProjectAdded()));
  // A refresh may delete the node under a drag in progress: the next drag
  // move finds it again.
  connect(model, SIGNAL(layoutAboutToBeChanged()), this, SLOT(forgetDropNode()));
  connect(model, SIGNAL(rowsAboutToBeRemoved(const QModelIndex &, int, int)), this,
          SLOT(forgetDropNode()));
  connect(model, SIGNAL(modelAboutToBeReset()), this, SLOT(forgetDropNode()));

  if (isWatchingFileSystem()) {
    connectWatching();
    addPathsToWatcher();
  }
  connect(MyFileSystemWatcher::instance(), SIGNAL(directoryChanged(const QString &)), this,
          SLOT(onMonitoredDirectoryChanged(const QString &)));
  connect(TApp::instance()->getCurrentScene(), SIGNAL(preferenceChanged(const QString &)), this,
          SLOT(onPreferenceChanged(const QString &)));

  // The runner's answers, delivered queued on this thread; each goes to the
  // handler of the command it answers.
  connect(&m_thread, SIGNAL(statusRetrieved(const QString &)), this,
          SLOT(onRunnerStatusRetrieved(const QString &)));
  connect(&m_thread, SIGNAL(done(const QString &)), this, SLOT(onRunnerDone(const QString &)));
  connect(&m_thread, SIGNAL(error(const QString &)), this, SLOT(onRunnerError(const QString &)));

  setAcceptDrops(true);
  m_refreshVersionControlEnabled =
      Preferences::instance()->getBoolValue(automaticSVNFolderRefreshEnabled);
}

// The registrations in the shared watcher stay: other views may show the
// same folders, and turning watching off clears them for every view. The
// answers of commands still on the runner will never come: the nodes they
// are about get their names back.
RkDirTreeView::~RkDirTreeView() {
  m_thread.disconnect(this);
  restoreLabel(rememberedNode());
  for (const RunnerCommand &command : m_runnerCommands)
    restoreLabel(findVersionControlNode(command.nodePath, command.node));
}

void RkDirTreeView::forgetDropNode() { m_currentDropItem = nullptr; }

void RkDirTreeView::onProjectAdded() {
  collapseAll();
  setCurrentNode(TProjectManager::instance()->getCurrentProjectPath().getParentDir(), true);
}

RkDirModelNode *RkDirTreeView::getCurrentNode() const {
  return RkDirModel::instance()->getNode(currentIndex());
}

TFilePath RkDirTreeView::getCurrentPath() const {
  auto *folderNode = dynamic_cast<RkDirModelFileFolderNode *>(getCurrentNode());
  return folderNode ? folderNode->getPath() : TFilePath();
}

void RkDirTreeView::enableGlobalSelection(bool enabled) {
  if (!enabled) makeNotCurrent();
  m_globalSelectionEnabled = enabled;
}

void RkDirTreeView::enableCommands() {
  enableCommand(this, "MI_Clear", &RkDirTreeView::deleteFolder);
}

QAction *RkDirTreeView::createMenuAction(QMenu &menu, QString name, const char *slot, bool enable) {
  QAction *action = menu.addAction(name);
  action->setEnabled(enable);
  // The slot marker that SLOT() would put in front of the signature.
  connect(action, SIGNAL(triggered()), this, (QByteArray("1") + slot).constData());
  return action;
}

void RkDirTreeView::setCurrentNode(RkDirModelNode *node) {
  if (node == getCurrentNode()) return;
  const QModelIndex index = RkDirModel::instance()->getIndexByNode(node);
  setCurrentIndex(index);
  scrollTo(index);
}

void RkDirTreeView::setCurrentNode(TFilePath fp, bool expandNode) {
  auto *folderNode = dynamic_cast<RkDirModelFileFolderNode *>(getCurrentNode());
  if (folderNode && folderNode->getPath() == fp) return;
  const QModelIndex index = RkDirModel::instance()->getIndexByPath(fp);
  // A folder the model does not hold (missing, or outside every place) keeps
  // the current node: clearing it would empty the browsers that follow it.
  if (!index.isValid()) return;
  setCurrentIndex(index);
  if (expandNode) expand(index);
  scrollTo(index);
  // The column widens to the expanded names only at the next layout, and a
  // horizontal scroll bar showing then would cover a node scrolled to the
  // bottom edge: scroll again once the layout is done.
  QTimer::singleShot(0, this, [this] { scrollTo(currentIndex()); });
}

void RkDirTreeView::resizeToConts() { resizeColumnToContents(0); }

void RkDirTreeView::resizeEvent(QResizeEvent *event) {
  resizeColumnToContents(0);
  StyledTreeView::resizeEvent(event);
}

bool RkDirTreeView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) {
  return StyledTreeView::edit(index, trigger, event);
}

void RkDirTreeView::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
  // Repaints the two rows: the delegate highlights the current node itself.
  viewport()->update();
  Q_UNUSED(current);
  Q_UNUSED(previous);
  // A tree still being built or hidden leaves the user's current selection
  // alone (a dialog puts that aside only as it shows).
  if (m_globalSelectionEnabled && isVisible()) makeCurrent();
  // A working-copy folder made current shows its fresh Subversion status.
  if (m_refreshVersionControlEnabled && isVisible() &&
      Preferences::instance()->getBoolValue(automaticSVNFolderRefreshEnabled))
    if (auto *vcNode = dynamic_cast<RkDirVersionControlNode *>(getCurrentNode()))
      refreshVersionControl(vcNode, QStringList());
  emit currentNodeChanged();
}

//-----------------------------------------------------------------------------
// Deleting a folder

void RkDirTreeView::deleteFolder() {
  const QModelIndex index = currentIndex();
  if (!index.isValid()) return;
  const QModelIndex parentIndex = index.parent();
  if (!parentIndex.isValid()) return;
  RkDirModel *model = RkDirModel::instance();
  auto *folderNode  = dynamic_cast<RkDirModelFileFolderNode *>(model->getNode(index));
  if (!folderNode || !folderNode->isRenameEnabled()) return;

  const TFilePath path = folderNode->getPath();
  const int answer     = RkGui::MsgBox(tr("Delete folder ") + path.getQString() + "?", tr("Yes"),
                                   tr("No"), 1);
  if (answer != 1) return;
  try {
    TSystem::rmDir(path);
  } catch (...) {
    RkGui::error(tr("It is not possible to delete the folder.") + path.getQString());
    return;
  }
  IconGenerator::instance()->remove(path, TFrameId(TFrameId::NO_FRAME));
  model->removeRows(index.row(), 1, parentIndex);
  setCurrentIndex(parentIndex);
}

//-----------------------------------------------------------------------------
// Context menu

void RkDirTreeView::contextMenuEvent(QContextMenuEvent *event) {
  const QModelIndex index = indexAt(event->pos());
  if (!index.isValid() || !RkDirModel::instance()->getNode(index)) return;
  RkDirModelNode *node = RkDirModel::instance()->getNode(index);
  QMenu menu(this);
  if (!isWatchingFileSystem())
    if (QAction *refresh = CommandManager::instance()->getAction("MI_RefreshTree"))
      menu.addAction(refresh);
  if (auto *vcNode = dynamic_cast<RkDirVersionControlNode *>(node))
    addVersionControlEntries(menu, vcNode);
  if (!menu.actions().isEmpty()) menu.exec(event->globalPos());
}

void RkDirTreeView::addVersionControlEntries(QMenu &menu, RkDirVersionControlNode *node) {
  const TFilePath p       = node->getPath();
  const bool exists       = !p.isEmpty() && TFileStatus(p).doesExist();
  const bool isScene      = p.getType() == "zmr";
  const bool versioned    = node->isUnderVersionControl();
  auto *projectNode       = dynamic_cast<RkDirVersionControlProjectNode *>(node);
  if (versioned) {
    if (projectNode || (exists && isScene)) {
      RkItemListModel::Status status = RkItemListModel::VC_None;
      if (isScene)
        status = getItemVersionControlStatus(
            dynamic_cast<RkDirVersionControlNode *>(node->getParent()), p);
      else
        status = getItemVersionControlStatus(
            node, TProjectManager::instance()->projectFolderToProjectPath(p));
      if (status == RkItemListModel::VC_ReadOnly)
        createMenuAction(menu, tr("Edit"), "editCurrentVersionControlNode()");
      else if (status == RkItemListModel::VC_Edited)
        createMenuAction(menu, "Unlock", "unlockCurrentVersionControlNode()");
      else if (status == RkItemListModel::VC_Modified)
        createMenuAction(menu, "Revert", "revertCurrentVersionControlNode()");
    }
    createMenuAction(menu, tr("Get"), "updateCurrentVersionControlNode()");
  }
  if (exists) {
    createMenuAction(menu, tr("Put..."), "putCurrentVersionControlNode()");
    if (versioned && !dynamic_cast<RkDirVersionControlRootNode *>(node))
      createMenuAction(menu, tr("Delete"), "deleteCurrentVersionControlNode()");
  }
  if (!isScene && versioned) {
    menu.addSeparator();
    createMenuAction(menu, tr("Refresh"), "refreshCurrentVersionControlNode()");
    if (exists) {
      menu.addSeparator();
      createMenuAction(menu, tr("Cleanup"), "cleanupCurrentVersionControlNode()");
      createMenuAction(menu, tr("Purge"), "purgeCurrentVersionControlNode()");
    }
  }
}

//-----------------------------------------------------------------------------
// Drops of files

void RkDirTreeView::dragEnterEvent(QDragEnterEvent *event) {
  if (acceptDirTreeFileDrop(event->mimeData())) event->acceptProposedAction();
}

void RkDirTreeView::dragMoveEvent(QDragMoveEvent *event) {
  if (!acceptDirTreeFileDrop(event->mimeData())) return;
  RkDirModel *model    = RkDirModel::instance();
  const QModelIndex at = indexAt(event->pos());
  RkDirModelNode *node = at.isValid() ? model->getNode(at) : nullptr;
  if (!node || !node->isFolder()) return;
  m_currentDropItem = dynamic_cast<RkDirModelFileFolderNode *>(node);
  viewport()->update();
  event->acceptProposedAction();
}

void RkDirTreeView::dragLeaveEvent(QDragLeaveEvent *) {
  m_currentDropItem = nullptr;
  viewport()->update();
}

void RkDirTreeView::dropEvent(QDropEvent *event) {
  m_currentDropItem = nullptr;
  viewport()->update();
  RkDirModel *model    = RkDirModel::instance();
  const QModelIndex at = indexAt(event->pos());
  auto *folderNode =
      at.isValid() ? dynamic_cast<RkDirModelFileFolderNode *>(model->getNode(at)) : nullptr;
  if (!folderNode || !folderNode->isFolder() || !event->mimeData()->hasUrls()) return;
  const TFilePath folder = folderNode->getPath();

  // Several frames of one sequence dropped together move the sequence once.
  QSet<QString> moved;
  for (const QUrl &url : event->mimeData()->urls()) {
    const TFilePath file(url.toLocalFile());
    if (file.isEmpty() || file.getParentDir() == folder) continue;
    const TFilePath source = droppedLevel(file);
    if (moved.contains(source.getQString())) continue;
    moved.insert(source.getQString());
    moveDroppedFile(source, folder);
  }
  event->acceptProposedAction();
}

bool RkDirTreeView::moveDroppedFile(const TFilePath &source, const TFilePath &folder) {
  TFilePath target = folder + TFilePath(source.getLevelNameW());
  std::unique_ptr<NameBuilder> nameBuilder(NameBuilder::getBuilder(target.getWideName()));
  std::wstring name;
  do {
    name = nameBuilder->getNext();
  } while (TSystem::doesExistFileOrLevel(target.withName(name)));
  target = target.withName(name);

  // All frames or none: a copy failing half-way leaves nothing at the target,
  // and the source is removed only once the whole copy is there.
  if (!TSystem::copyFileOrLevel(target, source)) {
    RkGui::error(
        tr("There was an error copying %1 to %2").arg(source.getQString(), target.getQString()));
    return false;
  }
  TSystem::removeFileOrLevel(source);
  FileBrowser::refreshFolder(source.getParentDir());
  FileBrowser::refreshFolder(folder);
  return true;
}

//-----------------------------------------------------------------------------
// Watching the visible folders

void RkDirTreeView::connectWatching() {
  connect(this, SIGNAL(expanded(const QModelIndex &)), this, SLOT(onExpanded(const QModelIndex &)),
          Qt::UniqueConnection);
  connect(this, SIGNAL(collapsed(const QModelIndex &)), this,
          SLOT(onCollapsed(const QModelIndex &)), Qt::UniqueConnection);
}

bool RkDirTreeView::disconnectWatching() {
  if (!disconnect(this, SIGNAL(expanded(const QModelIndex &)), this,
                  SLOT(onExpanded(const QModelIndex &))))
    return false;
  return disconnect(this, SIGNAL(collapsed(const QModelIndex &)), this,
                    SLOT(onCollapsed(const QModelIndex &)));
}

void RkDirTreeView::getExpandedPathsRecursive(const QModelIndex &index, QStringList &paths) {
  QSet<QString> seen(paths.begin(), paths.end());
  collectShownFolders(index, paths, seen);
}

// The set keeps the walk linear over large expanded folders.
void RkDirTreeView::collectShownFolders(const QModelIndex &index, QStringList &paths,
                                        QSet<QString> &seen) {
  RkDirModel *model = RkDirModel::instance();
  if (auto *folderNode = dynamic_cast<RkDirModelFileFolderNode *>(model->getNode(index))) {
    const QString path = folderNode->getPath().getQString();
    if (!path.isEmpty() && !seen.contains(path)) {
      seen.insert(path);
      paths.append(path);
    }
  }
  if (index != rootIndex() && !isExpanded(index)) return;
  const int rows = model->rowCount(index);
  for (int row = 0; row < rows; ++row) collectShownFolders(model->index(row, 0, index), paths, seen);
}

void RkDirTreeView::addPathsToWatcher() {
  QStringList paths;
  getExpandedPathsRecursive(rootIndex(), paths);
  if (!paths.isEmpty()) MyFileSystemWatcher::instance()->addPaths(paths, false);
}

QStringList RkDirTreeView::visibleFoldersBelow(const QModelIndex &index) {
  QStringList paths;
  QSet<QString> seen;
  RkDirModel *model = RkDirModel::instance();
  const int rows    = model->rowCount(index);
  for (int row = 0; row < rows; ++row) collectShownFolders(model->index(row, 0, index), paths, seen);
  return paths;
}

// A row inside a collapsed branch is not shown: its folders get registered
// when the branch opens, and were let go when it shut.
bool RkDirTreeView::isRowShown(const QModelIndex &index) const {
  for (QModelIndex parent = index.parent(); parent.isValid() && parent != rootIndex();
       parent = parent.parent())
    if (!isExpanded(parent)) return false;
  return true;
}

void RkDirTreeView::onExpanded(const QModelIndex &index) {
  // Opening a row inside a shut branch (a path shown from the bottom up)
  // would count its folders twice: once now, once when the branch opens.
  if (!isRowShown(index)) return;
  const QStringList paths = visibleFoldersBelow(index);
  if (!paths.isEmpty()) MyFileSystemWatcher::instance()->addPaths(paths, false);
}

void RkDirTreeView::onCollapsed(const QModelIndex &index) {
  if (!isRowShown(index)) return;
  const QStringList paths = visibleFoldersBelow(index);
  if (!paths.isEmpty()) MyFileSystemWatcher::instance()->removePaths(paths);
}

void RkDirTreeView::onMonitoredDirectoryChanged(const QString &dirPath) {
  RkDirModel *model = RkDirModel::instance();
  const TFilePath folder(dirPath);
  model->refreshFolder(folder);
  RkDirModelNode *root = model->getNode(rootIndex());
  RkDirModelNode *node = root ? root->getNodeByPath(folder) : nullptr;
  if (!node) return;
  // New sub-folders get watched; the old ones are not counted again.
  QStringList paths;
  for (int row = 0; row < node->getChildCount(); ++row)
    if (auto *child = dynamic_cast<RkDirModelFileFolderNode *>(node->getChild(row)))
      paths.append(child->getPath().getQString());
  if (!paths.isEmpty()) MyFileSystemWatcher::instance()->addPaths(paths, true);
}

void RkDirTreeView::onPreferenceChanged(const QString &prefName) {
  if (prefName != "WatchFileSystem") return;
  if (isWatchingFileSystem()) {
    connectWatching();
    addPathsToWatcher();
  } else {
    disconnectWatching();
    MyFileSystemWatcher::instance()->removeAllPaths();
  }
}

//=============================================================================
// MyFileSystemWatcher

MyFileSystemWatcher *MyFileSystemWatcher::instance() {
  static MyFileSystemWatcher watcher;
  return &watcher;
}

MyFileSystemWatcher::MyFileSystemWatcher() : m_watcher(new QFileSystemWatcher(this)) {
  connect(m_watcher, SIGNAL(directoryChanged(const QString &)), this,
          SIGNAL(directoryChanged(const QString &)));
}

void MyFileSystemWatcher::addPaths(const QStringList &paths, bool onlyNewPath) {
  QSet<QString> watchedNow;
  bool watchedNowRead = false;
  for (const QString &path : paths) {
    if (path.isEmpty()) continue;
    auto held = m_watchedPath.find(path);
    if (held == m_watchedPath.end()) {
      // A path the system refuses is not counted, so removing it later does
      // not try to unwatch it.
      if (m_watcher->addPath(path)) m_watchedPath.insert(path, 1);
      continue;
    }
    // A folder removed from the disk drops out of the system's watch list by
    // itself; made again under the same name, it is watched again.
    if (!watchedNowRead) {
      const QStringList directories = m_watcher->directories();
      watchedNow     = QSet<QString>(directories.begin(), directories.end());
      watchedNowRead = true;
    }
    if (!watchedNow.contains(path) && m_watcher->addPath(path)) watchedNow.insert(path);
    if (!onlyNewPath) ++held.value();
  }
}

void MyFileSystemWatcher::removePaths(const QStringList &paths) {
  if (m_watchedPath.isEmpty()) return;
  for (const QString &path : paths) {
    auto held = m_watchedPath.find(path);
    if (held == m_watchedPath.end()) continue;
    if (--held.value() > 0) continue;
    m_watchedPath.erase(held);
    m_watcher->removePath(path);
  }
}

void MyFileSystemWatcher::removeAllPaths() {
  if (m_watchedPath.isEmpty()) return;
  const QStringList directories = m_watcher->directories();
  if (!directories.isEmpty()) m_watcher->removePaths(directories);
  m_watchedPath.clear();
}

QStringList MyFileSystemWatcher::watchedDirectories() const { return m_watcher->directories(); }
