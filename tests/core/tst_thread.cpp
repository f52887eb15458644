#include "tthread.h"

#include <QtTest>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace {

// What the tasks of one test share: counters the tasks move, a gate they
// wait at, and what the signals reported.
struct Board {
  std::atomic<int> running{0}, maxRunning{0}, ran{0}, destroyed{0};
  QSemaphore gate;
  QThread *mainThread = QThread::currentThread();
  bool signalOffMainThread = false;
  bool destroyedOffMainThread = false;
  int started = 0, finished = 0, canceled = 0, failed = 0;
  QStringList order;
};

class Task final : public TThread::Runnable {
  Board &m_board;
  QString m_name;
  bool m_throws, m_gated;

public:
  Task(Board &board, const QString &name, bool gated = true, bool throws = false)
      : m_board(board), m_name(name), m_throws(throws), m_gated(gated) {
    auto check = [this] {
      if (QThread::currentThread() != m_board.mainThread) m_board.signalOffMainThread = true;
    };
    connect(this, &Runnable::started, this, [=] {
      check();
      ++m_board.started;
      m_board.order << m_name + " started";
    }, Qt::DirectConnection);
    connect(this, &Runnable::finished, this, [=] {
      check();
      ++m_board.finished;
      m_board.order << m_name + " finished";
    }, Qt::DirectConnection);
    connect(this, &Runnable::canceled, this, [=] {
      check();
      ++m_board.canceled;
      m_board.order << m_name + " canceled";
    }, Qt::DirectConnection);
    connect(this, &Runnable::exception, this, [=] {
      check();
      ++m_board.failed;
      m_board.order << m_name + " exception";
    }, Qt::DirectConnection);
  }
  ~Task() override {
    if (QThread::currentThread() != m_board.mainThread) m_board.destroyedOffMainThread = true;
    ++m_board.destroyed;
  }

  void run() override {
    const int now = ++m_board.running;
    int seen      = m_board.maxRunning;
    while (now > seen && !m_board.maxRunning.compare_exchange_weak(seen, now)) {
    }
    ++m_board.ran;
    if (m_gated) m_board.gate.acquire();
    --m_board.running;
    if (m_throws) throw std::runtime_error("task failed");
  }
};

TThread::RunnableP task(Board &b, const QString &name, bool gated = true, bool throws = false) {
  return TThread::RunnableP(new Task(b, name, gated, throws));
}

}  // namespace

class ThreadTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { TThread::init(); }

  void tasksRunAndSignalOnTheMainThread() {
    Board b;
    TThread::Executor executor;
    executor.setMaxActiveTasks(2);
    executor.addTask(task(b, "a", false));
    executor.addTask(task(b, "b", false));
    executor.addTask(task(b, "c", false, true));
    QTRY_COMPARE(b.finished + b.failed, 3);
    QCOMPARE(b.ran.load(), 3);
    QCOMPARE(b.started, 3);
    QCOMPARE(b.failed, 1);
    QVERIFY(b.order.contains("c exception"));
    QVERIFY(!b.order.contains("c finished"));
    for (const QString &name : QStringList{"a", "b"})
      QVERIFY(b.order.indexOf(name + QString(" started")) <
              b.order.indexOf(name + QString(" finished")));
    QVERIFY(!b.signalOffMainThread);
    // the last references go back to the main thread
    QTRY_COMPARE(b.destroyed.load(), 3);
    QVERIFY(!b.destroyedOffMainThread);
  }

  void maxActiveTasksRespected_data() {
    QTest::addColumn<int>("maxActive");
    QTest::newRow("one") << 1;
    QTest::newRow("two") << 2;
    QTest::newRow("three") << 3;
  }
  void maxActiveTasksRespected() {
    QFETCH(int, maxActive);
    const int count = 7;
    Board b;
    TThread::Executor executor;
    executor.setMaxActiveTasks(maxActive);
    for (int i = 0; i < count; ++i) executor.addTask(task(b, QString::number(i)));
    QTRY_COMPARE(b.running.load(), maxActive);
    QCOMPARE(executor.getActiveTaskCount(), maxActive);
    QCOMPARE(executor.getQueuedTaskCount(), count - maxActive);
    for (int i = 0; i < count; ++i) {
      b.gate.release();
      QTRY_COMPARE(b.finished, i + 1);
    }
    QCOMPARE(b.maxRunning.load(), maxActive);
    QCOMPARE(b.ran.load(), count);
    // one at a time, tasks start in the order they were added
    const QStringList starts = b.order.filter(" started");
    QCOMPARE(starts.size(), count);
    if (maxActive == 1)
      for (int i = 0; i < count; ++i) QCOMPARE(starts[i], QString("%1 started").arg(i));
    QTRY_COMPARE(b.destroyed.load(), count);
  }

  void raisingTheLimitStartsWaitingTasks() {
    Board b;
    TThread::Executor executor;
    for (int i = 0; i < 3; ++i) executor.addTask(task(b, QString::number(i)));
    QTRY_COMPARE(b.running.load(), 1);
    executor.setMaxActiveTasks(3);
    QTRY_COMPARE(b.running.load(), 3);
    b.gate.release(3);
    QTRY_COMPARE(b.finished, 3);
    QTRY_COMPARE(b.destroyed.load(), 3);
  }

  void cancelAll() {
    Board b;
    TThread::Executor executor;
    executor.addTask(task(b, "running"));
    executor.addTask(task(b, "q1"));
    executor.addTask(task(b, "q2"));
    QTRY_COMPARE(b.running.load(), 1);
    executor.cancelAll();
    // canceled at once, on this thread
    QCOMPARE(b.canceled, 2);
    QCOMPARE(executor.getQueuedTaskCount(), 0);
    QVERIFY(b.order.contains("q1 canceled") && b.order.contains("q2 canceled"));
    b.gate.release();
    QTRY_COMPARE(b.finished, 1);
    QVERIFY(executor.waitForIdle(60000));
    QCOMPARE(b.ran.load(), 1);
    QVERIFY(!b.signalOffMainThread);
    QTRY_COMPARE(b.destroyed.load(), 3);
    QVERIFY(!b.destroyedOffMainThread);
  }

  void executorDestroyedWhileATaskRuns() {
    Board b;
    auto executor = std::make_unique<TThread::Executor>();
    executor->addTask(task(b, "running"));
    executor->addTask(task(b, "queued"));
    QTRY_COMPARE(b.running.load(), 1);
    executor.reset();
    QCOMPARE(b.canceled, 1);
    b.gate.release();
    // the running task ends on its own; the executor is gone, so no signal
    QTRY_COMPARE(b.destroyed.load(), 2);
    QVERIFY(!b.destroyedOffMainThread);
    QCOMPARE(b.finished, 0);
    QCOMPARE(b.ran.load(), 1);
  }

  void blockingCallsToTheMainThreadWork() {
    // a task may wait for the main thread, which keeps its event loop running
    Board b;
    TThread::Executor executor;
    QObject receiver;
    std::atomic<bool> served{false};
    class Caller final : public TThread::Runnable {
      QObject *m_receiver;
      std::atomic<bool> &m_served;

    public:
      Caller(QObject *receiver, std::atomic<bool> &served)
          : m_receiver(receiver), m_served(served) {}
      void run() override {
        QMetaObject::invokeMethod(m_receiver, [this] { m_served = true; },
                                  Qt::BlockingQueuedConnection);
      }
    };
    executor.addTask(TThread::RunnableP(new Caller(&receiver, served)));
    QTRY_VERIFY(served);
    QVERIFY(executor.waitForIdle(60000));
  }

  void shutdownDropsQueuedAndWaitsForRunning() {
    Board b;
    TThread::Executor executor;
    QObject receiver;
    std::atomic<bool> served{false};
    class Caller final : public TThread::Runnable {
      QObject *m_receiver;
      std::atomic<bool> &m_served;
      Board &m_board;

    public:
      Caller(QObject *receiver, std::atomic<bool> &served, Board &board)
          : m_receiver(receiver), m_served(served), m_board(board) {}
      void run() override {
        ++m_board.ran;
        QMetaObject::invokeMethod(m_receiver, [this] { m_served = true; },
                                  Qt::BlockingQueuedConnection);
      }
    };
    executor.addTask(TThread::RunnableP(new Caller(&receiver, served, b)));
    executor.addTask(task(b, "queued"));
    executor.addTask(task(b, "queued too"));
    TThread::shutdown();
    QVERIFY(served);
    QCOMPARE(b.ran.load(), 1);
    QCOMPARE(executor.getQueuedTaskCount(), 0);
    QVERIFY(executor.waitForIdle(60000));
    // the machinery starts again on demand
    executor.addTask(task(b, "after", false));
    QTRY_COMPARE(b.finished, 1);
    QTRY_COMPARE(b.destroyed.load(), 3);
  }
};

QTEST_GUILESS_MAIN(ThreadTest)
#include "tst_thread.moc"
