// The stop-motion panel on screen, with a recorded video as its webcam: the
// Controls and Settings pages.

#include "../dialogshot.h"
#include "recordedwebcam.h"
#include "scriptedgphoto.h"
#include "cellfixture.h"

#include "gphotocam.h"

#include "stopmotion.h"
#include "stopmotioncontroller.h"
#include "stopmotionlight.h"
#include "tabbar.h"
#include "tiio.h"
#include "webcam.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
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

  // With a camera in session every button of the Controls page and of the
  // rows below it is on the panel, from a narrow panel to a full-width one.
  void everyButtonOnThePanel_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("1024 px") << 1024;
    QTest::newRow("1919 px") << 1919;
  }
  void everyButtonOnThePanel() {
    QFETCH(int, width);
    auto fake = std::make_unique<ScriptedGPhoto>();
    fake->add("status", "manufacturer", GP_WIDGET_TEXT, "Fujifilm");
    fake->add("status", "cameramodel", GP_WIDGET_TEXT, "body");
    GPhotoCam *gphoto = GPhotoCam::instance();
    gphoto->setCalls(fake.get());
    QVERIFY(QDir().mkpath(m_dir.filePath("card")));
    QVERIFY(gphoto->takeCamera("Directory Browse", "disk:" + m_dir.filePath("card")));
    QVERIFY(gphoto->initializeCamera());
    QVERIFY(gphoto->openCameraSession());
    gphoto->m_eventTimer->stop();
    sm()->m_currentCameraType = GPhoto;

    auto panel = std::make_unique<StopMotionController>();
    panel->resize(width, 640);
    const QImage shot = shootShownWindow(
        panel.get(), QDir(m_dir.path()), QString("stopmotion_buttons_%1.png").arg(width));
    QVERIFY(!shot.isNull());
    QVERIFY(panel->m_alwaysUseLiveViewImagesButton->isVisible());
    // The pages scroll up and down, never sideways: on every page a button
    // must stand between the panel's sides, and the bottom rows on it whole.
    const QList<QPushButton *> buttons = panel->findChildren<QPushButton *>();
    QVERIFY(buttons.contains(panel->m_alwaysUseLiveViewImagesButton));
    for (int page = 0; page < panel->m_tabBar->count(); ++page) {
    panel->m_tabBar->setCurrentIndex(page);
    QApplication::processEvents();
    shootShownWindow(panel.get(), QDir(m_dir.path()),
                     QString("stopmotion_buttons_%1_%2.png").arg(width).arg(page));
    for (QPushButton *button : buttons) {
      if (!button->isVisible()) continue;
      const QRect place(button->mapTo(panel.get(), QPoint(0, 0)), button->size());
      const bool bottomRow = button == panel->m_captureButton ||
                             button == panel->m_toggleLiveViewButton ||
                             button == panel->m_alwaysUseLiveViewImagesButton;
      const bool inside    = bottomRow ? panel->rect().contains(place)
                                       : place.left() >= 0 && place.right() < panel->width();
      QVERIFY2(inside,
               qPrintable(QString("%1 at %2,%3 %4x%5 on a panel %6 wide")
                              .arg(button->toolTip().isEmpty() ? button->text() : button->toolTip())
                              .arg(place.x())
                              .arg(place.y())
                              .arg(place.width())
                              .arg(place.height())
                              .arg(panel->width())));
    }
    }
    panel.reset();
    sm()->disconnectAllCameras();
    gphoto->closeAll();
    gphoto->m_sessionOpen = false;
    gphoto->setCalls(nullptr);
    sm()->m_currentCameraType = Web;
  }
};

QTEST_MAIN(TestStopMotionControllerShots)
#include "tst_gl_stopmotioncontroller_shots.moc"
