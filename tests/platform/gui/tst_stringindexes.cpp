// Typed lists of frame numbers: what each text reads as, and that any
// malformed piece leaves nothing at all.

#include "stringindexes.h"

#include <QtTest>

#include <vector>

class StringIndexesTest : public QObject {
  Q_OBJECT

private slots:
  void parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::vector<int>>("expected");
    typedef std::vector<int> V;
    QTest::newRow("numbers and a range") << "1,3-5" << V{1, 3, 4, 5};
    QTest::newRow("blanks around") << "1-3, 5" << V{1, 2, 3, 5};
    QTest::newRow("blanks around a number") << " 7 " << V{7};
    QTest::newRow("plus sign") << "+4" << V{4};
    QTest::newRow("range written downwards") << "7-4" << V{4, 5, 6, 7};
    QTest::newRow("one-number range") << "3-3" << V{3};
    QTest::newRow("sorted, duplicates kept") << "2,1,2" << V{1, 2, 2};
    QTest::newRow("a range and its ends") << "5, 1-2, 2" << V{1, 2, 2, 5};
    QTest::newRow("empty pieces skipped") << ",1,,2," << V{1, 2};
    QTest::newRow("double dash") << "1--3" << V{1, 2, 3};
    QTest::newRow("leading dash") << "-1-3" << V{1, 2, 3};
    QTest::newRow("empty") << "" << V{};
    QTest::newRow("blank") << " " << V{};
    QTest::newRow("only commas") << ",," << V{};
    QTest::newRow("a letter") << "a" << V{};
    QTest::newRow("range, then a letter") << "1-3,a" << V{};
    QTest::newRow("a lone dash last") << "1,-" << V{};
    QTest::newRow("dash and number") << "-3" << V{};
    QTest::newRow("three numbers") << "1-2-3" << V{};
    QTest::newRow("letter in a range") << "1-b" << V{};
    QTest::newRow("two numbers, one blank") << "1 2" << V{};
    QTest::newRow("beyond int") << "99999999999" << V{};
    // A typed range too long to expand is refused, not allocated.
    QTest::newRow("huge range") << "1-2000000000" << V{};
    QTest::newRow("whole int domain") << "0-2147483647" << V{};
  }

  void parse() {
    QFETCH(QString, text);
    QFETCH(std::vector<int>, expected);
    QCOMPARE(string2Indexes(text), expected);
  }

  // The bound counts every number of the list, not only one range.
  void bound() {
    const QString half = QString("1-%1").arg(kMaxStringIndexes / 2);
    QCOMPARE(int(string2Indexes(half + "," + half).size()), kMaxStringIndexes / 2 * 2);
    QVERIFY(string2Indexes(half + "," + half + ",1").empty());
  }
};

QTEST_GUILESS_MAIN(StringIndexesTest)
#include "tst_stringindexes.moc"
