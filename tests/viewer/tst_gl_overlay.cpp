#include "overlayfixture.h"
#include "viewerfixture.h"

#include "commandcatalogue.h"
#include "commandmanager.h"
#include "safearea.h"
#include "tenv.h"
#include "tframehandle.h"
#include "tgl.h"
#include "cleanupparameters.h"
#include "cleanuppreviewcheck.h"
#include "kravocheck.h"
#include "kravoscene.h"
#include "ruler.h"
#include "stopmotionliveview.h"
#include "tcamera.h"
#include "toolhandle.h"
#include "tsceneproperties.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"
#include "ttool.h"
#include "tobjecthandle.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QWidget>

Q_DECLARE_METATYPE(TAffine)

namespace {

// Keeps the model-view matrix it is drawn under, and counts its calls.
class OverlayProbeTool final : public TTool {
public:
  ToolType m_type;
  int m_draws = 0, m_viewerDraws = 0, m_imageChanges = 0;
  TAffine m_drawnUnder;

  OverlayProbeTool(const std::string &name, ToolType type) : TTool(name), m_type(type) {}
  ToolType getToolType() const override { return m_type; }
  void leftButtonDown(const TPointD &, const TMouseEvent &) override {}
  void leftButtonDrag(const TPointD &, const TMouseEvent &) override {}
  void updateMatrix() override {}  // the test sets the matrix
  void draw() override {
    ++m_draws;
    GLdouble m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    m_drawnUnder = TAffine(m[0], m[4], m[12], m[1], m[5], m[13]);
  }
  void draw(SceneViewer *) override { ++m_viewerDraws; }
  void onImageChanged() override { ++m_imageChanges; }
  QString disableString() override { return m_disabled ? QString("busy") : QString(); }
  bool m_disabled = false;
};

// A live view whose state the test sets.
class OverlayLiveView final : public StopMotionLiveView {
public:
  bool m_picking = false;
  bool isPickLiveViewZoom() const override { return m_picking; }
  TRect getZoomRect() const override { return TRect(-100, -100, 100, 100); }
};

bool nearlyEqual(const TAffine &a, const TAffine &b) {
  const double d[] = {a.a11 - b.a11, a.a12 - b.a12, a.a13 - b.a13,
                      a.a21 - b.a21, a.a22 - b.a22, a.a23 - b.a23};
  for (double v : d)
    if (std::fabs(v) > 1e-6) return false;
  return true;
}

}  // namespace

// The overlay pass of an 800x600 viewer whose camera (1920x1080 pixels, 16x9
// inches) is seen at 0.4: the camera frame spans columns 16..783 and rows
// 84..515 of the picture, its centre at (400, 300).
class TestOverlay : public QObject {
  Q_OBJECT

  SceneViewerFixture f;
  std::unique_ptr<QWidget> m_owner;

  static void setToggle(const char *id, bool on) {
    QAction *action = CommandManager::instance()->getAction(id);
    QVERIFY(action);
    action->setChecked(on);
  }

  SceneViewer *openViewer(const TAffine &cameraAff = TScale(0.4)) {
    SceneViewer *viewer = f.openViewer(QSize(800, 600));
    if (!viewer) return nullptr;
    viewer->m_viewAff[0] = viewer->m_viewAff[1] = TScale(0.4);
    viewer->m_drawCameraAff = cameraAff;
    viewer->m_drawTableAff  = TScale(0.4);
    return viewer;
  }

  QString safeAreaFile() const { return QDir(f.m_profile.path()).filePath("safearea.ini"); }

private slots:
  void initTestCase() {
    f.initProgram();
    m_owner.reset(new QWidget());
    defineAllCommands(m_owner.get(), new QActionGroup(m_owner.get()));
  }
  void init() {
    f.newScene();
    f.app()->getCurrentXsheet()->setXsheet(f.m_scene->getXsheet());
    f.app()->getCurrentFrame()->setFrame(0);
    for (const char *id : {"MI_ViewCamera", "MI_SafeArea", "MI_FieldGuide", "MI_ViewGuide"})
      setToggle(id, false);
  }
  void cleanup() {
    f.closeViewer();
    f.app()->getCurrentObject()->setIsSpline(false);
    f.app()->getCurrentObject()->setObjectId(TStageObjectId::NoneId);
    f.app()->getCurrentFrame()->setPlaying(false);
    QFile::remove(safeAreaFile());
  }
  void cleanupTestCase() {
    m_owner.reset();
    f.cleanupProgram();
  }

  // Before anything changes them: the values of a first start.
  void settingsDefaults_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("SafeAreaName") << QString::fromStdString(EnvSafeAreaName.getValue())
                                  << "PR_safe";
    QTest::newRow("CameraViewTransparency") << QString::number(CameraViewTransparency) << "100";
    QTest::newRow("ShowRuleOfThirds") << QString::number(ShowRuleOfThirds) << "1";
    QTest::newRow("ShowGoldenRatio") << QString::number(ShowGoldenRatio) << "0";
    QTest::newRow("ShowFieldGuide") << QString::number(ShowFieldGuide) << "0";
    QTest::newRow("GuideOpacity") << QString::number(GuideOpacity) << "70";
  }
  void settingsDefaults() {
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(value, expected);
    // The names are the ones the panel title bar's buttons share.
    QCOMPARE(QString::fromStdString(EnvSafeAreaName.getName()), QString("SafeAreaName"));
    QCOMPARE(QString::fromStdString(GuideOpacity.getName()), QString("GuideOpacity"));
  }

  // The red dotted frame lies where the camera matrix puts the camera.
  void cameraFrame_data() {
    QTest::addColumn<TAffine>("cameraAff");
    QTest::addColumn<QRect>("frame");  // left, top, right, bottom pixels
    QTest::newRow("centred") << TAffine(TScale(0.4)) << QRect(QPoint(16, 84), QPoint(783, 515));
    QTest::newRow("moved and smaller")
        << TAffine(TTranslation(100, -50) * TScale(0.25))
        << QRect(QPoint(260, 215), QPoint(739, 484));
  }
  void cameraFrame() {
    QFETCH(TAffine, cameraAff);
    QFETCH(QRect, frame);
    SceneViewer *viewer = openViewer(cameraAff);
    QVERIFY(viewer);
    setToggle("MI_ViewCamera", true);
    const QImage image = OverlayPassRunner::run(viewer);

    const int h = frame.height() - 40, w = frame.width() - 40;
    auto redAlong = [&](const QRect &band) { return countPixels(image, band, isRed); };
    // Dotted: about half of each side is drawn.
    QVERIFY(redAlong(QRect(frame.left() - 1, frame.top() + 20, 3, h)) > h / 3);
    QVERIFY(redAlong(QRect(frame.right() - 1, frame.top() + 20, 3, h)) > h / 3);
    QVERIFY(redAlong(QRect(frame.left() + 20, frame.top() - 1, w, 3)) > w / 3);
    QVERIFY(redAlong(QRect(frame.left() + 20, frame.bottom() - 1, w, 3)) > w / 3);
    // Inside, away from the centre cross, the picture is untouched; so is
    // the outside beyond the name.
    QCOMPARE(countPixels(image, QRect(frame.left() + 10, frame.center().y() + 40, w / 3, 20),
                         [](QRgb c) { return !isGrey(c); }),
             0);
    QCOMPARE(countPixels(image, QRect(frame.left() + 5, frame.bottom() + 5, w, 10), isRed), 0);
  }

  // Camera test, level editing, the motion-path panel's object in spline
  // mode and the camera toggle each hide the frame; the camera test also
  // leaves the frame rate as it was.
  void cameraHidden_data() {
    QTest::addColumn<bool>("cameraTest");
    QTest::addColumn<bool>("editingLevel");
    QTest::addColumn<bool>("motionPathSelected");
    QTest::addColumn<bool>("cameraToggle");
    QTest::addColumn<bool>("shown");
    QTest::newRow("plain") << false << false << false << true << true;
    QTest::newRow("camera test") << true << false << false << true << false;
    QTest::newRow("editing a level") << false << true << false << true << false;
    QTest::newRow("motion path selected") << false << false << true << true << false;
    QTest::newRow("camera toggle off") << false << false << false << false << false;
  }
  void cameraHidden() {
    QFETCH(bool, cameraTest);
    QFETCH(bool, editingLevel);
    QFETCH(bool, motionPathSelected);
    QFETCH(bool, cameraToggle);
    QFETCH(bool, shown);
    SceneViewer *viewer = openViewer();
    QVERIFY(viewer);
    setToggle("MI_ViewCamera", cameraToggle);
    viewer->m_drawCameraTest   = cameraTest;
    viewer->m_drawEditingLevel = editingLevel;
    if (motionPathSelected) {
      TObjectHandle *objects = f.app()->getCurrentObject();
      objects->setObjectId(f.m_scene->getXsheet()->getStageObjectTree()->getMotionPathViewerId());
      objects->setIsSpline(true);
    }
    viewer->m_FPS = 7;
    const QImage image = OverlayPassRunner::run(viewer, OverlayPassRunner::Overlay);
    const int red = countPixels(image, QRect(15, 150, 3, 300), isRed);
    QCOMPARE(red > 100, shown);
    QCOMPARE(viewer->m_FPS, cameraTest ? 7 : 0);
  }

  // The safe area of the set named by "SafeAreaName", from "safearea.ini",
  // centred in the camera: 80% of the camera's half width is 307 pixels
  // (column 93), 90% 346 (column 54), 50% 192 (column 208).
  void safeArea_data() {
    QTest::addColumn<bool>("toggle");
    QTest::addColumn<bool>("writeFile");
    QTest::addColumn<QString>("setName");
    QTest::addColumn<QList<int>>("redColumns");
    QTest::addColumn<QList<int>>("blueColumns");
    QTest::newRow("toggle off") << false << true << "PR_safe" << QList<int>() << QList<int>();
    QTest::newRow("set of the file") << true << true << "PR_safe" << QList<int>({93})
                                     << QList<int>({208});
    QTest::newRow("set missing from the file")
        << true << true << "Elsewhere" << QList<int>({93, 54}) << QList<int>();
    QTest::newRow("no file") << true << false << "PR_safe" << QList<int>() << QList<int>();
  }
  void safeArea() {
    QFETCH(bool, toggle);
    QFETCH(bool, writeFile);
    QFETCH(QString, setName);
    QFETCH(QList<int>, redColumns);
    QFETCH(QList<int>, blueColumns);
    if (writeFile) {
      // As written by hand: lists plain or quoted; one number makes no rectangle.
      QFile file(safeAreaFile());
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write("[Set0]\nname=PR_safe\n"
                 "area\\a=80, 80\n"
                 "area\\b=\"50, 50, 0, 0, 255\"\n"
                 "area\\c=33\n");
      file.close();
    }
    EnvSafeAreaName = setName.toStdString();
    SceneViewer *viewer = openViewer();
    QVERIFY(viewer);
    setToggle("MI_SafeArea", toggle);
    const QImage image = OverlayPassRunner::run(viewer, OverlayPassRunner::Overlay);
    EnvSafeAreaName = std::string("PR_safe");

    auto isBlue = [](QRgb c) { return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60; };
    const QRect band(0, 200, 3, 200);
    for (int column : redColumns)
      QVERIFY2(countPixels(image, band.translated(column - 1, 0), isRed) > 60,
               qPrintable(QString("no red at column %1").arg(column)));
    for (int column : blueColumns)
      QVERIFY2(countPixels(image, band.translated(column - 1, 0), isBlue) > 60,
               qPrintable(QString("no blue at column %1").arg(column)));
    const int expected = redColumns.size() + blueColumns.size();
    // Nothing else across the middle rows: each rectangle crosses them twice.
    auto drawnIn = [&](int x) {
      return countPixels(image, QRect(x, 240, 1, 20), [](QRgb c) { return !isGrey(c); }) > 0;
    };
    int crossings = 0;
    for (int x = 1; x < image.width(); ++x)
      if (drawnIn(x) && !drawnIn(x - 1)) ++crossings;
    QCOMPARE(crossings, 2 * expected);
  }

  // A first start, with a profile of no safe areas of its own, draws the
  // shipped "PR_safe" set: 80% and 90% of the camera.
  void shippedSafeArea() {
    const QString shipped = QStringLiteral(QUILBO_SHIPPED_STUFF);
    TEnv::setFallbackStuffDir(shipped);
    QCOMPARE(QFileInfo(TEnv::getConfigDir().getQString()).canonicalFilePath(),
             QFileInfo(shipped + "/config").canonicalFilePath());
    QVERIFY(!QFileInfo::exists(safeAreaFile()));
    QList<QString> names;
    getSafeAreaNameList(names);
    SceneViewer *viewer = openViewer();
    QImage image;
    if (viewer) {
      setToggle("MI_SafeArea", true);
      image = OverlayPassRunner::run(viewer, OverlayPassRunner::Overlay);
    }
    TEnv::resetFallbackStuffDir();
    QVERIFY(viewer);
    QCOMPARE(names, QList<QString>({"PR_safe"}));

    const QRect band(0, 200, 3, 200);
    for (int column : {93, 54, 800 - 1 - 93, 800 - 1 - 54})
      QVERIFY2(countPixels(image, band.translated(column - 1, 0), isRed) > 60,
               qPrintable(QString("no red at column %1").arg(column)));
    // 80% of the half height (216 pixels) is 173 pixels above the centre.
    QVERIFY(countPixels(image, QRect(350, 300 - 173 - 1, 100, 3), isRed) > 30);
    auto drawnIn = [&](int x) {
      return countPixels(image, QRect(x, 240, 1, 20), [](QRgb c) { return !isGrey(c); }) > 0;
    };
    int crossings = 0;
    for (int x = 1; x < image.width(); ++x)
      if (drawnIn(x) && !drawnIn(x - 1)) ++crossings;
    QCOMPARE(crossings, 4);
  }

  // Rule-of-thirds and golden-ratio lines over the camera with the field
  // guide toggle: the thirds at columns 272 and 528, the golden lines at 309
  // and 490.
  void compositionLines_data() {
    QTest::addColumn<bool>("toggle");
    QTest::addColumn<int>("thirds");
    QTest::addColumn<int>("golden");
    QTest::addColumn<QList<int>>("pinkColumns");
    QTest::newRow("thirds") << true << 1 << 0 << QList<int>({272, 528});
    QTest::newRow("golden ratio") << true << 0 << 1 << QList<int>({309, 490});
    QTest::newRow("both") << true << 1 << 1 << QList<int>({272, 309, 490, 528});
    QTest::newRow("neither") << true << 0 << 0 << QList<int>();
    QTest::newRow("field guide toggle off") << false << 1 << 1 << QList<int>();
  }
  void compositionLines() {
    QFETCH(bool, toggle);
    QFETCH(int, thirds);
    QFETCH(int, golden);
    QFETCH(QList<int>, pinkColumns);
    ShowRuleOfThirds = thirds;
    ShowGoldenRatio  = golden;
    SceneViewer *viewer = openViewer();
    QVERIFY(viewer);
    setToggle("MI_FieldGuide", toggle);
    const QImage image = OverlayPassRunner::run(viewer, OverlayPassRunner::Overlay);
    ShowRuleOfThirds = 1;
    ShowGoldenRatio  = 0;

    // Rows 150..199 hold no horizontal line of either kind.
    int columnsWithPink = 0;
    for (int x = 0; x < image.width(); ++x)
      if (countPixels(image, QRect(x, 150, 1, 50), isPink) > 30) ++columnsWithPink;
    for (int column : pinkColumns)
      QVERIFY2(countPixels(image, QRect(column - 2, 150, 5, 50), isPink) > 30,
               qPrintable(QString("no line at column %1").arg(column)));
    QVERIFY(columnsWithPink <= 2 * pinkColumns.size());
    QCOMPARE(columnsWithPink > 0, !pinkColumns.isEmpty());
  }

  // The camera mask covers everything outside the camera at
  // "CameraViewTransparency" percent, in the camera reference mode only.
  void cameraMask_data() {
    QTest::addColumn<int>("referenceMode");
    QTest::addColumn<int>("transparency");
    QTest::addColumn<TAffine>("cameraAff");
    QTest::addColumn<bool>("masked");   // around the camera
    QTest::addColumn<bool>("centre");   // at the centre of the view
    const int cameraMode = SceneViewer::CAMERA_REFERENCE;
    const TAffine fitted = TScale(0.4);
    QTest::newRow("opaque") << cameraMode << 100 << fitted << true << false;
    QTest::newRow("invisible") << cameraMode << 0 << fitted << false << false;
    QTest::newRow("normal reference")
        << int(SceneViewer::NORMAL_REFERENCE) << 100 << fitted << false << false;
    QTest::newRow("camera off screen")
        << cameraMode << 100 << TAffine(TTranslation(3000, 0) * TScale(0.4)) << true << true;
    QTest::newRow("camera over the whole view")
        << cameraMode << 100 << TAffine(TScale(2)) << false << false;
  }
  void cameraMask() {
    QFETCH(int, referenceMode);
    QFETCH(int, transparency);
    QFETCH(TAffine, cameraAff);
    QFETCH(bool, masked);
    QFETCH(bool, centre);
    CameraViewTransparency = transparency;
    SceneViewer *viewer = openViewer(cameraAff);
    QVERIFY(viewer);
    viewer->m_referenceMode  = referenceMode;
    viewer->m_previewBgColor = QColor(0, 0, 255);
    Preferences::instance()->setValue(useThemeViewerColors, true, false);
    const QImage image = OverlayPassRunner::run(viewer, OverlayPassRunner::Overlay);
    CameraViewTransparency = 100;

    auto isMask = [](QRgb c) { return qBlue(c) > 240 && qRed(c) < 15 && qGreen(c) < 15; };
    for (const QPoint &p : {QPoint(5, 300), QPoint(795, 300), QPoint(400, 40), QPoint(400, 560)})
      QCOMPARE(isMask(image.pixel(p)), masked);
    QCOMPARE(isMask(image.pixel(200, 200)), centre);
    // One fill or non-overlapping bands: the mask has one colour everywhere.
    QCOMPARE(countPixels(image, image.rect(), [&](QRgb c) { return !isMask(c) && !isGrey(c); }), 0);
  }

  // With the cleanup preview on, the frame is the cleanup camera's, named so,
  // and no sub-camera shows.
  void cleanupCamera() {
    TCamera *cleanup = &f.m_scene->getProperties()->getCleanupParameters()->m_camera;
    const TCamera former = *cleanup;
    cleanup->setSize(TDimensionD(8, 4.5));  // half the size: 960x540 stage units
    f.m_scene->getCurrentCamera()->setInterestRect(TRect(0, 0, 959, 539));
    CleanupPreviewCheck::instance()->setIsEnabled(true);
    SceneViewer *viewer = openViewer();
    QVERIFY(viewer);
    viewer->m_previewMode = SceneViewer::SUBCAMERA_PREVIEW;
    setToggle("MI_ViewCamera", true);
    const QImage image = OverlayPassRunner::run(viewer, OverlayPassRunner::Overlay);
    CleanupPreviewCheck::instance()->setIsEnabled(false);
    *cleanup = former;
    QCOMPARE(ViewerDraw::getCameraRect(), f.m_scene->getCurrentCamera()->getStageRect());

    // 480 stage units to the left: column 208; the full camera's edge at 16 is gone.
    QVERIFY(countPixels(image, QRect(207, 200, 3, 200), isRed) > 60);
    QCOMPARE(countPixels(image, QRect(15, 100, 3, 400), isRed), 0);
    auto isMagenta = [](QRgb c) { return qRed(c) > 200 && qBlue(c) > 200 && qGreen(c) < 60; };
    QCOMPARE(countPixels(image, image.rect(), isMagenta), 0);
    // "Cleanup Camera" is longer than "Camera1": its text above the frame's
    // top edge (row 192) runs past the first 35 pixels.
    QVERIFY(countPixels(image, QRect(245, 180, 20, 10), isRed) > 5);
  }

  // The meter counts frames for a second, then works out the rate; the
  // overlay shows it only while playing.
  void frameRate() {
    // The viewer's own repaints run the meter too: they happen on show, before
    // the clock is taken over.
    SceneViewer *viewer = openViewer();
    QVERIFY(viewer);
    qint64 now = 0;
    FrameRateMeter &meter = FrameRateMeter::instance();
    meter.reset();
    meter.setClock([&now] { return now; });
    int rate = -1;
    for (now = 0; now <= 1040; now += 40) rate = meter.tick();  // 27 frames in 1040 ms
    QCOMPARE(rate, 26);
    for (now = 1080; now <= 2030; now += 50) rate = meter.tick();  // 20 frames in 990 ms
    QCOMPARE(rate, 26);  // not a second yet since the restart
    now = 2100;
    QCOMPARE(meter.tick(), 20);

    f.app()->getCurrentFrame()->setPlaying(true);
    OverlayPassRunner::run(viewer, OverlayPassRunner::Overlay);
    QCOMPARE(viewer->m_FPS, 20);
    f.app()->getCurrentFrame()->setPlaying(false);
    OverlayPassRunner::run(viewer, OverlayPassRunner::Overlay);
    QCOMPARE(viewer->m_FPS, 0);
    meter.setClock(TStopWatch::Clock());
    meter.reset();
  }

  // The current tool draws under view x tool matrix, level tools also under
  // the level's dpi scale (not while a motion path is edited); a disabled
  // tool does not draw; the colour picker is told to read its image again.
  void currentToolDraws_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("levelTool");
    QTest::addColumn<bool>("splineMode");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<TAffine>("expected");  // after the view and the tool matrix
    QTest::addColumn<bool>("readOnlyLevel");
    QTest::newRow("generic tool") << "T_OverlayProbe" << false << false << false << TAffine()
                                  << false;
    QTest::newRow("level tool") << "T_OverlayProbe" << true << false << false
                                << TAffine(TScale(2, 3)) << false;
    QTest::newRow("level tool, motion path edited")
        << "T_OverlayProbe" << true << true << false << TAffine() << false;
    QTest::newRow("disabled tool") << "T_OverlayProbe" << false << false << true << TAffine()
                                   << false;
    // It shows, for one, why the level cannot be edited.
    QTest::newRow("disabled tool over a read-only level")
        << "T_OverlayProbe" << false << false << true << TAffine() << true;
    QTest::newRow("colour picker") << "T_RGBPicker" << false << false << false << TAffine()
                                   << false;
  }
  void currentToolDraws() {
    QFETCH(QString, name);
    QFETCH(bool, levelTool);
    QFETCH(bool, splineMode);
    QFETCH(bool, disabled);
    QFETCH(TAffine, expected);
    QFETCH(bool, readOnlyLevel);
    TXshSimpleLevelP level(new TXshSimpleLevel(L"level"));
    level->setIsReadOnly(true);
    if (readOnlyLevel) f.app()->getCurrentLevel()->setLevel(level.getPointer());
    OverlayProbeTool tool(name.toStdString(),
                          levelTool ? TTool::LevelWriteTool : TTool::GenericTool);
    ToolHandle::registerTool(&tool);
    f.app()->getCurrentTool()->setTool(name);
    QCOMPARE(f.app()->getCurrentTool()->getTool(), &tool);
    tool.setMatrix(TTranslation(10, 20));
    tool.m_disabled = disabled;
    tool.updateEnabled(0, 0);
    f.app()->getCurrentObject()->setIsSpline(splineMode);

    SceneViewer *viewer = openViewer();
    QVERIFY(viewer);
    viewer->m_viewAff[0] = viewer->m_viewAff[1] = TScale(0.5);
    viewer->m_dpiScale  = TPointD(2, 3);
    viewer->m_pixelSize = -1;
    // Only the pass below counts, not the repaints of the viewer's own.
    tool.m_draws        = 0;
    tool.m_imageChanges = 0;
    OverlayPassRunner::run(viewer, OverlayPassRunner::Overlay);
    f.app()->getCurrentTool()->setTool("");
    ToolHandle::unregisterTool(&tool);
    f.app()->getCurrentLevel()->setLevel(nullptr);

    const bool draws = !disabled || readOnlyLevel;
    QCOMPARE(tool.m_draws, draws ? 1 : 0);
    QCOMPARE(tool.m_imageChanges, name == "T_RGBPicker" ? 1 : 0);
    if (!draws) {
      QCOMPARE(viewer->m_pixelSize, -1.0);
      return;
    }
    // One device pixel in the tool's units.
    const double det = viewer->getViewMatrix().det() * expected.det();
    QVERIFY(std::fabs(viewer->m_pixelSize - 1 / std::sqrt(det)) < 1e-6);
    // The base transform: the centre of the 800x600 picture, by 0.375.
    const TAffine base = TTranslation(400.375, 300.375);
    const TAffine under = base * viewer->getViewMatrix() * TTranslation(10, 20) * expected;
    QVERIFY(nearlyEqual(tool.m_drawnUnder, under));
  }

  // The perspective-grid and symmetry tools draw their guides when their
  // setting is on, or when current.
  void guideTools_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("settingValue");
    QTest::addColumn<bool>("current");
    QTest::addColumn<bool>("drawn");
    for (const char *name : {"T_PerspectiveGrid", "T_Symmetry"}) {
      const QString setting =
          QString(name) == "T_Symmetry" ? "ShowSymmetryGuide" : "ShowPerspectiveGrids";
      QTest::addRow("%s hidden", name) << name << setting << 0 << false << false;
      QTest::addRow("%s shown", name) << name << setting << 1 << false << true;
      QTest::addRow("%s current", name) << name << setting << 0 << true << true;
    }
  }
  void guideTools() {
    QFETCH(QString, name);
    QFETCH(QString, setting);
    QFETCH(int, settingValue);
    QFETCH(bool, current);
    QFETCH(bool, drawn);
    OverlayProbeTool guide(name.toStdString(), TTool::GenericTool);
    OverlayProbeTool other("T_OverlayOther", TTool::GenericTool);
    ToolHandle::registerTool(&guide);
    ToolHandle::registerTool(&other);
    f.app()->getCurrentTool()->setTool(current ? name : QString("T_OverlayOther"));
    QCOMPARE(f.app()->getCurrentTool()->getTool(), current ? &guide : &other);
    TEnv::IntVar variable(setting.toStdString(), 0);
    variable = settingValue;

    SceneViewer *viewer = openViewer();
    QVERIFY(viewer);
    guide.m_viewerDraws = 0;  // only the pass below counts
    OverlayPassRunner::run(viewer, OverlayPassRunner::Overlay);
    variable = 0;
    f.app()->getCurrentTool()->setTool("");
    ToolHandle::unregisterTool(&guide);
    ToolHandle::unregisterTool(&other);
    QCOMPARE(guide.m_viewerDraws, drawn ? 1 : 0);
  }

  // In 3D the pass places the view's icons (not while picking), then ends
  // the 3D transform the camera stand opened: the model-view is the base
  // one again and the depth test is off.
  void closes3DTransform_data() {
    QTest::addColumn<bool>("picking");
    QTest::newRow("repaint") << false;
    QTest::newRow("picking") << true;
  }
  void closes3DTransform() {
    QFETCH(bool, picking);
    SceneViewer *viewer = openViewer();
    QVERIFY(viewer);
    viewer->m_draw3DMode   = true;
    viewer->m_isPicking    = picking;
    viewer->m_topRasterPos = viewer->m_sideRasterPos = TPointD(-1, -1);
    setToggle("MI_SafeArea", true);
    TAffine after;
    bool depthTest = true;
    OverlayPassRunner::run(
        viewer, OverlayPassRunner::Overlay,
        [&] {
          GLdouble m[16];
          glGetDoublev(GL_MODELVIEW_MATRIX, m);
          after     = TAffine(m[0], m[4], m[12], m[1], m[5], m[13]);
          depthTest = glIsEnabled(GL_DEPTH_TEST);
        },
        [] {
          // What the camera stand leaves open in 3D.
          glEnable(GL_DEPTH_TEST);
          glPushMatrix();
          glScaled(0.5, 0.5, 0.5);
        });
    QVERIFY(nearlyEqual(after, TTranslation(400.375, 300.375)));
    QVERIFY(!depthTest);
    QCOMPARE(viewer->m_topRasterPos == TPointD(-1, -1), picking);
    QCOMPARE(viewer->m_sideRasterPos == TPointD(-1, -1), picking);
    if (picking) return;
    // The handles are drawn from their pictures, each with its own face.
    for (const TRaster32P &icon : {viewer->m_3DSideL, viewer->m_3DSideR, viewer->m_3DTop}) {
      QVERIFY(icon);
      QCOMPARE(icon->getLx(), 30);
      QCOMPARE(icon->getLy(), 30);
    }
    QVERIFY(viewer->m_3DSideL->pixels(12)[6] != viewer->m_3DSideR->pixels(12)[6]);
  }

  // Ruler guides as grey dashed lines across the view, with the guide
  // toggle only (the guides of the horizontal ruler are x positions).
  void rulerGuides_data() {
    QTest::addColumn<bool>("toggle");
    QTest::newRow("guide toggle on") << true;
    QTest::newRow("guide toggle off") << false;
  }
  void rulerGuides() {
    QFETCH(bool, toggle);
    SceneViewer *viewer = openViewer();
    QVERIFY(viewer);
    Ruler ruler(nullptr, viewer, false);
    ruler.getGuides().push_back(100);
    viewer->setRulers(nullptr, &ruler);
    setToggle("MI_ViewGuide", toggle);
    const QImage image = OverlayPassRunner::run(viewer, OverlayPassRunner::Overlay);
    ruler.getGuides().clear();
    viewer->setRulers(nullptr, nullptr);

    auto isGuide = [](QRgb c) { return qAbs(qRed(c) - 179) < 15 && qAbs(qBlue(c) - 179) < 15; };
    const int column = 400 + int((viewer->getViewMatrix() * TPointD(100, 0)).x);
    const int guide  = countPixels(image, QRect(column - 1, 0, 3, 600), isGuide);
    QCOMPARE(guide > 200, toggle);  // dashed: half of the column
    QCOMPARE(countPixels(image, image.rect(), isGuide), guide);
  }

  // The field guide's grey grid over the table with "ShowFieldGuide".
  void fieldGuide_data() {
    QTest::addColumn<int>("show");
    QTest::newRow("shown") << 1;
    QTest::newRow("not shown") << 0;
  }
  void fieldGuide() {
    QFETCH(int, show);
    ShowFieldGuide   = show;
    ShowRuleOfThirds = 0;
    SceneViewer *viewer = openViewer();
    QVERIFY(viewer);
    setToggle("MI_FieldGuide", true);
    const QImage image = OverlayPassRunner::run(viewer, OverlayPassRunner::Overlay);
    ShowFieldGuide   = 0;
    ShowRuleOfThirds = 1;
    auto isDarkGrey = [](QRgb c) { return qAbs(qRed(c) - 102) < 12 && qAbs(qBlue(c) - 102) < 12; };
    // A field is half an inch: 60 stage units, 24 pixels at 0.4; the field
    // guide of a new scene has 16 fields each way from the centre.
    int lines = 0;
    for (int x = 1; x < 800; ++x)
      if (isDarkGrey(image.pixel(x, 310)) && !isDarkGrey(image.pixel(x - 1, 310))) ++lines;
    if (show)
      QVERIFY2(lines > 20, qPrintable(QString::number(lines)));
    else
      QCOMPARE(lines, 0);
  }

  // The sub-camera preview shows the camera's interest rectangle in magenta.
  void subCamera() {
    KravoScene *scene = f.m_scene;
    scene->getCurrentCamera()->setInterestRect(TRect(0, 0, 959, 539));  // lower-left quarter
    SceneViewer *viewer = openViewer();
    QVERIFY(viewer);
    setToggle("MI_ViewCamera", true);
    auto isMagenta = [](QRgb c) { return qRed(c) > 200 && qBlue(c) > 200 && qGreen(c) < 60; };
    QImage image = OverlayPassRunner::run(viewer, OverlayPassRunner::Overlay);
    QCOMPARE(countPixels(image, image.rect(), isMagenta), 0);
    viewer->m_previewMode = SceneViewer::SUBCAMERA_PREVIEW;
    image = OverlayPassRunner::run(viewer, OverlayPassRunner::Overlay);
    // Its right edge at the camera's centre column, its top at the centre row.
    QVERIFY(countPixels(image, QRect(398, 330, 3, 150), isMagenta) > 50);
    QVERIFY(countPixels(image, QRect(50, 298, 300, 4), isMagenta) > 100);
    QCOMPARE(countPixels(image, QRect(420, 100, 350, 180), isMagenta), 0);
  }

  // The table disk: grey, with its opening in the viewer's background colour
  // (black with the black-background check); a new colour builds a new list
  // (the old one is freed, so the new one may take its number).
  void tableDisk() {
    SceneViewer *viewer = openViewer();
    QVERIFY(viewer);
    int listId = -1, firstId = -1, sameId = -1;
    auto drawDiskOnce = [&] {
      glPushMatrix();
      glScaled(0.2, 0.2, 1);  // a radius of 240 pixels
      ViewerDraw::drawDisk(listId);
      glPopMatrix();
    };
    const QImage plain = OverlayPassRunner::run(viewer, 0, [&] {
      drawDiskOnce();
      firstId = listId;
      drawDiskOnce();
      sameId = listId;
    });
    QVERIFY(firstId != -1);
    QCOMPARE(sameId, firstId);
    KravoCheck::instance()->setChecks(KravoCheck::eBlackBg);
    const QImage black = OverlayPassRunner::run(viewer, 0, drawDiskOnce);
    KravoCheck::instance()->setChecks(0);

    // A second viewer's list, built before the change, follows it too.
    int otherId = -1, otherBefore = -1;
    KravoCheck::instance()->setChecks(0);
    OverlayPassRunner::run(viewer, 0, [&] {
      ViewerDraw::drawDisk(otherId);
      otherBefore = otherId;
    });
    KravoCheck::instance()->setChecks(KravoCheck::eBlackBg);
    listId = -1;
    OverlayPassRunner::run(viewer, 0, drawDiskOnce);  // the first viewer draws first
    std::swap(listId, otherId);
    const QImage other = OverlayPassRunner::run(viewer, 0, drawDiskOnce);
    KravoCheck::instance()->setChecks(0);
    QVERIFY(otherBefore != -1);
    QCOMPARE(QColor(other.pixel(400, 299)), QColor(Qt::black));

    const QColor bg = Preferences::instance()->getColorValue(viewerBGColor);
    auto near = [](QRgb c, int r, int g, int b) {
      return qAbs(qRed(c) - r) < 8 && qAbs(qGreen(c) - g) < 8 && qAbs(qBlue(c) - b) < 8;
    };
    // The opening across the centre, the disk above it, grey outside.
    QVERIFY(near(plain.pixel(400, 299), bg.red(), bg.green(), bg.blue()));
    QVERIFY(near(black.pixel(400, 299), 0, 0, 0));
    for (const QImage &image : {plain, black}) {
      QVERIFY(near(image.pixel(400, 299 - 200), 153, 166, 179));
      QVERIFY(isGrey(image.pixel(400, 299 - 270)));
    }
  }

  // The colour card fills the camera with the scene's colour, through the
  // channel mask; black with the black-background check.
  void colorcard_data() {
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("checks");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("all channels") << 0 << 0 << QColor(200, 100, 50);
    QTest::newRow("red only") << 1 << 0 << QColor(200, 0, 0);
    QTest::newRow("green and blue") << 6 << 0 << QColor(0, 100, 50);
    QTest::newRow("matte") << 8 << 0 << QColor(255, 255, 255);
    QTest::newRow("black background") << 0 << int(KravoCheck::eBlackBg) << QColor(0, 0, 0);
  }
  void colorcard() {
    QFETCH(int, channel);
    QFETCH(int, checks);
    QFETCH(QColor, expected);
    f.m_scene->getProperties()->setBgColor(TPixel32(200, 100, 50, 255));
    KravoCheck::instance()->setChecks(checks);
    SceneViewer *viewer = openViewer();
    QVERIFY(viewer);
    const QImage image = OverlayPassRunner::run(viewer, 0, [&] {
      glPushMatrix();
      tglMultMatrix(viewer->m_drawCameraAff);
      ViewerDraw::drawColorcard((unsigned char)channel);
      glPopMatrix();
    });
    KravoCheck::instance()->setChecks(0);
    const QRgb inside = image.pixel(200, 200);
    QVERIFY2(qAbs(qRed(inside) - expected.red()) < 4 && qAbs(qGreen(inside) - expected.green()) < 4 &&
                 qAbs(qBlue(inside) - expected.blue()) < 4,
             qPrintable(QColor(inside).name()));
    QVERIFY(isGrey(image.pixel(8, 300)));  // outside the camera
  }

  // With the live view open: a red dot 15 pixels in from the top-left corner
  // on the camera's frame, and the zoom box while it is picked.
  void stopMotionMarks_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("cameraFrame");  // 1-based
    QTest::addColumn<bool>("picking");
    QTest::addColumn<bool>("dot");
    QTest::addColumn<bool>("zoomBox");
    const int open = StopMotionLiveView::LiveViewOpen;
    QTest::newRow("on the camera frame") << open << 1 << false << true << false;
    QTest::newRow("on another frame") << open << 5 << false << false << false;
    QTest::newRow("picking the zoom") << open << 5 << true << false << true;
    QTest::newRow("live view paused") << int(StopMotionLiveView::LiveViewPaused) << 1 << true
                                      << false << false;
  }
  void stopMotionMarks() {
    QFETCH(int, status);
    QFETCH(int, cameraFrame);
    QFETCH(bool, picking);
    QFETCH(bool, dot);
    QFETCH(bool, zoomBox);
    OverlayLiveView liveView;
    liveView.m_liveViewStatus    = status;
    liveView.m_xSheetFrameNumber = cameraFrame;
    liveView.m_picking           = picking;
    SceneViewer *viewer = openViewer();
    QVERIFY(viewer);
    StopMotionLiveView *former = viewer->m_stopMotion;
    viewer->m_stopMotion       = &liveView;
    const QImage image = OverlayPassRunner::run(viewer, OverlayPassRunner::Overlay);
    viewer->m_stopMotion = former;
    QCOMPARE(isRed(image.pixel(16, 15)), dot);
    QCOMPARE(countPixels(image, QRect(0, 0, 40, 40), isRed) > 200, dot);
    // The box: 200 camera units at 0.4, centred.
    QCOMPARE(countPixels(image, QRect(359, 261, 3, 78), isRed) > 60, zoomBox);
    QCOMPARE(countPixels(image, QRect(100, 100, 600, 150), isRed), 0);
  }

  // The locator's viewer marks its centre with a red cross.
  void locatorCross() {
    SceneViewer *viewer = openViewer();
    QVERIFY(viewer);
    QImage image = OverlayPassRunner::run(viewer, OverlayPassRunner::Overlay);
    QCOMPARE(countPixels(image, QRect(395, 295, 11, 11), isRed), 0);
    viewer->setIsLocator();
    image = OverlayPassRunner::run(viewer, OverlayPassRunner::Overlay);
    QVERIFY(countPixels(image, QRect(395, 295, 11, 11), isRed) >= 15);
  }
};

QTEST_MAIN(TestOverlay)
#include "tst_gl_overlay.moc"
