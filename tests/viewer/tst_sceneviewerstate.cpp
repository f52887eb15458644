// The scene viewer object: what construction gives, the reference mode, the
// dpi scale of the current level, the tool status, the stop-motion images
// and the visible area, on a viewer that is not shown.

#include "viewertransformfixture.h"

#include "kravoscene.h"
#include "stage.h"
#include "stopmotionliveview.h"
#include "tobjecthandle.h"

#include <QSignalSpy>

namespace {

// A live view with the images a test gives it.
class StillLiveView final : public StopMotionLiveView {
public:
  TRaster32P m_live, m_lineUp;
  bool m_picking = false;
  TRaster32P getLiveViewImage() const override { return m_live; }
  TRaster32P getLineUpImage() const override { return m_lineUp; }
  TPointD getLiveViewDpi() const override { return TPointD(150, 150); }
  bool isPickLiveViewZoom() const override { return m_picking; }
};

TRaster32P smallRaster(const TPixel32 &color) {
  TRaster32P ras(4, 3);
  ras->fill(color);
  return ras;
}

}  // namespace

class TestSceneViewerState : public QObject {
  Q_OBJECT

  SceneViewerFixture f;
  SceneViewer *v = nullptr;

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    TApp::instance()->getCurrentFrame()->setFrame(0);
    TApp::instance()->getCurrentLevel()->setLevel(nullptr);
    v = openHiddenViewer(f, QSize(800, 600));
    QVERIFY(v);
  }
  void cleanup() {
    f.closeViewer();
    v = nullptr;
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void constructionState() {
    QCOMPARE(v->viewerWidget(), static_cast<QWidget *>(v));
    QCOMPARE(v->getGuidedStrokePickerMode(), 0);
    QCOMPARE(v->getGuidedFrontStroke(), -1);
    QCOMPARE(v->getGuidedBackStroke(), -1);
    QCOMPARE(v->m_stopMotion, StopMotionLiveView::instance());
    QCOMPARE(v->focusPolicy(), Qt::StrongFocus);
    QVERIFY(v->acceptDrops());
    QVERIFY(v->hasMouseTracking());
    QVERIFY(v->testAttribute(Qt::WA_AcceptTouchEvents));
    QVERIFY(affinesClose(v->m_viewAff[0], v->getNormalZoomScale()));
    QVERIFY(affinesClose(v->m_viewAff[1], v->getNormalZoomScale()));
  }

  void sameReferenceModeEmitsNothing() {
    QSignalSpy zoomed(v, &SceneViewer::onZoomChanged);
    QSignalSpy freeze(v, &SceneViewer::freezeStateChanged);
    v->m_freezedStatus = SceneViewer::NORMAL_FREEZED;
    v->setReferenceMode(SceneViewer::NORMAL_REFERENCE);
    QCOMPARE(zoomed.count(), 0);
    QCOMPARE(freeze.count(), 0);
  }

  void newReferenceModeUnfreezesFirst() {
    QStringList heard;
    connect(v, &SceneViewer::freezeStateChanged, this,
            [&heard](bool on) { heard << QString("freeze %1").arg(on); });
    connect(v, &SceneViewer::onZoomChanged, this, [&heard] { heard << "zoom"; });
    v->m_freezedStatus = SceneViewer::NORMAL_FREEZED;
    v->setReferenceMode(SceneViewer::CAMERA_REFERENCE);
    QCOMPARE(heard, QStringList({"freeze 0", "zoom"}));
    QCOMPARE(v->getReferenceMode(), int(SceneViewer::CAMERA_REFERENCE));

    heard.clear();
    v->m_freezedStatus = SceneViewer::NO_FREEZED;
    v->setReferenceMode(SceneViewer::NORMAL_REFERENCE);
    QCOMPARE(heard, QStringList({"zoom"}));
  }

  void newReferenceModeReturnsToSceneEditing() {
    addCurrentLevel(OVL_XSHLEVEL, 0, 0, 3);
    TFrameHandle *frame = TApp::instance()->getCurrentFrame();
    frame->setFrame(2);
    frame->setFid(TFrameId(1));
    QVERIFY(frame->isEditingLevel());
    v->setReferenceMode(SceneViewer::CAMERA3D_REFERENCE);
    QVERIFY(frame->isEditingScene());
    QCOMPARE(frame->getFrame(), 2);
  }

  void dpiScaleFollowsTheCurrentLevel_data() {
    QTest::addColumn<bool>("withTool");
    QTest::addColumn<int>("levelType");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<double>("scale");
    // Without a tool the scale is left as it was.
    QTest::newRow("no tool") << false << int(OVL_XSHLEVEL) << 240.0 << 3.0;
    QTest::newRow("no level") << true << 0 << 0.0 << 1.0;
    QTest::newRow("raster at 240 dpi") << true << int(OVL_XSHLEVEL) << 240.0 << 0.5;
    QTest::newRow("raster at 60 dpi") << true << int(KVX_XSHLEVEL) << 60.0 << 2.0;
    QTest::newRow("vector level") << true << int(PLI_XSHLEVEL) << 240.0 << 1.0;
    QTest::newRow("sub-xsheet level") << true << int(CHILD_XSHLEVEL) << 0.0 << 1.0;
  }
  void dpiScaleFollowsTheCurrentLevel() {
    QFETCH(bool, withTool);
    QFETCH(int, levelType);
    QFETCH(double, dpi);
    QFETCH(double, scale);
    ViewerProbeTool tool("T_ViewerProbe");
    std::unique_ptr<CurrentProbeTool> current;
    if (withTool) {
      current.reset(new CurrentProbeTool(tool));
      QCOMPARE(TApp::instance()->getCurrentTool()->getTool(), &tool);
    }
    if (levelType == CHILD_XSHLEVEL) {
      TXshLevel *child = TApp::instance()->getCurrentScene()->getScene()->createNewLevel(
          CHILD_XSHLEVEL);
      QVERIFY(child && !child->getSimpleLevel());
      TApp::instance()->getCurrentLevel()->setLevel(child);
    } else if (levelType != 0)
      QVERIFY(addCurrentLevel(levelType, dpi));
    v->m_dpiScale = TPointD(3, 3);
    v->onLevelChanged();
    QCOMPARE(v->getDpiScale().x, scale);
    QCOMPARE(v->getDpiScale().y, scale);
  }

  void toolStatus_data() {
    QTest::addColumn<bool>("withTool");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no tool") << false << QString();
    QTest::newRow("disabled tool") << true << QString("The current column is locked.");
    QTest::newRow("enabled tool") << true << QString();
  }
  void toolStatus() {
    QFETCH(bool, withTool);
    QFETCH(QString, reason);
    ViewerProbeTool tool("T_ViewerProbe");
    tool.m_disableReason = reason;
    std::unique_ptr<CurrentProbeTool> current;
    if (withTool) current.reset(new CurrentProbeTool(tool));
    v->setCursor(Qt::CrossCursor);
    v->invalidateToolStatus();
    const bool usable = withTool && reason.isEmpty();
    QCOMPARE(v->getToolDisableReason(), reason);
    QCOMPARE(v->cursor().shape(), usable ? Qt::ArrowCursor : Qt::ForbiddenCursor);
    QCOMPARE(tool.getViewer() == v, usable);
  }

  void frameSwitchBringsTheToolIn() {
    ViewerProbeTool tool("T_ViewerProbe");
    CurrentProbeTool current(tool);
    v->onFrameSwitched();
    QCOMPARE(tool.getViewer(), static_cast<TTool::Viewer *>(v));
    QCOMPARE(tool.m_enterCount, 1);
    tool.m_disableReason = "no";
    v->onFrameSwitched();
    QCOMPARE(tool.m_enterCount, 1);
    QCOMPARE(v->getToolDisableReason(), QString("no"));
  }

  void liveViewImages_data() {
    QTest::addColumn<bool>("live");
    QTest::addColumn<bool>("lineUp");
    QTest::addColumn<bool>("picking");
    QTest::newRow("live image") << true << false << false;
    QTest::newRow("live image while picking the zoom point") << true << false << true;
    QTest::newRow("line-up image only") << false << true << true;
    QTest::newRow("both") << true << true << false;
    QTest::newRow("nothing") << false << false << true;
  }
  void liveViewImages() {
    QFETCH(bool, live);
    QFETCH(bool, lineUp);
    QFETCH(bool, picking);
    StillLiveView engine;
    if (live) engine.m_live = smallRaster(TPixel32::Red);
    if (lineUp) engine.m_lineUp = smallRaster(TPixel32::Blue);
    engine.m_picking = picking;
    v->m_stopMotion  = &engine;
    v->setCursor(Qt::CrossCursor);

    v->onNewStopMotionImageReady();
    QCOMPARE(v->m_hasStopMotionImage, live);
    QCOMPARE(v->m_hasStopMotionLineUpImage, lineUp);
    if (live) {
      // A copy: later frames of the camera do not change it.
      QVERIFY(v->m_stopMotionImage->getRaster().getPointer() != engine.m_live.getPointer());
      engine.m_live->fill(TPixel32::Green);
      TRaster32P shown = v->m_stopMotionImage->getRaster();
      QCOMPARE(shown->pixels(0)[0], TPixel32::Red);
      double dpix = 0, dpiy = 0;
      v->m_stopMotionImage->getDpi(dpix, dpiy);
      QCOMPARE(dpix, 150.0);
    }
    // The zoom point is picked with the zoom cursor (the magnifier drawn
    // with its hot spot on the lens).
    const bool zoomCursor = live && picking;
    QCOMPARE(v->cursor().shape(), zoomCursor ? Qt::BitmapCursor : Qt::CrossCursor);
    if (zoomCursor) QCOMPARE(v->cursor().hotSpot(), QPoint(9, 9));

    v->onStopMotionLiveViewStopped();
    QVERIFY(!v->m_hasStopMotionImage);
    QVERIFY(!v->m_hasStopMotionLineUpImage);
    v->m_stopMotion = StopMotionLiveView::instance();
  }

  void cameraRectFollowsTheDrawnCamera() {
    TRectD rect = v->getCameraRect();
    QCOMPARE(rect, TRectD(-960, -540, 960, 540));
    v->m_drawCameraAff = TTranslation(10, 0) * TScale(0.5);
    rect               = v->getCameraRect();
    QCOMPARE(rect, TRectD(-470, -270, 490, 270));
  }

  // Column 0 shows a 60-unit square at the stage centre, column 1 a
  // 200-unit one over it, both at row 1; window points are GL's (y up).
  void columnsAndRowsUnderAPoint_data() {
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("rowInColumn0");
    QTest::addColumn<QList<int>>("columns");  // every column under the point, bottom first
    QTest::newRow("centre: both, the upper one")
        << QPointF(400, 300) << 1 << 1 << 1 << QList<int>({0, 1});
    QTest::newRow("the big square only") << QPointF(480, 330) << 1 << 1 << -1 << QList<int>({1});
    QTest::newRow("nothing") << QPointF(700, 300) << -1 << -1 << -1 << QList<int>();
  }
  void columnsAndRowsUnderAPoint() {
    QFETCH(QPointF, point);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(int, rowInColumn0);
    QFETCH(QList<int>, columns);
    TApp *app         = TApp::instance();
    KravoScene *scene = app->getCurrentScene()->getScene();
    TXsheet *xsh      = app->getCurrentXsheet()->getXsheet();
    const int sizes[2] = {60, 200};
    for (int c = 0; c < 2; ++c) {
      TXshSimpleLevel *sl =
          scene->createNewLevel(OVL_XSHLEVEL, L"Square" + std::to_wstring(c))->getSimpleLevel();
      sl->getProperties()->setDpiPolicy(LevelOptions::DP_CustomDpi);
      sl->getProperties()->setDpi(TPointD(Stage::standardDpi, Stage::standardDpi));
      TRaster32P ras(sizes[c], sizes[c]);
      ras->fill(TPixel32::Red);
      sl->setFrame(TFrameId(1), TRasterImageP(new TRasterImage(ras)));
      xsh->setCell(1, c, TXshCell(sl, TFrameId(1)));
    }
    app->getCurrentFrame()->setFrame(1);
    app->getCurrentColumn()->setColumnIndex(0);
    TXshSimpleLevel::m_rasterizePli = true;

    const TPointD p(point.x(), point.y());
    std::vector<int> indexes;
    v->posToColumnIndexes(p, indexes, 2.0);
    QCOMPARE(v->posToColumnIndex(p, 2.0), column);
    QCOMPARE(QList<int>(indexes.begin(), indexes.end()), columns);
    QCOMPARE(v->posToRow(p, 2.0), row);
    QCOMPARE(v->posToRow(p, 2.0, true, true), rowInColumn0);
    // The pick leaves the vector rasterizing as it found it.
    QVERIFY(TXshSimpleLevel::m_rasterizePli);
    TXshSimpleLevel::m_rasterizePli = false;
  }

  void visibleAreaInToolCoordinates_data() {
    QTest::addColumn<bool>("levelTool");
    QTest::addColumn<bool>("spline");
    QTest::addColumn<double>("divide");
    QTest::newRow("stage tool") << false << false << 1.0;
    QTest::newRow("level tool") << true << false << 2.0;
    QTest::newRow("level tool on a motion path") << true << true << 1.0;
  }
  void visibleAreaInToolCoordinates() {
    QFETCH(bool, levelTool);
    QFETCH(bool, spline);
    QFETCH(double, divide);
    ViewerProbeTool tool("T_ViewerProbe", levelTool ? TTool::LevelWriteTool : TTool::GenericTool);
    CurrentProbeTool current(tool);
    tool.setMatrix(TTranslation(100, 0));
    TApp::instance()->getCurrentObject()->setIsSpline(spline, false);
    v->m_viewAff[0] = TScale(2);
    v->m_dpiScale   = TPointD(2, 2);
    const TRectD area = v->getGeometry();
    TApp::instance()->getCurrentObject()->setIsSpline(false, false);
    // The widget spans (-400, -300)..(400, 300) centred, (-200, -150)..
    // (200, 150) on the stage, then through the tool's matrix.
    const double r = v->getDevPixRatio();
    QVERIFY(r == 1.0);
    QVERIFY2(std::abs(area.x0 - (-200 - 100) / divide) < 1 && std::abs(area.x1 - (200 - 100) / divide) < 1,
             qPrintable(QString("x %1..%2").arg(area.x0).arg(area.x1)));
    QVERIFY(std::abs(area.y0 - (-150) / divide) < 1 && std::abs(area.y1 - 150 / divide) < 1);
  }
};

QTEST_MAIN(TestSceneViewerState)
#include "tst_sceneviewerstate.moc"
