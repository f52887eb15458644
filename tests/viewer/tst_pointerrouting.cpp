#include "pointerfixture.h"

#include "dialogs.h"
#include "levelproperties.h"
#include "toolutils.h"
#include "txshlevel.h"
#include "txshlevelhandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "stopmotionliveview.h"

#include <QInputMethodEvent>

namespace {

// A live view whose zoom point is being picked, recording what it is asked.
class PickingLiveView final : public StopMotionLiveView {
public:
  bool picking = false, zooming = false, ready = true;
  std::vector<TPointD> zoomPoints;
  QList<QPoint> adjustments;
  int calculations = 0, zoomPointSets = 0, captures = 0, toggles = 0;

  bool isPickLiveViewZoom() const override { return picking; }
  bool isZooming() const override { return zooming; }
  bool isLiveViewZoomReadyToPick() const override { return ready; }
  void makeZoomPoint(const TPointD &p) override { zoomPoints.push_back(p); }
  void adjustLiveViewZoomPickPoint(int dx, int dy) override { adjustments << QPoint(dx, dy); }
  void calculateZoomPoint() override { ++calculations; }
  void setZoomPoint() override { ++zoomPointSets; }
  void captureImage() override { ++captures; }
  void toggleZoomPicking() override { ++toggles; }
};

}  // namespace

// Mouse and pen events made by the test reach the viewer as Qt would deliver
// them; what the current tool receives, and what the viewer does instead of
// it, is checked.
class TestPointerRouting : public QObject {
  Q_OBJECT

  PointerFixture f;

  // Where the tool should get a window point (device pixels, y down).
  TPointD expectedToolPos(const QPointF &qtPos) const {
    const double r  = f.m_viewer->getDevPixRatio();
    const TPointD w = f.m_viewer->winToWorld(qtPos * r);
    TPointD p       = f.m_tool->getMatrix().inv() * w;
    if (f.m_tool->getToolType() & (TTool::LevelReadTool | TTool::LevelWriteTool)) {
      p.x /= f.m_viewer->getDpiScale().x;
      p.y /= f.m_viewer->getDpiScale().y;
    }
    return p;
  }

private slots:
  void initTestCase() {
    f.initProgram();
    f.defineCommands(this);
  }
  void init() { f.newScene(); }
  void cleanup() {
    f.closeRecordingViewer();
    RkGui::ScriptedAnswers::clear();
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void strokeReachesToolAtStagePositions_data() {
    QTest::addColumn<int>("toolType");
    QTest::newRow("generic tool") << int(TTool::GenericTool);
    QTest::newRow("level tool: over the dpi scale") << int(TTool::LevelWriteTool);
  }
  void strokeReachesToolAtStagePositions() {
    QFETCH(int, toolType);
    SceneViewer *viewer = f.openRecordingViewer(TTool::ToolType(toolType));
    // A tool matrix and a dpi scale that both show in the positions.
    f.m_tool->setMatrix(TTranslation(10, 20));
    viewer->m_dpiScale = TPointD(2, 4);

    const QList<QPointF> path = {{100, 50}, {120, 60}, {140, 75}};
    f.press(path[0]);
    f.drag(path[1]);
    f.drag(path[2]);
    f.release(path[2]);

    QCOMPARE(f.m_tool->names(), QStringList({"down", "drag", "drag", "up"}));
    const int H = viewer->getDevPixHeight();
    for (int i = 0; i < 4; ++i) {
      const RecordingTool::Call &call = f.m_tool->calls[i];
      const QPointF at                = path[std::min(i, 2)];
      const TPointD want              = expectedToolPos(at);
      QVERIFY2(norm(call.pos - want) < 1e-9, qPrintable(call.what));
      // The event carries the GL window position (y up).
      QCOMPARE(call.event.m_pos, TPointD(at.x(), H - 1 - at.y()));
      QVERIFY(!call.event.m_isTablet);
    }
    QVERIFY(!f.app()->getCurrentTool()->isToolBusy());
    QVERIFY(f.m_tool->canUndo());
  }

  void secondPressFirstSendsTheMissingRelease() {
    f.openRecordingViewer();
    f.press(QPointF(100, 100));
    // The release went astray (another window took it).
    f.press(QPointF(200, 100));
    QCOMPARE(f.m_tool->names(), QStringList({"down", "up", "down"}));
    f.release(QPointF(200, 100));
    QCOMPARE(f.m_tool->names(), QStringList({"down", "up", "down", "up"}));
  }

  void buttonlessMoveClosesALostStroke() {
    f.openRecordingViewer();
    f.press(QPointF(100, 100));
    f.drag(QPointF(110, 100));
    f.drag(QPointF(120, 100), Qt::NoButton);
    QCOMPARE(f.m_tool->names(), QStringList({"down", "drag", "up", "move"}));
  }

  void disabledToolShowsItsReasonOnceOnRelease() {
    SceneViewer *viewer = f.openRecordingViewer();
    f.m_tool->reason    = "The current column is locked.";
    f.m_tool->updateEnabled(0, 0);
    // What invalidateToolStatus keeps of the tool.
    viewer->m_toolDisableReason = f.m_tool->reason;
    RkGui::ScriptedAnswers::clear();

    f.press(QPointF(100, 100));
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
    f.drag(QPointF(150, 100));
    f.release(QPointF(150, 100));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList(f.m_tool->reason));
    // A release without a press says nothing more.
    f.release(QPointF(150, 100));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);
    QVERIFY(f.m_tool->calls.empty());
  }

  void handShortcutPansWithoutChangingTheTool() {
    SceneViewer *viewer = f.openRecordingViewer();
    ToolHandle *handle  = f.app()->getCurrentTool();
    f.keyPress(Qt::Key_Space);
    QCOMPARE(viewer->m_mousePanning, 1);
    QVERIFY(handle->isTempToolActive());
    QCOMPARE(viewer->cursor().shape(), Qt::OpenHandCursor);
    // Held: the key repeats.
    f.keyPress(Qt::Key_Space, Qt::NoModifier, true);
    f.keyRelease(Qt::Key_Space, Qt::NoModifier, true);
    QCOMPARE(viewer->m_mousePanning, 1);

    f.press(QPointF(100, 100));
    f.drag(QPointF(130, 100));
    QCOMPARE(viewer->m_mousePanning, 2);
    f.drag(QPointF(160, 120));
    f.release(QPointF(160, 120));
    // The drag panned; the pan stays armed for the next drag.
    QCOMPARE(viewer->m_mousePanning, 1);
    QVERIFY(f.m_tool->calls.empty());
    QCOMPARE(handle->getToolName(), QString("T_Recording"));

    f.keyRelease(Qt::Key_Space);
    QCOMPARE(viewer->m_mousePanning, 0);
    QVERIFY(!handle->isTempToolActive());
    QCOMPARE(viewer->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(handle->getToolName(), QString("T_Recording"));

    // The tool works again.
    f.press(QPointF(100, 100));
    f.release(QPointF(100, 100));
    QCOMPARE(f.m_tool->names(), QStringList({"down", "up"}));
  }

  // The Hand tool current: a left drag pans the view; the tool draws nothing
  // and the next drag pans again.
  void handToolLeftDragPans() {
    SceneViewer *viewer = f.openRecordingViewer(TTool::GenericTool, "T_Hand");
    const TAffine before = viewer->getViewMatrix();
    f.press(QPointF(100, 100));
    f.drag(QPointF(130, 100));
    f.drag(QPointF(160, 120));
    f.release(QPointF(160, 120));
    QVERIFY(f.m_tool->calls.empty());
    QCOMPARE(viewer->m_mousePanning, 0);
    const TAffine after = viewer->getViewMatrix();
    QVERIFY(std::abs(after.a13 - before.a13) > 1 || std::abs(after.a23 - before.a23) > 1);
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());

    f.press(QPointF(160, 120));
    f.drag(QPointF(180, 120));
    f.drag(QPointF(200, 120));
    f.release(QPointF(200, 120));
    QVERIFY(f.m_tool->calls.empty());
    QVERIFY(std::abs(viewer->getViewMatrix().a13 - after.a13) > 1);
  }

  // The scrub key is "#", which most keyboards type with Shift.
  void scrubKeyArmsScrubbing_data() {
    QTest::addColumn<int>("modifiers");
    QTest::newRow("typed with Shift") << int(Qt::ShiftModifier);
    QTest::newRow("a key of its own") << int(Qt::NoModifier);
  }
  void scrubKeyArmsScrubbing() {
    QFETCH(int, modifiers);
    const Qt::KeyboardModifiers mods(modifiers);
    SceneViewer *viewer = f.openRecordingViewer();
    ToolHandle *handle  = f.app()->getCurrentTool();
    f.keyPress(Qt::Key_NumberSign, mods);
    QCOMPARE(viewer->m_mouseScrubbing, 1);
    QVERIFY(handle->isTempToolActive());

    f.press(QPointF(100, 100));
    for (int x : {100, 125, 150}) f.drag(QPointF(x, 100));
    f.release(QPointF(150, 100));
    QCOMPARE(f.m_runs["MI_NextFrame"], 2);
    QVERIFY(f.m_tool->calls.empty());

    f.keyRelease(Qt::Key_NumberSign, mods);
    QCOMPARE(viewer->m_mouseScrubbing, 0);
    QVERIFY(!handle->isTempToolActive());
    QCOMPARE(handle->getToolName(), QString("T_Recording"));
  }

  void navigationKeyLetGoMidDragEndsWithTheButton() {
    SceneViewer *viewer = f.openRecordingViewer();
    f.keyPress(Qt::Key_Space);
    f.press(QPointF(100, 100));
    f.drag(QPointF(130, 100));
    // The application's key filter asks for the reset during the drag.
    viewer->resetNavigation();
    f.keyRelease(Qt::Key_Space);
    QCOMPARE(viewer->m_mousePanning, 2);
    f.drag(QPointF(160, 100));
    f.release(QPointF(160, 100));
    QCOMPARE(viewer->m_mousePanning, 0);
    QVERIFY(!f.app()->getCurrentTool()->isTempToolActive());
    // The tool never saw the navigation press, so it gets no release.
    QVERIFY(f.m_tool->calls.empty());
  }

  void scrubSteps_data() {
    QTest::addColumn<QList<int>>("xs");
    QTest::addColumn<int>("nextFrames");
    QTest::addColumn<int>("prevFrames");
    QList<int> small;
    for (int x = 100; x <= 145; ++x) small << x;
    QTest::newRow("45 px in small moves") << small << 2 << 0;
    QTest::newRow("one 45 px jump") << QList<int>({100, 145}) << 1 << 0;
    QTest::newRow("back 45 px in small moves") << QList<int>({145, 140, 130, 120, 110, 100}) << 0 << 2;
    QTest::newRow("under 20 px") << QList<int>({100, 119}) << 0 << 0;
  }
  void scrubSteps() {
    QFETCH(QList<int>, xs);
    QFETCH(int, nextFrames);
    QFETCH(int, prevFrames);
    SceneViewer *viewer    = f.openRecordingViewer();
    viewer->m_mouseScrubbing = 1;
    f.press(QPointF(xs.first(), 100));
    for (int x : xs) f.drag(QPointF(x, 100));
    f.release(QPointF(xs.last(), 100));
    QCOMPARE(f.m_runs["MI_NextFrame"], nextFrames);
    QCOMPARE(f.m_runs["MI_PrevFrame"], prevFrames);
    QVERIFY(f.m_tool->calls.empty());
  }

  void middleDragWithShiftCtrlStepsFrames() {
    f.openRecordingViewer();
    f.press(QPointF(100, 100), Qt::MiddleButton);
    f.drag(QPointF(110, 100), Qt::MiddleButton, Qt::ShiftModifier | Qt::ControlModifier);
    f.drag(QPointF(120, 100), Qt::MiddleButton, Qt::ShiftModifier | Qt::ControlModifier);
    f.drag(QPointF(115, 100), Qt::MiddleButton, Qt::ShiftModifier | Qt::ControlModifier);
    f.release(QPointF(115, 100), Qt::MiddleButton);
    QCOMPARE(f.m_runs["MI_NextFrame"], 2);
    QCOMPARE(f.m_runs["MI_PrevFrame"], 1);
  }

  void quickMovesAreThinned() {
    f.openRecordingViewer();
    // Moves 20, 5, 4 and 1 ms apart: those within 10 ms of the last one let
    // through are dropped.
    const qint64 gaps[] = {20, 5, 4, 1};
    int x               = 100;
    for (qint64 gap : gaps)
      f.mouse(QEvent::MouseMove, QPointF(x++, 100), Qt::NoButton, Qt::NoButton, Qt::NoModifier,
              gap);
    QCOMPARE(f.m_tool->names(), QStringList({"move", "move"}));
    QCOMPARE(f.m_tool->calls[1].pos, expectedToolPos(QPointF(103, 100)));
  }

  void penStroke() {
    f.openRecordingViewer();
    ToolHandle *handle = f.app()->getCurrentTool();
    f.tablet(QEvent::TabletPress, QPointF(100, 100), QTabletEvent::Pen, 0.5, Qt::LeftButton,
             Qt::LeftButton);
    QVERIFY(handle->isToolBusy());
    QVERIFY(!f.m_tool->canUndo());
    f.tablet(QEvent::TabletMove, QPointF(110, 100), QTabletEvent::Pen, 0.6, Qt::NoButton,
             Qt::LeftButton);
    // Within 20 ms of the last handled move: high frequency.
    f.tablet(QEvent::TabletMove, QPointF(120, 100), QTabletEvent::Pen, 0.7, Qt::NoButton,
             Qt::LeftButton);
    f.tablet(QEvent::TabletRelease, QPointF(120, 100), QTabletEvent::Pen, 0, Qt::LeftButton,
             Qt::NoButton);
    QCOMPARE(f.m_tool->names(), QStringList({"down", "drag", "drag", "up"}));
    const auto &calls = f.m_tool->calls;
    QVERIFY(calls[1].event.m_isTablet);
    QCOMPARE(calls[1].event.m_pressure, 0.6);
    QVERIFY(!calls[1].event.m_isHighFrequent);
    QVERIFY(calls[2].event.m_isHighFrequent);
    QVERIFY(!handle->isToolBusy());
    QVERIFY(f.m_tool->canUndo());
    QVERIFY(!f.m_viewer->m_tabletEvent);
    // The 20 ms of high frequency run out.
    QTRY_VERIFY(!f.m_viewer->m_isBusyOnTabletMove);
  }

  void penLiftedWithoutReleaseClosesTheStroke() {
    f.openRecordingViewer();
    f.tablet(QEvent::TabletPress, QPointF(100, 100), QTabletEvent::Pen, 0.5, Qt::LeftButton,
             Qt::LeftButton);
    f.tablet(QEvent::TabletMove, QPointF(110, 100), QTabletEvent::Pen, 0.5, Qt::NoButton,
             Qt::LeftButton);
    f.tablet(QEvent::TabletMove, QPointF(120, 100), QTabletEvent::Pen, 0, Qt::NoButton,
             Qt::LeftButton);
    QCOMPARE(f.m_tool->names(), QStringList({"down", "drag", "up"}));
    QCOMPARE(f.m_viewer->m_tabletState, SceneViewer::None);
  }

  void eraserEndSelectsTheEraser() {
    f.openRecordingViewer();
    ToolHandle *handle = f.app()->getCurrentTool();
    f.tablet(QEvent::TabletMove, QPointF(100, 100), QTabletEvent::Eraser, 0, Qt::NoButton,
             Qt::NoButton);
    QCOMPARE(handle->getToolName(), QString("T_Eraser"));
    f.tablet(QEvent::TabletMove, QPointF(105, 100), QTabletEvent::Eraser, 0, Qt::NoButton,
             Qt::NoButton);
    QCOMPARE(handle->getToolName(), QString("T_Eraser"));
    // The tip comes back: so does the tool.
    f.tablet(QEvent::TabletMove, QPointF(110, 100), QTabletEvent::Pen, 0, Qt::NoButton,
             Qt::NoButton);
    QCOMPARE(handle->getToolName(), QString("T_Recording"));
  }

  void lostTabletResetsTheStroke() {
    SceneViewer *viewer = f.openRecordingViewer();
    f.tablet(QEvent::TabletPress, QPointF(100, 100), QTabletEvent::Pen, 0.5, Qt::LeftButton,
             Qt::LeftButton);
    QVERIFY(f.app()->getCurrentTool()->isToolBusy());
    viewer->resetTabletStatus();
    QVERIFY(!f.app()->getCurrentTool()->isToolBusy());
    QVERIFY(f.m_tool->canUndo());
    QVERIFY(!viewer->m_tabletEvent);
    // The mouse path is open again.
    f.press(QPointF(100, 100));
    f.release(QPointF(100, 100));
    QCOMPARE(f.m_tool->names(), QStringList({"down", "down", "up"}));
  }
  void zoomPointPickTakesTheClicks() {
    SceneViewer *viewer = f.openRecordingViewer();
    PickingLiveView live;
    live.picking       = true;
    viewer->m_stopMotion = &live;
    f.press(QPointF(100, 100));
    f.drag(QPointF(120, 100));
    f.release(QPointF(120, 100));
    viewer->m_stopMotion = nullptr;
    QCOMPARE(int(live.zoomPoints.size()), 2);
    QCOMPARE(live.zoomPoints[0], viewer->winToWorld(QPointF(100, 100)));
    QCOMPARE(live.zoomPoints[1], viewer->winToWorld(QPointF(120, 100)));
    QVERIFY(f.m_tool->calls.empty());
  }

  void liveViewKeys_data() {
    QTest::addColumn<bool>("picking");
    QTest::addColumn<bool>("zooming");
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("key");
    QTest::addColumn<QPoint>("adjustment");  // (0, 0): none
    QTest::addColumn<int>("calculations");
    QTest::addColumn<int>("zoomPointSets");
    QTest::addColumn<int>("captures");
    QTest::addColumn<int>("toggles");
    QTest::newRow("picking, left") << true << false << true << int(Qt::Key_Left) << QPoint(-10, 0)
                                   << 1 << 0 << 0 << 0;
    QTest::newRow("zoomed, 8") << false << true << true << int(Qt::Key_8) << QPoint(0, 10) << 1
                               << 1 << 0 << 0;
    QTest::newRow("picking, down") << true << false << false << int(Qt::Key_Down)
                                   << QPoint(0, -10) << 1 << 0 << 0 << 0;
    QTest::newRow("open, return captures") << false << false << true << int(Qt::Key_Return)
                                           << QPoint() << 0 << 0 << 1 << 0;
    QTest::newRow("closed, return") << false << false << false << int(Qt::Key_Return) << QPoint()
                                    << 0 << 0 << 0 << 0;
    QTest::newRow("picking, escape ends it") << true << false << true << int(Qt::Key_Escape)
                                             << QPoint() << 0 << 0 << 0 << 1;
  }
  void liveViewKeys() {
    QFETCH(bool, picking);
    QFETCH(bool, zooming);
    QFETCH(bool, open);
    QFETCH(int, key);
    QFETCH(QPoint, adjustment);
    QFETCH(int, calculations);
    QFETCH(int, zoomPointSets);
    QFETCH(int, captures);
    QFETCH(int, toggles);
    SceneViewer *viewer = f.openRecordingViewer();
    PickingLiveView live;
    live.picking          = picking;
    live.zooming          = zooming;
    live.m_liveViewStatus = open ? StopMotionLiveView::LiveViewOpen
                                 : StopMotionLiveView::LiveViewClosed;
    viewer->m_stopMotion = &live;
    f.keyPress(key);
    viewer->m_stopMotion = nullptr;
    QCOMPARE(live.adjustments, adjustment.isNull() ? QList<QPoint>() : QList<QPoint>({adjustment}));
    QCOMPARE(live.calculations, calculations);
    QCOMPARE(live.zoomPointSets, zoomPointSets);
    QCOMPARE(live.captures, captures);
    QCOMPARE(live.toggles, toggles);
  }

  void toolSwitchedDuringAPress() {
    SceneViewer *viewer = f.openRecordingViewer();
    f.press(QPointF(100, 100));
    viewer->onToolSwitched();
    // The tool that came in never had the press: no release for it.
    f.release(QPointF(100, 100));
    QCOMPARE(f.m_tool->names(), QStringList({"down"}));
    f.press(QPointF(100, 100));
    viewer->onToolSwitched();
    // Its first drag starts its stroke.
    f.drag(QPointF(110, 100));
    f.release(QPointF(110, 100));
    QCOMPARE(f.m_tool->names(), QStringList({"down", "down", "down", "drag", "up"}));
  }

  void enterAndLeaveOncePerEntry() {
    SceneViewer *viewer = f.openRecordingViewer();
    viewer->m_dpiScale  = TPointD(2, 2);
    for (int i = 0; i < 2; ++i) {
      QEvent enter(QEvent::Enter);
      QApplication::sendEvent(viewer, &enter);
    }
    QCOMPARE(f.app()->getActiveViewer(), static_cast<ActiveViewer *>(viewer));
    // No simple level is current.
    QCOMPARE(viewer->getDpiScale(), TPointD(1, 1));
    for (int i = 0; i < 2; ++i) {
      QEvent leave(QEvent::Leave);
      QApplication::sendEvent(viewer, &leave);
    }
    QCOMPARE(f.m_tool->names(), QStringList({"enter", "leave"}));
    QVERIFY(!viewer->m_isMouseEntered);
  }

  void doubleClick() {
    SceneViewer *viewer = f.openRecordingViewer();
    f.mouse(QEvent::MouseButtonDblClick, QPointF(150, 80), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(f.m_tool->names(), QStringList({"double"}));
    QCOMPARE(f.m_tool->calls[0].pos, expectedToolPos(QPointF(150, 80)));
    // A double tap of a gesture fits the view instead.
    viewer->m_gestureActive = true;
    f.mouse(QEvent::MouseButtonDblClick, QPointF(150, 80), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(f.m_tool->names(), QStringList({"double"}));
    QVERIFY(!viewer->m_gestureActive);
  }

  void shortcutOverrides_data() {
    QTest::addColumn<QString>("toolName");
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("acceptsKeys");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("panning");
    QTest::newRow("typing keeps the hand key") << "T_Type" << true << false << int(Qt::Key_Space)
                                               << true << 0;
    QTest::newRow("type tool not typing") << "T_Type" << false << false << int(Qt::Key_Space)
                                          << true << 1;
    QTest::newRow("a tool that wants the key") << "T_Recording" << false << true << int(Qt::Key_B)
                                               << true << 0;
    QTest::newRow("left to the shortcuts") << "T_Recording" << false << false << int(Qt::Key_B)
                                           << false << 0;
  }
  void shortcutOverrides() {
    QFETCH(QString, toolName);
    QFETCH(bool, active);
    QFETCH(bool, acceptsKeys);
    QFETCH(int, key);
    QFETCH(bool, accepted);
    QFETCH(int, panning);
    SceneViewer *viewer = f.openRecordingViewer(TTool::GenericTool, toolName.toStdString());
    f.m_tool->active      = active;
    f.m_tool->acceptsKeys = acceptsKeys;
    QKeyEvent over(QEvent::ShortcutOverride, key, Qt::NoModifier);
    over.ignore();
    QApplication::sendEvent(viewer, &over);
    QCOMPARE(over.isAccepted(), accepted);
    QCOMPARE(viewer->m_mousePanning, panning);
  }

  void heldToolKeyGivesTheToolBack_data() {
    QTest::addColumn<bool>("repeatedRelease");
    QTest::addColumn<QString>("after");
    QTest::newRow("released") << false << "T_Recording";
    QTest::newRow("auto-repeated release") << true << "T_Other";
  }
  void heldToolKeyGivesTheToolBack() {
    QFETCH(bool, repeatedRelease);
    QFETCH(QString, after);
    f.openRecordingViewer();
    ToolHandle *handle = f.app()->getCurrentTool();
    handle->setToolHoldTime(0);
    f.keyPress(Qt::Key_B);
    // What the tool's shortcut does meanwhile.
    handle->setTool("T_Other");
    f.keyRelease(Qt::Key_B, Qt::NoModifier, repeatedRelease);
    QCOMPARE(handle->getToolName(), after);
    handle->setToolHoldTime(500);
  }

  void inputMethodTextReachesTheTool() {
    SceneViewer *viewer = f.openRecordingViewer();
    QInputMethodEvent event("ka", {});
    event.setCommitString("x");
    QApplication::sendEvent(viewer, &event);
    QCOMPARE(f.m_tool->typedText, QString("ka|x"));
  }
  void compareLineGrabbedWithinTwentyPixels_data() {
    QTest::addColumn<double>("pressX");
    QTest::addColumn<double>("dragX");
    QTest::addColumn<bool>("grabbed");
    QTest::addColumn<double>("compareX");
    // The line is at x 400 of 800.
    QTest::newRow("15 px off, dragged past the edge") << 415.0 << 1000.0 << true << 1.0;
    QTest::newRow("dragged past the other edge") << 390.0 << -300.0 << true << 0.0;
    QTest::newRow("dragged a little") << 400.0 << 480.0 << true << 0.6;
    QTest::newRow("25 px off") << 425.0 << 600.0 << false << 0.5;
  }
  void compareLineGrabbedWithinTwentyPixels() {
    QFETCH(double, pressX);
    QFETCH(double, dragX);
    QFETCH(bool, grabbed);
    QFETCH(double, compareX);
    SceneViewer *viewer                = f.openRecordingViewer();
    viewer->m_visualSettings.m_doCompare = true;
    viewer->m_previewMode              = SceneViewer::FULL_PREVIEW;
    // Away from the horizontal line too (y 300).
    f.press(QPointF(pressX, 100));
    QCOMPARE(viewer->m_compareSettings.m_dragCompareX, grabbed);
    f.drag(QPointF(dragX, 100));
    QVERIFY(std::abs(viewer->m_compareSettings.m_compareX - compareX) < 1e-9);
    f.release(QPointF(dragX, 100));
    QVERIFY(!viewer->m_compareSettings.m_dragCompareX);
    viewer->m_previewMode = SceneViewer::NO_PREVIEW;
    // A grabbed line keeps the press from the tool.
    QCOMPARE(f.m_tool->calls.empty(), grabbed);
  }
  void mouseClickAfterAPenHoverIsNotLost() {
    f.openRecordingViewer();
    f.tablet(QEvent::TabletMove, QPointF(100, 100), QTabletEvent::Pen, 0, Qt::NoButton,
             Qt::NoButton);
    f.press(QPointF(200, 100));
    f.release(QPointF(200, 100));
    QCOMPARE(f.m_tool->names(), QStringList({"move", "down", "up"}));
  }

  void mouseMadeFromThePenIsIgnoredDuringAStroke() {
    f.openRecordingViewer();
    f.tablet(QEvent::TabletPress, QPointF(100, 100), QTabletEvent::Pen, 0.5, Qt::LeftButton,
             Qt::LeftButton);
    QMouseEvent made(QEvent::MouseButtonPress, QPointF(100, 100), QPointF(100, 100),
                     QPointF(100, 100), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier,
                     Qt::MouseEventSynthesizedByQt);
    QApplication::sendEvent(f.m_viewer, &made);
    f.tablet(QEvent::TabletRelease, QPointF(100, 100), QTabletEvent::Pen, 0, Qt::LeftButton,
             Qt::NoButton);
    QCOMPARE(f.m_tool->names(), QStringList({"down", "up"}));
  }
  void entryTakesTheLevelDpiScale() {
    SceneViewer *viewer = f.openRecordingViewer(TTool::LevelWriteTool);
    TXshSimpleLevel *sl = f.m_scene->createNewLevel(OVL_XSHLEVEL, L"A")->getSimpleLevel();
    sl->setFrame(TFrameId(1), sl->createEmptyFrame());
    sl->getProperties()->setDpiPolicy(LevelOptions::DP_CustomDpi);
    sl->getProperties()->setDpi(TPointD(240, 60));
    f.app()->getCurrentLevel()->setLevel(sl);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(viewer, &enter);
    const TPointD scale = viewer->getDpiScale();
    f.app()->getCurrentLevel()->setLevel(nullptr);
    QCOMPARE(scale, getCurrentDpiScale(sl, TFrameId(1)));
    QCOMPARE(scale, TPointD(0.5, 2));
    f.press(QPointF(300, 200));
    f.release(QPointF(300, 200));
    QCOMPARE(f.m_tool->names(), QStringList({"enter", "down", "up"}));
    QCOMPARE(f.m_tool->calls[1].pos, expectedToolPos(QPointF(300, 200)));
  }
};

QTEST_MAIN(TestPointerRouting)
#include "tst_pointerrouting.moc"
