// The scene viewer shows the camera's live frame at the capture row, drawn
// by the engine from a recorded video standing in for a webcam.

#include "scenepaintfixture.h"
#include "recordedwebcam.h"

#include "stopmotion.h"
#include "webcam.h"

#include <QTemporaryDir>

#include <opencv2/videoio.hpp>

class TestGlLiveView : public QObject {
  Q_OBJECT
  ScenePaintFixture f;
  QTemporaryDir m_dir;

private slots:
  void initTestCase() {
    f.initPaintProgram();
    QVERIFY(m_dir.isValid());
    const QString video = m_dir.filePath("camera.avi");
    // Orange, with a dark band along the bottom of the picture.
    cv::Mat frame(120, 160, CV_8UC3, cv::Scalar(0, 140, 250));
    frame(cv::Rect(0, 96, 160, 24)).setTo(cv::Scalar(30, 30, 30));
    QVERIFY(recordedwebcam::writeVideo(video, frame, 10));
    recordedwebcam::useVideo(video);
  }
  void cleanupTestCase() {
    StopMotion::instance()->disconnectAllCameras();
    Webcam::setCaptureOpener(Webcam::CaptureOpener());
    f.closeViewer();
    f.cleanupPaintProgram();
  }

  void liveFrameAtTheCaptureRow() {
    f.newScene();
    f.makeCurrent();
    SceneViewer *viewer = f.openIdentityViewer();
    QVERIFY(viewer);
    StopMotion *sm = StopMotion::instance();
    QCOMPARE(viewer->m_stopMotion, static_cast<StopMotionLiveView *>(sm));
    sm->setOpacity(255);
    sm->changeCameras(0, Web, 0);
    QVERIFY(sm->toggleLiveView());
    sm->m_timer->stop();
    sm->onTimeout();
    QCOMPARE(sm->m_liveViewStatus, int(StopMotion::LiveViewOpen));

    const QImage picture = viewer->grabFramebuffer();
    // 160 x 120 pixels at the stage's own dpi: 160 x 120 units about the
    // origin, upright (the dark band at the bottom).
    QVERIFY2(f.near(ScenePaintFixture::atStage(picture, 0, 20), QColor(250, 140, 0), 12),
             f.describe(ScenePaintFixture::atStage(picture, 0, 20)));
    QVERIFY2(f.near(ScenePaintFixture::atStage(picture, 0, -50), QColor(30, 30, 30), 12),
             f.describe(ScenePaintFixture::atStage(picture, 0, -50)));
    QVERIFY2(f.near(ScenePaintFixture::atStage(picture, 0, 100), f.m_bg),
             f.describe(ScenePaintFixture::atStage(picture, 0, 100)));
    sm->toggleLiveView();
  }
};

QTEST_MAIN(TestGlLiveView)
#include "tst_gl_liveview.moc"
