// Level frames on the clipboard: where held frames land, their hooks, the
// palette question and merge, drawings converted between vector and
// colour-mapped levels, and the image-cache entries records share.

#include "cellfixture.h"
#include "parkedimages.h"
#include "dialogs.h"
#include "drawingdata.h"
#include "drawingfixture.h"

#include "hookset.h"
#include "kravoscene.h"
#include "levelproperties.h"
#include "stage.h"
#include "timagecache.h"
#include "tpalette.h"
#include "tsceneproperties.h"
#include "tstroke.h"
#include "txshleveltypes.h"
#include "vectorizerparameters.h"

#include <memory>
#include <set>

namespace {

TXshSimpleLevel *newDataLevel(int type, const std::wstring &name) {
  TXshSimpleLevel *sl = new TXshSimpleLevel(name);
  sl->setType(type);
  sl->setPalette(new TPalette);
  if (type == KVX_XSHLEVEL) {
    LevelProperties *properties = sl->getProperties();
    properties->setDpiPolicy(LevelOptions::DP_ImageDpi);
    properties->setDpi(120);
    properties->setImageDpi(TPointD(120, 120));
    properties->setImageRes(TDimension(100, 100));
  }
  return sl;
}

// Drawing k draws in style k, at height 10 k, with the level's palette.
void addStyledDrawings(TXshSimpleLevel *sl, const std::vector<int> &frames) {
  for (int k : frames) {
    TVectorImageP image = flatDrawing(10.0 * k);
    image->getStroke(0)->setStyle(k);
    image->setPalette(sl->getPalette());
    sl->setFrame(TFrameId(k), image);
  }
}

TKravoImageP blankRaster(const TXshSimpleLevel *sl, int lx, int ly) {
  TRasterCM32P raster(lx, ly);
  raster->fill(TPixelCM32());
  TKravoImageP image(raster, TRect());
  image->setDpi(120, 120);
  image->setPalette(sl->getPalette());
  return image;
}

// "1:10 2:20": each frame id with the height of its drawing.
QString levelText(const TXshSimpleLevel *sl) {
  QStringList parts;
  for (const TFrameId &fid : sl->getFids())
    parts << QString("%1%2:%3").arg(fid.getNumber()).arg(fid.getLetter()).arg(
                 heightOf(sl->getFrame(fid, false)));
  return parts.join(' ');
}

std::set<TFrameId> fidSet(const std::vector<int> &numbers) {
  std::set<TFrameId> fids;
  for (int n : numbers) fids.insert(TFrameId(n));
  return fids;
}

}  // namespace

class DrawingDataTest : public QObject {
  Q_OBJECT

  CellFixture f;
  TXshSimpleLevelP m_vector, m_raster;

private slots:
  void initTestCase() {
    f.initProgram();
    // Questions and notices are answered by the test, never shown, whether
    // or not a display is at hand.
    RkGui::ScriptedAnswers::setInteractive(false);
  }
  void init() {
    f.newScene();
    m_vector = newDataLevel(PLI_XSHLEVEL, L"V");
    m_raster = newDataLevel(KVX_XSHLEVEL, L"K");
    addStyledDrawings(m_vector.getPointer(), {1, 2, 3});
    for (int k : {5, 7, 9})
      m_raster->setFrame(TFrameId(k), blankRaster(m_raster.getPointer(), 100, 100));
  }
  void cleanupTestCase() {
    RkGui::ScriptedAnswers::resetInteractive();
    f.cleanupProgram();
  }

  void heldFramesAndClones() {
    Hook *hook = m_vector->getHookSet()->addHook();
    hook->setAPos(TFrameId(1), TPointD(1, 2));
    m_vector->setFrame(TFrameId(2), TImageP());  // a frame without a drawing
    DrawingData data;
    std::set<TFrameId> copied = fidSet({1, 2, 3});
    data.setLevelFrames(m_vector.getPointer(), copied);
    data.setKeepVectorFills(true);

    std::set<TFrameId> held;
    data.getFrames(held);
    QCOMPARE(held, fidSet({1, 3}));
    std::unique_ptr<DrawingData> copy(data.clone());
    std::set<TFrameId> cloneHeld;
    copy->getFrames(cloneHeld);
    QCOMPARE(cloneHeld, held);
    QCOMPARE(copy->getLevel(), m_vector.getPointer());
    QCOMPARE(copy->getImageSet(), data.getImageSet());
    QVERIFY(!copy->getKeepVectorFills());

    TXshSimpleLevelP target = newDataLevel(PLI_XSHLEVEL, L"W");
    std::set<TFrameId> at = fidSet({7, 8});
    bool keep = true;
    QVERIFY(copy->getLevelFrames(target.getPointer(), at, DrawingData::OVER_SELECTION, true, keep,
                                 true));
    QCOMPARE(levelText(target.getPointer()), QString("7:10 8:30"));
    QCOMPARE(target->getHookSet()->getHook(0)->getAPos(TFrameId(7)), TPointD(1, 2));
  }

  // 2 and 2a are two drawings with two entries of their own.
  void lettersKeepTheirOwnEntries() {
    m_vector->setFrame(TFrameId(2, "a"), flatDrawing(25));
    DrawingData data;
    std::set<TFrameId> copied = {TFrameId(2), TFrameId(2, "a")};
    data.setLevelFrames(m_vector.getPointer(), copied);
    QCOMPARE(int(data.getImageSet().size()), 2);
    QVERIFY(data.getImageSet().at(TFrameId(2)) != data.getImageSet().at(TFrameId(2, "a")));
    std::set<TFrameId> at = fidSet({6, 8});
    bool keep = true;
    QVERIFY(
        data.getLevelFrames(m_vector.getPointer(), at, DrawingData::OVER_SELECTION, true, keep));
    QCOMPARE(heightOf(m_vector.getPointer(), 6), 20.0);
    QCOMPARE(heightOf(m_vector.getPointer(), 8), 25.0);
  }

  void targets_data() {
    QTest::addColumn<int>("setType");
    QTest::addColumn<std::vector<int>>("levelFrames");
    QTest::addColumn<std::vector<int>>("held");
    QTest::addColumn<std::vector<int>>("targets");
    QTest::addColumn<std::vector<int>>("written");
    QTest::addColumn<QString>("level");
    // Held drawings come from another level whose frame k is 100 + k high.
    QTest::newRow("insert into a gap moves nothing")
        << int(DrawingData::INSERT) << std::vector<int>{1, 2, 5, 6} << std::vector<int>{1, 2}
        << std::vector<int>{5} << std::vector<int>{3, 4} << "1:10 2:20 3:101 4:102 5:50 6:60";
    QTest::newRow("insert before the first frame takes the number below")
        << int(DrawingData::INSERT) << std::vector<int>{3, 4, 5} << std::vector<int>{1, 2}
        << std::vector<int>{3} << std::vector<int>{2, 3}
        << "2:101 3:102 4:30 5:40 6:50";
    QTest::newRow("insert at frame 1 moves everything up")
        << int(DrawingData::INSERT) << std::vector<int>{1, 2} << std::vector<int>{1, 2}
        << std::vector<int>{1} << std::vector<int>{1, 2} << "1:101 2:102 3:10 4:20";
    QTest::newRow("over frame ids, no targets")
        << int(DrawingData::OVER_FRAMEID) << std::vector<int>{1, 2, 3} << std::vector<int>{2, 4}
        << std::vector<int>{} << std::vector<int>{2, 4} << "1:10 2:102 3:30 4:104";
    QTest::newRow("over a longer selection")
        << int(DrawingData::OVER_SELECTION) << std::vector<int>{1, 2, 3, 4, 5}
        << std::vector<int>{1, 2, 3} << std::vector<int>{1, 2, 3, 4, 5}
        << std::vector<int>{1, 2, 3} << "1:101 2:102 3:103 4:40 5:50";
    QTest::newRow("over a shorter selection drops the rest")
        << int(DrawingData::OVER_SELECTION) << std::vector<int>{1, 2, 3}
        << std::vector<int>{1, 2, 3} << std::vector<int>{2, 3} << std::vector<int>{2, 3}
        << "1:10 2:101 3:102";
  }
  void targets() {
    QFETCH(int, setType);
    QFETCH(std::vector<int>, levelFrames);
    QFETCH(std::vector<int>, held);
    QFETCH(std::vector<int>, targets);
    QFETCH(std::vector<int>, written);
    QFETCH(QString, level);
    TXshSimpleLevelP source = newDataLevel(PLI_XSHLEVEL, L"S");
    for (int k : held) source->setFrame(TFrameId(k), flatDrawing(100 + k));
    TXshSimpleLevelP target = newDataLevel(PLI_XSHLEVEL, L"T");
    for (int k : levelFrames) target->setFrame(TFrameId(k), flatDrawing(10 * k));
    target->setDirtyFlag(false);
    DrawingData data;
    std::set<TFrameId> copied = fidSet(held), frames = fidSet(targets);
    data.setLevelFrames(source.getPointer(), copied);
    bool keep = true;

    QVERIFY(data.getLevelFrames(target.getPointer(), frames, DrawingData::ImageSetType(setType),
                                true, keep, true));
    QCOMPARE(frames, fidSet(written));
    QCOMPARE(levelText(target.getPointer()), level);
    QVERIFY(target->getDirtyFlag());
    // The level holds copies: the held drawings stay as they were.
    QVERIFY(target->getFrame(*frames.begin()) !=
            TImageCache::instance()->get(data.getImageSet().begin()->second, false));
  }

  void paletteQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("sourceExtra");
    QTest::addColumn<int>("targetExtra");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("style2");
    QTest::newRow("keep, copied styles added")
        << 2 << 2 << 0 << true << true
        << "NOTICE: Some styles were added from copied palette." << "00ff00";
    QTest::newRow("keep, nothing to add") << 2 << 0 << 1 << true << true << "" << "00ff00";
    QTest::newRow("replace, own styles kept beside")
        << 1 << 0 << 2 << true << false
        << "NOTICE: Some styles were added from original palette." << "ff0000";
    QTest::newRow("replace, nothing to keep") << 1 << 2 << 0 << true << false << "" << "ff0000";
    QTest::newRow("cancel") << 3 << 2 << 0 << false << true << "" << "";
    QTest::newRow("closed") << 0 << 2 << 0 << false << true << "" << "";
  }
  void paletteQuestion() {
    QFETCH(int, answer);
    QFETCH(int, sourceExtra);
    QFETCH(int, targetExtra);
    QFETCH(bool, written);
    QFETCH(bool, kept);
    QFETCH(QString, notice);
    QFETCH(QString, style2);
    // Style 2 is red in the copied palette and green in the level's own.
    TPalette *copied = m_vector->getPalette();
    copied->addStyle(TPixel32::Red);
    for (int i = 0; i < sourceExtra; ++i) copied->addStyle(TPixel32::Blue);
    TXshSimpleLevelP target = newDataLevel(PLI_XSHLEVEL, L"W");
    TPalette *own           = target->getPalette();
    own->addStyle(TPixel32::Green);
    for (int i = 0; i < targetExtra; ++i) own->addStyle(TPixel32::Cyan);
    const int ownCount = own->getStyleCount();
    DrawingData data;
    std::set<TFrameId> copiedFrames = {TFrameId(1)}, at = {TFrameId(4)};
    data.setLevelFrames(m_vector.getPointer(), copiedFrames);
    RkGui::ScriptedAnswers::push(answer);
    bool keep = true;

    QCOMPARE(data.getLevelFrames(target.getPointer(), at, DrawingData::OVER_SELECTION, true, keep),
             written);
    QStringList expected{"Replace palette ?"};
    if (!notice.isEmpty()) expected << notice;
    QCOMPARE(f.messages(), expected);
    QCOMPARE(target->isFid(TFrameId(4)), written);
    QCOMPARE(keep, kept);
    if (!written) {
      QCOMPARE(own->getStyleCount(), ownCount);
      return;
    }
    // The level keeps its palette object; the styles are the merge.
    QCOMPARE(target->getPalette(), own);
    QCOMPARE(own->getStyleCount(), std::max(ownCount, copied->getStyleCount()));
    const TPixel32 c = own->getStyle(2)->getMainColor();
    QCOMPARE(QString::asprintf("%02x%02x%02x", c.r, c.g, c.b), style2);
    QCOMPARE(target->getFrame(TFrameId(4))->getPalette(), own);
  }

  void noQuestionForTheSameLevelOrARedo() {
    DrawingData data;
    std::set<TFrameId> copied = {TFrameId(1)}, at = {TFrameId(3)};
    data.setLevelFrames(m_vector.getPointer(), copied);
    bool keep = false;
    QVERIFY(
        data.getLevelFrames(m_vector.getPointer(), at, DrawingData::OVER_SELECTION, true, keep));
    QVERIFY(!keep);
    TXshSimpleLevelP other = newDataLevel(PLI_XSHLEVEL, L"W");
    other->getPalette()->addStyle(TPixel32::Red);  // would add a style: no notice either
    QVERIFY(data.getLevelFrames(other.getPointer(), at, DrawingData::OVER_SELECTION, true, keep,
                                true));
    QVERIFY(f.messages().isEmpty());
    QCOMPARE(heightOf(m_vector.getPointer(), 3), 10.0);
  }

  void refusals() {
    DrawingData empty, data;
    bool keep = true;
    std::set<TFrameId> none, one = {TFrameId(1)};
    QVERIFY(!empty.getLevelFrames(m_vector.getPointer(), one, DrawingData::OVER_SELECTION, true,
                                  keep, true));
    data.setLevelFrames(m_vector.getPointer(), one);
    QVERIFY(!data.getLevelFrames(m_vector.getPointer(), none, DrawingData::INSERT, true, keep,
                                 true));
    QVERIFY(!data.getLevelFrames(nullptr, one, DrawingData::OVER_SELECTION, true, keep, true));
    TXshSimpleLevelP fullColor = newDataLevel(OVL_XSHLEVEL, L"F");
    QVERIFY(!data.getLevelFrames(fullColor.getPointer(), one, DrawingData::OVER_SELECTION, true,
                                 keep));
    QVERIFY(fullColor->getFids().empty());
    QVERIFY(f.messages().isEmpty());
    // A record without a source level writes nothing.
    DrawingData orphan;
    orphan.setFrames(data.getImageSet(), nullptr, HookSet());
    QVERIFY(!orphan.getLevelFrames(m_vector.getPointer(), one, DrawingData::OVER_SELECTION, true,
                                   keep, true));
  }

  void vectorToColorMappedAndBack() {
    Hook *hook = m_vector->getHookSet()->addHook();
    hook->setAPos(TFrameId(3), TPointD(5, 6));
    DrawingData data;
    std::set<TFrameId> copied = {TFrameId(3), TFrameId(1)}, targets = {TFrameId(9), TFrameId(5)};
    data.setLevelFrames(m_vector.getPointer(), copied);
    bool keep = true;

    QVERIFY(data.getLevelFrames(m_raster.getPointer(), targets, DrawingData::OVER_SELECTION, true,
                                keep, true));
    const TKravoImageP five = m_raster->getFrame(TFrameId(5));
    QVERIFY(five);
    QCOMPARE(stylesOf(five), std::set<int>{1});
    QCOMPARE(stylesOf(m_raster->getFrame(TFrameId(9))), std::set<int>{3});
    QCOMPARE(stylesOf(m_raster->getFrame(TFrameId(7))), std::set<int>{});
    // The stroke from (0, 10) to (20, 10), at 120 dpi over the stage inch,
    // lies right of and above the raster's centre, and the save box holds it.
    const double scale = 120.0 / Stage::inch;
    const TRect box    = five->getSavebox();
    QVERIFY2(box.x0 >= 50 - 3 && box.x1 <= 50 + int(20 * scale) + 3,
             qPrintable(QString::number(box.x0)));
    QVERIFY(box.y0 >= 50 + int(10 * scale) - 4 && box.y1 <= 50 + int(10 * scale) + 4);
    QCOMPARE(m_raster->getHookSet()->getHook(0)->getAPos(TFrameId(9)), TPointD(5, 6));

    // And back: the ink is traced into strokes of the same style.
    DrawingData back;
    std::set<TFrameId> rasters = {TFrameId(5), TFrameId(9)}, vectors = {TFrameId(2), TFrameId(3)};
    back.setLevelFrames(m_raster.getPointer(), rasters);
    QVERIFY(back.getLevelFrames(m_vector.getPointer(), vectors, DrawingData::OVER_SELECTION, true,
                                keep, true));
    QCOMPARE(stylesOf(m_vector->getFrame(TFrameId(2))), std::set<int>{1});
    QCOMPARE(stylesOf(m_vector->getFrame(TFrameId(3))), std::set<int>{3});
    // Back near where it was drawn, in stage units.
    QVERIFY(std::abs(heightOf(m_vector.getPointer(), 2) - 10.0) < 2.0);
  }

  // Ink pasted into a vector level is traced with the scene's Convert to
  // Vectors settings: outlines have no thickness, centerlines have some.
  void tracingFollowsTheScenesSettings_data() {
    QTest::addColumn<bool>("outline");
    QTest::newRow("centerline") << false;
    QTest::newRow("outline") << true;
  }
  void tracingFollowsTheScenesSettings() {
    QFETCH(bool, outline);
    f.m_scene->getProperties()->getVectorizerParameters()->m_isOutline = outline;
    m_vector->setScene(f.m_scene);
    TKravoImageP blob = blankRaster(m_raster.getPointer(), 100, 100);
    for (int y = 40; y < 60; ++y)
      for (int x = 20; x < 80; ++x) blob->getRaster()->pixels(y)[x] = TPixelCM32(1, 0, 0);
    m_raster->setFrame(TFrameId(5), blob);
    DrawingData data;
    std::set<TFrameId> copied = {TFrameId(5)}, at = {TFrameId(2)};
    data.setLevelFrames(m_raster.getPointer(), copied);
    bool keep = true;
    QVERIFY(data.getLevelFrames(m_vector.getPointer(), at, DrawingData::OVER_SELECTION, true,
                                keep, true));
    const TVectorImageP traced = m_vector->getFrame(TFrameId(2));
    QVERIFY(traced && traced->getStrokeCount() > 0);
    double thickest = 0;
    for (int i = 0; i < traced->getStrokeCount(); ++i)
      thickest = std::max(thickest, traced->getStroke(i)->getMaxThickness());
    QCOMPARE(thickest > 0, !outline);
    m_vector->setScene(nullptr);
  }

  void aSmallerRasterLandsCentred() {
    TXshSimpleLevelP source = newDataLevel(KVX_XSHLEVEL, L"S");
    TKravoImageP small      = blankRaster(source.getPointer(), 10, 10);
    small->getRaster()->pixels(0)[0] = TPixelCM32(4, 0, 0);  // its bottom-left pixel
    source->setFrame(TFrameId(1), small);
    DrawingData data;
    std::set<TFrameId> copied = {TFrameId(1)}, at = {TFrameId(5)};
    data.setLevelFrames(source.getPointer(), copied);
    bool keep = true;
    QVERIFY(data.getLevelFrames(m_raster.getPointer(), at, DrawingData::OVER_SELECTION, true, keep,
                                true));
    const TKravoImageP five = m_raster->getFrame(TFrameId(5));
    QCOMPARE(five->getRaster()->getSize(), TDimension(100, 100));
    QCOMPARE(five->getRaster()->pixels(45)[45].getInk(), 4);
    QCOMPARE(five->getSavebox(), TRect(45, 45, 45, 45));
  }

  // Records and their clones share entries: the last one to go takes them
  // out of the image cache.
  void entriesLeaveTheCacheWithTheLastUser() {
    const int entries  = parkedImageCount();
    auto data          = std::make_unique<DrawingData>();
    std::set<TFrameId> copied = fidSet({1, 2});
    data->setLevelFrames(m_vector.getPointer(), copied);
    QCOMPARE(parkedImageCount(), entries + 2);
    std::unique_ptr<DrawingData> copy(data->clone());
    DrawingData sameIds;
    sameIds.setFrames(data->getImageSet(), m_vector.getPointer(), HookSet());
    QCOMPARE(parkedImageCount(), entries + 2);

    data.reset();
    copy.reset();
    QCOMPARE(parkedImageCount(), entries + 2);  // sameIds still names them
    std::set<TFrameId> at = fidSet({4, 5});
    bool keep = true;
    QVERIFY(sameIds.getLevelFrames(m_vector.getPointer(), at, DrawingData::OVER_SELECTION, true,
                                   keep, true));
    QCOMPARE(heightOf(m_vector.getPointer(), 5), 20.0);

    // Taking other frames gives up the old ones.
    std::set<TFrameId> three = fidSet({3});
    sameIds.setLevelFrames(m_vector.getPointer(), three);
    QCOMPARE(parkedImageCount(), entries + 1);
    sameIds.setFrames({}, nullptr, HookSet());
    QCOMPARE(parkedImageCount(), entries);
  }
};

QTEST_MAIN(DrawingDataTest)
#include "tst_drawingdata.moc"
