// The viewer's view transforms and the mapping between window and stage
// positions, on a viewer that is laid out but not shown (no GL needed).

#include "viewertransformfixture.h"

#include "imageutils.h"
#include "kravoscene.h"
#include "tcamera.h"
#include "viewerdraw.h"

#include <QSignalSpy>

Q_DECLARE_METATYPE(TAffine)

namespace {

// Direction, in degrees, that the stage's x axis takes on screen.
double screenAngleOfStageX(const TAffine &view) {
  return std::atan2(view.a21, view.a11) * 180 / M_PI;
}

double wrapDegrees(double a) {
  while (a > 180) a -= 360;
  while (a <= -180) a += 360;
  return a;
}

}  // namespace

class TestViewTransforms : public QObject {
  Q_OBJECT

  SceneViewerFixture f;
  SceneViewer *v = nullptr;

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    TApp::instance()->getCurrentFrame()->setFrame(0);
    Preferences::instance()->setValue(viewerZoomCenter, 0, false);
    v = openHiddenViewer(f, QSize(800, 600));
    QVERIFY(v);
    QCOMPARE(v->getDevPixWidth(), qRound(800 * v->getDevPixRatio()));
    QCOMPARE(v->getDevPixHeight(), qRound(600 * v->getDevPixRatio()));
  }
  void cleanup() {
    f.closeViewer();
    v = nullptr;
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  // A new viewer of the standard camera shows one stage unit per pixel.
  void startsAtTheNormalZoom() {
    QVERIFY(affinesClose(v->m_viewAff[0], TAffine()));
    QVERIFY(affinesClose(v->m_viewAff[1], TAffine()));
    QCOMPARE(v->getDpiFactor(), 1.0);
  }

  void zoomStepClimbsOneRungAndComesBack_data() {
    QTest::addColumn<double>("start");
    QTest::newRow("100 %") << 1.0;
    QTest::newRow("200 %") << 2.0;
    QTest::newRow("a third") << 1.0 / 3;
    QTest::newRow("between rungs") << 1.7;
  }
  void zoomStepClimbsOneRungAndComesBack() {
    QFETCH(double, start);
    v->m_viewAff[0] = v->m_viewAff[1] = TScale(start);
    const TAffine before = v->m_viewAff[0];
    QSignalSpy zoomed(v, &SceneViewer::onZoomChanged);

    v->zoomIn();
    const double rung = ImageUtils::getQuantizedZoomFactor(start, true);
    QVERIFY(rung > start);
    QVERIFY2(std::abs(std::sqrt(v->m_viewAff[0].det()) - rung) < 1e-9,
             affineText(v->m_viewAff[0]));
    QVERIFY(std::abs(std::sqrt(v->m_viewAff[1].det()) - rung) < 1e-9);
    QCOMPARE(zoomed.count(), 1);

    v->zoomOut();
    const double back = ImageUtils::getQuantizedZoomFactor(rung, false);
    QVERIFY(std::abs(std::sqrt(v->m_viewAff[0].det()) - back) < 1e-9);
    // From a rung the step out lands where it started, in place too.
    if (std::abs(back - start) < 1e-9)
      QVERIFY2(affinesClose(v->m_viewAff[0], before), affineText(v->m_viewAff[0]));
  }

  void zoomStepsStopAtTheLimits_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("forward");
    QTest::newRow("out from the smallest") << 1.0 / 1024 << false;
    QTest::newRow("in past the largest") << 400.0 << true;
  }
  void zoomStepsStopAtTheLimits() {
    QFETCH(double, scale);
    QFETCH(bool, forward);
    v->m_viewAff[0] = v->m_viewAff[1] = TScale(scale);
    v->m_lastMousePos = QPointF(123, 45);
    v->zoomQt(forward, false);
    QVERIFY(affinesClose(v->m_viewAff[0], TScale(scale), 1e-12));
    QVERIFY(affinesClose(v->m_viewAff[1], TScale(scale), 1e-12));
  }

  void stepZoomKeepsItsCentre_data() {
    QTest::addColumn<int>("zoomCenter");
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<QPointF>("kept");
    QTest::newRow("under the pointer") << 0 << QPointF(100, 150) << QPointF(100, 150);
    QTest::newRow("pointer at a corner") << 0 << QPointF(799, 0) << QPointF(799, 0);
    QTest::newRow("view centre") << 1 << QPointF(100, 150) << QPointF(400, 300);
  }
  void stepZoomKeepsItsCentre() {
    QFETCH(int, zoomCenter);
    QFETCH(QPointF, pointer);
    QFETCH(QPointF, kept);
    Preferences::instance()->setValue(viewerZoomCenter, zoomCenter, false);
    v->m_viewAff[0] = TTranslation(31, -17) * TRotation(20) * TScale(1.5);
    const qreal r    = v->getDevPixRatio();
    const QPointF keptDev = kept * r;
    const TPointD stageBefore = v->winToWorld(keptDev);
    v->m_lastMousePos = pointer * r;
    v->zoomQt(true, false);
    const TPointD stageAfter = v->winToWorld(keptDev);
    QVERIFY(std::abs(std::sqrt(v->m_viewAff[0].det()) - 2.0) < 1e-9);
    // Within a fraction of a window pixel: the point did not move.
    const TPointD moved = v->m_viewAff[0] * stageAfter - v->m_viewAff[0] * stageBefore;
    QVERIFY2(std::hypot(moved.x, moved.y) < 1e-6,
             qPrintable(QString("moved by %1, %2").arg(moved.x).arg(moved.y)));
  }

  void zoomByOneChangesNothing() {
    const TAffine before = v->m_viewAff[0];
    QSignalSpy zoomed(v, &SceneViewer::onZoomChanged);
    v->zoomQt(QPoint(10, 10), 1.0);
    QCOMPARE(zoomed.count(), 0);
    QVERIFY(affinesClose(v->m_viewAff[0], before, 0));
  }

  void tinyPanIsIgnored() {
    QSignalSpy navi(v, &SceneViewer::refreshNavi);
    v->pan(TPointD(1e-13, 0));
    QCOMPARE(navi.count(), 0);
    QVERIFY(affinesClose(v->m_viewAff[0], TAffine(), 0));
    v->pan(TPointD(3, 4));
    QCOMPARE(navi.count(), 1);
    // x right, y down in the window: the stage moves right and down.
    QVERIFY(affinesClose(v->m_viewAff[0], TTranslation(3, -4)));
  }

  void rotationTurnsTheOtherWayWhenMirroredOnce_data() {
    QTest::addColumn<bool>("flipX");
    QTest::addColumn<bool>("flipY");
    QTest::addColumn<double>("screenTurn");
    QTest::newRow("not mirrored") << false << false << 30.0;
    QTest::newRow("mirrored left-right") << true << false << -30.0;
    QTest::newRow("mirrored up-down") << false << true << -30.0;
    QTest::newRow("mirrored both ways") << true << true << 30.0;
  }
  void rotationTurnsTheOtherWayWhenMirroredOnce() {
    QFETCH(bool, flipX);
    QFETCH(bool, flipY);
    QFETCH(double, screenTurn);
    if (flipX) v->flipX();
    if (flipY) v->flipY();
    const double before = screenAngleOfStageX(v->m_viewAff[0]);
    const TPointD pivot(40, 25);
    const TPointD pivotOnScreen = v->m_viewAff[0] * pivot;
    v->rotate(pivot, 30);
    const double after = screenAngleOfStageX(v->m_viewAff[0]);
    QVERIFY2(std::abs(wrapDegrees(after - before - screenTurn)) < 1e-9,
             qPrintable(QString("turned by %1").arg(wrapDegrees(after - before))));
    // The stage point it turned about stays where it was on screen.
    const TPointD moved = v->m_viewAff[0] * pivot - pivotOnScreen;
    QVERIFY(std::hypot(moved.x, moved.y) < 1e-9);
  }

  void resetRotationUndoesAnyRotations_data() {
    QTest::addColumn<bool>("flipX");
    QTest::addColumn<bool>("flipY");
    QTest::addColumn<bool>("flipBetween");
    QTest::newRow("plain") << false << false << false;
    QTest::newRow("mirrored left-right") << true << false << false;
    QTest::newRow("mirrored up-down") << false << true << false;
    QTest::newRow("mirrored both") << true << true << false;
    QTest::newRow("mirrored between the turns") << false << false << true;
  }
  void resetRotationUndoesAnyRotations() {
    QFETCH(bool, flipX);
    QFETCH(bool, flipY);
    QFETCH(bool, flipBetween);
    v->m_viewAff[0] = TTranslation(12, 7) * TScale(1.5);
    if (flipX) v->flipX();
    if (flipY) v->flipY();
    v->rotate(TPointD(10, 0), 20);
    v->rotate(TPointD(-50, 33), -75);
    if (flipBetween) v->flipX();
    v->rotate(TPointD(0, 90), 140);
    // Unturned, the view is the zoom, mirrored as it is now.
    TAffine unturned = TScale(1.5);
    if (v->getIsFlippedX()) unturned = TScale(-1, 1) * unturned;
    if (v->getIsFlippedY()) unturned = TScale(1, -1) * unturned;

    v->resetRotation();
    QVERIFY2(linearPartsClose(v->m_viewAff[0], unturned), affineText(v->m_viewAff[0]));
    QVERIFY(std::abs(v->m_rotationAngle[0]) < 1e-9);
  }

  void flipTwiceRestoresTheView_data() {
    QTest::addColumn<bool>("vertical");
    QTest::newRow("left-right") << false;
    QTest::newRow("up-down") << true;
  }
  void flipTwiceRestoresTheView() {
    QFETCH(bool, vertical);
    v->m_viewAff[0] = TTranslation(12, 7) * TScale(1.5);
    v->rotate(TPointD(10, 0), 25);
    v->m_viewAff[1] = TTranslation(-3, 70) * TScale(0.5);
    const TAffine before0 = v->m_viewAff[0], before1 = v->m_viewAff[1];
    const double angle    = v->m_rotationAngle[0];
    QSignalSpy flippedH(v, &SceneViewer::onFlipHChanged);
    QSignalSpy flippedV(v, &SceneViewer::onFlipVChanged);

    vertical ? v->flipY() : v->flipX();
    QCOMPARE(vertical ? v->getIsFlippedY() : v->getIsFlippedX(), true);
    QSignalSpy &spy = vertical ? flippedV : flippedH;
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    // Mirrored about the widget's vertical (or horizontal) centre line.
    const TPointD p(31, -8);
    const TPointD a = before0 * p, b = v->m_viewAff[0] * p;
    if (vertical)
      QVERIFY(std::abs(a.x - b.x) < 1e-9 && std::abs(a.y + b.y) < 1e-9);
    else
      QVERIFY(std::abs(a.x + b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9);

    vertical ? v->flipY() : v->flipX();
    QVERIFY2(affinesClose(v->m_viewAff[0], before0), affineText(v->m_viewAff[0]));
    QVERIFY(affinesClose(v->m_viewAff[1], before1));
    QVERIFY(std::abs(v->m_rotationAngle[0] - angle) < 1e-9);
    QCOMPARE(v->getIsFlippedX() || v->getIsFlippedY(), false);
  }

  void orbitStaysInItsBounds_data() {
    QTest::addColumn<double>("dPhi");
    QTest::addColumn<double>("dTheta");
    QTest::addColumn<double>("phi");
    QTest::addColumn<double>("theta");
    QTest::newRow("far right") << 500.0 << 0.0 << 90.0 << 20.0;
    QTest::newRow("far left") << -500.0 << 0.0 << -90.0 << 20.0;
    QTest::newRow("over the top") << 0.0 << 300.0 << 30.0 << 90.0;
    QTest::newRow("under the floor") << 0.0 << -300.0 << 30.0 << 0.0;
    QTest::newRow("inside") << 10.0 << 15.0 << 40.0 << 35.0;
  }
  void orbitStaysInItsBounds() {
    QFETCH(double, dPhi);
    QFETCH(double, dTheta);
    QFETCH(double, phi);
    QFETCH(double, theta);
    v->setReferenceMode(SceneViewer::CAMERA3D_REFERENCE);
    QVERIFY(v->is3DView());
    v->rotate3D(dPhi, dTheta);
    QCOMPARE(v->m_phi3D, phi);
    QCOMPARE(v->m_theta3D, theta);
    // In 3D the 2D view matrix is not used.
    QVERIFY(affinesClose(v->getViewMatrix(), TAffine(), 0));
  }

  void zoomSteps3D_data() {
    QTest::addColumn<double>("start");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<double>("expected");
    QTest::newRow("in") << 1.0 << true << 1.5;
    QTest::newRow("out") << 1.0 << false << 1.0 / 1.5;
    QTest::newRow("in at the limit") << 500.0 << true << 500.0;
    QTest::newRow("out at the limit") << 0.01 << false << 0.01;
  }
  void zoomSteps3D() {
    QFETCH(double, start);
    QFETCH(bool, forward);
    QFETCH(double, expected);
    v->setReferenceMode(SceneViewer::CAMERA3D_REFERENCE);
    v->m_zoomScale3D = start;
    v->m_pan3D       = TPointD(30, -12);
    const TAffine view2D = v->m_viewAff[0];
    QSignalSpy zoomed(v, &SceneViewer::onZoomChanged);
    v->zoomQt(forward, false);
    QCOMPARE(zoomed.count(), 1);
    QVERIFY(std::abs(v->m_zoomScale3D - expected) < 1e-9);
    // The pan grows with the zoom, so the stand stays centred the same.
    QVERIFY(std::abs(v->m_pan3D.x - 30 * expected / start) < 1e-9);
    QVERIFY(std::abs(v->m_pan3D.y + 12 * expected / start) < 1e-9);
    QVERIFY(affinesClose(v->m_viewAff[0], view2D, 0));
    v->zoomQt(forward, true);
    QCOMPARE(v->m_zoomScale3D, 1.0);
  }

  void sideViewMapsEveryPointToTheOrigin() {
    v->setReferenceMode(SceneViewer::CAMERA3D_REFERENCE);
    v->set3DLeftSideView();
    const TPointD p = v->winToWorld(QPointF(123, 456));
    QCOMPARE(p.x, 0.0);
    QCOMPARE(p.y, 0.0);
    v->set3DTopView();
    const TPointD q = v->winToWorld(QPointF(v->getDevPixWidth() / 2, v->getDevPixHeight() / 2));
    QVERIFY(std::isfinite(q.x) && std::isfinite(q.y));
  }

  void roundTripReturnsThePoint_data() {
    QTest::addColumn<TAffine>("view");
    QTest::addColumn<bool>("levelView");
    QTest::addColumn<QSize>("size");
    QTest::newRow("normal") << TAffine() << false << QSize(800, 600);
    QTest::newRow("zoomed") << TAffine(TScale(3.7)) << false << QSize(800, 600);
    QTest::newRow("panned") << TAffine(TTranslation(-140.5, 33.25)) << false << QSize(800, 600);
    QTest::newRow("rotated") << TAffine(TRotation(TPointD(20, 10), 33) * TScale(0.4)) << false
                             << QSize(800, 600);
    QTest::newRow("mirrored") << TAffine(TScale(-2, 2) * TTranslation(5, 5)) << false
                              << QSize(800, 600);
    QTest::newRow("level view") << TAffine(TScale(0.25) * TRotation(-71)) << true
                                << QSize(800, 600);
    QTest::newRow("odd size") << TAffine(TRotation(12) * TScale(1.3)) << false << QSize(801, 601);
  }
  void roundTripReturnsThePoint() {
    QFETCH(TAffine, view);
    QFETCH(bool, levelView);
    QFETCH(QSize, size);
    v = openHiddenViewer(f, size);
    TXshSimpleLevel *sl = addCurrentLevel(OVL_XSHLEVEL, 0);
    QVERIFY(sl);
    if (levelView) {
      TApp::instance()->getCurrentFrame()->setFid(TFrameId(1));
      v->m_viewMode   = SceneViewer::LEVEL_VIEWMODE;
      v->m_viewAff[0] = TScale(9);  // not the one in use
    }
    v->m_viewAff[levelView ? 1 : 0] = view;
    QVERIFY(affinesClose(v->getViewMatrix(), view, 0));
    const TPointD points[] = {TPointD(0, 0), TPointD(123.4, -56.7), TPointD(-900, 480),
                              TPointD(0.3, 0.7)};
    for (const TPointD &p : points) {
      const TPointD back = v->winToWorld(v->worldToPos(p));
      // Measured in window pixels: both ways take the same origin.
      const TPointD err = view * back - view * p;
      QVERIFY2(std::abs(err.x) <= 1e-9 && std::abs(err.y) <= 1e-9,
               qPrintable(QString("(%1, %2) came back as (%3, %4)")
                              .arg(p.x)
                              .arg(p.y)
                              .arg(back.x)
                              .arg(back.y)));
    }
    // The view's origin, the whole pixel at the widget centre (rounded down,
    // y up), maps to the stage point the view puts at the origin.
    const int w = v->getDevPixWidth(), h = v->getDevPixHeight();
    QCOMPARE(v->viewOrigin(), QPoint(w / 2, h - h / 2));
    const TPointD centre = v->winToWorld(QPointF(v->viewOrigin()));
    const TPointD origin = view * centre;
    QVERIFY(std::abs(origin.x) < 1e-9 && std::abs(origin.y) < 1e-9);
    TApp::instance()->getCurrentFrame()->setFrame(0);
  }

  // A camera of no size gives no box to fit: the zoom stays and every view
  // matrix stays a usable number.
  void fitToAnEmptyCameraLeavesTheZoom() {
    TCamera *camera = TApp::instance()->getCurrentScene()->getScene()->getCurrentCamera();
    camera->setSize(TDimensionD(0, 0));
    v->zoomIn();
    const TAffine zoomed = v->m_viewAff[0];
    v->fitToCameraOutline();
    QVERIFY2(affinesClose(v->m_viewAff[0], zoomed, 0), affineText(v->m_viewAff[0]));
    v->fitToCamera();
    for (int i = 0; i < 2; ++i) {
      QVERIFY2(affineIsFinite(v->m_viewAff[i]), affineText(v->m_viewAff[i]));
      QVERIFY(v->m_viewAff[i].det() > 0);
    }
    v->zoomIn();
    QVERIFY(affineIsFinite(v->m_viewAff[0]));
  }

  // The fits need the camera rectangle of the camera drawing routines.
  void fitsFillTheWidget_data() {
    QTest::addColumn<bool>("outline");
    QTest::addColumn<bool>("mirrored");
    QTest::newRow("fit") << false << false;
    QTest::newRow("fit mirrored") << false << true;
    QTest::newRow("outline") << true << false;
  }
  void fitsFillTheWidget() {
    QFETCH(bool, outline);
    QFETCH(bool, mirrored);
    if (ViewerDraw::getCameraRect().isEmpty()) QSKIP("the camera rectangle is not drawn here");
    // Placed by fractions of a pixel, which the fit must not round away.
    v->m_viewAff[0] = TTranslation(200.4, -100.7) * TScale(0.3);
    if (mirrored) v->flipX();
    outline ? v->fitToCameraOutline() : v->fitToCamera();
    QCOMPARE(v->getIsFlippedX(), mirrored);
    if (mirrored) QVERIFY(v->m_viewAff[0].a11 < 0);
    const TRectD box = v->m_viewAff[0] * ViewerDraw::getCameraRect();
    // 16:9 in 4:3: the width fills the widget, less the margin of the outline.
    // Centred to the pixel edge: no column of background at either side.
    const double expected = v->getDevPixWidth() * (outline ? 0.95 : 1.0);
    QVERIFY2(std::abs(box.getLx() - expected) < 1e-6,
             qPrintable(QString("camera %1 wide").arg(box.getLx(), 0, 'f', 4)));
    QVERIFY2(std::abs(box.x0 + box.x1) < 1e-6 && std::abs(box.y0 + box.y1) < 1e-6,
             qPrintable(QString("camera from %1 to %2").arg(box.x0, 0, 'f', 4).arg(box.x1, 0, 'f', 4)));
  }

  void actualPixelSizeShowsTheLevelPixels() {
    addCurrentLevel(OVL_XSHLEVEL, 240);
    v->rotate(TPointD(), 30);
    v->flipY();
    QSignalSpy zoomed(v, &SceneViewer::onZoomChanged);
    v->setActualPixelSize();
    QCOMPARE(zoomed.count(), 1);
    QVERIFY2(affinesClose(v->m_viewAff[0], TScale(2, -2)), affineText(v->m_viewAff[0]));
    QVERIFY(affinesClose(v->m_viewAff[1], TScale(2, -2)));
    // The view is not turned any more, and resetting the rotation keeps it so.
    v->resetRotation();
    QVERIFY2(affinesClose(v->m_viewAff[0], TScale(2, -2)), affineText(v->m_viewAff[0]));
  }

  void resetZoomKeepsRotationAndPlace() {
    v->m_viewAff[0] = TTranslation(40, -25) * TScale(3);
    v->rotate(TPointD(), 45);
    const TPointD placeBefore(v->m_viewAff[0].a13, v->m_viewAff[0].a23);
    v->resetZoom();
    QVERIFY(std::abs(v->m_viewAff[0].det() - 1) < 1e-9);
    QVERIFY(std::abs(screenAngleOfStageX(v->m_viewAff[0]) - 45) < 1e-9);
    QCOMPARE(v->m_viewAff[0].a13, placeBefore.x);
    QCOMPARE(v->m_viewAff[0].a23, placeBefore.y);
    v->resetPosition();
    QCOMPARE(v->m_viewAff[0].a13, 0.0);
    QCOMPARE(v->m_viewAff[0].a23, 0.0);
  }

  // The 3D handle placement: through the matrices into the window, moved,
  // back at the far plane; the window point then in Qt orientation above it.
  void handlePlacementGoesThroughTheWindow() {
    double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int viewport[4]     = {0, 0, 800, 600};
    TPointD win;
    const T3DPointD p = computeNew3DPosition(T3DPointD(-0.5, 0, 0), TPointD(10, 20), win,
                                             identity, identity, viewport, 1);
    QVERIFY(std::abs(win.x - 610) < 1e-3);
    QVERIFY(std::abs(win.y - (600 - 320 - 20)) < 1e-3);
    QVERIFY(std::abs(p.x - 0.525) < 1e-5);
    QVERIFY(std::abs(p.y - (320.0 / 300 - 1)) < 1e-5);
    QVERIFY(std::abs(p.z - 1) < 1e-5);
  }
};

QTEST_MAIN(TestViewTransforms)
#include "tst_viewtransforms.moc"
