// The tabbed cleanup settings popup on a real scene: showing the settings
// writes nothing back, what each line processing mode shows, the output
// folder's text, the opacity check through its command, the title, and the
// swatch feed across hiding.

#include "cleanupprofile.h"
#include "scanfixture.h"

#include "cleanupsettingsmodel.h"
#include "cleanupsettingspopup.h"
#include "cleanupswatch.h"

#include "tapp.h"

#include "checkbox.h"
#include "commandmanager.h"
#include "dialogs.h"
#include "doublefield.h"
#include "filefield.h"
#include "intfield.h"

#include "kravoscene.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tlevelset.h"
#include "tscenehandle.h"
#include "txshcell.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

CleanupParameters *current() { return CleanupSettingsModel::getCurrentParameters(); }
CleanupSettingsModel *model() { return CleanupSettingsModel::instance(); }
TSceneHandle *sceneHandle() { return TApp::instance()->getCurrentScene(); }

}  // namespace

class CleanupSettingsPopupTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  CleanupSettings *m_popup = nullptr;
  QAction m_opacityCommand;

  template <class T>
  T *child(const char *name) const {
    return m_popup->findChild<T *>(name);
  }
  // A level "A" with one scan in column 1; returns its folder.
  TFilePath addScanLevel() {
    const TFilePath folder(m_dir.filePath("drawings"));
    QDir().mkpath(folder.getQString());
    KravoScene *scene   = sceneHandle()->getScene();
    TXshSimpleLevel *sl = new TXshSimpleLevel(L"A");
    sl->setType(OVL_XSHLEVEL);
    sl->setPath(folder + "A..png");
    sl->setScene(scene);
    scene->getLevelSet()->insertLevel(sl);
    sl->setFrame(TFrameId(1), ScanFixture::makeScan());
    TApp::instance()->getCurrentXsheet()->getXsheet()->setCell(
        0, 1, TXshCell(TXshLevelP(sl), TFrameId(1)));
    return folder;
  }
  static bool isGrey(const TRaster32P &buffer) {
    return !buffer || buffer->pixels(buffer->getLy() / 2)[buffer->getLx() / 2] ==
                          TPixel32(200, 200, 200, 255);
  }
  void choose(const char *name, int index) {
    QComboBox *box = child<QComboBox>(name);
    box->setCurrentIndex(index);
    emit box->activated(index);
  }

private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsSet("QUILBO_KEEP_TEST_FILES")) {
      m_dir.setAutoRemove(false);
      qInfo() << "pictures kept in" << m_dir.path();
    }
    QVERIFY(setUpCleanupProfile(m_dir));
    TApp::instance()->init();
    // The command as the menus define it; its handler is the popup's own.
    m_opacityCommand.setCheckable(true);
    CommandManager::instance()->define("MI_OpacityCheck", MenuScanCleanupCommandType, "",
                                       &m_opacityCommand);
  }

  void init() {
    RkGui::ScriptedAnswers::clear();
    sceneHandle()->setScene(new KravoScene());
    model();
    TApp::instance()->getCurrentColumn()->setColumnIndex(0);
    TApp::instance()->getCurrentFrame()->setFrame(0);
    current()->m_lineProcessingMode = CleanupParameters::lpGrey;
    m_popup = new CleanupSettings;
    m_popup->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_popup));
    sceneHandle()->setDirtyFlag(false);
  }
  void cleanup() {
    delete m_popup;
    m_popup = nullptr;
  }

  // Settings changed elsewhere are shown as they are: a box whose state
  // changes while they are shown writes nothing back.
  void showingWritesNothingBack_data() {
    QTest::addColumn<int>("autocenter");
    QTest::addColumn<int>("rotate");
    QTest::addColumn<bool>("flipX");
    QTest::newRow("centre autocentring") << int(CleanupParameters::AUTOCENTER_CTR) << 0 << false;
    QTest::newRow("rotation off the steps") << int(CleanupParameters::AUTOCENTER_NONE) << 45
                                            << true;
  }
  void showingWritesNothingBack() {
    QFETCH(int, autocenter);
    QFETCH(int, rotate);
    QFETCH(bool, flipX);
    current()->m_autocenterType = CleanupParameters::AUTOCENTER_FDG;
    current()->m_flipx          = !flipX;
    model()->commitChanges();
    QVERIFY(child<RkGui::CheckBox>("autoCenter")->isChecked());

    current()->m_autocenterType = CleanupParameters::AutocenterType(autocenter);
    current()->m_rotate         = rotate;
    current()->m_flipx          = flipX;
    model()->commitChanges();
    QVERIFY(!child<RkGui::CheckBox>("autoCenter")->isChecked());
    QCOMPARE(child<RkGui::CheckBox>("flipX")->isChecked(), flipX);
    QCOMPARE(int(current()->m_autocenterType), autocenter);
    QCOMPARE(current()->m_rotate, rotate);
    QCOMPARE(child<QComboBox>("rotate")->currentIndex(), rotate / 90);
  }

  // What each line processing mode shows.
  void rowsFollowTheModes_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("antialias");
    QTest::addColumn<bool>("lineRows");
    QTest::addColumn<bool>("autoadjust");
    QTest::addColumn<bool>("mlaa");
    QTest::newRow("greyscale standard") << 1 << 0 << true << true << false;
    QTest::newRow("color morphological") << 2 << 2 << true << false << true;
    QTest::newRow("none morphological") << 0 << 2 << false << false << false;
  }
  void rowsFollowTheModes() {
    QFETCH(int, mode);
    QFETCH(int, antialias);
    QFETCH(bool, lineRows);
    QFETCH(bool, autoadjust);
    QFETCH(bool, mlaa);
    child<QComboBox>("antialias")->setCurrentIndex(antialias);
    emit child<QComboBox>("antialias")->activated(antialias);
    choose("lineProcessing", mode);
    m_popup->findChild<QTabBar *>()->setCurrentIndex(1);
    QCOMPARE(child<QComboBox>("antialias")->isVisible(), lineRows);
    QCOMPARE(child<RkGui::IntField>("despeckling")->isVisible(), lineRows);
    QCOMPARE(child<RkGui::DoubleField>("sharpness")->isVisible(), lineRows);
    QCOMPARE(child<QWidget>("CleanupPaletteViewer")->isVisible(), lineRows);
    QCOMPARE(child<QWidget>("paletteSeparator")->isVisible(), lineRows);
    QCOMPARE(child<QComboBox>("autoadjust")->isVisible(), autoadjust);
    QCOMPARE(child<RkGui::IntField>("aaValue")->isVisible(), mlaa);
  }

  // None ends the opacity check and the swatch.
  void noneEndsOpacityCheckAndSwatch() {
    current()->m_transparencyCheckEnabled = true;
    model()->commitChanges();
    QVERIFY(child<QAction>("opacityAction")->isChecked());
    child<QAction>("swatchAction")->setChecked(true);
    choose("lineProcessing", CleanupParameters::lpNone);
    QVERIFY(!current()->m_transparencyCheckEnabled);
    QVERIFY(!child<QAction>("opacityAction")->isChecked());
    QVERIFY(!child<QAction>("swatchAction")->isChecked());
  }

  // Dragging the sharpness commits once, when the drag ends.
  void sharpnessCommitsAtTheEndOfADrag() {
    QSignalSpy changes(model(), &CleanupSettingsModel::modelChanged);
    RkGui::DoubleField *field = child<RkGui::DoubleField>("sharpness");
    field->setValue(40);
    emit field->valueChanged(true);
    QVERIFY(current()->m_sharpness != 40);
    QVERIFY(changes.isEmpty());
    emit field->valueChanged(false);
    QCOMPARE(current()->m_sharpness, 40.0);
    QCOMPARE(changes.count(), 1);
  }

  // An empty output folder reads "+drawings" ("+extras" without line
  // processing); a typed folder is stored exactly as typed.
  void outputFolderText_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("lpNone");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << QString() << false << "+drawings";
    QTest::newRow("empty, none") << QString() << true << "+extras";
    QTest::newRow("folder") << "+extras/clean" << false << "+extras/clean";
  }
  void outputFolderText() {
    QFETCH(QString, path);
    QFETCH(bool, lpNone);
    QFETCH(QString, shown);
    QCOMPARE(CleanupTab::pathString(TFilePath(path), lpNone), shown);
    RkGui::FileField *field = child<RkGui::FileField>("saveInField");
    field->setPath(path);
    emit field->pathChanged();
    QCOMPARE(current()->m_path.getQString(), path);
  }

  // The popup's toggle goes through the command, whose handler inverts the
  // setting and marks the scene as modified.
  void opacityCheckThroughTheCommand() {
    QVERIFY(!current()->m_transparencyCheckEnabled);
    child<QAction>("opacityAction")->trigger();
    QVERIFY(current()->m_transparencyCheckEnabled);
    QVERIFY(child<QAction>("opacityAction")->isChecked());
    QVERIFY(sceneHandle()->getDirtyFlag());
    CommandManager::instance()->execute("MI_OpacityCheck");
    QVERIFY(!current()->m_transparencyCheckEnabled);
    QVERIFY(!child<QAction>("opacityAction")->isChecked());
  }

  // The title names the ".cln" in use and tells of a change only.
  void titleFollowsTheFileInUse() {
    QCOMPARE(m_popup->windowTitle(), QString("Cleanup Settings"));
    QSignalSpy titles(m_popup, &QWidget::windowTitleChanged);
    m_popup->onClnLoaded();
    QVERIFY(titles.isEmpty());
  }

  // Reset asks about modified settings of a file only; with none it puts
  // the scene's settings back.
  void resetRestoresTheSceneSettings() {
    current()->m_despeckling = 9;
    model()->commitChanges();
    child<QAction>("resetAction")->trigger();
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
    QCOMPARE(child<RkGui::IntField>("despeckling")->getValue(), current()->m_despeckling);
  }

  // The swatch shows the current frame while on; hiding lets the preview go
  // and keeps the toggle, showing again feeds the swatch at once.
  void swatchAcrossHiding() {
    addScanLevel();
    TApp::instance()->getCurrentColumn()->setColumnIndex(1);
    m_popup->resize(420, 560);
    CleanupSwatch *swatch = child<CleanupSwatch>("CleanupSwatch");
    QVERIFY(isGrey(swatch->leftArea()->buffer()));
    child<QAction>("swatchAction")->setChecked(true);
    QTRY_VERIFY(!isGrey(swatch->leftArea()->buffer()));
    QVERIFY(!isGrey(swatch->rightArea()->buffer()));
    if (qEnvironmentVariableIsSet("QUILBO_KEEP_TEST_FILES"))
      m_popup->grab().save(m_dir.filePath("cleanupsettingspopup.png"));

    m_popup->hide();
    QVERIFY(!m_popup->isAttached());
    QVERIFY(child<QAction>("swatchAction")->isChecked());
    m_popup->show();
    QVERIFY(m_popup->isAttached());
    QVERIFY(!isGrey(swatch->leftArea()->buffer()));
    m_popup->show();
    QVERIFY(m_popup->isAttached());
  }

  // A popup deleted while shown stops the model following the current cell:
  // a level with its own ".cln" is found while the popup lives, not after.
  void deletedWhileShownLeavesTheModel() {
    const TFilePath folder = addScanLevel();
    CleanupParameters own;
    QVERIFY(CleanupSettingsModel::saveSettings(&own, folder + "A.cln"));

    TApp::instance()->getCurrentColumn()->setColumnIndex(1);
    QTRY_COMPARE(model()->clnPath(), folder + "A.cln");
    delete m_popup;
    m_popup = nullptr;
    TApp::instance()->getCurrentColumn()->setColumnIndex(0);
    QCoreApplication::processEvents();
    QCOMPARE(model()->clnPath(), folder + "A.cln");
  }
};

QTEST_MAIN(CleanupSettingsPopupTest)
#include "tst_cleanupsettingspopup.moc"
