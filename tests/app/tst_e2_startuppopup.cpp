// The start-up dialog with the main window, offscreen: creating a scene and
// its refusals, the recent scenes, the project's scenes, the projects combo,
// the units and the options.

#include "../desktopopencatcher.h"
#include "commandsurfaces.h"
#include "mainwindow.h"
#include "recentfiles.h"
#include "roompanelfactory.h"
#include "startuppopup.h"
#include "startupvaluefield.h"
#include "tapp.h"

#include "commandmanager.h"
#include "dialogs.h"
#include "filefield.h"

#include "kravoscene.h"
#include "preferences.h"
#include "tcamera.h"
#include "toutputproperties.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"

#include "tenv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

TSceneHandle *sceneHandle() { return TApp::instance()->getCurrentScene(); }
KravoScene *scene() { return sceneHandle()->getScene(); }
RecentFiles *recent() { return RecentFiles::instance(); }
Preferences *prefs() { return Preferences::instance(); }

void saveSceneFile(const QString &path) {
  QVERIFY(QDir().mkpath(QFileInfo(path).path()));
  KravoScene file;
  file.save(TFilePath(path));
}

QString readAll(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

class StartupPopupTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  MainWindow *m_window  = nullptr;
  StartupPopup *m_popup = nullptr;
  DesktopOpenCatcher m_urls;

  QString sandboxFolder() const { return m_dir.filePath("stuff/projects/sandbox"); }
  QString scenesFolder() const { return sandboxFolder() + "/scenes"; }
  QString sandboxFile() const { return sandboxFolder() + "/sandbox.zmrproject"; }

  template <class T>
  T *child(const char *name) const {
    return m_popup->findChild<T *>(name);
  }
  StartupValueField *field(const char *name) const { return child<StartupValueField>(name); }
  void type(QLineEdit *lineEdit, const QString &text) {
    lineEdit->selectAll();
    QTest::keyClicks(lineEdit, text);
    QTest::keyClick(lineEdit, Qt::Key_Return);
  }
  void reshow() {
    m_popup->hide();
    m_popup->show();
  }
  // The labels of the recent box, once the replaced ones are gone.
  QList<QLabel *> recentLabels() const {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QLabel *> labels;
    for (QLabel *label : m_popup->findChildren<QLabel *>())
      if (label->objectName() == "StartupLabel" || label->objectName() == "noRecentScenesLabel")
        labels << label;
    return labels;
  }
  void clickCreate() { child<QPushButton>("createButton")->click(); }
  void fillNewScene(const QString &name) {
    child<QLineEdit>("nameFld")->setText(name);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(m_dir.filePath("stuff/config")));
    QVERIFY(TEnv::setArgPathValue("QUILBOROOT", m_dir.filePath("stuff").toStdString()));
    QVERIFY(TEnv::setArgPathValue("PROFILES", m_dir.filePath("profiles").toStdString()));
    TEnv::setProfileDir(m_dir.filePath("profile"));
    prefs()->load();
    QVERIFY(TProjectManager::instance()->createSandboxIfNeeded());
    TApp::instance()->init();
    CommandSurfaces::install();
    RoomPanelFactory::install();

    m_window = new MainWindow();
    m_window->show();
    m_popup = new StartupPopup();
    QCOMPARE(m_popup->parentWidget(), static_cast<QWidget *>(m_window));
  }

  void cleanupTestCase() {
    delete m_window;
    TEnv::setProfileDir(QString());
  }

  void init() {
    QVERIFY(TProjectManager::instance()->setCurrentProjectPath(TFilePath(sandboxFile())));
    QDir(scenesFolder()).removeRecursively();
    QVERIFY(QDir().mkpath(scenesFolder()));
    sceneHandle()->setScene(new KravoScene());
    sceneHandle()->setDirtyFlag(false);
    recent()->clearRecentFilesList(RecentFiles::Scene);
    RkGui::ScriptedAnswers::clear();
    m_urls.clear();
    reshow();
    QVERIFY(m_popup->isVisible());
  }

  void refusals_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("fps");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("empty name") << "" << 16.0 << 9.0 << 24.0 << "The name cannot be empty."
                                << "nameFld";
    QTest::newRow("blank name") << "   " << 16.0 << 9.0 << 24.0 << "The name cannot be empty."
                                << "nameFld";
    QTest::newRow("zero width") << "shot" << 0.0 << 9.0 << 24.0
                                << "The width must be greater than zero."
                                << "widthFld";
    QTest::newRow("negative height") << "shot" << 16.0 << -1.0 << 24.0
                                     << "The height must be greater than zero."
                                     << "heightFld";
    QTest::newRow("frame rate below 1") << "shot" << 16.0 << 9.0 << 0.5
                                        << "The frame rate must be 1 or more."
                                        << "fpsFld";
  }

  void refusals() {
    QFETCH(QString, name);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(double, fps);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    KravoScene *before = scene();
    fillNewScene(name);
    field("widthFld")->setValue(width);
    field("heightFld")->setValue(height);
    field("fpsFld")->setValue(fps);
    clickCreate();

    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList(message));
    QVERIFY(m_popup->focusWidget());
    QCOMPARE(m_popup->focusWidget()->objectName(), focus);
    QVERIFY(m_popup->isVisible());
    QCOMPARE(scene(), before);
    QVERIFY(scene()->isUntitled());
    QCOMPARE(QDir(scenesFolder()).entryList(QDir::Files), QStringList());
  }

  // What is typed stays as typed, and Create Scene names what is wrong with
  // it.
  void typedValuesAreRefused_data() {
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    const QString width = "The width must be greater than zero.";
    const QString fps   = "The frame rate must be 1 or more.";
    QTest::newRow("width 0") << "widthFld"
                             << "0" << width;
    QTest::newRow("width -5") << "widthFld"
                              << "-5" << width;
    QTest::newRow("height 0") << "heightFld"
                              << "0"
                              << "The height must be greater than zero.";
    QTest::newRow("frame rate 0.5") << "fpsFld"
                                    << "0.5" << fps;
    QTest::newRow("frame rate 0") << "fpsFld"
                                  << "0" << fps;
  }

  void typedValuesAreRefused() {
    QFETCH(QString, fieldName);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    KravoScene *before = scene();
    fillNewScene("shot");
    StartupValueField *typedField = field(qPrintable(fieldName));
    type(typedField, typed);
    QTest::keyClick(typedField, Qt::Key_Tab);
    QCOMPARE(typedField->text(), typed);
    clickCreate();

    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList(message));
    QVERIFY(m_popup->focusWidget());
    QCOMPARE(m_popup->focusWidget()->objectName(), fieldName);
    QCOMPARE(typedField->text(), typed);
    QVERIFY(m_popup->isVisible());
    QCOMPARE(scene(), before);
    QCOMPARE(QDir(scenesFolder()).entryList(QDir::Files), QStringList());
  }

  void nameFieldRefusesPathCharacters() {
    QLineEdit *name = child<QLineEdit>("nameFld");
    name->clear();
    QTest::keyClicks(name, "a/b\\c:d?e*f.g\"h<i>j|k");
    QCOMPARE(name->text(), QString("abcdefghijk"));
  }

  void createScene_data() {
    QTest::addColumn<QString>("typedFps");
    QTest::addColumn<double>("fps");
    QTest::newRow("12 fps") << "12" << 12.0;
    QTest::newRow("exactly 1 fps") << "1" << 1.0;
  }

  void createScene() {
    QFETCH(QString, typedFps);
    QFETCH(double, fps);
    fillNewScene("  shot1 ");
    // 490 pixels is 490 / 120 inches, a hair under it in floating point.
    type(field("widthFld"), "490");
    type(field("heightFld"), "720");
    QCOMPARE(field("resXFld")->text(), QString("490"));
    QCOMPARE(field("resYFld")->text(), QString("720"));
    type(field("fpsFld"), typedFps);
    KravoScene *before = scene();
    clickCreate();

    const QString path = scenesFolder() + "/shot1.zmr";
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
    QVERIFY(QFileInfo(path).isFile());
    QVERIFY(scene() != before);
    QVERIFY(!scene()->isUntitled());
    QCOMPARE(scene()->getScenePath().getQString(), path);
    QCOMPARE(scene()->getCurrentCamera()->getRes(), TDimension(490, 720));
    QCOMPARE(scene()->getCurrentCamera()->getSize().lx, 490 / 120.0);
    QCOMPARE(scene()->getCurrentCamera()->getSize().ly, 720 / 120.0);
    QCOMPARE(scene()->getProperties()->getOutputProperties()->getFrameRate(), fps);
    QVERIFY(!sceneHandle()->getDirtyFlag());
    QVERIFY(!m_popup->isVisible());
    QCOMPARE(recent()->getFilePath(0, RecentFiles::Scene), path);

    // What was written is what the dialog set.
    KravoScene written;
    written.load(TFilePath(path));
    QCOMPARE(written.getCurrentCamera()->getRes(), TDimension(490, 720));
    QCOMPARE(written.getProperties()->getOutputProperties()->getFrameRate(), fps);
  }

  void saveQuestionDecides_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("created");
    QTest::newRow("cancel") << 4 << false;
    QTest::newRow("closed") << 0 << false;
    QTest::newRow("discard changes") << 3 << true;
  }

  void saveQuestionDecides() {
    QFETCH(int, answer);
    QFETCH(bool, created);
    // The user's own modified scene, saved before at its own path.
    const QString ownPath = m_dir.filePath("own/mine.zmr");
    KravoScene *own       = scene();
    own->setScenePath(TFilePath(ownPath));
    own->getProperties()->getOutputProperties()->setFrameRate(30);
    const TCamera ownCamera = *own->getCurrentCamera();
    sceneHandle()->setDirtyFlag(true);

    fillNewScene("fresh");
    type(field("widthFld"), "640");
    type(field("fpsFld"), "12");
    RkGui::ScriptedAnswers::push(answer);
    clickCreate();

    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().first().startsWith("New Scene:"));
    const QString freshPath = scenesFolder() + "/fresh.zmr";
    QVERIFY(!QFileInfo::exists(ownPath));
    if (created) {
      QVERIFY(scene() != own);
      QCOMPARE(scene()->getScenePath().getQString(), freshPath);
      QVERIFY(QFileInfo(freshPath).isFile());
      QVERIFY(!m_popup->isVisible());
      return;
    }
    QCOMPARE(scene(), own);
    QCOMPARE(scene()->getScenePath().getQString(), ownPath);
    QVERIFY(*scene()->getCurrentCamera() == ownCamera);
    QCOMPARE(scene()->getProperties()->getOutputProperties()->getFrameRate(), 30.0);
    QVERIFY(sceneHandle()->getDirtyFlag());
    QVERIFY(!QFileInfo::exists(freshPath));
    QVERIFY(m_popup->isVisible());
  }

  void missingFolder_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("created");
    QTest::newRow("create") << 1 << true;
    QTest::newRow("cancel") << 2 << false;
    QTest::newRow("closed") << 0 << false;
  }

  void missingFolder() {
    QFETCH(int, answer);
    QFETCH(bool, created);
    QVERIFY(QDir(scenesFolder()).removeRecursively());
    fillNewScene("shot2");
    RkGui::ScriptedAnswers::push(answer);
    clickCreate();

    // A folder just made holds no file to ask about.
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList("The chosen folder path does not exist.\nDo you want to create it?"));
    QCOMPARE(QFileInfo(scenesFolder() + "/shot2.zmr").isFile(), created);
    QCOMPARE(m_popup->isVisible(), !created);
    if (!created) {
      QVERIFY(!QFileInfo::exists(scenesFolder()));
      QVERIFY(scene()->isUntitled());
    }
  }

  void folderThatCannotBeMade() {
    const QString blocker = m_dir.filePath("blocker");
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    child<RkGui::FileField>("pathFld")->setPath(blocker + "/scenes");
    fillNewScene("shot3");
    RkGui::ScriptedAnswers::push(1);
    clickCreate();

    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList({"The chosen folder path does not exist.\nDo you want to create it?",
                          "Failed to create the folder."}));
    QVERIFY(m_popup->isVisible());
    QVERIFY(scene()->isUntitled());
  }

  void existingFile_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("overwritten");
    QTest::newRow("yes") << 1 << true;
    QTest::newRow("no") << 2 << false;
    QTest::newRow("closed") << 0 << false;
  }

  void existingFile() {
    QFETCH(int, answer);
    QFETCH(bool, overwritten);
    const QString path = scenesFolder() + "/taken.zmr";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("old");
    file.close();
    fillNewScene("taken");
    RkGui::ScriptedAnswers::push(answer);
    clickCreate();

    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList("The file name already exists.\nDo you want to overwrite it?"));
    QCOMPARE(readAll(path) != "old", overwritten);
    QCOMPARE(scene()->isUntitled(), !overwritten);
    QCOMPARE(m_popup->isVisible(), !overwritten);
  }

  void recentBoxShowsTheTenNewest() {
    for (int i = 0; i < 12; ++i)
      recent()->addFilePath(QString("/scenes/s%1.zmr").arg(i), RecentFiles::Scene,
                            i % 2 ? "proj" : "-");
    // The store keeps ten; the box shows them newest first.
    reshow();
    const QList<QLabel *> labels = recentLabels();
    QCOMPARE(labels.size(), 10);
    QCOMPARE(labels[0]->text(), QString("s11 [proj]"));
    QCOMPARE(labels[0]->toolTip(), QString("/scenes/s11.zmr"));
    QCOMPARE(labels[1]->text(), QString("s10"));
    QCOMPARE(labels[9]->text(), QString("s2"));
  }

  void recentBoxWithoutScenes() {
    const QList<QLabel *> labels = recentLabels();
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels[0]->text(), QString("No Recent Scenes"));
  }

  void missingRecentSceneIsDropped() {
    recent()->addFilePath(m_dir.filePath("gone.zmr"), RecentFiles::Scene, "-");
    reshow();
    QList<QLabel *> labels = recentLabels();
    QCOMPARE(labels.size(), 1);
    QTest::mouseClick(labels[0], Qt::LeftButton);

    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList("The selected scene could not be found."));
    QVERIFY(recent()->getFilesNameList(RecentFiles::Scene).isEmpty());
    labels = recentLabels();
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels[0]->text(), QString("No Recent Scenes"));
    QVERIFY(m_popup->isVisible());
  }

  void openingARecentScene_data() {
    QTest::addColumn<QString>("stored");
    QTest::newRow("same project") << "sandbox";
    QTest::newRow("no project") << "-";
    QTest::newRow("another project") << "elsewhere";
  }

  void openingARecentScene() {
    QFETCH(QString, stored);
    const QString a = scenesFolder() + "/a.zmr", b = scenesFolder() + "/b.zmr";
    saveSceneFile(a);
    saveSceneFile(b);
    recent()->addFilePath(b, RecentFiles::Scene, stored);
    recent()->addFilePath(a, RecentFiles::Scene, "-");
    reshow();
    QTest::mouseClick(recentLabels()[1], Qt::LeftButton);

    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
    QCOMPARE(scene()->getScenePath().getQString(), b);
    QVERIFY(!m_popup->isVisible());
    QCOMPARE(recent()->getFilesNameList(RecentFiles::Scene).size(), 2);
    QCOMPARE(recent()->getFilePath(0, RecentFiles::Scene), b);
    QCOMPARE(recent()->getFileProject(0), QString("sandbox"));
    QCOMPARE(recent()->getFilePath(1, RecentFiles::Scene), a);
    QCOMPARE(recent()->getFilePath(0, RecentFiles::Project), sandboxFolder());
  }

  void cancelledRecentSceneKeepsItsEntry() {
    const QString a = scenesFolder() + "/a.zmr", b = scenesFolder() + "/b.zmr";
    saveSceneFile(a);
    saveSceneFile(b);
    recent()->addFilePath(b, RecentFiles::Scene, "-");
    recent()->addFilePath(a, RecentFiles::Scene, "-");
    sceneHandle()->setDirtyFlag(true);
    reshow();
    RkGui::ScriptedAnswers::push(4);
    QTest::mouseClick(recentLabels()[1], Qt::LeftButton);

    QVERIFY(scene()->isUntitled());
    QCOMPARE(recent()->getFilePath(0, RecentFiles::Scene), a);
    QCOMPARE(recent()->getFileProject(1), QString("-"));
    QVERIFY(m_popup->isVisible());
  }

  void sceneList_data() {
    QTest::addColumn<QStringList>("recentNames");  // newest last
    QTest::addColumn<int>("currentRow");
    QTest::newRow("newest recent scene of the project") << QStringList({"b", "a"}) << 0;
    QTest::newRow("an older one") << QStringList({"b", "/elsewhere/x"}) << 1;
    QTest::newRow("none of the project") << QStringList({"/elsewhere/x"}) << 0;
  }

  void sceneList() {
    QFETCH(QStringList, recentNames);
    QFETCH(int, currentRow);
    saveSceneFile(scenesFolder() + "/a.zmr");
    saveSceneFile(scenesFolder() + "/b.zmr");
    QFile other(scenesFolder() + "/notes.txt");
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    for (const QString &name : recentNames)
      recent()->addFilePath(name.startsWith('/') ? name + ".zmr"
                                                 : scenesFolder() + "/" + name + ".zmr",
                            RecentFiles::Scene, "-");
    reshow();

    QListWidget *list = m_popup->findChild<QListWidget *>("StartupScenesList");
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(0)->text(), QString("a"));
    QCOMPARE(list->item(1)->text(), QString("b"));
    QCOMPARE(list->item(1)->data(Qt::UserRole).toString(), scenesFolder() + "/b.zmr");
    QCOMPARE(list->item(2)->text(), QString("New Scene"));
    QCOMPARE(list->item(2)->data(Qt::UserRole).toString(), QString(":"));
    QCOMPARE(list->currentRow(), currentRow);
  }

  // Each scene's tile shows its saved picture with the scene's name under it.
  void tilesShowPictureAndName() {
    saveSceneFile(scenesFolder() + "/shot01.zmr");
    QVERIFY(QDir().mkpath(scenesFolder() + "/scene_icons"));
    QImage icon(160, 90, QImage::Format_RGB32);
    icon.fill(QColor(200, 30, 30));
    QVERIFY(icon.save(scenesFolder() + "/scene_icons/shot01.png"));
    reshow();
    QTabWidget *tabs = m_popup->findChild<QTabWidget *>();
    tabs->setCurrentIndex(0);
    QListWidget *list = m_popup->findChild<QListWidget *>("StartupScenesList");
    QCOMPARE(list->item(0)->text(), QString("shot01"));
    QApplication::processEvents();

    const QImage shot = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(shot.save(m_dir.filePath("startup_tiles.png")));
    const QRect tile = list->visualItemRect(list->item(0));
    const QRect picture(tile.topLeft(), QSize(tile.width(), list->iconSize().height() + 4));
    const QRect below(tile.left(), picture.bottom() + 1, tile.width(),
                      tile.bottom() - picture.bottom());
    int red = 0, text = 0;
    const QColor textColour = list->palette().color(QPalette::Text);
    for (int y = tile.top(); y <= tile.bottom(); ++y)
      for (int x = tile.left(); x <= tile.right(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        if (picture.contains(x, y) && c == QColor(200, 30, 30)) ++red;
        if (below.contains(x, y) && qAbs(c.lightness() - textColour.lightness()) < 60) ++text;
      }
    // The whole picture, inside the dotted frame round it.
    const QSize inside = list->iconSize() - QSize(2, 2);
    QVERIFY2(red >= inside.width() * inside.height(), qPrintable(QString::number(red)));
    QVERIFY2(text > 10, qPrintable(QString::number(text)));
  }

  void emptySceneListOffersANewScene() {
    QVERIFY(QDir(scenesFolder()).removeRecursively());
    reshow();
    QListWidget *list = m_popup->findChild<QListWidget *>("StartupScenesList");
    QCOMPARE(list->count(), 1);
    QTabWidget *tabs = m_popup->findChild<QTabWidget *>();
    tabs->setCurrentIndex(0);
    emit list->QListWidget::itemClicked(list->item(0));
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(m_popup->focusWidget(), child<QLineEdit>("nameFld"));
    QVERIFY(m_popup->isVisible());
  }

  void openingAnExistingScene() {
    const QString a = scenesFolder() + "/a.zmr";
    saveSceneFile(a);
    reshow();
    QListWidget *list = m_popup->findChild<QListWidget *>("StartupScenesList");
    emit list->QListWidget::itemClicked(list->item(0));
    QCOMPARE(scene()->getScenePath().getQString(), a);
    QCOMPARE(recent()->getFilePath(0, RecentFiles::Scene), a);
    QVERIFY(!m_popup->isVisible());
  }

  void options() {
    const bool showAtStart = prefs()->getBoolValue(startupPopupEnabled);
    child<QCheckBox>("showAtStartCB")->click();
    QCOMPARE(prefs()->getBoolValue(startupPopupEnabled), !showAtStart);
    child<QCheckBox>("showAtStartCB")->click();
    QCOMPARE(prefs()->getBoolValue(startupPopupEnabled), showAtStart);

    QCheckBox *autoSave = child<QCheckBox>("autoSaveOnCB");
    autoSave->setChecked(false);
    QVERIFY(!prefs()->getBoolValue(autosaveEnabled));
    QVERIFY(!field("autoSaveTimeFld")->isEnabled());
    autoSave->click();
    QVERIFY(prefs()->getBoolValue(autosaveEnabled));
    QVERIFY(field("autoSaveTimeFld")->isEnabled());
    type(field("autoSaveTimeFld"), "15");
    QCOMPARE(prefs()->getIntValue(autosavePeriod), 15);
    QVERIFY(TApp::instance()->getAutosaveTimer()->isActive());
    autoSave->click();
    QVERIFY(!prefs()->getBoolValue(autosaveEnabled));
  }

  // The preferences hold 1 to 1440 minutes: a period outside is refused with
  // a word, not brought into range behind the user's back.
  void autosavePeriodOutOfRange_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("0") << "0";
    QTest::newRow("above a day") << "1441";
  }

  void autosavePeriodOutOfRange() {
    QFETCH(QString, typed);
    child<QCheckBox>("autoSaveOnCB")->setChecked(true);
    type(field("autoSaveTimeFld"), "20");
    RkGui::ScriptedAnswers::clear();
    type(field("autoSaveTimeFld"), typed);
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList("The autosave period must be between 1 and 1440 minutes."));
    QCOMPARE(prefs()->getIntValue(autosavePeriod), 20);
    QCOMPARE(field("autoSaveTimeFld")->text(), QString("20"));
    QCOMPARE(m_popup->focusWidget(), static_cast<QWidget *>(field("autoSaveTimeFld")));
  }

  void pixelUnitsHideTheResolution() {
    QVERIFY(!prefs()->getBoolValue(showAdvancedOptions));
    QVERIFY(child<QComboBox>("unitsCB")->isHidden());
    QVERIFY(child<QLabel>("unitsLabel")->isHidden());
    for (const char *name : {"resXFld", "resYFld", "dpiFld"}) QVERIFY(field(name)->isHidden());
    QCOMPARE(field("widthFld")->text(), QString("1920"));
  }

  void sizeAndResolutionFollowEachOther() {
    prefs()->setValue(showAdvancedOptions, true, false);
    prefs()->setValue(cameraUnits, "inch", false);
    reshow();
    QVERIFY(!child<QComboBox>("unitsCB")->isHidden());
    QCOMPARE(child<QComboBox>("unitsCB")->currentText(), QString("inch"));
    QVERIFY(!field("resXFld")->isHidden());
    QCOMPARE(field("widthFld")->text(), QString("16.0000"));

    QComboBox *presets = child<QComboBox>("presetCombo");
    presets->addItem("Some,1x1, 1");
    presets->setCurrentIndex(1);
    type(field("widthFld"), "8");
    QCOMPARE(field("resXFld")->text(), QString("960"));
    QCOMPARE(presets->currentIndex(), 0);

    presets->setCurrentIndex(1);
    type(field("resYFld"), "540");
    QCOMPARE(field("heightFld")->text(), QString("4.5000"));
    QCOMPARE(field("widthFld")->text(), QString("8.0000"));
    QCOMPARE(presets->currentIndex(), 0);

    // Back to pixels: the width follows the resolution.
    child<QComboBox>("unitsCB")->setCurrentIndex(0);
    QVERIFY(prefs()->getBoolValue(pixelsOnly));
    QCOMPARE(prefs()->getStringValue(cameraUnits), QString("pixel"));
    QCOMPARE(field("widthFld")->text(), QString("960"));
    QVERIFY(field("resXFld")->isHidden());
    prefs()->setValue(showAdvancedOptions, false, false);
  }

  void projectsCombo() {
    const QString projectFolder = m_dir.filePath("stuff/projects/proj");
    {
      TProject project;
      QVERIFY(project.save(TFilePath(projectFolder + "/proj.zmrproject")));
    }
    recent()->addFilePath(projectFolder, RecentFiles::Project);
    recent()->addFilePath(m_dir.filePath("not a project"), RecentFiles::Project);
    reshow();

    QComboBox *projects = child<QComboBox>("projectsCB");
    QCOMPARE(projects->count(), 2);
    QCOMPARE(projects->itemText(0), QString("sandbox"));
    QCOMPARE(projects->itemData(0, Qt::ToolTipRole).toString(), sandboxFolder());
    QCOMPARE(projects->itemText(1), QString("proj"));
    QCOMPARE(projects->currentIndex(), 0);
    // Refilling switches nothing.
    QCOMPARE(TProjectManager::instance()->getCurrentProjectPath().getQString(), sandboxFile());

    KravoScene *before = scene();
    projects->setCurrentIndex(1);
    QCOMPARE(TProjectManager::instance()->getCurrentProjectPath().getQString(),
             projectFolder + "/proj.zmrproject");
    QVERIFY(scene() != before);
    QVERIFY(scene()->isUntitled());
    QCOMPARE(child<RkGui::FileField>("pathFld")->getPath(), projectFolder + "/scenes");
    QCOMPARE(recent()->getFilePath(0, RecentFiles::Project), projectFolder);
    QCOMPARE(projects->currentIndex(), 1);

    // The sandbox entry names a file that is not there: its folder's project
    // is the one made current.
    projects->setCurrentIndex(0);
    QCOMPARE(TProjectManager::instance()->getCurrentProjectPath().getQString(), sandboxFile());
    QVERIFY(m_popup->isVisible());
  }

  void exploreFolder() {
    child<QPushButton>("exploreProjectButton")->click();
    QCOMPARE(m_urls.urls(), QList<QUrl>({QUrl::fromLocalFile(sandboxFolder())}));
  }

  void titledSceneHidesTheDialog() {
    sceneHandle()->setScene(new KravoScene());
    QVERIFY(m_popup->isVisible());
    KravoScene *titled = new KravoScene();
    titled->setScenePath(TFilePath(scenesFolder() + "/t.zmr"));
    sceneHandle()->setScene(titled);
    QVERIFY(!m_popup->isVisible());
  }

  void commandTogglesItsOwnDialog() {
    QVERIFY(CommandManager::instance()->execute("MI_StartupPopup"));
    StartupPopup *own = nullptr;
    for (StartupPopup *popup : m_window->findChildren<StartupPopup *>())
      if (popup != m_popup) own = popup;
    QVERIFY(own);
    QVERIFY(own->isVisible());
    QVERIFY(CommandManager::instance()->execute("MI_StartupPopup"));
    QVERIFY(!own->isVisible());
  }
};

QTEST_MAIN(StartupPopupTest)
#include "tst_e2_startuppopup.moc"
