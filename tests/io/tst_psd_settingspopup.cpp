// The PSD options dialog: its modes and group options, the level paths it
// makes of a document written by the test, the frame paths of a group's
// layers, and what it answers about groups.

#include "../platform/psd/psdtestwriter.h"

#include "psdload.h"
#include "psdsettingspopup.h"

#include "dialogs.h"
#include "kravoscene.h"
#include "preferences.h"
#include "psdlevelreader.h"
#include "tapp.h"
#include "tenv.h"
#include "tscenehandle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

class PsdSettingsPopupTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile, m_files;
  QMainWindow *m_window = nullptr;

  static PsdSettingsPopup *popup() { return IoCmd::psdSettingsPopup(); }
  static QComboBox *modes() { return popup()->findChild<QComboBox *>("psdLoadMode"); }
  static QRadioButton *option(int id) {
    return popup()->findChild<QRadioButton *>(QString("psdFolderOption%1").arg(id));
  }
  static void setMode(const QString &mode) { modes()->setCurrentIndex(modes()->findData(mode)); }

  // Layers 3 and 7, and group 9 holding layer 5 and group 11 holding layer 6.
  TFilePath document() {
    PsdTestWriter w(4, 4);
    w.addLayer("low", 3, QRect(0, 0, 4, 4), Qt::blue);
    w.beginGroup();
    w.addLayer("inside", 5, QRect(0, 0, 2, 2), Qt::red);
    w.beginGroup();
    w.addLayer("deep", 6, QRect(0, 0, 1, 1), Qt::green);
    w.endGroup("Inner", 11);
    w.endGroup("Outer", 9);
    w.addLayer("high", 7, QRect(1, 1, 2, 2), Qt::white);
    const QString path = m_files.filePath("name.psd");
    return w.write(path) ? TFilePath(path) : TFilePath();
  }
  QString inFolder(const QString &name) const { return m_files.filePath(name); }

  QStringList levelPaths() const {
    QStringList paths;
    for (int i = 0; i < popup()->getPsdLevelCount(); ++i)
      paths << QString::fromStdWString(popup()->getPsdPath(i).withoutParentDir().getWideString());
    return paths;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid() && m_files.isValid());
    TEnv::setProfileDir(m_profile.path());
    Preferences::instance()->load();
    definePsdLevelReader();
    m_window = new QMainWindow();
    TApp::instance()->setMainWindow(m_window);
    TApp::instance()->getCurrentScene()->setScene(new KravoScene());
  }
  void cleanupTestCase() {
    TApp::instance()->setMainWindow(nullptr);
    delete m_window;
    TEnv::setProfileDir(QString());
  }
  void init() {
    RkGui::ScriptedAnswers::clear();
    setMode("Columns");
    option(0)->click();
    setMode("Single Image");
    popup()->findChild<QComboBox *>("psdLevelNameType")->setCurrentIndex(0);
  }

  void theDialogIsBuiltOnce() {
    QCOMPARE(popup(), IoCmd::psdSettingsPopup());
    QCOMPARE(popup()->parent(), m_window);
    QCOMPARE(popup()->windowTitle(), QString("Load PSD File"));
    QCOMPARE(popup()->objectName(), QString("PsdSettings"));
    QCOMPARE(modes()->count(), 3);
    QCOMPARE(popup()->getMode(), PsdSettingsPopup::FLAT);
    popup()->setPath(document());
    QCOMPARE(popup()->findChild<QLabel *>("psdFileName")->text(), QString("name"));
  }

  void theModesMakeTheirLevelPaths_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("folderOption");
    QTest::addColumn<int>("nameType");
    QTest::addColumn<int>("expectedMode");
    QTest::addColumn<QString>("paths");
    QTest::addColumn<bool>("layerOptions");
    QTest::newRow("single image") << "Single Image" << 0 << 0 << int(PsdSettingsPopup::FLAT)
                                  << "name.psd" << false;
    QTest::newRow("frames") << "Frames" << 0 << 0 << int(PsdSettingsPopup::FRAMES)
                            << "name#frames.psd" << false;
    // "LayerName" naming changes nothing where no layer is named.
    QTest::newRow("frames, layer names") << "Frames" << 0 << 1 << int(PsdSettingsPopup::FRAMES)
                                         << "name#frames.psd" << false;
    QTest::newRow("columns") << "Columns" << 0 << 0 << int(PsdSettingsPopup::COLUMNS)
                             << "name#3.psd name#5.psd name#6.psd name#7.psd" << true;
    QTest::newRow("columns, layer names") << "Columns" << 0 << 1
                                          << int(PsdSettingsPopup::COLUMNS)
                                          << "name##3.psd name##5.psd name##6.psd name##7.psd"
                                          << true;
    QTest::newRow("groups as frames")
        << "Columns" << 2 << 0 << int(PsdSettingsPopup::FOLDER)
        << "name#3#group.psd name#9#group.psd name#11#group.psd name#7#group.psd" << true;
    QTest::newRow("groups as sub-scenes, layer names")
        << "Columns" << 1 << 1 << int(PsdSettingsPopup::FOLDER)
        << "name##3#group.psd name##9#group.psd name##11#group.psd name##7#group.psd" << true;
  }
  void theModesMakeTheirLevelPaths() {
    QFETCH(QString, mode);
    QFETCH(int, folderOption);
    QFETCH(int, nameType);
    QFETCH(int, expectedMode);
    QFETCH(QString, paths);
    QFETCH(bool, layerOptions);
    popup()->setPath(document());
    setMode(mode);
    option(folderOption)->click();
    popup()->findChild<QComboBox *>("psdLevelNameType")->setCurrentIndex(nameType);
    QCOMPARE(int(popup()->getMode()), expectedMode);
    QCOMPARE(popup()->findChild<QCheckBox *>("psdCreateSubXSheet")->isEnabled(), layerOptions);
    QCOMPARE(option(1)->isEnabled(), layerOptions);

    RkGui::ScriptedAnswers::push(1);
    QCOMPARE(popup()->exec(), int(QDialog::Accepted));
    QVERIFY(popup()->isParsed());
    QCOMPARE(levelPaths().join(' '), paths);
    QCOMPARE(popup()->getPsdPath(0).getParentDir(), TFilePath(m_files.path()));
    QCOMPARE(popup()->getFolderOption(), folderOption);
    QCOMPARE(popup()->levelNameType(), nameType);
  }

  void theDescriptionFollowsTheMode_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("description");
    QTest::newRow("single image")
        << "Single Image"
        << "Flatten visible document layers into a single image. Layer styles are maintained.";
    QTest::newRow("frames") << "Frames"
                            << "Load document layers as frames into a single xsheet column.";
    QTest::newRow("columns") << "Columns" << "Load document layers as xhseet columns.";
  }
  void theDescriptionFollowsTheMode() {
    QFETCH(QString, mode);
    QFETCH(QString, description);
    setMode(mode);
    QCOMPARE(popup()->findChild<QTextEdit *>("psdModeDescription")->toPlainText(), description);
  }

  // The group option stays checked while another mode is chosen, and
  // counts again when "Columns" comes back.
  void theGroupOptionOutlivesAModeChange() {
    setMode("Columns");
    option(1)->click();
    QCOMPARE(popup()->getMode(), PsdSettingsPopup::FOLDER);
    setMode("Frames");
    QCOMPARE(popup()->getMode(), PsdSettingsPopup::FRAMES);
    setMode("Columns");
    QCOMPARE(popup()->getMode(), PsdSettingsPopup::FOLDER);
    option(0)->click();
    QCOMPARE(popup()->getMode(), PsdSettingsPopup::COLUMNS);
  }

  // The sub-scene check box counts only where it can be used.
  void theSubSceneBoxCountsInColumnsOnly() {
    auto *box = popup()->findChild<QCheckBox *>("psdCreateSubXSheet");
    setMode("Columns");
    box->setChecked(true);
    QVERIFY(popup()->subxsheet());
    setMode("Frames");
    QVERIFY(!popup()->subxsheet());
    box->setChecked(false);
  }

  void groupsAnswerAboutTheirLayers() {
    popup()->setPath(document());
    setMode("Columns");
    option(1)->click();
    RkGui::ScriptedAnswers::push(1);
    QCOMPARE(popup()->exec(), int(QDialog::Accepted));
    // Levels: low (3), Outer (9) { inside 5, Inner 11 }, Inner (11) { deep 6 }, high (7).
    QVERIFY(!popup()->isFolder(0));
    QVERIFY(popup()->isFolder(1));
    QVERIFY(popup()->isFolder(2));
    QCOMPARE(popup()->getFramesCount(1), 2);
    QVERIFY(!popup()->isSubFolder(1, 0));
    QVERIFY(popup()->isSubFolder(1, 1));
    QCOMPARE(popup()->getSubfolderLevelIndex(1, 1), 2);
    QCOMPARE(popup()->getPsdFramePath(1, 0), TFilePath(inFolder("name#5.psd")));
    QCOMPARE(popup()->getPsdFramePath(2, 0), TFilePath(inFolder("name#6.psd")));
    // Out of range: nothing, never a read past the lists.
    QCOMPARE(popup()->getPsdPath(4), TFilePath());
    QCOMPARE(popup()->getPsdPath(-1), TFilePath());
    QCOMPARE(popup()->getPsdFramePath(1, 2), TFilePath());
    QCOMPARE(popup()->getFramesCount(9), 0);
    QVERIFY(!popup()->isSubFolder(1, 5));
    QCOMPARE(popup()->getSubfolderLevelIndex(0, 3), -1);
  }

  // A frame whose layer id is 0 (the flattened document) is the file itself.
  void theFlatFrameIsTheFile() {
    popup()->setPath(document());
    setMode("Single Image");
    RkGui::ScriptedAnswers::push(1);
    QCOMPARE(popup()->exec(), int(QDialog::Accepted));
    QCOMPARE(popup()->getPsdFramePath(0, 0), TFilePath(inFolder("name.psd")));
  }

  // A failed read still closes the dialog as accepted (the user has seen the
  // error) but says so, and keeps what the last good read listed.
  void aFailedReadIsReported() {
    popup()->setPath(document());
    setMode("Frames");
    RkGui::ScriptedAnswers::push(1);
    QCOMPARE(popup()->exec(), int(QDialog::Accepted));
    QFile bad(inFolder("bad.psd"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a psd at all, but long enough to be read as one");
    bad.close();
    popup()->setPath(TFilePath(inFolder("bad.psd")));
    RkGui::ScriptedAnswers::push(1);
    QCOMPARE(popup()->exec(), int(QDialog::Accepted));
    QVERIFY(!popup()->isParsed());
    QCOMPARE(levelPaths().join(' '), QString("name#frames.psd"));
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().last().contains("not a PSD file"));
  }

  void cancelIsRejected() {
    popup()->setPath(document());
    RkGui::ScriptedAnswers::push(0);
    QCOMPARE(popup()->exec(), int(QDialog::Rejected));
    QVERIFY(!popup()->isParsed());
  }
};

QTEST_MAIN(PsdSettingsPopupTest)
#include "tst_psd_settingspopup.moc"
