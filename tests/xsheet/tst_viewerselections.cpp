// The viewer's own selections: columns by index, keyframes by position, and
// the block of cells taken together with the keyframes inside it.

#include "cellfixture.h"

#include "cellkeyframeselection.h"
#include "columnselection.h"
#include "keyframeselection.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tstageobjecttree.h"
#include "txshcolumn.h"

class ViewerSelectionsTest : public QObject {
  Q_OBJECT

  CellFixture f;

  void key(int col, int row) {
    TStageObjectId id = col < 0 ? TStageObjectId::CameraId(f.xsh()->getCameraColumnIndex())
                                : TStageObjectId::ColumnId(col);
    f.xsh()->getStageObject(id)->setKeyframeWithoutUndo(row);
  }
  static QString positions(const TKeyframeSelection *s) {
    QStringList out;
    for (const auto &p : s->getSelection()) out << QString("%1,%2").arg(p.first).arg(p.second);
    return out.join(" ");
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() { f.newScene(); }
  void cleanupTestCase() { f.cleanupProgram(); }

  void columns() {
    TColumnSelection s;
    QVERIFY(s.isEmpty());
    s.selectColumn(3);
    s.selectColumn(-1);
    s.selectColumn(1);
    QCOMPARE(std::vector<int>(s.getIndices().begin(), s.getIndices().end()),
             std::vector<int>({-1, 1, 3}));
    s.selectColumn(1, false);
    QVERIFY(s.isColumnSelected(3) && !s.isColumnSelected(1));
    s.selectNone();
    QVERIFY(s.isEmpty());
  }

  void keyframePositions() {
    f.setColumns({"A1 A2", "B1 B2"});
    TKeyframeSelection s;
    s.select(4, 1);
    s.select(2, 0);
    s.select(2, 1);
    QCOMPARE(positions(&s), QString("2,0 2,1 4,1"));
    QCOMPARE(s.getFirstRow(), 2);
    s.unselect(2, 0);
    QVERIFY(!s.isSelected(2, 0) && s.isSelected(2, 1));
    // a locked column loses its positions; a missing column keeps them
    s.select(5, 7);
    f.xsh()->getColumn(1)->lock(true);
    s.unselectLockedColumn();
    QCOMPARE(positions(&s), QString("5,7"));
    s.clear();
    QCOMPARE(s.getFirstRow(), 0);

    TKeyframeSelection other(std::set<TKeyframeSelection::Position>{{1, 0}});
    TColumnSelection columns;
    QVERIFY(!s.select(&columns));
    QVERIFY(s.select(&other));
    QCOMPARE(positions(&s), QString("1,0"));
    QVERIFY(s.isCurrent());
    s.makeNotCurrent();
  }

  // Corners in any order; keys inside the block, the camera's included.
  void cellsWithKeyframes() {
    f.setColumns({"A1 A2 A3 A4", "B1 B2 B3 B4"});
    key(0, 1);
    key(1, 3);
    key(1, 9);
    key(-1, 2);
    TCellKeyframeSelection s(new TCellSelection(), new TKeyframeSelection());
    s.setXsheetHandle(TApp::instance()->getCurrentXsheet());
    QVERIFY(s.isEmpty());
    s.selectCellsKeyframes(3, 1, 0, -1);
    int r0, c0, r1, c1;
    s.getCellSelection()->getSelectedCells(r0, c0, r1, c1);
    QCOMPARE(QList<int>({r0, c0, r1, c1}), QList<int>({0, -1, 3, 1}));
    QCOMPARE(positions(s.getKeyframeSelection()), QString("1,0 2,-1 3,1"));
    // columns past the sheet's last one get no stage object
    s.selectCellsKeyframes(0, 0, 3, 5);
    QVERIFY(!f.xsh()->getStageObjectTree()->getStageObject(TStageObjectId::ColumnId(5), false));
    s.selectCellKeyframe(3, 1);
    QCOMPARE(positions(s.getKeyframeSelection()), QString("3,1"));
    s.selectCellKeyframe(2, 1);
    QVERIFY(s.getKeyframeSelection()->isEmpty());
    QVERIFY(!s.isEmpty());
    s.selectNone();
    QVERIFY(s.isEmpty());
  }
};

QTEST_MAIN(ViewerSelectionsTest)
#include "tst_viewerselections.moc"
