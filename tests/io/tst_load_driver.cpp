// The load driver and the placement of what it loads: real picture files in
// a temporary folder, the current scene of the application, scripted
// answers for the questions.

#include "loadfixture.h"

#include "iocommand.h"
#include "loadresource.h"

#include "dialogs.h"
#include "kravoscene.h"
#include "preferences.h"
#include "progressdialog.h"
#include "tapp.h"
#include "tcolumnhandle.h"
#include "tenv.h"
#include "tframehandle.h"
#include "tiio.h"
#include "tlevelset.h"
#include "tproject.h"
#include "tscenehandle.h"
#include "tselectionhandle.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "palettefile.h"
#include "tpalette.h"
#include "txshcell.h"
#include "txshpalettelevel.h"
#include "txshsimplelevel.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

class LoadDriverTest : public QObject, public LoadFixture {
  Q_OBJECT

  TFilePath frameFile(const QString &name, int frame) const {
    return TFilePath(m_files.filePath(QString("%1.%2.png").arg(name).arg(frame, 4, 10, QChar('0'))));
  }

private slots:
  void initTestCase() {
    QVERIFY(setUpCase());
    initImageIo();
  }
  void init() { setUp(); }
  void cleanupTestCase() { tearDownCase(); }

  void aLevelTakesAnEmptyStretchOrANewColumn_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("column0");
    QTest::addColumn<QString>("column1");
    QTest::addColumn<int>("currentColumn");
    const QString walk = "walk1 walk2 walk3 walk4 walk5 walk6 walk7 walk8 walk9 walk10";
    QTest::newRow("rows 5-14 empty") << "A1 A2 A3 A4 A5 . . . . . . . . . . B1"
                                     << "A1 A2 A3 A4 A5 " + walk + " B1" << "" << 0;
    QTest::newRow("a cell at row 9") << "A1 A2 A3 A4 A5 . . . . B1"
                                     << "A1 A2 A3 A4 A5 . . . . B1"
                                     << ". . . . . " + walk << 1;
  }
  void aLevelTakesAnEmptyStretchOrANewColumn() {
    QFETCH(QString, sheet);
    QFETCH(QString, column0);
    QFETCH(QString, column1);
    QFETCH(int, currentColumn);
    const TFilePath walk = sequence("walk", 10);
    m_text.set(xsh(), 0, sheet);
    const QString before = dump();
    const int history    = historyCount();
    IoCmd::LoadResourceArguments a = args({walk}, 5, 0);
    QCOMPARE(IoCmd::loadResources(a, false), 1);
    QCOMPARE(column(0), column0);
    QCOMPARE(column(1), column1);
    QCOMPARE(app()->getCurrentColumn()->getColumnIndex(), currentColumn);
    QCOMPARE(int(a.loadedLevels.size()), 1);
    QVERIFY(m_scene->getLevelSet()->getLevel(L"walk"));
    QVERIFY(app()->getCurrentScene()->getDirtyFlag());

    // One step takes the cells and the cast entry away, and brings them back.
    QCOMPARE(historyCount(), history + 1);
    const QString after = dump();
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(dump(), before);
    QVERIFY(!m_scene->getLevelSet()->getLevel(L"walk"));
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(dump(), after);
    QVERIFY(m_scene->getLevelSet()->getLevel(L"walk"));
  }

  void anEmptyListLoadsNothingAndRecordsNothing() {
    IoCmd::LoadResourceArguments a = args({}, 0, 0);
    QCOMPARE(IoCmd::loadResources(a, false), 0);
    QCOMPARE(historyCount(), 0);
    QVERIFY(!TUndoManager::manager()->isInBlock());
    QVERIFY(!app()->getCurrentScene()->getDirtyFlag());
  }

  void framesOfOneSequenceAskTheDuplicateQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("loaded");
    QTest::addColumn<int>("questions");
    QTest::newRow("Allow All Dups") << 2 << 3 << 1;
    QTest::newRow("No to All Dups") << 4 << 1 << 1;
    QTest::newRow("No") << 3 << 1 << 2;
  }
  void framesOfOneSequenceAskTheDuplicateQuestion() {
    QFETCH(int, answer);
    QFETCH(int, loaded);
    QFETCH(int, questions);
    sequence("dup", 3);
    RkGui::ScriptedAnswers::push(answer);
    RkGui::ScriptedAnswers::push(answer);
    IoCmd::LoadResourceArguments a =
        args({frameFile("dup", 1), frameFile("dup", 2), frameFile("dup", 3)}, 0, 0);
    QCOMPARE(IoCmd::loadResources(a, false), loaded);
    const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
    QCOMPARE(asked.size(), questions);
    QCOMPARE(asked.first(), QString("File 'dup.0002.png' will reload level 'dup' as a duplicate "
                                    "column in the scene.\n\nAllow duplicate?"));
    QCOMPARE(historyCount(), 1);
  }

  void onlyTwoOrMoreEntriesShowProgress() {
    const TFilePath a1 = sequence("pa", 1), b1 = sequence("pb", 1);
    {
      IoCmd::LoadResourceArguments::ScopedBlock block;
      IoCmd::LoadResourceArguments one = args({a1}, 0, 0);
      QCOMPARE(IoCmd::loadResources(one, false, &block), 1);
      QVERIFY(!block.data().m_progressDialog);
      QCOMPARE(block.data().m_loadedCount, 1);
    }
    {
      IoCmd::LoadResourceArguments::ScopedBlock block;
      IoCmd::LoadResourceArguments two = args({a1, b1}, 0, 3);
      QCOMPARE(IoCmd::loadResources(two, false, &block), 2);
      QVERIFY(block.data().m_progressDialog);
      QCOMPARE(block.data().m_progressDialog->maximum(), 2);
      QCOMPARE(block.data().m_loadedCount, 2);
    }
    // Both blocks are one step each.
    QCOMPARE(historyCount(), 2);
  }

  void cancellingTheProgressStopsTheLoop() {
    const TFilePath a1 = sequence("ca", 1), b1 = sequence("cb", 1), c1 = sequence("cc", 1);
    IoCmd::LoadResourceArguments::ScopedBlock block;
    RkGui::ProgressDialog *progress = block.progressDialog();
    connect(progress, &RkGui::ProgressDialog::valueChanged, progress, [progress](int value) {
      if (value == 1) progress->cancel();
    });
    IoCmd::LoadResourceArguments three = args({a1, b1, c1}, 0, 0);
    QCOMPARE(IoCmd::loadResources(three, false, &block), 1);
    QCOMPARE(int(three.loadedLevels.size()), 1);
  }

  void onlyTheMissingTargetTakesTheCurrentCell() {
    const TFilePath one = sequence("cur", 2);
    app()->getCurrentFrame()->setFrame(3);
    app()->getCurrentColumn()->setColumnIndex(1);
    IoCmd::LoadResourceArguments a = args({one}, -1, 5);
    QCOMPARE(IoCmd::loadResources(a, false), 1);
    QCOMPARE(a.row0, 3);
    QCOMPARE(column(5), QString(". . . cur1 cur2"));
    QCOMPARE(app()->getCurrentFrame()->getFrame(), 3);
  }

  void rasterLevelsAreReadAheadWhenAsked_data() {
    QTest::addColumn<int>("behavior");
    QTest::addColumn<bool>("cached");
    QTest::newRow("on demand") << int(IoCmd::LoadResourceArguments::ON_DEMAND) << false;
    QTest::newRow("all icons") << int(IoCmd::LoadResourceArguments::ALL_ICONS) << true;
  }
  void rasterLevelsAreReadAheadWhenAsked() {
    QFETCH(int, behavior);
    QFETCH(bool, cached);
    const TFilePath path = sequence(QString("ahead%1").arg(behavior), 2);
    IoCmd::LoadResourceArguments a = args({path}, 0, 0);
    a.cachingBehavior = IoCmd::LoadResourceArguments::CacheRasterBehavior(behavior);
    QCOMPARE(IoCmd::loadResources(a, false), 1);
    TXshSimpleLevel *sl = a.loadedLevels.front()->getSimpleLevel();
    QVERIFY(sl);
    QCOMPARE(sl->iconsCached(), cached);
  }

  void anUnreadableFileIsReportedAndTheOthersLoad() {
    const TFilePath good = sequence("good", 1);
    QFile broken(m_files.filePath("broken.pli"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a vector level");
    broken.close();
    IoCmd::LoadResourceArguments a =
        args({TFilePath(m_files.filePath("broken.pli")), good}, 0, 0);
    QCOMPARE(IoCmd::loadResources(a, false), 1);
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);
    QCOMPARE(column(0), QString("good1"));
  }

  void foldersAndPsdFilesAreReportedNotLoaded() {
    QTemporaryDir folder;
    IoCmd::LoadResourceArguments a = args({TFilePath(folder.path())}, 0, 0);
    QCOMPARE(IoCmd::loadResources(a, false), 0);
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);
    // Folders go to the folder loader: one outside the project asks first.
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().first().startsWith("Selected folders don't"));
    QCOMPARE(historyCount(), 0);

    // Among files: each is reported and the files load.
    RkGui::ScriptedAnswers::clear();
    QFile psd(m_files.filePath("layers.psd"));
    QVERIFY(psd.open(QIODevice::WriteOnly));
    psd.close();
    const TFilePath still = sequence("mixed", 1);
    IoCmd::LoadResourceArguments mixed = args(
        {TFilePath(folder.path()), TFilePath(m_files.filePath("layers.psd")), still}, 0, 0);
    QCOMPARE(IoCmd::loadResources(mixed, false), 1);
    const QStringList asked = RkGui::ScriptedAnswers::askedTexts();
    QCOMPARE(asked.size(), 2);
    QVERIFY(asked[0].contains(folder.path()));
    // The PSD file asks for its options; unanswered, it loads nothing.
    QCOMPARE(asked[1], QString("Load PSD File"));
    QCOMPARE(m_scene->getLevelSet()->getLevelCount(), 1);
  }

  void aSubSceneIsOneStepAndAFailureSaysWhy() {
    // A scene of two frames of a level, saved beside the pictures.
    const TFilePath sub = sequence("sub", 2);
    {
      KravoScene other;
      TXshLevel *level = other.loadLevel(sub);
      QVERIFY(level);
      other.getXsheet()->exposeLevel(0, 0, level);
      other.save(TFilePath(m_files.filePath("shot.zmr")));
    }
    m_text.set(xsh(), 0, "A1 A2");
    const QString before = dump();
    TProjectManager::instance()->enableTabMode(true);
    IoCmd::LoadResourceArguments a = args({TFilePath(m_files.filePath("shot.zmr"))}, 0, 0);
    QCOMPARE(IoCmd::loadResources(a, false), 1);
    TProjectManager::instance()->enableTabMode(false);
    QCOMPARE(column(1), QString("shot1 shot2"));
    QCOMPARE(xsh()->getStageObject(TStageObjectId::ColumnId(1))->getName(), std::string("shot"));
    QVERIFY(m_scene->getLevelSet()->getLevel(L"sub"));
    QCOMPARE(historyCount(), 1);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(dump(), before);
    QVERIFY(!m_scene->getLevelSet()->getLevel(L"sub"));
    QVERIFY(!m_scene->getLevelSet()->getLevel(L"shot"));

    // On an empty stretch of a level column it fills the stretch in place.
    m_text.set(xsh(), 0, "A1 A2 . . . A3");
    const QString stretch = dump();
    TProjectManager::instance()->enableTabMode(true);
    IoCmd::LoadResourceArguments inPlace = args({TFilePath(m_files.filePath("shot.zmr"))}, 2, 0);
    QCOMPARE(IoCmd::loadResources(inPlace, false), 1);
    TProjectManager::instance()->enableTabMode(false);
    QCOMPARE(column(0), QString("A1 A2 shot1 shot2 . A3"));
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(dump(), stretch);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(column(0), QString("A1 A2 shot1 shot2 . A3"));
    QVERIFY(TUndoManager::manager()->undo());
    m_text.set(xsh(), 0, "A1 A2");
    xsh()->removeCells(2, 0, 4);

    // Outside any project and outside tab mode nothing comes, and the user
    // is told why.
    RkGui::ScriptedAnswers::clear();
    IoCmd::LoadResourceArguments again = args({TFilePath(m_files.filePath("shot.zmr"))}, 0, 0);
    QCOMPARE(IoCmd::loadResources(again, false), 0);
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts().size(), 1);
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().first().contains("shot.zmr"));
    QCOMPARE(dump(), before);
  }

  // A palette column of the sub-scene comes with its palette read, not as a
  // missing file; a palette file that is gone leaves the column missing.
  void aSubScenePaletteLevelComesWithItsStyles_data() {
    QTest::addColumn<bool>("fileThere");
    QTest::newRow("palette file there") << true;
    QTest::newRow("palette file gone") << false;
  }
  void aSubScenePaletteLevelComesWithItsStyles() {
    QFETCH(bool, fileThere);
    const TFilePath palettePath(m_files.filePath("colors.qsd"));
    {
      TPaletteP palette(new TPalette());
      while (palette->getStyleCount() < 4) palette->addStyle(TPixel32::Green);
      palette->setStyle(3, new TSolidColorStyle(TPixel32(10, 20, 30)));
      PaletteFile::save(palettePath, palette.getPointer());
      KravoScene other;
      TXshLevel *level =
          other.createNewLevel(PLT_XSHLEVEL, L"colors", TDimension(), 0, palettePath);
      QVERIFY(level && level->getPaletteLevel());
      other.getXsheet()->insertColumn(0, TXshColumn::ePaletteType);
      other.getXsheet()->setCell(0, 0, TXshCell(level, TFrameId(1)));
      other.save(TFilePath(m_files.filePath("colorshot.zmr")));
    }
    if (!fileThere) QVERIFY(QFile::remove(palettePath.getQString()));

    TProjectManager::instance()->enableTabMode(true);
    IoCmd::LoadResourceArguments a = args({TFilePath(m_files.filePath("colorshot.zmr"))}, 0, 0);
    QCOMPARE(IoCmd::loadResources(a, false), 1);
    TProjectManager::instance()->enableTabMode(false);

    TXshLevel *moved = m_scene->getLevelSet()->getLevel(L"colors");
    QVERIFY(moved && moved->getPaletteLevel());
    QCOMPARE(moved->getScene(), m_scene);
    TPalette *loaded = moved->getPaletteLevel()->getPalette();
    if (!fileThere) {
      QVERIFY(!loaded);
      return;
    }
    QVERIFY(loaded);
    QCOMPARE(loaded->getStyleCount(), 4);
    QCOMPARE(loaded->getStyle(3)->getMainColor(), TPixel32(10, 20, 30));
  }

  void beforeCellsInsertPlacesOrInserts_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("inserted");
    QTest::addColumn<int>("newCol");
    QTest::addColumn<QString>("column0");
    QTest::newRow("empty stretch") << "A1 . . A2" << 0 << int(TXshColumn::eLevelType) << false
                                   << 0 << "A1 A2";
    QTest::newRow("occupied") << "A1 A2 A3" << 0 << int(TXshColumn::eLevelType) << true << 1
                              << "A1 A2 A3";
    QTest::newRow("other kind") << "A1 . . A2" << 0 << int(TXshColumn::eSoundType) << true << 1
                                << "A1 . . A2";
    QTest::newRow("no column there") << "A1" << 3 << int(TXshColumn::eLevelType) << true << 3
                                     << "A1";
    QTest::newRow("camera column") << "A1" << -1 << int(TXshColumn::eLevelType) << true << 0
                                   << "";
  }
  void beforeCellsInsertPlacesOrInserts() {
    QFETCH(QString, sheet);
    QFETCH(int, col);
    QFETCH(int, kind);
    QFETCH(bool, inserted);
    QFETCH(int, newCol);
    QFETCH(QString, column0);
    m_text.set(xsh(), 0, sheet);
    const int columns = xsh()->getColumnCount();
    QCOMPARE(IoCmd::beforeCellsInsert(xsh(), 1, col, 2, kind), inserted);
    QCOMPARE(col, newCol);
    QCOMPARE(column(0), column0);
    QCOMPARE(xsh()->getColumnCount(), columns + (inserted ? (newCol >= columns ? newCol + 1 - columns : 1) : 0));
    if (inserted) QCOMPARE(app()->getCurrentColumn()->getColumnIndex(), newCol);
  }

  void exposingInAnEmptyStretchKeepsTheCellsBelow() {
    m_text.set(xsh(), 0, "A1 A2 . . . B1");
    TXshSimpleLevel *c = m_text.level('C')->getSimpleLevel();
    const QString before = dump();
    QVERIFY(IoCmd::exposeLevel(c, 2, 0, {TFrameId(1), TFrameId(2)}, false, false));
    QCOMPARE(column(0), QString("A1 A2 C1 C2 . B1"));
    const QString after = dump();
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(dump(), before);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(dump(), after);
  }

  void redoOfAReplacementWritesOnlyTheCellsItWrote() {
    m_text.set(xsh(), 0, "A1 . A2");
    TXshSimpleLevel *n = m_text.level('N')->getSimpleLevel();
    auto *undo = new IoCmd::LoadAndReplaceLevelUndo(n, 0, 0, 2, 0);
    // What the Replace Level dialog does: the cells showing a drawing.
    xsh()->setCell(0, 0, TXshCell(n, TFrameId(1)));
    xsh()->setCell(2, 0, TXshCell(n, TFrameId(2)));
    TUndoManager::manager()->add(undo);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(column(0), QString("A1 . A2"));
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(column(0), QString("N1 . N2"));
    QCOMPARE(undo->getHistoryString(), QString("Load and Replace Level  N"));
  }
};

QTEST_MAIN(LoadDriverTest)
#include "tst_load_driver.moc"
