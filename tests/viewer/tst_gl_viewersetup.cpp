// A viewer in a window on its way to the screen makes its GL context only
// once the window is exposed, then shows what a viewer made in a window that
// is already on screen shows.

#include "viewerfixture.h"

#include <QMainWindow>
#include <QWindow>

namespace {

struct ViewerFrame {
  QImage picture;
  QMatrix4x4 projection;
};

// What a viewer of the size given paints when it is made inside a window that
// is already exposed: it sets up at once, as soon as it is shown.
ViewerFrame referenceFrame(const QSize &size) {
  QWidget window;
  window.resize(size + QSize(20, 20));
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return {};
  auto *host   = new ImageUtils::FullScreenWidget(&window);
  auto *viewer = new SceneViewer(host);
  host->setWidget(viewer);
  host->setGeometry(QRect(QPoint(10, 10), size));
  MesaLeaksIgnored ignoreMesaLeaks;
  host->show();
  if (!viewer->context()) return {};
  return {viewer->grabFramebuffer(), viewer->m_projectionMatrix};
}

}  // namespace

class TestViewerGlSetup : public QObject {
  Q_OBJECT

  ViewerFixture f;

private slots:
  void initTestCase() {
    f.initProgram();
    f.newScene();
    // The first context of the process loads the driver.
    QVERIFY(f.openViewer(QSize(64, 64)));
    f.closeViewer();
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void setsUpOnceTheWindowIsExposed_data() {
    QTest::addColumn<bool>("hiddenMeanwhile");
    QTest::newRow("shown with the window") << false;
    // Hidden (its room left) before the window reached the screen: it sets
    // up when it is shown again.
    QTest::newRow("hidden until the window is exposed") << true;
  }
  void setsUpOnceTheWindowIsExposed() {
    QFETCH(bool, hiddenMeanwhile);
    QMainWindow window;
    auto *host   = new ImageUtils::FullScreenWidget(&window);
    auto *viewer = new SceneViewer(host);
    host->setWidget(viewer);
    window.setCentralWidget(host);
    window.resize(200, 150);

    MesaLeaksIgnored ignoreMesaLeaks;
    window.show();
    QVERIFY2(!window.windowHandle()->isExposed(), "the display exposed the window at once");
    QVERIFY(!viewer->context());
    if (hiddenMeanwhile) host->hide();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (hiddenMeanwhile) {
      QVERIFY(!viewer->context());
      host->show();
    }
    QVERIFY(viewer->context());

    const ViewerFrame reference = referenceFrame(viewer->size());
    QVERIFY(!reference.picture.isNull());
    const QImage picture = viewer->grabFramebuffer();
    QCOMPARE(picture.size(), viewer->size() * viewer->devicePixelRatio());
    QCOMPARE(picture, reference.picture);
    // The held resize reached resizeGL: the projection is the one of its size.
    QCOMPARE(viewer->m_projectionMatrix, reference.projection);
  }
};

QTEST_MAIN(TestViewerGlSetup)
#include "tst_gl_viewersetup.moc"
