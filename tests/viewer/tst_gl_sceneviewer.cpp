#include "viewerfixture.h"

#include <QImage>

// The viewer in its host on a real display: its GL context is made and it
// paints into its framebuffer.
class TestSceneViewerSmoke : public QObject {
  Q_OBJECT

  SceneViewerFixture f;

private slots:
  void initTestCase() { f.initProgram(); }
  void init() { f.newScene(); }
  void cleanupTestCase() { f.cleanupProgram(); }

  void showsAndGrabs() {
    SceneViewer *viewer = f.openViewer(QSize(320, 240));
    QVERIFY(viewer);
    QVERIFY(viewer->context());
    const QImage image = viewer->grabFramebuffer();
    QCOMPARE(image.size(), QSize(320, 240) * viewer->devicePixelRatio());
  }
};

QTEST_MAIN(TestSceneViewerSmoke)
#include "tst_gl_sceneviewer.moc"
