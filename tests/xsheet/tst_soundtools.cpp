// The sound column tools: trimming a clip by either edge with one undo step,
// the scrub that plays the rows passed over, and the header's volume drag.

#include "dragfixture.h"
#include "soundfixture.h"

#include "columnselection.h"
#include "orientation.h"
#include "soundtools.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "toutputproperties.h"
#include "tsceneproperties.h"

#include <QSignalSpy>
#include <QtTest>

class TestSoundTools : public QObject {
  Q_OBJECT

  DragFixture f;
  TXshSoundLevelP m_sound;

  // A sound of 8 frames in column 0: rows from `row` play offsets from `offset`.
  TXshSoundColumn *clip(int row, int offset, int rows) {
    return soundFixtureClip(f.xsh(), 0, m_sound, row, offset, rows);
  }
  void trim(int pressRow, const QList<int> &moves) {
    f.press(XsheetGUI::DragTool::makeSoundLevelModifierTool(f.viewer()), pressRow, 0);
    for (int row : moves) f.moveTo(row, 0);
    f.release(moves.isEmpty() ? pressRow : moves.last(), 0);
  }
  bool dirty() const { return f.app()->getCurrentScene()->getDirtyFlag(); }

private slots:
  void initTestCase() { f.initViewer(); }
  void cleanupTestCase() { f.cleanupViewer(); }
  void init() {
    f.newScene();
    m_sound = soundFixtureLevel("S", 8);
  }

  // Out and back again: the clip is as it was and the history has no step.
  void aTrimReleasedOnItsRowAddsNoStep() {
    clip(2, 2, 4);
    const QString before = f.dump();
    trim(2, {1, 0, 2});
    QCOMPARE(f.dump(), before);
    QCOMPARE(f.historyCount(), 0);
    QVERIFY(!dirty());
  }

  // Row 5 alone plays offset 2: down lengthens the end, up moves the start.
  void aOneRowClipGrowsTowardsTheDrag_data() {
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("expected");
    QTest::newRow("down") << 7 << ". . . . . S2 S3 S4";
    QTest::newRow("up") << 3 << ". . . S0 S1 S2";
    QTest::newRow("up, past the sound's start") << 1 << ". . . S0 S1 S2";
  }
  void aOneRowClipGrowsTowardsTheDrag() {
    QFETCH(int, to);
    QFETCH(QString, expected);
    clip(5, 2, 1);
    const QString before = f.dump();
    trim(5, {to});
    QCOMPARE(f.column(0), expected);
    QCOMPARE(f.lastHistoryText(), QString("Modify Sound Level"));
    QVERIFY(dirty());
    f.checkUndoRedo(before, 0);
  }

  // The edge decided first stays: a one-row clip pulled up, then down.
  void theFirstEdgeStays() {
    clip(5, 2, 1);
    trim(5, {4, 7});
    QCOMPARE(f.column(0), QString(". . . . S1 S2"));
  }

  // The other clips' edges: the end of a longer clip, and a press inside it.
  void edgesOfALongerClip_data() {
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("expected");
    QTest::newRow("end up") << 5 << 4 << ". . S2 S3 S4";
    QTest::newRow("start down") << 2 << 3 << ". . . S3 S4 S5";
    QTest::newRow("inside") << 3 << 7 << ". . S2 S3 S4 S5";
  }
  void edgesOfALongerClip() {
    QFETCH(int, press);
    QFETCH(int, to);
    QFETCH(QString, expected);
    clip(2, 2, 4);
    trim(press, {to});
    QCOMPARE(f.column(0), expected);
  }

  // The highlight follows the mouse; the rows play at release, ascending,
  // at the scene's rate. Nothing is recorded.
  void aScrubPlaysTheRowsPassed() {
    TXshSoundColumn *column = clip(0, 0, 8);
    f.viewer()->getColumnSelection()->selectColumn(0);
    const double fps = f.m_scene->getProperties()->getOutputProperties()->getFrameRate();
    TFrameHandle *frame = f.app()->getCurrentFrame();
    f.press(XsheetGUI::DragTool::makeSoundScrubTool(f.viewer(), column), 6, 0);
    QVERIFY(f.viewer()->getColumnSelection()->isEmpty());
    f.moveTo(7, 0);
    QVERIFY(f.viewer()->isScrubHighlighted(7, 0) && !f.viewer()->isScrubHighlighted(5, 0));
    f.moveTo(3, 0);
    QVERIFY(f.viewer()->isScrubHighlighted(3, 0) && f.viewer()->isScrubHighlighted(6, 0));
    QVERIFY(!f.viewer()->isScrubHighlighted(7, 0));
    QVERIFY(!frame->isScrubbing());
    f.release(3, 0);
    QVERIFY(frame->isScrubbing());
    int r0, r1;
    frame->getScrubRange(r0, r1);
    QCOMPARE(QString("%1-%2").arg(r0).arg(r1), QString("3-6"));
    QCOMPARE(frame->getScrubColumn(), column);
    QCOMPARE(frame->getScrubRate(), fps);
    QVERIFY(column->isPlaying());
    QCOMPARE(f.historyCount(), 0);
    QVERIFY(!dirty());
    frame->stopScrubbing();
    QVERIFY(!column->isPlaying());
  }

  // The volume slider: full at the top of the sheet's vertical track, and
  // from left to right along the timeline's. A locked column, or another
  // kind of column, keeps its volume.
  void volume_data() {
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QString>("kind");
    QTest::newRow("xsheet") << true << "sound";
    QTest::newRow("timeline") << false << "sound";
    QTest::newRow("locked") << true << "locked";
    QTest::newRow("level column current") << true << "level";
  }
  void volume() {
    QFETCH(bool, vertical);
    QFETCH(QString, kind);
    TXshSoundColumn *column = clip(0, 0, 8);
    f.setColumns({"", "A1"});
    column->setVolume(0.4);
    if (kind == "locked") column->lock(true);
    f.app()->getCurrentColumn()->setColumnIndex(kind == "level" ? 1 : 0);
    if (f.viewer()->orientation()->isVerticalTimeline() != vertical) f.viewer()->flipOrientation();
    const Orientation *o = f.viewer()->orientation();
    const QRect track    = o->rect(PredefinedRect::VOLUME_TRACK);
    const int layer      = f.viewer()->columnToLayerAxis(0) + o->layerSide(track).middle();
    QSignalSpy sound(f.app()->getCurrentXsheet(), &TXsheetHandle::xsheetSoundChanged);

    auto drag = [&](double at) {
      XsheetGUI::DragTool *tool = XsheetGUI::DragTool::makeVolumeDragTool(f.viewer());
      f.viewer()->setDragTool(tool);
      const NumberRange side = o->frameSide(track);
      const QPoint pos       = o->frameLayerToXY(side.weight(at), layer);
      QMouseEvent move(QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      f.viewer()->dragToolDrag(&move);
      QMouseEvent up(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton,
                     Qt::NoModifier);
      f.viewer()->dragToolRelease(&up);
    };
    drag(0.25);
    if (kind != "sound") {
      QCOMPARE(column->getVolume(), 0.4);
      QVERIFY(!dirty());
      return;
    }
    QVERIFY(qAbs(column->getVolume() - (vertical ? 0.75 : 0.25)) < 0.05);
    QVERIFY(sound.count() >= 1);
    // The volume is saved with the scene.
    QVERIFY(dirty());
    QCOMPARE(f.historyCount(), 0);
    drag(vertical ? 0 : 1);
    QCOMPARE(column->getVolume(), 1.0);
    if (!vertical) f.viewer()->flipOrientation();
  }
};

QTEST_MAIN(TestSoundTools)
#include "tst_soundtools.moc"
