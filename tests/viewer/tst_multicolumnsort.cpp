// The stroke table's sort order: numbers as numbers, dotted group ids part
// by part, the self-loop column as text, ties broken on the stroke order,
// the piece and the point.

#include "multicolumnsortproxymodel.h"

#include <QStandardItemModel>
#include <QtTest>

namespace {

// A row of the stroke table: ten cells "0", with the given cells replaced
// ("column=text" pairs separated by spaces).
QList<QStandardItem *> sortTestRow(const QString &cells) {
  QStringList texts;
  for (int c = 0; c < 10; ++c) texts << QStringLiteral("0");
  for (const QString &cell : cells.split(' ', Qt::SkipEmptyParts)) {
    const int eq                  = cell.indexOf('=');
    texts[cell.left(eq).toInt()] = cell.mid(eq + 1);
  }
  QList<QStandardItem *> row;
  for (const QString &text : texts) row << new QStandardItem(text);
  return row;
}

// The proxy's rows as their texts in column, sorted on column.
QStringList sortedColumn(QStandardItemModel &source, int column, Qt::SortOrder order,
                         int readColumn = -1) {
  MultiColumnSortProxyModel proxy;
  proxy.setSourceModel(&source);
  proxy.sort(column, order);
  QStringList texts;
  for (int r = 0; r < proxy.rowCount(); ++r)
    texts << proxy.index(r, readColumn < 0 ? column : readColumn).data().toString();
  return texts;
}

}  // namespace

class MultiColumnSortTest : public QObject {
  Q_OBJECT

private slots:
  void pairOrder_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("first");   // the row put first in the table
    QTest::addColumn<QString>("second");  // the row put second
    QTest::addColumn<QString>("sorted");  // column 0 of the rows, ascending

    QTest::newRow("ids as integers") << 2 << "0=a 2=10" << "0=b 2=9" << "b a";
    QTest::newRow("group parts as integers") << 1 << "0=a 1=1.10" << "0=b 1=1.2" << "b a";
    QTest::newRow("group parentheses dropped per part") << 1 << "0=a 1=(1).3" << "0=b 1=1.2"
                                                        << "b a";
    QTest::newRow("group prefix first") << 1 << "0=a 1=1.0" << "0=b 1=1" << "b a";
    QTest::newRow("group equal parts by whole value") << 1 << "0=a 1=2" << "0=b 1=(2)" << "b a";
    QTest::newRow("self loop as text") << 4 << "0=a 4=No" << "0=b 4=Yes" << "a b";
    QTest::newRow("self loop not read as numbers") << 4 << "0=a 4=9" << "0=b 4=10" << "b a";
    // Decimals are numbers: 1.5 and 0.5 are not both 0.
    QTest::newRow("x decimals") << 7 << "0=a 7=1.5" << "0=b 7=0.5" << "b a";
    QTest::newRow("thickness decimals") << 9 << "0=a 9=2.25" << "0=b 9=2.125" << "b a";
    // Equal values fall back on the stroke order (then the piece and the point: below).
    QTest::newRow("tie on stroke order") << 3 << "0=10 3=4" << "0=9 3=4" << "9 10";
    // Texts that differ but are equal as numbers are equal values: they tie-break.
    QTest::newRow("equal numbers written apart") << 7 << "0=2 7=1.0" << "0=1 7=1" << "1 2";
  }
  void pairOrder() {
    QFETCH(int, column);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, sorted);
    QStandardItemModel source(0, 10);
    source.appendRow(sortTestRow(first));
    source.appendRow(sortTestRow(second));
    QCOMPARE(sortedColumn(source, column, Qt::AscendingOrder, 0).join(' '), sorted);
  }

  // The order follows the texts as they change, rows added and the source
  // replaced: nothing read for an earlier sort is reused.
  void orderFollowsChangedTexts() {
    QStandardItemModel source(0, 10);
    source.appendRow(sortTestRow("0=a 7=1"));
    source.appendRow(sortTestRow("0=b 7=2"));
    source.appendRow(sortTestRow("0=c 1=2 7=3"));
    MultiColumnSortProxyModel proxy;
    proxy.setSourceModel(&source);
    proxy.sort(7, Qt::AscendingOrder);
    auto order = [&proxy] {
      QStringList texts;
      for (int r = 0; r < proxy.rowCount(); ++r) texts << proxy.index(r, 0).data().toString();
      return texts.join(' ');
    };
    QCOMPARE(order(), QString("a b c"));
    source.item(0, 7)->setText("2.5");
    QCOMPARE(order(), QString("b a c"));
    source.appendRow(sortTestRow("0=d 7=0.5"));
    QCOMPARE(order(), QString("d b a c"));
    source.removeRow(1);
    source.item(0, 7)->setText("9");
    QCOMPARE(order(), QString("d c a"));

    QStandardItemModel other(0, 10);
    other.appendRow(sortTestRow("0=x 1=1 7=5"));
    other.appendRow(sortTestRow("0=y 1=2 7=4"));
    proxy.setSourceModel(&other);
    proxy.sort(7, Qt::AscendingOrder);
    QCOMPARE(order(), QString("y x"));
    proxy.sort(1, Qt::AscendingOrder);  // another column, read anew
    QCOMPARE(order(), QString("x y"));
  }

  // The piece and point tie-breaks, read on the rows they order.
  void tieBreaksReachPieceAndPoint() {
    QStandardItemModel source(0, 10);
    source.appendRow(sortTestRow("0=1 3=4 5=2 6=0"));
    source.appendRow(sortTestRow("0=1 3=4 5=1 6=2"));
    source.appendRow(sortTestRow("0=1 3=4 5=1 6=1"));
    QCOMPARE(sortedColumn(source, 3, Qt::AscendingOrder, 5), (QStringList{"1", "1", "2"}));
    QCOMPARE(sortedColumn(source, 3, Qt::AscendingOrder, 6), (QStringList{"1", "2", "0"}));
  }

  // On rows that differ in a sort or tie-break column the order is strict:
  // descending is ascending reversed, whatever the table's order was.
  void descendingIsAscendingReversed_data() {
    QTest::addColumn<int>("column");
    for (int c : {1, 2, 4, 7, 9}) QTest::addRow("column %d", c) << c;
  }
  void descendingIsAscendingReversed() {
    QFETCH(int, column);
    QStandardItemModel source(0, 10);
    const char *rows[] = {"0=0 1=1.2 2=10 4=No 7=1.5 9=0.5",  "0=1 1=1.10 2=9 4=Yes 7=0.5 9=1.5",
                          "0=2 1=(1).3 2=9 4=No 7=1.50 9=1", "0=3 1=2 2=11 4=no 7=-2 9=1.0",
                          "0=4 1=(2) 2=x 4=No 7=abc 9=0.50", "0=5 1=1 2=10 4=Yes 7=0.25 9=3"};
    for (const char *row : rows) source.appendRow(sortTestRow(row));
    QStringList ascending = sortedColumn(source, column, Qt::AscendingOrder, 0);
    const QStringList descending = sortedColumn(source, column, Qt::DescendingOrder, 0);
    std::reverse(ascending.begin(), ascending.end());
    QCOMPARE(descending, ascending);
  }

  // Rows of one stroke keep the table's order when sorted on the stroke order.
  void equalStrokeOrdersKeepTheirRows() {
    QStandardItemModel source(0, 10);
    source.appendRow(sortTestRow("0=1 5=1"));
    source.appendRow(sortTestRow("0=1 5=0"));
    source.appendRow(sortTestRow("0=0 5=7"));
    QCOMPARE(sortedColumn(source, 0, Qt::AscendingOrder, 5), (QStringList{"7", "1", "0"}));
  }
};

QTEST_MAIN(MultiColumnSortTest)
#include "tst_multicolumnsort.moc"
