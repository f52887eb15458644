// The cleanup swatch: the zoom steps of the keys, panning with the middle
// button, the cleaned-up side drawn in the cleanup colours, and feeds that a
// hidden swatch must not keep.

#include "cleanupswatch.h"

#include "cleanupparameters.h"
#include "tcleanupper.h"

#include "rasterconvert.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// Paper with one black horizontal line at row lineY (rows from the bottom).
TRaster32P lineRaster(int lx, int ly, int lineY) {
  TRaster32P ras(lx, ly);
  ras->fill(TPixel32::White);
  for (int x = 0; x < lx; ++x) ras->pixels(lineY)[x] = TPixel32::Black;
  return ras;
}

// The buffer row of the line in the middle column, -1 when none is dark.
int darkRow(const TRaster32P &buffer) {
  const int x = buffer->getLx() / 2;
  for (int y = 0; y < buffer->getLy(); ++y)
    if (buffer->pixels(y)[x].r < 100) return y;
  return -1;
}

// A move with the button held, as the window system delivers it.
void dragTo(QWidget *w, Qt::MouseButton button, const QPoint &pos) {
  QMouseEvent move(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, button,
                   Qt::NoModifier);
  QApplication::sendEvent(w, &move);
}

double zoomOf(const CleanupSwatch &swatch) { return std::sqrt(swatch.viewAff().det()); }

}  // namespace

class CleanupSwatchTest : public QObject {
  Q_OBJECT

  CleanupParameters m_params;
  CleanupSwatch *m_swatch = nullptr;
  QTemporaryDir m_dir;

  void press(int key) { QTest::keyClick(m_swatch->rightArea(), Qt::Key(key)); }

private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsSet("QUILBO_KEEP_TEST_FILES")) {
      m_dir.setAutoRemove(false);
      qInfo() << "pictures kept in" << m_dir.path();
    }
  }

  void init() {
    m_params.m_despeckling = 0;
    TCleanupper::instance()->setParameters(&m_params);
    m_swatch = new CleanupSwatch(nullptr, 200, 150);
    m_swatch->resize(402, 150);
    m_swatch->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_swatch));
  }
  void cleanup() {
    delete m_swatch;
    TCleanupper::instance()->setParameters(nullptr);
  }

  // Until the first resize the areas are at least 150 high, afterwards any
  // height.
  void areasShrinkOnlyAfterTheFirstResize() {
    CleanupSwatch fresh(nullptr, 200, 150);
    QCOMPARE(fresh.leftArea()->minimumHeight(), 150);
    QCOMPARE(m_swatch->leftArea()->minimumHeight(), 0);
    QCOMPARE(m_swatch->rightArea()->minimumHeight(), 0);
  }

  // The keys walk the zoom table: up from 1 to 40 and no further; down
  // from 1 until the next step would leave less than the whole drawing.
  void keysStepThroughTheZoomTable_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QList<double>>("zooms");
    QTest::newRow("plus") << int(Qt::Key_Plus)
                          << QList<double>{2, 3, 4, 5, 6, 7, 8, 12, 16, 24, 32, 40, 40};
    // A 400 by 400 drawing in a 200 by 150 buffer fits at 0.375.
    QTest::newRow("minus") << int(Qt::Key_Minus) << QList<double>{0.667, 0.5, 0.5};
  }
  void keysStepThroughTheZoomTable() {
    QFETCH(int, key);
    QFETCH(QList<double>, zooms);
    TRaster32P ras = lineRaster(400, 400, 200);
    m_swatch->setRaster(ras, TAffine(), ras);
    for (double expected : zooms) {
      press(key);
      QVERIFY2(std::abs(zoomOf(*m_swatch) - expected) < 1e-3,
               qPrintable(QString("%1 instead of %2").arg(zoomOf(*m_swatch)).arg(expected)));
    }
    press(Qt::Key_0);
    QCOMPARE(zoomOf(*m_swatch), 1.0);
  }

  // A downward drag with the middle button moves the drawing down on both
  // sides; other buttons do not pan.
  void middleDragMovesTheDrawingWithThePointer() {
    TRaster32P ras = lineRaster(200, 200, 100);
    m_swatch->setRaster(ras, TAffine(), ras);
    CleanupSwatch::CleanupSwatchArea *left = m_swatch->leftArea();
    const int before = darkRow(left->buffer());
    QVERIFY(before >= 0);
    QCOMPARE(darkRow(m_swatch->rightArea()->buffer()), before);

    QTest::mousePress(left, Qt::LeftButton, {}, QPoint(50, 50));
    dragTo(left, Qt::LeftButton, QPoint(50, 60));
    QTest::mouseRelease(left, Qt::LeftButton, {}, QPoint(50, 60));
    QCOMPARE(darkRow(left->buffer()), before);

    QTest::mousePress(left, Qt::MiddleButton, {}, QPoint(50, 50));
    dragTo(left, Qt::MiddleButton, QPoint(50, 60));
    QTest::mouseRelease(left, Qt::MiddleButton, {}, QPoint(50, 60));
    QCOMPARE(darkRow(left->buffer()), before - 10);
    QCOMPARE(darkRow(m_swatch->rightArea()->buffer()), before - 10);
  }

  // The right side is the drawing in the cleanup colours: paper white (or
  // transparent under the opacity check), the line in ink.
  void rightSideShowsTheCleanupColours() {
    TRaster32P ras = lineRaster(200, 200, 100);
    m_swatch->setRaster(ras, TAffine(), ras);
    TRaster32P right = m_swatch->rightArea()->buffer();
    const int row    = darkRow(right);
    QVERIFY(row >= 0);
    const int x = right->getLx() / 2;
    QCOMPARE(right->pixels(row)[x].m, 255);
    QCOMPARE(right->pixels(row + 5)[x], TPixel32::White);

    m_params.m_transparencyCheckEnabled = true;
    m_swatch->updateCleanupped();
    // Transparent paper over the buffer's white.
    QCOMPARE(m_swatch->rightArea()->buffer()->pixels(row + 5)[x], TPixel32::White);
    QVERIFY(m_swatch->rightArea()->buffer()->pixels(row)[x].r < 100);
  }

  // Without engine settings the right side stays paper instead of failing.
  void rightSideWithoutSettingsStaysBlank() {
    TCleanupper::instance()->setParameters(nullptr);
    TRaster32P ras = lineRaster(200, 200, 100);
    m_swatch->setRaster(ras, TAffine(), ras);
    TRaster32P right = m_swatch->rightArea()->buffer();
    QCOMPARE(darkRow(right), -1);
    QCOMPARE(right->pixels(0)[0], TPixel32::White);
  }

  // A hidden swatch keeps nothing: shown later it is grey until fed again.
  void feedWhileHiddenLeavesItEmpty() {
    m_swatch->hide();
    TRaster32P ras = lineRaster(200, 200, 100);
    m_swatch->setRaster(ras, TAffine(), ras);
    m_swatch->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_swatch));
    m_swatch->updateCleanupped();
    QCOMPARE(m_swatch->rightArea()->buffer()->pixels(0)[0], TPixel32(200, 200, 200, 255));
    const QImage shot = m_swatch->grab().toImage();
    QCOMPARE(shot.pixelColor(shot.width() / 4, shot.height() / 2), QColor(200, 200, 200));
  }

  // What the user sees: the scan on the left, its cleanup on the right.
  void screenshot() {
    TRaster32P ras = lineRaster(200, 200, 100);
    for (int y = 0; y < 200; ++y) ras->pixels(y)[60] = TPixel32(90, 90, 90);
    m_swatch->setRaster(ras, TAffine(), ras);
    const QImage shot = m_swatch->grab().toImage();
    QVERIFY(shot.save(m_dir.filePath("cleanupswatch.png")));
    // Both halves show the line at the same height.
    int leftDark = -1, rightDark = -1;
    for (int yy = 0; yy < shot.height(); ++yy) {
      if (leftDark < 0 && shot.pixelColor(shot.width() / 4 + 20, yy).red() < 100) leftDark = yy;
      if (rightDark < 0 && shot.pixelColor(3 * shot.width() / 4 + 20, yy).red() < 100)
        rightDark = yy;
    }
    QVERIFY(leftDark >= 0);
    QCOMPARE(rightDark, leftDark);
  }
};

QTEST_MAIN(CleanupSwatchTest)
#include "tst_gl_cleanupswatch.moc"
