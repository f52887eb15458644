// Loading one file (palette, sound, a level the cast holds), the cast
// clean-up before a load, sub-scene cameras, the lip-sync import and the
// exposing records: real files in a temporary folder, the current scene of
// the application, scripted answers.

#include "loadfixture.h"

#include "iocommand.h"
#include "levelcommand.h"
#include "levelstripinstall.h"
#include "loadresource.h"

#include "dialogs.h"
#include "kravoscene.h"
#include "palettefile.h"
#include "preferences.h"
#include "tapp.h"
#include "tcamera.h"
#include "tcolumnhandle.h"
#include "tenv.h"
#include "tframehandle.h"
#include "tiio.h"
#include "tlevelset.h"
#include "tpalette.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "tselectionhandle.h"
#include "tsoundio.h"
#include "tsoundtrack.h"
#include "tsoundtrackwriter.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tstageobjecttree.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcellcolumn.h"
#include "txshchildlevel.h"
#include "txshleveltypes.h"
#include "txshsoundlevel.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

class LoadResourceTest : public QObject, public LoadFixture {
  Q_OBJECT

  static bool undo() { return TUndoManager::manager()->undo(); }
  static bool redo() { return TUndoManager::manager()->redo(); }

  // A scene file of one two-frame level, its camera at the resolution.
  TFilePath sceneFile(const QString &name, const TDimension &res) {
    KravoScene other;
    TXshLevel *level = other.loadLevel(picture(name + "_pic"));
    other.getXsheet()->exposeLevel(0, 0, level, {TFrameId::NO_FRAME, TFrameId::NO_FRAME}, true);
    other.getCurrentCamera()->setRes(res);
    const TFilePath path(m_files.filePath(name + ".zmr"));
    other.save(path);
    return path;
  }

private slots:
  void initTestCase() {
    installLevelStripServices();
    QVERIFY(setUpCase());
    initImageIo();
    initSoundIo();
  }
  void init() { setUp(); }
  void cleanupTestCase() { tearDownCase(); }

  void aPaletteGetsAColumnOfItsOwn() {
    TPaletteP palette(new TPalette());
    const TFilePath path(m_files.filePath("colours.qsd"));
    PaletteFile::save(path, palette.getPointer());
    m_text.set(xsh(), 0, "A1 A2");
    const QString before = dump();
    IoCmd::LoadResourceArguments a = args({path}, 1, 0);
    a.expose                       = false;  // a palette comes into the sheet all the same
    QCOMPARE(IoCmd::loadResources(a, false), 1);
    QCOMPARE(xsh()->getColumn(0)->getColumnType(), TXshColumn::ePaletteType);
    QCOMPARE(column(0), QString(". colours1"));
    QCOMPARE(column(1), QString("A1 A2"));
    QCOMPARE(xsh()->getStageObject(TStageObjectId::ColumnId(0))->getName(),
             std::string("colours"));
    QVERIFY(undo());
    QCOMPARE(dump(), before);
    QVERIFY(!m_scene->getLevelSet()->getLevel(L"colours"));
  }

  void aDamagedPaletteChangesNothing() {
    QFile broken(m_files.filePath("broken.qsd"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("no palette");
    broken.close();
    m_text.set(xsh(), 0, "A1");
    const QString before = dump();
    IoCmd::LoadResourceArguments a = args({TFilePath(m_files.filePath("broken.qsd"))}, 0, 0);
    QCOMPARE(IoCmd::loadResources(a, false), 0);
    QCOMPARE(dump(), before);
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);
    QCOMPARE(m_scene->getLevelSet()->getLevelCount(), 0);
  }

  void aSoundOnALevelColumnTakesANewColumn() {
    const TFilePath path(m_files.filePath("beep.wav"));
    TSoundTrackP track = TSoundTrack::create(TSoundTrackFormat(48000, 16, 1), 48000 / 12);
    TSoundTrackWriter::save(path, track);
    m_text.set(xsh(), 0, ". . . .");
    m_text.set(xsh(), 0, "A1");
    const QString before = dump();
    IoCmd::LoadResourceArguments a = args({path}, 1, 0);
    QCOMPARE(IoCmd::loadResources(a, false), 1);
    QCOMPARE(xsh()->getColumn(1)->getColumnType(), TXshColumn::eSoundType);
    QVERIFY(a.loadedLevels.front()->getSoundLevel());
    QVERIFY(undo());
    QCOMPARE(dump(), before);
  }

  void aLevelTheCastHoldsIsExposedAgain() {
    const TFilePath path = picture("again");
    IoCmd::LoadResourceArguments first = args({path}, 0, 0);
    QCOMPARE(IoCmd::loadResources(first, false), 1);
    TXshLevel *level = m_scene->getLevelSet()->getLevel(L"again");
    QVERIFY(level);
    // The step ends with the column named after the level, but is the load's.
    TUndoManager *um = TUndoManager::manager();
    QCOMPARE(um->getUndoItem(um->getCurrentHistoryIndex())->getHistoryString(),
             QString("Load Level  again"));

    // Not exposed: nothing changes and nothing is recorded.
    const int history = historyCount();
    IoCmd::LoadResourceArguments castOnly = args({path}, 0, 0);
    castOnly.expose = false;
    QCOMPARE(IoCmd::loadResources(castOnly, false), 1);
    QCOMPARE(historyCount(), history);
    QCOMPARE(castOnly.loadedLevels.front(), level);

    // Exposed: the same level, and undo leaves the cast alone.
    IoCmd::LoadResourceArguments second = args({path}, 0, 0);
    QCOMPARE(IoCmd::loadResources(second, false), 1);
    QCOMPARE(second.loadedLevels.front(), level);
    QCOMPARE(m_scene->getLevelSet()->getLevelCount(), 1);
    QVERIFY(undo());
    QVERIFY(m_scene->getLevelSet()->getLevel(L"again"));
    QCOMPARE(xsh()->getColumnCount(), 1);
  }

  void anUnusedLevelOfTheNameGivesWay() {
    Preferences *prefs = Preferences::instance();
    prefs->setValue(PreferencesItemId::autoRemoveUnusedLevels, true, false);
    prefs->setValue(PreferencesItemId::autoExposeEnabled, true, false);
    m_scene->createNewLevel(PLI_XSHLEVEL, L"twin");
    IoCmd::LoadResourceArguments a = args({picture("twin")}, 0, 0);
    QCOMPARE(IoCmd::loadResources(a, false), 1);
    prefs->setValue(PreferencesItemId::autoRemoveUnusedLevels, false, false);
    QCOMPARE(a.loadedLevels.front()->getName(), std::wstring(L"twin"));
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(),
             QStringList("Removed unused level twin from the scene cast. (This behavior can be "
                         "disabled in Preferences.)"));
    // The removal is part of the load's step.
    QVERIFY(undo());
    TXshLevel *old = m_scene->getLevelSet()->getLevel(L"twin");
    QVERIFY(old && old->getType() == PLI_XSHLEVEL);
  }

  void theSubSceneCameraQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<int>("width");
    QTest::newRow("closed") << 0 << false << 0;
    QTest::newRow("keep") << 1 << true << 1920;
    QTest::newRow("apply") << 2 << true << 1921;
  }
  void theSubSceneCameraQuestion() {
    QFETCH(int, answer);
    QFETCH(bool, loaded);
    QFETCH(int, width);
    const TFilePath path = sceneFile(QString("cam%1").arg(answer), TDimension(1920, 1080));
    m_scene->getCurrentCamera()->setRes(TDimension(1921, 1080));
    const QString before = dump();
    TProjectManager::instance()->enableTabMode(true);
    RkGui::ScriptedAnswers::push(answer);
    IoCmd::LoadResourceArguments a = args({path}, 0, 0);
    const int count = IoCmd::loadResources(a, false);
    TProjectManager::instance()->enableTabMode(false);
    QCOMPARE(count, loaded ? 1 : 0);
    // A cancelled question is the user's choice: nothing else is said.
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);
    if (!loaded) {
      QCOMPARE(dump(), before);
      return;
    }
    TXshChildLevel *child = a.loadedLevels.front()->getChildLevel();
    QVERIFY(child);
    TXsheet *sub = child->getXsheet();
    QCOMPARE(sub->getStageObject(sub->getStageObjectTree()->getCurrentCameraId())
                 ->getCamera()
                 ->getRes()
                 .lx,
             width);
  }

  void lipSyncCommentsAndFrames() {
    const TFilePath path = picture("mouth");
    app()->getCurrentFrame()->setFrame(10);
    app()->getCurrentColumn()->setColumnIndex(2);
    const int history = historyCount();
    QVERIFY(IoCmd::importLipSync(path, {TFrameId::NO_FRAME, TFrameId::NO_FRAME},
                                 {"a", "b", "c"}, "talk"));
    QCOMPARE(historyCount(), history + 1);
    QCOMPARE(xsh()->getColumn(2)->getColumnType(), TXshColumn::eSoundTextType);
    QCOMPARE(xsh()->getStageObject(TStageObjectId::ColumnId(2))->getName(), std::string("talk"));
    // The picture has a single frame without a number.
    QCOMPARE(xsh()->getCell(10, 3).m_level->getName(), std::wstring(L"mouth"));
    QCOMPARE(xsh()->getCell(11, 3).m_level->getName(), std::wstring(L"mouth"));
    QVERIFY(xsh()->getCell(9, 3).isEmpty() && xsh()->getCell(12, 3).isEmpty());
    // The comments and the drawings, and no empty column beside them.
    QCOMPARE(xsh()->getColumnCount(), 4);
    const QString done = dump();
    QVERIFY(undo());
    QVERIFY(redo());
    QCOMPARE(dump(), done);
    QVERIFY(undo());
    for (int c = 0; c < xsh()->getColumnCount(); ++c) QVERIFY(xsh()->isColumnEmpty(c));
    QVERIFY(!m_scene->getLevelSet()->getLevel(L"mouth"));
  }

  void lipSyncOfAMissingLevelSaysSo() {
    const TFilePath path(m_files.filePath("nowhere.png"));
    QVERIFY(!IoCmd::importLipSync(path, {TFrameId(1)}, {"a"}, "talk"));
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().contains(
        "It is not possible to load the level " + path.getQString()));
  }

  void exposingInsertsAndOverwritesWithExactUndo_data() {
    QTest::addColumn<bool>("insert");
    QTest::addColumn<bool>("overWrite");
    QTest::addColumn<QString>("after");
    QTest::newRow("insert") << true << false << "A1 C1 C2 A2 A3";
    QTest::newRow("overwrite") << false << true << "A1 C1 C2";
    QTest::newRow("occupied: new column") << false << false << "A1 A2 A3";
  }
  void exposingInsertsAndOverwritesWithExactUndo() {
    QFETCH(bool, insert);
    QFETCH(bool, overWrite);
    QFETCH(QString, after);
    m_text.set(xsh(), 0, "A1 A2 A3");
    xsh()->getColumn(0)->addLoop(1, 2);
    xsh()->getColumn(0)->getCellColumn()->setCellMark(2, 1);
    const QString before = dump();
    TXshSimpleLevel *c = m_text.level('C')->getSimpleLevel();
    QVERIFY(IoCmd::exposeLevel(c, 1, 0, {TFrameId(1), TFrameId(2)}, insert, overWrite));
    QCOMPARE(column(0), after);
    if (!insert && !overWrite) {
      QCOMPARE(column(1), QString(". C1 C2"));
      QCOMPARE(xsh()->getStageObject(TStageObjectId::ColumnId(1))->getName(), std::string("C"));
    }
    const QString done = dump();
    QVERIFY(undo());
    QCOMPARE(dump(), before);
    QVERIFY(redo());
    QCOMPARE(dump(), done);
    // The column keeps its name when the frames join other cells.
    if (insert)
      QCOMPARE(TUndoManager::manager()->getUndoItem(1)->getHistoryString(),
               QString("Expose Level  C"));
  }

  void unusedLevelsLeaveTheCastInOneStep() {
    m_text.set(xsh(), 0, "A1");
    TLevelSet *cast = m_scene->getLevelSet();
    cast->insertLevel(m_text.level('A').getPointer());
    m_scene->createNewLevel(PLI_XSHLEVEL, L"U");
    m_scene->createNewLevel(PLI_XSHLEVEL, L"V");
    QVERIFY(!LevelCmd::removeLevelFromCast(m_text.level('A').getPointer(), nullptr, false));
    QVERIFY(LevelCmd::removeUnusedLevelsFromCast(false));
    QCOMPARE(cast->getLevelCount(), 1);
    QVERIFY(undo());
    QCOMPARE(cast->getLevelCount(), 3);
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
  }
};

QTEST_MAIN(LoadResourceTest)
#include "tst_load_resource.moc"
