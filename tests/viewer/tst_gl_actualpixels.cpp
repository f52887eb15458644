#include "scenepaintfixture.h"

#include "tcamera.h"

#include <QTemporaryDir>

#include <cmath>

// At Actual Pixel Size a camera pixel is a device pixel: the viewer shows the
// render of the frame pixel for pixel, where its own mapping puts the camera,
// at odd and even viewer and camera sizes. The drawing is a raster of the
// camera's size: checks of one pixel, which a picture half a pixel off blends
// into one flat colour, under a half-clear band.
namespace {

TRaster32P checks(int lx, int ly) {
  TRaster32P ras(lx, ly);
  for (int y = 0; y < ly; ++y)
    for (int x = 0; x < lx; ++x) {
      const bool light = (x + y) % 2 == 0;
      TPixel32 p       = light ? TPixel32(230, 200, 40) : TPixel32(20, 60, 150);
      if (y >= ly / 3 && y < ly / 2) p = TPixel32(p.r / 2, p.g / 2, p.b / 2, 128);
      ras->pixels(y)[x] = p;
    }
  return ras;
}

}  // namespace

class TestGlActualPixels : public QObject {
  Q_OBJECT

  ScenePaintFixture f;
  QTemporaryDir m_shots;

private slots:
  void initTestCase() {
    f.initPaintProgram();
    QVERIFY(m_shots.isValid());
  }
  void cleanupTestCase() { f.cleanupPaintProgram(); }

  void viewerShowsTheRenderPixelForPixel_data() {
    QTest::addColumn<QSize>("viewer");
    QTest::addColumn<QSize>("camera");
    QTest::newRow("odd viewer") << QSize(641, 361) << QSize(640, 360);
    QTest::newRow("even viewer") << QSize(640, 360) << QSize(640, 360);
    QTest::newRow("odd viewer, odd camera") << QSize(641, 361) << QSize(641, 361);
    QTest::newRow("even viewer, odd camera") << QSize(640, 360) << QSize(639, 359);
    QTest::newRow("odd width, even height") << QSize(641, 360) << QSize(640, 359);
  }
  void viewerShowsTheRenderPixelForPixel() {
    QFETCH(QSize, viewer);
    QFETCH(QSize, camera);
    f.newScene();
    TXsheet *xsh = f.m_scene->getXsheet();
    TCamera *cam = xsh->getStageObjectTree()->getCurrentCamera();
    const int lx = camera.width(), ly = camera.height();
    cam->setSize(TDimensionD(lx / Stage::inch, ly / Stage::inch));
    cam->setRes(TDimension(lx, ly));
    TXshSimpleLevel *sl = f.rasterLevel(L"Checks", checks(lx, ly));
    xsh->setCell(0, 0, TXshCell(sl, TFrameId(1)));
    f.makeCurrent();
    f.app()->getCurrentLevel()->setLevel(sl);
    SceneViewer *v = f.openIdentityViewer(viewer);
    QVERIFY(v);
    QCOMPARE(QSize(v->getDevPixWidth(), v->getDevPixHeight()), viewer);
    // Panned and zoomed first: Actual Pixel Size sets the view anew.
    v->m_viewAff[0] = v->m_viewAff[1] = TTranslation(13.5, -7.25) * TScale(1.7);
    v->setActualPixelSize();

    // The camera's bottom-left corner, where the view maps it (y up).
    const TPointD corner = v->worldToPos(TPointD(-(lx / 2), -(ly / 2)));
    QCOMPARE(corner.x, std::round(corner.x));
    QCOMPARE(corner.y, std::round(corner.y));
    const QPoint topLeft(int(corner.x), viewer.height() - int(corner.y) - ly);

    const QImage grab     = v->grabFramebuffer();
    const QImage rendered = f.laidOver(f.renderFrame(f.m_scene, xsh, 0), f.m_bg);
    const QByteArray differ =
        f.differences(grab, rendered, topLeft, m_shots,
                      QString(QTest::currentDataTag()).replace(' ', '_').remove(','));
    if (!differ.isEmpty()) QFAIL(differ.constData());

    // A pointer at a pixel's centre lands on the camera pixel drawn there.
    const QImage shown = grab.convertToFormat(QImage::Format_RGB32);
    for (const QPoint &px : {topLeft, topLeft + QPoint(lx - 1, ly - 1),
                             topLeft + QPoint(lx / 2, ly / 2), topLeft + QPoint(7, ly / 3)}) {
      const TPointD w = v->winToWorld(QPointF(px) + QPointF(0.5, 0.5));
      const int cx = int(std::floor(w.x)) + lx / 2, cy = int(std::floor(w.y)) + ly / 2;
      QVERIFY2(cx >= 0 && cx < lx && cy >= 0 && cy < ly,
               qPrintable(QString("%1,%2").arg(cx).arg(cy)));
      QVERIFY(f.near(shown.pixelColor(px), rendered.pixelColor(cx, ly - 1 - cy), 1));
    }
  }
};

QTEST_MAIN(TestGlActualPixels)
#include "tst_gl_actualpixels.moc"
