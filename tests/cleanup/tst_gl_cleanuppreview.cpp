// The scene viewer under the cleanup preview, the opacity check and the
// camera test: what the user sees over a scanned drawing.
// (QUILBO_KEEP_TEST_FILES keeps the pictures and names their folder.)

#include "cleanupprofile.h"
#include "scanfixture.h"
#include "scenepaintfixture.h"

#include "cleanuppreview.h"
#include "cleanupsettingsmodel.h"

#include "cameratestcheck.h"
#include "cleanuppreviewcheck.h"
#include "stage.h"
#include "tmouseevent.h"
#include "toolhandle.h"

#include <QAction>

class TestGlCleanupPreview : public QObject {
  Q_OBJECT

  ScenePaintFixture f;
  QTemporaryDir m_dir;
  QAction m_preview, m_cameraTest, m_opacity;
  TXshSimpleLevel *m_level = nullptr;

  // The fixture's scan as files give it: 32-bit.
  static TRasterImageP scan32() {
    TRasterGR8P grey = ScanFixture::makeScan()->getRaster();
    TRaster32P ras(grey->getLx(), grey->getLy());
    for (int y = 0; y < ras->getLy(); ++y)
      for (int x = 0; x < ras->getLx(); ++x) {
        const int v       = grey->pixels(y)[x].value;
        ras->pixels(y)[x] = TPixel32(v, v, v, 255);
      }
    TRasterImageP image(new TRasterImage(TRasterP(ras)));
    image->setDpi(ScanFixture::dpi, ScanFixture::dpi);
    return image;
  }

  QImage grab(const char *name) {
    f.m_viewer->update();
    const QImage image = f.m_viewer->grabFramebuffer();
    image.save(m_dir.filePath(QString(name) + ".png"));
    return image;
  }

  // The stage point of a pixel of the cleaned frame (500 x 350 pixels at
  // 100 dpi, centred on the stage).
  static QPointF stageOf(const TPoint &p) {
    const double k = Stage::inch / 100.0;
    return QPointF((p.x + 0.5 - 250) * k, (p.y + 0.5 - 175) * k);
  }
  QColor seen(const QImage &image, const QPointF &at) {
    return ScenePaintFixture::atStage(image, at.x(), at.y());
  }

private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsSet("QUILBO_KEEP_TEST_FILES")) {
      m_dir.setAutoRemove(false);
      qInfo() << "pictures kept in" << m_dir.path();
    }
    f.initPaintProgram();
    for (QAction *a : {&m_preview, &m_cameraTest, &m_opacity}) a->setCheckable(true);
    CommandManager *manager = CommandManager::instance();
    manager->define("MI_CleanupPreview", MenuScanCleanupCommandType, "", &m_preview);
    manager->define("MI_CameraTest", MenuScanCleanupCommandType, "", &m_cameraTest);
    manager->define("MI_OpacityCheck", MenuScanCleanupCommandType, "", &m_opacity);
    CleanupPreviewCheck::instance()->setToggle(&m_preview);
    CameraTestCheck::instance()->setToggle(&m_cameraTest);
    Preferences::instance()->setValue(transpCheckInkOnWhite, QColor(230, 20, 20), false);
  }
  void cleanupTestCase() { f.cleanupPaintProgram(); }

  void init() {
    f.newScene();
    m_level = f.m_scene->createNewLevel(OVL_XSHLEVEL, L"A")->getSimpleLevel();
    QVERIFY(m_level);
    m_level->getProperties()->setDpiPolicy(LevelOptions::DP_CustomDpi);
    m_level->getProperties()->setDpi(ScanFixture::dpi);
    m_level->setFrame(TFrameId(1), scan32());
    f.m_scene->getXsheet()->setCell(0, 0, TXshCell(m_level, TFrameId(1)));
    f.makeCurrent();
    CleanupSettingsModel::instance();
    ScanFixture::setUp(*CleanupSettingsModel::getCurrentParameters(), false);
    CleanupSettingsModel::instance()->commitChanges();
    QVERIFY(f.openIdentityViewer());
  }
  void cleanup() {
    switchOffCleanupPreviews();
    f.closeViewer();
  }

  // The cleaned frame in place of the scan: ink on the lines, white paper
  // where the specks were; the opacity check shows the ink in its colour
  // over the viewer's background.
  void previewAndOpacityCheck() {
    const QPointF line  = stageOf(ScanFixture::toCamera(ScanFixture::onLine()));
    const QPointF speck = stageOf(ScanFixture::toCamera(ScanFixture::specks().front()));
    QImage image = grab("scan");
    QVERIFY2(f.near(seen(image, line), QColor(25, 25, 25), 30), f.describe(seen(image, line)));

    m_preview.trigger();
    image = grab("preview");
    QVERIFY2(f.near(seen(image, line), Qt::black), f.describe(seen(image, line)));
    QVERIFY2(f.near(seen(image, speck), Qt::white), f.describe(seen(image, speck)));

    m_opacity.trigger();
    QTRY_VERIFY_WITH_TIMEOUT(f.near(seen(grab("opacity_check"), line), QColor(230, 20, 20)), 5000);
    image = grab("opacity_check");
    QVERIFY2(f.near(seen(image, speck), f.m_bg), f.describe(seen(image, speck)));
    m_opacity.trigger();
  }

  // The camera test shows the scan with the cleanup camera's red frame,
  // which follows a drag of the tool.
  void cameraTestFrame() {
    m_cameraTest.trigger();
    QCOMPARE(f.app()->getCurrentTool()->getToolName(), QString("T_CameraTest"));
    const double x1 = 2.5 * Stage::inch;
    QImage image = grab("camera_test");
    QVERIFY2(f.near(seen(image, QPointF(x1 - 1, 0)), Qt::red, 60),
             f.describe(seen(image, QPointF(x1 - 1, 0))));
    TTool *tool = f.app()->getCurrentTool()->getTool();
    QVERIFY(tool);
    tool->mouseMove(TPointD(0, 0), TMouseEvent());
    tool->leftButtonDown(TPointD(0, 0), TMouseEvent());
    tool->leftButtonDrag(TPointD(-60, 0), TMouseEvent());
    tool->leftButtonUp(TPointD(-60, 0), TMouseEvent());
    image = grab("camera_test_moved");
    QVERIFY2(f.near(seen(image, QPointF(x1 - 61, 0)), Qt::red, 60),
             f.describe(seen(image, QPointF(x1 - 61, 0))));
    QVERIFY2(!f.near(seen(image, QPointF(x1 - 1, 0)), Qt::red, 60),
             f.describe(seen(image, QPointF(x1 - 1, 0))));
  }
};

QTEST_MAIN(TestGlCleanupPreview)
#include "tst_gl_cleanuppreview.moc"
