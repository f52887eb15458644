#include "viewerfixture.h"

#include "previewer.h"
#include "subcameramanager.h"

#include "tcamera.h"
#include "tmouseevent.h"

// The preview sub-camera edited with the mouse in a viewer: what a press
// grabs, edges snapping to the camera frame, the rectangle written into the
// camera on release.
//
// The viewer is 200 x 150 device pixels and shows the 1920 x 1080 camera at
// one device pixel per camera pixel, centred: camera pixel (x, y) is at
// window position (x - 860, 615 - y), y down.
class TestPreviewSubCamera : public QObject {
  Q_OBJECT

  SceneViewerFixture f;

  TCamera *camera() { return f.m_scene->getCurrentCamera(); }
  static QPointF win(double cameraX, double cameraY) {
    return QPointF(cameraX - 860, 615 - cameraY);
  }
  static TMouseEvent at(const QPointF &p, Qt::MouseButtons buttons = Qt::LeftButton) {
    TMouseEvent e;
    e.m_mousePos = p;
    e.m_buttons  = buttons;
    e.m_button   = Qt::LeftButton;
    return e;
  }
  SceneViewer *openViewer() {
    SceneViewer *viewer = f.openViewer(QSize(200, 150), false);
    viewer->resize(200, 150);
    return viewer;
  }
  static PreviewSubCameraManager *manager() { return PreviewSubCameraManager::instance(); }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    camera()->setInterestRect(TRect(900, 500, 999, 579));
  }
  void cleanup() {
    if (f.m_viewer) manager()->mouseReleaseEvent(f.m_viewer);
    f.closeViewer();
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void viewerMapsCameraPixels() {
    SceneViewer *viewer = openViewer();
    QCOMPARE(manager()->winToCamera(viewer, win(950, 540)), TPointD(950, 540));
  }

  // A press 5 device pixels left of the left edge grabs that edge; a drag to
  // within 20 pixels of the camera frame snaps x0 to it; the release writes
  // the rectangle into the camera.
  void edgeDragSnapsAndIsWritten() {
    SceneViewer *viewer = openViewer();
    QVERIFY(!manager()->mousePressEvent(viewer, at(win(895, 540))));
    QCOMPARE(int(manager()->getDragType()), int(DRAG_LEFT));
    QCOMPARE(int(manager()->getDragType()), 171);
    QVERIFY(!manager()->mouseMoveEvent(viewer, at(win(12, 530))));
    // Held here while the button is down; the camera is unchanged.
    QCOMPARE(manager()->getEditingCameraInterestRect(), TRect(0, 500, 999, 579));
    QCOMPARE(camera()->getInterestRect(), TRect(900, 500, 999, 579));
    QVERIFY(!manager()->mouseReleaseEvent(viewer));
    QCOMPARE(camera()->getInterestRect(), TRect(0, 500, 999, 579));
    QCOMPARE(manager()->getEditingCameraInterestRect(), TRect(0, 500, 999, 579));
  }

  void moveByWholePixels() {
    SceneViewer *viewer = openViewer();
    manager()->mousePressEvent(viewer, at(win(950, 540)));
    manager()->mouseMoveEvent(viewer, at(win(950, 540) + QPointF(10.6, -20.4)));
    manager()->mouseReleaseEvent(viewer);
    QCOMPARE(camera()->getInterestRect(), TRect(910, 520, 1009, 599));
  }

  void pressAndReleaseKeeps() {
    SceneViewer *viewer = openViewer();
    manager()->mousePressEvent(viewer, at(win(895, 540)));
    manager()->mouseReleaseEvent(viewer);
    QCOMPARE(camera()->getInterestRect(), TRect(900, 500, 999, 579));
  }

  // The left edge dragged past the right one: the sub-camera is what the
  // two edges now enclose, not an inside-out rectangle that counts as none.
  void insideOutDragIsNormalised() {
    SceneViewer *viewer = openViewer();
    manager()->mousePressEvent(viewer, at(win(895, 540)));
    manager()->mouseMoveEvent(viewer, at(win(1045, 540)));
    manager()->mouseReleaseEvent(viewer);
    QCOMPARE(camera()->getInterestRect(), TRect(1000, 500, 1044, 579));
    QVERIFY(!camera()->getInterestRect().isEmpty());
  }

  // Without a sub-camera a drag of more than 10 pixels draws a new one.
  void newRectangleWithoutSubCamera() {
    camera()->setInterestRect(TRect(0, 0, -1, -1));
    SceneViewer *viewer = openViewer();
    manager()->mouseMoveEvent(viewer, at(win(950, 540), Qt::NoButton));
    QCOMPARE(viewer->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(int(manager()->getSubCameraDragEnum(viewer, win(950, 540))), int(NODRAG));
    manager()->mousePressEvent(viewer, at(QPointF(20, 20)));
    manager()->mouseMoveEvent(viewer, at(QPointF(120, 100)));
    manager()->mouseReleaseEvent(viewer);
    QCOMPARE(camera()->getInterestRect(), TRect(880, 515, 979, 594));
  }

  void hoverCursors_data() {
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<int>("shape");
    QTest::newRow("inside") << win(950, 540) << int(Qt::SizeAllCursor);
    QTest::newRow("left edge") << win(897, 540) << int(Qt::SizeHorCursor);
    QTest::newRow("top edge") << win(950, 582) << int(Qt::SizeVerCursor);
    QTest::newRow("top-left corner") << win(898, 582) << int(Qt::SizeFDiagCursor);
    QTest::newRow("top-right corner") << win(1002, 582) << int(Qt::SizeBDiagCursor);
    QTest::newRow("outside") << win(870, 540) << int(Qt::ArrowCursor);
  }
  void hoverCursors() {
    QFETCH(QPointF, pos);
    QFETCH(int, shape);
    SceneViewer *viewer = openViewer();
    QVERIFY(!manager()->mouseMoveEvent(viewer, at(pos, Qt::NoButton)));
    QCOMPARE(int(viewer->cursor().shape()), shape);
  }

  // The middle button pans the viewer: the move is handed back, the cursor
  // still follows what a press would grab.
  void middleButtonPans() {
    SceneViewer *viewer = openViewer();
    QVERIFY(manager()->mouseMoveEvent(viewer, at(win(897, 540), Qt::MiddleButton)));
    QCOMPARE(viewer->cursor().shape(), Qt::SizeHorCursor);
    QVERIFY(!manager()->mouseMoveEvent(viewer, at(win(897, 540), Qt::LeftButton | Qt::MiddleButton)));
  }

  void threeDViewLeftAlone() {
    SceneViewer *viewer     = openViewer();
    viewer->m_referenceMode = SceneViewer::CAMERA3D_REFERENCE;
    QVERIFY(manager()->mousePressEvent(viewer, at(win(895, 540))));
    QVERIFY(manager()->mouseMoveEvent(viewer, at(win(12, 540))));
    QVERIFY(manager()->mouseReleaseEvent(viewer));
    QCOMPARE(camera()->getInterestRect(), TRect(900, 500, 999, 579));
  }

  // Deleting the sub-camera previews the whole camera again.
  void deleting() {
    SceneViewer *viewer = openViewer();
    manager()->deleteSubCamera(viewer);
    QCOMPARE(camera()->getInterestRect(), TRect(0, 0, -1, -1));
    QVERIFY(manager()->getEditingCameraInterestRect().isEmpty());
  }
};

QTEST_MAIN(TestPreviewSubCamera)
#include "tst_previewsubcamera.moc"
