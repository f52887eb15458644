// The Cleanup Settings panel and its palette viewer on a real scene: the
// titles that follow the ".cln" file in use, edits written into the current
// parameters, greyscale's own brightness and contrast, what each line
// processing shows, the sharpness drag, Save without a folder, and the
// palette's "+" and "-".

#include "cleanupprofile.h"
#include "scanfixture.h"

#include "cleanuppanels.h"
#include "cleanuppaletteviewer.h"
#include "cleanupsettingsmodel.h"
#include "cleanupsettingspane.h"

#include "pane.h"
#include "tapp.h"

#include "dialogs.h"
#include "doublefield.h"
#include "filefield.h"
#include "intfield.h"

#include "kravoscene.h"
#include "palettecontroller.h"
#include "preferences.h"
#include "tcolumnhandle.h"
#include "tenv.h"
#include "tframehandle.h"
#include "tlevelset.h"
#include "tpalettehandle.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "tcleanupstyle.h"
#include "tpalette.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

CleanupParameters *current() { return CleanupSettingsModel::getCurrentParameters(); }
CleanupSettingsModel *model() { return CleanupSettingsModel::instance(); }
TPaletteHandle *cleanupPalette() {
  return TApp::instance()->getPaletteController()->getCurrentCleanupPalette();
}
TCleanupStyle *black() {
  return dynamic_cast<TCleanupStyle *>(current()->m_cleanupPalette->getStyle(1));
}

}  // namespace

class CleanupSettingsPaneTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  TFilePath m_folder;
  TPanel *m_panel                 = nullptr;
  CleanupSettingsPane *m_pane     = nullptr;

  template <class T>
  T *child(const char *name) const {
    return m_pane->findChild<T *>(name);
  }
  // What a user's choice in a combo does.
  void choose(const char *name, int index) {
    QComboBox *box = child<QComboBox>(name);
    box->setCurrentIndex(index);
    emit box->activated(index);
  }

private slots:
  void initTestCase() {
    QVERIFY(setUpCleanupProfile(m_dir));
    m_folder = TFilePath(m_dir.filePath("drawings"));
    QVERIFY(QDir().mkpath(m_folder.getQString()));
    TApp::instance()->init();
    installCleanupPanels();
  }

  void init() {
    RkGui::ScriptedAnswers::clear();
    TApp::instance()->getCurrentScene()->setScene(new KravoScene());
    model();
    TApp::instance()->getCurrentColumn()->setColumnIndex(0);
    TApp::instance()->getCurrentFrame()->setFrame(0);
    // The panel as the rooms make it.
    m_panel = TPanelFactory::createPanel(nullptr, "CleanupSettings");
    m_pane  = m_panel->findChild<CleanupSettingsPane *>();
    QVERIFY(m_pane);
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel));
  }
  void cleanup() {
    delete m_panel;
    m_panel = nullptr;
    m_pane  = nullptr;
  }

  // Global settings title the panel so; a level with its own ".cln" file
  // gives its name, and hiding detaches the model once.
  void titlesFollowTheFileInUse() {
    QCOMPARE(m_panel->windowTitle(), QString("Cleanup Settings (Global)"));
    QCOMPARE(m_pane->windowTitle(), QString("Cleanup Settings"));
    QVERIFY(m_pane->isAttached());

    TXshSimpleLevel *sl = new TXshSimpleLevel(L"A");
    sl->setType(OVL_XSHLEVEL);
    sl->setPath(m_folder + "A..png");
    sl->setScene(TApp::instance()->getCurrentScene()->getScene());
    TApp::instance()->getCurrentScene()->getScene()->getLevelSet()->insertLevel(sl);
    sl->setFrame(TFrameId(1), ScanFixture::makeScan());
    TApp::instance()->getCurrentXsheet()->getXsheet()->setCell(
        0, 1, TXshCell(TXshLevelP(sl), TFrameId(1)));
    CleanupParameters own;
    own.m_despeckling = 7;
    QVERIFY(CleanupSettingsModel::saveSettings(&own, m_folder + "A.cln"));
    TApp::instance()->getCurrentColumn()->setColumnIndex(1);
    QTRY_COMPARE(m_panel->windowTitle(), QString("Cleanup Settings: A.cln"));
    QCOMPARE(m_pane->windowTitle(), QString("Cleanup Settings: A.cln"));
    QCOMPARE(child<RkGui::IntField>("despeckling")->getValue(), 7);

    m_pane->hide();
    QVERIFY(!m_pane->isAttached());
    m_pane->show();
    QVERIFY(m_pane->isAttached());
  }

  // Saving the global settings as a file renames the panel at once; going
  // back to the global settings names it so again.
  void titleFollowsSave() {
    QCOMPARE(m_panel->windowTitle(), QString("Cleanup Settings (Global)"));
    QVERIFY(model()->saveSettings(m_folder + "Saved.cln"));
    QCOMPARE(m_panel->windowTitle(), QString("Cleanup Settings: Saved.cln"));
    QCOMPARE(m_pane->windowTitle(), QString("Cleanup Settings: Saved.cln"));
    model()->restoreGlobalSettings();
    QCOMPARE(m_panel->windowTitle(), QString("Cleanup Settings (Global)"));
  }

  // Save asks for a folder first; nothing else happens.
  void saveWithoutFolder() {
    child<RkGui::FileField>("saveInField")->setPath(QString());
    child<QPushButton>("saveButton")->pressed();
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList{"Please fill the Save In field."});
  }

  // Greyscale and the colour modes keep their own brightness and contrast
  // for the black line; None and Color share theirs.
  void lineProcessingSwapsBlack_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("swapped");
    QTest::newRow("color to greyscale") << int(CleanupParameters::lpColor)
                                        << int(CleanupParameters::lpGrey) << true;
    QTest::newRow("none to color") << int(CleanupParameters::lpNone)
                                   << int(CleanupParameters::lpColor) << false;
  }
  void lineProcessingSwapsBlack() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, swapped);
    current()->m_lineProcessingMode = from;
    current()->m_altBrightness      = 10;
    current()->m_altContrast        = 20;
    black()->setBrightness(30);
    black()->setContrast(40);
    model()->commitChanges();
    choose("lineProcessing", to);
    QCOMPARE(current()->m_lineProcessingMode, to);
    QCOMPARE(black()->getBrightness(), swapped ? 10.0 : 30.0);
    QCOMPARE(black()->getContrast(), swapped ? 20.0 : 40.0);
    choose("lineProcessing", from);
    QCOMPARE(black()->getBrightness(), 30.0);
    QCOMPARE(black()->getContrast(), 40.0);
  }

  // None shows the format instead of the line rows and ends the
  // transparency check; Morphological shows its intensity in every mode.
  void visibilityFollowsTheModes() {
    current()->m_lineProcessingMode       = CleanupParameters::lpColor;
    current()->m_transparencyCheckEnabled = true;
    model()->commitChanges();
    QVERIFY(child<CleanupPaletteViewer>("CleanupPaletteViewer")->isVisible());
    QVERIFY(!child<QComboBox>("lpNoneFormat")->isVisible());
    choose("lineProcessing", CleanupParameters::lpNone);
    QVERIFY(!current()->m_transparencyCheckEnabled);
    QVERIFY(!child<CleanupPaletteViewer>("CleanupPaletteViewer")->isVisible());
    QVERIFY(!child<QComboBox>("antialias")->isVisible());
    QVERIFY(child<QComboBox>("lpNoneFormat")->isVisible());
    QVERIFY(!child<RkGui::IntField>("aaValue")->isVisible());
    choose("antialias", 2);
    QVERIFY(current()->m_postAntialias && current()->m_noAntialias);
    QVERIFY(child<RkGui::IntField>("aaValue")->isVisible());
  }

  // Filling the fields from the parameters writes nothing back; a drag of
  // the sharpness commits only when it ends.
  void fillingAndDragging() {
    QSignalSpy changes(model(), &CleanupSettingsModel::modelChanged);
    current()->m_despeckling = 5;
    current()->m_sharpness   = 40;
    current()->m_aaValue     = 33;
    model()->commitChanges();
    QCOMPARE(child<RkGui::IntField>("despeckling")->getValue(), 5);
    QCOMPARE(child<RkGui::IntField>("aaValue")->getValue(), 33);
    QCOMPARE(current()->m_despeckling, 5);
    QCOMPARE(changes.count(), 1);

    RkGui::DoubleField *sharpness = child<RkGui::DoubleField>("sharpness");
    sharpness->setValue(60);
    emit sharpness->valueChanged(true);
    QCOMPARE(current()->m_sharpness, 40.0);
    emit sharpness->valueChanged(false);
    QCOMPARE(current()->m_sharpness, 60.0);
  }

  // Grey mode: the black line only, no "+" or "-"; colour mode: every
  // cleanup style of page 0 (the paper style is none).
  void paletteViewerModes() {
    CleanupPaletteViewer viewer;
    QCOMPARE(viewer.fieldCount(), 1);
    viewer.onAddClicked(false);
    viewer.setMode(false);
    QCOMPARE(viewer.fieldCount(), 2);
    QVERIFY(!viewer.findChild<QPushButton *>("addCleanupColor")->isHidden());
    viewer.setMode(true);
    QCOMPARE(viewer.fieldCount(), 1);
    QVERIFY(viewer.findChild<QPushButton *>("removeCleanupColor")->isHidden());
  }

  // "-" keeps the paper and the black line without asking; above them it
  // asks, and only "Delete" removes.
  void paletteViewerRemove_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("fields");
    QTest::newRow("paper") << 0 << 1 << false << 2;
    QTest::newRow("black line") << 1 << 1 << false << 2;
    QTest::newRow("colour, cancelled") << 2 << 2 << true << 2;
    QTest::newRow("colour, deleted") << 2 << 1 << true << 1;
  }
  void paletteViewerRemove() {
    QFETCH(int, index);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(int, fields);
    CleanupPaletteViewer viewer;
    viewer.setMode(false);
    viewer.onAddClicked(false);
    QCOMPARE(viewer.fieldCount(), 2);
    cleanupPalette()->setStyleIndex(index);
    RkGui::ScriptedAnswers::push(answer);
    viewer.onRemoveClicked(false);
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             asked ? QStringList{"Are you sure you want to delete the selected cleanup color?"}
                   : QStringList());
    QCOMPARE(viewer.fieldCount(), fields);
  }
};

QTEST_MAIN(CleanupSettingsPaneTest)
#include "tst_cleanupsettingspane.moc"
