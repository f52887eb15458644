// The preview sub-camera's geometry, without a viewer: what a press grabs,
// how a drag snaps to the camera frame and truncates to camera pixels, the
// new rectangle drawn from outside, and edges dragged across each other.
//
// The window is 300 x 200 device pixels showing the stage at one unit per
// pixel; the camera is 200 x 100 pixels centred on the stage, so camera
// pixel (x, y) is at window position (x + 50, 150 - y) (y down), and the
// camera frame spans window x 50..250 and y 50..150.

#include "subcameramanager.h"

#include <QtTest>

Q_DECLARE_METATYPE(TRect)

namespace {

SubCameraGeometry subCameraTestGeometry() {
  SubCameraGeometry g;
  g.winToWorld       = TAffine(1, 0, -150, 0, -1, 100);
  g.cameraAff        = TAffine();
  g.cameraToStageRef = TAffine(1, 0, -100, 0, 1, -50);
  g.stageToCameraRef = TAffine(1, 0, 100, 0, 1, 50);
  g.res              = TDimension(200, 100);
  g.height           = 200;
  return g;
}

// Camera pixels 40..139 by 20..79: edges at window x 90 and 190, y 130 and 70.
const TRect kSubCameraTestRect(40, 20, 139, 79);

}  // namespace

class TestSubCamera : public QObject {
  Q_OBJECT

private slots:
  void mapsRoundTrip() {
    const SubCameraGeometry g = subCameraTestGeometry();
    QCOMPARE(g.winToCamera(QPointF(50, 150)), TPointD(0, 0));
    QCOMPARE(g.winToCamera(QPointF(90, 100)), TPointD(40, 50));
    // Back to a window position with y upwards.
    QCOMPARE(g.cameraToWin(TPointD(40, 50)), TPointD(90, 100));
  }

  void grabs_data() {
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<int>("grab");
    QTest::newRow("5 px left of the left edge") << QPointF(85, 100) << int(DRAG_LEFT);
    QTest::newRow("5 px inside the left edge") << QPointF(95, 100) << int(DRAG_LEFT);
    QTest::newRow("right edge") << QPointF(195, 100) << int(DRAG_RIGHT);
    QTest::newRow("top edge") << QPointF(140, 65) << int(DRAG_TOP);
    QTest::newRow("bottom edge") << QPointF(140, 133) << int(DRAG_BOTTOM);
    QTest::newRow("top-left corner") << QPointF(88, 68) << 187;
    QTest::newRow("bottom-right corner") << QPointF(192, 132) << 238;
    QTest::newRow("top-right corner") << QPointF(192, 68) << 190;
    QTest::newRow("bottom-left corner") << QPointF(88, 132) << 235;
    QTest::newRow("well inside") << QPointF(140, 100) << int(INNER);
  }
  void grabs() {
    QFETCH(QPointF, press);
    QFETCH(int, grab);
    QCOMPARE(int(subCameraTestGeometry().dragEnum(kSubCameraTestRect, press)), grab);
  }

  void pressOutsideLacksAnInnerBit() {
    const unsigned char grab = subCameraTestGeometry().dragEnum(kSubCameraTestRect, QPointF(20, 100));
    QVERIFY((grab & INNER) != INNER);
    QCOMPARE(int(subCameraTestGeometry().dragEnum(TRect(0, 0, -1, -1), QPointF(140, 100))),
             int(NODRAG));
  }

  // Edges within 20 device pixels of the camera frame snap to it.
  void dragDistance_data() {
    QTest::addColumn<int>("grab");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QPoint>("distance");
    QTest::addColumn<QPointF>("snapped");
    QTest::newRow("left edge snaps to the frame")
        << int(DRAG_LEFT) << QPointF(62, 100) << QPoint(-40, 0) << QPointF(50, 100);
    QTest::newRow("left edge 25 px away does not")
        << int(DRAG_LEFT) << QPointF(75, 100) << QPoint(-15, 0) << QPointF(75, 100);
    QTest::newRow("right edge snaps") << int(DRAG_RIGHT) << QPointF(240, 100) << QPoint(60, 0)
                                      << QPointF(250, 100);
    QTest::newRow("top edge snaps") << int(DRAG_TOP) << QPointF(140, 58) << QPoint(0, 20)
                                    << QPointF(140, 50);
    QTest::newRow("bottom edge snaps") << int(DRAG_BOTTOM) << QPointF(140, 138) << QPoint(0, -20)
                                       << QPointF(140, 150);
    QTest::newRow("move truncates up") << int(INNER) << QPointF(150.7, 96.5) << QPoint(10, 3)
                                       << QPointF(150.7, 96.5);
    QTest::newRow("move truncates toward zero")
        << int(INNER) << QPointF(129.3, 103.5) << QPoint(-10, -3) << QPointF(129.3, 103.5);
  }
  void dragDistance() {
    QFETCH(int, grab);
    QFETCH(QPointF, to);
    QFETCH(QPoint, distance);
    QFETCH(QPointF, snapped);
    const SubCameraGeometry g = subCameraTestGeometry();
    const TPointD pressCamera = g.winToCamera(QPointF(140, 100));
    QPointF pos               = to;
    const TPoint d = g.dragDistance(kSubCameraTestRect, (unsigned char)grab, pressCamera, pos);
    QCOMPARE(QPoint(d.x, d.y), distance);
    QCOMPARE(pos, snapped);
  }

  void applyingDrags_data() {
    QTest::addColumn<int>("grab");
    QTest::addColumn<QPoint>("distance");
    QTest::addColumn<TRect>("expected");
    QTest::newRow("left moves x0 only") << int(DRAG_LEFT) << QPoint(-40, 7) << TRect(0, 20, 139, 79);
    QTest::newRow("corner moves x0 and y1") << 187 << QPoint(5, 6) << TRect(45, 20, 139, 85);
    QTest::newRow("move shifts all four") << int(INNER) << QPoint(10, -3) << TRect(50, 17, 149, 76);
  }
  void applyingDrags() {
    QFETCH(int, grab);
    QFETCH(QPoint, distance);
    QFETCH(TRect, expected);
    QCOMPARE(applySubCameraDrag(kSubCameraTestRect, (unsigned char)grab,
                                TPoint(distance.x(), distance.y())),
             expected);
  }

  void newRectangle() {
    const SubCameraGeometry g = subCameraTestGeometry();
    // From camera (10, 10) to (100, 50): the last pixels inside are one less.
    QCOMPARE(g.newRect(QPointF(60, 140), QPointF(150, 100)), TRect(10, 10, 99, 49));
    // Dragged the other way the moving corner ends within 20 units of the
    // camera's bottom-left corner: it snaps there.
    QCOMPARE(g.newRect(QPointF(150, 100), QPointF(60, 140)), TRect(0, 0, 99, 49));
    // Near the camera's box the moving corner snaps to it.
    QCOMPARE(g.newRect(QPointF(60, 140), QPointF(240, 60)), TRect(10, 10, 198, 98));
  }

  // A left edge dragged past the right one: the rectangle the edges now
  // enclose, not an inside-out (empty) one.
  void normalising_data() {
    QTest::addColumn<TRect>("dragged");
    QTest::addColumn<TRect>("expected");
    QTest::newRow("in order stays") << kSubCameraTestRect << kSubCameraTestRect;
    QTest::newRow("left past right") << TRect(150, 20, 139, 79) << TRect(140, 20, 149, 79);
    QTest::newRow("top below bottom") << TRect(40, 20, 139, 9) << TRect(40, 10, 139, 19);
    QTest::newRow("edges met: still empty") << TRect(140, 20, 139, 79) << TRect(140, 20, 139, 79);
  }
  void normalising() {
    QFETCH(TRect, dragged);
    QFETCH(TRect, expected);
    QCOMPARE(normalizeSubCameraRect(dragged), expected);
  }
};

QTEST_MAIN(TestSubCamera)
#include "tst_subcamera.moc"
