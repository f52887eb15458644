// What the scene previewers show: frames of a scene with two raster levels
// and a camera pan, through the scene's own frame fx, hold the colours the
// scene puts at known pixels; the sub-camera previewer renders only its
// interest rectangle.
//
// The camera is 64 x 32 pixels over 4 x 2 inches (16 dpi) and the levels
// are at 16 dpi, so one level pixel covers one camera pixel. Column 0 is a
// red 32 x 16 image, column 1 a blue 8 x 8 one above it, both centred on the
// camera at row 0: red covers camera pixels x 16..47, y 8..23, blue x
// 28..35, y 12..19. The camera moves one inch (16 pixels) right each row,
// so the drawing moves 16 pixels left.

#include "scenepreviewer.h"

#include "kravoscene.h"
#include "levelproperties.h"
#include "tapp.h"
#include "tcamera.h"
#include "tdoubleparam.h"
#include "timage.h"
#include "tscenehandle.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "txsheet.h"
#include "txshcell.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QtTest>

namespace {

const TPixel32 kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255);

TXshSimpleLevel *addRasterColumn(KravoScene *scene, int column, const std::wstring &name,
                                 TDimension size, TPixel32 colour, int rows) {
  TXshSimpleLevel *sl = scene->createNewLevel(OVL_XSHLEVEL, name)->getSimpleLevel();
  sl->getProperties()->setDpiPolicy(LevelOptions::DP_CustomDpi);
  sl->getProperties()->setDpi(16);
  TRaster32P raster(size.lx, size.ly);
  raster->fill(colour);
  TRasterImageP image(new TRasterImage(raster));
  image->setDpi(16, 16);
  sl->setFrame(TFrameId(1), image);
  for (int row = 0; row < rows; ++row) scene->getXsheet()->setCell(row, column, TXshCell(sl, TFrameId(1)));
  return sl;
}

bool near(const TPixel32 &a, const TPixel32 &b) {
  return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1 &&
         std::abs(a.m - b.m) <= 1;
}

QByteArray text(const TPixel32 &p) {
  return QString("(%1, %2, %3, %4)").arg(p.r).arg(p.g).arg(p.b).arg(p.m).toUtf8();
}

}  // namespace

class TestScenePreviewerImages : public QObject {
  Q_OBJECT

  KravoScene *m_scene = nullptr;

private slots:
  void initTestCase() { installScenePreviewers(); }

  void init() {
    m_scene         = new KravoScene();
    TCamera *camera = m_scene->getCurrentCamera();
    camera->setSize(TDimensionD(4, 2));
    camera->setRes(TDimension(64, 32));
    addRasterColumn(m_scene, 0, L"red", TDimension(32, 16), kRed, 3);
    addRasterColumn(m_scene, 1, L"blue", TDimension(8, 8), kBlue, 3);
    TStageObject *cameraObject = m_scene->getXsheet()->getStageObject(TStageObjectId::CameraId(0));
    for (int row = 0; row < 3; ++row) cameraObject->getParam(TStageObject::T_X)->setValue(row, row);
    TApp::instance()->getCurrentScene()->setScene(m_scene);
    for (bool sub : {false, true}) Previewer::instance(sub)->update();
  }

  void cleanup() {
    for (bool sub : {false, true}) Previewer::instance(sub)->clear();
  }

  void cameraFramesOfAPan_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("expected");
    const QColor red(255, 0, 0, 255), blue(0, 0, 255, 255), none(0, 0, 0, 0);
    QTest::newRow("row 0, red left") << 0 << QPoint(20, 10) << red;
    QTest::newRow("row 0, red right") << 0 << QPoint(40, 10) << red;
    QTest::newRow("row 0, blue centre") << 0 << QPoint(31, 15) << blue;
    QTest::newRow("row 0, empty left") << 0 << QPoint(14, 15) << none;
    QTest::newRow("row 1, red left") << 1 << QPoint(20, 10) << red;
    QTest::newRow("row 1, empty right") << 1 << QPoint(40, 10) << none;
    QTest::newRow("row 1, blue moved") << 1 << QPoint(14, 15) << blue;
    QTest::newRow("row 1, red under old blue") << 1 << QPoint(31, 15) << red;
    QTest::newRow("row 2, red at the left edge") << 2 << QPoint(14, 15) << red;
    QTest::newRow("row 2, empty") << 2 << QPoint(20, 10) << none;
    QTest::newRow("row 2, below the drawing") << 2 << QPoint(2, 2) << none;
  }
  void cameraFramesOfAPan() {
    QFETCH(int, row);
    QFETCH(QPoint, pixel);
    QFETCH(QColor, expected);
    Previewer *camera = Previewer::instance(false);
    camera->addFramesToRenderQueue({0, 1, 2});
    QTRY_VERIFY(camera->isFrameReady(row));
    TRaster32P raster = camera->getRaster(row, false);
    QCOMPARE(QSize(raster->getLx(), raster->getLy()), QSize(64, 32));
    const TPixel32 got = raster->pixels(pixel.y())[pixel.x()];
    const TPixel32 want(expected.red(), expected.green(), expected.blue(), expected.alpha());
    QVERIFY2(near(got, want), text(got) + " instead of " + text(want));
  }

  // The interest rectangle x 16..47, y 8..23 at row 0 is the red image with
  // the blue one in its middle, and nothing else.
  void subCameraRendersTheInterestRect() {
    m_scene->getCurrentCamera()->setInterestRect(TRect(16, 8, 47, 23));
    Previewer *sub = Previewer::instance(true);
    sub->update();
    sub->addFramesToRenderQueue({0});
    QTRY_VERIFY(sub->isFrameReady(0));
    TRaster32P raster = sub->getRaster(0, false);
    QCOMPARE(QSize(raster->getLx(), raster->getLy()), QSize(32, 16));
    for (QPoint p : {QPoint(1, 1), QPoint(30, 14), QPoint(2, 13)})
      QVERIFY2(near(raster->pixels(p.y())[p.x()], kRed), text(raster->pixels(p.y())[p.x()]));
    QVERIFY2(near(raster->pixels(7)[15], kBlue), text(raster->pixels(7)[15]));
  }
};

QTEST_MAIN(TestScenePreviewerImages)
#include "tst_scenepreviewerimages.moc"
