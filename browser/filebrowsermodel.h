#pragma once

// The one folder-tree model shared by every file browser. Folders are read
// when a view first opens them and re-read only when asked (refreshFolder),
// so a tree over large disks stays cheap.

#include "tfilepath.h"

#include <QAbstractItemModel>
#include <QString>

#include <memory>
#include <vector>

class RkDirModel final : public QAbstractItemModel {
  Q_OBJECT

public:
  static RkDirModel *instance();
  ~RkDirModel() override;

  QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex &index) const override;
  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override { return 1; }
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
  bool canFetchMore(const QModelIndex &parent) const override;
  void fetchMore(const QModelIndex &parent) override;

  // The folder of a node; empty for an invalid index.
  TFilePath getPath(const QModelIndex &index) const;
  // The node of an absolute folder, reading the folders on the way; the
  // nearest read ancestor when the folder does not exist; invalid when no
  // root holds it.
  QModelIndex getIndexByPath(const TFilePath &folder);

  // Re-reads the folder's node (and, for a folder not in the tree yet, its
  // parent's) so that folders made, moved or removed since show as they
  // are. An invalid parentIndex searches from the roots.
  void refreshFolder(const TFilePath &folder, const QModelIndex &parentIndex = QModelIndex());

private:
  struct Node;

  RkDirModel();
  Node *nodeOf(const QModelIndex &index) const;
  QModelIndex indexOf(Node *node) const;
  void readChildren(Node *node);
  void rereadChildren(Node *node);
  // Read nodes of folder under node (node itself included).
  void findReadNodes(Node *node, const TFilePath &folder, std::vector<Node *> &found) const;

  std::vector<std::unique_ptr<Node>> m_roots;
};
