#include "viewerfixture.h"

#include "previewer.h"
#include "subcameramanager.h"

#include "tcamera.h"
#include "tmouseevent.h"
#include "tstageobjecttree.h"
#include "txsheet.h"

// The preview sub-camera edited with the mouse: sides and body dragged in
// camera pixels, stored as the camera's interest rectangle on release.
//
// The viewer is 200 x 150 device pixels and draws the 1920 x 1080 camera at
// one device pixel per camera pixel, centred: camera pixel (x, y) is at GL
// window position (x - 860, y - 465).
class TestPreviewSubCamera : public QObject {
  Q_OBJECT

  ViewerFixture f;

  TCamera *camera() {
    return f.m_scene->getXsheet()->getStageObjectTree()->getCurrentCamera();
  }
  static TMouseEvent at(double x, double y, Qt::MouseButtons buttons = Qt::LeftButton) {
    TMouseEvent e;
    e.m_pos     = TPointD(x, y);
    e.m_buttons = buttons;
    e.m_button  = Qt::LeftButton;
    return e;
  }
  static TPointD win(double cameraX, double cameraY) {
    return TPointD(cameraX - 860, cameraY - 465);
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    camera()->setInterestRect(TRect(100, 100, 299, 199));
  }
  void cleanup() { f.closeViewer(); }

  // The host lays its viewer out only when shown.
  SceneViewer *openViewer() {
    SceneViewer *viewer = f.openViewer(QSize(200, 150), false);
    viewer->resize(200, 150);
    return viewer;
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void dragging_data() {
    QTest::addColumn<QPointF>("press");  // camera pixels
    QTest::addColumn<QPointF>("delta");
    QTest::addColumn<QRect>("expected");  // x0, y0, x1, y1 as left, top, right, bottom
    QTest::newRow("left side") << QPointF(100, 150) << QPointF(20, 0)
                               << QRect(QPoint(120, 100), QPoint(299, 199));
    QTest::newRow("top side") << QPointF(200, 200) << QPointF(0, 30)
                              << QRect(QPoint(100, 100), QPoint(299, 229));
    QTest::newRow("corner") << QPointF(300, 100) << QPointF(-50, -40)
                            << QRect(QPoint(100, 60), QPoint(249, 199));
    QTest::newRow("body") << QPointF(200, 150) << QPointF(10, -20)
                          << QRect(QPoint(110, 80), QPoint(309, 179));
    // Only what lies inside the camera is kept.
    QTest::newRow("body past the edge") << QPointF(200, 150) << QPointF(-200, 0)
                                        << QRect(QPoint(0, 100), QPoint(99, 199));
  }
  void dragging() {
    QFETCH(QPointF, press);
    QFETCH(QPointF, delta);
    QFETCH(QRect, expected);
    SceneViewer *viewer               = openViewer();
    PreviewSubCameraManager *manager = PreviewSubCameraManager::instance();
    const TPointD p0                  = win(press.x(), press.y());
    const TPointD p1                  = p0 + TPointD(delta.x(), delta.y());
    QVERIFY(!manager->mousePressEvent(viewer, at(p0.x, p0.y)));
    QVERIFY(!manager->mouseMoveEvent(viewer, at(p1.x, p1.y)));
    QVERIFY(!manager->mouseReleaseEvent(viewer));
    const TRect rect = camera()->getInterestRect();
    QCOMPARE(QRect(QPoint(rect.x0, rect.y0), QPoint(rect.x1, rect.y1)), expected);
  }

  // A press far from the rectangle grabs nothing: the release keeps it.
  void pressOutsideKeeps() {
    SceneViewer *viewer               = openViewer();
    PreviewSubCameraManager *manager = PreviewSubCameraManager::instance();
    const TPointD p                   = win(900, 900);
    manager->mousePressEvent(viewer, at(p.x, p.y));
    manager->mouseMoveEvent(viewer, at(p.x + 50, p.y));
    manager->mouseReleaseEvent(viewer);
    QCOMPARE(camera()->getInterestRect(), TRect(100, 100, 299, 199));
  }

  // The middle button pans the viewer: the move is handed back.
  void middleButtonPans() {
    SceneViewer *viewer = openViewer();
    QVERIFY(PreviewSubCameraManager::instance()->mouseMoveEvent(viewer, at(0, 0, Qt::MiddleButton)));
  }

  // Deleting the sub-camera previews the whole camera again.
  void deleting() {
    SceneViewer *viewer = openViewer();
    PreviewSubCameraManager::instance()->deleteSubCamera(viewer);
    QVERIFY(camera()->getInterestRect().isEmpty());
    QCOMPARE(PreviewSubCameraManager::instance()->getEditingCameraInterestRect(),
             TRect(0, 0, 1919, 1079));
  }
};

QTEST_MAIN(TestPreviewSubCamera)
#include "tst_previewsubcamera.moc"
