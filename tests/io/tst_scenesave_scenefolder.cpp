// Levels whose paths depend on the scene's folder, when the scene is saved
// somewhere else: re-coded, copied, decoded or left, as the user answers;
// paths given back when the save does not happen.

#include "scenesavefixture.h"

#include "iocommand.h"

#include "scenefile.h"
#include "texception.h"

#include <QDir>

class SceneFolderSaveTest : public QObject {
  Q_OBJECT

  SceneSaveFixture f;

  bool takeCare(const QString &newScene, bool useSceneSubfolders = false) {
    std::map<TXshLevel *, TFilePath> org;
    return IoCmd::takeCareSceneFolderItemsOnSaveSceneAs(
        f.m_scene, f.projectFolder() + newScene, nullptr, org, useSceneSubfolders);
  }
  TFilePath file(const QString &relative, const QByteArray &content) {
    const TFilePath path = f.projectFolder() + relative;
    f.writeFile(path, content);
    return path;
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void cleanupTestCase() { f.cleanupProgram(); }
  void cleanup() {
    SceneFile::setWriteHook(SceneFile::WriteHook());
    QDir((f.projectFolder() + "scenes").getQString()).removeRecursively();
  }

  void sameFolderAsksNothing() {
    f.newScene("scenes/shot.zmr");
    TXshSimpleLevel *a = f.vectorLevel(L"A", TFilePath("$scenefolder/A.pli"));
    QVERIFY(takeCare("scenes/shot.zmr"));
    QVERIFY(takeCare("scenes/other.zmr"));
    QVERIFY(f.messages().isEmpty());
    QCOMPARE(a->getPath(), TFilePath("$scenefolder/A.pli"));
  }

  // Saved into a parent of its folder, the scene still holds the level
  // files: their paths are re-coded without a question.
  void levelBelowTheNewFolderIsRecodedSilently() {
    f.newScene("scenes/sub/shot.zmr");
    TXshSimpleLevel *a = f.vectorLevel(L"A", TFilePath("$scenefolder/lv/A.pli"));
    QVERIFY(takeCare("scenes/shot.zmr"));
    QVERIFY(f.messages().isEmpty());
    QCOMPARE(f.m_scene->decodeFilePath(a->getPath()), f.projectFolder() + "scenes/sub/lv/A.pli");
  }

  void elevenLevelsListTenAndACount() {
    f.newScene("scenes/a/shot.zmr");
    for (int i = 1; i <= 11; ++i)
      f.vectorLevel(QString("L%1").arg(i).toStdWString(),
                    TFilePath(QString("$scenefolder/L%1.pli").arg(i)));
    RkGui::ScriptedAnswers::push(4);  // Cancel

    QVERIFY(!takeCare("scenes/b/shot.zmr"));
    QCOMPARE(f.messages().size(), 1);
    const QString question = f.messages()[0];
    QVERIFY(question.startsWith(
        "The following level(s) use path with $scenefolder alias.\n\n    L1 ($scenefolder/L1.pli)\n"));
    QCOMPARE(question.count(" ($scenefolder/"), 10);
    QVERIFY(!question.contains("L11 ("));
    QVERIFY(question.contains("    L10 ($scenefolder/L10.pli)\n    + 1 more level(s) \n\nThey will "
                              "not be opened properly when you load the scene next time.\nWhat "
                              "do you want to do?"));
  }

  // Each copy pass keeps its own overwrite policy: "Don't Overwrite for
  // All" in the first skips its later targets silently, the second asks
  // again.
  void overwritePolicyIsPerPass() {
    f.newScene("scenes/shot/shot.zmr");
    // Files in the folder named after the scene: copied to the new name's.
    f.vectorLevel(L"A", file("scenes/shot/A.pli", "A new"));
    f.vectorLevel(L"B", file("scenes/shot/B.pli", "B new"));
    // Alias files that stay behind in the old folder.
    f.vectorLevel(L"C", TFilePath("$scenefolder/sub/C.pli"));
    f.vectorLevel(L"D", TFilePath("$scenefolder/sub/D.pli"));
    file("scenes/shot/sub/C.pli", "C new");
    file("scenes/shot/sub/D.pli", "D new");
    for (const char *name : {"take2/A.pli", "take2/B.pli", "take2/sub/C.pli", "take2/sub/D.pli"})
      file(QString("scenes/") + name, "old");

    for (int answer : {4, 1, 3, 1}) RkGui::ScriptedAnswers::push(answer);
    QVERIFY(takeCare("scenes/take2/take2.zmr", true));

    const QString exists = "File %1 already exists.\nDo you want to overwrite it?";
    const TFilePath scenes = f.projectFolder() + "scenes";
    QCOMPARE(f.messages().size(), 4);
    QCOMPARE(f.messages()[0], exists.arg((scenes + "take2/A.pli").getQString()));
    QVERIFY(f.messages()[1].startsWith("The following level(s)"));
    QCOMPARE(f.messages()[2], exists.arg((scenes + "take2/sub/C.pli").getQString()));
    QCOMPARE(f.messages()[3], exists.arg((scenes + "take2/sub/D.pli").getQString()));
    QCOMPARE(f.bytes(scenes + "take2/A.pli"), QByteArray("old"));
    QCOMPARE(f.bytes(scenes + "take2/B.pli"), QByteArray("old"));
    QCOMPARE(f.bytes(scenes + "take2/sub/C.pli"), QByteArray("old"));
    QCOMPARE(f.bytes(scenes + "take2/sub/D.pli"), QByteArray("D new"));
  }

  void copyMakesMissingFolders() {
    f.newScene("scenes/shot/shot.zmr");
    TXshSimpleLevel *c = f.vectorLevel(L"C", TFilePath("$scenefolder/sub/C.pli"));
    file("scenes/shot/sub/C.pli", "C");
    RkGui::ScriptedAnswers::push(1);
    QVERIFY(takeCare("scenes/take3/take3.zmr"));
    QCOMPARE(f.bytes(f.projectFolder() + "scenes/take3/sub/C.pli"), QByteArray("C"));
    QCOMPARE(f.m_scene->decodeFilePath(c->getPath()), f.projectFolder() + "scenes/take3/sub/C.pli");
  }

  void decodeRestoresAliasPriority() {
    f.newScene("scenes/shot/shot.zmr");
    TXshSimpleLevel *c = f.vectorLevel(L"C", TFilePath("$scenefolder/sub/C.pli"));
    Preferences *prefs   = Preferences::instance();
    const int original   = prefs->getIntValue(pathAliasPriority);
    const int priority   = original == 1 ? 0 : 1;
    prefs->setValue(pathAliasPriority, priority, false);
    RkGui::ScriptedAnswers::push(2);

    QVERIFY(takeCare("scenes/take4/take4.zmr"));
    QCOMPARE(prefs->getIntValue(pathAliasPriority), priority);
    QVERIFY(!c->getPath().getQString().startsWith("$scenefolder"));
    QCOMPARE(f.m_scene->decodeFilePath(c->getPath()), f.projectFolder() + "scenes/shot/sub/C.pli");
    prefs->setValue(pathAliasPriority, original, false);
  }

  // A save that does not happen gives back the paths it re-coded, so the
  // open scene still finds its levels.
  void abandonedSaveGivesPathsBack_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("failWrite");
    QTest::newRow("cancelled") << 4 << false;
    QTest::newRow("question closed") << 0 << false;
    QTest::newRow("write failed") << 3 << true;
  }
  void abandonedSaveGivesPathsBack() {
    QFETCH(int, answer);
    QFETCH(bool, failWrite);
    f.newScene("scenes/a/shot.zmr");
    TXshSimpleLevel *below = f.vectorLevel(L"Below", TFilePath("$scenefolder/lv/A.pli"), 1, 0);
    TXshSimpleLevel *left  = f.vectorLevel(L"Left", TFilePath("$scenefolder/B.pli"), 1, 1);
    QVERIFY(QDir().mkpath((f.projectFolder() + "scenes/a/lv").getQString()));
    RkGui::ScriptedAnswers::push(answer);
    if (failWrite)
      SceneFile::setWriteHook([](const char *part) {
        if (QByteArray(part) == "cast") throw TException(L"broken");
      });

    QVERIFY(!IoCmd::saveScene(f.projectFolder() + "scenes/a/lv/shot.zmr", 0));
    QCOMPARE(below->getPath(), TFilePath("$scenefolder/lv/A.pli"));
    QCOMPARE(left->getPath(), TFilePath("$scenefolder/B.pli"));
    QCOMPARE(f.m_scene->getScenePath(), f.projectFolder() + "scenes/a/shot.zmr");
  }

  // After the save the levels resolve to the same files, or to the copies
  // the user chose, from the scene's new folder.
  void successfulSaveRecodesForTheNewFolder() {
    Preferences *prefs  = Preferences::instance();
    const int original  = prefs->getIntValue(pathAliasPriority);
    prefs->setValue(pathAliasPriority, int(ScenePathCoding::SceneFolderAlias), false);
    f.newScene("scenes/a/shot.zmr");
    TXshSimpleLevel *below = f.vectorLevel(L"Below", TFilePath("$scenefolder/lv/A.pli"), 1, 0);
    TXshSimpleLevel *left  = f.vectorLevel(L"Left", TFilePath("$scenefolder/B.pli"), 1, 1);
    file("scenes/a/B.pli", "B");
    QVERIFY(QDir().mkpath((f.projectFolder() + "scenes/a/lv").getQString()));
    RkGui::ScriptedAnswers::push(1);  // copy the levels

    QVERIFY(IoCmd::saveScene(f.projectFolder() + "scenes/a/lv/shot.zmr", 0));
    prefs->setValue(pathAliasPriority, original, false);
    QCOMPARE(below->getPath(), TFilePath("$scenefolder/A.pli"));
    QCOMPARE(left->getPath(), TFilePath("$scenefolder/B.pli"));
    QCOMPARE(f.m_scene->decodeFilePath(left->getPath()), f.projectFolder() + "scenes/a/lv/B.pli");
    QCOMPARE(f.bytes(f.projectFolder() + "scenes/a/lv/B.pli"), QByteArray("B"));
  }
};

QTEST_MAIN(SceneFolderSaveTest)
#include "tst_scenesave_scenefolder.moc"
