#include "rkdirtreeview.h"

#include "filebrowsermodel.h"
#include "lineedit.h"

#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>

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

RkDirTreeViewDelegate::RkDirTreeViewDelegate(RkDirTreeView *parent)
    : QItemDelegate(parent), m_treeView(parent) {}
RkDirTreeViewDelegate::~RkDirTreeViewDelegate() {}
void RkDirTreeViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const {
  QItemDelegate::paint(painter, option, index);
}
QSize RkDirTreeViewDelegate::sizeHint(const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const {
  return QSize(QItemDelegate::sizeHint(option, index).width() + 10, 22);
}
QWidget *RkDirTreeViewDelegate::createEditor(QWidget *, const QStyleOptionViewItem &,
                                             const QModelIndex &) const {
  return nullptr;
}
void RkDirTreeViewDelegate::setEditorData(QWidget *, const QModelIndex &) const {}
void RkDirTreeViewDelegate::setModelData(QWidget *, QAbstractItemModel *,
                                         const QModelIndex &) const {}
void RkDirTreeViewDelegate::updateEditorGeometry(QWidget *, const QStyleOptionViewItem &,
                                                 const QModelIndex &) const {}
bool RkDirTreeViewDelegate::editorEvent(QEvent *, QAbstractItemModel *,
                                        const QStyleOptionViewItem &, const QModelIndex &) {
  return false;
}
void RkDirTreeViewDelegate::commitAndCloseEditor() {}

RkDirTreeView::RkDirTreeView(QWidget *parent) : StyledTreeView(parent) {
  setObjectName("DirTreeView");
  setModel(RkDirModel::instance());
  header()->hide();
  setItemDelegate(new RkDirTreeViewDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setIndentation(14);
  setAcceptDrops(true);
}
RkDirTreeView::~RkDirTreeView() {}
RkDirModelNode *RkDirTreeView::getCurrentNode() const { return nullptr; }
TFilePath RkDirTreeView::getCurrentPath() const {
  return RkDirModel::instance()->getPath(currentIndex());
}
void RkDirTreeView::enableGlobalSelection(bool enabled) {
  if (!enabled) makeNotCurrent();
  m_globalSelectionEnabled = enabled;
}
void RkDirTreeView::enableCommands() {}
QAction *RkDirTreeView::createMenuAction(QMenu &menu, QString name, const char *slot, bool enable) {
  QAction *action = menu.addAction(name);
  action->setEnabled(enable);
  connect(action, SIGNAL(triggered()), this, (QByteArray("1") + slot).constData());
  return action;
}
void RkDirTreeView::addPathsToWatcher() {}
void RkDirTreeView::getExpandedPathsRecursive(const QModelIndex &, QStringList &) {}
void RkDirTreeView::deleteFolder() {}
void RkDirTreeView::setCurrentNode(RkDirModelNode *) {}
void RkDirTreeView::setCurrentNode(TFilePath fp, bool expandNode) {
  const QModelIndex index = RkDirModel::instance()->getIndexByPath(fp);
  setCurrentIndex(index);
  if (expandNode) expand(index);
  scrollTo(index);
}
void RkDirTreeView::resizeToConts() { resizeColumnToContents(0); }
void RkDirTreeView::onExpanded(const QModelIndex &) {}
void RkDirTreeView::onCollapsed(const QModelIndex &) {}
void RkDirTreeView::onMonitoredDirectoryChanged(const QString &) {}
void RkDirTreeView::onPreferenceChanged(const QString &) {}
void RkDirTreeView::onProjectAdded() {}
void RkDirTreeView::resizeEvent(QResizeEvent *event) {
  resizeColumnToContents(0);
  StyledTreeView::resizeEvent(event);
}
void RkDirTreeView::contextMenuEvent(QContextMenuEvent *) {}
void RkDirTreeView::dragEnterEvent(QDragEnterEvent *) {}
void RkDirTreeView::dragMoveEvent(QDragMoveEvent *) {}
void RkDirTreeView::dragLeaveEvent(QDragLeaveEvent *) {}
void RkDirTreeView::dropEvent(QDropEvent *) {}
void RkDirTreeView::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
  StyledTreeView::currentChanged(current, previous);
  emit currentNodeChanged();
}
bool RkDirTreeView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) {
  return StyledTreeView::edit(index, trigger, event);
}
void RkDirTreeView::connectWatching() {}
bool RkDirTreeView::disconnectWatching() { return false; }
QStringList RkDirTreeView::visibleFoldersBelow(const QModelIndex &) { return {}; }
bool RkDirTreeView::moveDroppedFile(const TFilePath &, const TFilePath &) { return false; }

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
  for (const QString &path : paths) {
    if (path.isEmpty()) continue;
    if (!m_watchedPath.contains(path)) {
      // A path the system refuses is not counted, so removing it later does
      // not try to unwatch it.
      if (m_watcher->addPath(path)) m_watchedPath.append(path);
      continue;
    }
    // A folder removed from the disk drops out of the system's watch list by
    // itself; made again under the same name, it is watched again.
    if (!m_watcher->directories().contains(path)) m_watcher->addPath(path);
    if (!onlyNewPath) m_watchedPath.append(path);
  }
}

void MyFileSystemWatcher::removePaths(const QStringList &paths) {
  if (m_watchedPath.isEmpty()) return;
  for (const QString &path : paths) {
    const int at = m_watchedPath.indexOf(path);
    if (at < 0) continue;
    m_watchedPath.removeAt(at);
    if (!m_watchedPath.contains(path)) m_watcher->removePath(path);
  }
}

void MyFileSystemWatcher::removeAllPaths() {
  if (m_watchedPath.isEmpty()) return;
  const QStringList directories = m_watcher->directories();
  if (!directories.isEmpty()) m_watcher->removePaths(directories);
  m_watchedPath.clear();
}

QStringList MyFileSystemWatcher::watchedDirectories() const { return m_watcher->directories(); }
