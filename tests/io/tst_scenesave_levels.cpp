// Saving levels and palettes on their own: the palette questions of a
// level save, Save Level As names, the Save Level refusals, Overwrite
// Palette and Save As Default Palette.

#include "scenesavefixture.h"

#include "iocommand.h"

#include "commandmanager.h"
#include "kravofolder.h"
#include "tcamera.h"
#include "tfilestatus.h"
#include "palettecontroller.h"
#include "palettefile.h"
#include "tpalettehandle.h"
#include "txshlevelhandle.h"
#include "txshpalettelevel.h"
#include "txshsoundlevel.h"

class LevelSaveTest : public QObject {
  Q_OBJECT

  SceneSaveFixture f;

  // A smart raster level of two frames with its palette, saved once.
  TXshSimpleLevel *savedSmartRaster(const TFilePath &path) {
    TXshLevel *level =
        f.m_scene->createNewLevel(KVX_XSHLEVEL, L"S", TDimension(16, 16), 0, path);
    TXshSimpleLevel *sl = level ? level->getSimpleLevel() : nullptr;
    if (!sl) return nullptr;
    if (!sl->getPalette()) sl->setPalette(SceneSaveFixture::newPalette(L"S"));
    sl->setFrame(TFrameId(1), sl->createEmptyFrame());
    sl->setFrame(TFrameId(2), sl->createEmptyFrame());
    if (!IoCmd::saveLevel(path, sl, true)) return nullptr;
    RkGui::ScriptedAnswers::clear();
    return sl;
  }
  static void runCommand(const char *id) { QVERIFY(CommandManager::instance()->execute(id)); }

private slots:
  void initTestCase() { f.initProgram(); }
  void cleanupTestCase() { f.cleanupProgram(); }
  void init() {
    f.newScene("scenes/shot.zmr");
    f.app()->getCurrentLevel()->setLevel(nullptr);
  }

  void vectorLevelAsksNoPaletteQuestion() {
    const TFilePath path = f.projectFolder() + "drawings/A.pli";
    TXshSimpleLevel *sl  = f.vectorLevel(L"A", path, 2);
    QVERIFY(sl && sl->getPalette());
    QVERIFY(IoCmd::saveLevel(path, sl, true));
    sl->getPalette()->setDirtyFlag(true);
    QVERIFY(sl->getPalette()->getAskOverwriteFlag());
    RkGui::ScriptedAnswers::clear();

    QVERIFY(IoCmd::saveLevel(path, sl, true));
    QVERIFY(f.messages().isEmpty());
    QVERIFY(!sl->getPalette()->getDirtyFlag());
    QVERIFY(!sl->getPalette()->getAskOverwriteFlag());
  }

  void smartRasterAsksBothQuestions_data() {
    QTest::addColumn<int>("paletteAnswer");
    QTest::addColumn<bool>("paletteWritten");
    QTest::newRow("overwrite palette") << 1 << true;
    QTest::newRow("don't overwrite palette") << 2 << false;
    QTest::newRow("closed") << 0 << false;
  }
  void smartRasterAsksBothQuestions() {
    QFETCH(int, paletteAnswer);
    QFETCH(bool, paletteWritten);
    const TFilePath path = f.projectFolder() + "drawings/S.wbn";
    TXshSimpleLevel *sl  = savedSmartRaster(path);
    QVERIFY(sl);
    const TFilePath palettePath = path.withType("qsd");
    const QByteArray paletteBefore = f.bytes(palettePath);
    QVERIFY(!paletteBefore.isEmpty());
    TPalette *palette = sl->getPalette();
    palette->setPaletteName(L"Edited");
    palette->setDirtyFlag(true);

    RkGui::ScriptedAnswers::push(1);  // overwrite the level
    RkGui::ScriptedAnswers::push(paletteAnswer);
    QVERIFY(IoCmd::saveLevel(path, sl, false));
    QCOMPARE(f.messages(),
             (QStringList{QString("The level %1 already exists.\nDo you want to overwrite it?")
                              .arg(path.getQString()),
                          "Palette Edited.qsd has been modified. Do you want to overwrite "
                          "palette as well ?"}));
    QCOMPARE(f.bytes(palettePath) != paletteBefore, paletteWritten);
    // Kept palette: the changes are still unsaved, only the question is
    // not asked again.
    QCOMPARE(palette->getDirtyFlag(), !paletteWritten);
    QVERIFY(!palette->getAskOverwriteFlag());
  }

  void levelQuestionCancelledWritesNothing() {
    const TFilePath path = f.projectFolder() + "drawings/S.wbn";
    TXshSimpleLevel *sl  = savedSmartRaster(path);
    QVERIFY(sl);
    const QByteArray before = f.bytes(path);
    sl->setFrame(TFrameId(3), sl->createEmptyFrame());
    RkGui::ScriptedAnswers::push(2);
    QVERIFY(!IoCmd::saveLevel(path, sl, false));
    QCOMPARE(f.bytes(path), before);
  }

  void saveLevelAsAppendsTheExtension_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("levelPath");
    QTest::addColumn<QString>("written");
    QTest::newRow("vector") << int(PLI_XSHLEVEL) << "+drawings/A.pli" << "named.pli";
    QTest::newRow("sequence") << int(OVL_XSHLEVEL) << "+extras/run..png" << "named..png";
  }
  void saveLevelAsAppendsTheExtension() {
    QFETCH(int, type);
    QFETCH(QString, levelPath);
    QFETCH(QString, written);
    TXshLevel *level = f.m_scene->createNewLevel(type, L"L", TDimension(8, 8), 0,
                                                 TFilePath(levelPath));
    TXshSimpleLevel *sl = level->getSimpleLevel();
    if (!sl->getPalette()) sl->setPalette(SceneSaveFixture::newPalette(L"L"));
    sl->setFrame(TFrameId(1), sl->createEmptyFrame());
    f.app()->getCurrentLevel()->setLevel(sl);

    const TFilePath folder = f.root() + "out";
    QVERIFY(QDir().mkpath(folder.getQString()));
    QVERIFY2(IoCmd::saveLevel(folder + "named"), qPrintable(f.messages().join("\n")));
    QVERIFY(TSystem::doesExistFileOrLevel(folder + written));
    QCOMPARE(sl->getPath(), TFilePath(levelPath));  // Save Level As keeps the level's path
  }

  void saveLevelRefusals_data() {
    QTest::addColumn<bool>("untitled");
    QTest::addColumn<QString>("levelPath");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("untitled scene folder")
        << true << "$scenefolder/A.pli" << QStringList{"Save the scene first"};
    QTest::newRow("unresolved alias")
        << false << "+nowhere/A.pli" << QStringList{"Save level Failed"};
  }
  void saveLevelRefusals() {
    QFETCH(bool, untitled);
    QFETCH(QString, levelPath);
    QFETCH(QStringList, messages);
    if (untitled) f.newScene();
    TXshSimpleLevel *sl = f.vectorLevel(L"A", TFilePath(levelPath));
    f.app()->getCurrentLevel()->setLevel(sl);
    runCommand("MI_SaveLevel");
    QCOMPARE(f.messages(), messages);
    QVERIFY(sl->getDirtyFlag());
  }

  void saveLevelWritesTheCurrentLevel() {
    TXshSimpleLevel *sl = f.vectorLevel(L"A", TFilePath("+drawings/A.pli"), 2);
    f.app()->getCurrentLevel()->setLevel(sl);
    runCommand("MI_SaveLevel");
    QVERIFY(f.messages().isEmpty());
    QVERIFY(QFile::exists((f.projectFolder() + "drawings/A.pli").getQString()));
    QVERIFY(!sl->getDirtyFlag());
  }

  // A palette that could not be written keeps its unsaved changes.
  void overwritePaletteFailureKeepsTheFlags() {
    f.writeFile(f.root() + "plain.txt", "text");
    TXshLevel *level = f.m_scene->createNewLevel(PLT_XSHLEVEL, L"P", TDimension(), 0,
                                                 f.root() + "plain.txt/P.qsd");
    QVERIFY(level && level->getPaletteLevel());
    TXshPaletteLevel *pl = level->getPaletteLevel();
    if (!pl->getPalette()) pl->setPalette(new TPalette());
    pl->getPalette()->setDirtyFlag(true);
    f.app()->getCurrentLevel()->setLevel(pl);
    RkGui::ScriptedAnswers::push(1);

    runCommand("MI_OverwritePalette");
    QCOMPARE(f.messages().size(), 2);
    QCOMPARE(f.messages()[0], "Do you want to overwrite current palette to " +
                                  (f.root() + "plain.txt/P.qsd").getQString() + " ?");
    QVERIFY(f.messages()[1].startsWith("Couldn't save"));
    QVERIFY(pl->getPalette()->getDirtyFlag());
  }

  void overwritePaletteWritesThePaletteFile() {
    const TFilePath path = f.projectFolder() + "drawings/S.wbn";
    TXshSimpleLevel *sl  = savedSmartRaster(path);
    QVERIFY(sl);
    sl->getPalette()->setPaletteName(L"Renamed");
    sl->getPalette()->setDirtyFlag(true);
    f.app()->getCurrentLevel()->setLevel(sl);
    RkGui::ScriptedAnswers::push(1);
    runCommand("MI_OverwritePalette");
    QCOMPARE(f.messages().size(), 1);
    QVERIFY(!sl->getPalette()->getDirtyFlag());
    QCOMPARE(PaletteFile::load(path.withType("qsd"))->getPaletteName(), std::wstring(L"Renamed"));
  }

  void soundQuestionsAndFailures_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("answer");  // -1: no question
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("exists, cancelled")
        << true << 2
        << QStringList{"The soundtrack %1 already exists.\nDo you want to overwrite it?"};
    QTest::newRow("no track to write")
        << false << -1 << QStringList{"Couldn't save %1"};
  }
  void soundQuestionsAndFailures() {
    QFETCH(bool, exists);
    QFETCH(int, answer);
    QFETCH(QStringList, messages);
    const TFilePath path = f.projectFolder() + "extras/voice.wav";
    QFile::remove(path.getQString());
    if (exists) f.writeFile(path, "old");
    TXshSoundLevelP sound(new TXshSoundLevel(L"voice"));
    if (answer >= 0) RkGui::ScriptedAnswers::push(answer);

    QVERIFY(!IoCmd::saveSound(path, sound.getPointer(), false));
    for (QString &message : messages) message = message.arg(path.getQString());
    QCOMPARE(f.messages(), messages);
    QCOMPARE(QFile::exists(path.getQString()), exists);
    if (exists) QCOMPARE(f.bytes(path), QByteArray("old"));
  }

  void saveAsDefaultPaletteWithoutCurrentLevel() {
    Preferences::instance()->setValue(DefLevelType, int(KVX_XSHLEVEL), false);
    TPaletteP palette(new TPalette());
    palette->setPaletteName(L"Mine");
    f.app()->getPaletteController()->getCurrentLevelPalette()->setPalette(palette.getPointer());
    f.app()->getPaletteController()->editLevelPalette();

    runCommand("MI_SaveAsDefaultPalette");
    const TFilePath target = KravoFolder::getMyPalettesDir() + "smart_raster_default.qsd";
    QVERIFY(f.messages().isEmpty());
    TPaletteP written = PaletteFile::load(target);
    QCOMPARE(written->getPaletteName(), std::wstring(L"Default Smart Raster Palette"));
    QVERIFY(written->isDefaultPalette());
    QCOMPARE(written->getDefaultPaletteType(), int(KVX_XSHLEVEL));
    QVERIFY(f.app()->getPaletteController()->getDefaultPalette(KVX_XSHLEVEL));
    QCOMPARE(palette->getPaletteName(), std::wstring(L"Mine"));  // the current one untouched

    // A second time asks before replacing it.
    RkGui::ScriptedAnswers::push(2);
    runCommand("MI_SaveAsDefaultPalette");
    QCOMPARE(f.messages(), QStringList{"A default Smart Raster palette exists. Are you sure you "
                                       "want to overwrite with the current?"});
    f.app()->getPaletteController()->getCurrentLevelPalette()->setPalette(nullptr);
  }

  // Save Default Settings, then New Scene: the new scene takes the camera.
  void newSceneTakesTheSavedDefaults() {
    TCamera *camera = f.m_scene->getCurrentCamera();
    camera->setRes(TDimension(1280, 720));
    camera->setSize(TDimensionD(1280 / 120.0, 720 / 120.0), false, false);
    RkGui::ScriptedAnswers::push(1);
    runCommand("MI_SaveDefaultSettings");
    QCOMPARE(f.messages(), QStringList{"Are you sure you want to save the Default Settings?"});
    const TFilePath templatePath = TProjectManager::instance()->getTemplatePath();
    QVERIFY(TFileStatus(templatePath).doesExist());

    IoCmd::newScene();
    KravoScene *scene = f.app()->getCurrentScene()->getScene();
    QVERIFY(scene != f.m_scene);
    QCOMPARE(scene->getCurrentCamera()->getRes(), TDimension(1280, 720));
    QCOMPARE(scene->getCurrentCamera()->getSize().lx, 1280 / 120.0);
    QVERIFY(!f.app()->getCurrentScene()->getDirtyFlag());
    QVERIFY(QFile::remove(templatePath.getQString()));
  }
};

QTEST_MAIN(LevelSaveTest)
#include "tst_scenesave_levels.moc"
