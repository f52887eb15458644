// Merge Levels: raster drawings laid over the destination's, vector strokes
// added to its drawings, the refusals, and one undo giving back every
// destination drawing exactly.

#include "matchlinefixture.h"

#include "mergecolumns.h"

#include "columnselection.h"
#include "commandmanager.h"

class MergeColumnsTest : public QObject {
  Q_OBJECT

  MatchlineFixture f;
  static TPixel32 pixel(const TXshSimpleLevel *sl, const TFrameId &fid, int x, int y) {
    TRasterImageP image = sl->getFrame(fid, false);
    return TRaster32P(image->getRaster())->pixels(y)[x];
  }
  void checkUndoRedo(const TXshSimpleLevel *sl, const QString &before) {
    const QString after = levelText(sl);
    QVERIFY(after != before);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(levelText(sl), before);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(levelText(sl), after);
    QVERIFY(TUndoManager::manager()->undo());
    QCOMPARE(levelText(sl), before);
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() { f.newScene(); }
  void cleanup() {
    f.app()->getCurrentSelection()->setSelection(nullptr);
    RkGui::ScriptedAnswers::clear();
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  // Every source is laid over the destination where it stands, in one undo
  // step; the destination's frames 4 and 4a are restored each from its own copy.
  void rasterColumnsMerged() {
    TXshSimpleLevel *dst = f.level(OVL_XSHLEVEL, L"D");
    dst->setFrame(TFrameId(4), colourBlock(TPixel32::Red, TRect(0, 0, 3, 3)));
    dst->setFrame(TFrameId(4, 'a'), colourBlock(TPixel32::Red, TRect(4, 4, 7, 7)));
    f.expose(0, dst, {TFrameId(4), TFrameId(4, 'a')});
    TXshSimpleLevel *blue = f.level(OVL_XSHLEVEL, L"B");
    blue->setFrame(TFrameId(1), colourBlock(TPixel32::Blue, TRect(2, 2, 5, 5)));
    f.expose(1, blue, {1, 1});
    TXshSimpleLevel *green = f.level(OVL_XSHLEVEL, L"G");
    green->setFrame(TFrameId(1), colourBlock(TPixel32::Green, TRect(3, 3, 3, 3)));
    f.expose(2, green, {1, 1});
    const QString before     = levelText(dst);
    const QString blueBefore = levelText(blue);
    const int cacheBefore    = TImageCache::instance()->getEntryCount();
    f.selectColumns({0, 1, 2});
    f.runCommand("MI_MergeColumns");

    QCOMPARE(f.messages(), QStringList());
    QCOMPARE(f.historyCount(), 1);
    QCOMPARE(f.lastHistoryText(), QString("Merge Raster Levels"));
    QCOMPARE(pixel(dst, TFrameId(4), 0, 0), TPixel32::Red);
    QCOMPARE(pixel(dst, TFrameId(4), 2, 2), TPixel32::Blue);
    QCOMPARE(pixel(dst, TFrameId(4), 3, 3), TPixel32::Green);
    QCOMPARE(pixel(dst, TFrameId(4), 5, 5), TPixel32::Blue);
    QCOMPARE(pixel(dst, TFrameId(4, 'a'), 7, 7), TPixel32::Red);
    QCOMPARE(pixel(dst, TFrameId(4, 'a'), 4, 4), TPixel32::Blue);
    QCOMPARE(levelText(blue), blueBefore);
    checkUndoRedo(dst, before);
    TUndoManager::manager()->reset();
    QCOMPARE(TImageCache::instance()->getEntryCount(), cacheBefore);
  }

  void refusals_data() {
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QString>("message");
    QTest::newRow("no column") << QList<int>{}
                               << "It is not possible to execute the merge column command because "
                                  "no column was selected.";
    QTest::newRow("one column") << QList<int>{0}
                                << "It is not possible to execute the merge column command "
                                   "because only one columns is selected.";
    QTest::newRow("vector into raster") << QList<int>{0, 1}
                                        << "Only raster levels can be merged to a raster level.";
    QTest::newRow("raster into vector") << QList<int>{1, 3}
                                        << "Only vector levels can be merged to a vector level.";
    QTest::newRow("two levels in a column")
        << QList<int>{0, 2}
        << "It is not possible to perform a merging involving more than one level per column.";
  }
  void refusals() {
    QFETCH(QList<int>, columns);
    QFETCH(QString, message);
    TXshSimpleLevel *raster = f.level(OVL_XSHLEVEL, L"R");
    raster->setFrame(TFrameId(1), colourBlock(TPixel32::Red, TRect(0, 0, 3, 3)));
    TXshSimpleLevel *other = f.level(OVL_XSHLEVEL, L"O");
    other->setFrame(TFrameId(1), colourBlock(TPixel32::Blue, TRect(0, 0, 3, 3)));
    TXshSimpleLevel *vector = f.level(PLI_XSHLEVEL, L"V");
    vector->setFrame(TFrameId(1), flatDrawing(3));
    vector->setFrame(TFrameId(2), flatDrawing(4));
    f.expose(0, raster, {1, 1});
    f.expose(1, vector, {1, 2});
    f.expose(2, raster, {1});
    f.xsh()->setCell(1, 2, TXshCell(other, TFrameId(1)));
    f.expose(3, raster, {1, 1});
    const QString before  = levelText(raster) + levelText(vector);
    const int cacheBefore = TImageCache::instance()->getEntryCount();
    if (columns.isEmpty())
      f.app()->getCurrentSelection()->setSelection(nullptr);
    else
      f.selectColumns(std::set<int>(columns.begin(), columns.end()));
    // A vector destination asks about grouping first.
    if (!columns.isEmpty() && columns.first() == 1) RkGui::ScriptedAnswers::push(1);
    f.runCommand("MI_MergeColumns");
    QCOMPARE(f.messages().last(), message);
    QCOMPARE(levelText(raster) + levelText(vector), before);
    QCOMPARE(f.historyCount(), 0);
    QCOMPARE(TImageCache::instance()->getEntryCount(), cacheBefore);
  }

  // Vector strokes join the destination drawing; grouping, when chosen,
  // holds each level's strokes together and leaves the source as it was.
  void vectorColumnsMerged_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("grouped");
    QTest::newRow("group") << 1 << true;
    QTest::newRow("no group") << 2 << false;
  }
  void vectorColumnsMerged() {
    QFETCH(int, answer);
    QFETCH(bool, grouped);
    TXshSimpleLevel *dst = f.level(PLI_XSHLEVEL, L"V");
    dst->setFrame(TFrameId(1), flatDrawing(3, 2));
    f.expose(0, dst, {1});
    TXshSimpleLevel *src = f.level(PLI_XSHLEVEL, L"W");
    src->setFrame(TFrameId(1), flatDrawing(7, 2));
    f.expose(1, src, {1});
    const QString before    = levelText(dst);
    const QString srcBefore = levelText(src);
    f.selectColumns({0, 1});
    RkGui::ScriptedAnswers::push(answer);
    f.runCommand("MI_MergeColumns");
    QCOMPARE(f.messages(), QStringList({"Group strokes by vector levels?"}));
    QCOMPARE(f.lastHistoryText(), QString("Merge Vector Levels"));
    TVectorImageP merged = dst->getFrame(TFrameId(1), false);
    QCOMPARE(merged->getStrokeCount(), 4);
    QCOMPARE(heightOf(merged), 3.0);
    QCOMPARE(merged->getStroke(3)->getControlPoint(0).y, 7.0);
    QCOMPARE(merged->sameGroup(0, 1) && merged->isStrokeGrouped(0), grouped);
    QCOMPARE(merged->sameGroup(2, 3) && merged->isStrokeGrouped(2), grouped);
    QVERIFY(!merged->isStrokeGrouped(0) || !merged->sameGroup(1, 2));
    QCOMPARE(levelText(src), srcBefore);
    QVERIFY(needTobeGrouped(src->getFrame(TFrameId(1), false)));
    checkUndoRedo(dst, before);
  }

  // Cancelling the grouping question merges nothing.
  void groupingCancelled() {
    TXshSimpleLevel *dst = f.level(PLI_XSHLEVEL, L"V");
    dst->setFrame(TFrameId(1), flatDrawing(3));
    f.expose(0, dst, {1});
    TXshSimpleLevel *src = f.level(PLI_XSHLEVEL, L"W");
    src->setFrame(TFrameId(1), flatDrawing(7));
    f.expose(1, src, {1});
    const QString before = levelText(dst);
    f.selectColumns({0, 1});
    RkGui::ScriptedAnswers::push(3);
    f.runCommand("MI_MergeColumns");
    QCOMPARE(levelText(dst), before);
    QCOMPARE(f.historyCount(), 0);
  }
};

QTEST_MAIN(MergeColumnsTest)
#include "tst_mergecolumns.moc"
