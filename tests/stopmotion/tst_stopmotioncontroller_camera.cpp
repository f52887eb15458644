// The stop-motion panel's camera choice: the list of webcams, Canon and
// gphoto cameras, switching between them, the controls each kind shows, and
// the webcam's picture controls and colour type.

#include "cellfixture.h"
#include "recordedwebcam.h"

#include "cameracapturelevelcontrol.h"
#include "canon.h"
#include "edsdksimulation.h"
#include "intlineedit.h"
#include "scriptedgphoto.h"
#include "stopmotion.h"
#include "stopmotioncontroller.h"
#include "stopmotionlight.h"
#include "tiio.h"
#include "webcam.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <opencv2/videoio.hpp>

#include <memory>

Q_DECLARE_METATYPE(CameraType)
Q_DECLARE_METATYPE(cv::Mat)

class TestStopMotionControllerCamera : public QObject {
  Q_OBJECT
  CellFixture f;
  QTemporaryDir m_dir;
  QString m_video;
  ScriptedGPhoto *m_gphoto = nullptr;

  static StopMotion *sm() { return StopMotion::instance(); }
  static Canon *canon() { return sm()->m_canon; }
  static GPhotoCam *gphoto() { return sm()->m_gphotocam; }

  static void listWebcams(const QStringList &descriptions) {
    recordedwebcam::listWebcams(descriptions);
  }
  static QStringList items(QComboBox *combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
    return texts;
  }
  // Shown on its page, whichever page is current (the panel is never shown).
  static bool shown(StopMotionController *panel, QWidget *w) {
    for (; w && w != panel && !qobject_cast<QStackedWidget *>(w->parentWidget());
         w = w->parentWidget())
      if (w->isHidden()) return false;
    return true;
  }

  // A gphoto camera of this maker, in session, as the engine's camera.
  void openGPhoto(const QString &maker) {
    m_gphoto = new ScriptedGPhoto;
    m_gphoto->add("status", "manufacturer", GP_WIDGET_TEXT, maker);
    m_gphoto->add("status", "cameramodel", GP_WIDGET_TEXT, "Model");
    m_gphoto->add("status", "batterylevel", GP_WIDGET_TEXT, "50%");
    m_gphoto->add("status", "Battery Level", GP_WIDGET_TEXT, "50%");  // other makers' key
    m_gphoto->add("capturesettings", "expprogram", GP_WIDGET_TEXT, "M");
    m_gphoto->add("capturesettings", "autoexposuremode", GP_WIDGET_TEXT, "Manual");
    gphoto()->setCalls(m_gphoto);
    QVERIFY(gphoto()->takeCamera("Directory Browse", "disk:" + m_dir.filePath("card")));
    QVERIFY(gphoto()->initializeCamera());
    QVERIFY(gphoto()->openCameraSession());
    gphoto()->m_eventTimer->stop();
    sm()->m_currentCameraType = GPhoto;
  }

private slots:
  void initTestCase() {
    qRegisterMetaType<cv::Mat>();
    f.initProgram();
    Tiio::defineStd();
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(m_dir.filePath("card")));
    m_video = m_dir.filePath("camera.avi");
    QVERIFY(recordedwebcam::writeVideo(m_video, cv::Scalar(90, 90, 90), 3));
  }
  void cleanupTestCase() { f.cleanupProgram(); }
  void init() {
    f.newScene();
    sm()->setFilePath(m_dir.filePath("shots"));
    sm()->m_light->m_screenCount = 1;
    // Every webcam is the recorded video: no device is ever opened.
    recordedwebcam::useVideo(m_video);
    listWebcams({});
  }
  void cleanup() {
    if (sm()->m_liveViewStatus > 0) sm()->toggleLiveView();
    sm()->disconnectAllCameras();
    sm()->m_webcam->m_colorMode = 0;
    Webcam::setLister(Webcam::Lister());
    Webcam::setCaptureOpener(Webcam::CaptureOpener());
    Webcam::setPropertyWatcher(Webcam::PropertyWatcher());
    canon()->closeAll();
    canon()->m_sessionOpen = false;
    canon()->m_canonIndex  = -1;
    EdsSimulation::reset();
    if (m_gphoto) {
      gphoto()->closeAll();
      gphoto()->m_sessionOpen = false;
      gphoto()->setCalls(nullptr);
      delete m_gphoto;
      m_gphoto = nullptr;
    }
  }

  void noCamera() {
    StopMotionController panel;
    QCOMPARE(items(panel.m_cameraListCombo), QStringList{"No camera detected."});
    QVERIFY(!panel.m_cameraListCombo->isEnabled());
    QVERIFY(!panel.m_captureButton->isEnabled());
    QVERIFY(!panel.m_toggleLiveViewButton->isEnabled());
    QCOMPARE(panel.m_toggleLiveViewButton->text(), QString("Start Live View"));
    QCOMPARE(panel.m_cameraSettingsLabel->text(), QString("No camera detected"));

    emit sm()->updateStopMotionControls();
    QVERIFY(shown(&panel, panel.m_noCameraFrame));
    for (QWidget *w : std::initializer_list<QWidget *>{panel.m_dslrFrame, panel.m_webcamFrame,
                                                       panel.m_commonFrame,
                                                       panel.m_resolutionCombo})
      QVERIFY(!shown(&panel, w));
    QLabel *hint = panel.m_noCameraFrame->findChild<QLabel *>();
    QVERIFY(hint);
    QCOMPARE(hint->text(), QString("Select a camera to change settings."));
  }

  // A push button without text shows a picture, checked or not: none is a
  // blank square with only a tool tip.
  void buttonsWithoutTextShowAPicture() {
    StopMotionController panel;
    int looked = 0;
    for (QPushButton *button : panel.findChildren<QPushButton *>()) {
      if (!button->text().isEmpty()) continue;
      ++looked;
      const QString name = button->toolTip() + " " + button->objectName();
      for (QIcon::State state : {QIcon::Off, QIcon::On}) {
        const QImage picture =
            button->icon().pixmap(button->iconSize(), QIcon::Normal, state).toImage();
        QVERIFY2(!picture.isNull(), qPrintable(name));
        bool painted = false;
        for (int y = 0; y < picture.height() && !painted; ++y)
          for (int x = 0; x < picture.width() && !painted; ++x)
            painted = qAlpha(picture.pixel(x, y)) > 0;
        QVERIFY2(painted, qPrintable(name));
      }
    }
    QVERIFY(looked > 0);
    QCOMPARE(panel.m_alwaysUseLiveViewImagesButton->toolTip(),
             QString("Show original live view images in timeline"));
    QVERIFY(panel.m_alwaysUseLiveViewImagesButton->text().isEmpty());
  }

  // Placeholder, webcams, then Canon cameras, each with its index in its group.
  void choosingFromTheList_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<CameraType>("type");
    QTest::addColumn<int>("index");
    QTest::newRow("placeholder: no camera") << 0 << None << -1;
    QTest::newRow("first webcam") << 1 << Web << 0;
    QTest::newRow("second webcam") << 2 << Web << 1;
    QTest::newRow("the Canon") << 3 << CanonDSLR << 0;
  }
  void choosingFromTheList() {
    QFETCH(int, item);
    QFETCH(CameraType, type);
    QFETCH(int, index);
    listWebcams({"Desk Cam", "Top Cam"});
    EdsSimulation::addCamera("Canon EOS 90D");
    StopMotionController panel;
    QComboBox *combo = panel.m_cameraListCombo;
    QCOMPARE(items(combo),
             (QStringList{"- Select camera -", "Desk Cam", "Top Cam", "Canon EOS 90D"}));
    QCOMPARE(combo->itemData(0), QVariant());
    QCOMPARE(combo->itemData(2).toInt(), 1);
    QCOMPARE(combo->itemData(3).toInt(), 0);
    QVERIFY(combo->isEnabled());
    QVERIFY(panel.m_captureButton->isEnabled());
    QVERIFY(!canon()->m_sessionOpen);  // opened only to read the name

    combo->setCurrentIndex(item);
    emit combo->activated(item);
    QCOMPARE(sm()->m_currentCameraType, type);
    QCOMPARE(sm()->m_currentCameraTypeIndex, index);
    QCOMPARE(combo->currentIndex(), item);
    QCOMPARE(shown(&panel, panel.m_noCameraFrame), type == None);
    QCOMPARE(shown(&panel, panel.m_webcamFrame), type == Web);
    QCOMPARE(shown(&panel, panel.m_dslrFrame), type == CanonDSLR);
    QCOMPARE(shown(&panel, panel.m_resolutionCombo), type == Web);
    QCOMPARE(shown(&panel, panel.m_alwaysUseLiveViewImagesButton), type == CanonDSLR);
    if (type == None) return;
    QCOMPARE(panel.m_cameraSettingsLabel->text(), combo->itemText(item));
    QVERIFY(shown(&panel, panel.m_commonFrame));
    if (type == Web) {
      QCOMPARE(panel.m_webcamLabel->text(), combo->itemText(item));
      QCOMPARE(sm()->m_webcam->m_webcamDeviceName, QString("/dev/test-video%1").arg(index));
      QCOMPARE(panel.m_resolutionCombo->count(), sm()->m_webcam->m_webcamResolutions.size());
      QCOMPARE(panel.m_resolutionCombo->currentText(),
               QString("%1 x %2")
                   .arg(sm()->m_webcam->m_webcamWidth)
                   .arg(sm()->m_webcam->m_webcamHeight));
    } else {
      QVERIFY(canon()->m_sessionOpen);
    }

    // A refresh keeps the camera in use selected.
    panel.refreshCameraListCalled();
    QCOMPARE(combo->currentIndex(), item);
    QCOMPARE(sm()->m_currentCameraType, type);
  }

  // Cameras came or went since the list was built: the choice is ignored.
  void staleListIsIgnored() {
    listWebcams({"Desk Cam"});
    StopMotionController panel;
    listWebcams({"Desk Cam", "Top Cam"});
    emit panel.m_cameraListCombo->activated(1);
    QCOMPARE(sm()->m_currentCameraType, None);
  }

  void sameNamesSelectTheFirst() {
    listWebcams({"Cam", "Cam"});
    StopMotionController panel;
    panel.refreshCameraList("Cam");
    QCOMPARE(panel.m_cameraListCombo->currentIndex(), 1);
  }

  // Listing the cameras reads every name but keeps the Canon in session held,
  // in session and selected.
  void rebuildKeepsTheCanonInSession_data() {
    QTest::addColumn<int>("chosen");
    QTest::newRow("first of two") << 0;
    QTest::newRow("second of two") << 1;
  }
  void rebuildKeepsTheCanonInSession() {
    QFETCH(int, chosen);
    const std::vector<EdsSimCamera *> cameras = {EdsSimulation::addCamera("Canon EOS 90D"),
                                                 EdsSimulation::addCamera("Canon EOS R6")};
    const QStringList listed = {"- Select camera -", "Canon EOS 90D", "Canon EOS R6"};
    StopMotionController panel;
    QComboBox *combo = panel.m_cameraListCombo;
    QCOMPARE(items(combo), listed);
    combo->setCurrentIndex(chosen + 1);
    emit combo->activated(chosen + 1);
    QVERIFY(canon()->m_sessionOpen);

    panel.refreshCameraListCalled();
    QCOMPARE(items(combo), listed);
    QCOMPARE(combo->currentIndex(), chosen + 1);
    QCOMPARE(sm()->m_currentCameraType, CanonDSLR);
    QVERIFY(canon()->m_sessionOpen);
    for (int i = 0; i < 2; ++i) QCOMPARE(cameras[i]->sessionOpen, i == chosen);
    // The camera held is the chosen one: only it answers without a session of its own.
    QCOMPARE(QString::fromStdString(canon()->getCameraName()), listed.at(chosen + 1));
    QCOMPARE(EdsSimulation::badReleases(), 0);
  }

  void dslrFocusControls_data() {
    QTest::addColumn<QString>("maker");
    QTest::addColumn<bool>("slider");
    QTest::addColumn<QString>("status");
    QTest::newRow("gphoto Nikon") << "Nikon Corporation" << true << "Mode: M - Battery: 50%";
    QTest::newRow("gphoto Canon") << "Canon Inc." << false << "Mode: Manual - Battery: 50%";
    QTest::newRow("maker case matters") << "CANON" << true << "Mode: M - Battery: 50%";
    QTest::newRow("Canon kit") << "" << false << "";
  }
  void dslrFocusControls() {
    QFETCH(QString, maker);
    QFETCH(bool, slider);
    QFETCH(QString, status);
    listWebcams({"Desk Cam"});
    StopMotionController panel;
    if (maker.isEmpty()) {
      EdsSimulation::addCamera("Canon EOS 90D");
      sm()->changeCameras(2, CanonDSLR, 0);
      QVERIFY(canon()->m_sessionOpen);
    } else
      openGPhoto(maker);
    emit sm()->updateStopMotionControls();
    QVERIFY(shown(&panel, panel.m_dslrFrame));
    QVERIFY(!shown(&panel, panel.m_webcamFrame));
    QCOMPARE(shown(&panel, panel.m_manualFocusSlider), slider);
    for (QPushButton *b : {panel.m_focusNearButton, panel.m_focusNear2Button,
                           panel.m_focusNear3Button, panel.m_focusFarButton,
                           panel.m_focusFar2Button, panel.m_focusFar3Button})
      QCOMPARE(shown(&panel, b), !slider);
    if (status.isEmpty()) return;
    panel.refreshMode();
    QVERIFY(shown(&panel, panel.m_cameraStatusLabel));
    QCOMPARE(panel.m_cameraStatusLabel->text(), status);
    QCOMPARE(panel.m_cameraModeLabel->text(), status.section(" - ", 0, 0));
  }

  // Focus goes up to the next tick, but never past 255.
  void webcamFocusSent_data() {
    QTest::addColumn<int>("slider");
    QTest::addColumn<int>("sent");
    QTest::newRow("0") << 0 << 5;
    QTest::newRow("12") << 12 << 15;
    QTest::newRow("249") << 249 << 250;
    QTest::newRow("252") << 252 << 255;
    QTest::newRow("255") << 255 << 255;
  }
  void webcamFocusSent() {
    QFETCH(int, slider);
    QFETCH(int, sent);
    listWebcams({"Desk Cam"});
    StopMotionController panel;
    emit panel.m_cameraListCombo->activated(1);
    QCOMPARE(sm()->m_currentCameraType, Web);
    QList<double> focus;
    Webcam::setPropertyWatcher([&focus](int property, double value) {
      if (property == cv::CAP_PROP_FOCUS) focus << value;
    });
    panel.m_webcamFocusSlider->setValue(slider == 0 ? 1 : 0);
    focus.clear();
    panel.m_webcamFocusSlider->setValue(slider);
    QCOMPARE(focus, QList<double>{double(sent)});
  }

  void colourTypeSetsTheLevelMode_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("threshold");
    QTest::newRow("Black & White") << 2 << true;
    QTest::newRow("Grayscale") << 1 << false;
    QTest::newRow("Color") << 0 << false;
  }
  void colourTypeSetsTheLevelMode() {
    QFETCH(int, index);
    QFETCH(bool, threshold);
    StopMotionController panel;
    QCOMPARE(panel.m_colorTypeCombo->itemText(index),
             (QStringList{"Color", "Grayscale", "Black & White"}).at(index));
    panel.m_colorTypeCombo->setCurrentIndex(index == 2 ? 1 : 2);
    panel.m_colorTypeCombo->setCurrentIndex(index);
    CameraCaptureLevelControl *control = panel.m_camCapLevelControl;
    QCOMPARE(control->m_histogram->mode() == CameraCaptureLevelHistogram::BlackAndWhite,
             threshold);
    QCOMPARE(control->m_thresholdFld->isVisibleTo(control), threshold);
    QCOMPARE(control->m_blackFld->isVisibleTo(control), !threshold);
    QCOMPARE(sm()->m_webcam->m_colorMode, index);
  }

  void webcamFramesReachTheHistogram() {
    StopMotionController panel;
    emit sm()->m_webcam->updateHistogram(cv::Mat(4, 4, CV_8UC4, cv::Scalar(60, 60, 60, 255)));
    QCOMPARE(panel.m_camCapLevelControl->m_histogram->m_histogramData[60], 50);
  }
};

QTEST_MAIN(TestStopMotionControllerCamera)
#include "tst_stopmotioncontroller_camera.moc"
