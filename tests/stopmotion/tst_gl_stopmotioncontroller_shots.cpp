// The stop-motion panel on screen, with a recorded video as its webcam: the
// Controls and Settings pages.

#include "../dialogshot.h"
#include "recordedwebcam.h"
#include "cellfixture.h"

#include "stopmotion.h"
#include "stopmotioncontroller.h"
#include "stopmotionlight.h"
#include "tabbar.h"
#include "tiio.h"
#include "webcam.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <opencv2/videoio.hpp>

#include <memory>

class TestStopMotionControllerShots : public QObject {
  Q_OBJECT
  CellFixture f;
  QTemporaryDir m_dir;

  static StopMotion *sm() { return StopMotion::instance(); }

private slots:
  void initTestCase() {
    f.initProgram();
    Tiio::defineStd();
    QVERIFY(m_dir.isValid());
    const QString video = m_dir.filePath("camera.avi");
    QVERIFY(recordedwebcam::writeVideo(video, cv::Scalar(40, 90, 160), 10));
    recordedwebcam::listWebcams({"Test Camera"});
    recordedwebcam::useVideo(video);
    f.newScene();
    sm()->setFilePath(m_dir.filePath("shots"));
    sm()->m_light->m_screenCount = 1;
  }
  void cleanupTestCase() {
    sm()->disconnectAllCameras();
    Webcam::setCaptureOpener(Webcam::CaptureOpener());
    Webcam::setLister(Webcam::Lister());
    f.cleanupProgram();
  }

  void pages() {
    auto panel = std::make_unique<StopMotionController>();
    panel->resize(420, 640);
    // The user picks the webcam from the camera list.
    panel->m_cameraListCombo->setCurrentIndex(1);
    panel->onCameraListComboActivated(1);
    QCOMPARE(sm()->m_currentCameraType, Web);

    QImage shot = shootShownWindow(panel.get(), QDir(m_dir.path()), "stopmotion_controls.png");
    QVERIFY(!shot.isNull());

    panel->m_tabBar->setCurrentIndex(1);
    QTRY_VERIFY(panel->m_webcamFrame->isVisible());
    QVERIFY(panel->m_commonFrame->isVisible());
    QVERIFY(!panel->m_noCameraFrame->isVisible());
    shot = shootShownWindow(panel.get(), QDir(m_dir.path()), "stopmotion_settings.png");
    QVERIFY(!shot.isNull());
  }
};

QTEST_MAIN(TestStopMotionControllerShots)
#include "tst_gl_stopmotioncontroller_shots.moc"
