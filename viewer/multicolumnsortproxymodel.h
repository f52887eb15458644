#pragma once

// The sort order of the vector inspector's stroke table.

#include <QList>
#include <QSortFilterProxyModel>

#include <vector>

// Compares two rows of the stroke table by the sort column: column 1 holds
// dotted group ids ("1.2", "(1).3"), column 4 text, the others numbers.
// Rows equal on the sort column (outside column 0) are ordered by the stroke
// order (column 0), the piece (column 5), then the point (column 6). Numbers
// compare as decimals, so the order is strict: any two rows either compare
// one way or are equal in every column that counts.
class MultiColumnSortProxyModel final : public QSortFilterProxyModel {
  Q_OBJECT

public:
  explicit MultiColumnSortProxyModel(QObject *parent = nullptr);

  void setSourceModel(QAbstractItemModel *model) override;

protected:
  bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
  // The sort keys of one column by source row, read from the texts once per
  // change of the source: a sort compares each row many times.
  struct ColumnKeys {
    bool built = false;
    std::vector<double> numbers;
    std::vector<QString> texts;                 // the self-loop column
    std::vector<std::vector<double>> groupIds;  // the group id column, part by part
  };
  mutable std::vector<ColumnKeys> m_keys;
  QList<QMetaObject::Connection> m_sourceConnections;

  const ColumnKeys *keys(int column) const;
  int compareRows(int column, int left, int right) const;
  void forgetKeys() { m_keys.clear(); }
};
