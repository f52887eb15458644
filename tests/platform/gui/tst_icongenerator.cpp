// Icons of level frames and scene files, made on worker threads.

#include "icongenerator.h"
#include "iconutils.h"
#include "kravoscene.h"
#include "preferences.h"
#include "rasterconvert.h"
#include "tpalette.h"
#include "trop.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

TXshSimpleLevelP rasterLevel(const TPixel32 &color) {
  TXshSimpleLevelP sl(new TXshSimpleLevel(L"R"));
  sl->setType(OVL_XSHLEVEL);
  TRaster32P ras(40, 30);
  ras->fill(color);
  sl->setFrame(TFrameId(1), TRasterImageP(TRasterP(ras)));
  return sl;
}

// A frame much larger than its icon, on white paper (transparent for a
// colour-mapped one): a vertical line one pixel wide at x = 400 from y = 100
// to 800, and a block of colour over x 800 ... 999, y 300 ... 599.
const int LargeWidth = 1200, LargeHeight = 900;

TImageP drawnLargeFrame(const QString &kind, const TPaletteP &palette) {
  const auto draw = [](auto ras, auto paper, auto line, auto block) {
    ras->fill(paper);
    for (int y = 100; y <= 800; ++y) ras->pixels(y)[400] = line;
    for (int y = 300; y < 600; ++y)
      for (int x = 800; x < 1000; ++x) ras->pixels(y)[x] = block;
    return ras;
  };
  if (kind == "grey")
    return TRasterImageP(TRasterP(draw(TRasterGR8P(LargeWidth, LargeHeight), TPixelGR8(255),
                                       TPixelGR8(0), TPixelGR8(90))));
  if (kind == "32-bit")
    return TRasterImageP(TRasterP(draw(TRaster32P(LargeWidth, LargeHeight), TPixel32::White,
                                       TPixel32::Black, TPixel32(200, 30, 60, 255))));
  const int block = palette->addStyle(TPixel32(200, 30, 60, 255));
  TRasterCM32P ras = draw(TRasterCM32P(LargeWidth, LargeHeight), TPixelCM32(),
                          TPixelCM32(1, 0, 0), TPixelCM32(0, block, 255));
  TKravoImageP image(new TKravoImage(ras, ras->getBounds()));
  image->setPalette(palette.getPointer());
  return image;
}

// The icon of a frame as its whole picture smoothly scaled gives it.
QImage fullyScaledIcon(const TImageP &frame, const TDimension &size) {
  QImage picture;
  if (TKravoImageP ki = frame) {
    TRaster32P colors(ki->getRaster()->getSize());
    TRop::convert(colors, ki->getRaster(), ki->getPalette());
    picture = RasterConvert::toQImage(colors);
  } else
    picture = RasterConvert::toQImage(TRasterImageP(frame)->getRaster());
  const QImage scaled =
      picture.scaled(size.lx, size.ly, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QImage icon(size.lx, size.ly, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::white);
  QPainter painter(&icon);
  painter.drawImage((size.lx - scaled.width()) / 2, (size.ly - scaled.height()) / 2, scaled);
  return icon;
}

// The largest difference of a channel between two pictures, and where.
QString largestDifference(const QImage &a, const QImage &b) {
  int largest = 0;
  QPoint at;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
      const int d = std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                              std::abs(p.blue() - q.blue())});
      if (d > largest) largest = d, at = QPoint(x, y);
    }
  return QString("%1 at %2, %3: %4 for %5")
      .arg(largest)
      .arg(at.x())
      .arg(at.y())
      .arg(a.pixelColor(at).name(), b.pixelColor(at).name());
}

QColor centreOf(const QPixmap &pixmap) {
  const QImage image = pixmap.toImage();
  return image.pixelColor(image.width() / 2, image.height() / 2);
}

}  // namespace

class IconGeneratorTest : public QObject {
  Q_OBJECT

  IconGenerator *generator() { return IconGenerator::instance(); }

private slots:
  void init() {
    generator()->clearRequests();
    generator()->clearSceneIcons();
  }

  // The first call answers at once with nothing and leaves the work to a
  // worker; the icon is kept once the GUI thread hears of it.
  void levelIconArrivesLater() {
    TXshSimpleLevelP sl = rasterLevel(TPixel32::Red);
    QSignalSpy ready(generator(), &IconGenerator::iconGenerated);
    QThread *guiThread = QThread::currentThread();
    QThread *heardOn   = nullptr;
    QObject listener;  // the generator outlives this test; the listener must not
    connect(generator(), &IconGenerator::iconGenerated, &listener,
            [&]() { heardOn = QThread::currentThread(); });
    QVERIFY(generator()->getIcon(sl.getPointer(), TFrameId(1)).isNull());
    QCOMPARE(generator()->getPendingCount(), 1);
    QTRY_VERIFY(!generator()->getIcon(sl.getPointer(), TFrameId(1)).isNull());
    QCOMPARE(ready.count(), 1);
    QCOMPARE(heardOn, guiThread);
    QCOMPARE(generator()->getPendingCount(), 0);
    const QPixmap icon = generator()->getIcon(sl.getPointer(), TFrameId(1));
    const TDimension size = IconGenerator::getSceneIconSize();
    QCOMPARE(icon.size(), QSize(size.lx, size.ly));
    QCOMPARE(centreOf(icon), QColor(Qt::red));
    generator()->remove(sl.getPointer(), TFrameId(1));
  }

  // A level made after another was freed often takes its memory: it must
  // still get icons of its own drawings.
  void aLaterLevelNeverShowsAnEarlierOnesIcon() {
    {
      TXshSimpleLevelP gone = rasterLevel(TPixel32::Red);
      generator()->getIcon(gone.getPointer(), TFrameId(1));
      QTRY_VERIFY(!generator()->getIcon(gone.getPointer(), TFrameId(1)).isNull());
    }
    TXshSimpleLevelP sl = rasterLevel(TPixel32::Green);
    generator()->getIcon(sl.getPointer(), TFrameId(1));
    QTRY_VERIFY(!generator()->getIcon(sl.getPointer(), TFrameId(1)).isNull());
    QCOMPARE(centreOf(generator()->getIcon(sl.getPointer(), TFrameId(1))), QColor(Qt::green));
    generator()->remove(sl.getPointer(), TFrameId(1));
  }

  // Level-strip icons take the preference's size; frames without an image
  // and levels without drawings give none.
  void filmStripSizeAndRefusals() {
    Preferences::instance()->setValue(iconSize, QSize(64, 48), false);
    TXshSimpleLevelP sl = rasterLevel(TPixel32::Blue);
    generator()->getIcon(sl.getPointer(), TFrameId(1), true);
    QTRY_VERIFY(!generator()->getIcon(sl.getPointer(), TFrameId(1), true).isNull());
    QCOMPARE(generator()->getIcon(sl.getPointer(), TFrameId(1), true).size(), QSize(64, 48));
    QVERIFY(generator()->getIcon(sl.getPointer(), TFrameId(7)).isNull());
    QVERIFY(generator()->getIcon(nullptr, TFrameId(1)).isNull());
    QCOMPARE(generator()->getPendingCount(), 0);
    generator()->remove(sl.getPointer(), TFrameId(1));
  }

  // A vector drawing is drawn in its palette's colours on white.
  void vectorDrawing() {
    TXshSimpleLevelP sl(new TXshSimpleLevel(L"V"));
    sl->setType(PLI_XSHLEVEL);
    TPaletteP palette(new TPalette);
    const int green = palette->addStyle(TPixel32::Green);
    sl->setPalette(palette.getPointer());
    TVectorImageP drawing(new TVectorImage);
    TStroke *stroke = new TStroke({TThickPoint(-50, 0, 8), TThickPoint(0, 0, 8), TThickPoint(50, 0, 8)});
    stroke->setStyle(green);
    drawing->addStroke(stroke);
    drawing->setPalette(palette.getPointer());
    sl->setFrame(TFrameId(1), drawing);
    generator()->getIcon(sl.getPointer(), TFrameId(1));
    QTRY_VERIFY(!generator()->getIcon(sl.getPointer(), TFrameId(1)).isNull());
    const QImage icon = generator()->getIcon(sl.getPointer(), TFrameId(1)).toImage();
    QCOMPARE(icon.pixelColor(icon.width() / 2, icon.height() / 2), QColor(Qt::green));
    QCOMPARE(icon.pixelColor(icon.width() / 2, 2), QColor(Qt::white));
    generator()->remove(sl.getPointer(), TFrameId(1));
  }

  // The icon of a frame much larger than it shows its thin line and its
  // colours as the whole picture smoothly scaled would, at the same place.
  void largeFrame_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("grey") << "grey";
    QTest::newRow("32-bit") << "32-bit";
    QTest::newRow("colour-mapped") << "colour-mapped";
  }

  void largeFrame() {
    QFETCH(QString, kind);
    TPaletteP palette(new TPalette);
    const TImageP frame = drawnLargeFrame(kind, palette);
    TXshSimpleLevelP sl(new TXshSimpleLevel(L"L"));
    sl->setType(TKravoImageP(frame) ? KVX_XSHLEVEL : OVL_XSHLEVEL);
    if (TKravoImageP(frame)) sl->setPalette(palette.getPointer());
    sl->setFrame(TFrameId(1), frame);
    generator()->getIcon(sl.getPointer(), TFrameId(1));
    QTRY_VERIFY(!generator()->getIcon(sl.getPointer(), TFrameId(1)).isNull());
    const QImage icon = generator()->getIcon(sl.getPointer(), TFrameId(1)).toImage();
    const TDimension size = IconGenerator::getSceneIconSize();
    QCOMPARE(icon.size(), QSize(size.lx, size.ly));

    // The frame fills the icon (same proportions): 15 pixels to one.
    const int lineX = 400 / 15;
    for (int y = 120 / 15; y <= 780 / 15; ++y) {
      int darkest = 255;
      for (int x = lineX - 1; x <= lineX + 1; ++x)
        darkest = std::min(darkest, qGray(icon.pixel(x, size.ly - 1 - y)));
      QVERIFY2(darkest < 245, qPrintable(QString("row %1: %2").arg(y).arg(darkest)));
    }
    QCOMPARE(QColor(icon.pixel(lineX, 2)), QColor(Qt::white));
    const QColor block = icon.pixelColor(900 / 15, size.ly - 1 - 450 / 15);
    QCOMPARE(block, kind == "grey" ? QColor(90, 90, 90) : QColor(200, 30, 60));
    const QString difference = largestDifference(icon, fullyScaledIcon(frame, size));
    QVERIFY2(difference.section(' ', 0, 0).toInt() <= 12, qPrintable(difference));
    generator()->remove(sl.getPointer(), TFrameId(1));
  }

  // On demand nothing is made; an invalidated icon is made again while the
  // old one is still answered.
  void onDemandAndInvalidate() {
    TXshSimpleLevelP sl = rasterLevel(TPixel32::Red);
    QVERIFY(generator()->getIcon(sl.getPointer(), TFrameId(1), false, true).isNull());
    QCOMPARE(generator()->getPendingCount(), 0);

    generator()->getIcon(sl.getPointer(), TFrameId(1));
    QTRY_VERIFY(!generator()->getIcon(sl.getPointer(), TFrameId(1), false, true).isNull());

    TRaster32P blue(40, 30);
    blue->fill(TPixel32::Blue);
    sl->setFrame(TFrameId(1), TRasterImageP(TRasterP(blue)));
    generator()->invalidate(sl.getPointer(), TFrameId(1));
    QCOMPARE(centreOf(generator()->getIcon(sl.getPointer(), TFrameId(1))), QColor(Qt::red));
    QTRY_COMPARE(centreOf(generator()->getIcon(sl.getPointer(), TFrameId(1))), QColor(Qt::blue));

    generator()->remove(sl.getPointer(), TFrameId(1));
    QVERIFY(generator()->getIcon(sl.getPointer(), TFrameId(1), false, true).isNull());
  }

  // A scene's icon is the picture saved beside it; a missing one stays null.
  void sceneIcon() {
    QTemporaryDir dir;
    const TFilePath scenePath = TFilePath(dir.path()) + "shot.zmr";
    const TFilePath iconPath  = KravoScene::getIconPath(scenePath);
    QVERIFY(QDir().mkpath(iconPath.getParentDir().getQString()));
    QImage picture(16, 9, QImage::Format_ARGB32);
    picture.fill(Qt::yellow);
    QVERIFY(picture.save(iconPath.getQString()));

    QVERIFY(generator()->getIcon(scenePath).isNull());
    QTRY_VERIFY(!generator()->getIcon(scenePath).isNull());
    QCOMPARE(centreOf(generator()->getIcon(scenePath)), QColor(Qt::yellow));

    const TFilePath missing = TFilePath(dir.path()) + "none.zmr";
    generator()->getIcon(missing);
    QTRY_COMPARE(generator()->getPendingCount(), 0);
    QVERIFY(generator()->getIcon(missing).isNull());
    QCOMPARE(generator()->getPendingCount(), 0);
  }

  // The picture helpers keep the aspect ratio inside the size asked for,
  // filling the rest.
  void pictureHelpers() {
    QTemporaryDir dir;
    const QString svg = dir.filePath("wide_icon.svg");
    QFile file(svg);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
               "<rect width='40' height='20' fill='#ff0000'/></svg>");
    file.close();

    QImage fitted = svgToPixmap(svg, QSize(40, 40), Qt::KeepAspectRatio, Qt::transparent).toImage();
    QCOMPARE(fitted.size(), QSize(40, 40));
    QCOMPARE(fitted.pixelColor(20, 20), QColor(Qt::red));
    QCOMPARE(fitted.pixelColor(20, 2).alpha(), 0);
    QCOMPARE(svgToPixmap(svg).size(), QSize(40, 20));
    QVERIFY(svgToPixmap(dir.filePath("none.svg")).isNull());

    ThemeManager::getInstance()->buildIconPathsMap(dir.path());
    QPixmap icon = generateIconPixmap("wide_icon", 1.0, QSize(20, 20), Qt::KeepAspectRatio, true);
    QCOMPARE(icon.size(), QSize(20, 20));
    QCOMPARE(icon.toImage().pixelColor(10, 10), QColor(Qt::red));
    QVERIFY(generateIconPixmap("no_such_icon").isNull());

    QPixmap source(30, 10);
    source.fill(Qt::blue);
    const QImage boxed = scalePixmapKeepingAspectRatio(source, QSize(30, 30), Qt::transparent).toImage();
    QCOMPARE(boxed.size(), QSize(30, 30));
    QCOMPARE(boxed.pixelColor(15, 15), QColor(Qt::blue));
    QCOMPARE(boxed.pixelColor(15, 2).alpha(), 0);
  }
};

QTEST_MAIN(IconGeneratorTest)
#include "tst_icongenerator.moc"
