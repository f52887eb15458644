#include "multicolumnsortproxymodel.h"

#include <QStringList>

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

}  // namespace

MultiColumnSortProxyModel::MultiColumnSortProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent) {}

bool MultiColumnSortProxyModel::lessThan(const QModelIndex &left, const QModelIndex &right) const {
  const int column     = left.column();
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
