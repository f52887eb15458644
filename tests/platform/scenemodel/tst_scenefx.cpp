// Frames of a scene rendered through the fx tree buildSceneFx makes: the
// columns placed through the camera, in order, with the kinds of drawing a
// level holds.

#include "renderscenefixture.h"

#include "fxdag.h"
#include "tcolumnfx.h"
#include "tiio.h"
#include "timagecache.h"
#include "trenderer.h"
#include "tsceneproperties.h"
#include "tpalette.h"
#include "tstroke.h"
#include "txshchildlevel.h"
#include "txshcolumn.h"
#include "txshlevelcolumn.h"
#include "tunit.h"

#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace RenderSceneFixture;

Q_DECLARE_METATYPE(TPixel32)

namespace {

bool near(const TPixel32 &a, const TPixel32 &b, int tolerance = 1) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance && std::abs(a.m - b.m) <= tolerance;
}

QByteArray show(const TPixel32 &p) {
  return QByteArray::number(p.r) + "," + QByteArray::number(p.g) + "," +
         QByteArray::number(p.b) + "," + QByteArray::number(p.m);
}

#define COMPARE_PIXEL(actual, expected)                                                       \
  QVERIFY2(near(actual, expected), show(actual) + " instead of " + show(expected))

// The pixel of a 16-bit render over the stage point (x, y), the camera at 0.
TPixel64 atStage64(const TRaster64P &ras, double x, double y) {
  return ras->pixels(int(std::floor(y + ras->getLy() / 2)))[int(std::floor(x + ras->getLx() / 2))];
}

QByteArray show64(const TPixel64 &p) {
  return QByteArray::number(p.r) + "," + QByteArray::number(p.g) + "," +
         QByteArray::number(p.b) + "," + QByteArray::number(p.m);
}

double cameraX(TXsheet *xsh, int row) { return xsh->getCameraAff(row).a13; }

// An fx of the graph with one input and no drawing of its own; copyable
// or not.
class PlainFx final : public TRasterFx {
  TRasterFxPort m_input;
  bool m_copyable;

public:
  explicit PlainFx(bool copyable) : m_copyable(copyable) { addInputPort("Source", m_input); }
  TRasterFxPort &input() { return m_input; }

protected:
  TFx *create() const override { return m_copyable ? new PlainFx(true) : nullptr; }
};

}  // namespace

class SceneFxTest : public QObject {
  Q_OBJECT

  std::unique_ptr<KravoScene> m_scene;
  TXsheet *xsh() const { return m_scene->getXsheet(); }

  TRaster32P render(int row, bool isPreview = true) {
    const TRenderSettings info = cameraSettings(xsh(), row);
    return renderFrame(buildSceneFx(m_scene.get(), xsh(), row, 1, isPreview), row, info);
  }

private slots:
  void init() { m_scene = makeScene(); }
  void cleanup() { m_scene.reset(); }

  void framesFollowTheCameraPan_data() {
    QTest::addColumn<int>("row");
    QTest::newRow("frame 1") << 0;
    QTest::newRow("frame 2") << 1;
    QTest::newRow("frame 3") << 2;
  }

  // Each frame holds the drawings where the panned camera sees them, the
  // later column over the earlier one, nothing around them.
  void framesFollowTheCameraPan() {
    QFETCH(int, row);
    const double camX = cameraX(xsh(), row);
    QCOMPARE(camX, row * panPerRow);
    const TRaster32P ras = render(row);
    QCOMPARE(ras->getSize(), TDimension(cameraLx, cameraLy));
    COMPARE_PIXEL(atStage(ras, -7.5, -7.5, camX), marker);
    COMPARE_PIXEL(atStage(ras, -6.5, -7.5, camX), red);
    COMPARE_PIXEL(atStage(ras, -4, 0, camX), red);
    COMPARE_PIXEL(atStage(ras, 7.5, 7.5, camX), red);
    COMPARE_PIXEL(atStage(ras, 4, 0, camX), blue);
    COMPARE_PIXEL(atStage(ras, 9.5, -3.5, camX), blue);
    COMPARE_PIXEL(atStage(ras, 12, 0, camX), TPixel32::Transparent);
    COMPARE_PIXEL(atStage(ras, 0, 9, camX), TPixel32::Transparent);
    COMPARE_PIXEL(atStage(ras, -8.5, 0, camX), TPixel32::Transparent);
  }

  // An expression on a column's X curve moves it as it says, 2 units a
  // frame; a column whose X reads that curve follows it.
  void expressionsMoveColumns_data() {
    QTest::addColumn<int>("row");
    QTest::newRow("frame 1") << 0;
    QTest::newRow("frame 3") << 2;
  }
  void expressionsMoveColumns() {
    QFETCH(int, row);
    TMeasure *measure  = TMeasureManager::instance()->get("length.x");
    const TUnit *shown = measure->getCurrentUnit();
    QVERIFY(measure->setCurrentUnit(L"pixel"));
    auto follow = [this](int column, const std::string &text) {
      TDoubleKeyframe start(0, 0), end(100, 0);
      start.m_type           = TDoubleKeyframe::Expression;
      start.m_expressionText = text;
      xsh()->getStageObject(TStageObjectId::ColumnId(column))
          ->getParam(TStageObject::T_X)
          ->setKeyframes({start, end});
    };
    follow(0, "frame*2");
    follow(1, "col1.x + 6");
    const double camX    = cameraX(xsh(), row);
    const TRaster32P ras = render(row);
    measure->setCurrentUnit(shown);
    const double x = 2 * (row + 1);
    COMPARE_PIXEL(atStage(ras, x - 7.5, -7.5, camX), marker);
    COMPARE_PIXEL(atStage(ras, x - 8.5, -7.5, camX), TPixel32::Transparent);
    COMPARE_PIXEL(atStage(ras, x + 1.5, 0, camX), red);
    COMPARE_PIXEL(atStage(ras, x + 2.5, 0, camX), blue);
    COMPARE_PIXEL(atStage(ras, x + 9.5, 0, camX), blue);
    COMPARE_PIXEL(atStage(ras, x + 10.5, 0, camX), TPixel32::Transparent);
  }

  // A camera half a unit off the pixel grid blends neighbours: the edge of
  // the red drawing falls half into a pixel.
  void offGridCameraBlends() {
    xsh()->getStageObject(xsh()->getStageObjectTree()->getCurrentCameraId())
        ->getParam(TStageObject::T_X)
        ->setValue(0, 0.5 / Stage::inch);
    const TRaster32P ras = render(0);
    // Raster column 23 covers stage [-8.5, -7.5]: the red edge lies at its
    // middle. Further in the drawing is whole.
    const TPixel32 edge = ras->pixels(16)[23];
    QVERIFY2(edge.m > 0 && edge.m < 255, show(edge));
    COMPARE_PIXEL(ras->pixels(16)[28], red);
  }

  // The stage's order: a column stacked over another is drawn later
  // whatever its index.
  void stackingOrderComesBeforeColumns() {
    xsh()->getStageObject(TStageObjectId::ColumnId(0))
        ->getParam(TStageObject::T_SO)
        ->setDefaultValue(1);
    COMPARE_PIXEL(atStage(render(0), 4, 0, 0), red);
  }

  // A preview leaves out the columns whose preview is off; a render that is
  // not a preview keeps them. Hiding a column on the camstand changes
  // neither.
  void previewOffColumnsLeftOut() {
    xsh()->getColumn(1)->setPreviewVisible(false);
    xsh()->getColumn(0)->setCamstandVisible(false);
    const TRaster32P preview = render(0, true);
    COMPARE_PIXEL(atStage(preview, 4, 0, 0), red);
    COMPARE_PIXEL(atStage(preview, 9.5, 0, 0), TPixel32::Transparent);
    COMPARE_PIXEL(atStage(render(0, false), 4, 0, 0), blue);
  }

  // A colour-mapped drawing shows its palette's colours: paint inside, ink
  // on its border, nothing where it has neither.
  void kravoRasterThroughItsPalette() {
    TXshSimpleLevel *sl = m_scene->createNewLevel(KVX_XSHLEVEL, L"K")->getSimpleLevel();
    QVERIFY(sl);
    TPalette *palette   = new TPalette();
    const int ink       = palette->addStyle(TPixel32(0, 255, 0, 255));
    const int paint     = palette->addStyle(TPixel32(255, 255, 0, 255));
    sl->setPalette(palette);
    sl->getProperties()->setDpiPolicy(LevelOptions::DP_CustomDpi);
    sl->getProperties()->setDpi(Stage::inch);
    TRasterCM32P cm(10, 10);
    cm->fill(TPixelCM32(ink, paint, 255));  // all paint
    for (int x = 0; x < 10; ++x) cm->pixels(0)[x] = TPixelCM32(ink, 0, 0);  // an ink row
    cm->pixels(9)[9] = TPixelCM32();                                         // nothing
    TKravoImageP image(new TKravoImage(cm, cm->getBounds()));
    image->setDpi(Stage::inch, Stage::inch);
    sl->setFrame(TFrameId(1), image);
    xsh()->setCell(0, 2, TXshCell(sl, TFrameId(1)));
    // The drawing lies at stage [-5, 5]^2, over the others.
    const TRaster32P ras = render(0);
    COMPARE_PIXEL(atStage(ras, 0, 0, 0), TPixel32(255, 255, 0, 255));
    COMPARE_PIXEL(atStage(ras, 0, -4.5, 0), TPixel32(0, 255, 0, 255));
    // The blank corner shows what lies under it: the red drawing.
    COMPARE_PIXEL(atStage(ras, 4.5, 4.5, 0), red);
  }

  // A vector drawing is drawn antialiased in its style's colour.
  void vectorDrawingRasterised() {
    TXshSimpleLevel *sl = m_scene->createNewLevel(PLI_XSHLEVEL, L"V")->getSimpleLevel();
    QVERIFY(sl);
    TPalette *palette = new TPalette();
    const int style   = palette->addStyle(TPixel32(0, 0, 0, 255));
    sl->setPalette(palette);
    TVectorImageP vi(new TVectorImage);
    TStroke *stroke = new TStroke({TThickPoint(-20, 12, 2.5), TThickPoint(0, 12, 2.5),
                                   TThickPoint(20, 12, 2.5)});
    stroke->setStyle(style);
    vi->addStroke(stroke);
    sl->setFrame(TFrameId(1), vi);
    xsh()->setCell(0, 2, TXshCell(sl, TFrameId(1)));
    const TRaster32P ras = render(0);
    COMPARE_PIXEL(atStage(ras, 0.5, 12.5, 0), TPixel32(0, 0, 0, 255));
    COMPARE_PIXEL(atStage(ras, -10.5, 11.5, 0), TPixel32(0, 0, 0, 255));
    // The stroke's edge at 14.5 cuts the pixel [14, 15] in half.
    const TPixel32 edge = atStage(ras, 0.5, 14.5, 0);
    QVERIFY2(edge.m > 64 && edge.m < 192, show(edge));
    COMPARE_PIXEL(atStage(ras, 0.5, 15.5, 0), TPixel32::Transparent);
  }

  // A sub-xsheet column shows its xsheet's frame (the cell's frame number)
  // placed as the column is.
  void subXsheetColumn() {
    TXshLevel *level = m_scene->createNewLevel(CHILD_XSHLEVEL);
    QVERIFY(level && level->getChildLevel());
    TXsheet *child = level->getChildLevel()->getXsheet();
    TXshSimpleLevel *g = rasterLevel(*m_scene, L"G", 4, TPixel32(0, 255, 0, 255), false);
    child->setCell(1, 0, TXshCell(g, TFrameId(2)));  // the child's frame 2 only
    xsh()->setCell(0, 2, TXshCell(level, TFrameId(2)));
    xsh()->setCell(1, 2, TXshCell(level, TFrameId(1)));
    xsh()->getStageObject(TStageObjectId::ColumnId(2))
        ->getParam(TStageObject::T_Y)
        ->setDefaultValue(-12 / Stage::inch);
    const TRaster32P ras = render(0);
    COMPARE_PIXEL(atStage(ras, 0, -12, 0), TPixel32(0, 255, 0, 255));
    COMPARE_PIXEL(atStage(ras, 1.5, -10.5, 0), TPixel32(0, 255, 0, 255));
    COMPARE_PIXEL(atStage(ras, 2.5, -12, 0), TPixel32::Transparent);
    // The child's frame 1 is empty.
    const double camX = cameraX(xsh(), 1);
    COMPARE_PIXEL(atStage(render(1), 0, -12, camX), TPixel32::Transparent);
  }

  // A sub-camera's interest rectangle renders only that part: a raster of
  // its size holding the full render's pixels there.
  void interestRectIsACropOfTheFullFrame() {
    const TRaster32P full = render(1);
    TRenderSettings info  = cameraSettings(xsh(), 1);
    const TRect part(20, 6, 43, 21);  // camera pixels, last ones inside
    info.m_cameraBox = TRectD(info.m_cameraBox.x0 + part.x0, info.m_cameraBox.y0 + part.y0,
                              info.m_cameraBox.x0 + part.x1 + 1,
                              info.m_cameraBox.y0 + part.y1 + 1);
    const TRaster32P crop = renderFrame(buildSceneFx(m_scene.get(), xsh(), 1, 1, true), 1, info);
    QCOMPARE(crop->getSize(), part.getSize());
    for (int y = 0; y < crop->getLy(); ++y)
      for (int x = 0; x < crop->getLx(); ++x)
        QCOMPARE(crop->pixels(y)[x], full->pixels(y + part.y0)[x + part.x0]);
  }

  // At shrink 2 the frame is half the size and the drawings with it.
  void shrinkHalvesTheFrame() {
    const TRenderSettings info = cameraSettings(xsh(), 0, 2);
    const TRaster32P ras = renderFrame(buildSceneFx(m_scene.get(), xsh(), 0, 2, true), 0, info);
    QCOMPARE(ras->getSize(), TDimension(cameraLx / 2, cameraLy / 2));
    COMPARE_PIXEL(ras->pixels(8)[14], red);   // stage (-4, 0)
    COMPARE_PIXEL(ras->pixels(8)[18], blue);  // stage (4, 0)
    COMPARE_PIXEL(ras->pixels(8)[22], TPixel32::Transparent);
  }

  // Rendering an fx of the graph renders only what reaches it; an output
  // with nothing connected, or no xsheet, gives no tree.
  void rootLimitsTheRender() {
    TFx *column1 = xsh()->getColumn(1)->getFx();
    QVERIFY(column1);
    const TRaster32P ras = renderFrame(
        buildSceneFx(m_scene.get(), xsh(), 0, TFxP(column1), 1, true), 0,
        cameraSettings(xsh(), 0));
    COMPARE_PIXEL(atStage(ras, 4, 0, 0), blue);
    COMPARE_PIXEL(atStage(ras, -4, 0, 0), TPixel32::Transparent);
    xsh()->getFxDag()->getCurrentOutputFx()->getInputPort().setFx(nullptr);
    QVERIFY(!buildSceneFx(m_scene.get(), xsh(), 0, 1, true));
    QVERIFY(!buildSceneFx(m_scene.get(), nullptr, 0, 1, true));
  }

  // An fx between a column and the xsheet node passes the column on, in
  // the column's place among the layers, whether it can be copied or not.
  void fxBetweenColumnAndXsheet_data() {
    QTest::addColumn<bool>("copyable");
    QTest::newRow("copyable") << true;
    QTest::newRow("not copyable") << false;
  }

  void fxBetweenColumnAndXsheet() {
    QFETCH(bool, copyable);
    FxDag *dag      = xsh()->getFxDag();
    TFx *column1    = xsh()->getColumn(1)->getFx();
    PlainFx *plain  = new PlainFx(copyable);
    TFxP held(plain);
    plain->input().setFx(column1);
    dag->removeFromXsheet(column1);
    dag->addToXsheet(plain);
    // Column 0 rejoins after it: the order is still the columns'.
    TFx *column0 = xsh()->getColumn(0)->getFx();
    dag->removeFromXsheet(column0);
    dag->addToXsheet(column0);
    const TRaster32P ras = render(0);
    COMPARE_PIXEL(atStage(ras, 4, 0, 0), blue);
    COMPARE_PIXEL(atStage(ras, -4, 0, 0), red);
  }

  // The tree is a copy: changing the scene after building it changes
  // nothing of what it draws.
  void treeKeepsItsFrame() {
    const TFxP fx = buildSceneFx(m_scene.get(), xsh(), 0, 1, true);
    const TRenderSettings info = cameraSettings(xsh(), 0);
    xsh()->getColumn(1)->setPreviewVisible(false);
    xsh()->getStageObject(TStageObjectId::ColumnId(0))
        ->getParam(TStageObject::T_X)
        ->setDefaultValue(20 / Stage::inch);
    m_scene.reset();
    const TRaster32P ras = renderFrame(fx, 0, info);
    COMPARE_PIXEL(atStage(ras, -4, 0, 0), red);
    COMPARE_PIXEL(atStage(ras, 4, 0, 0), blue);
  }

  // The column and xsheet nodes computed directly draw as the tree does.
  void nodesComputedDirectly() {
    const TRenderSettings info = cameraSettings(xsh(), 2);
    const TRaster32P tree = render(2);
    TFx *xsheetNode = xsh()->getFxDag()->getXsheetFx();
    const TRaster32P direct = renderFrame(TFxP(xsheetNode), 2, info);
    for (int y = 0; y < tree->getLy(); ++y)
      for (int x = 0; x < tree->getLx(); ++x)
        QCOMPARE(direct->pixels(y)[x], tree->pixels(y)[x]);
    // A preview's settings leave preview-off columns out here too.
    xsh()->getColumn(1)->setPreviewVisible(false);
    TRenderSettings preview = info;
    preview.m_data.push_back(TRasterFxRenderDataP(new ScenePreviewRenderData()));
    const double camX = cameraX(xsh(), 2);
    COMPARE_PIXEL(atStage(renderFrame(TFxP(xsheetNode), 2, preview), 4, 0, camX), red);
    COMPARE_PIXEL(atStage(renderFrame(TFxP(xsheetNode), 2, info), 4, 0, camX), blue);
  }

  void columnOpacityAndFilter_data() {
    QTest::addColumn<bool>("onRender");
    QTest::addColumn<int>("opacity");
    QTest::addColumn<int>("filter");
    QTest::addColumn<TPixel32>("expected");  // blue over red
    QTest::newRow("half, red filter") << true << 128 << 1 << TPixel32(127, 0, 0, 255);
    QTest::newRow("half, no filter") << true << 128 << 0 << TPixel32(127, 0, 128, 255);
    QTest::newRow("opaque, green filter") << true << 255 << 2 << TPixel32(0, 0, 0, 255);
    QTest::newRow("clear") << true << 0 << 0 << red;
    QTest::newRow("not rendered") << false << 128 << 1 << blue;
  }

  // With the scene's setting on, a column's opacity and colour filter scale
  // its drawing's channels before it is laid; off, the drawing is laid as
  // it is.
  void columnOpacityAndFilter() {
    QFETCH(bool, onRender);
    QFETCH(int, opacity);
    QFETCH(int, filter);
    QFETCH(TPixel32, expected);
    m_scene->getProperties()->enableColumnColorFilterOnRender(onRender);
    xsh()->getColumn(1)->setOpacity((unsigned char)opacity);
    xsh()->getColumn(1)->setColorFilterId(filter);
    const TRaster32P ras = render(0);
    COMPARE_PIXEL(atStage(ras, 4, 0, 0), expected);
    COMPARE_PIXEL(atStage(ras, -4, 0, 0), red);
  }

  // Opacity fades a vector drawing and a sub-xsheet as a whole.
  void opacityOfVectorAndSubXsheetColumns() {
    m_scene->getProperties()->enableColumnColorFilterOnRender(true);
    TXshSimpleLevel *sl = m_scene->createNewLevel(PLI_XSHLEVEL, L"V")->getSimpleLevel();
    TPalette *palette   = new TPalette();
    const int style     = palette->addStyle(TPixel32(0, 0, 0, 255));
    sl->setPalette(palette);
    TVectorImageP vi(new TVectorImage);
    for (int k = 0; k < 2; ++k) {  // the same stroke twice, one over the other
      TStroke *stroke = new TStroke({TThickPoint(-20, 12, 2.5), TThickPoint(0, 12, 2.5),
                                     TThickPoint(20, 12, 2.5)});
      stroke->setStyle(style);
      vi->addStroke(stroke);
    }
    sl->setFrame(TFrameId(1), vi);
    xsh()->setCell(0, 2, TXshCell(sl, TFrameId(1)));
    xsh()->getColumn(2)->setOpacity(128);

    TXshLevel *level = m_scene->createNewLevel(CHILD_XSHLEVEL);
    TXsheet *child   = level->getChildLevel()->getXsheet();
    TXshSimpleLevel *g = rasterLevel(*m_scene, L"G", 4, TPixel32(0, 255, 0, 255), false);
    child->setCell(0, 0, TXshCell(g, TFrameId(1)));
    child->setCell(0, 1, TXshCell(g, TFrameId(1)));  // twice, one over the other
    xsh()->setCell(0, 3, TXshCell(level, TFrameId(1)));
    xsh()->getStageObject(TStageObjectId::ColumnId(3))
        ->getParam(TStageObject::T_Y)
        ->setDefaultValue(-12 / Stage::inch);
    xsh()->getColumn(3)->setOpacity(128);
    xsh()->getColumn(3)->setColorFilterId(2);  // green leaves green as it is

    const TRaster32P ras = render(0);
    COMPARE_PIXEL(atStage(ras, 0.5, 12.5, 0), TPixel32(0, 0, 0, 128));
    COMPARE_PIXEL(atStage(ras, 0, -12, 0), TPixel32(0, 128, 0, 128));
  }

  void clippingMask_data() {
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<bool>("alphaLocked");  // the column after the clipped one
    QTest::addColumn<QString>("maskState");
    QTest::addColumn<TPixel32>("onRed");    // -4: the mask's own drawing
    QTest::addColumn<TPixel32>("inside");   // 4: blue inside the mask
    QTest::addColumn<TPixel32>("greenIn");  // 7.5: green inside the mask
    QTest::addColumn<TPixel32>("outside");  // 9.5: green and blue outside
    const TPixel32 none = TPixel32::Transparent, green(0, 255, 0, 255);
    QTest::newRow("mask") << false << false << "on" << none << blue << green << green;
    QTest::newRow("mask, alpha lock after")
        << false << true << "on" << none << blue << green << none;
    QTest::newRow("inverted") << true << false << "on" << none << none << green << green;
    QTest::newRow("inverted, alpha lock after")
        << true << true << "on" << none << none << none << green;
    QTest::newRow("empty mask") << false << false << "empty" << none << none << green << green;
    QTest::newRow("mask off in the preview")
        << false << true << "off" << none << blue << green << green;
  }

  // A mask column is not drawn: it clips the column after it, and the
  // alpha-locked ones after that, to its drawing (to what it leaves clear,
  // inverted).
  void clippingMask() {
    QFETCH(bool, inverted);
    QFETCH(bool, alphaLocked);
    QFETCH(QString, maskState);
    QFETCH(TPixel32, onRed);
    QFETCH(TPixel32, inside);
    QFETCH(TPixel32, greenIn);
    QFETCH(TPixel32, outside);
    TXshSimpleLevel *g = rasterLevel(*m_scene, L"G", 4, TPixel32(0, 255, 0, 255), false);
    xsh()->setCell(0, 2, TXshCell(g, TFrameId(1)));
    xsh()->getStageObject(TStageObjectId::ColumnId(2))
        ->getParam(TStageObject::T_X)
        ->setDefaultValue(9 / Stage::inch);
    xsh()->getColumn(0)->setIsMask(true);
    xsh()->getColumn(0)->setInvertedMask(inverted);
    xsh()->getColumn(2)->setAlphaLocked(alphaLocked);
    if (maskState == "empty") xsh()->setCell(0, 0, TXshCell());
    if (maskState == "off") xsh()->getColumn(0)->setPreviewVisible(false);
    const TRaster32P ras = render(0);
    COMPARE_PIXEL(atStage(ras, -4, 0, 0), onRed);
    COMPARE_PIXEL(atStage(ras, 4, 0, 0), inside);
    COMPARE_PIXEL(atStage(ras, 7.5, 0, 0), greenIn);
    COMPARE_PIXEL(atStage(ras, 9.5, 0, 0), outside);
  }

  void sixteenBitFrames_data() {
    QTest::addColumn<int>("opacity");
    QTest::newRow("opaque") << 255;
    QTest::newRow("half") << 128;
  }

  // A 16-bit output is computed with 16 bits a channel: a 16-bit drawing
  // keeps values no 8-bit picture holds, faded at that depth; an 8-bit
  // output rounds it.
  void sixteenBitFrames() {
    QFETCH(int, opacity);
    m_scene->getProperties()->enableColumnColorFilterOnRender(true);
    TXshSimpleLevel *sl = m_scene->createNewLevel(OVL_XSHLEVEL, L"W")->getSimpleLevel();
    sl->getProperties()->setDpiPolicy(LevelOptions::DP_CustomDpi);
    sl->getProperties()->setDpi(Stage::inch);
    TRaster64P wide(4, 4);
    wide->fill(TPixel64(1000, 30000, 50001, 65535));
    TRasterImageP image(new TRasterImage(wide));
    image->setDpi(Stage::inch, Stage::inch);
    sl->setFrame(TFrameId(1), image);
    xsh()->setCell(0, 2, TXshCell(sl, TFrameId(1)));
    xsh()->getStageObject(TStageObjectId::ColumnId(2))
        ->getParam(TStageObject::T_Y)
        ->setDefaultValue(-12 / Stage::inch);
    xsh()->getColumn(2)->setOpacity((unsigned char)opacity);
    const TFxP fx = buildSceneFx(m_scene.get(), xsh(), 0, 1, false);
    TRenderSettings info = cameraSettings(xsh(), 0);
    info.m_bpp           = 64;
    const TRaster64P ras64 = TRenderer::renderFrame(fx, 0, info);
    QVERIFY(ras64);
    const double a = opacity / 255.0;
    const TPixel64 got = atStage64(ras64, 0, -12);
    QVERIFY2(std::abs(got.r - 1000 * a) <= 1 && std::abs(got.g - 30000 * a) <= 1 &&
                 std::abs(got.b - 50001 * a) <= 1 && std::abs(got.m - 65535 * a) <= 1,
             show64(got));
    // The 8-bit drawings beside it are widened: red is 65535, not 255.
    QCOMPARE(atStage64(ras64, -4, 0), TPixel64(65535, 0, 0, 65535));

    info.m_bpp           = 32;
    const TRaster32P ras32 = TRenderer::renderFrame(fx, 0, info);
    QVERIFY(ras32);
    COMPARE_PIXEL(atStage(ras32, 0, -12, 0),
                  TPixel32(int(1000 * a * 255 / 65535 + 0.5), int(30000 * a * 255 / 65535 + 0.5),
                           int(50001 * a * 255 / 65535 + 0.5), int(255 * a + 0.5)));
  }

  // A set cancel flag stops the computation before any column is drawn.
  // A frame still in its picture file is read by the thread that computes
  // it, not by the walk over the scene, and lands where the level's dpi (or
  // the picture's own) puts it, as a frame already in memory does.
  void pictureFilesReadWhereComputed_data() {
    QTest::addColumn<bool>("levelDpi");
    QTest::newRow("the level's dpi") << true;
    QTest::newRow("the picture's dpi") << false;
  }
  void pictureFilesReadWhereComputed() {
    QFETCH(bool, levelDpi);
    initImageIo();
    QTemporaryDir dir;
    QImage picture(16, 8, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) picture.setPixel(x, y, x < 8 ? qRgb(0, 255, 0) : qRgb(255, 0, 0));
    // 60 dpi: a pixel covers two stage units.
    picture.setDotsPerMeterX(2362);
    picture.setDotsPerMeterY(2362);
    QVERIFY(picture.save(dir.filePath("P.0001.png")));

    KravoScene scene;
    setCameraRes(scene.getXsheet(), cameraLx, cameraLy);
    TXshSimpleLevel *sl = scene.createNewLevel(OVL_XSHLEVEL, L"P")->getSimpleLevel();
    sl->setPath(TFilePath(dir.filePath("P..png")));
    sl->load();
    if (levelDpi) {
      sl->getProperties()->setDpiPolicy(LevelOptions::DP_CustomDpi);
      sl->getProperties()->setDpi(Stage::inch);
    }
    scene.getXsheet()->setCell(0, 0, TXshCell(sl, TFrameId(1)));
    const TRenderSettings info = cameraSettings(scene.getXsheet(), 0);
    sl->invalidateFrames();
    QVERIFY(sl->getFrameLoad(TFrameId(1)).needsLoad());

    const TFxP fx = buildSceneFx(&scene, scene.getXsheet(), 0, 1, false);
    QVERIFY(sl->getFrameLoad(TFrameId(1)).needsLoad());
    TRaster32P fromFile;
    std::unique_ptr<QThread> worker(
        QThread::create([&] { fromFile = renderFrame(fx, 0, info); }));
    worker->start();
    QVERIFY(worker->wait(60000));
    QVERIFY(fromFile);
    // Read once, kept for the next frame that shows it.
    QVERIFY(!sl->getFrameLoad(TFrameId(1)).needsLoad());

    const TRaster32P inMemory =
        renderFrame(buildSceneFx(&scene, scene.getXsheet(), 0, 1, false), 0, info);
    const int scale = levelDpi ? 1 : 2;
    COMPARE_PIXEL(atStage(fromFile, -4 * scale, 0, 0), TPixel32(0, 255, 0));
    COMPARE_PIXEL(atStage(fromFile, 4 * scale - 1, 0, 0), TPixel32(255, 0, 0));
    COMPARE_PIXEL(atStage(fromFile, 0, 4 * scale + 1, 0), TPixel32(0, 0, 0, 0));
    for (int y = 0; y < cameraLy; ++y)
      QVERIFY(std::equal(fromFile->pixels(y), fromFile->pixels(y) + cameraLx,
                         inMemory->pixels(y)));
  }

  // Two frames of a render that show one picture share its read, even when
  // both are built before either is computed; it leaves the image cache once
  // the second is done.
  void pictureOfARenderReadOnce() {
    initImageIo();
    QTemporaryDir dir;
    QImage picture(16, 8, QImage::Format_ARGB32);
    picture.fill(qRgb(0, 255, 0));
    QVERIFY(picture.save(dir.filePath("P.0001.png")));
    KravoScene scene;
    TXsheet *xsh = scene.getXsheet();
    setCameraRes(xsh, cameraLx, cameraLy);
    TXshSimpleLevel *sl = scene.createNewLevel(OVL_XSHLEVEL, L"P")->getSimpleLevel();
    sl->setPath(TFilePath(dir.filePath("P..png")));
    sl->load();
    sl->getProperties()->setDpiPolicy(LevelOptions::DP_CustomDpi);
    sl->getProperties()->setDpi(Stage::inch);
    xsh->setCell(0, 0, TXshCell(sl, TFrameId(1)));
    xsh->setCell(1, 0, TXshCell(sl, TFrameId(1)));
    sl->invalidateFrames();
    const QString id = sl->cacheId(TFrameId(1));

    ScenePictureReads reads;
    reads.countUses(xsh, 0, 0);
    reads.countUses(xsh, 1, 1);
    const TFxP first  = buildSceneFx(&scene, xsh, 0, 1, false, &reads, 0);
    const TFxP second = buildSceneFx(&scene, xsh, 1, 1, false, &reads, 1);
    const TRaster32P shownFirst = renderFrame(first, 0, cameraSettings(xsh, 0));
    // Read again, the file would now give another picture.
    picture.fill(qRgb(0, 0, 255));
    QVERIFY(picture.save(dir.filePath("P.0001.png")));
    const TRaster32P shownSecond = renderFrame(second, 1, cameraSettings(xsh, 1));
    COMPARE_PIXEL(atStage(shownFirst, 0, 0, 0), TPixel32(0, 255, 0));
    COMPARE_PIXEL(atStage(shownSecond, 0, 0, 0), TPixel32(0, 255, 0));

    reads.frameDone(0);
    QVERIFY(TImageCache::instance()->isCached(id));
    QCOMPARE(reads.pictureCount(), 1);
    reads.frameDone(1);
    QVERIFY(!TImageCache::instance()->isCached(id));
    QCOMPARE(reads.pictureCount(), 0);
  }

  void cancelledRenderDrawsNothing() {
    TRenderSettings info = cameraSettings(xsh(), 0);
    int cancel           = 1;
    info.m_isCanceled    = &cancel;
    const TRaster32P ras = renderFrame(buildSceneFx(m_scene.get(), xsh(), 0, 1, true), 0, info);
    for (int y = 0; y < ras->getLy(); ++y)
      for (int x = 0; x < ras->getLx(); ++x) QCOMPARE(ras->pixels(y)[x].m, UCHAR(0));
  }
};

QTEST_GUILESS_MAIN(SceneFxTest)
#include "tst_scenefx.moc"
