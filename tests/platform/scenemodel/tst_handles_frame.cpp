#include "tframehandle.h"
#include "txshcell.h"
#include "txshsoundcolumn.h"
#include "txshsoundlevel.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

namespace {

class SignalRecorder final : public QObject {
  Q_OBJECT

public:
  QStringList names;

  void watch(QObject *object) {
    const QMetaObject *meta = object->metaObject();
    QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("record()"));
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i)
      if (meta->method(i).methodType() == QMetaMethod::Signal)
        connect(object, meta->method(i), this, slot);
  }

public slots:
  void record() { names << QString(sender()->metaObject()->method(senderSignalIndex()).name()); }
};

std::vector<TFrameId> fids(std::initializer_list<int> numbers) {
  std::vector<TFrameId> result;
  for (int n : numbers) result.push_back(TFrameId(n));
  return result;
}

// Scene editing on row 4 of 10 rows.
void onSceneRow4(TFrameHandle &h) {
  h.setSceneFrameSize(10);
  h.setFrame(4);
}

// Level editing on frame 3 of the frames 1, 3, 5.
void onLevelFrame3(TFrameHandle &h) {
  h.setFrameIds(fids({1, 3, 5}));
  h.setFid(TFrameId(3));
}

}  // namespace

using Step = std::function<void(TFrameHandle &)>;
Q_DECLARE_METATYPE(Step)

class HandleFrameTest : public QObject {
  Q_OBJECT

private slots:
  void moves_data() {
    QTest::addColumn<Step>("arrange");
    QTest::addColumn<Step>("act");
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("fid");  // -1: the scene is edited
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("signalNames");

    const Step scene = onSceneRow4, level = onLevelFrame3;
    const QStringList switched{"frameSwitched"};
    const QStringList typeAndSwitched{"frameTypeChanged", "frameSwitched"};

    QTest::newRow("first row from none") << Step([](TFrameHandle &) {})
                                         << Step([](TFrameHandle &h) { h.setFrame(0); }) << 0 << -1
                                         << 0 << switched;
    QTest::newRow("setFrame to the current row")
        << scene << Step([](TFrameHandle &h) { h.setFrame(4); }) << 4 << -1 << 4 << QStringList();
    QTest::newRow("setFrameIndex is setFrame")
        << scene << Step([](TFrameHandle &h) { h.setFrameIndex(7); }) << 7 << -1 << 7 << switched;
    QTest::newRow("setCurrentFrame is 1-based")
        << scene << Step([](TFrameHandle &h) { h.setCurrentFrame(1); }) << 0 << -1 << 0
        << switched;
    QTest::newRow("setCurrentFrame on the current row")
        << scene << Step([](TFrameHandle &h) { h.setCurrentFrame(5); }) << 4 << -1 << 4
        << QStringList();
    QTest::newRow("next row") << scene << Step([](TFrameHandle &h) { h.nextFrame(); }) << 5 << -1
                              << 5 << switched;
    QTest::newRow("previous row") << scene << Step([](TFrameHandle &h) { h.prevFrame(); }) << 3
                                  << -1 << 3 << switched;
    QTest::newRow("no row before the first")
        << Step([](TFrameHandle &h) { h.setFrame(0); })
        << Step([](TFrameHandle &h) { h.prevFrame(); }) << 0 << -1 << 0 << QStringList();
    QTest::newRow("last row") << scene << Step([](TFrameHandle &h) { h.lastFrame(); }) << 9 << -1
                              << 9 << switched;
    QTest::newRow("first row") << scene << Step([](TFrameHandle &h) { h.firstFrame(); }) << 0
                               << -1 << 0 << switched;

    QTest::newRow("a frame id switches to level editing")
        << scene << Step([](TFrameHandle &h) {
             h.setFrameIds(fids({1, 3, 5}));
             h.setFid(TFrameId(5));
           })
        << 4 << 5 << 2 << typeAndSwitched;
    QTest::newRow("the current row switches back to scene editing")
        << Step([](TFrameHandle &h) {
             onSceneRow4(h);
             onLevelFrame3(h);
           })
        << Step([](TFrameHandle &h) { h.setFrame(4); }) << 4 << -1 << 4 << typeAndSwitched;
    QTest::newRow("setFid to the current id")
        << level << Step([](TFrameHandle &h) { h.setFid(TFrameId(3)); }) << -1 << 3 << 1
        << QStringList();
    QTest::newRow("setFrameIndex picks from the ids")
        << level << Step([](TFrameHandle &h) { h.setFrameIndex(2); }) << -1 << 5 << 2 << switched;
    QTest::newRow("setFrameIndex outside the ids")
        << level << Step([](TFrameHandle &h) { h.setFrameIndex(3); }) << -1 << 3 << 1
        << QStringList();
    QTest::newRow("setCurrentFrame is 1-based in the ids")
        << level << Step([](TFrameHandle &h) { h.setCurrentFrame(1); }) << -1 << 1 << 0
        << switched;
    QTest::newRow("setCurrentFrame past the ids takes the last")
        << level << Step([](TFrameHandle &h) { h.setCurrentFrame(9); }) << -1 << 5 << 2
        << switched;
    QTest::newRow("next id") << level << Step([](TFrameHandle &h) { h.nextFrame(); }) << -1 << 5
                             << 2 << switched;
    QTest::newRow("after the last id, the given one")
        << level << Step([](TFrameHandle &h) {
             h.setFid(TFrameId(5));
             h.nextFrame(TFrameId(6));
           })
        << -1 << 6 << -1 << QStringList{"frameSwitched", "frameSwitched"};
    QTest::newRow("after the last id, none given")
        << Step([](TFrameHandle &h) {
             onLevelFrame3(h);
             h.setFid(TFrameId(5));
           })
        << Step([](TFrameHandle &h) { h.nextFrame(); }) << -1 << 5 << 2 << QStringList();
    QTest::newRow("previous id of an id not in the list")
        << Step([](TFrameHandle &h) {
             onLevelFrame3(h);
             h.setFid(TFrameId(4));
           })
        << Step([](TFrameHandle &h) { h.prevFrame(); }) << -1 << 3 << 1 << switched;
    QTest::newRow("no id before the first")
        << Step([](TFrameHandle &h) {
             onLevelFrame3(h);
             h.setFid(TFrameId(1));
           })
        << Step([](TFrameHandle &h) { h.prevFrame(); }) << -1 << 1 << 0 << QStringList();
    QTest::newRow("last id") << level << Step([](TFrameHandle &h) { h.lastFrame(); }) << -1 << 5
                             << 2 << switched;
  }

  void moves() {
    QFETCH(Step, arrange);
    QFETCH(Step, act);
    QFETCH(int, frame);
    QFETCH(int, fid);
    QFETCH(int, index);
    QFETCH(QStringList, signalNames);

    TFrameHandle handle;
    arrange(handle);
    SignalRecorder recorder;
    recorder.watch(&handle);
    act(handle);

    QCOMPARE(recorder.names, signalNames);
    QCOMPARE(handle.isEditingLevel(), fid >= 0);
    QCOMPARE(handle.isEditingScene(), fid < 0);
    QCOMPARE(handle.getFrameType(),
             fid >= 0 ? TFrameHandle::LevelFrame : TFrameHandle::SceneFrame);
    if (fid >= 0)
      QCOMPARE(handle.getFid(), TFrameId(fid));
    else
      QCOMPARE(handle.getFrame(), frame);
    QCOMPARE(handle.getFrameIndex(), index);
  }

  // Editing a level leaves the scene row where it was.
  void sceneRowSurvivesLevelEditing() {
    TFrameHandle handle;
    onSceneRow4(handle);
    onLevelFrame3(handle);
    QCOMPARE(handle.getFrame(), 4);
    QCOMPARE(handle.getFrameIndex(), 1);
  }

  void maxFrameIndexFollowsTheMode() {
    TFrameHandle handle;
    onSceneRow4(handle);
    QCOMPARE(handle.getMaxFrameIndex(), 9);
    onLevelFrame3(handle);
    QCOMPARE(handle.getMaxFrameIndex(), 2);
  }

  void frameRange() {
    TFrameHandle handle;
    handle.setFrameRange(2, 8);
    int f0 = 0, f1 = 0;
    handle.getFrameRange(f0, f1);
    QCOMPARE(f0, 2);
    QCOMPARE(f1, 8);
    QCOMPARE(handle.getStartFrame(), 2);
    QCOMPARE(handle.getEndFrame(), 8);
  }

  void playingStatus() {
    TFrameHandle handle;
    QSignalSpy spy(&handle, &TFrameHandle::isPlayingStatusChanged);
    handle.setPlaying(false);
    QCOMPARE(spy.count(), 0);
    handle.setPlaying(true);
    handle.setPlaying(true);
    QVERIFY(handle.isPlaying());
    QCOMPARE(spy.count(), 1);
    handle.setPlaying(false);
    QCOMPARE(spy.count(), 2);
  }

  void scrubWalksToTheLastRowThenStops() {
    TFrameHandle handle;
    QSignalSpy stopped(&handle, &TFrameHandle::scrubStopped);
    handle.scrubXsheet(2, 5, nullptr, 1000.0);
    QVERIFY(handle.isScrubbing());
    QCOMPARE(handle.getFrame(), 2);
    QTRY_COMPARE(stopped.count(), 1);
    QCOMPARE(handle.getFrame(), 5);
    QVERIFY(!handle.isScrubbing());
  }

  void scrubOfAnEmptyRangeDoesNothing() {
    TFrameHandle handle;
    handle.setFrame(1);
    QSignalSpy switched(&handle, &TFrameHandle::frameSwitched);
    handle.scrubXsheet(5, 2, nullptr, 25.0);
    QVERIFY(!handle.isScrubbing());
    QCOMPARE(switched.count(), 0);
  }

  void stoppedScrubStaysWhereItWas() {
    TFrameHandle handle;
    QSignalSpy stopped(&handle, &TFrameHandle::scrubStopped);
    handle.scrubColumn(3, 1000, nullptr, 1.0);
    handle.stopScrubbing();
    handle.stopScrubbing();
    QCOMPARE(stopped.count(), 1);
    QCOMPARE(handle.getFrame(), 3);
  }

  // A column scrub plays each row's frame of its clip, rows without sound
  // silent, at the level's samples per frame.
  void soundScrubAssemblesTheRowsSound() {
    const TSoundTrackFormat format(8000, 32, 1, true, true);
    TSoundTrackP track = TSoundTrack::create(format, 8000);  // 10 frames at 10 fps
    for (TINT32 s = 0; s < 8000; ++s) track->setPressure(s, 0, (s / 800 + 1) / 16.0);
    TXshSoundLevelP level(new TXshSoundLevel(L"voice", 10.0));
    level->setSoundTrack(track);
    TXshSoundColumnP column(new TXshSoundColumn);
    for (int row = 2; row <= 4; ++row)  // frames 1..3 of the sound on rows 2..4
      column->setCell(row, TXshCell(level.getPointer(), TFrameId(row - 1)));

    TFrameHandle handle;
    handle.scrubColumn(1, 3, column.getPointer(), 1000.0);
    TSoundTrackP played = handle.getScrubTrack();
    QVERIFY(played);
    QCOMPARE(played->getSampleCount(), TINT32(3 * 800));
    QCOMPARE(played->getPressure(10, 0), 0.0);               // row 1: no sound
    QCOMPARE(played->getPressure(800 + 10, 0), 2 / 16.0);    // row 2: frame 1
    QCOMPARE(played->getPressure(1600 + 799, 0), 3 / 16.0);  // row 3: frame 2

    handle.scrubColumn(6, 8, column.getPointer(), 1000.0);
    QVERIFY(!handle.getScrubTrack());  // nothing sounds there
  }
};

QTEST_GUILESS_MAIN(HandleFrameTest)
#include "tst_handles_frame.moc"
