#include "pointerfixture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <qopengl.h>

// A shown viewer on a real display: input delivered by the window system
// reaches the tool, and the rotation drag shows the centre of the turn.
class TestGlPointerInput : public QObject {
  Q_OBJECT

  PointerFixture f;

  SceneViewer *openShown() {
    SceneViewer *viewer = f.openRecordingViewer();
    // A pointer resting where the window opens would send it hovers and
    // crossings of its own: the window opens in one corner, the pointer
    // waits in the other.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    f.m_host->move(screen.topLeft());
    QCursor::setPos(screen.bottomRight());
    f.m_host->show();
    if (!QTest::qWaitForWindowExposed(f.m_host.get())) return nullptr;
    if (f.m_host->frameGeometry().contains(QCursor::pos())) return nullptr;
    // The process's first view sets up right after the window's first frame.
    if (!QTest::qWaitFor([viewer] { return viewer->context() != nullptr; })) return nullptr;
    viewer->setMouseTracking(true);
    return viewer;
  }

private slots:
  void initTestCase() {
    f.initProgram();
    f.defineCommands(this);
  }
  void init() { f.newScene(); }
  void cleanup() { f.closeRecordingViewer(); }
  void cleanupTestCase() { f.cleanupProgram(); }

  void clickThroughTheWindowSystemReachesTheTool() {
    SceneViewer *viewer = openShown();
    QVERIFY(viewer);
    QTest::mousePress(viewer, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    QTest::mouseRelease(viewer, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    QStringList names = f.m_tool->names();
    names.removeAll("move");  // hovers the window system may add
    QCOMPARE(names, QStringList({"down", "up"}));
    const int H = viewer->getDevPixHeight();
    const double r = viewer->getDevPixRatio();
    QCOMPARE(f.m_tool->calls.back().event.m_pos, TPointD(200 * r, H - 1 - 150 * r));
  }

  // The cross is 50 window pixels each way from the centre of the turn, at
  // any zoom.
  void rotationDragShowsTheCentre() {
    SceneViewer *viewer = openShown();
    QVERIFY(viewer);
    const int W = viewer->getDevPixWidth(), H = viewer->getDevPixHeight();
    viewer->m_mouseRotating = 2;
    viewer->m_center        = viewer->getViewMatrix().inv() * TPointD(0, 0);

    viewer->makeCurrent();
    glViewport(0, 0, W, H);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-W / 2, W - W / 2, -H / 2, H - H / 2, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(0.375, 0.375, 0);
    viewer->drawRotationCentre();
    QImage image(W, H, QImage::Format_RGBA8888);
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    viewer->doneCurrent();
    image = image.mirrored();

    auto dark = [&](int dx, int dy) {
      return qGray(image.pixel(W / 2 + dx, H - 1 - (H / 2 + dy))) < 128;
    };
    QVERIFY(dark(0, 0));
    QVERIFY(dark(40, 0));
    QVERIFY(dark(-40, 0));
    QVERIFY(dark(0, 40));
    QVERIFY(dark(0, -40));
    QVERIFY(!dark(60, 0));
    QVERIFY(!dark(0, 60));
    QVERIFY(!dark(20, 20));

    // Not during other drags.
    viewer->m_mouseRotating = 1;
    viewer->makeCurrent();
    glClear(GL_COLOR_BUFFER_BIT);
    viewer->drawRotationCentre();
    GLubyte px[4];
    glReadPixels(W / 2 + 40, H / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    viewer->doneCurrent();
    QCOMPARE(int(px[0]), 255);
  }
};

QTEST_MAIN(TestGlPointerInput)
#include "tst_gl_pointerinput.moc"
