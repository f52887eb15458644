// The save-in folder popup: the composed sub-folder names, the names it
// refuses, the folder and settings that OK makes, the scene it saves into the
// new folder, and the panel taking the chosen folder over.

#include "cellfixture.h"

#include "filefield.h"
#include "stopmotion.h"
#include "stopmotioncontroller.h"
#include "stopmotionsaveinfolderpopup.h"
#include "toutputproperties.h"
#include "tsceneproperties.h"
#include "tscenehandle.h"
#include "tapp.h"
#include "kravoscene.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

class TestSaveInFolderPopup : public QObject {
  Q_OBJECT
  CellFixture f;
  QTemporaryDir m_dir;

  static std::string envText(const char *name) { return TEnv::StringVar(name); }
  static int envInt(const char *name) { return TEnv::IntVar(name); }

  // A popup on a fresh parent folder, with a sub-folder typed by hand.
  std::unique_ptr<StopMotionSaveInFolderPopup> popupFor(const QString &subFolder) {
    auto popup = std::make_unique<StopMotionSaveInFolderPopup>();
    popup->m_parentFolderField->setPath(parentFolder());
    popup->m_subFolderCB->setChecked(true);
    popup->m_autoSubNameCB->setChecked(false);
    popup->m_subFolderNameField->setText(subFolder);
    return popup;
  }
  QString parentFolder() const {
    return m_dir.filePath(QString("parent-%1-%2")
                              .arg(QTest::currentTestFunction(), QTest::currentDataTag())
                              .replace(' ', '_'));
  }
  // Folders and files inside the temporary folder, relative to it.
  QStringList entries() const {
    QStringList all;
    QDirIterator it(m_dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) all << QDir(m_dir.path()).relativeFilePath(it.next());
    all.sort();
    return all;
  }

private slots:
  void initTestCase() {
    f.initProgram();
    QVERIFY(m_dir.isValid());
  }
  void cleanupTestCase() { f.cleanupProgram(); }
  void init() {
    f.newScene();
    TEnv::loadAllEnvVariables();
    QVERIFY(QDir().mkpath(parentFolder()));
  }

  void composedNames_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("episode");
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QString>("name");
    QTest::newRow("C- sequence scene") << 0 << "demo" << "1" << "5" << "12" << "C-005-0012";
    QTest::newRow("sequence with letter, no scene") << 1 << "" << "1" << "12A" << "" << "012A-0000";
    QTest::newRow("episode sequence scene") << 2 << "demo" << "1" << "2" << "3" << "001-002-0003";
    QTest::newRow("project first") << 3 << "demo" << "1" << "2" << "3" << "demo-001-002-0003";
    QTest::newRow("scene with letter") << 1 << "" << "" << "1" << "12A" << "001-0012A";
    QTest::newRow("scene starting with letter") << 1 << "" << "" << "1" << "A12" << "001-A12";
    QTest::newRow("empty sequence") << 1 << "" << "" << "" << "7" << "000-0007";
    QTest::newRow("long sequence not cut") << 1 << "" << "" << "12345" << "7" << "12345-0007";
  }
  void composedNames() {
    QFETCH(int, format);
    QFETCH(QString, project);
    QFETCH(QString, episode);
    QFETCH(QString, sequence);
    QFETCH(QString, scene);
    QFETCH(QString, name);
    StopMotionSaveInFolderPopup popup;
    popup.show();
    QTest::mouseClick(popup.m_subFolderCB, Qt::LeftButton);
    QVERIFY(popup.m_autoSubNameCB->isChecked());  // the default
    popup.m_subNameFormatCombo->setCurrentIndex(format);
    // Typing in any field recomposes the name.
    const std::pair<QLineEdit *, QString> typed[] = {{popup.m_projectField, project},
                                                     {popup.m_episodeField, episode},
                                                     {popup.m_sequenceField, sequence},
                                                     {popup.m_sceneField, scene}};
    for (const auto &field : typed) field.first->clear();
    for (const auto &field : typed) QTest::keyClicks(field.first, field.second);
    QCOMPARE(popup.m_subFolderNameField->text(), name);

    // Without automatic naming the typed name stays.
    QTest::mouseClick(popup.m_autoSubNameCB, Qt::LeftButton);
    QVERIFY(!popup.m_subNameFormatCombo->isEnabled());
    popup.m_subFolderNameField->setText("mine");
    QTest::keyClicks(popup.m_sceneField, "9");
    popup.m_subNameFormatCombo->setCurrentIndex((format + 1) % 4);
    QCOMPARE(popup.m_subFolderNameField->text(), QString("mine"));
  }

  // Refused names keep the dialog open and create nothing, whichever way the
  // name would lead (the full stop and the separators are refused).
  void refusedNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    const QString chars =
        "Subfolder name should not contain following characters:  * . \" / \\ [ ] : ; | = , ";
    QTest::newRow("empty") << "" << "Subfolder name should not be empty.";
    QTest::newRow("full stop") << "take.2" << chars;
    QTest::newRow("comma") << "a,b" << chars;
    QTest::newRow("parent") << ".." << chars;
    QTest::newRow("up and over") << "../escaped" << chars;
    QTest::newRow("slash") << "a/b" << chars;
    QTest::newRow("backslash") << "..\\escaped" << chars;
    QTest::newRow("brackets") << "[x]" << chars;
  }
  void refusedNames() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    const QStringList before = entries();
    auto popup = popupFor(name);
    popup->show();
    popup->onOkPressed();
    QCOMPARE(f.messages(), QStringList{message});
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->result(), int(QDialog::Rejected));
    QCOMPARE(entries(), before);
    QCOMPARE(envInt("CamCapSaveInPopupSubFolder"), 0);
  }

  void existingFolderIsRefused() {
    QVERIFY(QDir(parentFolder()).mkdir("S01"));
    auto popup = popupFor("S01");
    popup->show();
    popup->onOkPressed();
    QCOMPARE(f.messages(),
             QStringList{QString("Folder %1 already exists.").arg(parentFolder() + "/S01")});
    QVERIFY(popup->isVisible());
  }

  void okCreatesTheFolderAndStoresTheSettings() {
    auto popup = popupFor(QString());
    popup->m_autoSubNameCB->setChecked(true);
    popup->m_subNameFormatCombo->setCurrentIndex(2);
    popup->m_projectField->setText("demo");
    popup->m_episodeField->setText("4");
    popup->m_sequenceField->setText("12A");
    popup->m_sceneField->setText("");
    popup->updateSubFolderName();
    popup->show();
    popup->onOkPressed();
    QCOMPARE(f.messages(), QStringList());
    QCOMPARE(popup->result(), int(QDialog::Accepted));
    QVERIFY(QFileInfo(parentFolder() + "/004-012A-0000").isDir());
    // The sub-folder is a child of the parent, not a name holding a separator.
    QCOMPARE(popup->getPath(), parentFolder() + "/004-012A-0000");
    QCOMPARE(TFilePath(popup->getPath()).getParentDir(), TFilePath(parentFolder()));

    QCOMPARE(envInt("CamCapSaveInPopupSubFolder"), 1);
    QCOMPARE(envText("CamCapSaveInPopupProject"), std::string("demo"));
    QCOMPARE(envText("CamCapSaveInPopupEpisode"), std::string("4"));
    QCOMPARE(envText("CamCapSaveInPopupSequence"), std::string("12A"));
    QCOMPARE(envText("CamCapSaveInPopupScene"), std::string(""));
    QCOMPARE(envInt("CamCapSaveInPopupAutoSubName"), 3);

    // A new popup starts from what was stored.
    StopMotionSaveInFolderPopup next;
    QVERIFY(next.m_subFolderCB->isChecked());
    QCOMPARE(next.m_projectField->text(), QString("demo"));
    QCOMPARE(next.m_sequenceField->text(), QString("12A"));
    QCOMPARE(next.m_subNameFormatCombo->currentIndex(), 2);
    QCOMPARE(next.m_subFolderNameField->text(), QString("004-012A-0000"));
  }

  void okWithoutSubFolderStoresNothing() {
    auto popup = popupFor("never");
    popup->m_subFolderCB->setChecked(false);
    popup->show();
    popup->onOkPressed();
    QCOMPARE(popup->result(), int(QDialog::Accepted));
    QCOMPARE(popup->getPath(), parentFolder());
    QVERIFY(!QFileInfo::exists(parentFolder() + "/never"));
    popup->m_episodeField->setText("9");
    StopMotionSaveInFolderPopup next;
    QVERIFY(!next.m_subFolderCB->isChecked());
    QCOMPARE(next.m_episodeField->text(), QString("1"));
  }

  // A folder that cannot be made says so; the dialog stays, the settings of
  // the attempt are kept.
  void folderThatCannotBeMade() {
    QFile blocker(parentFolder() + "/file");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto popup = std::make_unique<StopMotionSaveInFolderPopup>();
    popup->m_parentFolderField->setPath(parentFolder() + "/file");
    popup->m_subFolderCB->setChecked(true);
    popup->m_subFolderNameField->setText("S01");
    popup->m_autoSubNameCB->setChecked(false);
    popup->show();
    popup->onOkPressed();
    QCOMPARE(f.messages(), QStringList{QString("It is not possible to create the %1 folder.")
                                           .arg(parentFolder() + "/file/S01")});
    QVERIFY(popup->isVisible());
    QCOMPARE(envInt("CamCapSaveInPopupSubFolder"), 1);
  }

  // The scene is saved into the new folder only while it is untitled.
  void sceneSavedInSubFolder_data() {
    QTest::addColumn<bool>("untitled");
    QTest::newRow("untitled") << true;
    QTest::newRow("titled") << false;
  }
  void sceneSavedInSubFolder() {
    QFETCH(bool, untitled);
    const TFilePath titled = TFilePath(m_dir.filePath("elsewhere")) + "shot.zmr";
    if (!untitled) f.m_scene->setScenePath(titled);
    TOutputProperties *output = f.m_scene->getProperties()->getOutputProperties();
    output->setPath(TFilePath(m_dir.filePath("out")) + "render..png");

    auto popup = popupFor("S02");
    popup->m_createSceneInFolderCB->setChecked(true);
    popup->show();
    QCOMPARE(popup->m_createSceneInFolderCB->isVisible(), untitled);
    popup->onOkPressed();
    QCOMPARE(popup->result(), int(QDialog::Accepted));
    const QString folder = parentFolder() + "/S02";
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(QFileInfo::exists(folder + "/S02.zmr"), untitled);
    if (untitled) {
      QCOMPARE(f.m_scene->getScenePath(), TFilePath(folder) + "S02.zmr");
      QCOMPARE(output->getPath(), TFilePath(folder) + "render..png");
    } else {
      QCOMPARE(f.m_scene->getScenePath(), titled);
      QCOMPARE(output->getPath(), TFilePath(m_dir.filePath("out")) + "render..png");
    }
  }

  void parentFolderSources() {
    StopMotionSaveInFolderPopup popup;
    QCOMPARE(popup.getParentPath(), QString());
    popup.updateParentFolder();
    QCOMPARE(popup.getParentPath(), QString("+stopmotion"));

    popup.m_parentFolderField->setPath(parentFolder());
    popup.onSetAsDefaultBtnPressed();
    QCOMPARE(envText("CamCapSaveInParentFolder"), parentFolder().toStdString());
    popup.m_parentFolderField->setPath("somewhere");
    popup.updateParentFolder();
    QCOMPARE(popup.getParentPath(), parentFolder());
    // A new popup starts at the default folder.
    QCOMPARE(StopMotionSaveInFolderPopup().getParentPath(), parentFolder());

    const TFilePath capture(m_dir.filePath("capture"));
    f.m_scene->getProperties()->setCameraCaptureSaveInPath(capture);
    popup.updateParentFolder();
    QCOMPARE(popup.getParentPath(), capture.getQString());
  }

  // A scene without a capture level captures into its own folder, else the
  // default one, else the project's stop-motion folder; "Save In" shows that
  // folder, and OK leaves the frames going there.
  void saveInShowsWhereFramesGo_data() {
    QTest::addColumn<bool>("withDefault");
    QTest::addColumn<bool>("sceneFolder");
    QTest::addColumn<QString>("expected");  // "default", "scene" or a path
    QTest::newRow("fresh scene") << false << false << "+stopmotion";
    QTest::newRow("default folder") << true << false << "default";
    QTest::newRow("scene's folder") << true << true << "scene";
  }
  void saveInShowsWhereFramesGo() {
    QFETCH(bool, withDefault);
    QFETCH(bool, sceneFolder);
    QFETCH(QString, expected);
    const QString defaultFolder = parentFolder() + "/default";
    const QString sceneCapture  = parentFolder() + "/scene";
    if (expected == "default") expected = defaultFolder;
    if (expected == "scene") expected = sceneCapture;
    TEnv::StringVar("CamCapSaveInParentFolder") =
        withDefault ? defaultFolder.toStdString() : std::string();
    StopMotionController panel;
    KravoScene *scene = new KravoScene();
    if (sceneFolder) scene->getProperties()->setCameraCaptureSaveInPath(TFilePath(sceneCapture));
    f.m_scene = scene;
    TApp::instance()->getCurrentScene()->setScene(scene);
    QCOMPARE(StopMotion::instance()->m_filePath, expected);
    QCOMPARE(panel.m_saveInFileFld->getPath(), expected);

    StopMotionSaveInFolderPopup *popup = panel.m_saveInFolderPopup;
    popup->m_subFolderCB->setChecked(false);
    popup->m_parentFolderField->setPath("+extras");  // left from an earlier opening
    QString shown;
    QTimer::singleShot(0, popup, [&] {
      shown = popup->getParentPath();
      if (QPushButton *ok = popup->findChild<QPushButton *>("okBtn"))
        QTest::mouseClick(ok, Qt::LeftButton);
      if (popup->isVisible()) popup->reject();
    });
    panel.openSaveInFolderPopup();
    QCOMPARE(shown, expected);
    QCOMPARE(StopMotion::instance()->m_filePath, expected);
    QCOMPARE(panel.m_saveInFileFld->getPath(), expected);
    TEnv::StringVar("CamCapSaveInParentFolder") = std::string();
  }

  void checkBoxesStoreThemselves() {
    StopMotionSaveInFolderPopup popup;
    popup.show();
    QCheckBox *onLaunch = popup.findChild<QCheckBox *>("showPopupOnLaunchCB");
    QVERIFY(onLaunch && !onLaunch->isChecked());
    QTest::mouseClick(onLaunch, Qt::LeftButton);
    QCOMPARE(envInt("CamCapOpenSaveInPopupOnLaunch"), 1);
    QTest::mouseClick(onLaunch, Qt::LeftButton);
    QCOMPARE(envInt("CamCapOpenSaveInPopupOnLaunch"), 0);
    QTest::mouseClick(onLaunch, Qt::LeftButton);

    // "Create Subfolder" enables the sub-folder part.
    QFrame *subFolderFrame = popup.findChild<QFrame *>("subFolderFrame");
    QVERIFY(!subFolderFrame->isEnabled());
    QTest::mouseClick(popup.m_subFolderCB, Qt::LeftButton);
    QVERIFY(subFolderFrame->isEnabled());
    QTest::mouseClick(popup.m_createSceneInFolderCB, Qt::LeftButton);
    QCOMPARE(envInt("CamCapSaveInPopupCreateSceneInFolder"), 1);

    StopMotionSaveInFolderPopup next;
    QVERIFY(next.findChild<QCheckBox *>("showPopupOnLaunchCB")->isChecked());
    QVERIFY(next.m_createSceneInFolderCB->isChecked());
  }

  // The panel's save-in field takes the folder chosen in the popup; an
  // unchanged folder asks the engine for the next new level instead.
  void panelTakesTheChosenFolder_data() {
    QTest::addColumn<bool>("subFolder");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("nextLevel");
    // -1: what the engine does with a new folder is its own affair.
    QTest::newRow("new sub-folder") << true << "okBtn" << "/012A-0000" << -1;
    QTest::newRow("same folder") << false << "okBtn" << "" << 1;
    QTest::newRow("cancelled") << true << "cancelBtn" << "" << 0;
  }
  void panelTakesTheChosenFolder() {
    QFETCH(bool, subFolder);
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(int, nextLevel);
    StopMotionController panel;
    StopMotionSaveInFolderPopup *popup = panel.m_saveInFolderPopup;
    QVERIFY(popup && popup->isHidden());
    panel.m_saveInFileFld->setPath(parentFolder());
    popup->m_parentFolderField->setPath(parentFolder());
    popup->m_subFolderCB->setChecked(subFolder);
    popup->m_subNameFormatCombo->setCurrentIndex(1);
    popup->m_sequenceField->setText("12A");
    popup->m_sceneField->setText("");
    popup->updateSubFolderName();

    QSignalSpy levelName(StopMotion::instance(), &StopMotion::levelNameChanged);
    bool clicked = false;
    QTimer::singleShot(0, popup, [&] {
      QPushButton *pressed = popup->findChild<QPushButton *>(button);
      clicked              = pressed && popup->isVisible();
      if (pressed) QTest::mouseClick(pressed, Qt::LeftButton);
      if (popup->isVisible()) popup->reject();  // a refusal must not hang the test
    });
    panel.openSaveInFolderPopup();
    QVERIFY(clicked);
    QCOMPARE(f.messages(), QStringList());
    QCOMPARE(panel.m_saveInFileFld->getPath(), parentFolder() + field);
    QCOMPARE(QFileInfo(parentFolder() + "/012A-0000").isDir(), !field.isEmpty());
    if (nextLevel >= 0) QCOMPARE(levelName.count(), nextLevel);
  }
};

QTEST_MAIN(TestSaveInFolderPopup)
#include "tst_stopmotioncontroller_saveinfolder.moc"
