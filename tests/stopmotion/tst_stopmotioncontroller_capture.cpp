// The stop-motion panel's capture controls: each option, field and button
// goes to the engine and shows what the engine echoes back; the capture
// button's two modes and the time lapse's countdown. A recorded video stands
// in for the webcam.

#include "cellfixture.h"
#include "recordedwebcam.h"

#include "doublefield.h"
#include "filefield.h"
#include "formatsettingspopups.h"
#include "framenumberlineedit.h"
#include "intfield.h"
#include "intlineedit.h"
#include "levelnamelineedit.h"
#include "levelproperties.h"
#include "stopmotion.h"
#include "stopmotioncontroller.h"
#include "tframehandle.h"
#include "tiio.h"
#include "toutputproperties.h"
#include "tproperty.h"
#include "tsceneproperties.h"
#include "txshsimplelevel.h"
#include "webcam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <opencv2/videoio.hpp>

#include <functional>
#include <memory>

namespace {

// What the user does in a field: types the text over it and presses Return.
void typeInto(QWidget *field, const QString &text) {
  QLineEdit *edit = qobject_cast<QLineEdit *>(field);
  if (!edit) edit = field->findChild<QLineEdit *>();
  QVERIFY(edit);
  edit->selectAll();
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Return);
}

// The capture options: the check box, the engine's flag, its setter and the
// persistent variable, with the value that variable holds when checked.
struct CaptureOption {
  const char *name;
  QCheckBox *StopMotionController::*box;
  std::function<bool(StopMotion *)> flag;
  std::function<void(StopMotion *, bool)> set;
  const char *variable;
  int checkedValue;
};

const std::vector<CaptureOption> &captureOptions() {
  static const std::vector<CaptureOption> options = {
      {"place on xsheet", &StopMotionController::m_placeOnXSheetCB,
       [](StopMotion *sm) { return sm->m_placeOnXSheet; },
       [](StopMotion *sm, bool on) { sm->setPlaceOnXSheet(on); }, "StopMotionPlaceOnXSheet", 1},
      {"direct show: the state number kept", &StopMotionController::m_directShowCB,
       [](StopMotion *sm) { return sm->m_webcam->m_useDirectShow; },
       [](StopMotion *sm, bool on) { sm->m_webcam->setUseDirectShow(on ? 2 : 0); },
       "StopMotionUseDirectShow", 2},
      {"mjpg", &StopMotionController::m_useMjpgCB,
       [](StopMotion *sm) { return sm->m_webcam->m_useMjpg; },
       [](StopMotion *sm, bool on) { sm->m_webcam->setUseMjpg(on); }, "StopMotionUseMjpg", 1},
      {"numpad", &StopMotionController::m_useNumpadCB,
       [](StopMotion *sm) { return sm->m_useNumpadShortcuts; },
       [](StopMotion *sm, bool on) { sm->setUseNumpadShortcuts(on); }, "StopMotionUseNumpad", 1},
      {"draw beneath", &StopMotionController::m_drawBeneathCB,
       [](StopMotion *sm) { return sm->m_drawBeneathLevels; },
       [](StopMotion *sm, bool on) { sm->setDrawBeneathLevels(on); },
       "StopMotionDrawBeneathLevels", 1},
      {"live view on all frames", &StopMotionController::m_liveViewOnAllFramesCB,
       [](StopMotion *sm) { return sm->m_alwaysLiveView; },
       [](StopMotion *sm, bool on) { sm->setAlwaysLiveView(on); }, "StopMotionAlwaysLiveView", 1},
      {"play sound", &StopMotionController::m_playSound,
       [](StopMotion *sm) { return sm->m_playCaptureSound; },
       [](StopMotion *sm, bool on) { sm->setPlayCaptureSound(on); },
       "StopMotionPlayCaptureSound", 1},
  };
  return options;
}

}  // namespace

class TestStopMotionControllerCapture : public QObject {
  Q_OBJECT
  CellFixture f;
  QTemporaryDir m_dir;
  std::unique_ptr<StopMotionController> m_panel;

  static StopMotion *sm() { return StopMotion::instance(); }
  StopMotionController *panel() const { return m_panel.get(); }

  // The recorded video as webcam 0, live view on and its first frame shown.
  void startLiveView() {
    sm()->changeCameras(0, Web, 0);
    QVERIFY(sm()->toggleLiveView());
    sm()->m_timer->stop();
    sm()->onTimeout();
    QCOMPARE(sm()->m_liveViewStatus, int(StopMotion::LiveViewOpen));
  }

  // A timer's time is up: a single-shot one stops before it reports.
  static void fire(QTimer *timer) {
    if (timer->isSingleShot()) timer->stop();
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
  }

private slots:
  void initTestCase() {
    f.initProgram();
    Tiio::defineStd();
    QVERIFY(m_dir.isValid());
    const QString video = m_dir.filePath("camera.avi");
    QVERIFY(recordedwebcam::writeVideo(video, cv::Scalar(40, 90, 160), 20));
    QVERIFY(QDir().mkpath(m_dir.filePath("shots")));
    // One webcam is listed, so the panel's capture buttons are enabled.
    recordedwebcam::listWebcams({"Test Camera"});
    recordedwebcam::useVideo(video);
  }
  void cleanupTestCase() {
    sm()->disconnectAllCameras();
    Webcam::setCaptureOpener(Webcam::CaptureOpener());
    Webcam::setLister(Webcam::Lister());
    f.cleanupProgram();
  }
  void init() {
    Preferences::instance()->setValue(showFrameNumberWithLetters, false, false);
    f.newScene();
    sm()->setReviewTimeDSec(0);
    sm()->setPlayCaptureSound(false);
    sm()->setFilePath(m_dir.filePath("shots"));
    sm()->setFileType("jpg");
    m_panel.reset(new StopMotionController());
  }
  void cleanup() {
    sm()->stopInterval();
    sm()->disconnectAllCameras();
    m_panel.reset();
  }

  void optionsRoundTrip_data() {
    QTest::addColumn<int>("option");
    for (int i = 0; i < int(captureOptions().size()); ++i)
      QTest::newRow(captureOptions()[i].name) << i;
  }
  void optionsRoundTrip() {
    QFETCH(int, option);
    const CaptureOption &o = captureOptions()[option];
    QCheckBox *box         = panel()->*o.box;
    o.set(sm(), false);
    QVERIFY(!box->isChecked());

    box->setChecked(true);
    QVERIFY(o.flag(sm()));
    QCOMPARE(int(TEnv::IntVar(o.variable)), o.checkedValue);
    box->setChecked(false);
    QVERIFY(!o.flag(sm()));
    QCOMPARE(int(TEnv::IntVar(o.variable)), 0);

    // The engine changed elsewhere: the box follows.
    o.set(sm(), true);
    QVERIFY(box->isChecked());
    o.set(sm(), false);
    QVERIFY(!box->isChecked());
  }

  // Seconds on screen, tenths in the engine; the interval's echo is silent.
  void timesInTenths_data() {
    QTest::addColumn<bool>("interval");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("tenths");
    QTest::addColumn<int>("echoed");
    QTest::addColumn<double>("shown");
    QTest::newRow("review 2.5") << false << "2.5" << 25 << 37 << 3.7;
    QTest::newRow("review 0.7") << false << "0.7" << 7 << 100 << 10.0;
    QTest::newRow("interval 3") << true << "3" << 30 << 5 << 0.5;
    QTest::newRow("interval 0.1") << true << "0.1" << 1 << 600 << 60.0;
  }
  void timesInTenths() {
    QFETCH(bool, interval);
    QFETCH(QString, typed);
    QFETCH(int, tenths);
    QFETCH(int, echoed);
    QFETCH(double, shown);
    // The interval is set inside the time-lapse box, only while it is on.
    panel()->m_timerCB->setChecked(interval);
    RkGui::DoubleField *field =
        interval ? panel()->m_timerIntervalFld : panel()->m_postCaptureReviewFld;
    auto engine = [&] { return interval ? sm()->m_intervalDSec : sm()->m_reviewTimeDSec; };
    typeInto(field, typed);
    QCOMPARE(engine(), tenths);
    QCOMPARE(field->getValue(), typed.toDouble());
    QCOMPARE(int(TEnv::IntVar(interval ? "StopMotionIntervalDSec" : "StopMotionReviewDSec")),
             tenths);

    QSignalSpy edits(field, &RkGui::DoubleField::valueChanged);
    if (interval)
      sm()->setIntervalDSec(echoed);
    else
      sm()->setReviewTimeDSec(echoed);
    QCOMPARE(field->getValue(), shown);
    QCOMPARE(engine(), echoed);
    QCOMPARE(edits.count(), 0);
  }

  // Percent on screen, 0-255 in the engine, sent truncated and shown
  // rounded: what was set shows again, and sending it again changes nothing.
  void opacityDoesNotDrift_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("sent");
    QTest::newRow("100%") << "100" << 255;
    QTest::newRow("50%") << "50" << 127;
    QTest::newRow("1%") << "1" << 2;
    QTest::newRow("99%") << "99" << 252;
    QTest::newRow("0%") << "0" << 0;
  }
  void opacityDoesNotDrift() {
    QFETCH(QString, typed);
    QFETCH(int, sent);
    RkGui::IntField *field = panel()->m_onionOpacityFld;
    sm()->setOpacity(sent == 0 ? 255 : 0);
    typeInto(field, typed);
    QCOMPARE(sm()->m_opacity, sent);
    QCOMPARE(int(TEnv::IntVar("StopMotionOpacity")), sent);
    QCOMPARE(field->getValue(), typed.toInt());
    emit field->valueChanged(false);
    QCOMPARE(sm()->m_opacity, sent);
  }

  void opacityEcho_data() {
    QTest::addColumn<int>("opacity");
    QTest::addColumn<int>("percent");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("127") << 127 << 50;
    QTest::newRow("128") << 128 << 50;
    QTest::newRow("204") << 204 << 80;
    QTest::newRow("255") << 255 << 100;
  }
  void opacityEcho() {
    QFETCH(int, opacity);
    QFETCH(int, percent);
    QSignalSpy edits(panel()->m_onionOpacityFld, &RkGui::IntField::valueChanged);
    sm()->setOpacity(opacity);
    QCOMPARE(panel()->m_onionOpacityFld->getValue(), percent);
    QCOMPARE(edits.count(), 0);
    QCOMPARE(sm()->m_opacity, opacity);
  }

  // No raster capture level: nothing to subsample; a captured level's
  // subsampling is shown and edited.
  void subsampling() {
    RkGui::IntField *field = panel()->m_subsamplingFld;
    sm()->getSubsampling();
    QVERIFY(!field->isEnabled());
    QCOMPARE(field->getValue(), 1);

    startLiveView();
    sm()->captureImage();
    sm()->getSubsampling();
    QVERIFY(field->isEnabled());
    typeInto(field, "3");
    TXshSimpleLevel *level =
        f.m_scene->getLevelSet()->getLevel(sm()->m_levelName.toStdWString())->getSimpleLevel();
    QCOMPARE(level->getProperties()->getSubsampling(), 3);
    QCOMPARE(field->getValue(), 3);
  }

  // "Last Frame" goes back to capturing after the level's last frame.
  void lastFrameContinuesTheLevel() {
    startLiveView();
    sm()->captureImage();
    sm()->captureImage();
    const int next = sm()->m_frameNumber;
    QVERIFY(next > 1);
    sm()->setFrameNumber(1);
    QPushButton *last = nullptr;
    for (QPushButton *button : panel()->findChildren<QPushButton *>())
      if (button->text() == "Last Frame") last = button;
    QVERIFY(last);
    last->click();
    QCOMPARE(sm()->m_frameNumber, next);
    QCOMPARE(panel()->m_frameNumberEdit->getValue().getNumber(), next);
  }

  void frameNumber_data() {
    QTest::addColumn<bool>("letters");
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("previousEnabled");
    QTest::newRow("1") << false << 1 << "0001" << false;
    QTest::newRow("2") << false << 2 << "0002" << true;
    QTest::newRow("letters 125") << true << 125 << "012E" << true;
    QTest::newRow("letters 10") << true << 10 << "001" << false;
    QTest::newRow("letters 11") << true << 11 << "001A" << true;
  }
  void frameNumber() {
    QFETCH(bool, letters);
    QFETCH(int, engine);
    QFETCH(QString, shown);
    QFETCH(bool, previousEnabled);
    Preferences::instance()->setValue(showFrameNumberWithLetters, letters, false);
    sm()->setFrameNumber(engine);
    QCOMPARE(panel()->m_frameNumberEdit->text(), shown);
    QCOMPARE(panel()->m_previousFrameButton->isEnabled(), previousEnabled);
  }

  void typedFrameNumber_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("frame");
    QTest::newRow("plain") << "7" << 7;
    QTest::newRow("the letter is dropped") << "3b" << 3;
    // No frame 0: the field shows the engine's frame again.
    QTest::newRow("zero") << "0" << 5;
  }
  void typedFrameNumber() {
    QFETCH(QString, typed);
    QFETCH(int, frame);
    sm()->setFrameNumber(5);
    typeInto(panel()->m_frameNumberEdit, typed);
    QCOMPARE(sm()->m_frameNumber, frame);
    QCOMPARE(panel()->m_frameNumberEdit->getValue().getNumber(), frame);
  }

  // With letters the first frame is 10 ("001"): there is nothing before it.
  void noFrameBeforeTheFirstWithLetters() {
    Preferences::instance()->setValue(showFrameNumberWithLetters, true, false);
    sm()->setFrameNumber(20);
    panel()->m_previousFrameButton->click();
    const int afterClick = sm()->m_frameNumber;
    const bool enabled   = panel()->m_previousFrameButton->isEnabled();
    sm()->previousFrame();
    const int afterMore = sm()->m_frameNumber;
    Preferences::instance()->setValue(showFrameNumberWithLetters, false, false);
    QCOMPARE(afterClick, 10);
    QVERIFY(!enabled);
    QCOMPARE(afterMore, 10);
  }

  void frameButtons() {
    sm()->setFrameNumber(2);
    panel()->m_previousFrameButton->click();
    QCOMPARE(sm()->m_frameNumber, 1);
    QVERIFY(!panel()->m_previousFrameButton->isEnabled());
    panel()->onNextFrame();
    QCOMPARE(sm()->m_frameNumber, 2);
    QCOMPARE(panel()->m_frameNumberEdit->text(), QString("0002"));
  }

  void levelName() {
    typeInto(panel()->m_levelNameEdit, "Walk");
    QCOMPARE(sm()->m_levelName, QString("Walk"));
    sm()->setToNextNewLevel();
    QCOMPARE(panel()->m_levelNameEdit->text(), sm()->m_levelName);
    QVERIFY(sm()->m_levelName != "Walk");
  }

  // The row never goes below 1.
  void sceneRow() {
    QSignalSpy rows(sm(), &StopMotion::xSheetFrameNumberChanged);
    sm()->setXSheetFrameNumber(2);
    panel()->m_previousXSheetFrameButton->click();
    QCOMPARE(sm()->m_xSheetFrameNumber, 1);
    panel()->m_previousXSheetFrameButton->click();
    QCOMPARE(sm()->m_xSheetFrameNumber, 1);
    QCOMPARE(panel()->m_xSheetFrameNumberEdit->getValue(), 1);
    QCOMPARE(rows.count(), 2);

    panel()->onNextXSheetFrame();
    QCOMPARE(sm()->m_xSheetFrameNumber, 2);
    QCOMPARE(panel()->m_xSheetFrameNumberEdit->getValue(), 2);
    typeInto(panel()->m_xSheetFrameNumberEdit, "12");
    QCOMPARE(sm()->m_xSheetFrameNumber, 12);

    TApp::instance()->getCurrentFrame()->setFrame(6);
    panel()->m_setToCurrentXSheetFrameButton->click();
    QCOMPARE(sm()->m_xSheetFrameNumber, 7);
    QCOMPARE(panel()->m_xSheetFrameNumberEdit->getValue(), 7);
  }

  void exposeAndFileType() {
    panel()->m_captureFramesCombo->setCurrentIndex(2);
    QCOMPARE(sm()->m_captureNumberOfFrames, 3);
    sm()->setCaptureNumberOfFrames(8);
    QCOMPARE(panel()->m_captureFramesCombo->currentText(), QString("8s"));

    sm()->setFileType("tif");
    QCOMPARE(panel()->m_fileTypeCombo->currentText(), QString("tif"));
    panel()->m_fileTypeCombo->setCurrentIndex(1);
    emit panel()->m_fileTypeCombo->activated(1);
    QCOMPARE(sm()->m_fileType, QString("png"));

    typeInto(panel()->m_saveInFileFld, m_dir.filePath("elsewhere"));
    QCOMPARE(sm()->m_filePath, m_dir.filePath("elsewhere"));
    sm()->setFilePath("+stopmotion");
    QCOMPARE(panel()->m_saveInFileFld->getPath(), QString("+stopmotion"));
  }

  // "jpg" has no options; another type edits the scene's preview format
  // properties in a modal dialog.
  void formatOptions_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("shown");
    QTest::newRow("jpg") << "jpg" << 0;
    QTest::newRow("tif") << "tif" << 1;
    QTest::newRow("png") << "png" << 1;
  }
  void formatOptions() {
    QFETCH(QString, type);
    QFETCH(int, shown);
    sm()->setFileType(type);
    int seen = 0;
    QTimer closer;
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, [&] {
      for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *popup = qobject_cast<FormatSettingsPopup *>(w);
        if (!popup || !popup->isVisible()) continue;
        ++seen;
        QCOMPARE(popup->parentWidget(), panel());
        popup->findChild<QPushButton *>("closeButton")->click();
      }
    });
    closer.start();
    panel()->m_fileFormatOptionButton->click();
    QCOMPARE(seen, shown);
    // The writer's options, held by the scene for its next use.
    TOutputProperties *preview = f.m_scene->getProperties()->getPreviewProperties();
    QCOMPARE(preview->getFileFormatProperties(type.toStdString())->getPropertyCount() > 0,
             shown == 1);
  }

  void frameInfoLabel() {
    startLiveView();
    sm()->setFrameNumber(1);
    sm()->refreshFrameInfo();
    QVERIFY(!sm()->m_frameInfoText.isEmpty());
    QLabel *label = panel()->m_frameInfoLabel;
    QCOMPARE(label->text(), sm()->m_frameInfoText);
    QCOMPARE(label->toolTip(), sm()->m_frameInfoToolTip);
    QCOMPARE(label->styleSheet(), "QLabel{color: " + sm()->m_infoColorName + ";}" +
                                      QString(42, ' ') + "QLabel QWidget{ color: black;}");
  }

  void liveViewButtons() {
    panel()->m_toggleLiveViewButton->click();
    QCOMPARE(f.messages(), QStringList{"No camera selected."});
    sm()->changeCameras(0, Web, 0);
    panel()->m_toggleLiveViewButton->click();
    QCOMPARE(panel()->m_toggleLiveViewButton->text(), QString("Stop Live View"));
    panel()->m_toggleLiveViewButton->click();
    QCOMPARE(panel()->m_toggleLiveViewButton->text(), QString("Start Live View"));

    const bool before = sm()->m_alwaysUseLiveViewImages;
    panel()->m_alwaysUseLiveViewImagesButton->click();
    QCOMPARE(sm()->m_alwaysUseLiveViewImages, !before);
    QCOMPARE(panel()->m_alwaysUseLiveViewImagesButton->isChecked(), !before);
    sm()->toggleAlwaysUseLiveViewImages();
    QCOMPARE(panel()->m_alwaysUseLiveViewImagesButton->isChecked(), before);
  }

  // During a capture the button is disabled, unless a time lapse runs: it
  // must stay pressable to stop it. The test-shot button is disabled in both.
  void captureButtonDuringCapture_data() {
    QTest::addColumn<bool>("timeLapse");
    QTest::newRow("single capture") << false;
    QTest::newRow("time lapse") << true;
  }
  void captureButtonDuringCapture() {
    QFETCH(bool, timeLapse);
    startLiveView();
    bool captureEnabled = true, testEnabled = true;
    int captures = 0;
    connect(sm(), &StopMotion::captureStarted, panel(), [&] {
      ++captures;
      captureEnabled = panel()->m_captureButton->isEnabled();
      testEnabled    = panel()->m_settingsTakeTestButton->isEnabled();
    });
    if (timeLapse) {
      panel()->m_timerCB->setChecked(true);
      typeInto(panel()->m_timerIntervalFld, "1");
      panel()->m_captureButton->click();
      fire(sm()->m_intervalTimer);
    } else
      panel()->m_captureButton->click();
    QCOMPARE(captures, 1);
    QCOMPARE(captureEnabled, timeLapse);
    QVERIFY(!testEnabled);
    QVERIFY(panel()->m_captureButton->isEnabled());
    QVERIFY(panel()->m_settingsTakeTestButton->isEnabled());
  }

  // The capture button's modes: plain "Capture", or the time lapse's
  // start, stop and countdown.
  void timeLapse() {
    QPushButton *button = panel()->m_captureButton;
    QVERIFY(!button->isCheckable());
    panel()->m_timerCB->setChecked(true);
    QVERIFY(sm()->m_isTimeLapse);
    QVERIFY(button->isCheckable());
    QCOMPARE(button->text(), QString("Start Capturing"));

    startLiveView();
    typeInto(panel()->m_timerIntervalFld, "3");
    button->click();
    QVERIFY(sm()->m_intervalStarted);
    QCOMPARE(button->text(), QString("Stop Capturing"));
    QVERIFY(button->isChecked());
    QVERIFY(!panel()->m_timerCB->isEnabled());
    QVERIFY(!panel()->m_timerIntervalFld->isEnabled());

    // Whole seconds left, plus one: a 3-second wait counts 3, 2, 1.
    QTimer *interval = sm()->m_intervalTimer;
    for (int ms : {3000, 2950, 1999, 1000, 1}) {
      interval->start(ms);
      const int before = interval->remainingTime();
      fire(sm()->m_countdownTimer);
      const int after = interval->remainingTime();
      const int shown = button->text().toInt();
      QVERIFY2(shown <= before / 1000 + 1 && shown >= after / 1000 + 1, qPrintable(button->text()));
    }
    interval->stop();
    fire(sm()->m_countdownTimer);
    QCOMPARE(button->text(), QString("0"));

    button->click();
    QVERIFY(!sm()->m_intervalStarted);
    QVERIFY(!sm()->m_countdownTimer->isActive());
    QCOMPARE(button->text(), QString("Start Capturing"));
    QVERIFY(!button->isChecked());
    QVERIFY(panel()->m_timerCB->isEnabled());
    QVERIFY(panel()->m_timerIntervalFld->isEnabled());

    panel()->m_timerCB->setChecked(false);
    QVERIFY(!sm()->m_isTimeLapse);
    QVERIFY(!button->isCheckable());
    QCOMPARE(button->text(), QString("Capture"));
  }

  // Return in a field commits the field and presses nothing else; over the
  // rest of the panel it is Capture, or the time lapse's start.
  void returnInAFieldCapturesNothing_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("timeLapse");
    for (bool timeLapse : {false, true}) {
      const char *mode = timeLapse ? "time lapse" : "single capture";
      for (const char *field : {"level name", "frame", "scene row", "opacity", "review time",
                                "interval"})
        if (timeLapse || QByteArray(field) != "interval")
          QTest::addRow("%s, %s", mode, field) << QString(field) << timeLapse;
    }
  }
  void returnInAFieldCapturesNothing() {
    QFETCH(QString, field);
    QFETCH(bool, timeLapse);
    startLiveView();
    panel()->m_timerCB->setChecked(timeLapse);
    const QMap<QString, QWidget *> fields{{"level name", panel()->m_levelNameEdit},
                                          {"frame", panel()->m_frameNumberEdit},
                                          {"scene row", panel()->m_xSheetFrameNumberEdit},
                                          {"opacity", panel()->m_onionOpacityFld},
                                          {"review time", panel()->m_postCaptureReviewFld},
                                          {"interval", panel()->m_timerIntervalFld}};
    QWidget *widget = fields.value(field);
    QVERIFY(widget && widget->isEnabled());
    QSignalSpy pressed(panel()->m_captureButton, &QPushButton::pressed);
    QLineEdit *edit = qobject_cast<QLineEdit *>(widget);
    if (!edit) edit = widget->findChild<QLineEdit *>();
    QVERIFY(edit);
    QSignalSpy committed(edit, &QLineEdit::editingFinished);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(committed.count(), 1);
    QCOMPARE(pressed.count(), 0);
    QVERIFY(!sm()->m_intervalStarted);

    QTest::keyClick(panel(), Qt::Key_Return);
    QCOMPARE(pressed.count(), 1);
  }

  // Live view closed while a time lapse runs: the next interval refuses
  // the capture and the time lapse stops.
  void timeLapseWithoutLiveView() {
    startLiveView();
    panel()->m_timerCB->setChecked(true);
    panel()->m_captureButton->click();
    QVERIFY(sm()->m_intervalStarted);
    panel()->m_toggleLiveViewButton->click();
    QCOMPARE(sm()->m_liveViewStatus, int(StopMotion::LiveViewClosed));
    fire(sm()->m_intervalTimer);
    QCOMPARE(f.messages(), QStringList{"Please start live view before using time lapse."});
    QVERIFY(!sm()->m_intervalStarted);
    QVERIFY(!sm()->m_intervalTimer->isActive());
    QCOMPARE(panel()->m_captureButton->text(), QString("Start Capturing"));
    QVERIFY(!panel()->m_captureButton->isChecked());
    QVERIFY(panel()->m_timerCB->isEnabled());
  }
};

QTEST_MAIN(TestStopMotionControllerCapture)
#include "tst_stopmotioncontroller_capture.moc"
