// The stop-motion panel's Light and Motion pages: the blackout and the three
// screens go to the screen-light object and follow it back, the light test
// ends on its own timer, and the port choice opens or closes the serial port.
// Three screens are simulated; the port is one end of a socat pseudo-terminal.

#include "cellfixture.h"

#include "colorfield.h"
#include "stopmotion.h"
#include "stopmotioncontroller.h"
#include "stopmotionlight.h"
#include "stopmotionserial.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

class TestStopMotionControllerLights : public QObject {
  Q_OBJECT
  CellFixture f;
  QTemporaryDir m_dir;
  QProcess m_socat;
  std::unique_ptr<StopMotionController> m_panel;

  static StopMotion *sm() { return StopMotion::instance(); }
  static StopMotionLight *light() { return sm()->m_light; }
  StopMotionController *panel() const { return m_panel.get(); }
  QString port() const { return m_dir.filePath("motion"); }

  QGroupBox *screenBox(int n) const {
    return n == 1 ? panel()->m_screen1Box : n == 2 ? panel()->m_screen2Box : panel()->m_screen3Box;
  }
  RkGui::ColorField *colorField(int n) const {
    return n == 1 ? panel()->m_screen1ColorFld
                  : n == 2 ? panel()->m_screen2ColorFld : panel()->m_screen3ColorFld;
  }
  static bool usesScreen(int n) {
    return n == 1 ? light()->m_useScreen1Overlay
                  : n == 2 ? light()->m_useScreen2Overlay : light()->m_useScreen3Overlay;
  }
  static void setUseScreen(int n, bool on) {
    n == 1 ? light()->setScreen1UseOverlay(on)
           : n == 2 ? light()->setScreen2UseOverlay(on) : light()->setScreen3UseOverlay(on);
  }

private slots:
  void initTestCase() {
    qRegisterMetaType<TPixel32>();
    f.initProgram();
    QVERIFY(m_dir.isValid());
    // Before the engine exists: it counts the screens once.
    StopMotionLight::setScreenLister(
        [] { return QList<QRect>{{0, 0, 160, 90}, {160, 0, 160, 90}, {320, 0, 160, 90}}; });
    m_socat.start("socat", {"pty,raw,echo=0,link=" + port(),
                            "pty,raw,echo=0,link=" + m_dir.filePath("device")});
    QVERIFY(m_socat.waitForStarted());
    QTRY_VERIFY(QFile::exists(port()) && QFile::exists(m_dir.filePath("device")));
    const QString path = port();
    StopMotionSerial::setPortLister([path] { return QStringList{path}; });
    QCOMPARE(light()->m_screenCount, 3);
  }
  void cleanupTestCase() {
    sm()->m_serial->setSerialPort(QString());
    StopMotionSerial::setPortLister(StopMotionSerial::PortLister());
    StopMotionLight::setScreenLister(StopMotionLight::ScreenLister());
    m_socat.kill();
    m_socat.waitForFinished();
    f.cleanupProgram();
  }
  void init() {
    f.newScene();
    light()->setBlackCapture(false);
    for (int n = 1; n <= 3; ++n) setUseScreen(n, false);
    light()->setShowSceneOn1(false);
    light()->setShowSceneOn2(false);
    light()->setShowSceneOn3(false);
    m_panel.reset(new StopMotionController());
  }
  void cleanup() {
    light()->hideOverlays();
    m_panel.reset();
  }

  // Blackout covers every screen: their boxes are disabled and "Test" can
  // show it; without blackout "Test" needs a screen in use.
  void blackout_data() {
    QTest::addColumn<int>("screen");  // checked first; 0: none
    QTest::addColumn<bool>("blackout");
    QTest::addColumn<bool>("testEnabled");
    QTest::newRow("blackout") << 0 << true << true;
    QTest::newRow("blackout over screen 3") << 3 << true << true;
    QTest::newRow("unchecked, no screen") << 0 << false << false;
    QTest::newRow("unchecked, screen 2") << 2 << false << true;
  }
  void blackout() {
    QFETCH(int, screen);
    QFETCH(bool, blackout);
    QFETCH(bool, testEnabled);
    if (screen) screenBox(screen)->setChecked(true);
    panel()->m_blackScreenForCapture->setChecked(true);
    if (!blackout) panel()->m_blackScreenForCapture->setChecked(false);
    QCOMPARE(light()->m_blackCapture, blackout);
    QCOMPARE(int(TEnv::IntVar("StopMotionBlackCapture")), blackout ? 1 : 0);
    for (int n = 1; n <= 3; ++n) QCOMPARE(screenBox(n)->isEnabled(), !blackout);
    QCOMPARE(panel()->m_testLightsButton->isEnabled(), testEnabled);

    // The light's own change shows without going round again.
    QSignalSpy states(panel()->m_blackScreenForCapture, &QCheckBox::stateChanged);
    light()->setBlackCapture(!blackout);
    QCOMPARE(panel()->m_blackScreenForCapture->isChecked(), !blackout);
    QCOMPARE(states.count(), 0);
    for (int n = 1; n <= 3; ++n) QCOMPARE(screenBox(n)->isEnabled(), blackout);
  }

  // A panel opened with no screen in use and no blackout greys "Test"; one
  // opened over a screen in use shows it ticked and "Test" ready.
  void testNeedsAScreenFromTheStart_data() {
    QTest::addColumn<int>("screen");  // in use before the panel opens; 0: none
    QTest::newRow("none") << 0;
    QTest::newRow("screen 2") << 2;
  }
  void testNeedsAScreenFromTheStart() {
    QFETCH(int, screen);
    if (screen) setUseScreen(screen, true);
    m_panel.reset(new StopMotionController());
    QCOMPARE(panel()->m_testLightsButton->isEnabled(), screen != 0);
    for (int n = 1; n <= 3; ++n) QCOMPARE(screenBox(n)->isChecked(), n == screen);
  }

  void screenRoundTrip_data() {
    QTest::addColumn<int>("screen");
    QTest::newRow("1") << 1;
    QTest::newRow("2") << 2;
    QTest::newRow("3") << 3;
  }
  void screenRoundTrip() {
    QFETCH(int, screen);
    QGroupBox *box = screenBox(screen);
    box->setChecked(true);
    QVERIFY(usesScreen(screen));
    QVERIFY(panel()->m_testLightsButton->isEnabled());
    for (int n = 1; n <= 3; ++n) QCOMPARE(usesScreen(n), n == screen);

    QSignalSpy toggles(box, &QGroupBox::toggled);
    setUseScreen(screen, false);
    QVERIFY(!box->isChecked());
    QCOMPARE(toggles.count(), 0);
    QVERIFY(!panel()->m_testLightsButton->isEnabled());
  }

  void sceneInsteadOfColour() {
    for (int n = 1; n <= 3; ++n) screenBox(n)->setChecked(true);
    panel()->m_showScene2->setChecked(true);
    QVERIFY(light()->m_showSceneOn2);
    QVERIFY(!light()->m_showSceneOn1 && !light()->m_showSceneOn3);
    for (int n = 1; n <= 3; ++n) QCOMPARE(colorField(n)->isEnabled(), n != 2);
    light()->setShowSceneOn2(false);
    QVERIFY(!panel()->m_showScene2->isChecked());
    QVERIFY(colorField(2)->isEnabled());
  }

  // The light follows a drag; the light's own colour shows silently.
  void colours() {
    const TPixel32 orange(255, 128, 0), blue(0, 0, 255);
    emit colorField(2)->colorChanged(orange, true);
    QCOMPARE(light()->m_screen2Color, orange);
    QCOMPARE(colorField(2)->getColor(), orange);
    emit colorField(2)->colorChanged(blue, false);
    QCOMPARE(light()->m_screen2Color, blue);

    QSignalSpy edits(colorField(3), &RkGui::ColorField::colorChanged);
    light()->setScreen3Color(orange);
    QCOMPARE(colorField(3)->getColor(), orange);
    QCOMPARE(edits.count(), 0);
  }

  // "Test" shows the lights; its single-shot timer hides them 2 s later,
  // and pressing again starts the 2 s over.
  void testLights() {
    screenBox(2)->setChecked(true);
    QTimer *timer = panel()->m_lightTestTimer;
    panel()->m_testLightsButton->click();
    QVERIFY(light()->m_shown);
    QVERIFY(light()->window(2)->isVisible());
    QVERIFY(timer->isActive());
    QVERIFY(timer->isSingleShot());
    QCOMPARE(timer->interval(), 2000);

    timer->stop();
    panel()->m_testLightsButton->click();
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 2000);

    timer->stop();
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    QVERIFY(!light()->window(2)->isVisible());
  }

  void motionPort() {
    QComboBox *combo = panel()->m_controlDeviceCombo;
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QString("No Device"));
    QCOMPARE(combo->itemText(1), port());
    combo->setCurrentIndex(1);
    QVERIFY(sm()->m_serial->isOpen());
    combo->setCurrentIndex(0);
    QVERIFY(!sm()->m_serial->isOpen());
  }
};

QTEST_MAIN(TestStopMotionControllerLights)
#include "tst_stopmotioncontroller_lights.moc"
