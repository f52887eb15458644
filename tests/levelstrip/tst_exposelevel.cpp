// Exposing a level in the sheet: its frames, one a row from row 0, in the
// first free column of the sheet being edited, one undo step that finds the
// level again by name.

#include "cellfixture.h"
#include "soundfixture.h"

#include "filmstripcommand.h"
#include "tlevelset.h"
#include "txshchildlevel.h"
#include "txshleveltypes.h"
#include "txshpalettecolumn.h"
#include "txshpalettelevel.h"
#include "txshsimplelevel.h"

#include <QSignalSpy>

class ExposeLevelTest : public QObject {
  Q_OBJECT

  CellFixture f;

  // A vector level of the cast with the given frames.
  TXshSimpleLevel *castLevel(const std::wstring &name, const std::vector<TFrameId> &fids) {
    TXshSimpleLevel *sl = f.m_scene->createNewLevel(PLI_XSHLEVEL, name)->getSimpleLevel();
    for (const TFrameId &old : sl->getFids()) sl->eraseFrame(old);
    for (const TFrameId &fid : fids) sl->setFrame(fid, sl->createEmptyFrame());
    return sl;
  }

  static QString historyOfLast() {
    TUndoManager *manager = TUndoManager::manager();
    TUndo *undo           = manager->getUndoItem(manager->getCurrentHistoryIndex());
    return undo ? QString("%1 #%2").arg(undo->getHistoryString()).arg(undo->getHistoryType())
                : QString();
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    f.m_text = XsheetText();
    f.app()->getCurrentXsheet()->setXsheet(f.xsh());
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  // Chosen frames go to rows 0, 1, 2 of the first free column in id order,
  // whatever their numbers; undo empties just those cells, the column stays.
  void chosenFrames() {
    TXshSimpleLevel *a = castLevel(L"A", {TFrameId(1), TFrameId(3), TFrameId(3, "a"), TFrameId(7)});
    f.setColumns({"B1 B2 B3 B4", ". B1"});
    const QString before = f.dump();
    QSignalSpy changed(f.app()->getCurrentXsheet(), &TXsheetHandle::xsheetChanged);

    std::set<TFrameId> fids{TFrameId(3, "a"), TFrameId(1), TFrameId(3)};
    FilmstripCmd::moveToScene(a, fids);

    QCOMPARE(fids.size(), size_t(3));
    QCOMPARE(f.column(2), QString("A1 A3 A3a"));
    QCOMPARE(f.xsh()->getColumn(2)->getColumnType(), TXshColumn::eLevelType);
    QCOMPARE(historyOfLast(), QString("Move Level to Scene  : Level A #14"));
    QCOMPARE(changed.count(), 1);
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    f.checkUndoRedo(before, 0);
    QVERIFY(f.xsh()->getColumn(2));
  }

  // A level of drawings from the cast: all its frames, packed from row 0.
  void allFramesOfALevel() {
    TXshSimpleLevel *a = castLevel(L"A", {TFrameId(1), TFrameId(2), TFrameId(5)});
    f.setColumns({"B1"});
    FilmstripCmd::moveToScene(a);
    QCOMPARE(f.column(1), QString("A1 A2 A5"));
    QCOMPARE(f.historyCount(), 1);
  }

  // A palette goes as frame 1 into a new palette column; undo removes it.
  void paletteLevel() {
    TXshLevel *level = f.m_scene->createNewLevel(PLT_XSHLEVEL, L"P");
    QVERIFY(level && level->getPaletteLevel());
    f.setColumns({"B1 B2"});
    const int columns    = f.xsh()->getColumnCount();
    const QString before = f.dump();

    FilmstripCmd::moveToScene(level->getPaletteLevel());

    TXshColumn *column = f.xsh()->getColumn(1);
    QVERIFY(column && column->getPaletteColumn());
    const TXshCell cell = f.xsh()->getCell(0, 1, false, false);
    QCOMPARE(cell.m_level.getPointer(), level);
    QCOMPARE(cell.m_frameId, TFrameId(1));
    QVERIFY(f.xsh()->getCell(1, 1, false, false).isEmpty());
    QCOMPARE(historyOfLast(), QString("Move Level to Scene  : Level P #14"));
    f.checkUndoRedo(before, 0);
    QCOMPARE(f.xsh()->getColumnCount(), columns);
  }

  // A sound: one cell a frame of its track, offsets from 0.
  void soundLevel() {
    TXshSoundLevelP sound = soundFixtureLevel("S", 3);
    f.m_scene->getLevelSet()->insertLevel(sound.getPointer());
    FilmstripCmd::moveToScene(sound.getPointer());
    TXshColumn *column = f.xsh()->getColumn(0);
    QVERIFY(column && column->getSoundColumn());
    for (int row = 0; row < 3; ++row)
      QCOMPARE(f.xsh()->getCell(row, 0, false, false).m_frameId, TFrameId(row));
    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(f.xsh()->getCell(0, 0, false, false).isEmpty());
  }

  // While a sub-xsheet is open the cells go there; the top sheet is untouched.
  void intoTheOpenSubXsheet() {
    TXshSimpleLevel *a = castLevel(L"A", {TFrameId(1), TFrameId(2)});
    TXshLevel *child   = f.m_scene->createNewLevel(CHILD_XSHLEVEL, L"Sub");
    f.xsh()->setCell(0, 0, TXshCell(child, TFrameId(1)));
    TXsheet *sub = child->getChildLevel()->getXsheet();
    f.m_text.set(sub, 0, "B1");
    f.app()->getCurrentXsheet()->setXsheet(sub);
    const QString top = f.dump();

    FilmstripCmd::moveToScene(a);

    QCOMPARE(XsheetText::get(sub, 1), QString("A1 A2"));
    QCOMPARE(f.dump(), top);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(XsheetText::get(sub, 1), QString());
    f.app()->getCurrentXsheet()->setXsheet(f.xsh());
  }

  // No frames or no level: nothing, no record.
  void nothingToExpose() {
    TXshSimpleLevel *a = castLevel(L"A", {});
    std::set<TFrameId> none;
    FilmstripCmd::moveToScene(a, none);
    FilmstripCmd::moveToScene(a);
    std::set<TFrameId> one{TFrameId(1)};
    FilmstripCmd::moveToScene(static_cast<TXshLevel *>(nullptr), one);
    FilmstripCmd::moveToScene(static_cast<TXshSimpleLevel *>(nullptr));
    FilmstripCmd::moveToScene(static_cast<TXshPaletteLevel *>(nullptr));
    FilmstripCmd::moveToScene(static_cast<TXshSoundLevel *>(nullptr));
    QCOMPARE(f.historyCount(), 0);
    QCOMPARE(f.xsh()->getFirstFreeColumnIndex(), 0);
  }

  // The record finds its level by name: a redo after the level left the
  // cast does nothing.
  void redoWithoutTheLevel() {
    TXshSimpleLevel *a = castLevel(L"A", {TFrameId(1)});
    TXshLevelP keep(a);
    FilmstripCmd::moveToScene(a);
    QVERIFY(TUndoManager::manager()->undo());
    f.m_scene->getLevelSet()->removeLevel(a, true);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(f.xsh()->getFirstFreeColumnIndex(), 0);
  }

  // A redo whose first free column is another one than the first time:
  // the undo after it empties the column that redo filled.
  void undoAfterRedoEmptiesTheRedoneColumn() {
    TXshSimpleLevel *a = castLevel(L"A", {TFrameId(1), TFrameId(2)});
    f.setColumns({"B1"});
    FilmstripCmd::moveToScene(a);
    QCOMPARE(f.column(1), QString("A1 A2"));
    QVERIFY(TUndoManager::manager()->undo());
    // A cell written outside the history takes column 2.
    f.m_text.set(f.xsh(), 2, "B2");
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(f.column(3), QString("A1 A2"));
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(f.column(3), QString());
    QCOMPARE(f.column(2), QString("B2"));
  }
};

QTEST_MAIN(ExposeLevelTest)
#include "tst_exposelevel.moc"
