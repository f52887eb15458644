#include "scenepaintfixture.h"

#include "tcamera.h"
#include "txshchildlevel.h"
#include "tsceneproperties.h"
#include "txshcolumn.h"

#include <QTemporaryDir>

#include <cmath>

// Clipping masks and alpha lock in the viewer against the render of the same
// frame. The camera is 400x300 at the standard dpi and fills a 400x300
// viewer under the identity view, so a viewer pixel is a camera pixel. The
// drawings are full-colour rasters of the camera's size centred on the
// stage: a full-frame gradient, a disc with a soft edge and a half-clear
// left half, a full-frame picture of stripes partly clear, a half-clear
// band across, and a square. The render is laid over the viewer's
// background, as the viewer shows it.
namespace {

const int Lx = 400, Ly = 300;

TRaster32P blank() {
  TRaster32P ras(Lx, Ly);
  ras->clear();
  return ras;
}

TPixel32 premultiplied(int r, int g, int b, int m) {
  return TPixel32(r * m / 255, g * m / 255, b * m / 255, m);
}

TRaster32P gradient() {
  TRaster32P ras = blank();
  for (int y = 0; y < Ly; ++y)
    for (int x = 0; x < Lx; ++x)
      ras->pixels(y)[x] = TPixel32(x * 255 / (Lx - 1), y * 255 / (Ly - 1), 128);
  return ras;
}

// A disc of radius r about (cx, cy) (raster pixels), its edge a pixel soft;
// left of its centre it is half clear.
TRaster32P disc(double cx, double cy, double r, const TPixel32 &color) {
  TRaster32P ras = blank();
  for (int y = 0; y < Ly; ++y)
    for (int x = 0; x < Lx; ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      double cover   = std::min(1.0, std::max(0.0, r + 0.5 - d));
      if (x + 0.5 < cx) cover *= 0.5;
      ras->pixels(y)[x] = premultiplied(color.r, color.g, color.b, int(cover * 255 + 0.5));
    }
  return ras;
}

TRaster32P stripes() {
  TRaster32P ras = blank();
  for (int y = 0; y < Ly; ++y)
    for (int x = 0; x < Lx; ++x) {
      const bool dark = ((x + y) / 16) % 2 == 0;
      const int m     = (x / 25 + y / 25) % 3 == 0 ? 150 : 255;
      ras->pixels(y)[x] = dark ? premultiplied(200, 30, (x * 5) % 256, m)
                               : premultiplied(250, 230, 40, m);
    }
  return ras;
}

TRaster32P band() {
  TRaster32P ras = blank();
  for (int y = 110; y < 170; ++y)
    for (int x = 0; x < Lx; ++x) ras->pixels(y)[x] = premultiplied(30, 220, 60, 200);
  return ras;
}

TRaster32P square(int x0, int y0, int size) {
  TRaster32P ras = blank();
  for (int y = y0; y < y0 + size; ++y)
    for (int x = x0; x < x0 + size; ++x) ras->pixels(y)[x] = TPixel32(0, 0, 0, 255);
  return ras;
}

}  // namespace

class TestGlViewerMasks : public QObject {
  Q_OBJECT

  ScenePaintFixture f;
  QTemporaryDir m_shots;

  TXsheet *xsh() const { return f.m_scene->getXsheet(); }

  TXshSimpleLevel *level(const std::wstring &name, const TRaster32P &ras) {
    return f.rasterLevel(name, ras);
  }

  // Puts the drawing in column col of xsheet x at row 0, switched as given.
  void put(TXsheet *x, int col, TXshLevel *l, const QString &switches = QString()) {
    x->setCell(0, col, TXshCell(l, TFrameId(1)));
    TXshColumn *column = x->getColumn(col);
    column->setIsMask(switches.contains('m'));
    column->setInvertedMask(switches.contains('i'));
    column->setAlphaLocked(switches.contains('a'));
  }

  TXshLevel *subXsheet(TXsheet *&child) {
    TXshLevel *sub = f.m_scene->createNewLevel(CHILD_XSHLEVEL);
    child          = sub->getChildLevel()->getXsheet();
    return sub;
  }

private slots:
  void initTestCase() {
    f.initPaintProgram();
    QVERIFY(m_shots.isValid());
    f.newScene();
    f.makeCurrent();
    QVERIFY(f.openIdentityViewer(QSize(Lx, Ly)));
  }
  void cleanupTestCase() { f.cleanupPaintProgram(); }

  void init() {
    f.newScene();
    TCamera *camera = xsh()->getStageObjectTree()->getCurrentCamera();
    camera->setSize(TDimensionD(Lx / Stage::inch, Ly / Stage::inch));
    camera->setRes(TDimension(Lx, Ly));
  }

  void viewerShowsWhatTheRenderDoes_data() {
    QTest::addColumn<QString>("scene");
    // Where the stripes show (inside the disc, outside it), over the gradient.
    QTest::addColumn<bool>("inside");
    QTest::addColumn<bool>("outside");
    QTest::newRow("mask") << "mask" << true << false;
    QTest::newRow("inverted mask") << "inverted" << false << true;
    QTest::newRow("alpha lock") << "alpha lock" << true << false;
    QTest::newRow("mask at half opacity") << "half opacity" << true << false;
    QTest::newRow("mask at half opacity, renders with opacity")
        << "half opacity rendered" << false << false;
    QTest::newRow("alpha lock without a mask") << "lock alone" << true << true;
    QTest::newRow("mask with an empty cell") << "empty mask" << false << false;
    QTest::newRow("mask right over a mask") << "two masks" << true << false;
    QTest::newRow("mask placed by stacking order") << "stacking" << true << false;
    QTest::newRow("nested in a clipped sub-xsheet") << "nested" << true << false;
    QTest::newRow("sub-xsheet as the mask") << "sub-xsheet mask" << true << false;
  }

  // The viewer clips as the render does: every pixel of the viewer within 1
  // of the render over the viewer's background.
  void viewerShowsWhatTheRenderDoes() {
    QFETCH(QString, scene);
    QFETCH(bool, inside);
    QFETCH(bool, outside);
    const TRaster32P picture = stripes();
    TXshSimpleLevel *bg  = level(L"Bg", gradient());
    TXshSimpleLevel *dsc = level(L"Disc", disc(220, 160, 90, TPixel32(0, 0, 255, 255)));
    TXshSimpleLevel *pic = level(L"Stripes", picture);
    TXsheet *x = xsh();
    put(x, 0, bg);
    if (scene == "mask" || scene == "inverted" || scene == "alpha lock") {
      put(x, 1, dsc, scene == "inverted" ? "mi" : "m");
      put(x, 2, pic);
      if (scene == "alpha lock") put(x, 3, level(L"Band", band()), "a");
    } else if (scene.startsWith("half opacity")) {
      // Renders use a column's opacity only with the scene's setting.
      put(x, 1, dsc, "m");
      x->getColumn(1)->setOpacity(128);
      put(x, 2, pic);
      f.m_scene->getProperties()->enableColumnColorFilterOnRender(scene.endsWith("rendered"));
    } else if (scene == "lock alone") {
      put(x, 1, pic, "a");
    } else if (scene == "empty mask") {
      put(x, 1, dsc, "m");
      x->setCell(1, 1, x->getCell(0, 1));
      x->setCell(0, 1, TXshCell());
      put(x, 2, pic);
    } else if (scene == "two masks") {
      put(x, 1, level(L"Square", square(0, 0, 150)), "m");
      put(x, 2, dsc, "m");
      put(x, 3, pic);
    } else if (scene == "stacking") {
      // Column 2 stacks between the gradient and the stripes.
      put(x, 1, pic);
      put(x, 2, dsc, "m");
      x->getStageObject(TStageObjectId::ColumnId(0))
          ->getParam(TStageObject::T_SO)
          ->setDefaultValue(-2);
      x->getStageObject(TStageObjectId::ColumnId(2))
          ->getParam(TStageObject::T_SO)
          ->setDefaultValue(-1);
    } else if (scene == "nested") {
      // A square clips the sub-xsheet, inside which the disc clips the stripes.
      put(x, 1, level(L"Square", square(150, 60, 200)), "m");
      TXsheet *child = nullptr;
      put(x, 2, subXsheet(child));
      put(child, 0, dsc, "m");
      put(child, 1, pic);
    } else if (scene == "sub-xsheet mask") {
      TXsheet *child = nullptr;
      put(x, 1, subXsheet(child), "m");
      put(child, 0, dsc);
      put(child, 1, level(L"Square", square(280, 20, 60)));
      put(x, 2, pic);
    }
    f.makeCurrent();
    // A new scene fits the view to its camera: back to the identity.
    f.m_viewer->m_viewAff[0] = f.m_viewer->m_viewAff[1] = TAffine();

    const QImage shown = f.m_viewer->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    const QImage rendered = f.laidOver(f.renderFrame(f.m_scene, x, 0), f.m_bg);
    QCOMPARE(shown.size(), rendered.size());
    const QByteArray differ = f.differences(
        shown, rendered, QPoint(0, 0), m_shots, QString(QTest::currentDataTag()).replace(' ', '_'));
    if (!differ.isEmpty()) QFAIL(differ.constData());

    // The stripes, where they show, are the stripes over the gradient.
    auto stripesAt = [&](int px, int py) {
      const TPixel32 p = picture->pixels(py)[px];
      const QColor under(px * 255 / (Lx - 1), py * 255 / (Ly - 1), 128);
      return f.near(shown.pixelColor(px, Ly - 1 - py), f.over(p, under), 2);
    };
    QCOMPARE(stripesAt(250, 170), inside);
    QCOMPARE(stripesAt(20, 280), outside);
  }
};

QTEST_MAIN(TestGlViewerMasks)
#include "tst_gl_viewermasks.moc"
