// The stop-motion panel's frame: what a new panel shows and copies from the
// engine, its wheel guard, its keys, what showing and hiding it does, page
// selection and the level name field.

#include "cellfixture.h"

#include "colorfield.h"
#include "doublefield.h"
#include "intfield.h"
#include "levelnamelineedit.h"
#include "stopmotion.h"
#include "stopmotioncontroller.h"
#include "stopmotionlight.h"
#include "tabbar.h"
#include "tenv.h"
#include "tframehandle.h"
#include "tiio.h"
#include "webcam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QWheelEvent>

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

  // Every connection is made, and the first page is the Controls page.
  void builds() {
    auto panel = makePanel();
    QVERIFY2(g_connectWarnings.isEmpty(), qPrintable(g_connectWarnings.join("\n")));
    QCOMPARE(panel->m_tabBar->count(), 6);
    QCOMPARE(panel->m_tabBar->objectName(), QString("StopMotionTabBar"));
    QCOMPARE(panel->m_stackedChooser->count(), 7);
    QCOMPARE(pageOf(panel.get()), panel->m_mainControlsPage);
    QCOMPARE(panel->m_captureFramesCombo->count(), 8);
    QCOMPARE(panel->m_fileTypeCombo->currentText(), QString("jpg"));
    QVERIFY(panel->m_controlDeviceCombo->count() >= 1);
    QCOMPARE(panel->m_controlDeviceCombo->itemText(0), QString("No Device"));
  }
};

QTEST_MAIN(TestStopMotionControllerFrame)
#include "tst_stopmotioncontroller_frame.moc"
