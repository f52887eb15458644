// A project inside a working copy made current from the folder tree: the
// save guard decides, the project switches and a new scene starts, and the
// project is not put among the recent projects.

#include "browsertesthome.h"
#include "scenedocsfixture.h"

#include "recentfiles.h"
#include "versioncontrolnodes.h"

#include <QApplication>
#include <QTemporaryDir>

class TestVersionControlProjectNode : public QObject {
  Q_OBJECT

  SceneDocsFixture m_env;
  TFilePath m_folder;

  TFilePath currentProject() const {
    return TProjectManager::instance()->getCurrentProjectPath();
  }

private slots:
  void initTestCase() {
    QVERIFY(m_env.setUp());
    RkGui::ScriptedAnswers::setInteractive(false);
    m_folder = TFilePath(m_env.dir.filePath("wc/shows/pilot"));
    QVERIFY(QDir().mkpath(m_folder.getQString()));
    TProject project;
    QVERIFY(project.save(m_folder + "pilot.zmrproject"));
  }

  void init() {
    RkGui::ScriptedAnswers::clear();
    QVERIFY(m_env.useSandbox());
  }

  void cancelledGuardKeepsProjectAndScene_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("cancel") << 4;
    QTest::newRow("closed") << 0;
  }

  void cancelledGuardKeepsProjectAndScene() {
    QFETCH(int, answer);
    KravoScene *scene = SceneDocsFixture::freshCurrentScene(true);
    const TFilePath before = currentProject();
    RkDirVersionControlProjectNode node(nullptr, L"pilot", m_folder);
    QVERIFY(!node.isCurrent());

    RkGui::ScriptedAnswers::push(answer);
    node.makeCurrent();
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().first().startsWith("Change project"));
    QCOMPARE(currentProject(), before);
    QVERIFY(!node.isCurrent());
    QCOMPARE(SceneDocsFixture::scene(), scene);
    QVERIFY(SceneDocsFixture::handle()->getDirtyFlag());
  }

  void makeCurrentSwitchesWithoutRecentEntry() {
    SceneDocsFixture::freshCurrentScene(false);
    SceneDocsFixture::scene()->setScenePath(TFilePath(m_env.scenesFolder() + "/old.zmr"));
    QVERIFY(!SceneDocsFixture::scene()->isUntitled());
    RkDirVersionControlProjectNode node(nullptr, L"pilot", m_folder);
    QCOMPARE(node.getProjectPath(), m_folder + "pilot.zmrproject");
    const QStringList recentBefore =
        RecentFiles::instance()->getFilesNameList(RecentFiles::Project);

    node.makeCurrent();
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
    QCOMPARE(currentProject(), m_folder + "pilot.zmrproject");
    QVERIFY(node.isCurrent());
    QVERIFY(SceneDocsFixture::scene());
    QVERIFY(SceneDocsFixture::scene()->isUntitled());
    QCOMPARE(RecentFiles::instance()->getFilesNameList(RecentFiles::Project), recentBefore);
  }
};

// The home, settings and caches of the run live in a temporary folder made
// before the application, so the user's own are never read or written.
QUILBO_TEST_MAIN(argc, argv) {
  BrowserTestHome home;
  if (!home.home.isValid()) return 1;
  QuilboTestApplication<QApplication> app(argc, argv);
  TestVersionControlProjectNode test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_versioncontrolnodes_project.moc"
