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
  }
  void cleanupTestCase() { f.cleanupProgram(); }
  void init() {
    f.newScene();
    m_fake  = new ScriptedGPhoto;
    m_panel = new StopMotionController;
  }
  void cleanup() {
    delete m_panel;
    m_panel = nullptr;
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
};

QTEST_MAIN(TestStopMotionControllerDslr)
#include "tst_stopmotioncontroller_dslr.moc"
