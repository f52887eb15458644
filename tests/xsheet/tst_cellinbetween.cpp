// Inbetweening: the drawings between two keys of a vector level become
// tweens of them, with the level's hooks, one undo step per run.

#include "cellfixture.h"
#include "drawingfixture.h"

#include "hookset.h"

#include <cmath>

Q_DECLARE_METATYPE(TInbetween::TweenAlgorithm)

class CellInbetweenTest : public QObject {
  Q_OBJECT

  CellFixture f;
  TCellSelection m_selection;

  TXshSimpleLevel *level(QChar name) { return f.m_text.level(name)->getSimpleLevel(); }

  // Levels A and B with drawings 1..4 at heights 0, 100, 100, 30 (B: + 1000).
  void drawLevels() {
    addDrawings(level('A'), {{1, 0}, {2, 100}, {3, 100}, {4, 30}});
    addDrawings(level('B'), {{1, 1000}, {2, 1100}, {3, 1100}, {4, 1030}});
  }

  QList<double> heights(QChar name) {
    QList<double> out;
    for (int k = 1; k <= 4; ++k) out << heightOf(level(name), k);
    return out;
  }

  static bool near(const TPointD &a, const TPointD &b) {
    return std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9;
  }
  static bool near(const QList<double> &a, const QList<double> &b) {
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i)
      if (std::abs(a[i] - b[i]) > 1e-9) return false;
    return true;
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    f.m_text = XsheetText();
    drawLevels();
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void tweens_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("r0");
    QTest::addColumn<int>("r1");
    QTest::addColumn<TInbetween::TweenAlgorithm>("kind");
    QTest::addColumn<QList<double>>("expected");  // heights of A1..A4 afterwards
    QTest::addColumn<QString>("history");         // empty: nothing recorded
    const QList<double> untouched = {0, 100, 100, 30};
    QTest::newRow("runs of two: 2 and 3 at a third and two thirds")
        << "A1 A1 A2 A2 A3 A3 A4" << 0 << 6 << TInbetween::LinearInterpolation
        << QList<double>{0, 10, 20, 30} << "Inbetween  : Level A,  Linear Interpolation";
    QTest::newRow("ease in moves by the eased positions")
        << "A1 A2 A3 A4" << 0 << 3 << TInbetween::EaseInInterpolation
        << QList<double>{0, 30.0 / 9, 30.0 * 4 / 9, 30}
        << "Inbetween  : Level A,  Ease In Interpolation";
    QTest::newRow("a key that comes back: the tween between it and itself")
        << "A1 A2 A1" << 0 << 2 << TInbetween::EaseInOutInterpolation
        << QList<double>{0, 0, 100, 30} << "Inbetween  : Level A,  Ease In-Out Interpolation";
    QTest::newRow("a key shown again between the ends stays a key")
        << "A1 A2 A1 A4" << 0 << 3 << TInbetween::LinearInterpolation
        << QList<double>{0, 10, 100, 30} << "Inbetween  : Level A,  Linear Interpolation";
    QTest::newRow("two runs: nothing")
        << "A1 A1 A4" << 0 << 2 << TInbetween::LinearInterpolation << untouched << "";
    QTest::newRow("only the selected rows count")
        << "A2 A1 A3 A4 A2" << 1 << 3 << TInbetween::EaseOutInterpolation
        << QList<double>{0, 100, 30.0 * 3 / 4, 30}
        << "Inbetween  : Level A,  Ease Out Interpolation";
    // The ids of another level's cells never name the column's drawings.
    QTest::newRow("rows of another level: nothing")
        << "A1 B1 B2 B3 B4" << 1 << 4 << TInbetween::LinearInterpolation << untouched << "";
    QTest::newRow("two levels in the rows: nothing")
        << "A1 A2 B1 A4" << 0 << 3 << TInbetween::LinearInterpolation << untouched << "";
  }
  void tweens() {
    QFETCH(QString, column);
    QFETCH(int, r0);
    QFETCH(int, r1);
    QFETCH(TInbetween::TweenAlgorithm, kind);
    QFETCH(QList<double>, expected);
    QFETCH(QString, history);
    f.setColumns({column});
    const QList<double> before = heights('A'), beforeB = heights('B');
    const QString sheet        = f.dump();
    f.select(m_selection, r0, 0, r1, 0);

    m_selection.inbetween(kind);
    QVERIFY2(near(heights('A'), expected), qPrintable(QString::number(heights('A')[2])));
    QVERIFY(near(heights('B'), beforeB));
    QCOMPARE(f.dump(), sheet);
    if (history.isEmpty()) {
      QCOMPARE(f.historyCount(), 0);
      return;
    }
    QCOMPARE(f.lastHistoryText(), history);
    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(near(heights('A'), before));
    QVERIFY(TUndoManager::manager()->redo());
    QVERIFY(near(heights('A'), expected));
  }

  void hooksFollowAndComeBack() {
    f.setColumns({"A1 A2 A3 A4"});
    Hook *hook = level('A')->getHookSet()->addHook();
    hook->setAPos(TFrameId(1), TPointD(0, 0));
    hook->setAPos(TFrameId(4), TPointD(30, 60));
    hook->setBPos(TFrameId(1), TPointD(3, 3));
    hook->setBPos(TFrameId(4), TPointD(3, 9));
    f.select(m_selection, 0, 0, 3, 0);

    f.run("MI_InbetweenLinear");
    hook = level('A')->getHookSet()->getHook(0);
    QVERIFY(near(hook->getAPos(TFrameId(2)), TPointD(10, 20)));
    QVERIFY(near(hook->getAPos(TFrameId(3)), TPointD(20, 40)));
    QVERIFY(near(hook->getBPos(TFrameId(3)), TPointD(3, 7)));
    QVERIFY(TUndoManager::manager()->undo());
    // Frame 2 has no position of its own again: it follows frame 1.
    hook = level('A')->getHookSet()->getHook(0);
    hook->setAPos(TFrameId(1), TPointD(5, 5));
    QVERIFY(near(hook->getAPos(TFrameId(2)), TPointD(5, 5)));
  }

  // Cells may show drawings the level does not have yet: the tween makes
  // them, and undo takes them out again.
  void undoRemovesTheDrawingsItMade() {
    addDrawings(level('C'), {{1, 0}, {4, 30}});
    f.setColumns({"C1 C2 C3 C4"});
    f.select(m_selection, 0, 0, 3, 0);
    f.run("MI_InbetweenLinear");
    QVERIFY(level('C')->isFid(TFrameId(2)) && level('C')->isFid(TFrameId(3)));
    QVERIFY(qAbs(heightOf(level('C'), 3) - 20) < 1e-9);
    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(!level('C')->isFid(TFrameId(2)) && !level('C')->isFid(TFrameId(3)));
    QVERIFY(TUndoManager::manager()->redo());
    QVERIFY(qAbs(heightOf(level('C'), 2) - 10) < 1e-9);
  }

  void skipsColumnsThatDoNotQualify() {
    f.setColumns({"A1 A2 A3 A4", "A1 A2 A3 A4"});
    f.xsh()->getColumn(0)->lock(true);
    f.select(m_selection, 0, 0, 3, 1);
    f.run("MI_InbetweenLinear");
    // One column changed, in one step; the locked one gave no record.
    QCOMPARE(f.historyCount(), 1);
    QVERIFY(near(heights('A'), {0, 10, 20, 30}));
    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(near(heights('A'), {0, 100, 100, 30}));
  }
};

QTEST_MAIN(CellInbetweenTest)
#include "tst_cellinbetween.moc"
