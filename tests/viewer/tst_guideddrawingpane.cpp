// The guided-drawing pane: the three guided-drawing preferences it shows and
// writes, the controls it enables per guide type, the toggle command it keeps
// in step, and the announcements of other writers it follows.

#include "companionpanefixture.h"

#include "tscenehandle.h"
#include "vectorguideddrawingpane.h"
#include "viewercommands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// The controls that only work with one guide frame, by object name.
const char *const kSingleGuideControls[] = {
    "MI_SelectPrevGuideStroke", "MI_SelectNextGuideStroke", "MI_SelectBothGuideStrokes",
    "AutoInbetween",            "InterpolationTypeCombo",   "MI_TweenGuideStrokes",
    "MI_TweenGuideStrokeToSelected", "MI_SelectGuidesAndTweenMode",
    "MI_FlipNextGuideStroke",   "MI_FlipPrevGuideStroke"};

Preferences *prefs() { return Preferences::instance(); }

void storeGuided(int type, bool autoInbetween, int interpolation) {
  QVERIFY(prefs()->setValue(guidedDrawingType, type, false));
  QVERIFY(prefs()->setValue(guidedAutoInbetween, autoInbetween, false));
  QVERIFY(prefs()->setValue(guidedInterpolationType, interpolation, false));
}

}  // namespace

class GuidedDrawingPaneTest : public QObject {
  Q_OBJECT

  CompanionPaneFixture f;
  std::unique_ptr<VectorGuidedDrawingPane> m_pane;

  QComboBox *typeCombo() const { return m_pane->findChild<QComboBox *>("GuidedTypeCombo"); }
  QComboBox *interpolationCombo() const {
    return m_pane->findChild<QComboBox *>("InterpolationTypeCombo");
  }
  QCheckBox *autoInbetween() const { return m_pane->findChild<QCheckBox *>("AutoInbetween"); }
  QWidget *control(const char *name) const { return m_pane->findChild<QWidget *>(name); }
  static void announce(const QString &key) {
    CompanionPaneFixture::app()->getCurrentScene()->notifyPreferenceChanged(key);
  }

private slots:
  void initTestCase() {
    f.initProgram();
    // The toggle's handler is registered by the viewer's command file.
    QCOMPARE(ViewerCommands::guidedDrawingTypeFor(false, 2), 0);
  }
  void cleanupTestCase() {
    m_pane.reset();
    f.cleanupProgram();
  }
  void init() {
    storeGuided(0, false, 1);
    f.action("MI_VectorGuidedDrawing")->setChecked(false);
  }
  void cleanup() { m_pane.reset(); }

  void showsTheStoredSettingsAndWritesNothing() {
    storeGuided(2, true, 3);
    QFile::remove(prefs()->getFilePath());
    m_pane.reset(new VectorGuidedDrawingPane());
    QCOMPARE(m_pane->objectName(), QString("VectorGuidedDrawingToolbar"));
    QCOMPARE(typeCombo()->currentText(), QString("Farthest"));
    QVERIFY(autoInbetween()->isChecked());
    QCOMPARE(interpolationCombo()->currentText(), QString("Ease Out"));
    QVERIFY(!f.action("MI_VectorGuidedDrawing")->isChecked());
    QVERIFY(!QFile::exists(prefs()->getFilePath()));

    auto *selectAndTween = m_pane->findChild<QPushButton *>("MI_SelectGuidesAndTweenMode");
    QCOMPARE(selectAndTween->text(), QString("Select Guide Strokes && Tween Mode"));
    for (const char *id : {"MI_SelectPrevGuideStroke", "MI_SelectGuideStrokeReset",
                           "MI_TweenGuideStrokes", "MI_FlipPrevGuideStroke"}) {
      auto *b = m_pane->findChild<QPushButton *>(id);
      QVERIFY2(b, id);
      QCOMPARE(b->actions().value(0), f.action(id));
    }
  }

  void enablingByGuideType_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("Off") << 0 << false;
    QTest::newRow("Closest") << 1 << true;
    QTest::newRow("Farthest") << 2 << true;
    QTest::newRow("All") << 3 << false;
  }
  void enablingByGuideType() {
    QFETCH(int, type);
    QFETCH(bool, enabled);
    storeGuided(type == 1 ? 2 : 1, false, 1);
    m_pane.reset(new VectorGuidedDrawingPane());
    typeCombo()->setCurrentIndex(type);
    for (const char *name : kSingleGuideControls) {
      QVERIFY2(control(name), name);
      QVERIFY2(control(name)->isEnabled() == enabled, name);
    }
    QVERIFY(control("MI_SelectGuideStrokeReset")->isEnabled());
    QVERIFY(typeCombo()->isEnabled());
  }

  void choosingATypeStoresItAndSwitchesTheToggle_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("checked");
    QTest::newRow("Closest") << 1 << true;
    QTest::newRow("All") << 3 << true;
    QTest::newRow("Off") << 0 << false;
  }
  void choosingATypeStoresItAndSwitchesTheToggle() {
    QFETCH(int, type);
    QFETCH(bool, checked);
    storeGuided(type == 0 ? 2 : 0, false, 1);
    f.action("MI_VectorGuidedDrawing")->setChecked(!checked);
    m_pane.reset(new VectorGuidedDrawingPane());
    QSignalSpy announced(f.app()->getCurrentScene(), &TSceneHandle::preferenceChanged);
    typeCombo()->setCurrentIndex(type);
    QCOMPARE(prefs()->getIntValue(guidedDrawingType), type);
    QCOMPARE(f.action("MI_VectorGuidedDrawing")->isChecked(), checked);
    // Saved to the profile, and not announced: the pane is the writer.
    Preferences reread;
    QCOMPARE(reread.getIntValue(guidedDrawingType), type);
    QCOMPARE(announced.count(), 0);
  }

  void autoInbetweenAndInterpolationAreStored() {
    storeGuided(1, false, 1);
    m_pane.reset(new VectorGuidedDrawingPane());
    autoInbetween()->setChecked(true);
    QVERIFY(prefs()->getBoolValue(guidedAutoInbetween));
    interpolationCombo()->setCurrentIndex(3);
    QCOMPARE(prefs()->getIntValue(guidedInterpolationType), 4);
    interpolationCombo()->setCurrentIndex(0);
    QCOMPARE(prefs()->getIntValue(guidedInterpolationType), 1);
    autoInbetween()->setChecked(false);
    QVERIFY(!prefs()->getBoolValue(guidedAutoInbetween));
  }

  void theToggleCommandMovesTheType() {
    m_pane.reset(new VectorGuidedDrawingPane());
    QAction *toggle = f.action("MI_VectorGuidedDrawing");
    QVERIFY(toggle);
    toggle->setChecked(false);
    QVERIFY(CommandManager::instance()->execute("MI_VectorGuidedDrawing"));
    QVERIFY(toggle->isChecked());
    QCOMPARE(typeCombo()->currentText(), QString("Closest"));
    QVERIFY(control("MI_TweenGuideStrokes")->isEnabled());

    QVERIFY(CommandManager::instance()->execute("MI_VectorGuidedDrawing"));
    QVERIFY(!toggle->isChecked());
    QCOMPARE(typeCombo()->currentText(), QString("Off"));
    QVERIFY(!control("MI_TweenGuideStrokes")->isEnabled());
  }

  void followsItsOwnAnnouncementsOnly_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("autoInbetween");
    QTest::addColumn<QString>("interpolation");
    QTest::newRow("frame") << "GuidedDrawingFrame" << "Farthest" << false << "Linear";
    QTest::newRow("auto inbetween")
        << "GuidedDrawingAutoInbetween" << "Closest" << true << "Linear";
    QTest::newRow("interpolation")
        << "GuidedDrawingInterpolation" << "Closest" << false << "EaseIn/Out";
    QTest::newRow("other key") << "guidedDrawingFrame" << "Closest" << false << "Linear";
    QTest::newRow("empty key") << "" << "Closest" << false << "Linear";
  }
  void followsItsOwnAnnouncementsOnly() {
    QFETCH(QString, key);
    QFETCH(QString, type);
    QFETCH(bool, autoInbetween);
    QFETCH(QString, interpolation);
    storeGuided(1, false, 1);
    m_pane.reset(new VectorGuidedDrawingPane());
    // Another writer (the viewer's context menu) changes all three.
    storeGuided(2, true, 4);
    announce(key);
    QCOMPARE(typeCombo()->currentText(), type);
    QCOMPARE(this->autoInbetween()->isChecked(), autoInbetween);
    QCOMPARE(interpolationCombo()->currentText(), interpolation);
  }

  void hiddenPaneFollowsToo() {
    m_pane.reset(new VectorGuidedDrawingPane());
    m_pane->hide();
    QVERIFY(prefs()->setValue(guidedDrawingType, 3, false));
    announce("GuidedDrawingFrame");
    QCOMPARE(typeCombo()->currentText(), QString("All"));
    QVERIFY(!control("MI_SelectBothGuideStrokes")->isEnabled());
    QVERIFY(f.action("MI_VectorGuidedDrawing")->isChecked());
  }
};

QTEST_MAIN(GuidedDrawingPaneTest)
#include "tst_guideddrawingpane.moc"
