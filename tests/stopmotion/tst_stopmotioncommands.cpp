// The stop-motion commands as the keyboard runs them, the numpad takeover,
// time lapse and the removal of the last captured frame.

#include "cellfixture.h"
#include "recordedwebcam.h"

#include "stopmotion.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "webcam.h"

#include <QAction>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <opencv2/videoio.hpp>

class TestStopMotionCommands : public QObject {
  Q_OBJECT
  CellFixture f;
  QTemporaryDir m_dir;
  std::vector<std::unique_ptr<QAction>> m_actions;

  StopMotion *sm() const { return StopMotion::instance(); }

  QAction *define(const char *id, const char *shortcut = "") {
    m_actions.emplace_back(new QAction(id, nullptr));
    CommandManager::instance()->define(id, StopMotionCommandType, shortcut,
                                       m_actions.back().get());
    return m_actions.back().get();
  }

  void startLiveView() {
    sm()->changeCameras(0, Web, 0);
    QVERIFY(sm()->toggleLiveView());
    sm()->m_timer->stop();
    sm()->onTimeout();
    QCOMPARE(sm()->m_liveViewStatus, int(StopMotion::LiveViewOpen));
  }

  // Level A shown in column 0 on the rows given.
  TXshSimpleLevel *levelA(int rows) {
    TXshSimpleLevel *level = f.m_scene->createNewLevel(OVL_XSHLEVEL, L"A")->getSimpleLevel();
    for (int r = 0; r < rows; ++r) f.xsh()->setCell(r, 0, TXshCell(level, TFrameId(r + 1)));
    return level;
  }

private slots:
  void initTestCase() {
    f.initProgram();
    QVERIFY(m_dir.isValid());
    for (const char *id :
         {"MI_StopMotionCapture", "MI_StopMotionRaiseOpacity", "MI_StopMotionLowerOpacity",
          "MI_StopMotionToggleLiveView", "MI_StopMotionJumpToCamera", "MI_StopMotionRemoveFrame",
          "MI_StopMotionNextFrame", "MI_StopMotionToggleUseLiveViewImages", "MI_PrevFrame",
          "MI_Play"})
      define(id);
    define("MI_Other", "+");
    const QString video = m_dir.filePath("camera.avi");
    QVERIFY(recordedwebcam::writeVideo(video, cv::Mat(32, 32, CV_8UC3, cv::Scalar(1, 2, 3)), 20));
    recordedwebcam::useVideo(video);
  }
  void cleanupTestCase() {
    sm()->disconnectAllCameras();
    Webcam::setCaptureOpener(Webcam::CaptureOpener());
    f.cleanupProgram();
  }
  void init() {
    f.newScene();
    sm()->setUseNumpadShortcuts(false);
    sm()->toggleInterval(false);
  }

  void nextFrameStopsAtTheLastRow_data() {
    QTest::addColumn<int>("captureRow");
    QTest::addColumn<int>("lastRow");
    QTest::newRow("capture row inside the sheet") << 21 << 30;
    QTest::newRow("capture row below the sheet") << 41 << 40;
  }
  void nextFrameStopsAtTheLastRow() {
    QFETCH(int, captureRow);
    QFETCH(int, lastRow);
    levelA(30);
    sm()->m_xSheetFrameNumber = captureRow;
    TFrameHandle *frame       = f.app()->getCurrentFrame();
    frame->setFrame(lastRow - 1);
    for (int i = 0; i < 3; ++i) QVERIFY(CommandManager::instance()->execute("MI_StopMotionNextFrame"));
    QCOMPARE(frame->getFrameIndex(), lastRow);
  }

  void commandsNeedingLiveViewDoNothingWithout() {
    sm()->setOpacity(204);
    QVERIFY(CommandManager::instance()->execute("MI_StopMotionRaiseOpacity"));
    QCOMPARE(sm()->m_opacity, 204);
    QVERIFY(CommandManager::instance()->execute("MI_StopMotionCapture"));
    QCOMPARE(f.messages(), QStringList());
    // The live-view toggle starts live view, and so asks for a camera.
    QVERIFY(CommandManager::instance()->execute("MI_StopMotionToggleLiveView"));
    QCOMPARE(f.messages(), QStringList{"No camera selected."});
  }

  void removeFrameTakesTheCellAboveTheCaptureRow() {
    TXshSimpleLevel *level = levelA(7);
    sm()->setLevelName("A");
    sm()->setXSheetFrameNumber(8);
    QCOMPARE(f.app()->getCurrentFrame()->getFrame(), 7);
    QVERIFY(CommandManager::instance()->execute("MI_StopMotionRemoveFrame"));
    QVERIFY(f.xsh()->getCell(6, 0, false).isEmpty());
    QCOMPARE(f.xsh()->getCell(5, 0, false).getSimpleLevel(), level);
    QCOMPARE(sm()->m_xSheetFrameNumber, 7);
    QCOMPARE(f.app()->getCurrentFrame()->getFrame(), 5);
    // Row 1: nothing to take.
    sm()->setXSheetFrameNumber(1);
    sm()->removeStopMotionFrame();
    QCOMPARE(f.xsh()->getCell(0, 0, false).getSimpleLevel(), level);
  }

  void timeLapseCommandStartsAndStopsTheRun() {
    startLiveView();
    sm()->updateLevelNameAndFrame(L"T");
    sm()->setIntervalDSec(5);
    sm()->toggleInterval(true);
    QSignalSpy captured(sm(), &StopMotion::captureStarted);
    sm()->captureImage();
    QVERIFY(sm()->m_intervalStarted);
    QVERIFY(sm()->m_intervalTimer->isActive());
    QCOMPARE(sm()->m_intervalTimer->interval(), 500);
    QCOMPARE(captured.count(), 0);
    sm()->captureImage();
    QVERIFY(!sm()->m_intervalStarted);
    QVERIFY(!sm()->m_intervalTimer->isActive());
    QCOMPARE(captured.count(), 0);
    sm()->toggleLiveView();
  }

  void timeLapseNeedsAnOpenLiveView() {
    sm()->changeCameras(0, Web, 0);
    QVERIFY(sm()->toggleLiveView());  // starting, no frame yet
    sm()->m_timer->stop();
    QSignalSpy stopped(sm(), &StopMotion::intervalStopped);
    sm()->startInterval();
    QCOMPARE(f.messages(), QStringList{"Please start live view before using time lapse."});
    QVERIFY(!sm()->m_intervalStarted);
    QCOMPARE(stopped.count(), 1);
    sm()->toggleLiveView();
  }

  void numpadKeysAreGivenBack() {
    QAction *other = CommandManager::instance()->getAction("MI_Other");
    QCOMPARE(other->shortcut(), QKeySequence("+"));
    sm()->setUseNumpadShortcuts(true);
    sm()->changeCameras(0, Web, 0);
    QCOMPARE(CommandManager::instance()->getAction("MI_StopMotionRaiseOpacity")->shortcut(),
             QKeySequence("+"));
    QVERIFY(other->shortcut().isEmpty());
    QCOMPARE(CommandManager::instance()->getAction("MI_StopMotionCapture")->shortcut(),
             QKeySequence("Return"));
    sm()->disconnectAllCameras();
    QCOMPARE(other->shortcut(), QKeySequence("+"));
    QVERIFY(CommandManager::instance()->getAction("MI_StopMotionCapture")->shortcut().isEmpty());
    sm()->setUseNumpadShortcuts(false);
  }
};

QTEST_MAIN(TestStopMotionCommands)
#include "tst_stopmotioncommands.moc"
