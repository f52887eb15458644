#include "treemodel.h"

TreeModel::Item::Item() {}

TreeModel::Item::~Item() { qDeleteAll(m_children); }

TreeModel::Item *TreeModel::Item::getChild(int row) const {
  return row >= 0 && row < m_children.size() ? m_children.at(row) : nullptr;
}

QModelIndex TreeModel::Item::createIndex() const {
  if (!m_model || !m_parent) return QModelIndex();
  return m_model->createIndex(m_row, 0, const_cast<Item *>(this));
}

void TreeModel::Item::appendChild(Item *child) { insertChild(m_children.size(), child); }

void TreeModel::Item::insertChild(int row, Item *child) {
  Q_ASSERT(child && !child->m_parent && child != this);
  if (!child || child->m_parent || child == this) return;
  row = qBound(0, row, m_children.size());

  if (m_model) m_model->beginInsertRows(createIndex(), row, row);
  m_children.insert(row, child);
  child->m_parent = this;
  child->setModel(m_model);
  renumberFrom(row);
  if (m_model) m_model->endInsertRows();
}

void TreeModel::Item::removeChild(int row) {
  if (row < 0 || row >= m_children.size()) return;

  if (m_model) m_model->beginRemoveRows(createIndex(), row, row);
  Item *child = m_children.takeAt(row);
  renumberFrom(row);
  if (m_model) m_model->endRemoveRows();

  // Deleted only once views have let go of its indexes.
  delete child;
}

void TreeModel::Item::clearChildren() {
  if (m_children.isEmpty()) return;

  if (m_model) m_model->beginRemoveRows(createIndex(), 0, m_children.size() - 1);
  QList<Item *> children;
  children.swap(m_children);
  if (m_model) m_model->endRemoveRows();

  qDeleteAll(children);
}

void TreeModel::Item::setModel(TreeModel *model) {
  m_model = model;
  for (Item *child : qAsConst(m_children)) child->setModel(model);
}

void TreeModel::Item::renumberFrom(int row) {
  for (int i = row; i < m_children.size(); ++i) m_children[i]->m_row = i;
}

TreeModel::TreeModel(QObject *parent) : QAbstractItemModel(parent) {}

TreeModel::~TreeModel() { delete m_root; }

void TreeModel::setRootItem(Item *root) {
  if (root == m_root) return;
  Q_ASSERT(!root || !root->getParent());

  beginResetModel();
  delete m_root;
  m_root = root;
  if (m_root) m_root->setModel(this);
  endResetModel();
}

TreeModel::Item *TreeModel::getItem(const QModelIndex &index) const {
  return index.isValid() ? static_cast<Item *>(index.internalPointer()) : nullptr;
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex &parent) const {
  if (column != 0) return QModelIndex();
  Item *parentItem = parent.isValid() ? getItem(parent) : m_root;
  Item *child      = parentItem ? parentItem->getChild(row) : nullptr;
  return child ? createIndex(row, 0, child) : QModelIndex();
}

QModelIndex TreeModel::parent(const QModelIndex &index) const {
  Item *item = getItem(index);
  return item && item->getParent() ? item->getParent()->createIndex() : QModelIndex();
}

int TreeModel::rowCount(const QModelIndex &parent) const {
  if (parent.isValid() && parent.column() != 0) return 0;
  Item *item = parent.isValid() ? getItem(parent) : m_root;
  return item ? item->getChildCount() : 0;
}

int TreeModel::columnCount(const QModelIndex &parent) const { return 1; }

QVariant TreeModel::data(const QModelIndex &index, int role) const {
  Item *item = getItem(index);
  return item ? item->data(role) : QVariant();
}
