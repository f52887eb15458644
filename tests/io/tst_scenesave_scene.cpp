// Saving the current scene to a path: refusals before anything is written,
// the overwrite question, a write interrupted halfway, sub-xsheet saves and
// what a successful save leaves behind.

#include "actinguser.h"
#include "scenesavefixture.h"

#include "iocommand.h"

#include "recentfiles.h"
#include "scenefile.h"
#include "texception.h"
#include "txshchildlevel.h"
#include "txshleveltypes.h"

#include <QImage>

#include <cerrno>
#include <cstring>

class SceneSaveTest : public QObject {
  Q_OBJECT

  SceneSaveFixture f;

  // A titled scene with a level and a file on disk, clean.
  TFilePath savedScene(const QString &name = "shot.zmr") {
    f.newScene("scenes/" + name);
    f.vectorLevel(L"A", TFilePath("+drawings/A.pli"), 2, 0);
    const TFilePath path = f.m_scene->getScenePath();
    if (!IoCmd::saveScene(path, IoCmd::SILENTLY_OVERWRITE)) return TFilePath();
    RkGui::ScriptedAnswers::clear();
    return path;
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void cleanupTestCase() { f.cleanupProgram(); }
  void cleanup() { SceneFile::setWriteHook(SceneFile::WriteHook()); }

  void saveWritesFileIconAndRecentScene() {
    f.newScene();
    f.vectorLevel(L"A", TFilePath("+drawings/A.pli"), 2, 0);
    f.app()->getCurrentScene()->setDirtyFlag(true);
    const TFilePath path = f.scenesFolder() + "first";  // no extension: "zmr" is added

    QVERIFY(IoCmd::saveScene(path, 0));
    const TFilePath written = f.scenesFolder() + "first.zmr";
    QVERIFY(QFile::exists(written.getQString()));
    QVERIFY(!QFile::exists(written.getQString() + ".tmp"));
    QVERIFY(!f.app()->getCurrentScene()->getDirtyFlag());
    QVERIFY(!f.m_scene->isUntitled());
    QCOMPARE(f.m_scene->getScenePath(), written);
    QCOMPARE(RecentFiles::instance()->getFilePath(0, RecentFiles::Scene), written.getQString());

    // The start-up tiles show the first frame over the background.
    const QImage icon(KravoScene::getIconPath(written).getQString());
    QVERIFY(!icon.isNull());
    QVERIFY(icon.width() <= 160 && icon.height() <= 90);
    bool inked = false;
    for (int y = 0; y < icon.height() && !inked; ++y)
      for (int x = 0; x < icon.width() && !inked; ++x)
        inked = icon.pixelColor(x, y) != icon.pixelColor(0, 0);
    QVERIFY2(inked, "the icon shows the drawing of frame 1");
  }

  void refusals_data() {
    QTest::addColumn<QString>("target");  // relative to the temporary folder
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("reason");  // the system's, said with the file; 0 none
    QTest::newRow("wrong extension") << "proj/scenes/x.png" << "%1 has an invalid file extension."
                                     << 0;
    QTest::newRow("missing folder") << "proj/nowhere/x.zmr" << "%2 is an invalid path." << ENOENT;
    // Root may write anywhere; a folder below a plain file exists for nobody.
    QTest::newRow("folder under a file") << "plain.txt/sub/x.zmr" << "%2 is an invalid path."
                                         << ENOTDIR;
    // Root saves as the unprivileged user there, to whom the folder is closed.
    QTest::newRow("read-only folder") << "readonly/x.zmr" << "" << EACCES;
  }
  void refusals() {
    QFETCH(QString, target);
    QFETCH(QString, message);
    QFETCH(int, reason);
    f.newScene("scenes/shot.zmr");
    f.writeFile(f.root() + "plain.txt", "text");
    f.app()->getCurrentScene()->setDirtyFlag(true);
    const TFilePath path = f.root() + target;
    const bool readOnly  = target.startsWith("readonly/");
    if (readOnly) {
      QVERIFY(QDir().mkpath(path.getParentDir().getQString()));
      QVERIFY(setMode(path.getParentDir().getQString(), 0555));
      QVERIFY(setMode(f.root().getQString(), 0755));
    }

    bool saved = true;
    {
      ActingUser user(readOnly && canActAsNobody() ? kNobodyUid : ::geteuid());
      saved = IoCmd::saveScene(path, 0);
    }
    if (readOnly) QVERIFY(setMode(f.root().getQString(), 0700));
    QVERIFY(!saved);
    QString expected = QString(message)
                           .replace("%1", path.getQString())
                           .replace("%2", path.getParentDir().getQString());
    if (reason)
      expected += (expected.isEmpty() ? "" : "\n") + path.getQString() + " : " +
                  QString::fromLocal8Bit(std::strerror(reason));
    QCOMPARE(f.messages(), QStringList{expected});
    QVERIFY(!QFile::exists(path.getQString()));
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
  }

  void overwriteQuestion_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("answer");  // -1: no question expected
    QTest::addColumn<bool>("saved");
    QTest::newRow("overwrite") << 0 << 1 << true;
    QTest::newRow("cancel") << 0 << 2 << false;
    QTest::newRow("closed") << 0 << 0 << false;
    QTest::newRow("silently") << int(IoCmd::SILENTLY_OVERWRITE) << -1 << true;
  }
  void overwriteQuestion() {
    QFETCH(int, flags);
    QFETCH(int, answer);
    QFETCH(bool, saved);
    const TFilePath path = savedScene();
    QVERIFY(!path.isEmpty());
    const QByteArray before = f.bytes(path);
    f.xsh()->setCell(5, 3, f.xsh()->getCell(0, 0));
    f.app()->getCurrentScene()->setDirtyFlag(true);
    if (answer >= 0) RkGui::ScriptedAnswers::push(answer);

    QCOMPARE(IoCmd::saveScene(path, flags), saved);
    if (answer >= 0)
      QCOMPARE(f.messages().value(0),
               QString("The scene shot already exists.\nDo you want to overwrite it?"));
    else
      QVERIFY(f.messages().isEmpty());
    QCOMPARE(f.bytes(path) == before, !saved);
    QCOMPARE(f.app()->getCurrentScene()->getDirtyFlag(), !saved);
  }

  // A write that breaks off keeps the previous file whole, leaves the
  // partial file as the mark of the interrupted save and says why.
  void interruptedWriteKeepsThePreviousFile_data() {
    QTest::addColumn<QString>("part");
    QTest::addColumn<bool>("systemError");
    QTest::newRow("disk full in the cast") << "cast" << true;
    QTest::newRow("fault in a column") << "column" << false;
  }
  void interruptedWriteKeepsThePreviousFile() {
    QFETCH(QString, part);
    QFETCH(bool, systemError);
    const TFilePath path = savedScene();
    QVERIFY(!path.isEmpty());
    const QByteArray before = f.bytes(path);
    f.xsh()->setCell(7, 2, f.xsh()->getCell(0, 0));
    f.app()->getCurrentScene()->setDirtyFlag(true);
    const QString recentBefore = RecentFiles::instance()->getFilePath(0, RecentFiles::Scene);

    SceneFile::setWriteHook([part, systemError, path](const char *name) {
      if (part != name) return;
      if (systemError) throw TSystemException(path, std::wstring(L"No space left on device"));
      throw TException(L"the column cannot be written");
    });
    QVERIFY(!IoCmd::saveScene(path, IoCmd::SILENTLY_OVERWRITE));
    SceneFile::setWriteHook(SceneFile::WriteHook());

    QCOMPARE(f.bytes(path), before);
    QVERIFY(QFile::exists(path.getQString() + ".tmp"));
    QCOMPARE(f.messages().size(), 1);
    QVERIFY2(f.messages()[0].contains(systemError ? "No space left on device"
                                                  : "the column cannot be written"),
             qPrintable(f.messages()[0]));
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    QCOMPARE(RecentFiles::instance()->getFilePath(0, RecentFiles::Scene), recentBefore);
    QVERIFY(!f.app()->isSaveInProgress());
    QFile::remove(path.getQString() + ".tmp");
  }

  void saveInProgressWritesNothing() {
    f.newScene("scenes/busy.zmr");
    f.app()->setSaveInProgress(true);
    QVERIFY(!IoCmd::saveScene(f.m_scene->getScenePath(), IoCmd::SILENTLY_OVERWRITE));
    QVERIFY(!IoCmd::saveAll());
    f.app()->setSaveInProgress(false);
    QVERIFY(!QFile::exists(f.m_scene->getScenePath().getQString()));
    QVERIFY(f.messages().isEmpty());
  }

  // What another user plants at a fixed name beside the files a save writes
  // (the folder where a picture-sequence level once staged its frames, the
  // mark of an interrupted scene save) neither stops Save All nor takes
  // what it writes; opening the scene asks nothing about it and leaves it.
  void plantedNamesNeitherBlockNorSteer_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << "folder";
    QTest::newRow("link") << "link";
    QTest::newRow("file") << "file";
  }
  void plantedNamesNeitherBlockNorSteer() {
    QFETCH(QString, kind);
    QVERIFY2(canActAsNobody(), "planting as another user needs a run as root");
    const QString tag = QTest::currentDataTag();
    f.newScene("scenes/planted_" + tag + ".zmr");
    const TFilePath scenePath = f.m_scene->getScenePath();
    const TFilePath levelPath = f.projectFolder() + ("drawings/" + tag + "/P..png");
    QVERIFY(QDir().mkpath(levelPath.getParentDir().getQString()));
    TXshLevel *level = f.m_scene->createNewLevel(OVL_XSHLEVEL, L"P", TDimension(8, 8), 0,
                                                 levelPath);
    QVERIFY(level && level->getSimpleLevel());
    TXshSimpleLevel *sl = level->getSimpleLevel();
    for (int i = 1; i <= 2; ++i) {
      sl->setFrame(TFrameId(i), sl->createEmptyFrame());
      f.xsh()->setCell(i - 1, 0, TXshCell(sl, TFrameId(i)));
    }
    sl->setDirtyFlag(true);
    f.app()->getCurrentScene()->setDirtyFlag(true);

    const QString victim = f.root().getQString() + "/victim_" + tag;
    const QStringList planted{levelPath.getParentDir().getQString() + "/.P..png.saving",
                              scenePath.getQString() + ".tmp"};
    QVERIFY(QDir().mkpath(victim));
    QVERIFY(writeAsNobody(victim + "/journal", "P.0001.png"));
    QVERIFY(writeAsNobody(victim + "/P.0001.png", "not a frame of the level"));
    QVERIFY(giveToNobody(victim));
    for (const QString &name : planted) {
      if (kind == "folder") {
        QVERIFY(QDir().mkpath(name));
        QVERIFY(writeAsNobody(name + "/journal", "P.0001.png"));
        QVERIFY(giveToNobody(name));
      } else if (kind == "link") {
        QVERIFY(QFile::link(victim, name));
        QVERIFY(giveLinkToNobody(name));
      } else
        QVERIFY(writeAsNobody(name, "planted"));
    }
    // Each planted name as it is: what it is and what it holds.
    auto state = [&]() {
      QStringList out;
      for (const QString &name : planted) {
        const QFileInfo info(name);
        out << (info.isSymLink() ? "link" : info.isDir() ? "folder" : info.isFile() ? "file" : "none")
            << QString::number(info.ownerId());
        if (info.isFile() && !info.isSymLink()) out << QString::fromLatin1(f.bytes(TFilePath(name)));
        if (info.isDir() && !info.isSymLink()) out << QDir(name).entryList(QDir::Files);
      }
      for (const QString &file : QDir(victim).entryList(QDir::Files))
        out << file << QString::fromLatin1(f.bytes(TFilePath(victim + "/" + file)));
      return out;
    };
    const QStringList before = state();
    QVERIFY(before.contains(QString::number(kNobodyUid)));

    QVERIFY(IoCmd::saveAll());
    QVERIFY(f.messages().isEmpty());
    QVERIFY(!sl->getDirtyFlag());
    QVERIFY(QFile::exists(scenePath.getQString()));
    QVERIFY(QFile::exists(levelPath.getParentDir().getQString() + "/P.0002.png"));
    QVERIFY(f.bytes(levelPath.withFrame(1)) != "not a frame of the level");
    QCOMPARE(state(), before);

    // A second save of the level, and the scene opened again.
    sl->setDirtyFlag(true);
    f.app()->getCurrentScene()->setDirtyFlag(true);
    QVERIFY(IoCmd::saveAll());
    QVERIFY(IoCmd::loadScene(scenePath, false, false));
    QVERIFY(f.messages().isEmpty());
    QCOMPARE(state(), before);
    f.m_scene = f.app()->getCurrentScene()->getScene();
  }

  // A sub-xsheet written as a scene of its own: the open scene keeps its
  // unsaved changes, its path and every level path.
  void subXsheetSaveKeepsSceneState() {
    const TFilePath path = savedScene("whole.zmr");
    QVERIFY(!path.isEmpty());
    TXshLevel *childLevel = f.m_scene->createNewLevel(CHILD_XSHLEVEL, L"Sub");
    QVERIFY(childLevel && childLevel->getChildLevel());
    TXsheet *sub = childLevel->getChildLevel()->getXsheet();
    TXshSimpleLevel *inner =
        f.vectorLevel(L"Inner", TFilePath("$scenefolder/inner/Inner.pli"), 1);
    sub->setCell(0, 0, TXshCell(inner, TFrameId(1)));
    f.app()->getCurrentXsheet()->setXsheet(sub);
    f.app()->getCurrentScene()->setDirtyFlag(true);
    const QByteArray wholeBefore = f.bytes(path);

    // The new folder does not hold the alias level: decode its path.
    QVERIFY(QDir().mkpath((f.root() + "elsewhere").getQString()));
    RkGui::ScriptedAnswers::push(2);
    const TFilePath subPath = f.root() + "elsewhere/sub.zmr";
    QVERIFY(IoCmd::saveScene(subPath, IoCmd::SAVE_SUBXSHEET));
    f.app()->getCurrentXsheet()->setXsheet(f.m_scene->getTopXsheet());

    QVERIFY(QFile::exists(subPath.getQString()));
    QCOMPARE(f.bytes(path), wholeBefore);
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    QCOMPARE(f.m_scene->getScenePath(), path);
    QCOMPARE(inner->getPath(), TFilePath("$scenefolder/inner/Inner.pli"));
    // The file has the path decoded, and the scene keeps its alias.
    const QString written = QString::fromUtf8(f.bytes(subPath));
    QVERIFY(written.contains("Inner.pli"));
    QVERIFY(!written.contains("$scenefolder/inner"));
  }

  // A scene read only in part asks before its file is replaced with it.
  void partlyLoadedSceneAsks_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saved");
    QTest::newRow("overwrite") << 1 << true;
    QTest::newRow("cancel") << 2 << false;
    QTest::newRow("closed") << 0 << false;
  }
  void partlyLoadedSceneAsks() {
    QFETCH(int, answer);
    QFETCH(bool, saved);
    const TFilePath path = savedScene("partly.zmr");
    QVERIFY(!path.isEmpty());
    const QByteArray before = f.bytes(path);
    f.m_scene->setPartlyLoaded(true);
    f.xsh()->setCell(3, 3, f.xsh()->getCell(0, 0));
    f.app()->getCurrentScene()->setDirtyFlag(true);
    RkGui::ScriptedAnswers::push(answer);

    QCOMPARE(IoCmd::saveScene(IoCmd::AUTO_SAVE), saved);
    QCOMPARE(f.messages().size(), 1);
    QVERIFY(f.messages()[0].contains("partly"));
    QCOMPARE(f.bytes(path) == before, !saved);
    QCOMPARE(f.m_scene->isPartlyLoaded(), !saved);
  }
};

QTEST_MAIN(SceneSaveTest)
#include "tst_scenesave_scene.moc"
