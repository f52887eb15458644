// The level strip's selection: the inbetween range over runs of selected
// frames, frames without a drawing refused (but the empty cell after the
// last), select all and invert, and the current tool told of each change.

#include "stripselectionfixture.h"

#include <algorithm>

namespace {

// Counts the repaints the selection asks for.
class CountingView final : public TSelection::View {
public:
  int m_changes = 0;
  void onSelectionChanged() override { ++m_changes; }
};

QString rangeText(const TFilmstripSelection &selection) {
  const TFilmstripSelection::InbetweenRange range = selection.getInbetweenRange();
  return QString("%1-%2").arg(range.first.getNumber()).arg(range.second.getNumber());
}

}  // namespace

Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(TFrameId)

class FilmstripSelectionTest : public QObject {
  Q_OBJECT

  StripSelectionFixture s;

private slots:
  void initTestCase() { s.initProgram(); }
  void init() { s.newLevel({1, 2, 3, 4, 5, 6}); }
  void cleanup() { s.cleanup(); }
  void cleanupTestCase() { s.f.cleanupProgram(); }

  void aNewSelectionIsEmptyWithNoRange() {
    TFilmstripSelection selection;
    QVERIFY(selection.isEmpty());
    QCOMPARE(rangeText(selection), QString("1-0"));
    for (int n = -2; n <= 8; ++n) QVERIFY(!selection.isInInbetweenRange(TFrameId(n)));
  }

  void inbetweenRange_data() {
    QTest::addColumn<std::vector<int>>("selected");
    QTest::addColumn<std::vector<int>>("deselected");
    QTest::addColumn<QString>("range");
    QTest::addColumn<std::vector<int>>("inside");

    QTest::newRow("a run of three") << std::vector<int>{2, 3, 4} << std::vector<int>{} << "2-4"
                                    << std::vector<int>{3};
    QTest::newRow("the run of three after a pair")
        << std::vector<int>{1, 2, 4, 5, 6} << std::vector<int>{} << "4-6" << std::vector<int>{5};
    QTest::newRow("the first of two runs")
        << std::vector<int>{1, 2, 3, 5, 6} << std::vector<int>{} << "1-3" << std::vector<int>{2};
    QTest::newRow("the whole level") << std::vector<int>{1, 2, 3, 4, 5, 6} << std::vector<int>{}
                                     << "1-6" << std::vector<int>{2, 3, 4, 5};
    QTest::newRow("no two neighbours") << std::vector<int>{1, 3, 5} << std::vector<int>{} << "1-0"
                                       << std::vector<int>{};
    QTest::newRow("only two") << std::vector<int>{2, 3} << std::vector<int>{} << "1-0"
                              << std::vector<int>{};
    QTest::newRow("a run broken by a deselection")
        << std::vector<int>{2, 3, 4, 6} << std::vector<int>{3} << "1-0" << std::vector<int>{};
    // The empty cell's id is selected but is no frame of the level.
    QTest::newRow("the empty cell after the last frame extends no run")
        << std::vector<int>{5, 6, 7} << std::vector<int>{} << "1-0" << std::vector<int>{};
  }
  void inbetweenRange() {
    QFETCH(std::vector<int>, selected);
    QFETCH(std::vector<int>, deselected);
    QFETCH(QString, range);
    QFETCH(std::vector<int>, inside);
    TFilmstripSelection selection;
    for (int n : selected) selection.select(TFrameId(n), true);
    for (int n : deselected) selection.select(TFrameId(n), false);
    QCOMPARE(rangeText(selection), range);
    for (int n = 0; n <= 8; ++n)
      QCOMPARE(selection.isInInbetweenRange(TFrameId(n)),
               std::find(inside.begin(), inside.end(), n) != inside.end());
  }

  void selectTakesOnlyFramesWithADrawing_data() {
    QTest::addColumn<TFrameId>("fid");
    QTest::addColumn<bool>("taken");
    QTest::newRow("a frame") << TFrameId(3) << true;
    QTest::newRow("no such frame") << TFrameId(9) << false;
    QTest::newRow("a letter the level lacks") << TFrameId(3, "a") << false;
    QTest::newRow("the empty cell after the last frame") << TFrameId(7) << true;
    QTest::newRow("a letter on the empty cell's number") << TFrameId(7, "a") << false;
  }
  void selectTakesOnlyFramesWithADrawing() {
    QFETCH(TFrameId, fid);
    QFETCH(bool, taken);
    StripFramesTool *tool = s.useTool();
    QVERIFY(tool);
    TFilmstripSelection selection;
    selection.select(TFrameId(1), true);
    selection.select(TFrameId(2), true);
    const int updates = tool->m_updates;

    selection.select(fid, true);
    QCOMPARE(selection.isSelected(fid), taken);
    QCOMPARE(int(selection.getSelectedFids().size()), taken ? 3 : 2);
    // A refused id leaves the tool untold.
    QCOMPARE(tool->m_updates, updates + (taken ? 1 : 0));
    QCOMPARE(TTool::getSelectedFrames(), selection.getSelectedFids());
  }

  void withoutALevelAnyIdIsTaken() {
    s.f.app()->getCurrentLevel()->setLevel(nullptr);
    TFilmstripSelection selection;
    selection.select(TFrameId(9), true);
    selection.select(TFrameId(10), true);
    selection.select(TFrameId(11), true);
    QCOMPARE(fidText(selection.getSelectedFids()), QString("9 10 11"));
    // No level, no run: the range needs frames of a level.
    QCOMPARE(rangeText(selection), QString("1-0"));
    selection.selectAll();
    selection.invertSelection();
    QCOMPARE(fidText(selection.getSelectedFids()), QString("9 10 11"));
  }

  void invertDropsIdsThatAreNoFrames() {
    s.newLevel({1, 2, 3, 4});
    StripFramesTool *tool = s.useTool();
    CountingView view;
    TFilmstripSelection selection;
    selection.setView(&view);
    selection.select(TFrameId(2), true);
    // 9 joins while no level is current.
    s.f.app()->getCurrentLevel()->setLevel(nullptr);
    selection.select(TFrameId(9), true);
    s.f.app()->getCurrentLevel()->setLevel(s.m_level);
    const int updates = tool->m_updates;

    selection.invertSelection();
    QCOMPARE(fidText(selection.getSelectedFids()), QString("1 3 4"));
    QCOMPARE(rangeText(selection), QString("1-0"));
    QCOMPARE(view.m_changes, 1);
    QCOMPARE(tool->m_updates, updates + 1);
    QCOMPARE(TTool::getSelectedFrames(), fidSet({1, 3, 4}));

    selection.selectAll();
    QCOMPARE(fidText(selection.getSelectedFids()), QString("1 2 3 4"));
    QCOMPARE(rangeText(selection), QString("1-4"));
    QCOMPARE(view.m_changes, 2);
    QCOMPARE(TTool::getSelectedFrames(), fidSet({1, 2, 3, 4}));
  }

  void selectNoneResetsTheRangeOnly() {
    StripFramesTool *tool = s.useTool();
    CountingView view;
    TFilmstripSelection selection;
    selection.setView(&view);
    for (int n : {2, 3, 4}) selection.select(TFrameId(n), true);
    QCOMPARE(rangeText(selection), QString("2-4"));
    const int updates = tool->m_updates;

    selection.selectNone();
    QVERIFY(selection.isEmpty());
    QCOMPARE(rangeText(selection), QString("1-0"));
    QVERIFY(!selection.isInInbetweenRange(TFrameId(3)));
    QCOMPARE(view.m_changes, 0);
    QCOMPARE(tool->m_updates, updates);
  }

  // The cells read the strip's frames through the base they know.
  void theCellsReadTheSameSet() {
    TFilmstripSelection selection;
    LevelFramesSelection &asCells = selection;
    asCells.select(TFrameId(9));
    asCells.select(TFrameId(4));
    QCOMPARE(fidText(asCells.getSelectedFids()), QString("4"));
    QVERIFY(asCells.isSelected(TFrameId(4)));
  }
};

QTEST_MAIN(FilmstripSelectionTest)
#include "tst_filmstripselection.moc"
