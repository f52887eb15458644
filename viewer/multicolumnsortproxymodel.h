#pragma once

// The sort order of the vector inspector's stroke table.

#include <QSortFilterProxyModel>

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

protected:
  bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
};
