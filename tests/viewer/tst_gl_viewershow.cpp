// A shown scene viewer follows the current objects, a hidden one follows
// nothing; the first show fits the camera once; picking in its GL context.

#include "viewertransformfixture.h"

#include "lutcalibrator.h"
#include "pickbuffer.h"
#include "preferences.h"
#include "stopmotionliveview.h"
#include "tscenehandle.h"

#include <QOpenGLContext>
#include <QScreen>
#include <QSignalSpy>

#include <GL/gl.h>

namespace {

// A live view that counts how often the viewer took its image.
class CountingLiveView final : public StopMotionLiveView {
public:
  TRaster32P m_live;
  mutable int m_taken = 0;
  CountingLiveView() : m_live(2, 2) { m_live->fill(TPixel32::Red); }
  TRaster32P getLiveViewImage() const override { return m_live; }
  // Asked once for every image the viewer handles.
  bool isPickLiveViewZoom() const override {
    ++m_taken;
    return false;
  }
};

}  // namespace

class TestSceneViewerShow : public QObject {
  Q_OBJECT

  SceneViewerFixture f;

private slots:
  void initTestCase() {
    f.initProgram();
    f.newScene();
    QVERIFY(f.openViewer(QSize(64, 64)));
    f.m_viewer->grabFramebuffer();
    f.closeViewer();
  }
  void init() {
    f.newScene();
    TApp::instance()->getCurrentFrame()->setFrame(0);
  }
  void cleanup() {
    f.closeViewer();
    StopMotionLiveView::install(nullptr);
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void showHideShowHandlesEachLiveImageOnce() {
    CountingLiveView engine;
    StopMotionLiveView::install(&engine);
    SceneViewer *v = f.openViewer(QSize(320, 240));
    QVERIFY(v);
    QCOMPARE(v->m_stopMotion, static_cast<StopMotionLiveView *>(&engine));
    emit engine.newLiveViewImageReady();
    QCOMPARE(engine.m_taken, 1);

    f.m_host->hide();
    emit engine.newLiveViewImageReady();
    QCOMPARE(engine.m_taken, 1);

    f.m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.m_host.get()));
    emit engine.newLiveViewImageReady();
    QCOMPARE(engine.m_taken, 2);
    QVERIFY(v->m_hasStopMotionImage);
    emit engine.liveViewStopped();
    QVERIFY(!v->m_hasStopMotionImage);
    f.closeViewer();
  }

  void hiddenViewerFollowsNoHandle() {
    SceneViewer *v = f.openViewer(QSize(320, 240));
    QVERIFY(v);
    QCOMPARE(TApp::instance()->getActiveViewer(), static_cast<ActiveViewer *>(v));
    v->zoomIn();
    const TAffine zoomed = v->m_viewAff[0];
    f.m_host->hide();
    // A scene switch resets the view of a shown viewer only.
    emit TApp::instance()->getCurrentScene()->sceneSwitched();
    QVERIFY(affinesClose(v->m_viewAff[0], zoomed, 0));

    f.m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.m_host.get()));
    // Shown again: no second fit, the zoom is kept.
    QVERIFY2(affinesClose(v->m_viewAff[0], zoomed, 0), affineText(v->m_viewAff[0]));
    QSignalSpy zoomChanged(v, &SceneViewer::onZoomChanged);
    emit TApp::instance()->getCurrentScene()->sceneSwitched();
    QVERIFY(zoomChanged.count() > 0);
    QVERIFY(!affinesClose(v->m_viewAff[0], zoomed));
  }

  void firstShowFitsTheCamera() {
    SceneViewer *v = f.openViewer(QSize(320, 240), false);
    v->m_viewAff[0] = TTranslation(50, 50) * TScale(7);
    QVERIFY(!v->m_shownOnce);
    f.m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.m_host.get()));
    QVERIFY(v->m_shownOnce);
    // At least the view is reset: the odd zoom given before is gone.
    QVERIFY(std::abs(v->m_viewAff[0].det() - 49) > 1);
    QVERIFY(affineIsFinite(v->m_viewAff[0]));
  }

  // Full screen with a level shown at its own pixels, the zoom steps stop
  // once at the zoom that fits the level to the screen.
  void fullScreenStepsStopAtTheScreenFit() {
    Preferences *prefs = Preferences::instance();
    prefs->setValue(actualPixelViewOnSceneEditingMode, true, false);
    const bool pixels = prefs->getBoolValue(pixelsOnly);
    prefs->setValue(pixelsOnly, false, false);
    TXshSimpleLevel *sl = addCurrentLevel(OVL_XSHLEVEL, 240);
    sl->getProperties()->setImageRes(TDimension(1920, 1080));
    SceneViewer *v = f.openViewer(QSize(320, 240));
    QVERIFY(v);
    QCOMPARE(v->getDpiFactor(), 0.5);
    QVERIFY(f.m_host->toggleFullScreen());
    QTRY_VERIFY(f.m_host->isFullScreen());
    const QRect screen = v->screen()->geometry();
    const double fit   = std::min((screen.height() - 40) / 1080.0, (screen.width() - 40) / 1920.0);
    QVERIFY(fit < 1 && fit > 2.0 / 3);
    QCOMPARE(v->getZoomScaleFittingWithScreen(), fit);
    auto shownZoom = [v] { return v->getDpiFactor() * std::sqrt(v->m_viewAff[0].det()); };

    v->resetZoom();
    QVERIFY(std::abs(shownZoom() - 1) < 1e-9);
    v->zoomOut();
    QVERIFY2(std::abs(shownZoom() - fit) < 1e-9, qPrintable(QString::number(shownZoom())));
    v->zoomOut();
    QVERIFY(std::abs(shownZoom() - 2.0 / 3) < 1e-9);
    v->zoomIn();
    QVERIFY(std::abs(shownZoom() - fit) < 1e-9);
    v->zoomIn();
    QVERIFY(std::abs(shownZoom() - 1) < 1e-9);

    f.m_host->toggleFullScreen(true);
    prefs->setValue(actualPixelViewOnSceneEditingMode, false, false);
    prefs->setValue(pixelsOnly, pixels, false);
  }

  void depthProjection_data() {
    QTest::addColumn<double>("phi");
    QTest::addColumn<double>("theta");
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("dy");
    QTest::addColumn<double>("depth");
    // Seen from the side the depth axis runs along the window's x.
    QTest::newRow("side view, along") << 90.0 << 0.0 << 32.0 << 0.0 << 1.0;
    QTest::newRow("side view, across") << 90.0 << 0.0 << 0.0 << 32.0 << 0.0;
    QTest::newRow("side view, back") << 90.0 << 0.0 << -16.0 << 5.0 << -0.5;
    // Seen from the front it is a point: no depth from any movement.
    QTest::newRow("front view") << 0.0 << 0.0 << 20.0 << 20.0 << 0.0;
  }
  void depthProjection() {
    QFETCH(double, phi);
    QFETCH(double, theta);
    QFETCH(double, dx);
    QFETCH(double, dy);
    QFETCH(double, depth);
    SceneViewer *v = f.openViewer(QSize(64, 64));
    QVERIFY(v && v->context());
    v->setReferenceMode(SceneViewer::CAMERA3D_REFERENCE);
    v->m_phi3D   = phi;
    v->m_theta3D = theta;
    v->makeCurrent();
    glViewport(0, 0, 64, 64);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    v->m_projectionMatrix.setToIdentity();
    QVERIFY(std::abs(v->projectToZ(TPointD(dx, dy)) - depth) < 1e-5);
  }

  void calibrationWaitsForTheContext() {
    Preferences *prefs = Preferences::instance();
    prefs->setValue(colorCalibrationEnabled, true, false);
    SceneViewer *v = f.openViewer(QSize(64, 64), false);
    prefs->setValue(colorCalibrationEnabled, false, false);
    QVERIFY(v->m_lutCalibrator);
    prefs->setValue(colorCalibrationEnabled, true, false);
    v->onPreferenceChanged("ColorCalibration");
    QVERIFY(!v->m_lutCalibrator->isInitialized());
    f.m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.m_host.get()));
    QVERIFY(v->context());
    v->onPreferenceChanged("SomethingElse");
    v->onPreferenceChanged("ColorCalibration");
    prefs->setValue(colorCalibrationEnabled, false, false);
    QVERIFY(v->m_lutCalibrator->isInitialized());
    // The calibrator is never valid here: no framebuffer of its own.
    QVERIFY(!v->m_fbo);
  }

  void pickOnNothingGivesNoHit() {
    SceneViewer *v = f.openViewer(QSize(320, 240));
    QVERIFY(v && v->context());
    v->m_clipRect    = TRectD(1, 2, 3, 4);
    v->m_previewMode = SceneViewer::FULL_PREVIEW;
    QCOMPARE(v->pick(TPointD(160, 120)), -1);
    QCOMPARE(v->m_clipRect, TRectD(1, 2, 3, 4));
    QCOMPARE(v->m_previewMode, int(SceneViewer::FULL_PREVIEW));
    QVERIFY(!v->m_isPicking);
    v->m_previewMode = SceneViewer::NO_PREVIEW;
    // GL is back in render mode: a second pick works the same.
    QCOMPARE(v->pick(TPointD(10, 10)), -1);
    GLint mode = 0;
    v->makeCurrent();
    glGetIntegerv(GL_RENDER_MODE, &mode);
    QCOMPARE(mode, GLint(GL_RENDER));
  }

  // What a selection pass leaves in the 512 entries the viewer gives it:
  // names drawn at the picked point, in the order drawn.
  void hitRecordsGiveTheLastName_data() {
    QTest::addColumn<int>("names");
    QTest::addColumn<bool>("unnamedLast");
    QTest::addColumn<int>("expected");
    QTest::newRow("nothing named") << 0 << true << -1;
    QTest::newRow("three names") << 3 << false << 2;
    QTest::newRow("an unnamed drawing after the names") << 3 << true << 2;
    QTest::newRow("127 names fill the buffer") << 127 << false << 126;
    // 600 records of four entries do not fit: GL reports the overflow with a
    // negative count and the buffer holds only part of them.
    QTest::newRow("overflow") << 600 << false << -1;
  }
  void hitRecordsGiveTheLastName() {
    QFETCH(int, names);
    QFETCH(bool, unnamedLast);
    QFETCH(int, expected);
    SceneViewer *v = f.openViewer(QSize(64, 64));
    QVERIFY(v && v->context());
    v->makeCurrent();

    static const int bufferSize = 512;
    GLuint buffer[bufferSize]   = {};
    glSelectBuffer(bufferSize, buffer);
    glRenderMode(GL_SELECT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glInitNames();
    auto drawPoint = [] {
      glBegin(GL_POINTS);
      glVertex2d(0, 0);
      glEnd();
    };
    glPushName(0);
    for (int i = 0; i < names; ++i) {
      glLoadName(i);
      drawPoint();
    }
    glPopName();
    if (unnamedLast) drawPoint();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    const int hitCount = glRenderMode(GL_RENDER);
    if (names == 600) QVERIFY2(hitCount < 0, qPrintable(QString::number(hitCount)));
    QCOMPARE(lastPickedName(buffer, bufferSize, hitCount), expected);
  }

  // Records that claim more names than the buffer holds end the walk.
  void truncatedRecordIsNotRead() {
    const unsigned int buffer[8] = {1, 0, 0, 7, 200, 0, 0, 9};
    QCOMPARE(lastPickedName(buffer, 8, 2), 7);
    QCOMPARE(lastPickedName(buffer, 8, -1), -1);
    QCOMPARE(lastPickedName(buffer, 3, 1), -1);
  }
};

QTEST_MAIN(TestSceneViewerShow)
#include "tst_gl_viewershow.moc"
