#include "pointerfixture.h"

#include "preferences.h"
#include "touchgestures.h"

#include <QTest>

Q_DECLARE_METATYPE(TPointD)

// The decisions of pinches, swipes, taps and navigation drags, and touch
// sequences made by the test reaching the viewer.
class TestGestures : public QObject {
  Q_OBJECT

  PointerFixture f;
  QTouchDevice *m_screen = nullptr;
  QTouchDevice *m_pad    = nullptr;

  void setTouchControl(bool on) {
    CommandManager::instance()->getAction("MI_TouchGestureControl")->setChecked(on);
  }
  void setGestureMethods(int undoMethod, int redoMethod) {
    Preferences::instance()->setValue(gestureUndoMethod, undoMethod, false);
    Preferences::instance()->setValue(gestureRedoMethod, redoMethod, false);
  }
  SceneViewer *openTouchViewer() {
    SceneViewer *viewer = f.openRecordingViewer();
    viewer->setAttribute(Qt::WA_AcceptTouchEvents);
    setTouchControl(true);
    return viewer;
  }

private slots:
  void initTestCase() {
    f.initProgram();
    f.defineCommands(this);
    m_screen = QTest::createTouchDevice(QTouchDevice::TouchScreen);
    m_pad    = QTest::createTouchDevice(QTouchDevice::TouchPad);
  }
  void init() { f.newScene(); }
  void cleanup() {
    setTouchControl(false);
    f.closeRecordingViewer();
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  // ---- pinch, as plain decisions ----

  void pinchScaleIsDamped_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("damped");
    QTest::newRow("spread") << 1.3 << 1.2;
    QTest::newRow("pinched") << 0.7 << 0.8;
    QTest::newRow("still") << 1.0 << 1.0;
  }
  void pinchScaleIsDamped() {
    QFETCH(double, scale);
    QFETCH(double, damped);
    QVERIFY(qFuzzyCompare(ViewerInput::dampPinchScale(scale), damped));
  }

  // Steps of one pinch: each the gesture's scale factor and rotation
  // change; the steps that zoom and the ones that turn.
  void pinchStartsPastItsThresholds_data() {
    QTest::addColumn<QList<double>>("scales");
    QTest::addColumn<QList<double>>("turns");
    QTest::addColumn<bool>("mirrored");
    QTest::addColumn<QList<int>>("zoomSteps");
    QTest::addColumn<QList<double>>("turnAngles");  // 0 where the view does not turn

    QTest::newRow("within 20 % does not zoom")
        << QList<double>({1.09, 1.09, 1.09}) << QList<double>({0, 0, 0}) << false << QList<int>()
        << QList<double>({0, 0, 0});
    // Damped, 1.12 adds 0.08 each step: past 0.2 at the third.
    QTest::newRow("spreading zooms from the step past 0.2")
        << QList<double>({1.12, 1.12, 1.12, 1.12}) << QList<double>({0, 0, 0, 0}) << false
        << QList<int>({2, 3}) << QList<double>({0, 0, 0, 0});
    QTest::newRow("to and fro cancels out")
        << QList<double>({1.24, 0.76, 1.24, 0.76}) << QList<double>({0, 0, 0, 0}) << false
        << QList<int>() << QList<double>({0, 0, 0, 0});
    QTest::newRow("below 10 degrees does not turn")
        << QList<double>({1, 1, 1}) << QList<double>({3, 3, 3}) << false << QList<int>()
        << QList<double>({0, 0, 0});
    QTest::newRow("turns from the step reaching 10 degrees")
        << QList<double>({1, 1, 1, 1}) << QList<double>({4, 4, 4, 2}) << false << QList<int>()
        << QList<double>({0, 0, -4, -2});
    QTest::newRow("mirrored turns the other way")
        << QList<double>({1, 1}) << QList<double>({12, 5}) << true << QList<int>()
        << QList<double>({12, 5});
  }
  void pinchStartsPastItsThresholds() {
    QFETCH(QList<double>, scales);
    QFETCH(QList<double>, turns);
    QFETCH(bool, mirrored);
    QFETCH(QList<int>, zoomSteps);
    QFETCH(QList<double>, turnAngles);
    ViewerInput::PinchState state;
    QList<int> zoomed;
    QList<double> turned;
    double angle = 0;
    for (int i = 0; i < scales.size(); ++i) {
      ViewerInput::PinchInput in;
      in.scaleChanged    = scales[i] != 1;
      in.scale           = scales[i];
      in.rotationChanged = turns[i] != 0;
      in.lastRotation    = angle;
      angle += turns[i];
      in.rotation = angle;
      in.mirrored = mirrored;
      const ViewerInput::PinchAction action = ViewerInput::stepPinch(state, in);
      if (action.zoom) {
        zoomed << i;
        QVERIFY(qFuzzyCompare(action.zoomFactor, ViewerInput::dampPinchScale(scales[i])));
      }
      turned << (action.rotate ? action.rotateAngle : 0.0);
      QCOMPARE(action.acted(), action.zoom || action.rotate);
    }
    QCOMPARE(zoomed, zoomSteps);
    QCOMPARE(turned, turnAngles);
  }

  void pinchCentreMovingActs_data() {
    QTest::addColumn<QPointF>("moved");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<bool>("acted");
    QTest::newRow("6 + 4 pixels") << QPointF(6, -4) << 1.0 << false;
    QTest::newRow("6 + 5 pixels") << QPointF(6, -5) << 1.0 << true;
    QTest::newRow("3 + 3 at ratio 2") << QPointF(3, 3) << 2.0 << true;
  }
  void pinchCentreMovingActs() {
    QFETCH(QPointF, moved);
    QFETCH(double, ratio);
    QFETCH(bool, acted);
    ViewerInput::PinchState state;
    ViewerInput::PinchInput in;
    in.centreChanged    = true;
    in.lastCentre       = QPointF(100, 100);
    in.centre           = in.lastCentre + moved;
    in.devicePixelRatio = ratio;
    QCOMPARE(ViewerInput::stepPinch(state, in).acted(), acted);
  }

  // ---- taps and swipes ----

  void tapCommands_data() {
    QTest::addColumn<int>("fingers");
    QTest::addColumn<int>("undoMethod");
    QTest::addColumn<int>("redoMethod");
    QTest::addColumn<int>("command");
    using C = ViewerInput::TouchCommand;
    QTest::newRow("two-finger tap undoes") << 2 << 0 << 0 << int(C::Undo);
    QTest::newRow("three-finger tap redoes") << 3 << 0 << 0 << int(C::Redo);
    QTest::newRow("undo by swipe: tap does nothing") << 2 << 1 << 0 << int(C::None);
    QTest::newRow("redo by swipe: tap does nothing") << 3 << 0 << 1 << int(C::None);
    QTest::newRow("a sequence that acted") << 100 << 0 << 0 << int(C::None);
  }
  void tapCommands() {
    QFETCH(int, fingers);
    QFETCH(int, undoMethod);
    QFETCH(int, redoMethod);
    QFETCH(int, command);
    QCOMPARE(int(ViewerInput::tapCommand(fingers, undoMethod, redoMethod)), command);
  }

  // ---- the navigation drags ----

  void rotationStepAngles_data() {
    QTest::addColumn<TPointD>("a");
    QTest::addColumn<TPointD>("b");
    QTest::addColumn<double>("degrees");
    QTest::newRow("quarter turn left") << TPointD(0, 10) << TPointD(10, 0) << 90.0;
    QTest::newRow("quarter turn right") << TPointD(0, -10) << TPointD(10, 0) << -90.0;
    QTest::newRow("lengths do not matter") << TPointD(1, 1) << TPointD(30, 0) << 45.0;
    QTest::newRow("null arm") << TPointD(0, 0) << TPointD(10, 0) << 0.0;
  }
  void rotationStepAngles() {
    QFETCH(TPointD, a);
    QFETCH(TPointD, b);
    QFETCH(double, degrees);
    QVERIFY(std::abs(ViewerInput::rotationStep(a, b) - degrees) < 1e-9);
  }

  void zoomDragFactor() {
    QVERIFY(ViewerInput::dragZoomFactor(50) > 1);  // dragging up zooms in
    QVERIFY(qFuzzyCompare(ViewerInput::dragZoomFactor(50) * ViewerInput::dragZoomFactor(-50), 1.0));
  }

  // ---- touch sequences through the viewer ----

  void threeFingerSwipeUndoesPerHundredPixels_data() {
    QTest::addColumn<int>("undoMethod");
    QTest::addColumn<int>("redoMethod");
    QTest::addColumn<double>("dx");
    QTest::addColumn<int>("undos");
    QTest::addColumn<int>("redos");
    QTest::newRow("250 px left") << 1 << 1 << -250.0 << 2 << 0;
    QTest::newRow("250 px right") << 1 << 1 << 250.0 << 0 << 2;
    QTest::newRow("left, undo by tap") << 0 << 1 << -250.0 << 0 << 0;
  }
  void threeFingerSwipeUndoesPerHundredPixels() {
    QFETCH(int, undoMethod);
    QFETCH(int, redoMethod);
    QFETCH(double, dx);
    QFETCH(int, undos);
    QFETCH(int, redos);
    SceneViewer *viewer = openTouchViewer();
    setGestureMethods(undoMethod, redoMethod);
    QPointF at(400, 200);
    f.touch(QEvent::TouchBegin, m_screen, 3, at, at);
    const QPointF step(dx / 25, 0);
    for (int i = 0; i < 25; ++i) {
      f.touch(QEvent::TouchUpdate, m_screen, 3, at + step, at);
      at += step;
    }
    f.touch(QEvent::TouchEnd, m_screen, 3, at, at);
    QCOMPARE(f.m_runs["MI_Undo"], undos);
    QCOMPARE(f.m_runs["MI_Redo"], redos);
    QVERIFY(!viewer->m_touchActive);
    QVERIFY(f.m_tool->calls.empty());
  }

  void touchPanNeedsTheRightFingersAndDistance_data() {
    QTest::addColumn<bool>("pad");
    QTest::addColumn<int>("fingers");
    QTest::addColumn<double>("distance");
    QTest::addColumn<bool>("pans");
    QTest::newRow("one finger on a screen") << false << 1 << 150.0 << true;
    QTest::newRow("two fingers on a screen") << false << 2 << 150.0 << false;
    QTest::newRow("two fingers on a pad") << true << 2 << 150.0 << true;
    QTest::newRow("two fingers on a pad, 90 px") << true << 2 << 90.0 << false;
    QTest::newRow("one finger on a pad") << true << 1 << 150.0 << false;
  }
  void touchPanNeedsTheRightFingersAndDistance() {
    QFETCH(bool, pad);
    QFETCH(int, fingers);
    QFETCH(double, distance);
    QFETCH(bool, pans);
    SceneViewer *viewer = openTouchViewer();
    QTouchDevice *device = pad ? m_pad : m_screen;
    const QPointF start(300, 300);
    f.touch(QEvent::TouchBegin, device, fingers, start, start);
    QPointF at = start;
    for (int i = 0; i < 10; ++i) {
      const QPointF next = at + QPointF(distance / 10, 0);
      f.touch(QEvent::TouchUpdate, device, fingers, next, at);
      at = next;
    }
    QCOMPARE(viewer->m_panning, pans);
    QCOMPARE(viewer->m_touchPoints == 100, pans);
    f.touch(QEvent::TouchEnd, device, fingers, at, at);
    QVERIFY(!viewer->m_panning);
  }

  void twoFingerTapUndoes_data() {
    QTest::addColumn<int>("heldMs");
    QTest::addColumn<int>("undos");
    QTest::newRow("tap") << 100 << 1;
    QTest::newRow("long touch") << 400 << 0;
  }
  void twoFingerTapUndoes() {
    QFETCH(int, heldMs);
    QFETCH(int, undos);
    SceneViewer *viewer = openTouchViewer();
    setGestureMethods(0, 0);
    const QPointF at(200, 200);
    f.touch(QEvent::TouchBegin, m_screen, 2, at, at);
    f.advance(heldMs);
    f.touch(QEvent::TouchEnd, m_screen, 2, at, at);
    QVERIFY(viewer->m_gestureActive);
    // The mouse release Qt makes from the touch ends the tap.
    f.release(at);
    QCOMPARE(f.m_runs["MI_Undo"], undos);
    QVERIFY(!viewer->m_gestureActive);
    QCOMPARE(viewer->m_touchPoints, 0);
    QVERIFY(f.m_tool->calls.empty());
  }

  void withoutTouchControlTouchIsLeftAlone() {
    SceneViewer *viewer = openTouchViewer();
    setTouchControl(false);
    const QPointF at(200, 200);
    f.touch(QEvent::TouchBegin, m_screen, 1, at, at);
    f.touch(QEvent::TouchUpdate, m_screen, 1, at + QPointF(200, 0), at);
    QVERIFY(!viewer->m_touchActive);
    QVERIFY(!viewer->m_gestureActive);
    QVERIFY(!viewer->m_panning);
  }

  void touchDuringAPenStrokeIsIgnored() {
    SceneViewer *viewer = openTouchViewer();
    f.tablet(QEvent::TabletPress, QPointF(100, 100), QTabletEvent::Pen, 0.5, Qt::LeftButton,
             Qt::LeftButton);
    const QPointF at(200, 200);
    f.touch(QEvent::TouchBegin, m_screen, 1, at, at);
    QVERIFY(!viewer->m_touchActive);
  }
};

QTEST_MAIN(TestGestures)
#include "tst_gestures.moc"
