// A tracking run over a saved level: the checks that refuse a run, the
// positions it writes back to the hooks, and the one undo that takes them
// back.

#include "trackingfixture.h"

#include "tracker.h"

#include <QtTest>

namespace {

// Steps a run the way the dialog does; the number of steps it made.
int runToEnd(Tracker &tracker) {
  const int steps = std::max(1, tracker.m_framesNumber - 1);
  int done        = 0;
  for (; done < steps && tracker.m_lastErrorCode == 0; ++done) {
    tracker.prefetchFrame();
    tracker.trackCurrentFrame();
    tracker.applyPositions();
  }
  tracker.endRun();
  return done;
}

}  // namespace

class TrackingDriverTest : public QObject {
  Q_OBJECT

  TrackingFixture f;

private slots:
  void initTestCase() { f.initTracking(); }
  void init() { f.newTrackingScene(); }
  void cleanupTestCase() { f.cleanupProgram(); }

  // A disc moving (+3, +2) pixels a frame: its region follows within a
  // pixel, every frame's position is written, and one undo takes them all;
  // weighing down the colours around the region changes none of that.
  void aMovingDiscIsFollowed_data() {
    QTest::addColumn<int>("background");
    QTest::newRow("without Include Background") << 0;
    QTest::newRow("with Include Background") << 1;
  }
  void aMovingDiscIsFollowed() {
    QFETCH(int, background);
    const int lx = 200, ly = 150;
    const Disc disc{40, 30, 3, 2, 8};
    TXshSimpleLevel *sl = f.makeLevel(lx, ly, disc, 8);
    QVERIFY(sl);
    f.addRegion(sl, 0, f.levelPoint(lx, ly, disc.at(0)), 20, 20);
    const QString before = f.hooks(sl);
    const int history    = f.historyCount();

    Tracker tracker(0.2, 0.01, background, 0, 0, 1, 8);
    QCOMPARE(tracker.m_lastErrorCode, 0);
    QCOMPARE(tracker.m_framesNumber, 8);
    QCOMPARE(runToEnd(tracker), 7);
    QCOMPARE(tracker.m_lastErrorCode, 0);

    Hook *hook = sl->getHookSet()->getHook(0);
    for (int k = 1; k < 8; ++k) {
      const TPointD truth = f.levelPoint(lx, ly, disc.at(k));
      const TPointD got   = hook->getAPos(TFrameId(k + 1));
      QVERIFY2(std::fabs(got.x - truth.x) <= 1 && std::fabs(got.y - truth.y) <= 1,
               qPrintable(QString("frame %1: (%2, %3) for (%4, %5)")
                              .arg(k + 1).arg(got.x).arg(got.y).arg(truth.x).arg(truth.y)));
    }
    QVERIFY(sl->getDirtyFlag());
    QCOMPARE(f.historyCount(), history + 1);
    const QString after = f.hooks(sl);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(f.hooks(sl), before);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(f.hooks(sl), after);
  }

  // What setup refuses, with its code; regions given as "object x y w h"
  // in pixels of the 200 x 150 frames (column, row from the top).
  void setupRefuses_data() {
    QTest::addColumn<QStringList>("regions");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("code");
    QTest::newRow("half-width on the right edge") << QStringList{"0 190 60 20 20"} << 1 << 0;
    QTest::newRow("one pixel past the right edge") << QStringList{"0 191 60 20 20"} << 1 << 5;
    QTest::newRow("centre in the last column") << QStringList{"0 199 60 2 2"} << 1 << 0;
    QTest::newRow("centre past the last column") << QStringList{"0 200 60 2 2"} << 1 << 4;
    QTest::newRow("too high") << QStringList{"0 100 5 20 20"} << 1 << 6;
    QTest::newRow("no regions") << QStringList{} << 1 << 2;
    QStringList thirty, thirtyOne;
    for (int i = 0; i < 30; ++i) thirty << QString("%1 100 60 10 10").arg(i % 3);
    thirtyOne = thirty;
    thirtyOne << "2 100 60 10 10";
    QTest::newRow("30 regions") << thirty << 1 << 0;
    QTest::newRow("31 regions") << thirtyOne << 1 << 3;
    QTest::newRow("start past the column") << QStringList{"0 100 60 20 20"} << 12 << 11;
    // Any frame of the level may start a run, the last one too.
    QTest::newRow("start on the last frame") << QStringList{"0 100 60 20 20"} << 8 << 0;
  }
  void setupRefuses() {
    QFETCH(QStringList, regions);
    QFETCH(int, start);
    QFETCH(int, code);
    TXshSimpleLevel *sl = f.makeLevel(200, 150, Disc{100, 60, 0, 0, 8}, 8);
    QVERIFY(sl);
    for (const QString &region : regions) {
      const QStringList v = region.split(' ');
      Hook *hook = f.addRegion(sl, v[0].toInt(), f.levelPoint(200, 150, {v[1].toDouble(), v[2].toDouble()}),
                               v[3].toDouble(), v[4].toDouble());
      // The region is read on the start frame.
      hook->setAPos(TFrameId(std::min(start, 8)), hook->getAPos(TFrameId(1)));
    }
    Tracker tracker(0.2, 0.01, 0, 0, 0, start, 3);
    QCOMPARE(tracker.m_lastErrorCode, code);
    QCOMPARE(Tracker::getErrorMessage(5),
             QString("It is not possible to track specified regions:\nsome regions are too wide."));
  }

  // A level that was never saved, or whose file is gone, is refused.
  void anUnsavedLevelIsRefused_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("code");
    QTest::newRow("no path") << QString() << 12;
    QTest::newRow("missing file") << "gone..png" << 14;
  }
  void anUnsavedLevelIsRefused() {
    QFETCH(QString, path);
    QFETCH(int, code);
    TXshSimpleLevel *sl = f.makeLevel(200, 150, Disc{100, 60, 0, 0, 8}, 3);
    f.addRegion(sl, 0, f.levelPoint(200, 150, {100, 60}), 20, 20);
    sl->setPath(path.isEmpty() ? TFilePath() : f.file(path));
    Tracker tracker(0.2, 0.01, 0, 0, 0, 1, 3);
    QCOMPARE(tracker.m_lastErrorCode, code);
  }

  // A frame smaller than the first stops the run with an error; what the
  // earlier steps wrote stays.
  void aSmallerFrameStopsTheRun() {
    const Disc disc{100, 60, 2, 1, 8};
    TXshSimpleLevel *sl = f.makeLevel(200, 150, disc, 4, 3);
    f.addRegion(sl, 0, f.levelPoint(200, 150, disc.at(0)), 20, 20);
    Tracker tracker(0.2, 0.01, 0, 0, 0, 1, 4);
    QCOMPARE(tracker.m_lastErrorCode, 0);
    QCOMPARE(runToEnd(tracker), 2);
    QCOMPARE(tracker.m_lastErrorCode, 1);
    Hook *hook = sl->getHookSet()->getHook(0);
    const TPointD truth = f.levelPoint(200, 150, disc.at(1));
    QVERIFY(std::fabs(hook->getAPos(TFrameId(2)).x - truth.x) <= 1);
    QCOMPARE(f.historyCount(), 1);
  }

  // Frames over 1024 x 768 are tracked halved; positions come back in the
  // level's own pixels.
  void aLargeLevelIsTrackedScaledDown() {
    const int lx = 2048, ly = 1536;
    const Disc disc{600, 500, 12, 8, 30};
    TXshSimpleLevel *sl = f.makeLevel(lx, ly, disc, 3);
    QVERIFY(sl);
    f.addRegion(sl, 0, f.levelPoint(lx, ly, disc.at(0)), 70, 70);
    Tracker tracker(0.2, 0.01, 0, 0, 0, 1, 3);
    QCOMPARE(tracker.m_lastErrorCode, 0);
    QCOMPARE(tracker.m_affine.a11, 0.5);
    QCOMPARE(tracker.m_raster->getLx(), 1023);
    QCOMPARE(tracker.m_raster->getLy(), 767);
    QCOMPARE(runToEnd(tracker), 2);
    Hook *hook = sl->getHookSet()->getHook(0);
    for (int k = 1; k < 3; ++k) {
      const TPointD truth = f.levelPoint(lx, ly, disc.at(k));
      const TPointD got   = hook->getAPos(TFrameId(k + 1));
      // One working pixel is two level pixels.
      QVERIFY2(std::fabs(got.x - truth.x) <= 2 && std::fabs(got.y - truth.y) <= 2,
               qPrintable(QString("frame %1: (%2, %3) for (%4, %5)")
                              .arg(k + 1).arg(got.x).arg(got.y).arg(truth.x).arg(truth.y)));
    }
  }

  // The regions' grouping is saved with the level's hooks.
  void regionsAreSavedWithTheLevel() {
    TXshSimpleLevel *sl = f.makeLevel(200, 150, Disc{100, 60, 0, 0, 8}, 2);
    f.addRegion(sl, 4, TPointD(1, 2), 20, 10);
    f.addRegion(sl, 1, TPointD(3, 4), 6, 8);
    sl->getHookSet()->addHook()->setAPos(TFrameId(1), TPointD(5, 6));
    const QString saved = f.hooks(sl);
    sl->setDirtyFlag(true);
    sl->save();
    TXshSimpleLevelP loaded(new TXshSimpleLevel(L"again"));
    loaded->setType(OVL_XSHLEVEL);
    loaded->setScene(f.m_scene);
    loaded->setPath(sl->getPath());
    loaded->load();
    QCOMPARE(f.hooks(loaded.getPointer()), saved);
    TrackerObjectsSet *objects = loaded->getHookSet()->getTrackerObjectsSet();
    QCOMPARE(objects->getTrackerObjectsCount(), 2);
    QCOMPARE(objects->getObjectFromIndex(0)->getId(), 1);
    QCOMPARE(objects->getObject(4)->getHooksCount(), 1);
    QCOMPARE(objects->getObject(4)->getHook(0)->getTrackerRegionWidth(), 20.0);
  }
};

QTEST_MAIN(TrackingDriverTest)
#include "tst_trackingdriver.moc"
