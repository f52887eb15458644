#include "filebrowsermodel.h"

#include "tproject.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QSet>
#include <QStyle>

#include <algorithm>

struct RkDirModel::Node {
  QString name;
  TFilePath path;
  Node *parent = nullptr;
  int row      = 0;
  bool read    = false;
  std::vector<std::unique_ptr<Node>> children;
};

namespace {

// Sub-folders by name, ignoring case, as the item views list them.
QStringList readSubFolderNames(const TFilePath &folder) {
  QDir dir(folder.getQString());
  return dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

bool isSameOrAncestor(const TFilePath &ancestor, const TFilePath &path) {
  return ancestor == path || ancestor.isAncestorOf(path);
}

}  // namespace

RkDirModel *RkDirModel::instance() {
  static RkDirModel *model = new RkDirModel();
  return model;
}

RkDirModel::RkDirModel() {
  // The projects roots first, then the home folder: that is where the
  // user's work usually is, a few levels down instead of many.
  QStringList roots;
  for (const TFilePath &root : TProjectManager::instance()->getProjectsRoots())
    roots << root.getQString();
  roots << QDir::homePath() << QDir::rootPath();
  for (const QString &root : roots) {
    if (root.isEmpty() || !QFileInfo(root).isDir()) continue;
    const TFilePath path(QDir::cleanPath(root));
    if (std::any_of(m_roots.begin(), m_roots.end(),
                    [&path](const std::unique_ptr<Node> &node) { return node->path == path; }))
      continue;
    auto node  = std::make_unique<Node>();
    node->path = path;
    node->name = root == QDir::rootPath() ? root : QFileInfo(root).fileName();
    node->row  = int(m_roots.size());
    m_roots.push_back(std::move(node));
  }
}

RkDirModel::~RkDirModel() {}

RkDirModel::Node *RkDirModel::nodeOf(const QModelIndex &index) const {
  return index.isValid() ? static_cast<Node *>(index.internalPointer()) : nullptr;
}

QModelIndex RkDirModel::indexOf(Node *node) const {
  return node ? createIndex(node->row, 0, node) : QModelIndex();
}

QModelIndex RkDirModel::index(int row, int column, const QModelIndex &parent) const {
  if (column != 0 || row < 0) return QModelIndex();
  const Node *node = nodeOf(parent);
  const auto &list = node ? node->children : m_roots;
  if (row >= int(list.size())) return QModelIndex();
  return createIndex(row, 0, list[row].get());
}

QModelIndex RkDirModel::parent(const QModelIndex &index) const {
  const Node *node = nodeOf(index);
  return node ? indexOf(node->parent) : QModelIndex();
}

int RkDirModel::rowCount(const QModelIndex &parent) const {
  if (parent.column() > 0) return 0;
  const Node *node = nodeOf(parent);
  return int(node ? node->children.size() : m_roots.size());
}

QVariant RkDirModel::data(const QModelIndex &index, int role) const {
  const Node *node = nodeOf(index);
  if (!node) return QVariant();
  switch (role) {
  case Qt::DisplayRole:
  case Qt::EditRole:
    return node->name;
  case Qt::ToolTipRole:
    return node->path.getQString();
  case Qt::DecorationRole: {
    if (!qApp) return QVariant();
    static const QIcon folderIcon = qApp->style()->standardIcon(QStyle::SP_DirIcon);
    return folderIcon;
  }
  default:
    return QVariant();
  }
}

// A folder not read yet may have sub-folders: it shows an arrow until opened.
bool RkDirModel::hasChildren(const QModelIndex &parent) const {
  const Node *node = nodeOf(parent);
  if (!node) return !m_roots.empty();
  return !node->read || !node->children.empty();
}

bool RkDirModel::canFetchMore(const QModelIndex &parent) const {
  const Node *node = nodeOf(parent);
  return node && !node->read;
}

void RkDirModel::fetchMore(const QModelIndex &parent) {
  if (Node *node = nodeOf(parent)) readChildren(node);
}

void RkDirModel::readChildren(Node *node) {
  if (node->read) return;
  node->read              = true;
  const QStringList names = readSubFolderNames(node->path);
  if (names.isEmpty()) {
    // The arrow goes away.
    const QModelIndex index = indexOf(node);
    emit dataChanged(index, index);
    return;
  }
  beginInsertRows(indexOf(node), 0, names.size() - 1);
  node->children.reserve(names.size());
  for (const QString &name : names) {
    auto child    = std::make_unique<Node>();
    child->name   = name;
    child->path   = node->path + TFilePath(name);
    child->parent = node;
    child->row    = int(node->children.size());
    node->children.push_back(std::move(child));
  }
  endInsertRows();
}

void RkDirModel::rereadChildren(Node *node) {
  if (!node->read) return;
  const QStringList names = readSubFolderNames(node->path);
  const QSet<QString> present(names.begin(), names.end());
  const QModelIndex parentIndex = indexOf(node);
  auto &children                = node->children;
  auto renumber = [&children](int from) {
    for (int i = from; i < int(children.size()); ++i) children[i]->row = i;
  };
  for (int i = int(children.size()) - 1; i >= 0; --i) {
    if (present.contains(children[i]->name)) continue;
    beginRemoveRows(parentIndex, i, i);
    children.erase(children.begin() + i);
    renumber(i);
    endRemoveRows();
  }
  // Both lists are sorted the same way: a merge finds each new name's place.
  int j = 0;
  for (const QString &name : names) {
    if (j < int(children.size()) && children[j]->name == name) {
      ++j;
      continue;
    }
    beginInsertRows(parentIndex, j, j);
    auto child    = std::make_unique<Node>();
    child->name   = name;
    child->path   = node->path + TFilePath(name);
    child->parent = node;
    children.insert(children.begin() + j, std::move(child));
    renumber(j);
    endInsertRows();
    ++j;
  }
  emit dataChanged(parentIndex, parentIndex);
}

void RkDirModel::findReadNodes(Node *node, const TFilePath &folder,
                               std::vector<Node *> &found) const {
  if (!isSameOrAncestor(node->path, folder)) return;
  if (node->path == folder) {
    found.push_back(node);
    return;
  }
  for (const auto &child : node->children) findReadNodes(child.get(), folder, found);
}

QModelIndex RkDirModel::getIndexByPath(const TFilePath &folder) {
  if (folder.isEmpty()) return QModelIndex();
  const TFilePath path(QDir::cleanPath(folder.getQString()));
  // The deepest root that holds the folder.
  Node *node = nullptr;
  for (const auto &root : m_roots)
    if (isSameOrAncestor(root->path, path) &&
        (!node || node->path.isAncestorOf(root->path)))
      node = root.get();
  auto childOnTheWay = [&path](Node *parent) -> Node * {
    for (const auto &child : parent->children)
      if (isSameOrAncestor(child->path, path)) return child.get();
    return nullptr;
  };
  while (node && node->path != path) {
    readChildren(node);
    Node *next = childOnTheWay(node);
    // Made since the node was read: read it again.
    if (!next) {
      rereadChildren(node);
      next = childOnTheWay(node);
    }
    if (!next) break;
    node = next;
  }
  return indexOf(node);
}

void RkDirModel::refreshFolder(const TFilePath &folder, const QModelIndex &parentIndex) {
  if (folder.isEmpty()) return;
  const TFilePath path(QDir::cleanPath(folder.getQString()));
  std::vector<Node *> found;
  if (Node *start = nodeOf(parentIndex))
    findReadNodes(start, path, found);
  else
    for (const auto &root : m_roots) findReadNodes(root.get(), path, found);
  if (found.empty()) {
    // A new folder appears under its parent's node.
    const TFilePath parent = path.getParentDir();
    if (parent.isEmpty() || parent == path) return;
    if (Node *start = nodeOf(parentIndex))
      findReadNodes(start, parent, found);
    else
      for (const auto &root : m_roots) findReadNodes(root.get(), parent, found);
  }
  for (Node *node : found) rereadChildren(node);
}

TFilePath RkDirModel::getPath(const QModelIndex &index) const {
  const Node *node = nodeOf(index);
  return node ? node->path : TFilePath();
}
