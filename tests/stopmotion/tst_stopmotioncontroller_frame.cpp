// The stop-motion panel's frame: what a new panel shows and copies from the
// engine, its wheel guard, its keys, what showing and hiding it does, page
// selection and the level name field.

#include "cellfixture.h"
#include "recordedwebcam.h"

#include "colorfield.h"
#include "doublefield.h"
#include "gphotocam.h"
#include "intfield.h"
#include "levelnamelineedit.h"
#include "pane.h"
#include "filefield.h"
#include "stopmotion.h"
#include "stopmotioncontroller.h"
#include "stopmotionsaveinfolderpopup.h"
#include "stopmotionlight.h"
#include "stopmotionpanels.h"
#include "tabbar.h"
#include "tapp.h"
#include "tenv.h"
#include "tframehandle.h"
#include "tiio.h"
#include "webcam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

namespace {

QStringList g_connectWarnings;
QtMessageHandler g_previousHandler = nullptr;

void collectConnectWarnings(QtMsgType type, const QMessageLogContext &context,
                            const QString &message) {
  if (message.contains("QObject::connect") || message.contains("connection failed"))
    g_connectWarnings << message;
  if (g_previousHandler) g_previousHandler(type, context, message);
}

}  // namespace

class TestStopMotionControllerFrame : public QObject {
  Q_OBJECT
  CellFixture f;
  QTemporaryDir m_dir;

  static StopMotion *sm() { return StopMotion::instance(); }

  std::unique_ptr<StopMotionController> makePanel() {
    g_connectWarnings.clear();
    g_previousHandler = qInstallMessageHandler(collectConnectWarnings);
    auto panel        = std::make_unique<StopMotionController>();
    qInstallMessageHandler(g_previousHandler);
    return panel;
  }

  static QWidget *pageOf(StopMotionController *panel) {
    auto *area = qobject_cast<QScrollArea *>(panel->m_stackedChooser->currentWidget());
    return area ? area->widget() : nullptr;
  }

private slots:
  void initTestCase() {
    qRegisterMetaType<TPixel32>();
    f.initProgram();
    Tiio::defineStd();
    QVERIFY(m_dir.isValid());
  }
  void cleanupTestCase() {
    sm()->disconnectAllCameras();
    f.cleanupProgram();
  }
  void init() {
    f.newScene();
    sm()->setFilePath(m_dir.filePath("shots"));
    sm()->m_light->m_screenCount = 1;
    sm()->m_light->m_blackCapture = false;
  }

  // Every connection is made, and the first page is the Controls page; a tab
  // shows its own page.
  void buildsAndSwitchesPages() {
    auto panel = makePanel();
    QVERIFY2(g_connectWarnings.isEmpty(), qPrintable(g_connectWarnings.join("\n")));
    QCOMPARE(panel->m_tabBar->count(), 7);
    QCOMPARE(panel->m_stackedChooser->count(), 7);
    QCOMPARE(pageOf(panel.get()), panel->m_mainControlsPage);
    QCOMPARE(panel->m_controlDeviceCombo->itemText(0), QString("No Device"));
    const QList<QFrame *> pages = {panel->m_mainControlsPage, panel->m_cameraSettingsPage,
                                   panel->m_optionsPage,      panel->m_lightPage,
                                   panel->m_testsPage,        panel->m_pathsPage,
                                   panel->m_motionPage};
    for (int tab = pages.size() - 1; tab >= 0; --tab) {
      panel->m_tabBar->setCurrentIndex(tab);
      QCOMPARE(pageOf(panel.get()), pages[tab]);
    }
  }

  // The room machinery's "StopMotionController" panel holds the panel.
  void panelFactoryBuildsThePanel() {
    installStopMotionPanels();
    std::unique_ptr<TPanel> pane(TPanelFactory::createPanel(nullptr, "StopMotionController"));
    QVERIFY(pane);
    QVERIFY(qobject_cast<StopMotionController *>(pane->widget()));
    QCOMPARE(pane->windowTitle(), QString("Stop Motion Controller"));
  }

  // The hidden save-in field's folder is chosen in its popup, which the
  // panel's button opens.
  void saveInButtonOpensThePopup() {
    auto panel   = makePanel();
    auto *button = panel->findChild<QPushButton *>("SaveInFolderButton");
    QVERIFY(button);
    bool shown = false;
    QTimer::singleShot(0, panel.get(), [&] {
      shown = panel->m_saveInFolderPopup->isVisible();
      panel->m_saveInFolderPopup->reject();
    });
    button->click();
    QVERIFY(shown);
    QCOMPARE(panel->m_saveInFileFld->getPath(), m_dir.filePath("shots"));
  }

  // The engine's signals reach the panel through the connections made when it
  // was built.
  void engineSignalsReachThePanel() {
    auto panel = makePanel();
    int infoRefreshes = 0;
    connect(sm(), &StopMotion::frameInfoTextChanged, panel.get(), [&] { ++infoRefreshes; });
    // Without a camera the engine has no information to give.
    const CameraType before   = sm()->m_currentCameraType;
    sm()->m_currentCameraType = Web;
    emit sm()->newDimensions();
    sm()->m_currentCameraType = before;
    QCOMPARE(infoRefreshes, 1);
  }

  void opacityShownInPercent_data() {
    QTest::addColumn<int>("opacity");
    QTest::addColumn<int>("shown");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("full") << 255 << 100;
    QTest::newRow("half") << 128 << 50;
    QTest::newRow("sent for 50") << 127 << 50;  // what the field sends for 50
  }
  void opacityShownInPercent() {
    QFETCH(int, opacity);
    QFETCH(int, shown);
    sm()->m_opacity = opacity;
    auto panel      = makePanel();
    QCOMPARE(panel->m_onionOpacityFld->getValue(), shown);
  }

  // The engine's times are tenths of a second, the fields show seconds.
  void timesShownInSeconds() {
    sm()->m_reviewTimeDSec = 15;
    sm()->m_intervalDSec   = 42;
    auto panel             = makePanel();
    QCOMPARE(panel->m_postCaptureReviewFld->getValue(), 1.5);
    QCOMPARE(panel->m_timerIntervalFld->getValue(), 4.2);
  }

  void screenBoxesFollowTheScreenCount_data() {
    QTest::addColumn<int>("screens");
    QTest::addColumn<bool>("blackout");
    QTest::newRow("one screen") << 1 << false;
    QTest::newRow("two screens") << 2 << false;
    QTest::newRow("three screens, blackout") << 3 << true;
  }
  void screenBoxesFollowTheScreenCount() {
    QFETCH(int, screens);
    QFETCH(bool, blackout);
    sm()->m_light->m_screenCount  = screens;
    sm()->m_light->m_blackCapture = blackout;
    auto panel                    = makePanel();
    panel->m_tabBar->setCurrentIndex(3);
    panel->show();
    const QList<QGroupBox *> boxes = {panel->m_screen1Box, panel->m_screen2Box,
                                      panel->m_screen3Box};
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(boxes[i]->isVisible(), i < screens);
      QCOMPARE(boxes[i]->isEnabled(), !blackout);
    }
    QCOMPARE(panel->m_blackScreenForCapture->isChecked(), blackout);
  }

  void calibrationSwitch() {
    TEnv::IntVar doCalibration("CamCapDoCalibration");
    doCalibration = 1;
    sm()->m_calibration.isEnabled = false;
    auto panel = makePanel();
    QVERIFY(panel->m_calibrationUI.groupBox->isChecked());
    QVERIFY(sm()->m_calibration.isEnabled);

    panel->m_calibrationUI.groupBox->setChecked(false);
    QCOMPARE(int(doCalibration), 0);
    QVERIFY(!sm()->m_calibration.isEnabled);
    panel->m_calibrationUI.groupBox->setChecked(true);
    QCOMPARE(int(doCalibration), 1);
    QVERIFY(sm()->m_calibration.isEnabled);

    doCalibration = 0;
    auto off      = makePanel();
    QVERIFY(!off->m_calibrationUI.groupBox->isChecked());
    QVERIFY(!sm()->m_calibration.isEnabled);
  }

  // Only the time lapse, the numpad and sound options and the review time
  // show, whatever camera is in use.
  void optionsPageRows() {
    auto panel = makePanel();
    panel->m_tabBar->setCurrentIndex(2);
    panel->show();
    for (QWidget *shown : std::initializer_list<QWidget *>{
             panel->m_timerCB, panel->m_useNumpadCB, panel->m_playSound,
             panel->m_postCaptureReviewFld})
      QVERIFY2(shown->isVisible(), qPrintable(shown->metaObject()->className()));
    const QList<QWidget *> hidden = {panel->m_placeOnXSheetCB, panel->m_drawBeneathCB,
                                     panel->m_liveViewOnAllFramesCB, panel->m_directShowCB,
                                     panel->m_useMjpgCB, panel->m_subsamplingFld};
    for (QWidget *widget : hidden) QVERIFY(!widget->isVisible());
    QCOMPARE(panel->m_useNumpadCB->toolTip().split('\n').size(), 15);
  }

  // The wheel over any combo box or slider of the panel changes nothing.
  void wheelChangesNoSetting() {
    auto panel = makePanel();
    panel->show();
    QList<QWidget *> guarded;
    for (QComboBox *combo : panel->findChildren<QComboBox *>()) {
      QSignalBlocker blocker(combo);
      while (combo->count() < 3) combo->addItem(QString::number(combo->count()));
      combo->setCurrentIndex(1);
      guarded << combo;
    }
    for (QSlider *slider : panel->findChildren<QSlider *>()) {
      QSignalBlocker blocker(slider);
      slider->setValue((slider->minimum() + slider->maximum()) / 2);
      guarded << slider;
    }
    QVERIFY(guarded.size() > 20);
    for (QWidget *widget : guarded) {
      QCOMPARE(widget->focusPolicy(), Qt::StrongFocus);
      auto value = [widget] {
        auto *combo = qobject_cast<QComboBox *>(widget);
        return combo ? combo->currentIndex() : qobject_cast<QSlider *>(widget)->value();
      };
      const int before = value();
      for (int delta : {120, -120}) {
        QWheelEvent wheel(QPointF(2, 2), widget->mapToGlobal(QPoint(2, 2)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(widget, &wheel);
        QCOMPARE(value(), before);
      }
    }
  }

  // Left and Up step back a frame, Right and Down forward; Home and End go to
  // the ends; other keys travel on.
  void keysStepTheFrame_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("frame");
    QTest::newRow("left") << int(Qt::Key_Left) << 4;
    QTest::newRow("up") << int(Qt::Key_Up) << 4;
    QTest::newRow("right") << int(Qt::Key_Right) << 6;
    QTest::newRow("down") << int(Qt::Key_Down) << 6;
    QTest::newRow("escape") << int(Qt::Key_Escape) << 5;
    QTest::newRow("a letter") << int(Qt::Key_A) << 5;
  }
  void keysStepTheFrame() {
    QFETCH(int, key);
    QFETCH(int, frame);
    auto panel                = makePanel();
    TFrameHandle *frameHandle = TApp::instance()->getCurrentFrame();
    frameHandle->setFrame(5);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(panel.get(), &press);
    QCOMPARE(frameHandle->getFrame(), frame);
    QCOMPARE(press.isAccepted(), frame != 5);
  }

  // Return (or Enter) over the panel presses Capture once.
  void returnCaptures_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("return") << int(Qt::Key_Return);
    QTest::newRow("enter") << int(Qt::Key_Enter);
  }
  void returnCaptures() {
    QFETCH(int, key);
    // With a webcam listed the Capture button is enabled.
    recordedwebcam::listWebcams({"Test Camera"});
    auto panel = makePanel();
    Webcam::setLister(Webcam::Lister());
    QVERIFY(panel->m_captureButton->isEnabled());
    panel->show();
    QSignalSpy clicked(panel->m_captureButton, &QPushButton::clicked);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(panel.get(), &press);
    QVERIFY(press.isAccepted());
    QTRY_COMPARE(clicked.count(), 1);
  }

  void showingPicksTheSettingsFrames_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("session");
    QTest::addColumn<bool>("dslr");
    QTest::addColumn<bool>("common");
    QTest::newRow("no camera") << int(None) << false << false << false;
    QTest::newRow("gphoto, session closed") << int(GPhoto) << false << false << false;
    QTest::newRow("gphoto, session open") << int(GPhoto) << true << true << true;
  }
  void showingPicksTheSettingsFrames() {
    QFETCH(int, type);
    QFETCH(bool, session);
    QFETCH(bool, dslr);
    QFETCH(bool, common);
    auto panel = makePanel();
    panel->m_tabBar->setCurrentIndex(1);
    panel->m_resolutionCombo->show();
    const CameraType before             = sm()->m_currentCameraType;
    sm()->m_currentCameraType           = CameraType(type);
    sm()->m_gphotocam->m_sessionOpen    = session;
    panel->show();
    sm()->m_currentCameraType        = before;
    sm()->m_gphotocam->m_sessionOpen = false;
    QCOMPARE(panel->m_dslrFrame->isVisible(), dslr);
    QCOMPARE(panel->m_alwaysUseLiveViewImagesButton->isVisible(), dslr);
    QCOMPARE(panel->m_commonFrame->isVisible(), common);
    QCOMPARE(panel->m_noCameraFrame->isVisible(), !common);
    QVERIFY(!panel->m_webcamFrame->isVisible());
    QVERIFY(panel->m_resolutionCombo->isHidden());
    QVERIFY(panel->m_resolutionLabel->isHidden());
  }

  // A webcam shows its own frame and the calibration frame, and leaves the
  // resolution controls as they were.
  void showingWithAWebcam() {
    auto panel = makePanel();
    panel->m_tabBar->setCurrentIndex(1);
    panel->m_resolutionCombo->show();
    panel->m_resolutionLabel->hide();
    const CameraType before   = sm()->m_currentCameraType;
    sm()->m_currentCameraType = Web;
    panel->show();
    sm()->m_currentCameraType = before;
    QVERIFY(panel->m_webcamFrame->isVisible());
    QVERIFY(panel->m_commonFrame->isVisible());
    QVERIFY(!panel->m_dslrFrame->isVisible());
    QVERIFY(!panel->m_noCameraFrame->isVisible());
    QVERIFY(!panel->m_alwaysUseLiveViewImagesButton->isVisible());
    QVERIFY(!panel->m_resolutionCombo->isHidden());
    QVERIFY(panel->m_resolutionLabel->isHidden());
  }

  // Hiding the panel stops a running time lapse and nothing else.
  void hidingStopsATimeLapse_data() {
    QTest::addColumn<bool>("timeLapse");
    QTest::newRow("time lapse") << true;
    QTest::newRow("no time lapse") << false;
  }
  void hidingStopsATimeLapse() {
    QFETCH(bool, timeLapse);
    auto panel = makePanel();
    panel->show();
    {
      QSignalBlocker timerBlocker(panel->m_timerCB);
      panel->m_timerCB->setChecked(timeLapse);
      QSignalBlocker buttonBlocker(panel->m_captureButton);
      panel->m_captureButton->setCheckable(true);
      panel->m_captureButton->setChecked(true);
    }
    panel->hide();
    QCOMPARE(panel->m_captureButton->isChecked(), !timeLapse);
  }

  // Test shots per row follow the panel's width; without shots nothing moves.
  void resizingCountsShotsPerRow() {
    auto panel                 = makePanel();
    panel->m_testsImagesPerRow = 7;
    auto resize                = [&panel](int width) {
      QResizeEvent event(QSize(width, 300), panel->size());
      QApplication::sendEvent(panel.get(), &event);
    };
    resize(500);
    QCOMPARE(panel->m_testsImagesPerRow, 7);

    panel->m_testImages << QPixmap(100, 60);
    panel->m_testFullResListVector << TFilePath(m_dir.filePath("A_Tests/A+0.jpg").toStdWString());
    panel->m_testTooltips << QString();
    resize(260);
    QCOMPARE(panel->m_testsImagesPerRow, 2);
    resize(129);
    QCOMPARE(panel->m_testsImagesPerRow, 0);
  }

  // The level name takes no full stop or slash, and reports an edit each
  // time editing ends with a name other than the one it had on focus-in.
  void levelNameField() {
    LevelNameLineEdit field;
    QCOMPARE(field.objectName(), QString("LargeSizedText"));
    QTest::keyClicks(&field, "A.b/c\\d:e");
    QCOMPARE(field.text(), QString("Abcde"));

    field.setText("A");
    QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(&field, &focusIn);
    QSignalSpy edited(&field, &LevelNameLineEdit::levelNameEdited);
    emit field.editingFinished();
    QCOMPARE(edited.count(), 0);
    field.setText("B");
    QTest::keyClick(&field, Qt::Key_Return);
    QTest::keyClick(&field, Qt::Key_Return);
    QCOMPARE(edited.count(), 2);
  }
};

QTEST_MAIN(TestStopMotionControllerFrame)
#include "tst_stopmotioncontroller_frame.moc"
