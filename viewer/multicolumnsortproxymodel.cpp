#include "multicolumnsortproxymodel.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

enum {
  StrokeOrderColumn = 0,
  GroupIdColumn     = 1,
  SelfLoopColumn    = 4,
  QuadColumn        = 5,
  PointColumn       = 6
};

// A table text as a number; texts that are not numbers (and infinities or
// NaN) count as 0, so that every text has one place in the order.
double strokeTableNumber(const QString &text) {
  bool ok         = false;
  const double value = text.toDouble(&ok);
  return ok && std::isfinite(value) ? value : 0.0;
}

QString strokeTableText(const QModelIndex &index, int column) {
  const QModelIndex cell = index.column() == column ? index : index.sibling(index.row(), column);
  return cell.data(Qt::DisplayRole).toString();
}

// -1, 0 or 1 as a is below, equal to or above b.
int strokeTableCompareNumbers(double a, double b) { return a < b ? -1 : (b < a ? 1 : 0); }

// Group ids compare part by part (parentheses dropped), a shorter id that
// is a prefix of the other first; ids with equal parts by their whole
// value read as a number ("(2)" is 0, before "2").
int strokeTableCompareGroupIds(const QString &left, const QString &right) {
  const QStringList l = left.split(QLatin1Char('.'));
  const QStringList r = right.split(QLatin1Char('.'));
  const int common    = std::min(l.size(), r.size());
  for (int i = 0; i < common; ++i) {
    QString a = l[i], b = r[i];
    a.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    b.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    if (int c = strokeTableCompareNumbers(strokeTableNumber(a), strokeTableNumber(b))) return c;
  }
  if (l.size() != r.size()) return l.size() < r.size() ? -1 : 1;
  return strokeTableCompareNumbers(strokeTableNumber(left), strokeTableNumber(right));
}

// Group ids as their parts (parentheses dropped) followed by their whole
// value, the last entry.
std::vector<double> groupIdKey(const QString &text) {
  std::vector<double> key;
  for (QString part : text.split(QLatin1Char('.'))) {
    part.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    key.push_back(strokeTableNumber(part));
  }
  key.push_back(strokeTableNumber(text));
  return key;
}

// As strokeTableCompareGroupIds, on keys made by groupIdKey.
int compareGroupIdKeys(const std::vector<double> &l, const std::vector<double> &r) {
  const size_t lParts = l.size() - 1, rParts = r.size() - 1;
  const size_t common = std::min(lParts, rParts);
  for (size_t i = 0; i < common; ++i)
    if (int c = strokeTableCompareNumbers(l[i], r[i])) return c;
  if (lParts != rParts) return lParts < rParts ? -1 : 1;
  return strokeTableCompareNumbers(l.back(), r.back());
}

}  // namespace

MultiColumnSortProxyModel::MultiColumnSortProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent) {}

void MultiColumnSortProxyModel::setSourceModel(QAbstractItemModel *model) {
  for (const QMetaObject::Connection &connection : m_sourceConnections)
    disconnect(connection);
  m_sourceConnections.clear();
  forgetKeys();
  if (model) {
    // Any change of the source may change a key.
    auto forget = [this] { forgetKeys(); };
    m_sourceConnections << connect(model, &QAbstractItemModel::dataChanged, this, forget)
                        << connect(model, &QAbstractItemModel::rowsInserted, this, forget)
                        << connect(model, &QAbstractItemModel::rowsRemoved, this, forget)
                        << connect(model, &QAbstractItemModel::rowsMoved, this, forget)
                        << connect(model, &QAbstractItemModel::columnsInserted, this, forget)
                        << connect(model, &QAbstractItemModel::columnsRemoved, this, forget)
                        << connect(model, &QAbstractItemModel::modelReset, this, forget)
                        << connect(model, &QAbstractItemModel::layoutChanged, this, forget);
  }
  QSortFilterProxyModel::setSourceModel(model);
}

const MultiColumnSortProxyModel::ColumnKeys *MultiColumnSortProxyModel::keys(int column) const {
  const QAbstractItemModel *source = sourceModel();
  if (!source || column < 0 || column >= source->columnCount()) return nullptr;
  if (int(m_keys.size()) <= column) m_keys.resize(size_t(column) + 1);
  ColumnKeys &keys = m_keys[size_t(column)];
  if (keys.built) return &keys;
  const int rows = source->rowCount();
  for (int row = 0; row < rows; ++row) {
    const QString text = source->index(row, column).data(Qt::DisplayRole).toString();
    if (column == GroupIdColumn)
      keys.groupIds.push_back(groupIdKey(text));
    else if (column == SelfLoopColumn)
      keys.texts.push_back(text);
    else
      keys.numbers.push_back(strokeTableNumber(text));
  }
  keys.built = true;
  return &keys;
}

int MultiColumnSortProxyModel::compareRows(int column, int left, int right) const {
  const ColumnKeys *k = keys(column);
  if (column == GroupIdColumn)
    return compareGroupIdKeys(k->groupIds[size_t(left)], k->groupIds[size_t(right)]);
  if (column == SelfLoopColumn) {
    const QString &a = k->texts[size_t(left)], &b = k->texts[size_t(right)];
    return a < b ? -1 : (b < a ? 1 : 0);
  }
  return strokeTableCompareNumbers(k->numbers[size_t(left)], k->numbers[size_t(right)]);
}

bool MultiColumnSortProxyModel::lessThan(const QModelIndex &left, const QModelIndex &right) const {
  const int column     = left.column();
  const QAbstractItemModel *source = sourceModel();
  const int rows                   = source ? source->rowCount() : 0;
  // The flat table compares cached keys; anything else reads the texts.
  if (!left.parent().isValid() && !right.parent().isValid() && left.row() < rows &&
      right.row() < rows && keys(column)) {
    if (int order = compareRows(column, left.row(), right.row())) return order < 0;
    if (column == StrokeOrderColumn) return false;
    for (int tieColumn : {StrokeOrderColumn, QuadColumn, PointColumn}) {
      if (!keys(tieColumn)) break;
      if (int c = compareRows(tieColumn, left.row(), right.row())) return c < 0;
    }
    return false;
  }
  const QString lValue = strokeTableText(left, column);
  const QString rValue = strokeTableText(right, column);

  int order = 0;
  if (column == GroupIdColumn)
    order = strokeTableCompareGroupIds(lValue, rValue);
  else if (column == SelfLoopColumn)
    order = lValue < rValue ? -1 : (rValue < lValue ? 1 : 0);
  else
    order = strokeTableCompareNumbers(strokeTableNumber(lValue), strokeTableNumber(rValue));
  if (order) return order < 0;

  // Equal on the sort column: the stroke order has no finer key of its own;
  // other columns fall back on the stroke order, the piece and the point.
  if (column == StrokeOrderColumn) return false;
  for (int tieColumn : {StrokeOrderColumn, QuadColumn, PointColumn}) {
    const QString a = strokeTableText(left, tieColumn);
    const QString b = strokeTableText(right, tieColumn);
    if (a == b) continue;
    if (int c = strokeTableCompareNumbers(strokeTableNumber(a), strokeTableNumber(b))) return c < 0;
  }
  return false;
}
