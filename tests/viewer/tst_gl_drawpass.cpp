#include "scenepaintfixture.h"

#include "ruler.h"
#include "tgldisplaylistsmanager.h"

#include <QSignalSpy>

// Partial repaints, the frozen picture and the GL context of an empty
// scene's viewer. A repaint shows whether it drew a pixel by the
// background colour: the viewer is painted in one colour, the colour is
// changed, and only what the next repaint drew shows the new one.
class TestGlDrawPass : public QObject {
  Q_OBJECT

  ScenePaintFixture f;
  const QColor m_second = QColor(200, 120, 20);

  void setBackground(const QColor &c) {
    Preferences::instance()->setValue(viewerBGColor, c, false);
  }

  // The viewer painted in the first colour, nothing pending, the second
  // colour set.
  void paintFirstColour() {
    setBackground(f.m_bg);
    f.m_viewer->grabFramebuffer();
    QTest::qWait(20);
    f.m_viewer->grabFramebuffer();
    setBackground(m_second);
  }

  // Counts the pixels of the second colour and gives their bounding box in
  // GL window pixels (y up).
  int newPixels(const QImage &image, QRect *box = nullptr) {
    int count = 0;
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (f.near(image.pixelColor(x, y), m_second, 2)) {
          ++count;
          bounds |= QRect(x, image.height() - 1 - y, 1, 1);
        }
    if (box) *box = bounds;
    return count;
  }

private slots:
  void initTestCase() { f.initPaintProgram(); }
  void cleanupTestCase() { f.cleanupPaintProgram(); }
  void init() {
    f.newScene();
    f.makeCurrent();
    QVERIFY(f.openIdentityViewer());
  }
  void cleanup() {
    f.closeViewer();
    setBackground(f.m_bg);
  }

  void twoRectanglesScissorTheirUnionPlusThreeUnits() {
    paintFirstColour();
    f.m_viewer->GLInvalidateRect(TRectD(0, 0, 10, 10));
    f.m_viewer->GLInvalidateRect(TRectD(50, 20, 60, 30));
    QCOMPARE(f.m_viewer->m_clipRect, TRectD(0, 0, 60, 30));
    const QImage image = f.m_viewer->grabFramebuffer();
    // (-3, -3)..(63, 33) around the centre (400, 300), both ends included.
    const TRect expected(397, 297, 463, 333);
    QCOMPARE(f.m_viewer->m_actualClipRect, expected);
    QRect box;
    const int count = newPixels(image, &box);
    QCOMPARE(box, QRect(397, 297, 67, 37));
    QCOMPARE(count, 67 * 37);
    QCOMPARE(f.m_viewer->m_clipRect, TRectD(0, 0, 0, 0));
  }

  void lineRectangleIsRepaintedAlone() {
    // A rectangle without height is still a place to repaint.
    paintFirstColour();
    f.m_viewer->GLInvalidateRect(TRectD(-20, 5, 20, 5));
    QRect box;
    newPixels(f.m_viewer->grabFramebuffer(), &box);
    QCOMPARE(box, QRect(377, 302, 47, 7));
  }

  void fullRepaintWins_data() {
    QTest::addColumn<int>("steps");
    // 1: an empty rectangle; 2: a rectangle, then everything, then a
    // rectangle; 3: nothing asked (a plain update).
    QTest::newRow("empty rectangle") << 1;
    QTest::newRow("invalidate all between") << 2;
    QTest::newRow("unsolicited repaint") << 3;
  }

  void fullRepaintWins() {
    QFETCH(int, steps);
    paintFirstColour();
    if (steps == 1) f.m_viewer->GLInvalidateRect(TRectD());
    if (steps == 2) {
      f.m_viewer->GLInvalidateRect(TRectD(0, 0, 10, 10));
      f.m_viewer->invalidateAll();
      f.m_viewer->GLInvalidateRect(TRectD(50, 20, 60, 30));
    }
    if (steps != 3) QCOMPARE(f.m_viewer->m_clipRect, TRectD(0, 0, -1, -1));
    const QImage image = f.m_viewer->grabFramebuffer();
    QCOMPARE(newPixels(image), 800 * 600);
    QCOMPARE(f.m_viewer->m_clipRect, TRectD(0, 0, 0, 0));
  }

  void noScissorInThe3DView() {
    f.m_viewer->m_referenceMode = SceneViewer::CAMERA3D_REFERENCE;
    if (!f.m_viewer->is3DView()) QSKIP("the 3D view is not in this build");
    paintFirstColour();
    f.m_viewer->GLInvalidateRect(TRectD(0, 0, 10, 10));
    const QImage image = f.m_viewer->grabFramebuffer();
    QVERIFY(newPixels(image) > 700 * 500);
    QCOMPARE(f.m_viewer->m_clipRect, TRectD(0, 0, 0, 0));
    GLboolean scissor = GL_TRUE;
    f.m_viewer->makeCurrent();
    glGetBooleanv(GL_SCISSOR_TEST, &scissor);
    f.m_viewer->doneCurrent();
    QVERIFY(!scissor);
  }

  void frozenViewerShowsItsGrab() {
    setBackground(f.m_bg);
    f.m_viewer->m_freezedStatus = SceneViewer::UPDATE_FREEZED;
    f.m_viewer->grabFramebuffer();
    QCOMPARE(f.m_viewer->m_freezedStatus, SceneViewer::NORMAL_FREEZED);
    QVERIFY(f.m_viewer->m_viewGrabImage);
    QCOMPARE(f.m_viewer->m_viewGrabImage->getSize(), TDimension(800, 600));
    // Later repaints show the grab, not the new background.
    setBackground(m_second);
    QImage image = f.m_viewer->grabFramebuffer();
    QCOMPARE(newPixels(image), 0);
    QVERIFY(f.near(image.pixelColor(10, 10), f.m_bg));
    QCOMPARE(f.m_viewer->m_clipRect, TRectD(0, 0, 0, 0));
    // A resize grabs again at the new size.
    f.m_host->resize(640, 480);
    QTRY_COMPARE(f.m_viewer->size(), QSize(640, 480));
    image = f.m_viewer->grabFramebuffer();
    QCOMPARE(f.m_viewer->m_freezedStatus, SceneViewer::NORMAL_FREEZED);
    QCOMPARE(f.m_viewer->m_viewGrabImage->getSize(), TDimension(640, 480));
    // All of it but the "FROZEN" indicator in the corner.
    QVERIFY(newPixels(image) > 640 * 480 * 99 / 100);
    f.m_viewer->m_freezedStatus = SceneViewer::NO_FREEZED;
  }

  void rulersFollowTheirToggle() {
    Ruler *vertical   = new Ruler(f.m_host.get(), f.m_viewer, true);
    Ruler *horizontal = new Ruler(f.m_host.get(), f.m_viewer, false);
    f.m_viewer->setRulers(vertical, horizontal);
    vertical->show();
    horizontal->hide();
    f.setToggle("MI_ViewRuler", true);
    f.m_viewer->grabFramebuffer();
    QVERIFY(vertical->isVisible() && horizontal->isVisible());
    f.setToggle("MI_ViewRuler", false);
    horizontal->hide();
    f.m_viewer->grabFramebuffer();
    QVERIFY(!vertical->isVisible() && !horizontal->isVisible());
    f.m_viewer->setRulers(nullptr, nullptr);
  }

  void invalidateIconsNotifiesTheViews() {
    QSignalSpy sceneChanged(f.app()->getCurrentScene(), SIGNAL(sceneChanged()));
    QSignalSpy levelView(f.app()->getCurrentLevel(), SIGNAL(xshLevelViewChanged()));
    invalidateIcons();
    QCOMPARE(sceneChanged.count(), 1);
    QCOMPARE(levelView.count(), 1);
    // A display check is no change of the scene.
    QVERIFY(!f.app()->getCurrentScene()->getDirtyFlag());
  }

  void contextHasADisplayListSpace() {
    TGLDisplayListsManager *manager = TGLDisplayListsManager::instance();
    f.m_viewer->makeCurrent();
    const TGlContext context = tglGetCurrentContext();
    f.m_viewer->doneCurrent();
    QCOMPARE(f.m_viewer->m_currentContext, context);
    const int space = manager->displayListsSpaceId(context);
    QVERIFY(space >= 0);
    // Outside the main window a viewer has a space of its own.
    QCOMPARE(manager->contextCount(space), 1);
    QCOMPARE(f.m_viewer->m_tableDLId, -1);
    // The space ends with the viewer's context.
    f.closeViewer();
    QCOMPARE(manager->displayListsSpaceId(context), -1);
    QVERIFY(!manager->hasSpace(space));
  }
};

QTEST_MAIN(TestGlDrawPass)
#include "tst_gl_drawpass.moc"
