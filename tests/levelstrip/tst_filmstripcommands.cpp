// The frame commands the level strip's selection binds, by kind of level,
// and what their handlers decide themselves: the last drawing kept, the
// frame shown after a delete or a cut, the empty cell an insert takes, the
// renumber dialog's values, steps of one and inbetween keys.

#include "stripselectionfixture.h"

#include "addfilmstripframespopup.h"
#include "intlineedit.h"
#include "renumberpopup.h"
#include "tframehandle.h"
#include "timage.h"
#include "tselectionhandle.h"

#include <QDialog>
#include <QLineEdit>

Q_DECLARE_METATYPE(std::vector<int>)

namespace {

const QStringList kFullCommands = {
    "MI_SelectAll", "MI_InvertSelection", "MI_Cut",      "MI_Copy",        "MI_Paste",
    "MI_PasteInto", "MI_Clear",           "MI_ClearFrames", "MI_Reverse",  "MI_Swing",
    "MI_Step2",     "MI_Step3",           "MI_Step4",    "MI_Each2",       "MI_Each3",
    "MI_Each4",     "MI_Duplicate",       "MI_Insert",   "MI_MergeFrames", "MI_AddFrames",
    "MI_ExposeResource", "MI_Renumber"};
const QStringList kInbetweenCommands = {"MI_InbetweenLinear", "MI_InbetweenEaseIn",
                                        "MI_InbetweenEaseOut", "MI_InbetweenEaseInOut"};
const QStringList kCopyOnlyCommands = {"MI_SelectAll", "MI_InvertSelection", "MI_Copy",
                                       "MI_ExposeResource"};

QStringList without(QStringList ids, const QStringList &dropped) {
  for (const QString &id : dropped) ids.removeAll(id);
  return ids;
}

TRasterImageP rasterDrawing(bool scanBW) {
  TRasterImageP image(new TRasterImage(TRaster32P(8, 8)));
  image->setScanBWFlag(scanBW);
  return image;
}

}  // namespace

class FilmstripCommandsTest : public QObject {
  Q_OBJECT

  StripSelectionFixture s;

  // The selection made current over the current level, as the strip does.
  void makeCurrent(TFilmstripSelection &selection, const std::vector<int> &selected) {
    for (int n : selected) selection.select(TFrameId(n), true);
    s.f.app()->getCurrentSelection()->setSelection(&selection);
  }

  TFrameId currentFid() const { return s.f.app()->getCurrentFrame()->getFid(); }

private slots:
  void initTestCase() { s.initProgram(); }
  void init() { s.newLevel({1, 2, 3, 4, 5}); }
  void cleanup() {
    RenumberPopup::setExecHook(nullptr);
    s.cleanup();
  }
  void cleanupTestCase() { s.f.cleanupProgram(); }

  void bindingsFollowTheKindOfLevel_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("scanBW");
    QTest::addColumn<QStringList>("commands");

    QTest::newRow("vector") << int(PLI_XSHLEVEL) << "A.pli" << false
                            << kFullCommands + kInbetweenCommands;
    QTest::newRow("colour-mapped raster") << int(KVX_XSHLEVEL) << "A.kvx" << false << kFullCommands;
    QTest::newRow("mesh") << int(MESH_XSHLEVEL) << "A.mesh" << false
                          << without(kFullCommands, {"MI_Insert", "MI_MergeFrames", "MI_AddFrames"});
    QTest::newRow("raster sequence") << int(OVL_XSHLEVEL) << "A..png" << false << kFullCommands;
    QTest::newRow("raster in a single file")
        << int(OVL_XSHLEVEL) << "A.png" << false << kCopyOnlyCommands;
    QTest::newRow("scanned black-and-white raster")
        << int(OVL_XSHLEVEL) << "A..png" << true << kCopyOnlyCommands;
    QTest::newRow("raster sequence of a read-only type")
        << int(OVL_XSHLEVEL) << "A..gif" << false
        << QStringList{"MI_SelectAll", "MI_InvertSelection", "MI_ExposeResource"};
    QTest::newRow("older raster kind")
        << int(KVH_XSHLEVEL) << "A..tif" << false
        << QStringList{"MI_SelectAll", "MI_InvertSelection", "MI_ExposeResource"};
  }
  void bindingsFollowTheKindOfLevel() {
    QFETCH(int, type);
    QFETCH(QString, path);
    QFETCH(bool, scanBW);
    QFETCH(QStringList, commands);
    TXshSimpleLevelP level(new TXshSimpleLevel(L"L"));
    level->setType(type);
    level->setPath(TFilePath(path.toStdWString()));
    if (type == OVL_XSHLEVEL) level->setFrame(TFrameId(1), rasterDrawing(scanBW));
    s.f.app()->getCurrentLevel()->setLevel(level.getPointer());

    TFilmstripSelection selection;
    s.f.app()->getCurrentSelection()->setSelection(&selection);
    QCOMPARE(TSelectionHandle::getCurrent()->getEnabledCommands(), commands);
    s.f.app()->getCurrentSelection()->setSelection(nullptr);
    s.f.app()->getCurrentLevel()->setLevel(nullptr);
  }

  void withoutALevelNothingIsBound() {
    s.f.app()->getCurrentLevel()->setLevel(nullptr);
    TFilmstripSelection selection;
    s.f.app()->getCurrentSelection()->setSelection(&selection);
    QCOMPARE(TSelectionHandle::getCurrent()->getEnabledCommands(), QStringList());
  }

  void theLastDrawingIsNeverDeleted() {
    s.newLevel({4});
    TFilmstripSelection selection;
    makeCurrent(selection, {});
    s.f.run("MI_Clear");
    QCOMPARE(s.f.messages(), QStringList{"Can't delete the last drawing in a level."});
    QCOMPARE(s.frameNumbers(), std::vector<int>{4});
    QVERIFY(selection.isEmpty());
  }

  // After a delete the frame after the deleted ones is shown and selected;
  // when the last frame went, the level's new last frame.
  void deleteShowsTheFrameAfter_data() {
    QTest::addColumn<std::vector<int>>("deleted");
    QTest::addColumn<int>("shown");  // -1: the level's last frame after the delete
    QTest::newRow("inside") << std::vector<int>{2, 3} << 4;
    QTest::newRow("apart") << std::vector<int>{1, 3} << 4;
    QTest::newRow("the last two") << std::vector<int>{4, 5} << -1;
  }
  void deleteShowsTheFrameAfter() {
    QFETCH(std::vector<int>, deleted);
    QFETCH(int, shown);
    TFilmstripSelection selection;
    makeCurrent(selection, deleted);
    s.f.run("MI_Clear");
    const TFrameId expected = shown < 0 ? s.m_level->getLastFid() : TFrameId(shown);
    QVERIFY(s.m_level->isFid(expected));
    QCOMPARE(currentFid(), expected);
    QCOMPARE(selection.getSelectedFids(), std::set<TFrameId>{expected});
    QVERIFY(s.f.messages().isEmpty());
  }

  void cutShowsTheFrameBefore_data() {
    QTest::addColumn<std::vector<int>>("cut");
    QTest::addColumn<int>("shown");  // -1: the level's first frame after the cut
    QTest::newRow("inside") << std::vector<int>{3, 4} << 2;
    QTest::newRow("from the first frame") << std::vector<int>{1, 2} << -1;
  }
  void cutShowsTheFrameBefore() {
    QFETCH(std::vector<int>, cut);
    QFETCH(int, shown);
    TFilmstripSelection selection;
    makeCurrent(selection, cut);
    s.f.run("MI_Cut");
    const TFrameId expected = shown < 0 ? s.m_level->getFirstFid() : TFrameId(shown);
    QVERIFY(s.m_level->isFid(expected));
    QCOMPARE(currentFid(), expected);
    QCOMPARE(selection.getSelectedFids(), std::set<TFrameId>{expected});
  }

  void cutOfNoFrameEmptiesTheSelection() {
    TFilmstripSelection selection;
    s.f.app()->getCurrentLevel()->setLevel(nullptr);
    selection.select(TFrameId(9), true);
    s.f.app()->getCurrentLevel()->setLevel(s.m_level);
    s.f.app()->getCurrentFrame()->setFid(TFrameId(2));
    makeCurrent(selection, {});
    const int history = s.f.historyCount();
    s.f.run("MI_Cut");
    QVERIFY(selection.isEmpty());
    QCOMPARE(currentFid(), TFrameId(2));
    QCOMPARE(s.f.historyCount(), history);
    QCOMPARE(s.frameNumbers(), (std::vector<int>{1, 2, 3, 4, 5}));
  }

  void insertWithNothingSelectedTakesTheEmptyCell() {
    TFilmstripSelection selection;
    makeCurrent(selection, {});
    s.f.run("MI_Insert");
    QCOMPARE(selection.getSelectedFids(), fidSet({6}));

    s.newLevel({});
    TFilmstripSelection inEmptyLevel;
    makeCurrent(inEmptyLevel, {});
    s.f.run("MI_Insert");
    QVERIFY(inEmptyLevel.isEmpty());
  }

  void renumberOpensWithTheFirstSelectedNumber() {
    s.newLevel({12, 13, 15});
    TFilmstripSelection selection;
    makeCurrent(selection, {13, 12});
    int start = 0, step = 0;
    RenumberPopup::setExecHook([&](RenumberPopup *popup) {
      popup->getValues(start, step);
      return int(QDialog::Rejected);
    });
    const int history = s.f.historyCount();
    s.f.run("MI_Renumber");
    QCOMPARE(start, 12);
    QCOMPARE(step, 1);
    // Cancelled: nothing changes and nothing is said.
    QCOMPARE(s.frameNumbers(), (std::vector<int>{12, 13, 15}));
    QCOMPARE(s.f.historyCount(), history);
    QVERIFY(s.f.messages().isEmpty());
  }

  void badRenumberValuesAreRefused_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("step");
    QTest::newRow("start 0") << "0" << "1";
    QTest::newRow("step 0") << "5" << "0";
    QTest::newRow("negative start") << "-5" << "2";
    QTest::newRow("no number") << "" << "1";
    // Three frames from the largest number on would wrap to negative ones.
    QTest::newRow("past the largest number") << "2147483646" << "1";
  }
  void badRenumberValuesAreRefused() {
    QFETCH(QString, start);
    QFETCH(QString, step);
    TFilmstripSelection selection;
    makeCurrent(selection, {2, 3, 4});
    RenumberPopup::setExecHook([&](RenumberPopup *popup) {
      popup->findChild<QLineEdit *>("startFld")->setText(start);
      popup->findChild<QLineEdit *>("stepFld")->setText(step);
      return int(QDialog::Accepted);
    });
    const int history = s.f.historyCount();
    s.f.run("MI_Renumber");
    QCOMPARE(s.f.messages(), QStringList{"Bad renumber values"});
    QCOMPARE(s.frameNumbers(), (std::vector<int>{1, 2, 3, 4, 5}));
    QCOMPARE(s.f.historyCount(), history);
    QCOMPARE(selection.getSelectedFids(), fidSet({2, 3, 4}));
  }

  void renumberWithNothingSelectedAsksNothing() {
    TFilmstripSelection selection;
    makeCurrent(selection, {});
    bool asked = false;
    RenumberPopup::setExecHook([&](RenumberPopup *) {
      asked = true;
      return int(QDialog::Accepted);
    });
    s.f.run("MI_Renumber");
    QVERIFY(!asked);
  }

  // A step or each by one changes nothing, not even the inbetween range
  // left over from before the level changed; by two the range is read again.
  void stepsOfOneDoNothing_data() {
    QTest::addColumn<bool>("each");
    QTest::newRow("step") << false;
    QTest::newRow("each") << true;
  }
  void stepsOfOneDoNothing() {
    QFETCH(bool, each);
    TFilmstripSelection selection;
    makeCurrent(selection, {2, 3, 4});
    s.m_level->eraseFrame(TFrameId(3));
    const int history = s.f.historyCount();
    each ? selection.eachFrames(1) : selection.stepFrames(1);
    QCOMPARE(selection.getInbetweenRange(),
             TFilmstripSelection::InbetweenRange(TFrameId(2), TFrameId(4)));
    QCOMPARE(s.f.historyCount(), history);
    s.f.run(each ? "MI_Each2" : "MI_Step2");
    QCOMPARE(selection.getInbetweenRange(),
             TFilmstripSelection::InbetweenRange(TFrameId(1), TFrameId(0)));
  }

  // Clear Frames empties the drawings and keeps the frames, in one step.
  void clearFramesKeepsTheFrames() {
    TFilmstripSelection selection;
    makeCurrent(selection, {2, 3});
    const int history = s.f.historyCount();
    s.f.run("MI_ClearFrames");
    QCOMPARE(s.frameNumbers(), (std::vector<int>{1, 2, 3, 4, 5}));
    QVERIFY(qIsNaN(heightOf(s.m_level, 2)));
    QVERIFY(qIsNaN(heightOf(s.m_level, 3)));
    QCOMPARE(heightOf(s.m_level, 4), 4.0);
    QCOMPARE(s.f.historyCount(), history + 1);
    // The command empties the set it was given: the selection's own.
    QVERIFY(selection.isEmpty());
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(heightOf(s.m_level, 2), 2.0);
  }

  void inbetweenNeedsThreeSelectedFrames() {
    TFilmstripSelection selection;
    makeCurrent(selection, {1, 5});
    const int history = s.f.historyCount();
    for (const QString &id : kInbetweenCommands) s.f.run(id.toLatin1().constData());
    QCOMPARE(s.f.historyCount(), history);
    QCOMPARE(s.frameNumbers(), (std::vector<int>{1, 2, 3, 4, 5}));
  }

  // The keys are the ends of the whole selection, though no run of three
  // selected frames makes an inbetween range.
  void inbetweenTakesTheEndsOfTheSelection() {
    s.newLevel({1, 2, 3, 4, 5, 6, 7, 8, 9});
    s.m_level->setFrame(TFrameId(5), flatDrawing(50));
    TFilmstripSelection selection;
    makeCurrent(selection, {1, 5, 9});
    QVERIFY(!(selection.getInbetweenRange().first < selection.getInbetweenRange().second));
    const int history = s.f.historyCount();
    s.f.run("MI_InbetweenLinear");
    QCOMPARE(s.f.historyCount(), history + 1);
    QCOMPARE(heightOf(s.m_level, 5), 5.0);
    QCOMPARE(heightOf(s.m_level, 9), 9.0);
  }

  // The dialog's three values reach the command as they were typed.
  void addFramesTakesTheDialogsValues() {
    AddFilmstripFramesPopup::setExecHook([](AddFilmstripFramesPopup *popup) {
      const char *names[] = {"startFld", "endFld", "stepFld"};
      const char *values[] = {"1", "10", "3"};
      for (int i = 0; i < 3; ++i)
        popup->findChild<RkGui::IntLineEdit *>(names[i])->setText(values[i]);
      return int(QDialog::Accepted);
    });
    TFilmstripSelection selection;
    makeCurrent(selection, {});
    s.f.run("MI_AddFrames");
    AddFilmstripFramesPopup::setExecHook(nullptr);
    QCOMPARE(s.frameNumbers(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 10}));
    QCOMPARE(heightOf(s.m_level, 2), 1.0);
    QCOMPARE(heightOf(s.m_level, 8), 5.0);
  }
};

QTEST_MAIN(FilmstripCommandsTest)
#include "tst_filmstripcommands.moc"
