// A viewer's window is a raster window that shows without GL: the viewer
// makes its GL context only once it paints on screen, then shows what a
// viewer grabbed directly shows.

#include "viewerfixture.h"

#include <QMainWindow>

namespace {

struct ViewerFrame {
  QImage picture;
  QMatrix4x4 projection;
};

// What a viewer of the size given draws when it is grabbed in a window that is
// already exposed: a grab sets it up at once.
ViewerFrame referenceFrame(const QSize &size) {
  QWidget window;
  window.resize(size + QSize(20, 20));
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return {};
  auto *host   = new ImageUtils::FullScreenWidget(&window);
  auto *viewer = new SceneViewer(host);
  host->setWidget(viewer);
  host->setGeometry(QRect(QPoint(10, 10), size));
  host->show();
  const QImage picture = viewer->grabFramebuffer();
  if (!viewer->context()) return {};
  return {picture, viewer->m_projectionMatrix};
}

}  // namespace

class TestViewerGlSetup : public QObject {
  Q_OBJECT

  SceneViewerFixture f;

private slots:
  void initTestCase() {
    f.initProgram();
    f.newScene();
    // The first context of the process loads the driver.
    QVERIFY(f.openViewer(QSize(64, 64)));
    f.closeViewer();
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void setsUpOncePaintedOnScreen_data() {
    QTest::addColumn<bool>("hiddenMeanwhile");
    QTest::newRow("shown with the window") << false;
    // Hidden (its room left) before it ever painted: it sets up when it is
    // shown again.
    QTest::newRow("hidden until the window is exposed") << true;
  }
  void setsUpOncePaintedOnScreen() {
    QFETCH(bool, hiddenMeanwhile);
    QMainWindow window;
    auto *host   = new ImageUtils::FullScreenWidget(&window);
    auto *viewer = new SceneViewer(host);
    host->setWidget(viewer);
    window.setCentralWidget(host);
    window.resize(200, 150);

    window.show();
    QVERIFY(!viewer->context());
    if (hiddenMeanwhile) host->hide();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (hiddenMeanwhile) {
      QTest::qWait(50);
      QVERIFY(!viewer->context());
      host->show();
    }
    QTRY_VERIFY(viewer->context());

    const ViewerFrame reference = referenceFrame(viewer->size());
    QVERIFY(!reference.picture.isNull());
    const QImage picture = viewer->grabFramebuffer();
    QCOMPARE(picture.size(), viewer->size() * viewer->devicePixelRatio());
    QCOMPARE(picture, reference.picture);
    // The first frame's resizeGL had the viewer's size: the projection is
    // the one of its size.
    QCOMPARE(viewer->m_projectionMatrix, reference.projection);
    // And the window shows that frame where the viewer is.
    const QImage shown = window.grab(QRect(viewer->mapTo(&window, QPoint()), viewer->size()))
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown, picture.convertToFormat(QImage::Format_RGB32));
  }
};

QTEST_MAIN(TestViewerGlSetup)
#include "tst_gl_viewersetup.moc"
