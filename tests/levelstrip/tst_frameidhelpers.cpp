// The frame-id helpers under the frame commands: shifting ids, next letters,
// making room for ids (cells following when renumbering is synced), parked
// frames going back in, erasing without undo, and parking keys that never
// meet.

#include "levelstripfixture.h"
#include "parkedimages.h"

#include "filmstripcommandhelpers.h"
#include "levelstripinstall.h"

#include "childstack.h"
#include "timagecache.h"
#include "txshchildlevel.h"

#include <QSignalSpy>

using FilmstripCmdHelpers::makeSpaceForFids;

class FrameIdHelpersTest : public QObject {
  Q_OBJECT

  LevelStripFixture f;

private slots:
  void initTestCase() {
    installLevelStripServices();
    f.initProgram();
  }
  void init() {
    f.newScene();
    f.m_text = XsheetText();
    Preferences::instance()->setValue(syncLevelRenumberWithXsheet, true, false);
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void shiftKeepsLetterPaddingAndSeparator() {
    const TFrameId shifted = TFrameId(7, "b", 3, '_') + -2;
    QCOMPARE(shifted.getNumber(), 5);
    QCOMPARE(shifted.getLetter(), QString("b"));
    QCOMPARE(shifted.getZeroPadding(), 3);
    QCOMPARE(shifted.getStartSeqInd(), '_');
    QCOMPARE((TFrameId(4) + 0).getNumber(), 4);
  }

  void nextLetter_data() {
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("next");
    QTest::newRow("none") << "" << "a";
    QTest::newRow("a") << "a" << "b";
    QTest::newRow("y") << "y" << "z";
    QTest::newRow("z ends") << "z" << "";
    QTest::newRow("Z ends") << "Z" << "";
    QTest::newRow("last of two") << "ab" << "ac";
  }
  void nextLetter() {
    QFETCH(QString, letter);
    QFETCH(QString, next);
    QCOMPARE(FilmstripCmdHelpers::getNextLetter(letter), next);
  }

  // Runs from each wanted id move up to their first gap; ids already free
  // change nothing, not even the dirty flag.
  void makeSpace_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("space");
    QTest::addColumn<QString>("after");
    QTest::newRow("run up to a gap") << "1 2 3 5 6" << "2" << "1:v1 3:v2 4:v3 5:v4 6:v5";
    QTest::newRow("two ids") << "1 2 3 4" << "2 3" << "1:v1 4:v2 5:v3 6:v4";
    QTest::newRow("a letter alone") << "1 2 2a 2b 3" << "2a" << "1:v1 2:v2 2b:v4 3:v5 3a:v3";
    QTest::newRow("all free") << "1 2 4" << "3 5" << "1:v1 2:v2 4:v3";
  }
  void makeSpace() {
    QFETCH(QString, before);
    QFETCH(QString, space);
    QFETCH(QString, after);
    TXshSimpleLevel *sl = f.makeLevel(PLI_XSHLEVEL, before);
    f.setColumns({"A1 A2 A4"});
    const QString sheet = f.dump();
    QSignalSpy sheetChanged(f.app()->getCurrentXsheet(), SIGNAL(xsheetChanged()));
    const bool moves = after != LevelStripFixture::frames(sl);

    makeSpaceForFids(sl, LevelStripFixture::fids(space));
    QCOMPARE(LevelStripFixture::frames(sl), after);
    QCOMPARE(sl->getDirtyFlag(), moves);
    if (!moves) {
      QCOMPARE(f.dump(), sheet);
      QCOMPARE(sheetChanged.count(), 0);
    }
  }

  // With renumbering synced, the cells follow their drawings in the top
  // sheet and in a sub-xsheet, also while that sub-xsheet is open; without
  // it they keep their ids.
  void makeSpaceMovesCells_data() {
    QTest::addColumn<bool>("synced");
    QTest::newRow("synced") << true;
    QTest::newRow("not synced") << false;
  }
  void makeSpaceMovesCells() {
    QFETCH(bool, synced);
    Preferences::instance()->setValue(syncLevelRenumberWithXsheet, synced, false);
    TXshSimpleLevel *sl = f.makeLevel(PLI_XSHLEVEL, "1 2 3");
    f.setColumns({"A1 A2 A3 A2"});
    ChildStack *stack     = f.m_scene->getChildStack();
    TXshChildLevel *child = stack->createChild(0, 1);
    QVERIFY(child);
    f.m_text.set(child->getXsheet(), 0, "A2 A3");
    QVERIFY(stack->openChild(0, 1));
    f.app()->getCurrentXsheet()->setXsheet(f.m_scene->getXsheet());
    QCOMPARE(f.m_scene->getXsheet(), child->getXsheet());
    QSignalSpy sheetChanged(f.app()->getCurrentXsheet(), SIGNAL(xsheetChanged()));

    makeSpaceForFids(sl, LevelStripFixture::fids("2"));
    QCOMPARE(LevelStripFixture::ids(sl), QString("1 3 4"));
    TXsheet *top = f.m_scene->getTopXsheet();
    QCOMPARE(XsheetText::get(top, 0), synced ? QString("A1 A3 A4 A3") : QString("A1 A2 A3 A2"));
    QCOMPARE(XsheetText::get(child->getXsheet(), 0),
             synced ? QString("A3 A4") : QString("A2 A3"));
    QCOMPARE(sheetChanged.count(), synced ? 1 : 0);
  }

  // Parked images go back at their ids, making room, and leave the cache.
  void insertParkedFrames() {
    TXshSimpleLevel *sl = f.makeLevel(PLI_XSHLEVEL, "1 2 3");
    TImageCache *cache  = TImageCache::instance();
    const int entries   = parkedImageCount();
    std::map<TFrameId, QString> parked;
    for (int mark : {7, 8}) {
      const TFrameId fid(mark == 7 ? 2 : 5);
      const QString key = FilmstripCmdHelpers::parkedImageKey("test", sl, fid);
      cache->add(key, LevelStripFixture::drawing(PLI_XSHLEVEL, mark), true);
      parked[fid] = key;
    }
    QSignalSpy levelChanged(f.app()->getCurrentLevel(), SIGNAL(xshLevelChanged()));

    FilmstripCmdHelpers::insertNotEmptyframes(sl, parked);
    QCOMPARE(LevelStripFixture::frames(sl), QString("1:v1 2:v7 3:v2 4:v3 5:v8"));
    QCOMPARE(parkedImageCount(), entries);
    for (const auto &entry : parked) QVERIFY(!cache->isCached(entry.second));
    QVERIFY(sl->getDirtyFlag());
    QVERIFY(levelChanged.count() >= 1);
  }

  void removeWithoutUndo() {
    TXshSimpleLevel *sl = f.makeLevel(PLI_XSHLEVEL, "1 2 3 4");
    FilmstripCmdHelpers::removeFramesWithoutUndo(sl, LevelStripFixture::fids("2 4"));
    QCOMPARE(LevelStripFixture::frames(sl), QString("1:v1 3:v3"));
    QVERIFY(sl->getDirtyFlag());
    QCOMPARE(f.historyCount(), 0);
    sl->setDirtyFlag(false);
    FilmstripCmdHelpers::removeFramesWithoutUndo(sl, {});
    FilmstripCmdHelpers::removeFramesWithoutUndo(TXshSimpleLevelP(), LevelStripFixture::fids("1"));
    QVERIFY(!sl->getDirtyFlag());
  }

  // Two parkings of the same frame of the same level never share a key, and
  // frames 2 and 2a have keys of their own; the key names the level and
  // the frame.
  void parkedKeysAreUnique() {
    TXshSimpleLevel *sl = f.makeLevel(PLI_XSHLEVEL, "2 2a");
    const QString first  = FilmstripCmdHelpers::parkedImageKey("dupFrames", sl, TFrameId(2));
    const QString second = FilmstripCmdHelpers::parkedImageKey("dupFrames", sl, TFrameId(2));
    const QString letter = FilmstripCmdHelpers::parkedImageKey("dupFrames", sl, TFrameId(2, 'a'));
    QVERIFY(first != second);
    QVERIFY(first != letter && second != letter);
    const QString stem = "dupFrames" + QString::number(quintptr(sl)) + "-2";
    QVERIFY2(first.startsWith(stem + "-"), qPrintable(first));
    QVERIFY2(letter.startsWith(stem + "a-"), qPrintable(letter));
  }

  void guard() {
    TXshSimpleLevel *sl = f.makeLevel(PLI_XSHLEVEL, "1");
    QVERIFY(FilmstripCmdHelpers::levelGuard(sl));
    QVERIFY(!FilmstripCmdHelpers::levelGuard(nullptr));
    sl->setIsSubsequence(true);
    QVERIFY(!FilmstripCmdHelpers::levelGuard(sl));
    sl->setIsSubsequence(false);
    sl->setIsReadOnly(true);
    QVERIFY(!FilmstripCmdHelpers::levelGuard(sl));
    sl->setIsReadOnly(false);
  }
};

QTEST_MAIN(FrameIdHelpersTest)
#include "tst_frameidhelpers.moc"
