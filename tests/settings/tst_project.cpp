// New Project and Project Settings on real project files: a refused or
// failed creation changes nothing, settings edits are saved at once, and the
// file path rules come into force only with a saved, current project.

#include "projectpopup.h"
#include "tapp.h"

#include "checkbox.h"
#include "dialogs.h"
#include "filefield.h"

#include "kravoscene.h"
#include "tlevelset.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "tpalette.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "tenv.h"
#include "tfilepath.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include "settingstestenv.h"

namespace {

QString lastAsked() {
  const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
  return asked.isEmpty() ? QString() : asked.last();
}

QString rulesInForce() {
  return QString("%1 %2 %3")
      .arg(TFilePath::useStandard())
      .arg(TFilePath::acceptNonAlphabetSuffix())
      .arg(TFilePath::letterCountForSuffix());
}

}  // namespace

class ProjectTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  ProjectCreatePopup *m_create = nullptr;

  template <class T>
  T *child(QObject *parent, const char *name) {
    T *w = parent->findChild<T *>(name);
    if (!w) qFatal("no child %s", name);
    return w;
  }

  // The form with a name, a location and, when custom, letter count 3.
  void fillForm(const QString &name, const QString &location, bool custom) {
    m_create->show();
    child<QLineEdit>(m_create, "nameFld")->setText(name);
    child<RkGui::FileField>(m_create, "projectLocationFld")->setPath(location);
    if (custom) {
      child<QRadioButton>(m_create, "customRB")->click();
      QComboBox *count = child<QComboBox>(m_create, "letterCountCombo");
      count->setCurrentIndex(count->findData(3));
    }
  }

private slots:
  void initTestCase() {
    QVERIFY(setUpSettingsTestEnvironment(m_dir));
    QVERIFY(QDir().mkpath(m_dir.filePath("work")));
    TApp::instance()->init();
    m_create = new ProjectCreatePopup();
  }
  void cleanupTestCase() {
    delete m_create;
    TEnv::setProfileDir(QString());
  }
  void init() {
    RkGui::ScriptedAnswers::clear();
    TApp::instance()->getCurrentScene()->setDirtyFlag(false);
  }
  void cleanup() { m_create->hide(); }

  // Names that would put the project elsewhere or make a bad file name are
  // refused with a message; nothing is written, the current project stays.
  void refusedNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    const QString invalid =
        "Project Name cannot be empty or contain any of the following characters:\n \\ / : * ? "
        "\" < > |";
    QTest::newRow("absolute") << "/abs" << "Bad project name: '/abs' looks like an absolute file path";
    QTest::newRow("empty") << "" << invalid;
    QTest::newRow("colon") << "a:b" << invalid;
    QTest::newRow("parent folder") << "../escape" << invalid;
    QTest::newRow("parent inside") << "a/../../escape" << invalid;
  }
  void refusedNames() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    const TFilePath current = TProjectManager::instance()->getCurrentProjectPath();
    const QString location  = m_dir.filePath("work/inner");
    QVERIFY(QDir().mkpath(location));
    fillForm(name, location, false);
    child<QPushButton>(m_create, "okBtn")->click();
    QCOMPARE(lastAsked(), message);
    QVERIFY(m_create->isVisible());
    QCOMPARE(TProjectManager::instance()->getCurrentProjectPath(), current);
    QCOMPARE(QDir(m_dir.filePath("work")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"inner"});
    QVERIFY(QDir(location).isEmpty());
  }

  // A refused name asks nothing about the open scene and leaves it whole,
  // changes and all.
  void refusedNameKeepsTheScene_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("colon") << "a:b";
    QTest::newRow("absolute") << "/abs";
    QTest::newRow("existing") << "Existing";
  }
  void refusedNameKeepsTheScene() {
    QFETCH(QString, name);
    const QString location = m_dir.filePath("kept");
    QVERIFY(QDir().mkpath(location + "/Existing"));
    const TFilePath existing = TProjectManager::instance()->projectFolderToProjectPath(
        TFilePath(location + "/Existing"));
    QFile projectFile(existing.getQString());
    QVERIFY(projectFile.open(QIODevice::WriteOnly));
    projectFile.close();

    TSceneHandle *handle = TApp::instance()->getCurrentScene();
    KravoScene *scene    = handle->getScene();
    QVERIFY(scene);
    const int levels = scene->getLevelSet()->getLevelCount();
    static int made = 0;
    TXshLevel *level = scene->createNewLevel(PLI_XSHLEVEL, L"Kept" + std::to_wstring(++made));
    QVERIFY(level);
    handle->setDirtyFlag(true);

    fillForm(name, location, false);
    child<QPushButton>(m_create, "okBtn")->click();
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);
    QVERIFY(!lastAsked().contains("the current scene has been modified"));
    QCOMPARE(handle->getScene(), scene);
    QCOMPARE(scene->getLevelSet()->getLevelCount(), levels + 1);
    QVERIFY(handle->getDirtyFlag());
    QVERIFY(m_create->isVisible());
    // Nothing left to ask about for the tests that follow.
    level->setDirtyFlag(false);
    if (TXshSimpleLevel *simple = level->getSimpleLevel())
      if (simple->getPalette()) simple->getPalette()->setDirtyFlag(false);
    handle->setDirtyFlag(false);
  }

  // Changes the user chose to discard for a project that then cannot be made
  // stay in the open scene, which stays marked modified.
  void failedCreationKeepsTheSceneModified() {
    QFile blocker(m_dir.filePath("work/blocked-file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TSceneHandle *handle = TApp::instance()->getCurrentScene();
    KravoScene *scene    = handle->getScene();
    handle->setDirtyFlag(true);
    RkGui::ScriptedAnswers::push(3);  // Discard Changes
    fillForm("Blocked", m_dir.filePath("work/blocked-file"), false);
    child<QPushButton>(m_create, "okBtn")->click();
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().first().contains(
        "the current scene has been modified"));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 2);  // and why it failed
    QCOMPARE(handle->getScene(), scene);
    QVERIFY(handle->getDirtyFlag());
    QVERIFY(m_create->isVisible());
    handle->setDirtyFlag(false);
  }

  // A creation that cannot write its file keeps the rules in force; a
  // successful one makes the project current with its rules.
  void rulesFollowTheSavedProject() {
    const QString before = rulesInForce();
    QFile blocker(m_dir.filePath("work/notafolder"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    fillForm("Blocked", m_dir.filePath("work/notafolder"), true);
    child<QPushButton>(m_create, "okBtn")->click();
    QVERIFY(m_create->isVisible());
    QVERIFY(!lastAsked().isEmpty());
    QCOMPARE(rulesInForce(), before);

    RkGui::ScriptedAnswers::clear();
    fillForm("Film", m_dir.filePath("work"), true);
    child<QPushButton>(m_create, "okBtn")->click();
    QVERIFY2(lastAsked().isEmpty(), qPrintable(lastAsked()));
    QVERIFY(!m_create->isVisible());
    const TFilePath projectPath = TProjectManager::instance()->getCurrentProjectPath();
    QCOMPARE(projectPath.getParentDir().getQString(), m_dir.filePath("work/Film"));
    QVERIFY(QFileInfo(projectPath.getQString()).isFile());
    QCOMPARE(rulesInForce(), QString("0 0 3"));

    // The same name again.
    fillForm("Film", m_dir.filePath("work"), false);
    child<QPushButton>(m_create, "okBtn")->click();
    QCOMPARE(lastAsked(), QString("Project 'Film' already exists"));
    QCOMPARE(rulesInForce(), QString("0 0 3"));
  }

  // Project Settings saves every edit to the project file at once.
  void settingsAreSavedAtOnce() {
    ProjectSettingsPopup settings;
    settings.show();
    RkGui::FileField *extras = child<RkGui::FileField>(&settings, "folder_extras");
    const QString elsewhere = m_dir.filePath("work/Film/more");
    extras->setPath(elsewhere);
    emit extras->pathChanged();

    TProject onDisk;
    onDisk.load(TProjectManager::instance()->getCurrentProjectPath());
    QCOMPARE(onDisk.getFolder("extras", true).getQString(), elsewhere);

    QComboBox *count = child<QComboBox>(&settings, "letterCountCombo");
    count->setCurrentIndex(count->findData(5));
    emit count->activated(count->currentIndex());
    onDisk.load(TProjectManager::instance()->getCurrentProjectPath());
    QCOMPARE(onDisk.getFilePathProperties().m_letterCountForSuffix, 5);
    QCOMPARE(TFilePath::letterCountForSuffix(), 5);
  }
};

QTEST_MAIN(ProjectTest)
#include "tst_project.moc"
