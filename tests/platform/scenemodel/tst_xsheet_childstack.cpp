// Sub-xsheets: opening and closing them through the child stack, their
// levels, and the circular references the sheet refuses.

#include "xsheettext.h"

#include "childstack.h"
#include "txshchildlevel.h"

#include <QtTest>

class TestXsheetChildStack : public QObject {
  Q_OBJECT

private slots:
  void openAndCloseSubXsheets() {
    ChildStack stack(nullptr);
    TXsheet *top = stack.getTopXsheet();
    QCOMPARE(stack.getXsheet(), top);
    QCOMPARE(stack.getAncestorCount(), 0);

    XsheetText text;
    text.set(top, 0, "A1");
    QVERIFY(!stack.openChild(0, 0));  // a drawing, not a sub-xsheet
    QVERIFY(!stack.openChild(5, 3));

    TXshChildLevel *child = stack.createChild(2, 1);
    QVERIFY(child);
    QCOMPARE(top->getCell(2, 1).getChildLevel(), child);
    QCOMPARE(top->getCell(2, 1).getFrameId(), TFrameId(1));
    text.set(child->getXsheet(), 0, "B1 B2 B3");
    QCOMPARE(child->getFrameCount(), 3);
    std::vector<TFrameId> fids;
    child->getFids(fids);
    QCOMPARE(fids, (std::vector<TFrameId>{TFrameId(1), TFrameId(2), TFrameId(3)}));

    // The cell at row 4 shows frame 3 of the sub-xsheet.
    top->setCell(4, 1, TXshCell(TXshLevelP(child), TFrameId(3)));
    QVERIFY(stack.openChild(4, 1));
    QCOMPARE(stack.getXsheet(), child->getXsheet());
    QCOMPARE(stack.getTopXsheet(), top);
    QCOMPARE(stack.getAncestorCount(), 1);
    ChildStack::AncestorInfo info = stack.getAncestorInfo(0);
    QCOMPARE(info.m_xsheet, top);
    QCOMPARE(info.m_cl, child);
    QCOMPARE(info.m_col, 1);
    QCOMPARE(info.m_row, 4);
    QVERIFY(!stack.getAncestorInfo(1).m_xsheet);
    // Row 2 of the sub-xsheet is what row 4 of the top shows.
    QCOMPARE(stack.getAncestor(2), std::make_pair(top, 4));

    // One level deeper.
    TXshChildLevel *grandChild = stack.createChild(0, 1);
    QVERIFY(stack.openChild(0, 1));
    QCOMPARE(stack.getXsheet(), grandChild->getXsheet());
    QCOMPARE(stack.getAncestorCount(), 2);
    QCOMPARE(stack.getAncestorInfo(1).m_xsheet, child->getXsheet());
    QCOMPARE(stack.getAncestor(0), std::make_pair(top, 2));

    int row = -1, col = -1;
    QVERIFY(stack.closeChild(row, col));
    QCOMPARE(row, 0);
    QCOMPARE(col, 1);
    QVERIFY(stack.closeChild(row, col));
    QCOMPARE(row, 4);
    QCOMPARE(col, 1);
    QCOMPARE(stack.getXsheet(), top);
    QVERIFY(!stack.closeChild(row, col));
    QCOMPARE(row, 4);
  }

  void clearingGivesANewTopXsheet() {
    ChildStack stack(nullptr);
    TXshChildLevel *child = stack.createChild(0, 0);
    QVERIFY(stack.openChild(0, 0));
    TXsheetP oldTop(stack.getTopXsheet());
    stack.clear();
    QCOMPARE(stack.getAncestorCount(), 0);
    QVERIFY(stack.getXsheet() != oldTop.getPointer());
    QCOMPARE(stack.getXsheet()->getColumnCount(), 0);
    QVERIFY(oldTop->getCell(0, 0).getChildLevel() == child);
  }

  void circularReferences() {
    TXsheetP top(new TXsheet);
    TXshChildLevelP child(new TXshChildLevel), grandChild(new TXshChildLevel);
    top->setCell(0, 0, TXshCell(TXshLevelP(child.getPointer()), TFrameId(1)));
    child->getXsheet()->setCell(0, 0, TXshCell(TXshLevelP(grandChild.getPointer()), TFrameId(1)));

    // Exposing the top (or a sheet holding it) inside its own sub-xsheets is refused.
    TXshChildLevelP topLevel(new TXshChildLevel(top.getPointer()));
    TXshCell topCell(TXshLevelP(topLevel.getPointer()), TFrameId(1));
    QVERIFY(grandChild->getXsheet()->checkCircularReferences(topCell));
    QVERIFY(top->checkCircularReferences(topCell));
    QVERIFY(child->getXsheet()->checkCircularReferences(top.getPointer()));
    // Exposing a sub-xsheet elsewhere is fine.
    TXsheetP other(new TXsheet);
    QVERIFY(!other->checkCircularReferences(topCell));
    QVERIFY(!top->checkCircularReferences(TXshCell()));
    QVERIFY(!top->checkCircularReferences(other.getPointer()));
  }
};

QTEST_GUILESS_MAIN(TestXsheetChildStack)
#include "tst_xsheet_childstack.moc"
