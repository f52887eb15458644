#include "viewerdraw.h"

#include <QtTest>

#include <climits>

Q_DECLARE_METATYPE(TCubic)

// The timing curve of a motion path's steps and the colours of the paths.
class TestMotionPath : public QObject {
  Q_OBJECT

private slots:
  void cubicYfromX_data() {
    QTest::addColumn<TCubic>("cubic");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    const TCubic linear(TPointD(0, 0), TPointD(333, 333), TPointD(667, 667), TPointD(1000, 1000));
    const TCubic ease(TPointD(0, 0), TPointD(500, 0), TPointD(500, 1000), TPointD(1000, 1000));
    // y = 2x on x in 0..500 (a straight cubic with uneven control points).
    const TCubic uneven(TPointD(0, 0), TPointD(100, 200), TPointD(200, 400), TPointD(500, 1000));
    QTest::newRow("linear, a quarter") << linear << 250.0 << 250.0;
    QTest::newRow("linear, the start") << linear << 0.0 << 0.0;
    QTest::newRow("ease, the middle") << ease << 500.0 << 500.0;
    QTest::newRow("ease, slow start") << ease << 100.0 << 14.62;
    QTest::newRow("uneven control points") << uneven << 300.0 << 600.0;
    QTest::newRow("beyond the end") << linear << 2000.0 << 1000.0;
  }
  void cubicYfromX() {
    QFETCH(TCubic, cubic);
    QFETCH(double, x);
    QFETCH(double, y);
    double s0 = 0, s1 = 1;
    QVERIFY2(std::fabs(getCubicYfromX(cubic, x, s0, s1) - y) < 0.5,
             qPrintable(QString::number(getCubicYfromX(cubic, x, s0, s1))));
    QCOMPARE(s0, 0.0);
    QCOMPARE(s1, 1.0);
  }

  // Scene files carry the index: one outside 0..10 must not read past the table.
  void colours_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<double>>("rgb");
    QTest::newRow("0, magenta") << 0 << QList<double>({1, 0, 1});
    QTest::newRow("3, red") << 3 << QList<double>({1, 0, 0});
    QTest::newRow("8, light grey") << 8 << QList<double>({0.7, 0.7, 0.7});
    QTest::newRow("10, dark grey") << 10 << QList<double>({0.3, 0.3, 0.3});
    QTest::newRow("11") << 11 << QList<double>({0.3, 0.3, 0.3});
    QTest::newRow("largest int") << INT_MAX << QList<double>({0.3, 0.3, 0.3});
    QTest::newRow("-1") << -1 << QList<double>({1, 0, 1});
    QTest::newRow("smallest int") << INT_MIN << QList<double>({1, 0, 1});
  }
  void colours() {
    QFETCH(int, index);
    QFETCH(QList<double>, rgb);
    const std::array<double, 3> colour = getMotionPathColor(index);
    QCOMPARE(QList<double>({colour[0], colour[1], colour[2]}), rgb);
  }
};

QTEST_MAIN(TestMotionPath)
#include "tst_motionpath.moc"
