// Level frames on the clipboard: which stored frame goes to which frame,
// their hooks, the palette question, and vector drawings converted to and
// from colour-mapped ones on the way.

#include "cellfixture.h"
#include "drawingdata.h"
#include "drawingfixture.h"

#include "hookset.h"
#include "timagecache.h"
#include "tpalette.h"

#include <set>

namespace {

TXshSimpleLevel *newLevel(int type, const std::wstring &name) {
  TXshSimpleLevel *sl = new TXshSimpleLevel(name);
  sl->setType(type);
  sl->setPalette(new TPalette);
  return sl;
}

// Drawing k of a vector level draws in style k, so conversions show where
// each drawing went.
void addStyledDrawings(TXshSimpleLevel *sl, const std::vector<int> &frames) {
  for (int k : frames) {
    TVectorImageP image = flatDrawing(10.0 * k);
    image->getStroke(0)->setStyle(k);
    sl->setFrame(TFrameId(k), image);
  }
}

void addBlankRasters(TXshSimpleLevel *sl, const std::vector<int> &frames) {
  for (int k : frames) {
    TRasterCM32P raster(100, 100);
    raster->fill(TPixelCM32());
    TKravoImageP image(raster, TRect());
    image->setDpi(120, 120);
    sl->setFrame(TFrameId(k), image);
  }
}

}  // namespace

class DrawingDataTest : public QObject {
  Q_OBJECT

  CellFixture f;
  TXshSimpleLevelP m_vector, m_raster;

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    RkGui::ScriptedAnswers::clear();
    m_vector = newLevel(PLI_XSHLEVEL, L"V");
    m_raster = newLevel(KVX_XSHLEVEL, L"K");
    addStyledDrawings(m_vector.getPointer(), {1, 2, 3});
    addBlankRasters(m_raster.getPointer(), {5, 7, 9});
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void overSelectionPairsInAscendingOrder() {
    Hook *hook = m_vector->getHookSet()->addHook();
    hook->setAPos(TFrameId(1), TPointD(1, 2));
    hook->setAPos(TFrameId(3), TPointD(5, 6));
    DrawingData data;
    std::set<TFrameId> copied = {TFrameId(3), TFrameId(1)}, targets = {TFrameId(9), TFrameId(5)};
    data.setLevelFrames(m_vector.getPointer(), copied);
    bool keep = false;

    QVERIFY(data.getLevelFrames(m_raster.getPointer(), targets, DrawingData::OVER_SELECTION, true,
                                keep, true));
    QCOMPARE(stylesOf(m_raster->getFrame(TFrameId(5))), std::set<int>{1});
    QCOMPARE(stylesOf(m_raster->getFrame(TFrameId(9))), std::set<int>{3});
    QCOMPARE(stylesOf(m_raster->getFrame(TFrameId(7))), std::set<int>{});
    Hook *copiedHook = m_raster->getHookSet()->getHook(0);
    QVERIFY(copiedHook);
    QCOMPARE(copiedHook->getAPos(TFrameId(5)), TPointD(1, 2));
    QCOMPARE(copiedHook->getAPos(TFrameId(9)), TPointD(5, 6));

    // And back: the ink is traced into strokes of the same style.
    DrawingData back;
    std::set<TFrameId> rasters = {TFrameId(5), TFrameId(9)}, vectors = {TFrameId(2), TFrameId(3)};
    back.setLevelFrames(m_raster.getPointer(), rasters);
    QVERIFY(back.getLevelFrames(m_vector.getPointer(), vectors, DrawingData::OVER_SELECTION, true,
                                keep, true));
    QCOMPARE(stylesOf(m_vector->getFrame(TFrameId(2))), std::set<int>{1});
    QCOMPARE(stylesOf(m_vector->getFrame(TFrameId(3))), std::set<int>{3});
  }

  void insertMakesRoom() {
    TXshSimpleLevelP target = newLevel(PLI_XSHLEVEL, L"W");
    addDrawings(target.getPointer(), {{1, 100}, {2, 200}});
    DrawingData data;
    std::set<TFrameId> copied = {TFrameId(1), TFrameId(2)}, at = {TFrameId(2)};
    data.setLevelFrames(m_vector.getPointer(), copied);
    bool keep = false;
    QVERIFY(data.getLevelFrames(target.getPointer(), at, DrawingData::INSERT, true, keep, true));
    QList<double> heights;
    for (int k = 1; k <= 4; ++k) heights << heightOf(target.getPointer(), k);
    QCOMPARE(heights, QList<double>({100, 10, 20, 200}));
    QCOMPARE(at, std::set<TFrameId>({TFrameId(2), TFrameId(3)}));
  }

  void paletteQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("kept");
    QTest::newRow("replace") << 1 << true << false;
    QTest::newRow("keep") << 2 << true << true;
    QTest::newRow("cancel") << 3 << false << false;
    QTest::newRow("closed") << 0 << false << false;
  }
  void paletteQuestion() {
    QFETCH(int, answer);
    QFETCH(bool, written);
    QFETCH(bool, kept);
    TXshSimpleLevelP target = newLevel(PLI_XSHLEVEL, L"W");
    target->getPalette()->setPaletteName(L"own");
    m_vector->getPalette()->setPaletteName(L"copied");
    DrawingData data;
    std::set<TFrameId> copied = {TFrameId(1)}, at = {TFrameId(4)};
    data.setLevelFrames(m_vector.getPointer(), copied);
    RkGui::ScriptedAnswers::push(answer);
    bool keep = false;

    QCOMPARE(data.getLevelFrames(target.getPointer(), at, DrawingData::OVER_SELECTION, true, keep),
             written);
    QCOMPARE(RkGui::ScriptedAnswers::askedTexts(), QStringList{"Replace palette ?"});
    QCOMPARE(target->isFid(TFrameId(4)), written);
    QCOMPARE(keep, kept);
    QCOMPARE(target->getPalette()->getPaletteName() == L"copied", written && !kept);
  }

  void refusals() {
    DrawingData data;
    bool keep = false;
    std::set<TFrameId> none, one = {TFrameId(1)};
    QVERIFY(!data.getLevelFrames(m_raster.getPointer(), one, DrawingData::OVER_SELECTION, true,
                                 keep, true));
    data.setLevelFrames(m_vector.getPointer(), one);
    QVERIFY(!data.getLevelFrames(m_raster.getPointer(), none, DrawingData::OVER_SELECTION, true,
                                 keep, true));
    QVERIFY(!data.getLevelFrames(nullptr, one, DrawingData::OVER_SELECTION, true, keep, true));
    TXshSimpleLevelP fullColor = newLevel(OVL_XSHLEVEL, L"F");
    QVERIFY(!data.getLevelFrames(fullColor.getPointer(), one, DrawingData::OVER_SELECTION, true,
                                 keep, true));
    QVERIFY(RkGui::ScriptedAnswers::askedTexts().isEmpty());
  }

  void imagesLeaveTheCacheWithTheRecord() {
    const int entries = TImageCache::instance()->getEntryCount();
    {
      DrawingData data;
      std::set<TFrameId> copied = {TFrameId(1), TFrameId(2)};
      data.setLevelFrames(m_vector.getPointer(), copied);
      std::unique_ptr<DrawingData> copy(data.clone());
      QCOMPARE(TImageCache::instance()->getEntryCount(), entries + 4);
      std::set<TFrameId> frames;
      copy->getFrames(frames);
      QCOMPARE(frames, copied);
      QCOMPARE(copy->getLevel(), m_vector.getPointer());
    }
    QCOMPARE(TImageCache::instance()->getEntryCount(), entries);
  }
};

QTEST_MAIN(DrawingDataTest)
#include "tst_drawingdata.moc"
