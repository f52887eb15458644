// The histogram of the shown image: exact counts per channel of a known
// raster (colours read through their opacity, no colour for a pixel of no
// alpha), Kravo rasters counted through their palette, the level under the
// mouse, and the view's window following the image while open.

#include "histogrampopup.h"
#include "imageviewer.h"
#include "tenv.h"
#include "timage.h"
#include "tpalette.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Bottom row red, green, blue; top row half-transparent white (stored
// premultiplied), transparent, opaque grey 100.
TRasterImageP knownImage() {
  TRaster32P ras(3, 2);
  TPixel32 *bottom = ras->pixels(0), *top = ras->pixels(1);
  bottom[0] = TPixel32(255, 0, 0), bottom[1] = TPixel32(0, 255, 0), bottom[2] = TPixel32(0, 0, 255);
  top[0] = TPixel32(128, 128, 128, 128), top[1] = TPixel32::Transparent;
  top[2] = TPixel32(100, 100, 100);
  return TRasterImageP(new TRasterImage(ras));
}

typedef QMap<int, int> LevelCounts;  // level -> count; every other level 0

}  // namespace

Q_DECLARE_METATYPE(LevelCounts)

class TestHistogram : public QObject {
  Q_OBJECT

  QTemporaryDir m_profile;

  static void compareCounts(const HistogramView::Counts &counts, const LevelCounts &expected) {
    for (int level = 0; level < 256; ++level)
      QVERIFY2(counts[level] == expected.value(level, 0),
               qPrintable(QString("level %1: %2, expected %3")
                              .arg(level)
                              .arg(counts[level])
                              .arg(expected.value(level, 0))));
  }

private slots:
  void initTestCase() {
    QVERIFY(m_profile.isValid());
    TEnv::setProfileDir(m_profile.path());
  }
  void cleanupTestCase() { TEnv::setProfileDir(QString()); }

  void countsPerChannel_data() {
    QTest::addColumn<int>("channel");
    QTest::addColumn<LevelCounts>("expected");
    QTest::newRow("rgb") << int(HistogramView::RGB)
                         << LevelCounts{{0, 6}, {255, 6}, {100, 3}};
    QTest::newRow("red") << int(HistogramView::Red) << LevelCounts{{255, 2}, {0, 2}, {100, 1}};
    QTest::newRow("green") << int(HistogramView::Green)
                           << LevelCounts{{255, 2}, {0, 2}, {100, 1}};
    QTest::newRow("blue") << int(HistogramView::Blue) << LevelCounts{{255, 2}, {0, 2}, {100, 1}};
    QTest::newRow("alpha") << int(HistogramView::Alpha)
                           << LevelCounts{{255, 4}, {128, 1}, {0, 1}};
  }
  void countsPerChannel() {
    QFETCH(int, channel);
    QFETCH(LevelCounts, expected);
    HistogramPopup popup;
    popup.setImage(knownImage());
    compareCounts(popup.getView()->getCounts(channel), expected);
  }

  // A Kravo raster is counted in the colours its palette gives it.
  void kravoThroughPalette() {
    TPalette *palette = new TPalette;
    const int red     = palette->addStyle(TPixel32(255, 0, 0));
    TRasterCM32P ras(4, 2);
    ras->fill(TPixelCM32(red, 0, 0));  // all ink
    ras->pixels(1)[3] = TPixelCM32(0, 0, 255);  // no ink, no paint
    TKravoImageP image(new TKravoImage(ras, ras->getBounds()));
    image->setPalette(palette);
    HistogramPopup popup;
    popup.setImage(image);
    compareCounts(popup.getView()->getCounts(HistogramView::Red), {{255, 7}});
    compareCounts(popup.getView()->getCounts(HistogramView::Green), {{0, 7}});
    compareCounts(popup.getView()->getCounts(HistogramView::Alpha), {{255, 7}, {0, 1}});
  }

  // The channel chosen and the level under the mouse give the value shown.
  void valueUnderMouse() {
    HistogramPopup popup;
    popup.resize(400, 300);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    popup.setImage(knownImage());
    popup.getChannelCombo()->setCurrentIndex(HistogramView::Alpha);
    QCOMPARE(popup.getView()->getChannel(), int(HistogramView::Alpha));
    HistogramView *view = popup.getView();
    QPoint at;
    for (int x = 0; x < view->width(); ++x)
      if (view->levelAt(QPoint(x, 10)) == 255) {
        at = QPoint(x, 10);
        break;
      }
    QVERIFY(!at.isNull());
    QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QCOMPARE(view->getHoveredLevel(), 255);
    QCOMPARE(popup.getValueText(), QString("Level: 255  Count: 4"));
    popup.getChannelCombo()->setCurrentIndex(HistogramView::Red);
    QCOMPARE(popup.getValueText(), QString("Level: 255  Count: 2"));
  }

  // The viewer's histogram window: none when built without one; once open
  // it counts the source image when given and follows every new image.
  void viewerHistogram() {
    ImageViewer without(nullptr, nullptr, false);
    without.showHistogram();
    QVERIFY(!without.getHistogramPopup());

    ImageViewer viewer(nullptr, nullptr, true);
    TRaster32P shown(2, 1);
    shown->fill(TPixel32(0, 0, 255));
    viewer.setImage(TRasterImageP(new TRasterImage(shown)), knownImage());
    viewer.showHistogram();
    HistogramPopup *popup = viewer.getHistogramPopup();
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->windowTitle(), QString("Histogram"));
    compareCounts(popup->getView()->getCounts(HistogramView::Red), {{255, 2}, {0, 2}, {100, 1}});
    viewer.setImage(TRasterImageP(new TRasterImage(shown)));
    compareCounts(popup->getView()->getCounts(HistogramView::Blue), {{255, 2}});
  }
};

QTEST_MAIN(TestHistogram)
#include "tst_histogram.moc"
