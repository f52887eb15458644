// libgphoto2 runs for real: detection with no camera, its log reaching the
// event log window, and the directory camera on a folder of the test taking
// the place of a camera that then reports it was lost.

#include "cellfixture.h"

#include "gphotocam.h"
#include "gphotoeventlogpopup.h"
#include "stopmotion.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QTemporaryDir>

class TestGPhotoCam : public QObject {
  Q_OBJECT
  CellFixture f;
  QTemporaryDir m_dir;
  GPhotoEventLogPopup *m_log = nullptr;

private slots:
  void initTestCase() {
    f.initProgram();
    QVERIFY(m_dir.isValid());
    StopMotion::instance();
    m_log = new GPhotoEventLogPopup();
  }
  void cleanupTestCase() {
    GPhotoEventLogManager::instance()->setGPhotoEventLogPopup(nullptr);
    delete m_log;
    GPhotoCam::instance()->closeAll();
    f.cleanupProgram();
  }
  void init() {
    f.newScene();
    m_log->onClearButtonPressed();
    m_log->m_lastMsg.clear();
    gp_crit_error = false;
  }

  void noCameraIsFound() {
    GPhotoCam *camera = GPhotoCam::instance();
    QCOMPARE(camera->getCameraCount(), 0);
    QVERIFY(camera->getCameraName(0).isNull());
    QVERIFY(!camera->getCamera(0));
    QVERIFY(!camera->releaseCamera());
  }

  void criticalErrors_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("critical");
    QTest::addColumn<QString>("line");
    QTest::newRow("claim interface") << int(GP_LOG_ERROR) << "Could not claim interface" << true
                                     << "[GP_ERROR]: CRITICAL!  encountered: Could not claim "
                                        "interface";
    QTest::newRow("no such device") << int(GP_LOG_ERROR) << "No such device (x)" << true
                                    << "[GP_ERROR]: CRITICAL!  encountered: No such device (x)";
    QTest::newRow("other error") << int(GP_LOG_ERROR) << "Bad parameters" << false
                                 << "[GP_ERROR]: Bad parameters";
    QTest::newRow("debug never") << int(GP_LOG_DEBUG) << "Could not claim interface" << false
                                 << "";
  }
  void criticalErrors() {
    QFETCH(int, level);
    QFETCH(QString, message);
    QFETCH(bool, critical);
    QFETCH(QString, line);
    gp_log(GPLogLevel(level), "test", "%s", message.toUtf8().constData());
    QCOMPARE(gp_crit_error, critical);
    QCOMPARE(m_log->logText(), line);
  }

  void lostCameraIsReleasedAtTheNextTick() {
    GPhotoCam *camera = GPhotoCam::instance();
    QVERIFY(camera->takeCamera("Directory Browse", "disk:" + m_dir.path()));
    QVERIFY(camera->initializeCamera());
    QVERIFY(camera->openCameraSession());
    StopMotion::instance()->m_currentCameraType = GPhoto;
    QSignalSpy changed(camera, &GPhotoCam::gphotoCameraChanged);
    camera->m_eventTimer->stop();
    camera->onTimeout();  // a quiet camera: nothing happens
    QVERIFY(camera->hasCamera());
    gp_log(GP_LOG_ERROR, "test", "Could not claim interface");
    camera->onTimeout();
    QVERIFY(!camera->hasCamera());
    QVERIFY(!camera->m_sessionOpen);
    QVERIFY(!gp_crit_error);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), QString());
    QCOMPARE(StopMotion::instance()->m_currentCameraType, None);
    QCOMPARE(f.messages(), QStringList{"A CRITICAL error was encountered with the camera:\n\n"
                                       "'Could not claim interface'\n\nCamera has been "
                                       "disconnected and may need to be restarted."});
  }

  void repeatedLinesFold() {
    m_log->m_kinds[GPDebug]->setChecked(true);
    for (int i = 0; i < 3; ++i) GPhotoEventLogManager::instance()->addEventMessage(GPDebug, "ping");
    QCOMPARE(m_log->logText(), QString("[GP_DEBUG]: ping [x3]"));
    m_log->m_kinds[GPDebug]->setChecked(false);
  }

  void filters() {
    QCOMPARE(m_log->m_msgTypeCount, 2);
    m_log->m_kinds[GPEvent]->setChecked(false);
    GPhotoEventLogManager::instance()->addEventMessage(GPEvent, "shutter");
    QCOMPARE(m_log->logText(), QString());
    m_log->m_toggleAllOnOff->setChecked(true);  // one kind on: all on
    QCOMPARE(m_log->m_msgTypeCount, 3);
    for (QCheckBox *box : m_log->m_kinds) QVERIFY(box->isChecked());
    m_log->onToggleAllOnOff();  // all on: all off
    QCOMPARE(m_log->m_msgTypeCount, 0);
    m_log->m_kinds[GPEvent]->setChecked(true);
    m_log->m_kinds[GPError]->setChecked(true);
    QVERIFY(!m_log->m_toggleAllOnOff->isChecked());
  }

  void windowShowsTheLog() {
    gp_log(GP_LOG_ERROR, "test", "Could not claim interface");
    GPhotoEventLogManager::instance()->addEventMessage(GPEvent, "UNKNOWN EVENT (no data)");
    m_log->resize(640, 300);
    m_log->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_log));
    QVERIFY(!m_log->grab().isNull());
    QCOMPARE(m_log->windowTitle(), QString("GPhoto Event Log"));
    QCOMPARE(m_log->logText(), QString("[GP_ERROR]: CRITICAL!  encountered: Could not claim "
                                       "interface\n[GP_EVENT]: UNKNOWN EVENT (no data)"));
    m_log->hide();  // hiding pauses a running log
    QVERIFY(!m_log->m_logging);
    m_log->onPauseButtonPressed();
  }

  void pausedLogDropsLines() {
    m_log->onPauseButtonPressed();
    GPhotoEventLogManager::instance()->addEventMessage(GPError, "lost");
    m_log->onPauseButtonPressed();
    QCOMPARE(m_log->logText(),
             QString("*** Event logging paused ***\n*** Event logging resumed ***"));
  }
};

QTEST_MAIN(TestGPhotoCam)
#include "tst_gphotocam.moc"
