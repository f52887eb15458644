#include "motionpathfixture.h"

#include "motionpathplayback.h"

#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <cstdlib>
#include <vector>

Q_DECLARE_METATYPE(std::vector<int>)

// Playing the current path's steps: the thread keeps time on a fake clock,
// the panel advances the path on the GUI thread.
class TestMotionPathPlayback : public QObject {
  Q_OBJECT

  MotionPathFixture m;
  std::unique_ptr<MotionPathPanel> m_panel;
  std::vector<int> m_steps;   // the path's step after each frame
  std::vector<bool> m_playing;

  // Records the path after each frame the panel handled.
  void watch(TStageObjectSpline *spline) {
    m_steps.clear();
    m_playing.clear();
    connect(&m_panel->getPlaybackExecutor(), &MotionPathPlaybackExecutor::nextFrame,
            m_panel.get(), [this, spline](int) {
              m_steps.push_back(spline->getCurrentStep());
              m_playing.push_back(spline->getIsPlaying());
            }, Qt::BlockingQueuedConnection);
  }
  bool ended() { return !m_panel->getPlaybackExecutor().isRunning(); }

private slots:
  void initTestCase() { m.f.initProgram(); }
  void init() {
    m.newScene();
    m_panel = m.makePanel();
  }
  void cleanup() { m_panel.reset(); }
  void cleanupTestCase() { m.f.cleanupProgram(); }

  void playOnce_data() {
    QTest::addColumn<int>("steps");
    QTest::addColumn<std::vector<int>>("seen");
    QTest::newRow("4 steps") << 4 << std::vector<int>{1, 2, 3, 0};
    QTest::newRow("1 step") << 1 << std::vector<int>{0};
  }
  void playOnce() {
    QFETCH(int, steps);
    QFETCH(std::vector<int>, seen);
    TStageObjectSpline *path = m.addPath("A", steps);
    m.makeCurrent(path);
    QCOMPARE(m_panel->getCurrentSpline(), path);
    watch(path);
    m_panel->play();
    QCOMPARE(path->getCurrentStep(), 0);
    QVERIFY(path->getIsPlaying());
    QTRY_VERIFY(ended());
    QCOMPARE(m_steps, seen);
    QVERIFY(!path->getIsPlaying());
    QCOMPARE(m_playing.back(), false);
  }

  // A loop of one step stays at 0; a loop goes round until stopped.
  void loopGoesRound() {
    TStageObjectSpline *path = m.addPath("A", 3);
    m.makeCurrent(path);
    watch(path);
    m_panel->loop();
    QTRY_VERIFY(m_steps.size() >= 7);
    QCOMPARE(std::vector<int>(m_steps.begin(), m_steps.begin() + 7),
             (std::vector<int>{1, 2, 0, 1, 2, 0, 1}));
    m_panel->stop();
    QTRY_VERIFY(ended());
    QVERIFY(!path->getIsPlaying());
    QCOMPARE(path->getCurrentStep(), 0);
  }

  // Play while a loop plays: back to step 0, played once, on the same thread.
  void playWhilePlayingRestarts() {
    TStageObjectSpline *path = m.addPath("A", 3);
    m.makeCurrent(path);
    QSignalSpy started(&m_panel->getPlaybackExecutor(), &QThread::started);
    watch(path);
    m_panel->loop();
    QTRY_VERIFY(m_steps.size() >= 4);
    m_steps.clear();
    m_panel->play();
    QCOMPARE(path->getCurrentStep(), 0);
    QVERIFY(!m_panel->isLooping());
    QTRY_VERIFY(ended());
    // A frame signal already on its way at the press may be seen first.
    QVERIFY(m_steps.size() == 3 || m_steps.size() == 4);
    QCOMPARE(std::vector<int>(m_steps.end() - 3, m_steps.end()), (std::vector<int>{1, 2, 0}));
    QCOMPARE(started.count(), 1);
  }

  // A stop pressed while nothing plays used to stay pending, so the next play
  // ended at its first check.
  void stopWhileIdleThenPlay() {
    TStageObjectSpline *path = m.addPath("A", 4);
    m.makeCurrent(path);
    watch(path);
    m_panel->stop();
    m_panel->play();
    QTRY_VERIFY(ended());
    QCOMPARE(m_steps, (std::vector<int>{1, 2, 3, 0}));
  }

  // Without a current path play starts nothing; losing it while playing
  // ends the thread at the next frame.
  void currentPathGone() {
    TStageObjectSpline *path = m.addPath("A", 3);
    m_panel->play();
    QVERIFY(ended());
    QVERIFY(!path->getIsPlaying());
    m.makeCurrent(path);
    watch(path);
    m_panel->loop();
    QTRY_VERIFY(m_steps.size() >= 2);
    SceneViewerFixture::app()->getCurrentObject()->setIsSpline(false);
    QCOMPARE(m_panel->getCurrentSpline(), static_cast<TStageObjectSpline *>(nullptr));
    QTRY_VERIFY(ended());
  }

  // The panel destroyed in the middle of a loop: the thread is stopped and
  // waited for (destroying a running thread ends the program).
  void destroyedWhilePlaying() {
    TStageObjectSpline *path = m.addPath("A", 3);
    m.makeCurrent(path);
    watch(path);
    m_panel->loop();
    QTRY_VERIFY(m_steps.size() >= 2);
    MotionPathPlaybackExecutor *executor = &m_panel->getPlaybackExecutor();
    QVERIFY(executor->isRunning());
    m_panel.reset();  // the thread is blocked on a frame signal or about to be
  }

  // A frame rate below 1 plays at 1 frame a second instead of dividing by 0.
  void rateBelowOne_data() {
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("played");
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("-3") << -3 << 1;
    QTest::newRow("12") << 12 << 12;
  }
  void rateBelowOne() {
    QFETCH(int, fps);
    QFETCH(int, played);
    auto clock = std::make_shared<std::atomic<qint64>>(0);
    QObject receiver;
    std::vector<qint64> instants;
    {
      MotionPathPlaybackExecutor executor;
      executor.setClock([clock] { return qint64(*clock); }, [clock] { ++*clock; });
      executor.resetFps(fps);
      QCOMPARE(executor.getFps(), played);
      connect(&executor, &MotionPathPlaybackExecutor::nextFrame, &receiver,
              [&] {
                instants.push_back(*clock);
                if (instants.size() == 3) executor.abort();
              }, Qt::BlockingQueuedConnection);
      QSignalSpy aborted(&executor, &MotionPathPlaybackExecutor::playbackAborted);
      executor.start();
      QTRY_VERIFY(aborted.count() == 1);
      executor.wait();
      QVERIFY(!executor.isAbortRequested());
    }
    QCOMPARE(int(instants.size()), 3);
    // One frame period between frames (the clock moves only while asleep).
    const qint64 period = 1000 / played;
    QVERIFY2(std::abs((instants[2] - instants[1]) - period) <= 1,
             qPrintable(QString::number(instants[2] - instants[1])));
  }
};

QTEST_MAIN(TestMotionPathPlayback)
#include "tst_motionpathplayback.moc"
