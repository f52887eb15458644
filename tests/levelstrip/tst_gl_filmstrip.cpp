// The level strip on a real display, with levels read back from files the
// level writers made: a vector "pli" level, a colour-mapped "wbn" level and a
// PNG sequence. Frame k of each draws one dark stripe at its own place (the
// k-th of four), so each cell shows that frame's drawing and no other one's.
// Until an icon is made the cell shows the pink "no icon" placeholder; the
// labels are painted under the icons.

#include "cellfixture.h"

#include "filmstrip.h"
#include "filmstripselection.h"

#include "fullscreenwidget.h"
#include "icongenerator.h"
#include "sceneviewer.h"
#include "texception.h"
#include "tframehandle.h"
#include "tiio.h"
#include "timage.h"
#include "tpalette.h"
#include "tstroke.h"
#include "txshleveltypes.h"
#include "txshlevelhandle.h"
#include "txshsimplelevel.h"

#include <QDir>
#include <QImage>
#include <QScrollArea>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <vector>

namespace {

// Pictures are 160 x 120, like the 80 x 60 icons: stripe i (0..3) covers
// x 40i + 5 .. 40i + 35 over the middle half of the height.
const int kPictureW = 160, kPictureH = 120;

TImageP rasterFrame(int stripe) {
  TRaster32P ras(kPictureW, kPictureH);
  ras->fill(TPixel32::White);
  for (int y = 30; y < 90; ++y)
    for (int x = 40 * stripe + 5; x < 40 * stripe + 35; ++x) ras->pixels(y)[x] = TPixel32(200, 0, 0);
  TRasterImageP image(new TRasterImage(ras));
  image->setDpi(120, 120);
  return image;
}

TImageP colourMappedFrame(int stripe) {
  TRasterCM32P ras(kPictureW, kPictureH);
  ras->fill(TPixelCM32());
  for (int y = 30; y < 90; ++y)
    for (int x = 40 * stripe + 5; x < 40 * stripe + 35; ++x) ras->pixels(y)[x] = TPixelCM32(1, 0, 0);
  TKravoImageP image(ras, ras->getBounds());
  image->setDpi(120, 120);
  return image;
}

// The same layout in stage units centred on the origin: a thin outline of the
// picture's box, and the stripe as one thick stroke.
TImageP vectorFrame(int stripe) {
  TVectorImageP image(new TVectorImage);
  auto addStroke = [&](std::vector<TThickPoint> points) {
    TStroke *stroke = new TStroke(points);
    stroke->setStyle(1);
    image->addStroke(stroke);
  };
  const double x0 = -kPictureW / 2.0, y0 = -kPictureH / 2.0;
  const double x1 = kPictureW / 2.0, y1 = kPictureH / 2.0;
  addStroke({TThickPoint(x0, y0, 0.5), TThickPoint(0, y0, 0.5), TThickPoint(x1, y0, 0.5)});
  addStroke({TThickPoint(x0, y1, 0.5), TThickPoint(0, y1, 0.5), TThickPoint(x1, y1, 0.5)});
  const double cx = x0 + 40 * stripe + 20;
  addStroke({TThickPoint(cx, -30, 24), TThickPoint(cx, 0, 24), TThickPoint(cx, 30, 24)});
  return image;
}

struct LevelCase {
  int type;
  QString file;
  std::vector<TFrameId> fids;  // frame k of the list draws stripe k
  TImageP (*frame)(int stripe);
};

}  // namespace

class GlFilmstripTest : public QObject {
  Q_OBJECT

  CellFixture f;
  QTemporaryDir m_files;
  std::unique_ptr<QScrollArea> m_area;
  FilmstripFrames *m_frames = nullptr;

  // Writes the level through the level writers, then reads it into a new
  // level as a load does.
  TXshSimpleLevelP writeAndRead(const LevelCase &c) {
    const TFilePath path(m_files.filePath(c.file));
    {
      TXshSimpleLevelP written(new TXshSimpleLevel(L"W"));
      written->setType(c.type);
      written->setPalette(new TPalette);
      for (size_t k = 0; k < c.fids.size(); ++k) written->setFrame(c.fids[k], c.frame(int(k)));
      written->setPath(path);
      try {
        written->save(path, TFilePath(), true);
      } catch (const TException &e) {
        qWarning() << "writing" << c.file << QString::fromStdWString(e.getMessage());
        return TXshSimpleLevelP();
      }
    }
    TXshSimpleLevelP level(new TXshSimpleLevel(L"A"));
    level->setType(c.type);
    level->setPath(path);
    level->load();
    return level;
  }

  void makeStrip(int cells) {
    m_area.reset(new QScrollArea());
    m_frames = new FilmstripFrames(m_area.get());
    m_area->setWidget(m_frames);
    m_area->resize(m_frames->getIconSize().width() + 40,
                   cells * (m_frames->getIconSize().height() + 26));
    m_frames->setOrientation(true);
  }

  // The centre of stripe i in the icon of cell `index`, in strip coordinates.
  QPoint stripeCentre(int index, int stripe) const {
    return QPoint(7 + 20 * stripe + 10, m_frames->index2y(index) + 8 + 30);
  }

  // The stripe: black ink or dark red paint. Elsewhere the icon is white
  // paper (the pink placeholder is neither).
  static bool dark(const QColor &c) { return c.green() < 60 && c.blue() < 60; }
  static bool light(const QColor &c) { return c.red() > 230 && c.green() > 230 && c.blue() > 230; }

  // Each cell shows its own frame's stripe and none of the others.
  QString wrongMarks(const QImage &image, int frames) const {
    QStringList wrong;
    for (int k = 0; k < frames; ++k)
      for (int stripe = 0; stripe < 4; ++stripe) {
        const QColor c = image.pixelColor(stripeCentre(k, stripe));
        if (stripe == k ? !dark(c) : !light(c))
          wrong << QString("cell %1 stripe %2: %3").arg(k).arg(stripe).arg(c.name());
      }
    return wrong.join("; ");
  }

  // Light label pixels in the strip under the icon of cell `index`.
  bool hasLabel(const QImage &image, int index) const {
    const QSize icon = m_frames->getIconSize();
    const int top    = m_frames->index2y(index) + 8 + icon.height() + 1;
    for (int y = top; y < top + 14 && y < image.height(); ++y)
      for (int x = 2; x < icon.width() + 12; ++x)
        if (qGray(image.pixel(x, y)) > 150) return true;
    return false;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_files.isValid());
    initImageIo();
    f.initProgram();
  }
  void init() {
    f.newScene();
    TApp::instance()->getCurrentFrame()->setFrame(0);
  }
  void cleanup() {
    m_area.reset();
    m_frames = nullptr;
    TApp::instance()->getCurrentSelection()->setSelection(nullptr);
    TApp::instance()->getCurrentLevel()->setLevel(nullptr);
    TApp::instance()->getCurrentFrame()->setFrame(0);
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  void eachCellShowsItsDrawing_data() {
    QTest::addColumn<int>("which");
    QTest::newRow("pli") << 0;
    QTest::newRow("wbn") << 1;
    QTest::newRow("png") << 2;
  }
  void eachCellShowsItsDrawing() {
    QFETCH(int, which);
    const LevelCase cases[] = {
        {PLI_XSHLEVEL, "vector.pli", {TFrameId(1), TFrameId(2), TFrameId(3), TFrameId(12, 'a')},
         vectorFrame},
        {KVX_XSHLEVEL, "inked.wbn", {TFrameId(1), TFrameId(2), TFrameId(3), TFrameId(4)},
         colourMappedFrame},
        {OVL_XSHLEVEL, "painted..png", {TFrameId(1), TFrameId(2), TFrameId(3), TFrameId(4)},
         rasterFrame},
    };
    const LevelCase &c          = cases[which];
    const TXshSimpleLevelP level = writeAndRead(c);
    QVERIFY(level);
    QCOMPARE(level->getFrameCount(), int(c.fids.size()));
    QVERIFY(level->getFids() == c.fids);

    TApp::instance()->getCurrentLevel()->setLevel(level.getPointer());
    makeStrip(5);

    // Before any icon exists: the placeholder, pink with "no icon" in black.
    const QImage before = m_frames->grab().toImage();
    const QSize icon    = m_frames->getIconSize();
    QCOMPARE(before.pixelColor(8, 9), QColor(255, 200, 200));
    bool blackText = false;
    for (int y = 8; y < 8 + icon.height() && !blackText; ++y)
      for (int x = 7; x < 7 + icon.width(); ++x)
        if (qGray(before.pixel(x, y)) < 60) {
          blackText = true;
          break;
        }
    QVERIFY2(blackText, "no \"no icon\" text");
    before.save(QDir(QCoreApplication::applicationDirPath()).filePath(QString("filmstrip_noicon_%1.png").arg(which)));

    m_area->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_area.get()));
    // The icons are made off the GUI thread and arrive later.
    QImage after;
    const QString shot = QDir(QCoreApplication::applicationDirPath()).filePath(QString("filmstrip_icons_%1.png").arg(which));
    QTRY_COMPARE_WITH_TIMEOUT((after = m_frames->grab().toImage(), after.save(shot),
                               wrongMarks(after, int(c.fids.size()))),
                              QString(), 15000);
    for (int k = 0; k < int(c.fids.size()); ++k)
      QVERIFY2(hasLabel(after, k), qPrintable(QString("no label under cell %1").arg(k)));
    // The empty cell after the last frame has no icon and no label.
    const int empty = int(c.fids.size());
    QCOMPARE(after.pixelColor(stripeCentre(empty, 1)), QColor(Qt::black));
    QVERIFY(!hasLabel(after, empty));
  }

  // Selected and current frames of an edited level get a red outline.
  void selectedFramesOutlined() {
    const LevelCase c{OVL_XSHLEVEL, "outlined..png", {TFrameId(1), TFrameId(2), TFrameId(3)},
                      rasterFrame};
    const TXshSimpleLevelP level = writeAndRead(c);
    QVERIFY(level);
    TApp::instance()->getCurrentLevel()->setLevel(level.getPointer());
    makeStrip(4);
    m_area->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_area.get()));
    TApp::instance()->getCurrentFrame()->setFid(TFrameId(1));
    m_frames->select(2, FilmstripFrames::CTRL_SELECT);
    QImage image;
    QTRY_VERIFY_WITH_TIMEOUT(
        (image = m_frames->grab().toImage(), wrongMarks(image, 3).isEmpty()), 15000);
    image.save(QDir(QCoreApplication::applicationDirPath()).filePath("filmstrip_selected.png"));
    // The outline runs one pixel left of the frame rectangle (x = 1).
    auto outlined = [&](int index) {
      const QColor c = image.pixelColor(1, m_frames->index2y(index) + 30);
      return c.red() > 200 && c.green() < 60 && c.blue() < 60;
    };
    QVERIFY(outlined(0));   // current
    QVERIFY(!outlined(1));  // neither
    QVERIFY(outlined(2));   // selected
  }

  // Pure red pixels inside the icon of cell `index`: the navigator rectangle
  // (the outline of current frames lies outside the icon).
  QRect navigatorBox(const QImage &image, int index) const {
    const QSize icon = m_frames->getIconSize();
    const int top    = m_frames->index2y(index) + 8;
    QRect box;
    for (int y = top; y < top + icon.height(); ++y)
      for (int x = 7; x < 7 + icon.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 240 && c.green() < 30 && c.blue() < 30) box |= QRect(x, y, 1, 1);
      }
    return box;
  }

  // The current frame of a raster level shows, in red, the part of the
  // picture the active viewer shows; a click in the icon pans the viewer so
  // that the rectangle's centre comes under the click.
  void navigatorFollowsTheViewer() {
    const LevelCase c{OVL_XSHLEVEL, "navigated..png", {TFrameId(1), TFrameId(2)}, rasterFrame};
    const TXshSimpleLevelP level = writeAndRead(c);
    QVERIFY(level);
    level->getProperties()->setImageRes(TDimension(kPictureW, kPictureH));
    level->getProperties()->setImageDpi(TPointD(120, 120));
    TApp::instance()->getCurrentLevel()->setLevel(level.getPointer());
    TApp::instance()->getCurrentFrame()->setFid(TFrameId(1));

    std::unique_ptr<ImageUtils::FullScreenWidget> host(new ImageUtils::FullScreenWidget());
    SceneViewer *viewer = new SceneViewer(host.get());
    host->setWidget(viewer);
    host->resize(800, 600);
    {
      host->show();
      const bool exposed = QTest::qWaitForWindowExposed(host.get());
      QVERIFY(exposed);
    }
    // Zoomed in 8 times: the viewer shows about the middle 60 % of the picture.
    viewer->setViewMatrix(TScale(8), SceneViewer::SCENE_VIEWMODE);
    viewer->setViewMatrix(TScale(8), SceneViewer::LEVEL_VIEWMODE);
    TApp::instance()->setActiveViewer(viewer);

    makeStrip(3);
    m_area->move(host->geometry().right() + 20, 0);
    m_area->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_area.get()));
    QImage image;
    QTRY_COMPARE_WITH_TIMEOUT((image = m_frames->grab().toImage(), wrongMarks(image, 2)), QString(),
                              15000);
    image.save(QDir(QCoreApplication::applicationDirPath()).filePath("filmstrip_navigator.png"));
    const QSize icon      = m_frames->getIconSize();
    const QPoint centre(7 + icon.width() / 2, 8 + icon.height() / 2);
    const QRect box = navigatorBox(image, 0);
    QVERIFY2(box.width() > icon.width() / 3 && box.width() < icon.width() - 10,
             qPrintable(QString("box %1 %2").arg(box.width()).arg(box.height())));
    QVERIFY((box.center() - centre).manhattanLength() <= 3);
    QVERIFY(navigatorBox(image, 1).isNull());

    // Panning from the strip: the rectangle's centre follows the click.
    const QPoint click(centre.x() - 12, centre.y() - 8);
    m_frames->execNavigatorPan(click);
    image = m_frames->grab().toImage();
    image.save(QDir(QCoreApplication::applicationDirPath()).filePath("filmstrip_navigator_panned.png"));
    const QRect panned = navigatorBox(image, 0);
    QVERIFY2((panned.center() - click).manhattanLength() <= 3,
             qPrintable(QString("centre %1,%2").arg(panned.center().x()).arg(panned.center().y())));
    QCOMPARE(panned.size(), box.size());

    // Switched off, or with no viewer followed, nothing is drawn.
    m_frames->setNavigator(false);
    QVERIFY(navigatorBox(m_frames->grab().toImage(), 0).isNull());
    m_frames->setNavigator(true);
    TApp::instance()->setActiveViewer(nullptr);
    host.reset();
    QVERIFY(navigatorBox(m_frames->grab().toImage(), 0).isNull());
  }
};

QTEST_MAIN(GlFilmstripTest)
#include "tst_gl_filmstrip.moc"
