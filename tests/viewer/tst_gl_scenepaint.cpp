#include "scenepaintfixture.h"

#include "childstack.h"
#include "kravocheck.h"
#include "stopmotionliveview.h"
#include "toolhandle.h"
#include "ttool.h"
#include "tunit.h"

#include <utility>
#include <vector>

// The scene as the viewer paints it. Column 0 holds a raster level whose
// drawing 1 is a red 100x100 square and drawing 2 a blue 40x40 one (one
// pixel per stage unit), 150 units left of the stage origin; column 1 a
// vector level with one green horizontal stroke, 10 units wide, from
// (100, 0) to (250, 0). The viewer shows the stage: moving the camera
// moves its frame, not the drawings.
namespace {

// A tool that draws nothing: the level box needs a tool current.
class SceneTestTool final : public TTool {
public:
  SceneTestTool() : TTool("T_SceneTest") {}
  ToolType getToolType() const override { return LevelWriteTool; }
  void leftButtonDown(const TPointD &, const TMouseEvent &) override {}
  void leftButtonDrag(const TPointD &, const TMouseEvent &) override {}
};

}  // namespace

class TestGlScenePaint : public QObject {
  Q_OBJECT

  ScenePaintFixture f;
  TXshSimpleLevel *m_raster = nullptr;
  TXshSimpleLevel *m_vector = nullptr;

  static TImageP solid(int size, const TPixel32 &color) {
    TRaster32P ras(size, size);
    ras->fill(color);
    TRasterImageP image(new TRasterImage(ras));
    image->setDpi(Stage::inch, Stage::inch);
    return image;
  }

  QImage grab(const char *name) {
    const QImage image = f.m_viewer->grabFramebuffer();
    return image;
  }

  static QColor seen(const QImage &image, double x, double y) {
    return ScenePaintFixture::atStage(image, x, y);
  }

private slots:
  void initTestCase() { f.initPaintProgram(); }
  void cleanupTestCase() { f.cleanupPaintProgram(); }

  void init() {
    f.newScene();
    KravoScene *scene = f.m_scene;
    m_raster = scene->createNewLevel(OVL_XSHLEVEL, L"R")->getSimpleLevel();
    m_vector = scene->createNewLevel(PLI_XSHLEVEL, L"V")->getSimpleLevel();
    QVERIFY(m_raster && m_vector);
    m_raster->getProperties()->setDpiPolicy(LevelOptions::DP_CustomDpi);
    m_raster->getProperties()->setDpi(Stage::inch);
    m_raster->setFrame(TFrameId(1), solid(100, TPixel32::Red));
    m_raster->setFrame(TFrameId(2), solid(40, TPixel32::Blue));
    TPalette *palette = new TPalette;
    const int green   = palette->addStyle(TPixel32::Green);
    m_vector->setPalette(palette);
    TVectorImageP vi(new TVectorImage);
    TStroke *stroke = new TStroke(
        {TThickPoint(100, 0, 5), TThickPoint(175, 0, 5), TThickPoint(250, 0, 5)});
    stroke->setStyle(green);
    vi->addStroke(stroke);
    vi->setPalette(palette);
    m_vector->setFrame(TFrameId(1), vi);
    TXsheet *xsh = scene->getXsheet();
    for (int row = 0; row < 2; ++row) {
      xsh->setCell(row, 0, TXshCell(m_raster, TFrameId(row + 1)));
      xsh->setCell(row, 1, TXshCell(m_vector, TFrameId(1)));
    }
    xsh->getStageObject(TStageObjectId::ColumnId(0))
        ->getParam(TStageObject::T_X)
        ->setDefaultValue(-150 / Stage::inch);
    xsh->getStageObject(xsh->getStageObjectTree()->getCurrentCameraId())
        ->getParam(TStageObject::T_X)
        ->setDefaultValue(50 / Stage::inch);
    f.makeCurrent();
    for (auto &entry : f.m_toggles) entry.second->setChecked(false);
    QVERIFY(f.openIdentityViewer());
  }

  void cleanup() { f.closeViewer(); }

  void levelsShowWhereTheCameraPutsThem() {
    const QImage image = grab("levels");
    QCOMPARE(image.size(), QSize(800, 600));
    QVERIFY2(f.near(seen(image, -150, 0), Qt::red), f.describe(seen(image, -150, 0)));
    QVERIFY2(f.near(seen(image, -199, 49), Qt::red), f.describe(seen(image, -199, 49)));
    QVERIFY2(f.near(seen(image, -101, -50), Qt::red), f.describe(seen(image, -101, -50)));
    QVERIFY2(f.near(seen(image, -210, 0), f.m_bg), f.describe(seen(image, -210, 0)));
    QVERIFY2(f.near(seen(image, 175, 0), Qt::green), f.describe(seen(image, 175, 0)));
    QVERIFY2(f.near(seen(image, 175, 12), f.m_bg), f.describe(seen(image, 175, 12)));
    // The stroke's ends are round, drawn as fully as its middle.
    QVERIFY2(f.near(seen(image, 252, 0), Qt::green), f.describe(seen(image, 252, 0)));
    QVERIFY2(f.near(seen(image, 255, 5), f.m_bg), f.describe(seen(image, 255, 5)));
    QVERIFY2(f.near(seen(image, 0, 150), f.m_bg), f.describe(seen(image, 0, 150)));
    // Nothing is left of the repaint's dirty rectangle.
    QCOMPARE(f.m_viewer->m_clipRect, TRectD(0, 0, 0, 0));
  }

  // An expression on the column's X curve moves the drawing 2 units a frame:
  // the red square at frame 1 centred 2 units right of the origin, the blue
  // one at frame 2 centred 4 units right.
  void expressionMovesTheColumn() {
    TMeasure *measure  = TMeasureManager::instance()->get("length.x");
    const TUnit *shown = measure->getCurrentUnit();
    QVERIFY(measure->setCurrentUnit(L"pixel"));
    TDoubleKeyframe start(0, 0), end(100, 0);
    start.m_type           = TDoubleKeyframe::Expression;
    start.m_expressionText = "frame*2";
    f.m_scene->getXsheet()
        ->getStageObject(TStageObjectId::ColumnId(0))
        ->getParam(TStageObject::T_X)
        ->setKeyframes({start, end});
    const QImage first = grab("expression_1");
    f.app()->getCurrentFrame()->setFrame(1);
    const QImage second = grab("expression_2");
    measure->setCurrentUnit(shown);
    // Red from -48 to 52, blue from -16 to 24.
    for (const auto &probe : std::vector<std::pair<double, QColor>>{
             {-47.5, Qt::red}, {-48.5, f.m_bg}, {51.5, Qt::red}, {52.5, f.m_bg}})
      QVERIFY2(f.near(seen(first, probe.first, 30), probe.second),
               QByteArray::number(probe.first) + ": " + f.describe(seen(first, probe.first, 30)));
    for (const auto &probe : std::vector<std::pair<double, QColor>>{
             {-15.5, Qt::blue}, {-16.5, f.m_bg}, {23.5, Qt::blue}, {24.5, f.m_bg}})
      QVERIFY2(f.near(seen(second, probe.first, 10), probe.second),
               QByteArray::number(probe.first) + ": " + f.describe(seen(second, probe.first, 10)));
  }

  void previousDrawingIsAFadedGhost() {
    OnionSkinMask osm;
    osm.enable(true);
    osm.setMos(-1, true);
    f.app()->getCurrentOnionSkin()->setOnionSkinMask(osm);
    f.app()->getCurrentFrame()->setFrame(1);
    const QImage image = grab("ghost");
    // The blue drawing in the middle, the red one beside it, faded.
    QVERIFY2(f.near(seen(image, -150, 0), Qt::blue), f.describe(seen(image, -150, 0)));
    // Red half way to the colour of earlier ghosts, faded over the background.
    const double alpha = 1 - OnionSkinMask::getOnionSkinFade(-1);
    const QColor bg    = f.m_bg;
    const QColor tint  = Preferences::instance()->getColorValue(backOnionColor);
    const QColor expected(int((255 + tint.red()) / 2 * alpha + bg.red() * (1 - alpha) + 0.5),
                          int(tint.green() / 2 * alpha + bg.green() * (1 - alpha) + 0.5),
                          int(tint.blue() / 2 * alpha + bg.blue() * (1 - alpha) + 0.5));
    const QColor ghost = seen(image, -190, 40);
    QVERIFY2(f.near(ghost, expected, 6), f.describe(ghost) + " not " + f.describe(expected));
    QVERIFY(!f.near(ghost, Qt::red, 20));
  }

  void tableDiskFollowsItsToggle() {
    // Off: the background only.
    QImage image = grab("table_off");
    QVERIFY2(f.near(seen(image, 0, 150), f.m_bg), f.describe(seen(image, 0, 150)));
    QCOMPARE(f.m_viewer->m_tableDLId, -1);
    f.setToggle("MI_ViewTable", true);
    image = grab("table_on");
    if (f.m_viewer->m_tableDLId == -1)
      QSKIP("the table disk routine builds no display list in this build");
    // Around the drawings the table's opening shows the background; zoomed
    // out to a quarter, the grey disk shows above and below the opening, and
    // the background again past its rim (ten inches out).
    QVERIFY2(f.near(seen(image, 0, 150), f.m_bg), f.describe(seen(image, 0, 150)));
    QVERIFY(f.near(seen(image, -150, 0), Qt::red));
    f.m_viewer->m_viewAff[0] = TScale(0.25);
    image = grab("table_on_zoomed_out");
    const QColor grey(153, 166, 179);
    QVERIFY2(f.near(seen(image, 0, 1000 * 0.25), grey), f.describe(seen(image, 0, 250)));
    QVERIFY2(f.near(seen(image, 0, -1000 * 0.25), grey), f.describe(seen(image, 0, -250)));
    QVERIFY2(f.near(seen(image, 0, 0), f.m_bg), f.describe(seen(image, 0, 0)));
    QVERIFY2(f.near(seen(image, 1300 * 0.25, 0), f.m_bg), f.describe(seen(image, 325, 0)));
  }

  void blankColorClearsWithoutTableOrScene() {
    f.setToggle("MI_ViewTable", true);
    f.m_viewer->m_visualSettings.m_blankColor = TPixel32(200, 180, 30);
    const QImage image = grab("blank");
    const QColor blank(200, 180, 30);
    for (const TPointD &p : {TPointD(-150, 0), TPointD(175, 0), TPointD(0, 150)})
      QVERIFY2(f.near(seen(image, p.x, p.y), blank), f.describe(seen(image, p.x, p.y)));
    QCOMPARE(f.m_viewer->m_tableDLId, -1);
  }

  void colorMaskGivesBlack() {
    f.setToggle("MI_ViewTable", true);
    // The blue channel alone: red shows black, and so does the background.
    f.m_viewer->m_visualSettings.m_colorMask = ImagePainter::BlueChannel;
    const QImage image = grab("mask");
    QVERIFY2(f.near(seen(image, -150, 0), Qt::black), f.describe(seen(image, -150, 0)));
    QVERIFY2(f.near(seen(image, 0, 150), Qt::black), f.describe(seen(image, 0, 150)));
    QCOMPARE(f.m_viewer->m_tableDLId, -1);
  }

  void levelEditingShowsTheLevelAlone() {
    // Editing the raster level's frame 1: no camera, no other column.
    f.app()->getCurrentLevel()->setLevel(m_raster);
    f.app()->getCurrentFrame()->setFid(TFrameId(1));
    QVERIFY(f.app()->getCurrentFrame()->isEditingLevel());
    const QImage image = grab("level");
    QVERIFY2(f.near(ScenePaintFixture::atStage(image, 0, 0), Qt::red),
             f.describe(ScenePaintFixture::atStage(image, 0, 0)));
    QVERIFY(f.near(ScenePaintFixture::atStage(image, 125, 0), f.m_bg));
    QCOMPARE(f.m_viewer->m_viewMode, int(SceneViewer::LEVEL_VIEWMODE));
    f.app()->getCurrentFrame()->setFrame(0);
  }

  void editInPlaceKeepsTheSubXsheetInPlace() {
    // A sub-xsheet in column 3, 100 units right, showing the blue drawing
    // at its origin; opened.
    ChildStack *stack = f.m_scene->getChildStack();
    QVERIFY(stack->createChild(0, 3));
    f.m_scene->getXsheet()
        ->getStageObject(TStageObjectId::ColumnId(3))
        ->getParam(TStageObject::T_X)
        ->setDefaultValue(100 / Stage::inch);
    QVERIFY(stack->openChild(0, 3));
    TXsheet *child = f.m_scene->getXsheet();
    child->setCell(0, 0, TXshCell(m_raster, TFrameId(2)));
    f.makeCurrent();
    // Alone, the sub-xsheet is seen in its own place.
    QImage image = grab("child");
    QVERIFY2(f.near(seen(image, -10, 12), Qt::blue), f.describe(seen(image, -10, 12)));
    QVERIFY2(f.near(seen(image, -250, 0), f.m_bg), f.describe(seen(image, -250, 0)));
    // In place: still there, the rest of the scene around it, faded.
    f.setToggle("MI_ToggleEditInPlace", true);
    image = grab("inplace");
    QVERIFY2(f.near(seen(image, -10, 12), Qt::blue), f.describe(seen(image, -10, 12)));
    const QColor faded((255 + f.m_bg.red()) / 2, f.m_bg.green() / 2, f.m_bg.blue() / 2);
    QVERIFY2(f.near(seen(image, -250, 0), faded, 6), f.describe(seen(image, -250, 0)));
    QVERIFY2(f.near(seen(image, -150, 30), f.m_bg), f.describe(seen(image, -150, 30)));
  }

  void liveViewImageOnTheCameraFrame_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("shown");
    QTest::newRow("open, camera frame") << int(StopMotionLiveView::LiveViewOpen) << 0 << true;
    QTest::newRow("open, another frame") << int(StopMotionLiveView::LiveViewOpen) << 1 << false;
    QTest::newRow("paused") << int(StopMotionLiveView::LiveViewPaused) << 0 << false;
  }

  void liveViewImageOnTheCameraFrame() {
    QFETCH(int, status);
    QFETCH(int, row);
    QFETCH(bool, shown);
    StopMotionLiveView engine;
    engine.m_liveViewStatus    = status;
    engine.m_xSheetFrameNumber = 1;
    TRaster32P live(50, 50);
    live->fill(TPixel32(250, 250, 0));
    TRasterImageP image(new TRasterImage(live));
    image->setDpi(Stage::inch, Stage::inch);
    SceneViewer *viewer          = f.m_viewer;
    StopMotionLiveView *previous = viewer->m_stopMotion;
    viewer->m_stopMotion         = &engine;
    viewer->m_stopMotionImage    = image;
    viewer->m_hasStopMotionImage = true;
    f.app()->getCurrentFrame()->setFrame(row);
    const QImage picture = grab("liveview");
    viewer->m_stopMotion         = previous;
    viewer->m_hasStopMotionImage = false;
    viewer->m_stopMotionImage    = TRasterImageP();
    const QColor expected = shown ? QColor(250, 250, 0) : f.m_bg;
    QVERIFY2(f.near(seen(picture, 0, 20), expected), f.describe(seen(picture, 0, 20)));
  }

  void backgroundColour_data() {
    QTest::addColumn<int>("situation");
    QTest::addColumn<QColor>("expected");
    // 0: the theme's colour; 1: a preview shown; 2: a vector level edited.
    QTest::newRow("theme colour") << 0 << QColor(10, 200, 30);
    QTest::newRow("preview") << 1 << QColor(90, 10, 90);
    QTest::newRow("vector level edited") << 2 << QColor(220, 210, 150);
  }

  void backgroundColour() {
    QFETCH(int, situation);
    QFETCH(QColor, expected);
    Preferences *prefs = Preferences::instance();
    SceneViewer *viewer = f.m_viewer;
    viewer->setBGColor(QColor(10, 200, 30));
    prefs->setValue(previewBGColor, QColor(90, 10, 90), false);
    prefs->setValue(levelEditorBoxColor, QColor(220, 210, 150), false);
    if (situation == 0) prefs->setValue(useThemeViewerColors, true, false);
    if (situation == 1) viewer->m_previewMode = SceneViewer::FULL_PREVIEW;
    if (situation == 2) {
      f.app()->getCurrentLevel()->setLevel(m_vector);
      f.app()->getCurrentFrame()->setFid(TFrameId(1));
    }
    const QImage image = grab("background");
    prefs->setValue(useThemeViewerColors, false, false);
    viewer->m_previewMode = SceneViewer::NO_PREVIEW;
    f.app()->getCurrentFrame()->setFrame(0);
    QVERIFY2(f.near(seen(image, 0, 150), expected), f.describe(seen(image, 0, 150)));
    // A full preview draws no scene.
    if (situation == 1) QVERIFY(f.near(seen(image, -150, 0), expected));
  }

  void sceneOverlayFollowsTheFieldGuide_data() {
    QTest::addColumn<bool>("fieldGuide");
    QTest::addColumn<bool>("levelEditing");
    QTest::addColumn<bool>("shown");
    QTest::newRow("field guide on") << true << false << true;
    QTest::newRow("field guide off") << false << false << false;
    QTest::newRow("level edited") << true << true << false;
  }

  void sceneOverlayFollowsTheFieldGuide() {
    QFETCH(bool, fieldGuide);
    QFETCH(bool, levelEditing);
    QFETCH(bool, shown);
    // A magenta 60x60 picture over the camera (50 units right of the
    // origin), at half opacity.
    f.m_scene->loadOverlayFile(TFilePath("overlay.png"));
    TXshSimpleLevel *overlay = f.m_scene->getOverlayLevel();
    QVERIFY(overlay);
    overlay->setFrame(TFrameId(1), solid(60, TPixel32::Magenta));
    f.m_scene->setOverlayOpacity(128);
    f.setToggle("MI_FieldGuide", fieldGuide);
    if (levelEditing) {
      f.app()->getCurrentLevel()->setLevel(m_vector);
      f.app()->getCurrentFrame()->setFid(TFrameId(1));
    }
    const QImage image = grab("overlay");
    f.app()->getCurrentFrame()->setFrame(0);
    f.m_scene->loadOverlayFile(TFilePath());
    const QColor bg = levelEditing ? Preferences::instance()->getColorValue(levelEditorBoxColor)
                                   : f.m_bg;
    const QColor half((255 + bg.red()) / 2, bg.green() / 2, (255 + bg.blue()) / 2);
    QVERIFY2(f.near(seen(image, 50, 20), shown ? half : bg, 6), f.describe(seen(image, 50, 20)));
    QVERIFY2(f.near(seen(image, -20, 20), bg), f.describe(seen(image, -20, 20)));
  }

  void levelBoxUnderTheEditedDrawing() {
    // A 100x100 drawing, transparent but for a red 20x20 middle, edited
    // with a tool current: its box shows in the level editor's colour.
    TRaster32P ras(100, 100);
    ras->fill(TPixel32::Transparent);
    for (int y = 40; y < 60; ++y)
      for (int x = 40; x < 60; ++x) ras->pixels(y)[x] = TPixel32::Red;
    TRasterImageP image(new TRasterImage(ras));
    image->setDpi(Stage::inch, Stage::inch);
    m_raster->setFrame(TFrameId(3), image);
    SceneTestTool tool;
    ToolHandle::registerTool(&tool);
    f.app()->getCurrentTool()->setTool("T_SceneTest");
    f.app()->getCurrentLevel()->setLevel(m_raster);
    f.app()->getCurrentFrame()->setFid(TFrameId(3));
    Preferences::instance()->setValue(levelEditorBoxColor, QColor(240, 230, 200), false);
    const QImage picture = grab("levelbox");
    f.app()->getCurrentFrame()->setFrame(0);
    f.app()->getCurrentTool()->setTool("");
    ToolHandle::unregisterTool(&tool);
    QVERIFY2(f.near(seen(picture, 0, 0), Qt::red), f.describe(seen(picture, 0, 0)));
    QVERIFY2(f.near(seen(picture, -45, 45), QColor(240, 230, 200)),
             f.describe(seen(picture, -45, 45)));
    QVERIFY2(f.near(seen(picture, -55, 55), f.m_bg), f.describe(seen(picture, -55, 55)));
  }

  void fillFullColorRasterFlagIsKept() {
    TXshSimpleLevel::m_fillFullColorRaster = true;
    grab("flag");
    QVERIFY(TXshSimpleLevel::m_fillFullColorRaster);
    TXshSimpleLevel::m_fillFullColorRaster = false;
  }
};

QTEST_MAIN(TestGlScenePaint)
#include "tst_gl_scenepaint.moc"
