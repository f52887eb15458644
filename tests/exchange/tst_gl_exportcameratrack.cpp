// The camera-track image and its dialog: frame lists as text, the image's
// size, resolution and veil, columns that give no image, a camera frame so
// thin that its label cannot be pushed clear, the checked file types, the
// written file and the options kept across runs.

#include "../dialogshot.h"
#include "exchangefixture.h"
#include "exportcameratrackpopup.h"

#include "colorfield.h"
#include "doublefield.h"

#include "tcamera.h"
#include "tstageobject.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include "timage.h"
#include "tiio.h"
#include "traster.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QImageReader>
#include <QLineEdit>
#include <QScrollArea>

namespace {

// A 200 x 150 drawing at 100 dpi, opaque blue.
TXshSimpleLevelP blueDrawing(int type = OVL_XSHLEVEL) {
  TXshSimpleLevelP level(new TXshSimpleLevel(L"bg"));
  level->setType(type);
  level->getProperties()->setImageRes(TDimension(200, 150));
  level->getProperties()->setImageDpi(TPointD(100, 100));
  if (type == PLI_XSHLEVEL) {
    level->setFrame(TFrameId(1), TVectorImageP(new TVectorImage()));
    return level;
  }
  TRaster32P ras(200, 150);
  ras->fill(TPixel32(0, 0, 255, 255));
  TRasterImageP ri(new TRasterImage(ras));
  ri->setDpi(100, 100);
  level->setFrame(TFrameId(1), ri);
  return level;
}

ExportCameraTrackInfo plainInfo(int column) {
  ExportCameraTrackInfo info;
  info.columnId  = column;
  info.bgOpacity = 1.0;
  info.lineColor = QColor(Qt::red);
  info.font.setPixelSize(30);
  return info;
}

}  // namespace

class TestExportCameraTrack : public QObject {
  Q_OBJECT
  ExchangeFixture m_fixture;
  TXsheet *m_xsh = nullptr;

  TCamera *camera() {
    return m_xsh->getStageObject(m_xsh->getStageObjectTree()->getCurrentCameraId())->getCamera();
  }

  // Column 0 the drawing for frames, column 1 a vector drawing, column 2 empty.
  void freshScene(int frames) {
    KravoScene *scene = ExchangeFixture::freshCurrentScene(false);
    scene->setScenePath(TFilePath(m_fixture.scenesFolder() + "/cut.zmr"));
    m_xsh = scene->getXsheet();
    TApp::instance()->getCurrentXsheet()->setXsheet(m_xsh);
    const TXshSimpleLevelP bg  = blueDrawing();
    const TXshSimpleLevelP vec = blueDrawing(PLI_XSHLEVEL);
    for (int r = 0; r < frames; ++r) {
      m_xsh->setCell(r, 0, TXshCell(bg.getPointer(), TFrameId(1)));
      m_xsh->setCell(r, 1, TXshCell(vec.getPointer(), TFrameId(1)));
    }
    // The camera covers the middle 100 x 50 pixels of the drawing.
    camera()->setSize(TDimensionD(1, 0.5));
    camera()->setRes(TDimension(100, 50));
  }

private slots:
  void initTestCase() {
    QVERIFY(m_fixture.setUp());
    initImageIo();
  }
  void init() {
    RkGui::ScriptedAnswers::clear();
    freshScene(10);
  }

  void framesAsText_data() {
    QTest::addColumn<QList<int>>("frames");
    QTest::addColumn<QString>("text");
    QTest::newRow("runs and pairs") << QList<int>{0, 1, 2, 4, 6, 7} << "1-3, 5, 7, 8";
    QTest::newRow("empty") << QList<int>{} << "";
    QTest::newRow("one") << QList<int>{4} << "5";
    QTest::newRow("two apart") << QList<int>{0, 9} << "1, 10";
    QTest::newRow("one run") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << "1-10";
    QTest::newRow("run at the end") << QList<int>{0, 5, 6, 7} << "1, 6-8";
  }
  void framesAsText() {
    QFETCH(QList<int>, frames);
    QTEST(framesToString(frames), "text");
  }

  // The image has the drawing's size and resolution; the veil follows the
  // background opacity; the camera frame is drawn where the camera looks.
  void imageOfTheDrawing_data() {
    QTest::addColumn<double>("opacity");
    QTest::addColumn<QColor>("corner");
    QTest::newRow("drawing untouched") << 1.0 << QColor(0, 0, 255);
    QTest::newRow("half veiled") << 0.5 << QColor(128, 128, 255);
    QTest::newRow("covered") << 0.0 << QColor(255, 255, 255);
  }
  void imageOfTheDrawing() {
    QFETCH(double, opacity);
    QFETCH(QColor, corner);
    ExportCameraTrackInfo info = plainInfo(0);
    info.bgOpacity             = opacity;
    info.cameraRectFrames      = {0};
    const QImage img           = ExportCameraTrackPopup::generateCameraTrackImg(info);
    QCOMPARE(img.size(), QSize(200, 150));
    QCOMPARE(img.dotsPerMeterX(), qRound(100 / 0.0254));
    const QColor seen = img.pixelColor(5, 5);
    QVERIFY2(qAbs(seen.red() - corner.red()) <= 2 && qAbs(seen.green() - corner.green()) <= 2 &&
                 seen.blue() == corner.blue(),
             qPrintable(seen.name()));
    // The left edge of the camera frame, halfway down.
    const QColor edge = img.pixelColor(50, 75);
    QVERIFY2(edge.red() > 200 && edge.green() < 60, qPrintable(edge.name()));
  }

  void columnsWithoutAnImage_data() {
    QTest::addColumn<int>("column");
    QTest::newRow("vector drawing") << 1;
    QTest::newRow("empty column") << 2;
    QTest::newRow("no column") << -1;
  }
  void columnsWithoutAnImage() {
    QFETCH(int, column);
    QVERIFY(ExportCameraTrackPopup::generateCameraTrackImg(plainInfo(column)).isNull());
  }

  // Frames outside the scene draw nothing. A camera frame of no width gives
  // its label no direction to move in, while a glyph reaching left of the
  // label's origin keeps the label's box on the frame: the image still comes.
  void degenerateFrames_data() {
    QTest::addColumn<int>("resX");
    QTest::addColumn<QList<int>>("frames");
    QTest::addColumn<bool>("italic");
    QTest::newRow("frames past the end") << 100 << QList<int>{-1, 10, 11} << false;
    QTest::newRow("no width, upright label") << 1 << QList<int>{0, 3} << false;
    QTest::newRow("no width, label reaching left") << 1 << QList<int>{3} << true;
  }
  void degenerateFrames() {
    QFETCH(int, resX);
    QFETCH(QList<int>, frames);
    QFETCH(bool, italic);
    camera()->setRes(TDimension(resX, 50));
    camera()->setSize(TDimensionD(resX / 100.0, 0.5));
    ExportCameraTrackInfo info = plainInfo(0);
    info.font                  = QFont("DejaVu Serif");
    info.font.setItalic(italic);
    info.font.setPixelSize(30);
    // The italic "4" of this font starts left of its origin.
    if (italic) QVERIFY(QFontMetricsF(info.font).boundingRect("4").x() < 0);
    info.cameraRectFrames   = QSet<int>(frames.begin(), frames.end());
    info.lineCenter         = true;
    info.graduationInterval = 1;
    info.numbersOnLine      = true;
    QCOMPARE(ExportCameraTrackPopup::generateCameraTrackImg(info).size(), QSize(200, 150));
  }

  void fileTypes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("result");
    QTest::newRow("tif kept") << "a.tif" << "a.tif";
    QTest::newRow("jpeg kept") << "a.jpeg" << "a.jpeg";
    QTest::newRow("no type becomes tif") << "a" << "a.tif";
    QTest::newRow("gif refused") << "a.gif" << "";
    QTest::newRow("capitals refused") << "a.PNG" << "";
  }
  void fileTypes() {
    QFETCH(QString, name);
    QFETCH(QString, result);
    const QString folder = m_fixture.dir.path();
    const TFilePath fp = ExportCameraTrackPopup::checkedExportPath(TFilePath(folder + "/" + name));
    QCOMPARE(fp.isEmpty() ? QString() : QFileInfo(fp.getQString()).fileName(), result);
    const QStringList warned = RkGui::ScriptedAnswers::popupTexts();
    if (result.isEmpty())
      QCOMPARE(warned, (QStringList{"Please specify one of the following file formats; jpg, "
                                    "jpeg, bmp, png, and tif"}));
    else
      QVERIFY(warned.isEmpty());
  }

  // A typed name without a listed type gets ".jpg" from the file dialog and
  // is written as a JPEG of the drawing's size.
  void exportWritesTheImage_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("png") << "track.png" << "track.png" << QByteArray("png");
    QTest::newRow("no type") << "track" << "track.jpg" << QByteArray("jpeg");
    QTest::newRow("tif") << "track.tif" << "track.tif" << QByteArray("tiff");
  }
  void exportWritesTheImage() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    const QString folder = m_fixture.dir.filePath("tracks_" + typed);
    QDir().mkpath(folder);
    ExportCameraTrackPopup popup;
    popup.show();
    RkGui::ScriptedAnswers::pushText(folder + "/" + typed);
    popup.onExport();
    QImageReader reader(folder + "/" + written);
    QTEST(reader.format(), "format");
    QCOMPARE(reader.size(), QSize(200, 150));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{written});
    popup.hide();
  }

  void optionsKeptAcrossRuns() {
    {
      ExportCameraTrackPopup popup;
      popup.show();
      popup.findChild<RkGui::ColorField *>("CameraTrackLineColor")
          ->setColor(TPixel32(0, 128, 0));
      auto *corner = popup.findChild<QComboBox *>("CameraTrackNumberAt");
      corner->setCurrentIndex(corner->findData(int(Qt::BottomRightCorner)));
      popup.findChild<QLineEdit *>("CameraTrackRectFrames")->setText("3,7");
      popup.close();
    }
    ExportCameraTrackPopup popup;
    popup.show();
    ExportCameraTrackInfo info;
    popup.getInfoFromUI(info);
    QCOMPARE(info.columnId, 0);
    QCOMPARE(info.lineColor, QColor(0, 128, 0));
    QCOMPARE(info.numberAt, Qt::BottomRightCorner);
    QVERIFY(info.cameraRectFrames.isEmpty());
    popup.close();
    // Back to the defaults for the shot.
    popup.findChild<RkGui::ColorField *>("CameraTrackLineColor")->setColor(TPixel32(255, 0, 0));
    auto *corner = popup.findChild<QComboBox *>("CameraTrackNumberAt");
    corner->setCurrentIndex(0);
    popup.close();
  }

  void shownWithItsPreview() {
    // A camera that moves right over the scene, keyed at both ends.
    TStageObject *cam =
        m_xsh->getStageObject(m_xsh->getStageObjectTree()->getCurrentCameraId());
    cam->setKeyframeWithoutUndo(0);
    cam->setKeyframeWithoutUndo(9);
    ExportCameraTrackPopup popup;
    popup.show();
    popup.resize(1000, 650);
    const QImage shot = shootShownWindow(&popup, QDir(m_fixture.dir.path()), "cameratrack.png");
    QVERIFY(!shot.isNull());
    auto *combo = popup.findChild<QComboBox *>("CameraTrackTargetColumn");
    QCOMPARE(combo->count(), 1);
    QCOMPARE(combo->itemText(0), QString("Col 1 (bg)"));
    QCOMPARE(popup.previewPane()->pixmap().size(), QSize(200, 150));
    // The preview shows the veiled blue drawing.
    const QRect pane(popup.previewPane()->mapTo(&popup, QPoint()),
                     popup.previewPane()->size());
    const QColor inside = shot.pixelColor(pane.topLeft() + QPoint(3, 3));
    QVERIFY2(inside.blue() > 200 && inside.red() > 100 && inside.red() < 160,
             qPrintable(inside.name()));
  }
};

QTEST_MAIN(TestExportCameraTrack)
#include "tst_gl_exportcameratrack.moc"
