// The autosave timer and the decisions of each timeout; the title-bar state.

#include "tapp.h"

#include "documentcommands.h"

#include "kravoscene.h"
#include "preferences.h"
#include "tscenehandle.h"

#include "toolhandle.h"

#include "tenv.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

TApp *app() { return TApp::instance(); }
Preferences *prefs() { return Preferences::instance(); }

// Records the saves the autosave runs, as the kinds they stand for.
class RecordingSaves final : public DocumentCommands {
public:
  QList<int> *saves = nullptr;
  bool saveScene(int flags) override { return record(TApp::AutosaveScene, flags); }
  bool saveAll(int flags) override { return record(TApp::AutosaveAll, flags); }
  void saveNonSceneFiles() override { *saves << TApp::AutosaveNonSceneFiles; }

private:
  bool record(int kind, int flags) {
    // Every save of the timer says it is an autosave.
    *saves << (flags == AutoSaveFlag ? kind : -100);
    return true;
  }
};

}  // namespace

class AppAutosaveTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;
  QList<int> m_saves;
  RecordingSaves m_recorder;

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
    m_recorder.saves = &m_saves;
    DocumentCommands::install(&m_recorder);
    app()->init();
  }

  void init() {
    m_saves.clear();
    app()->getCurrentTool()->setToolBusy(false);
    app()->setSaveInProgress(false);
    app()->getCurrentScene()->setDirtyFlag(true);
    prefs()->setValue(autosaveSceneEnabled, true, false);
    prefs()->setValue(autosaveOtherFilesEnabled, true, false);
  }

  void cleanupTestCase() {
    DocumentCommands::install(nullptr);
    TEnv::setProfileDir(QString());
  }

  void timeoutDecides_data() {
    QTest::addColumn<bool>("dirty");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("saving");
    QTest::addColumn<bool>("sceneOn");
    QTest::addColumn<bool>("otherFilesOn");
    QTest::addColumn<int>("saved");  // the kind, -1 for none
    QTest::addColumn<bool>("suspended");
    QTest::newRow("everything") << true << false << false << true << true
                                << int(TApp::AutosaveAll) << false;
    QTest::newRow("scene only") << true << false << false << true << false
                                << int(TApp::AutosaveScene) << false;
    QTest::newRow("other files only") << true << false << false << false << true
                                      << int(TApp::AutosaveNonSceneFiles) << false;
    QTest::newRow("both kinds off") << true << false << false << false << false << -1 << false;
    QTest::newRow("clean scene") << false << true << false << true << true << -1 << false;
    QTest::newRow("drawing in progress") << true << true << false << true << true << -1 << true;
    QTest::newRow("a save is running") << true << false << true << true << true << -1 << false;
  }

  void timeoutDecides() {
    QFETCH(bool, dirty);
    QFETCH(bool, busy);
    QFETCH(bool, saving);
    QFETCH(bool, sceneOn);
    QFETCH(bool, otherFilesOn);
    QFETCH(int, saved);
    QFETCH(bool, suspended);
    app()->getCurrentScene()->setDirtyFlag(dirty);
    app()->getCurrentTool()->setToolBusy(busy);
    app()->setSaveInProgress(saving);
    prefs()->setValue(autosaveSceneEnabled, sceneOn, false);
    prefs()->setValue(autosaveOtherFilesEnabled, otherFilesOn, false);
    // What the timer does on timeout.
    QVERIFY(QMetaObject::invokeMethod(app()->getAutosaveTimer(), "timeout"));
    QCOMPARE(m_saves, saved < 0 ? QList<int>() : QList<int>{saved});
    QCOMPARE(app()->isAutosaveSuspended(), suspended);
    app()->getCurrentTool()->setToolBusy(false);
  }

  // The save held back by a stroke follows when the stroke ends, while
  // autosave is still on.
  void heldBackSaveFollowsTheStroke_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("saves");
    QTest::newRow("autosave on") << true << 1;
    QTest::newRow("autosave switched off meanwhile") << false << 0;
  }

  void heldBackSaveFollowsTheStroke() {
    QFETCH(bool, enabled);
    QFETCH(int, saves);
    prefs()->setValue(autosaveEnabled, true, false);
    app()->getCurrentTool()->setToolBusy(true);
    app()->autosave();
    QVERIFY(m_saves.isEmpty());
    prefs()->setValue(autosaveEnabled, enabled, false);
    app()->getCurrentTool()->setToolBusy(false);
    QCOMPARE(m_saves.size(), saves);
    QCOMPARE(app()->isAutosaveSuspended(), !enabled);
    app()->getCurrentTool()->setToolBusy(true);
    app()->getCurrentTool()->setToolBusy(false);
    QCOMPARE(m_saves.size(), saves);
    prefs()->setValue(autosaveEnabled, false, false);
  }

  void preferencesDriveTheTimer() {
    QTimer *timer = app()->getAutosaveTimer();
    prefs()->setValue(autosavePeriod, 7, false);
    prefs()->setValue(autosaveEnabled, true, false);
    QVERIFY(timer->isActive());
    QVERIFY(!timer->isSingleShot());
    QCOMPARE(timer->interval(), 7 * 60000);
    prefs()->setValue(autosavePeriod, 2, false);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 2 * 60000);
    prefs()->setValue(autosaveEnabled, false, false);
    QVERIFY(!timer->isActive());
  }

  void titleBars_data() {
    QTest::addColumn<bool>("canHide");
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("shown");
    QTest::newRow("hide when allowed") << true << false << false << false;
    QTest::newRow("show when allowed") << true << true << false << true;
    QTest::newRow("hide refused") << false << false << false << true;
    QTest::newRow("hide forced") << false << false << true << false;
  }

  void titleBars() {
    QFETCH(bool, canHide);
    QFETCH(bool, on);
    QFETCH(bool, force);
    QFETCH(bool, shown);
    app()->setCanHideTitleBars(canHide);
    QCOMPARE(int(TEnv::IntVar("CanHideTitleBarsWhenLocked")), canHide ? 1 : 0);
    QSignalSpy spy(app(), &TApp::showTitleBars);
    app()->sendShowTitleBars(on, force);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), shown);
    QCOMPARE(app()->getShowTitleBars(), shown);
    QCOMPARE(int(TEnv::IntVar("ShowTitleBarsWhenLocked")), shown ? 1 : 0);

    // The setter follows the same rule, without force and without a signal.
    app()->setShowTitleBars(!on);
    QCOMPARE(app()->getShowTitleBars(), canHide ? !on : true);
    QCOMPARE(spy.count(), 1);
    app()->setCanHideTitleBars(true);
  }
};

QTEST_GUILESS_MAIN(AppAutosaveTest)
#include "tst_app_autosave.moc"
