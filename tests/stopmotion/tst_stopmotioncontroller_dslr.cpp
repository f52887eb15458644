// The DSLR controls of the stop-motion panel against a scripted gphoto
// camera and a simulated Canon camera: lists and current values shown,
// choices sent, reports echoed without being sent back, focus steps and
// the focus-check buttons.

#include "cellfixture.h"

#include "canon.h"
#include "edsdksimulation.h"
#include "gphotocam.h"
#include "scriptedgphoto.h"
#include "stopmotion.h"
#include "stopmotioncontroller.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

namespace {

struct Span {
  int minimum, maximum, step;
  bool operator==(const Span &o) const {
    return minimum == o.minimum && maximum == o.maximum && step == o.step;
  }
};

Span spanOf(const QSlider *slider) {
  return {slider->minimum(), slider->maximum(), slider->singleStep()};
}

QStringList itemsOf(const QComboBox *combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

const QString greenBorder = "border:1px solid rgba(0, 255, 0, 255);";
const QString clearBorder = "border:1px solid rgba(0, 0, 0, 0);";

}  // namespace

Q_DECLARE_METATYPE(Span)

namespace QTest {
template <>
char *toString(const Span &span) {
  return qstrdup(QString("%1..%2 by %3")
                     .arg(span.minimum)
                     .arg(span.maximum)
                     .arg(span.step)
                     .toUtf8()
                     .constData());
}
}  // namespace QTest

class TestStopMotionControllerDslr : public QObject {
  Q_OBJECT
  CellFixture f;
  QTemporaryDir m_dir;
  ScriptedGPhoto *m_fake = nullptr;
  EdsSimCamera *m_sim    = nullptr;
  StopMotionController *m_panel = nullptr;

  GPhotoCam *gphoto() const { return GPhotoCam::instance(); }
  Canon *canon() const { return Canon::instance(); }
  StopMotion *sm() const { return StopMotion::instance(); }
  QString cameraDir() const { return m_dir.filePath("card"); }

  // A gphoto camera of that maker in session; its settings come from the
  // script. The default maker row names the settings "f-number",
  // "shutterspeed", "iso", "whitebalance", "colortemperature",
  // "imagequality", "imagesize", "exposurecompensation", "manualfocusdrive".
  void openGPhoto(const QString &maker = "Fujifilm") {
    m_fake->add("status", "manufacturer", GP_WIDGET_TEXT, maker);
    m_fake->add("status", "cameramodel", GP_WIDGET_TEXT, "body");
    gphoto()->setCalls(m_fake);
    QVERIFY(gphoto()->takeCamera("Directory Browse", "disk:" + cameraDir()));
    QVERIFY(gphoto()->initializeCamera());
    QVERIFY(gphoto()->openCameraSession());
    gphoto()->m_eventTimer->stop();
    sm()->m_currentCameraType = GPhoto;
  }
  ScriptedGPhoto::Setting *addRange(const QString &name, const QString &value, float bottom,
                                    float top, float step) {
    m_fake->add("settings", name, GP_WIDGET_RANGE, value);
    ScriptedGPhoto::Setting *s = m_fake->find(name);
    s->bottom                  = bottom;
    s->top                     = top;
    s->step                    = step;
    return s;
  }
  void addMenu(const QString &name, const QString &value, const QStringList &choices) {
    m_fake->add("settings", name, GP_WIDGET_MENU, value, choices);
  }

  // "menu:4,5.6,8" or "range:1,22,1" as the camera's setting of that name.
  void addSetting(const QString &name, const QString &shape, const QString &value) {
    const QString kind        = shape.section(':', 0, 0);
    const QStringList entries = shape.section(':', 1).split(',');
    if (kind == "range")
      addRange(name, value, entries[0].toFloat(), entries[1].toFloat(), entries[2].toFloat());
    else
      addMenu(name, value, entries);
  }
  QSlider *sliderOf(const QString &name) const {
    if (name == "shutterspeed") return m_panel->m_shutterSpeedSlider;
    if (name == "iso") return m_panel->m_isoSlider;
    if (name == "colortemperature") return m_panel->m_kelvinSlider;
    return m_panel->m_apertureSlider;
  }
  QLabel *labelOf(const QString &name) const {
    if (name == "shutterspeed") return m_panel->m_shutterSpeedLabel;
    if (name == "iso") return m_panel->m_isoLabel;
    if (name == "colortemperature") return m_panel->m_kelvinValueLabel;
    return m_panel->m_apertureLabel;
  }

  void selectCanon() {
    m_sim = EdsSimulation::addCamera("Canon EOS 5D");
    sm()->changeCameras(1, CanonDSLR, 0);
    QVERIFY(canon()->m_sessionOpen);
    canon()->m_eventTimer->stop();
    canon()->onTimeout();
    m_sim->calls.clear();
  }
  QStringList canonCalls() const {
    QStringList list;
    for (const std::string &call : m_sim->calls) list << QString::fromStdString(call);
    return list;
  }


private slots:
  void initTestCase() {
    f.initProgram();
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(cameraDir()));
    StopMotion::instance();
    // Built once: building the whole panel costs more than any test here.
    m_panel = new StopMotionController;
  }
  void cleanupTestCase() {
    delete m_panel;
    f.cleanupProgram();
  }
  void init() {
    f.newScene();
    m_fake = new ScriptedGPhoto;
    m_panel->onFocusCheckToggled(false);
    m_panel->onPickFocusCheckToggled(false);
  }
  void cleanup() {
    sm()->m_liveViewStatus = StopMotion::LiveViewClosed;
    for (auto *zoomed : {&gphoto()->m_zooming, &gphoto()->m_pickLiveViewZoom, &canon()->m_zooming,
                         &canon()->m_pickLiveViewZoom})
      *zoomed = false;
    gphoto()->m_liveViewZoom = 1;
    canon()->m_liveViewZoom  = 1;
    gphoto()->setLiveViewOffset(0);
    canon()->setLiveViewOffset(0);
    sm()->disconnectAllCameras();
    gphoto()->closeAll();
    gphoto()->m_sessionOpen = false;
    gphoto()->setCalls(nullptr);
    delete m_fake;
    m_fake = nullptr;
    canon()->closeAll();
    canon()->m_sessionOpen = false;
    canon()->m_canonIndex  = -1;
    EdsSimulation::reset();
    m_sim                     = nullptr;
    sm()->m_currentCameraType = None;
  }

  // The back-end says which lists are a range, whatever their length.
  void gphotoTellsRangesFromMenus_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("range");
    QTest::newRow("range") << int(GP_WIDGET_RANGE) << QStringList{"1", "22", "0.5"} << true;
    QTest::newRow("menu of three") << int(GP_WIDGET_MENU) << QStringList{"1", "22", "0.5"}
                                   << false;
    QTest::newRow("radio of three") << int(GP_WIDGET_RADIO) << QStringList{"4", "5.6", "8"}
                                    << false;
    QTest::newRow("no such setting") << -1 << QStringList() << false;
  }
  void gphotoTellsRangesFromMenus() {
    QFETCH(int, type);
    QFETCH(QStringList, options);
    QFETCH(bool, range);
    openGPhoto();
    GPhotoCam *cam = gphoto();
    // A range read before does not stick to what the camera offers now.
    addRange("f-number", "2", 1, 22, 0.5);
    QVERIFY(cam->getAvailableApertures());
    m_fake->settings.removeLast();
    if (type == GP_WIDGET_RANGE)
      addRange("f-number", "2", 1, 22, 0.5);
    else if (type >= 0)
      m_fake->add("settings", "f-number", CameraWidgetType(type), options[1], options);
    QVERIFY(cam->getAvailableApertures());
    QCOMPARE(cam->m_apertureOptions, options);
    QCOMPARE(cam->isRange(cam->m_configKeys.apertureKey), range);
    QVERIFY(!cam->isRange(nullptr));
  }
  // A menu of three choices is a list like any other; a range runs over
  // the camera's own values.
  void gphotoSlidersShowTheCamerasSetting_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("value");
    QTest::addColumn<Span>("span");
    QTest::addColumn<int>("position");
    QTest::newRow("menu of three") << "f-number" << "menu:4,5.6,8" << "8" << Span{0, 2, 1} << 2;
    QTest::newRow("range in whole steps")
        << "f-number" << "range:1,22,1" << "5" << Span{1, 22, 1} << 5;
    QTest::newRow("range in half steps reads whole numbers")
        << "f-number" << "range:3.5,22,0.5" << "4" << Span{0, 22, 0} << 4;
    QTest::newRow("same text twice: the later")
        << "f-number" << "menu:4,5.6,4,8" << "4" << Span{0, 3, 1} << 2;
    QTest::newRow("value not offered: the minimum")
        << "f-number" << "menu:4,5.6,8" << "11" << Span{0, 2, 1} << 0;
    QTest::newRow("shutter menu of three")
        << "shutterspeed" << "menu:1/30,1/60,1/125" << "1/60" << Span{0, 2, 1} << 1;
    QTest::newRow("iso menu of three") << "iso" << "menu:Auto,100,200" << "200" << Span{0, 2, 1}
                                       << 2;
    QTest::newRow("iso range") << "iso" << "range:100,6400,100" << "400" << Span{100, 6400, 100}
                               << 400;
  }
  void gphotoSlidersShowTheCamerasSetting() {
    QFETCH(QString, name);
    QFETCH(QString, shape);
    QFETCH(QString, value);
    QFETCH(Span, span);
    QFETCH(int, position);
    openGPhoto();
    addSetting(name, shape, value);
    m_panel->refreshOptionsLists();
    QSlider *slider = sliderOf(name);
    QVERIFY(slider->isEnabled());
    QCOMPARE(spanOf(slider), span);
    QCOMPARE(slider->value(), position);
    const QString prefix = name == "iso" ? "Iso: " : name == "f-number" ? "Aperture: "
                                                                        : "Shutter Speed: ";
    QCOMPARE(labelOf(name)->text(), prefix + value);
    QVERIFY(m_fake->calls.isEmpty());  // showing the camera's value never sends it back
  }

  void gphotoSlidersSendTheValueAtTheirPosition_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<int>("moveTo");
    QTest::addColumn<QString>("written");
    QTest::addColumn<Span>("span");
    QTest::newRow("menu of three") << "f-number" << "menu:4,5.6,8" << 2 << "8" << Span{0, 2, 1};
    QTest::newRow("range") << "f-number" << "range:1,22,1" << 11 << "11" << Span{1, 22, 1};
    QTest::newRow("iso menu of three") << "iso" << "menu:Auto,100,200" << 1 << "100"
                                       << Span{0, 2, 1};
    QTest::newRow("temperature range")
        << "colortemperature" << "range:2500,10000,100" << 5600 << "5600"
        << Span{2500, 10000, 100};
  }
  void gphotoSlidersSendTheValueAtTheirPosition() {
    QFETCH(QString, name);
    QFETCH(QString, shape);
    QFETCH(int, moveTo);
    QFETCH(QString, written);
    QFETCH(Span, span);
    openGPhoto();
    addMenu("whitebalance", "Color Temperature", {"Auto", "Color Temperature"});
    addSetting(name, shape, shape.section(':', 1).section(',', 0, 0));
    m_panel->refreshOptionsLists();
    m_fake->calls.clear();
    sliderOf(name)->setValue(moveTo);
    QCOMPARE(m_fake->calls, QStringList{"set " + name + "=" + written});
    QVERIFY(labelOf(name)->text().endsWith(": " + written));
    QCOMPARE(spanOf(sliderOf(name)), span);
    QCOMPARE(sliderOf(name)->value(), moveTo);
  }

  void gphotoReportsAreShownNotSentBack() {
    openGPhoto();
    addMenu("f-number", "4", {"4", "5.6", "8"});
    addMenu("imagequality", "Normal", {"Fine", "Normal"});
    m_panel->refreshOptionsLists();
    QCOMPARE(m_panel->m_imageQualityCombo->currentIndex(), 1);
    m_fake->calls.clear();
    m_fake->find("f-number")->value = "8";
    m_fake->events << qMakePair(GP_EVENT_UNKNOWN, QByteArray("PTP Property 5007 changed"));
    gphoto()->onTimeout();
    QCOMPARE(m_panel->m_apertureSlider->value(), 2);
    QCOMPARE(m_panel->m_apertureLabel->text(), QString("Aperture: 8"));
    // A reported value the list lacks: the camera's own value is shown.
    emit gphoto()->apertureChangedSignal("11");
    QCOMPARE(m_panel->m_apertureLabel->text(), QString("Aperture: 8"));
    QCOMPARE(m_panel->m_apertureSlider->value(), 2);
    // A combo box keeps its choice for a value it does not hold.
    m_fake->find("imagequality")->value = "Basic";
    emit gphoto()->imageQualityChangedSignal("Basic");
    QCOMPARE(m_panel->m_imageQualityCombo->currentIndex(), 1);
    m_fake->find("imagequality")->value = "Fine";
    emit gphoto()->imageQualityChangedSignal("ignored");
    QCOMPARE(m_panel->m_imageQualityCombo->currentIndex(), 0);
    QVERIFY(m_fake->calls.isEmpty());
  }

  void settingsTheCameraLacks() {
    openGPhoto();
    m_panel->refreshOptionsLists();
    QCOMPARE(m_panel->m_apertureLabel->text(), QString("Aperture: Auto"));
    QCOMPARE(m_panel->m_shutterSpeedLabel->text(), QString("Shutter Speed: Auto"));
    QCOMPARE(m_panel->m_isoLabel->text(), QString("Iso: Auto"));
    for (QSlider *slider : {m_panel->m_apertureSlider, m_panel->m_shutterSpeedSlider,
                            m_panel->m_isoSlider}) {
      QVERIFY(!slider->isEnabled());
      QCOMPARE(spanOf(slider), (Span{0, 0, 1}));
    }
    for (QComboBox *combo : {m_panel->m_imageQualityCombo, m_panel->m_exposureCombo,
                             m_panel->m_whiteBalanceCombo, m_panel->m_imageSizeCombo,
                             m_panel->m_pictureStyleCombo}) {
      QCOMPARE(itemsOf(combo), QStringList{"Disabled"});
      QVERIFY(!combo->isEnabled());
    }
    QVERIFY(m_panel->m_kelvinSlider->isHidden());
    QVERIFY(m_panel->m_kelvinValueLabel->isHidden());
    QVERIFY(!m_panel->m_manualFocusSlider->isEnabled());
    QVERIFY(m_fake->calls.isEmpty());
  }

  void withoutDslrEveryControlIsOff_data() {
    QTest::addColumn<int>("type");
    QTest::newRow("webcam") << int(Web);
    QTest::newRow("none") << int(None);
  }
  void withoutDslrEveryControlIsOff() {
    QFETCH(int, type);
    m_panel->m_exposureCombo->addItem("+1");
    sm()->m_currentCameraType = CameraType(type);
    m_panel->refreshOptionsLists();
    QCOMPARE(m_panel->m_exposureCombo->count(), 0);
    const QList<QWidget *> controls{
        m_panel->m_apertureSlider,    m_panel->m_shutterSpeedSlider, m_panel->m_isoSlider,
        m_panel->m_kelvinSlider,      m_panel->m_manualFocusSlider,  m_panel->m_exposureCombo,
        m_panel->m_whiteBalanceCombo, m_panel->m_imageQualityCombo,  m_panel->m_imageSizeCombo,
        m_panel->m_pictureStyleCombo};
    for (QWidget *control : controls)
      QVERIFY2(!control->isEnabled(), qPrintable(control->metaObject()->className()));
    // Focus steps and the focus check reach no camera.
    m_panel->m_focusFar2Button->click();
    m_panel->m_zoomButton->click();
    QVERIFY(!m_panel->m_zoomButton->isChecked());
  }

  void gphotoTemperatureFollowsTheWhiteBalance_data() {
    QTest::addColumn<QString>("whiteBalance");
    QTest::addColumn<bool>("shown");
    QTest::newRow("exact") << "Color Temperature" << true;
    QTest::newRow("lower case") << "color temperature" << true;
    QTest::newRow("among other words") << "Manual Color Temperature (K)" << true;
    QTest::newRow("other") << "Daylight" << false;
  }
  void gphotoTemperatureFollowsTheWhiteBalance() {
    QFETCH(QString, whiteBalance);
    QFETCH(bool, shown);
    openGPhoto();
    addMenu("whitebalance", whiteBalance, {"Auto", whiteBalance});
    addMenu("colortemperature", "5500", {"5000", "5500", "6000"});
    m_panel->refreshOptionsLists();
    QCOMPARE(!m_panel->m_kelvinSlider->isHidden(), shown);
    QCOMPARE(!m_panel->m_kelvinValueLabel->isHidden(), shown);
    QCOMPARE(m_panel->m_kelvinSlider->isEnabled(), shown);
    if (!shown) return;
    QCOMPARE(spanOf(m_panel->m_kelvinSlider), (Span{0, 2, 1}));
    QCOMPARE(m_panel->m_kelvinSlider->value(), 1);
    QCOMPARE(m_panel->m_kelvinValueLabel->text(), QString("Temperature: 5500"));
    // Leaving that white balance hides the slider once the camera reports it.
    m_fake->find("whitebalance")->value = "Auto";
    emit gphoto()->whiteBalanceChangedSignal("Auto");
    QVERIFY(m_panel->m_kelvinSlider->isHidden());
  }

  void canonTemperature_data() {
    QTest::addColumn<uint>("whiteBalance");
    QTest::addColumn<uint>("kelvin");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("position");
    QTest::newRow("5200") << 0x09u << 5200u << true << 24;
    QTest::newRow("5250 is not offered") << 0x09u << 5250u << true << 0;
    QTest::newRow("daylight") << 0x01u << 5200u << false << 0;
  }
  void canonTemperature() {
    QFETCH(uint, whiteBalance);
    QFETCH(uint, kelvin);
    QFETCH(bool, shown);
    QFETCH(int, position);
    selectCanon();
    m_sim->allowed[kEdsPropID_WhiteBalance] = {0x01, 0x09};
    m_sim->setUInt(kEdsPropID_WhiteBalance, whiteBalance);
    m_sim->setUInt(kEdsPropID_ColorTemperature, kelvin);
    m_panel->refreshOptionsLists();
    QCOMPARE(itemsOf(m_panel->m_imageSizeCombo), QStringList{"Disabled"});
    QVERIFY(!m_panel->m_imageSizeCombo->isEnabled());
    QCOMPARE(!m_panel->m_kelvinSlider->isHidden(), shown);
    QVERIFY(canonCalls().isEmpty());
    if (!shown) return;
    QCOMPARE(spanOf(m_panel->m_kelvinSlider), (Span{0, 72, 1}));
    QCOMPARE(m_panel->m_kelvinSlider->value(), position);
    QCOMPARE(m_panel->m_kelvinValueLabel->text(), "Temperature: " + QString::number(kelvin));
  }

  // The Canon back-end reports each write at once: the panel shows it
  // inside the change, without sending anything twice.
  void canonChangesEchoAtOnce() {
    selectCanon();
    m_sim->allowed[kEdsPropID_WhiteBalance] = {0x01, 0x09};
    m_sim->setUInt(kEdsPropID_WhiteBalance, 0x01);
    m_sim->allowed[kEdsPropID_Av]           = {0x20, 0x30};
    m_sim->setUInt(kEdsPropID_Av, 0x20);
    m_panel->refreshOptionsLists();
    QVERIFY(m_panel->m_kelvinSlider->isHidden());
    m_panel->m_whiteBalanceCombo->setCurrentText("Color Temperature");
    QVERIFY(!m_panel->m_kelvinSlider->isHidden());
    QCOMPARE(m_panel->m_whiteBalanceCombo->currentText(), QString("Color Temperature"));
    m_panel->m_apertureSlider->setValue(1);
    QCOMPARE(m_panel->m_apertureLabel->text(), QString("Aperture: 5.6"));
    QCOMPARE(canonCalls(), (QStringList{"set 0x106 0x9", "set 0x405 0x30"}));
  }

  void liveViewOffsetShiftsOnlyTheCamerasSpeed() {
    openGPhoto();
    addMenu("shutterspeed", "1/30", {"1/15", "1/30", "1/60", "1/125"});
    m_panel->refreshOptionsLists();
    m_fake->calls.clear();
    m_panel->m_liveViewCompensationSlider->setValue(-3);
    QCOMPARE(m_panel->m_liveViewCompensationLabel->text(), QString("Live View Offset: -3"));
    QCOMPARE(gphoto()->m_liveViewExposureOffset, -3);
    QCOMPARE(m_fake->calls, QStringList{"set shutterspeed=1/125"});
    QCOMPARE(m_panel->m_shutterSpeedLabel->text(), QString("Shutter Speed: 1/30"));
    // The camera's report of its live-view speed shows the user's speed.
    emit gphoto()->shutterSpeedChangedSignal("1/125");
    QCOMPARE(m_panel->m_shutterSpeedLabel->text(), QString("Shutter Speed: 1/30"));
    QCOMPARE(m_panel->m_shutterSpeedSlider->value(), 1);
    // A report of the offset moves the slider without sending it again.
    m_fake->calls.clear();
    gphoto()->setLiveViewOffset(2);
    QCOMPARE(m_panel->m_liveViewCompensationSlider->value(), 2);
    QCOMPARE(m_panel->m_liveViewCompensationLabel->text(), QString("Live View Offset: 2"));
    QVERIFY(m_fake->calls.isEmpty());
  }

  void focusStepsReachTheCamera_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("gphoto");
    QTest::addColumn<uint>("canon");
    QTest::newRow("<<<") << "<<<" << "Near 3" << uint(kEdsEvfDriveLens_Near3);
    QTest::newRow("<<") << "<<" << "Near 2" << uint(kEdsEvfDriveLens_Near2);
    QTest::newRow("<") << "<" << "Near 1" << uint(kEdsEvfDriveLens_Near1);
    QTest::newRow(">") << ">" << "Far 1" << uint(kEdsEvfDriveLens_Far1);
    QTest::newRow(">>") << ">>" << "Far 2" << uint(kEdsEvfDriveLens_Far2);
    QTest::newRow(">>>") << ">>>" << "Far 3" << uint(kEdsEvfDriveLens_Far3);
  }
  void focusStepsReachTheCamera() {
    QFETCH(QString, button);
    QFETCH(QString, gphoto);
    QFETCH(uint, canon);
    const QMap<QString, QPushButton *> buttons{
        {"<<<", m_panel->m_focusNear3Button}, {"<<", m_panel->m_focusNear2Button},
        {"<", m_panel->m_focusNearButton},    {">", m_panel->m_focusFarButton},
        {">>", m_panel->m_focusFar2Button},   {">>>", m_panel->m_focusFar3Button}};
    openGPhoto("Canon Inc.");
    addMenu("manualfocusdrive", "None",
            {"None", "Near 1", "Near 2", "Near 3", "Far 1", "Far 2", "Far 3"});
    buttons[button]->click();
    QCOMPARE(m_fake->calls, QStringList{"set manualfocusdrive=" + gphoto});
    sm()->disconnectAllCameras();
    selectCanon();
    buttons[button]->click();
    QCOMPARE(canonCalls(), QStringList{QString("command %1 0x%2")
                                           .arg(int(kEdsCameraCommand_DriveLensEvf))
                                           .arg(canon, 0, 16)});
  }

  void manualFocusSlider_data() {
    QTest::addColumn<QString>("maker");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<Span>("span");
    QTest::newRow("range") << "Fujifilm" << "range:-100,100,1" << true << Span{-100, 100, 1};
    QTest::newRow("menu of named steps") << "Fujifilm" << "menu:Near 1,None,Far 1" << true
                                         << Span{0, 0, 0};
    QTest::newRow("menu of three numbers") << "Fujifilm" << "menu:0,50,100" << true
                                           << Span{0, 0, 0};
    QTest::newRow("by Canon") << "Canon Inc." << "range:-100,100,1" << false << Span{0, 255, 1};
    QTest::newRow("canon in lower case")
        << "canon" << "range:-100,100,1" << true << Span{-100, 100, 1};
    QTest::newRow("no drive") << "Fujifilm" << "" << false << Span{0, 255, 1};
  }
  void manualFocusSlider() {
    QFETCH(QString, maker);
    QFETCH(QString, shape);
    QFETCH(bool, enabled);
    QFETCH(Span, span);
    openGPhoto(maker);
    if (!shape.isEmpty()) addSetting("manualfocusdrive", shape, "0");
    QSlider *slider = m_panel->m_manualFocusSlider;
    slider->setRange(0, 255);
    slider->setSingleStep(1);
    slider->setValue(0);
    m_panel->refreshOptionsLists();
    QCOMPARE(slider->isEnabled(), enabled);
    QCOMPARE(spanOf(slider), span);
    if (!shape.startsWith("range")) return;
    m_fake->calls.clear();
    slider->setValue(40);
    QCOMPARE(m_fake->calls,
             enabled ? QStringList{"set manualfocusdrive=40"} : QStringList());
  }

  void focusCheckButtonsShowTheCamerasState() {
    openGPhoto("Canon Inc.");
    addMenu("eoszoom", "1", {"1", "5"});
    QPushButton *check = m_panel->m_zoomButton, *pick = m_panel->m_pickZoomButton;
    // Live view off: the camera does nothing and the buttons stay off.
    check->click();
    QVERIFY(!check->isChecked());
    QVERIFY(m_fake->calls.isEmpty());
    sm()->m_liveViewStatus = StopMotion::LiveViewOpen;
    pick->click();
    QVERIFY(pick->isChecked());
    QCOMPARE(pick->styleSheet(), greenBorder);
    // Check while picking: picking ends first, then the view zooms.
    check->click();
    QVERIFY(!pick->isChecked());
    QCOMPARE(pick->styleSheet(), clearBorder);
    QVERIFY(check->isChecked());
    QCOMPARE(check->styleSheet(), greenBorder);
    QCOMPARE(m_fake->calls, QStringList{"set eoszoom=5"});
    // No picking while zoomed.
    pick->click();
    QVERIFY(!pick->isChecked());
    QCOMPARE(pick->styleSheet(), clearBorder);
    // The zoom command reaches the buttons through the camera's report.
    gphoto()->zoomLiveView();
    QVERIFY(!check->isChecked());
    QCOMPARE(check->styleSheet(), clearBorder);
    // A camera that cannot zoom leaves the button off.
    m_fake->settings.removeLast();
    check->click();
    QVERIFY(!check->isChecked());
  }
};

QTEST_MAIN(TestStopMotionControllerDslr)
#include "tst_stopmotioncontroller_dslr.moc"
