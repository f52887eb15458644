// The separation preview: one zoom and pan shared by every pane, its limits,
// and the backgrounds behind the separated lines.

#include "separatecolorspopup.h"

#include "traster.h"

#include <QImage>
#include <QtTest>

#include <cmath>

class TestSeparateSwatch : public QObject {
  Q_OBJECT

  // A white raster with one black pixel at (x, y), rows from the top.
  static TRaster32P marked(int lx, int ly, int x, int y) {
    TRaster32P raster(lx, ly);
    raster->fill(TPixel32::White);
    raster->pixels(ly - 1 - y)[x] = TPixel32::Black;
    return raster;
  }
  static void wheel(SeparateSwatch &swatch, const QPoint &pos, int delta) {
    QWheelEvent event(pos, swatch.mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&swatch, &event);
  }
  static void drag(SeparateSwatch &swatch, const QPoint &pos) {
    QMouseEvent event(QEvent::MouseMove, pos, swatch.mapToGlobal(pos), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&swatch, &event);
  }
  // Where the black pixel of a pane shows, in widget pixels.
  static QPoint blackIn(const QImage &image, const QRect &pane) {
    for (int y = pane.top(); y <= pane.bottom(); ++y)
      for (int x = pane.left(); x <= pane.right(); ++x)
        if (image.pixel(x, y) == qRgb(0, 0, 0)) return QPoint(x, y);
    return QPoint(-1, -1);
  }

private slots:
  void withoutPreviewNothingMoves();
  void keysStepThroughTheZoomTable();
  void keysStopAtTheLimits();
  void wheelKeepsThePointUnderThePointer();
  void dragInOnePanePansThemAll();
  void separatedLinesGetAContrastingBackground_data();
  void separatedLinesGetAContrastingBackground();
};

void TestSeparateSwatch::withoutPreviewNothingMoves() {
  SeparateSwatch swatch;
  swatch.resize(400, 300);
  swatch.show();
  QTest::keyClick(&swatch, Qt::Key_Plus);
  wheel(swatch, QPoint(50, 50), 120);
  QTest::mousePress(&swatch, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
  drag(swatch, QPoint(80, 70));
  QTest::mouseRelease(&swatch, Qt::LeftButton, Qt::NoModifier, QPoint(80, 70));
  QCOMPARE(swatch.zoom(), 1.0);
  const QImage image = swatch.grab().toImage();
  for (int pane = 0; pane < swatch.paneCount(); ++pane)
    QCOMPARE(image.pixel(swatch.paneRect(pane).center()), qRgb(200, 200, 200));
}

void TestSeparateSwatch::keysStepThroughTheZoomTable() {
  SeparateSwatch swatch;
  swatch.resize(400, 300);
  swatch.show();
  const TRaster32P r = marked(400, 300, 10, 10);
  swatch.setRaster(r, r, r, r);
  QList<double> seen;
  for (int i = 0; i < 13; ++i) {
    QTest::keyClick(&swatch, Qt::Key_Plus);
    seen << swatch.zoom();
  }
  const QList<double> expected = {2, 3, 4, 5, 6, 7, 8, 12, 16, 24, 32, 40, 40};
  QCOMPARE(seen.size(), expected.size());
  for (int i = 0; i < seen.size(); ++i)
    QVERIFY2(std::abs(seen[i] - expected[i]) < 1e-9, qPrintable(QString::number(seen[i])));
  QTest::keyClick(&swatch, Qt::Key_0);
  QVERIFY(std::abs(swatch.zoom() - 1) < 1e-9);

  // Between two table values each direction goes to its neighbour.
  QCOMPARE(SeparateSwatch::steppedZoom(1.5, true), 2.0);
  QCOMPARE(SeparateSwatch::steppedZoom(1.5, false), 1.0);
}

void TestSeparateSwatch::keysStopAtTheLimits() {
  SeparateSwatch swatch;
  swatch.resize(400, 300);
  swatch.show();
  // Fits the first pane just below 0.5: '-' goes 0.667, 0.5, then refuses.
  const TRaster32P big = marked(400, 300, 10, 10);
  swatch.setRaster(big, big, big, big);
  QVERIFY(swatch.fitZoom() < 0.5 && swatch.fitZoom() > 0.333);
  for (int i = 0; i < 4; ++i) QTest::keyClick(&swatch, Qt::Key_Minus);
  QVERIFY(std::abs(swatch.zoom() - 0.5) < 1e-9);

  // A raster smaller than the pane never shrinks below zoom 1.
  SeparateSwatch fresh;
  fresh.resize(400, 300);
  fresh.show();
  const TRaster32P small = marked(20, 10, 1, 1);
  fresh.setRaster(small, small, small, small);
  QTest::keyClick(&fresh, Qt::Key_0);
  QTest::keyClick(&fresh, Qt::Key_Minus);
  wheel(fresh, fresh.paneRect(1).center(), -120);
  QVERIFY(std::abs(fresh.zoom() - 1) < 1e-9);
  // The wheel stops zooming in past a determinant of 1200.
  for (int i = 0; i < 80; ++i) wheel(fresh, fresh.paneRect(1).center(), 120);
  QVERIFY(fresh.zoom() > std::sqrt(1200.0) && fresh.zoom() < 39.07);
}

void TestSeparateSwatch::wheelKeepsThePointUnderThePointer() {
  SeparateSwatch swatch;
  swatch.resize(400, 300);
  swatch.show();
  const TRaster32P r = marked(100, 80, 10, 10);
  swatch.setRaster(r, r, r, r);
  const QPoint pointer = swatch.paneRect(2).topLeft() + QPoint(30, 20);
  const QPointF before = swatch.imagePointAt(pointer);
  for (int i = 0; i < 3; ++i) wheel(swatch, pointer, 120);
  QVERIFY(swatch.zoom() > 1.4);
  const QPointF after = swatch.imagePointAt(pointer);
  QVERIFY((after - before).manhattanLength() < 1e-6);
}

void TestSeparateSwatch::dragInOnePanePansThemAll() {
  SeparateSwatch swatch;
  swatch.resize(400, 300);
  swatch.show();
  const TRaster32P r = marked(100, 80, 10, 10);
  swatch.setRaster(r, r, r, r);
  const QImage before = swatch.grab().toImage();
  const QPoint start  = swatch.paneRect(3).center();
  QTest::mousePress(&swatch, Qt::LeftButton, Qt::NoModifier, start);
  drag(swatch, start + QPoint(7, 5));
  QTest::mouseRelease(&swatch, Qt::LeftButton, Qt::NoModifier, start + QPoint(7, 5));
  const QImage after = swatch.grab().toImage();
  for (int pane = 0; pane < swatch.paneCount(); ++pane) {
    const QPoint was = blackIn(before, swatch.paneRect(pane));
    QVERIFY(was.x() >= 0);
    // Right and down, as the pointer went.
    QCOMPARE(blackIn(after, swatch.paneRect(pane)), was + QPoint(7, 5));
  }
}

void TestSeparateSwatch::separatedLinesGetAContrastingBackground_data() {
  QTest::addColumn<QColor>("pen");
  QTest::addColumn<bool>("showAlpha");
  QTest::addColumn<QColor>("background");
  QTest::newRow("dark pen over white") << QColor(Qt::red) << false << QColor(Qt::white);
  QTest::newRow("light pen over dark grey")
      << QColor(250, 240, 200) << false << QColor(64, 64, 64);
  QTest::newRow("alpha shown over black") << QColor(Qt::red) << true << QColor(Qt::black);
}

void TestSeparateSwatch::separatedLinesGetAContrastingBackground() {
  QFETCH(QColor, pen);
  QFETCH(bool, showAlpha);
  QFETCH(QColor, background);
  SeparateSwatch swatch;
  swatch.resize(400, 300);
  swatch.show();
  const TPixel32 c(pen.red(), pen.green(), pen.blue());
  swatch.setTranspColors(c, c, c, c, showAlpha);
  const TRaster32P org = marked(10, 10, 1, 1);
  TRaster32P line(10, 10);
  line->fill(TPixel32::Transparent);
  swatch.setRaster(org, line, line, line);
  const QImage image = swatch.grab().toImage();
  QCOMPARE(QColor(image.pixel(swatch.paneRect(1).topLeft() + QPoint(2, 2))), background);
  QCOMPARE(QColor(image.pixel(swatch.paneRect(0).topLeft() + QPoint(2, 2))), QColor(64, 64, 64));
}

QTEST_MAIN(TestSeparateSwatch)
#include "tst_separateswatch.moc"
