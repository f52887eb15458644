#pragma once

#include <QAbstractItemModel>
#include <QList>

// A one-column item model over a tree of TreeModel::Item objects. The model
// owns the root item, and every item owns its children.
class TreeModel : public QAbstractItemModel {
  Q_OBJECT

public:
  class Item {
  public:
    Item();
    // Deletes the children. An item inside a model is removed through its
    // parent (removeChild), so that views hear about it.
    virtual ~Item();

    TreeModel *getModel() const { return m_model; }
    Item *getParent() const { return m_parent; }
    int getRow() const { return m_row; }
    int getChildCount() const { return m_children.size(); }
    // Null when row is out of range.
    Item *getChild(int row) const;

    // The item's index in its model; invalid for the root or outside a model.
    QModelIndex createIndex() const;

    // Takes ownership of child, which must not have a parent yet.
    void appendChild(Item *child);
    void insertChild(int row, Item *child);
    // Removes and deletes the child at row; out-of-range rows do nothing.
    void removeChild(int row);
    void clearChildren();

    virtual QVariant data(int role) const { return QVariant(); }
    // Brings the item's own state up to date with what it shows.
    virtual void refresh() {}

  private:
    TreeModel *m_model = nullptr;
    Item *m_parent     = nullptr;
    QList<Item *> m_children;
    int m_row = 0;

    friend class TreeModel;
    void setModel(TreeModel *model);
    void renumberFrom(int row);

    Item(const Item &)            = delete;
    Item &operator=(const Item &) = delete;
  };

  explicit TreeModel(QObject *parent = nullptr);
  ~TreeModel() override;

  // Takes ownership of root, the invisible parent of the top-level rows; the
  // previous root is deleted. Null leaves the model empty.
  void setRootItem(Item *root);
  Item *getRootItem() const { return m_root; }
  // Null for an invalid index.
  Item *getItem(const QModelIndex &index) const;

  QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex &index) const override;
  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
  Item *m_root = nullptr;
};
