#include "kravoscene.h"
#include "onionskinmask.h"
#include "preferences.h"
#include "stage.h"
#include "stagepainter.h"
#include "tdoubleparam.h"
#include "tpalette.h"
#include "tproject.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tstroke.h"
#include "txshcell.h"
#include "txshcolumn.h"
#include "txsheet.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QTemporaryDir>
#include <QtTest>

#include <GL/gl.h>

#include <memory>

// The painter of the 3D view draws each image straight with OpenGL, as a
// textured quad at its depth, under the current model-view. Here it draws
// into a 200x100 framebuffer whose centre is the stage origin, one pixel
// per stage unit. Column 0: a red 20x10 raster (drawing 1) and a blue 10x10
// one (drawing 2) at (-40, 0), 300 units deep;
// column 1: a green stroke from (20, 0) to (60, 0), 6 units wide.
class TestGlScenePaint3D : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  std::shared_ptr<TProject> m_project;
  std::unique_ptr<KravoScene> m_scene;
  TXshSimpleLevel *m_raster = nullptr;
  QOpenGLContext m_context;
  QOffscreenSurface m_surface;
  std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
  OnionSkinMask m_osm;

  TXsheet *xsh() const { return m_scene->getXsheet(); }

  QImage paint(int row, double *minZ = nullptr) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-100, 100, -50, 50, -4000, 4000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    Stage::VisitArgs args;
    args.m_scene    = m_scene.get();
    args.m_xsh      = xsh();
    args.m_row      = row;
    args.m_col      = 0;
    args.m_osm      = &m_osm;
    args.m_camera3d = true;
    ImagePainter::VisualSettings vs;
    Stage::OpenGlPainter painter(TAffine(), TRect(), vs, true, false);
    painter.enableCamera3D(true);
    Stage::visit(painter, args);
    glFinish();
    if (minZ) *minZ = painter.getMinZ();
    return m_fbo->toImage();
  }

  static QColor at(const QImage &image, int x, int y) {
    return image.pixelColor(100 + x, 49 - y);
  }
  static bool near(const QColor &a, const QColor &b, int tolerance = 6) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance &&
           std::abs(a.alpha() - b.alpha()) <= tolerance;
  }
  static QByteArray describe(const QColor &c) {
    return QByteArray::number(c.red()) + "," + QByteArray::number(c.green()) + "," +
           QByteArray::number(c.blue()) + "," + QByteArray::number(c.alpha());
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    m_project = std::make_shared<TProject>();
    QVERIFY(m_project->save(TFilePath(m_dir.path()) + "proj" + "proj.zmrproject"));
    QVERIFY(m_context.create());
    m_surface.setFormat(m_context.format());
    m_surface.create();
    QVERIFY(m_context.makeCurrent(&m_surface));
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    m_fbo.reset(new QOpenGLFramebufferObject(200, 100, format));
    QVERIFY(m_fbo->bind());
    glViewport(0, 0, 200, 100);
  }

  void cleanupTestCase() {
    m_fbo.reset();
    m_context.doneCurrent();
  }

  void init() {
    m_scene = std::make_unique<KravoScene>();
    m_scene->setProject(m_project);
    m_raster = m_scene->createNewLevel(OVL_XSHLEVEL, L"R")->getSimpleLevel();
    TXshSimpleLevel *vector = m_scene->createNewLevel(PLI_XSHLEVEL, L"V")->getSimpleLevel();
    m_raster->getProperties()->setDpiPolicy(LevelOptions::DP_CustomDpi);
    m_raster->getProperties()->setDpi(Stage::inch);
    for (int f = 1; f <= 2; ++f) {
      TRaster32P ras(f == 1 ? 20 : 10, 10);
      ras->fill(f == 1 ? TPixel32::Red : TPixel32::Blue);
      m_raster->setFrame(TFrameId(f), TRasterImageP(new TRasterImage(ras)));
    }
    TPalette *palette = new TPalette;
    const int green   = palette->addStyle(TPixel32::Green);
    vector->setPalette(palette);
    TVectorImageP vi(new TVectorImage);
    TStroke *stroke =
        new TStroke({TThickPoint(20, 0, 3), TThickPoint(40, 0, 3), TThickPoint(60, 0, 3)});
    stroke->setStyle(green);
    vi->addStroke(stroke);
    vi->setPalette(palette);
    vector->setFrame(TFrameId(1), vi);
    for (int row = 0; row < 2; ++row) {
      xsh()->setCell(row, 0, TXshCell(m_raster, TFrameId(row + 1)));
      xsh()->setCell(row, 1, TXshCell(vector, TFrameId(1)));
    }
    TStageObject *column0 = xsh()->getStageObject(TStageObjectId::ColumnId(0));
    column0->getParam(TStageObject::T_X)->setDefaultValue(-40 / Stage::inch);
    column0->getParam(TStageObject::T_Z)->setDefaultValue(300);
    m_osm = OnionSkinMask();
  }

  void imagesAreDrawnWhereTheStagePutsThem() {
    double minZ = 1;
    const QImage image = paint(0, &minZ);
    QVERIFY2(near(at(image, -40, 0), QColor(255, 0, 0, 255)), describe(at(image, -40, 0)));
    QVERIFY2(near(at(image, -49, 4), QColor(255, 0, 0, 255)), describe(at(image, -49, 4)));
    QVERIFY2(near(at(image, -40, 8), QColor(0, 0, 0, 0)), describe(at(image, -40, 8)));
    QVERIFY2(near(at(image, 40, 0), QColor(0, 255, 0, 255), 12), describe(at(image, 40, 0)));
    QVERIFY2(near(at(image, 40, 6), QColor(0, 0, 0, 0)), describe(at(image, 40, 6)));
    QVERIFY2(near(at(image, 0, 30), QColor(0, 0, 0, 0)), describe(at(image, 0, 30)));
    // The nearest depth painted: the table's, where the stroke is.
    QCOMPARE(minZ, 0.0);
  }

  void ghostIsFadedAndTinted() {
    m_osm.enable(true);
    m_osm.setMos(-1, true);
    const QImage image = paint(1);
    QVERIFY2(near(at(image, -40, 0), QColor(0, 0, 255, 255)), describe(at(image, -40, 0)));
    // Red half way to the colour of earlier ghosts, faded.
    const QColor tint  = Preferences::instance()->getColorValue(backOnionColor);
    const double alpha = 1 - OnionSkinMask::getOnionSkinFade(-1);
    const QColor expected((255 + tint.red()) / 2, tint.green() / 2, tint.blue() / 2,
                          int(255 * alpha + 0.5));
    QVERIFY2(near(at(image, -48, 0), expected, 8),
             describe(at(image, -48, 0)) + " not " + describe(expected));
  }

  void opacityOfTheColumn() {
    xsh()->getColumn(0)->setOpacity(128);
    const QImage image = paint(0);
    QVERIFY2(near(at(image, -40, 0), QColor(255, 0, 0, 128), 8), describe(at(image, -40, 0)));
  }
};

QTEST_MAIN(TestGlScenePaint3D)
#include "tst_gl_scenepaint3d.moc"
