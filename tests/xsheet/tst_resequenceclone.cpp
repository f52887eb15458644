// A sub-xsheet column re-timed to play each frame of its sub-xsheet once,
// and a sub-xsheet copied into a new, independent one shown beside it.

#include "columnfixture.h"

#include "columncommand.h"

#include "childstack.h"
#include "fxdag.h"
#include "tcolumnfx.h"
#include "tfxport.h"
#include "tobjecthandle.h"
#include "trasterfx.h"
#include "tstageobjectspline.h"
#include "tstageobjecttree.h"
#include "txshchildlevel.h"

#include <algorithm>

namespace {

class CloneTestBlurFx final : public TRasterFx {
public:
  TRasterFxPort m_input;
  CloneTestBlurFx() { addInputPort("Source", m_input); }
  std::string getFxType() const override { return "blurFx"; }

protected:
  TFx *create() const override { return new CloneTestBlurFx(); }
};

// The stored cells of the column as "row:frame", and whether all show the level.
QString framesText(TXsheet *xsh, int col, TXshLevel *level = nullptr) {
  QStringList cells;
  int r0 = 0, r1 = -1;
  xsh->getCellRange(col, r0, r1);
  for (int r = r0; r <= r1; ++r) {
    const TXshCell cell = xsh->getCell(r, col, false, false);
    if (cell.isEmpty()) continue;
    if (level && cell.m_level.getPointer() != level) return "other level at " + QString::number(r);
    cells << QString("%1:%2").arg(r).arg(cell.m_frameId.getNumber());
  }
  return cells.join(' ');
}

// The sheet as the user sees it: the cast is left out, as a cloned
// sub-xsheet level stays in the scene when the clone is undone.
QString dumpWithoutCast(TXsheet *xsh) {
  QStringList lines = sheetDump(xsh).split('\n');
  lines.erase(std::remove_if(lines.begin(), lines.end(),
                             [](const QString &l) { return l.startsWith("cast:"); }),
              lines.end());
  return lines.join('\n');
}

}  // namespace

class ResequenceCloneTest : public QObject {
  Q_OBJECT

  CellFixture f;

  // A sub-xsheet of the given frame count shown in the column with the frames
  // from the row on (0: an empty row); returns its level.
  TXshChildLevel *addChild(int col, int row, const QList<int> &frames, int frameCount) {
    TXshChildLevel *child = f.m_scene->getChildStack()->createChild(row, col);
    f.xsh()->clearCells(row, col, 1);
    for (int i = 0; i < frames.size(); ++i)
      if (frames[i]) f.xsh()->setCell(row + i, col, TXshCell(TXshLevelP(child), TFrameId(frames[i])));
    for (int r = 0; r < frameCount; ++r)
      child->getXsheet()->setCell(r, 0, f.m_text.cell("A1"));
    return child;
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    Preferences::instance()->setValue(EnableImplicitHold, false, false);
    f.newScene();
    f.m_text = XsheetText();
    f.app()->getCurrentXsheet()->setXsheet(f.xsh());
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void resequencePlaysEveryFrameOnce_data() {
    QTest::addColumn<QList<int>>("frames");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("frameCount");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("implicitHold");
    QStringList all;
    for (int i = 0; i < 24; ++i) all << QString("%1:%2").arg(10 + i).arg(i + 1);
    QTest::newRow("24 frames") << QList<int>{1, 1, 2, 2, 3} << 10 << 24 << all.join(' ') << false;
    QTest::newRow("empty sub-xsheet") << QList<int>{1, 1} << 2 << 0 << "2:1" << false;
    QTest::newRow("empty rows inside") << QList<int>{3, 0, 1} << 0 << 4 << "0:1 1:2 2:3 3:4" << false;
    // Undo gives back the holds, not a cell on each held row.
    QTest::newRow("implicit holds") << QList<int>{2, 0, 0, 1} << 1 << 3 << "1:1 2:2 3:3" << true;
  }
  void resequencePlaysEveryFrameOnce() {
    QFETCH(QList<int>, frames);
    QFETCH(int, row);
    QFETCH(int, frameCount);
    QFETCH(QString, expected);
    QFETCH(bool, implicitHold);
    Preferences::instance()->setValue(EnableImplicitHold, implicitHold, false);
    f.setColumns({"A1 A2", "B1"});
    TXshChildLevel *child = addChild(2, row, frames, frameCount);
    const QString before  = f.dump();
    const int history     = f.historyCount();
    QVERIFY(ColumnCmd::canResequence(2));
    ColumnCmd::resequence(2);
    QCOMPARE(framesText(f.xsh(), 2, child), expected);
    QCOMPARE(f.lastHistoryText(), QString("Resequence :  Col3"));
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    f.checkUndoRedo(before, history);
  }

  void onlyAColumnOfOneSubxsheetResequences_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("mixed");
    QTest::newRow("drawings") << 0 << false;
    QTest::newRow("sub-xsheet and drawing") << 2 << true;
    QTest::newRow("empty column") << 3 << false;
    QTest::newRow("no column") << 9 << false;
    QTest::newRow("camera column") << -1 << false;
  }
  void onlyAColumnOfOneSubxsheetResequences() {
    QFETCH(int, index);
    QFETCH(bool, mixed);
    f.setColumns({"A1 A2"});
    addChild(2, 0, {1, 2}, 3);
    if (mixed) f.xsh()->setCell(4, 2, f.m_text.cell("B1"));
    f.xsh()->insertColumn(3);
    const QString before = f.dump();
    const int history    = f.historyCount();
    QVERIFY(!ColumnCmd::canResequence(index));
    ColumnCmd::resequence(index);
    ColumnCmd::cloneChild(index);
    QCOMPARE(f.dump(), before);
    QCOMPARE(f.historyCount(), history);
  }

  // The copy shows the new level with the source's timing and the current
  // object's parent; its sheet has the columns, parents, motion paths and
  // fxs of the old one, owned apart. Undo then redo give the same column.
  void cloneCopiesTheSubxsheet() {
    f.setColumns({"A1", "B1"});
    TXshChildLevel *oldLevel = addChild(2, 3, {2, 2, 0, 3}, 0);
    TXsheet *oldXsh          = oldLevel->getXsheet();
    f.m_text.set(oldXsh, 0, "C1 C2 C3");
    f.m_text.set(oldXsh, 1, "D1 D2");
    const TStageObjectId peg = TStageObjectId::PegbarId(0);
    oldXsh->setStageObjectParent(TStageObjectId::ColumnId(1), peg);
    TStageObjectSpline *oldSpline = oldXsh->getStageObjectTree()->createSpline();
    oldSpline->setStroke({TPointD(0, 0), TPointD(10, 5)});
    oldXsh->getStageObject(peg)->setSpline(oldSpline);
    FxDag *oldDag = oldXsh->getFxDag();
    CloneTestBlurFx *linked = new CloneTestBlurFx();
    oldDag->getInternalFxs()->addFx(linked);
    oldDag->addToXsheet(linked);
    oldDag->assignUniqueId(linked, "blurFx");
    linked->m_input.setFx(oldXsh->getColumn(0)->getFx());
    static_cast<TFx *>(oldDag->getOutputFx(0))->getInputPort(0)->setFx(linked);
    CloneTestBlurFx *loose = new CloneTestBlurFx();  // downstream of no column
    oldDag->getInternalFxs()->addFx(loose);
    oldDag->addToXsheet(loose);
    oldDag->assignUniqueId(loose, "blurFx");
    loose->setName(loose->getFxId());
    oldDag->getXsheetFx()->getAttributes()->setDagNodePos(TPointD(40, 60));

    f.xsh()->setStageObjectParent(TStageObjectId::ColumnId(2), peg);
    f.app()->getCurrentObject()->setObjectId(TStageObjectId::ColumnId(2));
    const QString before = dumpWithoutCast(f.xsh());
    const int history    = f.historyCount();

    ColumnCmd::cloneChild(2);
    QCOMPARE(f.lastHistoryText(), QString("Clone Sub-xsheet :  Col4"));
    QCOMPARE(f.xsh()->getColumnCount(), 4);
    TXshChildLevel *newLevel = f.xsh()->getCell(3, 3).getChildLevel();
    QVERIFY(newLevel && newLevel != oldLevel);
    QCOMPARE(framesText(f.xsh(), 3, newLevel), QString("3:2 4:2 6:3"));
    QCOMPARE(framesText(f.xsh(), 2, oldLevel), QString("3:2 4:2 6:3"));
    QCOMPARE(f.xsh()->getStageObjectParent(TStageObjectId::ColumnId(3)), peg);

    TXsheet *newXsh = newLevel->getXsheet();
    QVERIFY(newXsh != oldXsh);
    QCOMPARE(XsheetText::get(newXsh, 0), QString("C1 C2 C3"));
    QCOMPARE(XsheetText::get(newXsh, 1), QString("D1 D2"));
    QCOMPARE(newXsh->getStageObjectParent(TStageObjectId::ColumnId(1)), peg);
    TStageObjectSpline *newSpline = newXsh->getStageObject(peg)->getSpline();
    QVERIFY(newSpline && newSpline != oldSpline);
    QVERIFY(newXsh->getStageObjectTree()->containsSpline(newSpline));
    QCOMPARE(newSpline->getStroke(), oldSpline->getStroke());
    FxDag *newDag = newXsh->getFxDag();
    QCOMPARE(newDag->getInternalFxs()->getFxCount(), 2);
    TFx *newOutputInput = static_cast<TFx *>(newDag->getOutputFx(0))->getInputPort(0)->getFx();
    QVERIFY(newOutputInput && newOutputInput != linked);
    QCOMPARE(newOutputInput->getInputPort(0)->getFx(), newXsh->getColumn(0)->getFx());
    TFx *looseCopy = nullptr;
    for (int i = 0; i < newDag->getInternalFxs()->getFxCount(); ++i)
      if (newDag->getInternalFxs()->getFx(i) != newOutputInput)
        looseCopy = newDag->getInternalFxs()->getFx(i);
    QVERIFY(looseCopy && looseCopy != loose);
    QVERIFY(newDag->getTerminalFxs()->containsFx(looseCopy));
    QVERIFY(looseCopy->getName().empty());
    QVERIFY(!looseCopy->getFxId().empty());
    QCOMPARE(newDag->getXsheetFx()->getAttributes()->getDagNodePos(), TPointD(40, 60));
    // The copy is owned apart.
    f.m_text.set(newXsh, 0, "E1");
    QCOMPARE(XsheetText::get(oldXsh, 0), QString("C1 C2 C3"));

    const QString after = dumpWithoutCast(f.xsh());
    QCOMPARE(f.historyCount(), history + 1);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(dumpWithoutCast(f.xsh()), before);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(dumpWithoutCast(f.xsh()), after);
    QCOMPARE(framesText(f.xsh(), 3, newLevel), QString("3:2 4:2 6:3"));
    QCOMPARE(f.xsh()->getStageObjectParent(TStageObjectId::ColumnId(3)), peg);
  }
};

QTEST_MAIN(ResequenceCloneTest)
#include "tst_resequenceclone.moc"
