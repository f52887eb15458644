// What the application object takes from the preferences and settings when
// it is built: each is read once, so this program sets them before the first
// use of the object.

#include "tapp.h"

#include "kravoscene.h"
#include "preferences.h"
#include "tcamera.h"
#include "tscenehandle.h"

#include "dialogs.h"

#include "tenv.h"
#include "traster.h"
#include "tunit.h"

#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class AppStartupTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
    Preferences *prefs = Preferences::instance();
    QVERIFY(prefs->setValue(rasterOptimizedMemory, true, false));
    QVERIFY(prefs->setValue(autosaveEnabled, true, false));
    QVERIFY(prefs->setValue(autosavePeriod, 3, false));
    TEnv::IntVar("CanHideTitleBarsWhenLocked") = 0;
    TEnv::IntVar("ShowTitleBarsWhenLocked")    = 0;
    QVERIFY(!TBigMemoryManager::instance()->isActive());
    TApp::instance()->init();
  }

  void cleanupTestCase() {
    TBigMemoryManager::instance()->shutdown();
    TEnv::setProfileDir(QString());
  }

  void autosaveRunsFromTheStart() {
    QTimer *timer = TApp::instance()->getAutosaveTimer();
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 3 * 60000);
  }

  void bigMemoryManagerIsOn() {
    QVERIFY(TBigMemoryManager::instance()->isActive());
    QVERIFY(TBigMemoryManager::instance()->getPoolSize() > 0);
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
  }

  void titleBarsShownWhenTheyMayNotHide() {
    QVERIFY(!TApp::instance()->getCanHideTitleBars());
    QVERIFY(TApp::instance()->getShowTitleBars());
  }

  // The camera measures follow the current scene's camera.
  void cameraMeasuresReadTheCurrentCamera() {
    TCamera *camera = TApp::instance()->getCurrentScene()->getScene()->getCurrentCamera();
    camera->setSize(TDimensionD(12.5, 7));
    QCOMPARE(TMeasureManager::instance()->getCameraSize(), 12.5);
    auto *other = new KravoScene();
    other->getCurrentCamera()->setSize(TDimensionD(4, 3));
    TApp::instance()->getCurrentScene()->setScene(other);
    QCOMPARE(TMeasureManager::instance()->getCameraSize(), 4.0);
  }

  // A length typed in pixels is that many dots of the current camera, on the
  // axis of its measure; the camera's size shows as its resolution.
  void pixelsAreTheCurrentCameraDots_data() {
    QTest::addColumn<QSize>("resolution");  // of a 16 x 9 inch camera
    QTest::newRow("120 dpi") << QSize(1920, 1080);
    QTest::newRow("72 dpi") << QSize(1152, 648);
    QTest::newRow("72 x 96 dpi") << QSize(1152, 864);
  }
  void pixelsAreTheCurrentCameraDots() {
    QFETCH(QSize, resolution);
    Preferences *prefs = Preferences::instance();
    // Chosen as in the preferences, which make pixels the current units.
    for (const char *units : {"inch", "pixel"}) {
      QVERIFY(prefs->setValue(linearUnits, QString(units), false));
      QVERIFY(prefs->setValue(cameraUnits, QString(units), false));
    }
    auto *scene = new KravoScene();
    TCamera *camera = scene->getCurrentCamera();
    camera->setSize(TDimensionD(16, 9));
    camera->setRes(TDimension(resolution.width(), resolution.height()));
    TApp::instance()->getCurrentScene()->setScene(scene);
    const TPointD dpi = camera->getDpi();

    for (const char *name : {"length", "length.x", "level.lx", "camera.lx", "length.y",
                             "level.ly", "canvas.ly", "camera.ly"}) {
      const QString measure(name);
      const bool vertical = measure.endsWith(".y") || measure.endsWith("ly");
      const double cameraDpi = vertical ? dpi.y : dpi.x;
      const TUnit *unit = TMeasureManager::instance()->get(name)->getCurrentUnit();
      QVERIFY2(unit->getDefaultExtension() == L"pixel", name);
      QCOMPARE(unit->convertFrom(100) * cameraDpi, 100.0);
      QCOMPARE(unit->convertTo(100 / cameraDpi), 100.0);
    }
    const TUnit *width  = TMeasureManager::instance()->get("camera.lx")->getCurrentUnit();
    const TUnit *height = TMeasureManager::instance()->get("camera.ly")->getCurrentUnit();
    QCOMPARE(width->convertTo(camera->getSize().lx), double(resolution.width()));
    QCOMPARE(height->convertTo(camera->getSize().ly), double(resolution.height()));

    // An edited camera moves the pixels at once.
    camera->setRes(TDimension(resolution.width() / 2, resolution.height() / 2));
    QCOMPARE(width->convertTo(16), double(resolution.width() / 2));
  }
};

QTEST_GUILESS_MAIN(AppStartupTest)
#include "tst_app_startup.moc"
