#include "tstopwatch.h"

#include <QtTest>

// The watch reads a clock the test moves by hand.
class StopWatchTest : public QObject {
  Q_OBJECT

  qint64 m_now = 1000;
  void attach(TStopWatch &sw) {
    sw.setClock([this] { return m_now; });
  }

private slots:
  void init() { m_now = 1000; }

  // Each step: 's' start, 'r' start with reset, 'x' stop, 'z' reset, a digit
  // advances the clock by that many tens of ms.
  void runs_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<bool>("running");
    QTest::newRow("never started") << "5" << qint64(0) << false;
    QTest::newRow("one run") << "s3x5" << qint64(30) << false;
    QTest::newRow("running counts now") << "s4" << qint64(40) << true;
    QTest::newRow("runs add up") << "s2x9s1x" << qint64(30) << false;
    QTest::newRow("second start keeps the run") << "s2s3x" << qint64(50) << false;
    QTest::newRow("restart from zero") << "s2x r3" << qint64(30) << true;
    QTest::newRow("stop twice counts once") << "s2x4x" << qint64(20) << false;
    QTest::newRow("reset while running") << "s5z2" << qint64(20) << true;
  }
  void runs() {
    QFETCH(QString, steps);
    QFETCH(qint64, total);
    QFETCH(bool, running);
    TStopWatch sw("pan");
    attach(sw);
    for (QChar c : steps) {
      if (c == 's') sw.start();
      else if (c == 'r') sw.start(true);
      else if (c == 'x') sw.stop();
      else if (c == 'z') sw.reset();
      else if (c.isDigit()) m_now += 10 * c.digitValue();
    }
    QCOMPARE(sw.getTotalTime(), total);
    QCOMPARE(sw.isRunning(), running);
    QCOMPARE(sw.getName(), std::string("pan"));
  }

  // A change of clock in the middle of a run neither loses nor doubles it.
  void clockChangeKeepsTheRun() {
    TStopWatch sw;
    attach(sw);
    sw.start();
    m_now += 30;
    qint64 other = 50;
    sw.setClock([&other] { return other; });
    other += 20;
    sw.stop();
    QCOMPARE(sw.getTotalTime(), qint64(50));
  }

  // The real clock: a stopped watch never counts on.
  void monotonicClock() {
    TStopWatch sw;
    QVERIFY(sw.getName().empty());
    sw.start();
    QTRY_VERIFY(sw.getTotalTime() >= 2);
    sw.stop();
    const qint64 total = sw.getTotalTime();
    QTest::qWait(5);
    QCOMPARE(sw.getTotalTime(), total);
  }
};

QTEST_GUILESS_MAIN(StopWatchTest)
#include "tst_stopwatch.moc"
