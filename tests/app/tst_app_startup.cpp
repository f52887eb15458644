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
};

QTEST_GUILESS_MAIN(AppStartupTest)
#include "tst_app_startup.moc"
