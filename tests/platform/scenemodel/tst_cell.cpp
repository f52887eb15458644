#include "txshcell.h"
#include "txshcellcolumn.h"
#include "txshchildlevel.h"
#include "txshcolumn.h"
#include "txshlevelcolumn.h"
#include "txshpalettelevel.h"
#include "txshsimplelevel.h"
#include "txshsoundlevel.h"
#include "txshsoundtextcolumn.h"
#include "txshsoundtextlevel.h"
#include "txshzeraryfxlevel.h"

#include <QtTest>

#include <functional>

namespace {

// A level kind that overrides nothing and reports its destruction.
class ProbeLevel final : public TXshLevel {
  bool *m_destroyed;

public:
  explicit ProbeLevel(bool *destroyed) : m_destroyed(destroyed) {}
  ~ProbeLevel() override { *m_destroyed = true; }
};

// A column kind without rows of its own.
class ProbeColumn final : public TXshColumn {
public:
  int getMaxFrame(bool) const override { return -1; }
  bool isEmpty() const override { return true; }
  ColumnType getColumnType() const override { return eFolderType; }
};

typedef std::function<TXshLevel *()> LevelFactory;

}  // namespace

Q_DECLARE_METATYPE(LevelFactory)
Q_DECLARE_METATYPE(TFrameId)

class TestCell : public QObject {
  Q_OBJECT

private slots:
  void emptinessLooksAtTheLevelOnly() {
    TXshLevelP level(new TXshSimpleLevel(L"A"));
    QVERIFY(TXshCell().isEmpty());
    QCOMPARE(TXshCell().getFrameId().getNumber(), int(TFrameId::EMPTY_FRAME));
    QVERIFY(!TXshCell(level, TFrameId(TFrameId::EMPTY_FRAME)).isEmpty());
    QVERIFY(TXshCell(TXshLevelP(), TFrameId(3)).isEmpty());
  }

  void equality_data() {
    QTest::addColumn<bool>("sameLevel");
    QTest::addColumn<bool>("secondLevelNull");
    QTest::addColumn<TFrameId>("fidA");
    QTest::addColumn<TFrameId>("fidB");
    QTest::addColumn<bool>("equal");
    QTest::newRow("same level, same frame") << true << false << TFrameId(3) << TFrameId(3) << true;
    QTest::newRow("3 and 3a") << true << false << TFrameId(3) << TFrameId(3, 'a') << false;
    QTest::newRow("padding and separator ignored")
        << true << false << TFrameId(3, 0, 4, '.') << TFrameId(3, 0, 2, '_') << true;
    QTest::newRow("different level objects")
        << false << false << TFrameId(3) << TFrameId(3) << false;
    QTest::newRow("empty cells, other frames")
        << false << true << TFrameId(1) << TFrameId(2) << false;
  }

  void equality() {
    QFETCH(bool, sameLevel);
    QFETCH(bool, secondLevelNull);
    QFETCH(TFrameId, fidA);
    QFETCH(TFrameId, fidB);
    QFETCH(bool, equal);
    TXshLevelP a(new TXshSimpleLevel(L"A"));
    TXshLevelP b = sameLevel ? a : TXshLevelP(new TXshSimpleLevel(L"A"));
    if (secondLevelNull) a = b = TXshLevelP();
    TXshCell cellA(a, fidA), cellB(b, fidB);
    QCOMPARE(cellA == cellB, equal);
    QCOMPARE(cellA != cellB, !equal);
  }

  void copiesCountTheLevel() {
    bool destroyed = false;
    TXshCell *cell = new TXshCell(TXshLevelP(new ProbeLevel(&destroyed)), TFrameId(1, 'b'));
    TXshLevel *level = cell->m_level.getPointer();
    QCOMPARE(level->getRefCount(), 1);
    {
      TXshCell copy(*cell);
      QCOMPARE(level->getRefCount(), 2);
      QCOMPARE(copy.getFrameId(), TFrameId(1, 'b'));
      TXshCell assigned;
      assigned = copy;
      QCOMPARE(level->getRefCount(), 3);
    }
    QCOMPARE(level->getRefCount(), 1);
    delete cell;
    QVERIFY(destroyed);
  }

  void selfAssignmentKeepsTheLevelAlive() {
    bool destroyed = false;
    TXshCell cell(TXshLevelP(new ProbeLevel(&destroyed)), TFrameId(7));
    const TXshCell &alias = cell;
    cell                  = alias;
    QVERIFY(!destroyed);
    QCOMPARE(cell.m_level->getRefCount(), 1);
    QCOMPARE(cell.getFrameId(), TFrameId(7));
  }

  void assigningOverTheLastHolderFreesTheLevel() {
    bool destroyed = false;
    TXshCell cell(TXshLevelP(new ProbeLevel(&destroyed)), TFrameId(1));
    cell = TXshCell();
    QVERIFY(destroyed);
    QVERIFY(cell.isEmpty());
  }

  void levelKinds_data() {
    QTest::addColumn<LevelFactory>("make");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("kind");
    QTest::newRow("simple") << LevelFactory([] { return new TXshSimpleLevel; }) << 0 << "simple";
    QTest::newRow("child") << LevelFactory([] { return new TXshChildLevel; })
                           << int(CHILD_XSHLEVEL) << "child";
    QTest::newRow("palette") << LevelFactory([] { return new TXshPaletteLevel; })
                             << int(PLT_XSHLEVEL) << "palette";
    QTest::newRow("sound") << LevelFactory([] { return new TXshSoundLevel; })
                           << int(SND_XSHLEVEL) << "sound";
    QTest::newRow("sound text") << LevelFactory([] { return new TXshSoundTextLevel; })
                                << int(SND_TXT_XSHLEVEL) << "soundtext";
    QTest::newRow("zerary fx") << LevelFactory([] { return new TXshZeraryFxLevel; })
                               << int(ZERARYFX_XSHLEVEL) << "zerary";
  }

  // Each kind answers its own downcast only; the cell forwards the question.
  void levelKinds() {
    QFETCH(LevelFactory, make);
    QFETCH(int, type);
    QFETCH(QString, kind);
    TXshLevelP level(make());
    QCOMPARE(level->getType(), type);
    TXshCell cell(level, TFrameId(1));
    TXshLevel *self = level.getPointer();
    QCOMPARE(cell.getSimpleLevel() == self, kind == "simple");
    QCOMPARE(cell.getChildLevel() == self, kind == "child");
    QCOMPARE(cell.getPaletteLevel() == self, kind == "palette");
    QCOMPARE(cell.getSoundLevel() == self, kind == "sound");
    QCOMPARE(cell.getSoundTextLevel() == self, kind == "soundtext");
    QCOMPARE(cell.getZeraryFxLevel() == self, kind == "zerary");
    QVERIFY(!TXshCell().getSimpleLevel());
  }

  void levelDefaults() {
    bool destroyed = false;
    TXshLevelP level(new ProbeLevel(&destroyed));
    QVERIFY(!level->getChildLevel());
    QVERIFY(!level->getZeraryFxLevel());
    QVERIFY(!level->getSimpleLevel());
    QVERIFY(level->getPath().isEmpty());
    std::vector<TFrameId> fids{TFrameId(4), TFrameId(9)};
    level->getFids(fids);
    QCOMPARE(fids, (std::vector<TFrameId>{TFrameId(4), TFrameId(9)}));
  }

  void simpleLevelFrameTable() {
    TXshSimpleLevelP sl(new TXshSimpleLevel(L"A"));
    QVERIFY(sl->isEmpty());
    sl->setFrame(TFrameId(3), TImageP());
    sl->setFrame(TFrameId(1), TImageP());
    sl->setFrame(TFrameId(3, 'a'), TImageP());
    sl->setFrame(TFrameId(1), TImageP());
    QCOMPARE(sl->getFrameCount(), 3);
    QCOMPARE(sl->getFids(),
             (std::vector<TFrameId>{TFrameId(1), TFrameId(3), TFrameId(3, 'a')}));
    QCOMPARE(sl->fid2index(TFrameId(3, 'a')), 2);
    QCOMPARE(sl->fid2index(TFrameId(2)), -1);
    QCOMPARE(sl->index2fid(3), TFrameId(4));
    sl->eraseFrame(TFrameId(1));
    QCOMPARE(sl->getFirstFid(), TFrameId(3));
    sl->clearFrames();
    QVERIFY(sl->isEmpty());
  }

  void sixteenBitChannelLevel_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("bpp");
    QTest::addColumn<bool>("expected");
    QTest::newRow("raster 64 bpp") << int(OVL_XSHLEVEL) << 64 << true;
    QTest::newRow("raster 32 bpp") << int(OVL_XSHLEVEL) << 32 << false;
    QTest::newRow("Kravo raster 64 bpp") << int(KVX_XSHLEVEL) << 64 << false;
  }

  void sixteenBitChannelLevel() {
    QFETCH(int, type);
    QFETCH(int, bpp);
    QFETCH(bool, expected);
    TXshSimpleLevelP sl(new TXshSimpleLevel);
    sl->setType(type);
    sl->getProperties()->setBpp(bpp);
    QCOMPARE(sl->is16BitChannelLevel(), expected);
  }

  void loopsKeepDuplicatesAndRemoveTheFirstMatch() {
    TXshColumnP column(new ProbeColumn);
    column->addLoop(1, 3);
    column->addLoop(std::make_pair(5, 8));
    column->addLoop(1, 3);
    QCOMPARE(column->getLoops().size(), 3);
    column->removeLoop(1, 3);
    QCOMPARE(column->getLoops(),
             (QList<std::pair<int, int>>{std::make_pair(5, 8), std::make_pair(1, 3)}));
    column->removeLoop(1, 4);
    QCOMPARE(column->getLoops().size(), 2);
    column->setLoops({});
    QVERIFY(!column->hasLoops());
  }

  void columnDefaults() {
    TXshColumnP column(new ProbeColumn);
    int r0 = 7, r1 = 7;
    QCOMPARE(column->getRange(r0, r1), 0);
    QCOMPARE(r0, 0);
    QCOMPARE(r1, -1);
    QVERIFY(!column->getFx());
    QVERIFY(!column->getCellColumn());
    QVERIFY(!column->getLevelColumn());
    QCOMPARE(int(column->getOpacity()), 255);
    column->setOpacity(128);
    column->setColorFilterId(3);
    QCOMPARE(int(column->getOpacity()), 128);
    QCOMPARE(column->getColorFilterId(), 3);
    QStack<int> folders = column->getFolderIdStack();
    folders.push(4);
    QVERIFY(column->getFolderIdStack().isEmpty());
  }

  void cellColumnSpan() {
    TXshLevelP level(new TXshSimpleLevel(L"A"));
    TXshColumnP column(new TXshLevelColumn);
    TXshCellColumn *cells = column->getCellColumn();
    QVERIFY(cells);
    QVERIFY(column->getLevelColumn());
    QVERIFY(cells->isEmpty());
    QVERIFY(!cells->setCell(-1, TXshCell(level, TFrameId(1))));

    QVERIFY(cells->setCell(5, TXshCell(level, TFrameId(2))));
    QVERIFY(cells->setCell(2, TXshCell(level, TFrameId(1))));
    int r0, r1;
    QCOMPARE(cells->getRange(r0, r1), 4);
    QCOMPARE(r0, 2);
    QCOMPARE(r1, 5);
    QCOMPARE(cells->getCellCount(), 4);
    QVERIFY(cells->getCell(3).isEmpty());
    QCOMPARE(cells->getCell(5), TXshCell(level, TFrameId(2)));
    QVERIFY(cells->getCell(40).isEmpty());

    cells->setCell(2, TXshCell());
    QCOMPARE(cells->getFirstRow(), 5);
    QCOMPARE(cells->getCellCount(), 1);
    cells->setCell(5, TXshCell());
    QVERIFY(cells->isEmpty());
    QCOMPARE(cells->getRange(r0, r1), 0);
    QCOMPARE(r1, -1);
    QCOMPARE(level->getRefCount(), 1);
  }

  void soundTextColumnHandle() {
    TXshSoundTextColumnP column(new TXshSoundTextColumn);
    TXshColumnP base(column.getPointer());
    QCOMPARE(base->getSoundTextColumn(), column.getPointer());
    QCOMPARE(base->getColumnType(), TXshColumn::eSoundTextType);
  }
};

QTEST_GUILESS_MAIN(TestCell)
#include "tst_cell.moc"
