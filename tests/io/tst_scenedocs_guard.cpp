// The save guard and New Scene: what is asked before the scene is replaced,
// what each answer keeps, and the scene a new one starts with.

#include "scenedocsfixture.h"

#include "commandmanager.h"

#include "cleanupparameters.h"
#include "stage.h"
#include "tcamera.h"
#include "tlevelset.h"
#include "tpalette.h"
#include "tsceneproperties.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "tundo.h"

#include <QSignalSpy>

namespace {

class NoopUndo final : public TUndo {
public:
  void undo() const override {}
  void redo() const override {}
  int getSize() const override { return sizeof(*this); }
};

}  // namespace

class SceneDocsGuardTest : public QObject {
  Q_OBJECT

  SceneDocsFixture m_env;

private slots:
  void initTestCase() { QVERIFY(m_env.setUp()); }

  void init() {
    RkGui::ScriptedAnswers::clear();
    Preferences::instance()->setValue(pixelsOnly, false, false);
  }

  // Closing the box is Cancel; Discard empties the outgoing scene.
  void guardAnswers_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("goesOn");
    QTest::newRow("closed") << 0 << false;
    QTest::newRow("cancel") << 4 << false;
    QTest::newRow("discard") << 3 << true;
  }

  void guardAnswers() {
    QFETCH(int, answer);
    QFETCH(bool, goesOn);
    KravoScene *scene = SceneDocsFixture::freshCurrentScene(true);
    // A saved level: only the scene itself has unsaved changes.
    TXshSimpleLevel *level = scene->createNewLevel(PLI_XSHLEVEL, L"A")->getSimpleLevel();
    level->setDirtyFlag(false);
    if (level->getPalette()) level->getPalette()->setDirtyFlag(false);
    QCOMPARE(scene->getLevelSet()->getLevelCount(), 1);

    RkGui::ScriptedAnswers::push(answer);
    QCOMPARE(IoCmd::saveSceneIfNeeded("Load Scene"), goesOn);
    const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first(),
             QString("Load Scene: the current scene has been modified.\nWhat would you like to do?"));
    QCOMPARE(SceneDocsFixture::scene(), scene);
    QCOMPARE(SceneDocsFixture::handle()->getDirtyFlag(), !goesOn);
    // The guard only asks: the scene stays whole until another replaces it.
    QCOMPARE(scene->getLevelSet()->getLevelCount(), 1);
    if (goesOn) {
      // Let go and untouched: a replacement that follows asks nothing again.
      QVERIFY(IoCmd::saveSceneIfNeeded("New Scene"));
      QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);
    }
  }

  // A clean scene with a modified level, let go "Anyway" by a caller that
  // then refuses: nothing of it is emptied, and the level still counts as
  // modified for the next question once the scene has changed.
  void guardKeepsTheSceneForACallerThatRefuses() {
    KravoScene *scene = SceneDocsFixture::freshCurrentScene(false);
    TXshSimpleLevel *level = scene->createNewLevel(PLI_XSHLEVEL, L"K")->getSimpleLevel();
    level->getProperties()->setDirtyFlag(true);
    RkGui::ScriptedAnswers::push(2);  // "Create project Anyway"
    QVERIFY(IoCmd::saveSceneIfNeeded("Create project"));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);
    QCOMPARE(SceneDocsFixture::scene(), scene);
    QCOMPARE(scene->getLevelSet()->getLevelCount(), 1);
    QVERIFY(level->getProperties()->getDirtyFlag());

    SceneDocsFixture::handle()->notifyCastChange();
    RkGui::ScriptedAnswers::push(3);  // Cancel
    QVERIFY(!IoCmd::saveSceneIfNeeded("Quit"));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 2);
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().last().startsWith(
        "Quit: The following file(s) have been modified."));
    QCOMPARE(scene->getLevelSet()->getLevelCount(), 1);
  }

  // The quit question names each modified level by the file the user knows:
  // the scene folder's alias decoded, a numbered sequence by its frames.
  void quitQuestionNamesTheLevelsFiles() {
    KravoScene *scene = SceneDocsFixture::freshCurrentScene(false);
    scene->setScenePath(TFilePath(m_env.scenesFolder() + "/shot.zmr"));
    for (const wchar_t *path : {L"$scenefolder/Vec.pli", L"$scenefolder/Sky..png"}) {
      TXshSimpleLevel *level =
          scene->createNewLevel(std::wstring(path).back() == L'i' ? PLI_XSHLEVEL : OVL_XSHLEVEL,
                                TFilePath(path).getWideName(), TDimension(4, 4), 0,
                                TFilePath(path))
              ->getSimpleLevel();
      QVERIFY(level);
      QCOMPARE(level->getPath(), TFilePath(path));
      level->setFrame(TFrameId(1), level->createEmptyFrame());
      level->setFrame(TFrameId(2), level->createEmptyFrame());
      level->setDirtyFlag(true);
    }
    RkGui::ScriptedAnswers::push(3);  // Cancel
    QVERIFY(!IoCmd::saveSceneIfNeeded("Quit"));
    const QString folder = m_env.scenesFolder();
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList{"Quit: The following file(s) have been modified.\n\n  " + folder +
                         "/Vec.pli\n  " + folder +
                         "/Sky.png (image sequence, frames 1 - 2)\n\nWhat would you like to do? "});
  }

  // Seven modified levels: five are named, then how many more.
  void modifiedFilesAreListedFiveAtMost() {
    KravoScene *scene = SceneDocsFixture::freshCurrentScene(false);
    for (int i = 0; i < 7; ++i) {
      TXshLevel *level = scene->createNewLevel(PLI_XSHLEVEL, L"L" + std::to_wstring(i));
      QVERIFY(level && level->getSimpleLevel());
      level->getSimpleLevel()->getProperties()->setDirtyFlag(true);
    }

    RkGui::ScriptedAnswers::push(3);  // Cancel
    QVERIFY(!IoCmd::saveSceneIfNeeded("New Scene"));
    const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
    QCOMPARE(asked.size(), 1);
    const QString question = asked.first();
    QVERIFY2(question.startsWith("New Scene: The following file(s) have been modified.\n\n"),
             qPrintable(question));
    QVERIFY(question.endsWith("\n  and 2 more item(s).\n\nWhat would you like to do? "));
    const QStringList lines = question.split('\n');
    int listed = 0;
    for (const QString &line : lines)
      if (line.startsWith("  ") && line != "  and 2 more item(s).") ++listed;
    QCOMPARE(listed, 5);
    // Cancelled: the scene and its cast stay.
    QCOMPARE(SceneDocsFixture::scene(), scene);
    QCOMPARE(scene->getLevelSet()->getLevelCount(), 7);
  }

  void newSceneCancelledKeepsTheScene() {
    KravoScene *scene = SceneDocsFixture::freshCurrentScene(true);
    RkGui::ScriptedAnswers::push(4);
    IoCmd::newScene();
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().first(),
             QString("New Scene: the current scene has been modified.\nWhat would you like to "
                     "do?"));
    QCOMPARE(SceneDocsFixture::scene(), scene);
    QVERIFY(SceneDocsFixture::handle()->getDirtyFlag());
  }

  void newSceneStartsClean_data() {
    QTest::addColumn<bool>("pixels");
    QTest::newRow("units") << false;
    QTest::newRow("pixels only") << true;
  }

  void newSceneStartsClean() {
    QFETCH(bool, pixels);
    Preferences::instance()->setValue(pixelsOnly, pixels, false);
    KravoScene *old = SceneDocsFixture::freshCurrentScene(true);
    TUndoManager::manager()->add(new NoopUndo());
    QSignalSpy switched(SceneDocsFixture::handle(), &TSceneHandle::sceneSwitched);

    RkGui::ScriptedAnswers::push(3);  // Discard Changes
    IoCmd::newScene();

    QCOMPARE(switched.count(), 1);
    KravoScene *scene = SceneDocsFixture::scene();
    QVERIFY(scene && scene != old);
    QVERIFY(scene->isUntitled());
    QVERIFY(!SceneDocsFixture::handle()->getDirtyFlag());
    const TCamera *camera = scene->getCurrentCamera();
    QCOMPARE(camera->getRes(), TDimension(1920, 1080));
    QCOMPARE(camera->getSize().lx, 16.0);
    QCOMPARE(camera->getSize().ly, 9.0);
    QCOMPARE(scene->getProperties()->getBgColor(), TPixel32::White);
    QCOMPARE(scene->getProject()->getProjectPath(),
             TProjectManager::instance()->getCurrentProjectPath());
    QVERIFY(!TUndoManager::manager()->undo());
    QCOMPARE(CleanupParameters::GlobalParameters.m_sharpness,
             scene->getProperties()->getCleanupParameters()->m_sharpness);
  }
};

QTEST_MAIN(SceneDocsGuardTest)
#include "tst_scenedocs_guard.moc"
