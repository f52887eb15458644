#include "cellareaimage.h"
#include "cellfixture.h"

#include "cellarea.h"
#include "orientation.h"
#include "stylesheet.h"
#include "tsceneproperties.h"
#include "txsheethandle.h"
#include "txshcell.h"
#include "txshcolumn.h"
#include "txshleveltypes.h"
#include "txshsimplelevel.h"
#include "xsheetviewer.h"

#include <QApplication>
#include <QImage>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

bool sameColour(const QColor &a, const QColor &b, int tolerance) {
  return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
         qAbs(a.blue() - b.blue()) <= tolerance;
}

// colour laid at alpha over an opaque background.
QColor over(const QColor &background, const QColor &colour, double alpha) {
  auto mix = [alpha](int b, int c) { return int(std::lround(b * (1 - alpha) + c * alpha)); };
  return QColor(mix(background.red(), colour.red()), mix(background.green(), colour.green()),
                mix(background.blue(), colour.blue()));
}

// Pixels of the area within tolerance of colour (glyph cores are close to
// the pen, their antialiased edges are not).
int countPixels(const QImage &image, const QRect &area, const QColor &colour, int tolerance) {
  int count      = 0;
  const QRect in = area.intersected(image.rect());
  for (int y = in.top(); y <= in.bottom(); ++y)
    for (int x = in.left(); x <= in.right(); ++x)
      if (sameColour(image.pixelColor(x, y), colour, tolerance)) ++count;
  return count;
}

}  // namespace

class TestCellAreaPaint : public QObject {
  Q_OBJECT

  CellFixture f;
  std::unique_ptr<XsheetViewer> m_viewer;

  const Orientation *o() const { return m_viewer->orientation(); }

  void useOrientation(bool vertical) { cellAreaUseOrientation(m_viewer.get(), vertical); }
  QImage paint(const QString &name) { return cellAreaImage(m_viewer.get(), "cellareapaint_" + name); }

  QPoint xy(int row, int col) const { return m_viewer->positionToXY(CellPosition(row, col)); }
  QRect nameRect(int row, int col) const {
    return o()->rect(PredefinedRect::CELL_NAME).translated(xy(row, col));
  }

  // Level A of the sheet text, with frame 1 only.
  void levelAWithFrameOne() {
    auto *sl = dynamic_cast<TXshSimpleLevel *>(f.m_text.level('A').getPointer());
    QVERIFY(sl);
    sl->setFrame(TFrameId(1), TImageP());
  }

private slots:
  void initTestCase() {
    f.initProgram();
    qApp->setStyleSheet(RkGui::builtInStyleSheet());
  }
  void init() {
    f.newScene();
    m_viewer.reset(new XsheetViewer());
    m_viewer->resize(1400, 700);
    m_viewer->show();
    QApplication::processEvents();
  }
  void cleanup() { m_viewer.reset(); }
  void cleanupTestCase() { f.cleanupProgram(); }

  // Both orientations paint the same sheet; the tests look at key cells.
  void orientations_data() {
    QTest::addColumn<bool>("vertical");
    QTest::newRow("xsheet") << true;
    QTest::newRow("timeline") << false;
  }

  // Frame 1 of A held three rows, a frame A lacks, then a stop frame.
  void holdsMissingFramesAndStops_data() { orientations_data(); }
  void holdsMissingFramesAndStops() {
    QFETCH(bool, vertical);
    levelAWithFrameOne();
    f.setColumns({"A1 A1 A1 A5 A- A1"});
    useOrientation(vertical);
    const QImage image = paint(QString("holds_") + (vertical ? "xsheet" : "timeline"));
    const QColor text = m_viewer->getTextColor(), error = m_viewer->getErrorTextColor();
    const QColor fill = m_viewer->getVectorColumnColor();

    // The first cell: the level name at the left, the frame number at the right.
    const QRect name0 = nameRect(0, 0);
    const int third   = name0.width() / 3;
    QVERIFY(countPixels(image, name0.adjusted(0, 0, -2 * third, 0), text, 40) > 0);
    QVERIFY(countPixels(image, name0.adjusted(2 * third, 0, 0, 0), text, 40) > 0);
    QCOMPARE(countPixels(image, name0, error, 40), 0);

    for (int row : {1, 2}) {
      const QRect name = nameRect(row, 0);
      if (vertical) {
        // Only the continuation line down the cell, in the text colour.
        const QLine line = o()->line(PredefinedLine::CONTINUE_LEVEL).translated(xy(row, 0));
        const QRect lineRect(line.x1(), name.top(), 1, name.height());
        const int onLine = countPixels(image, lineRect, text, 2);
        QVERIFY(onLine >= name.height() - 2);
        QCOMPARE(countPixels(image, name, text, 40), onLine);
      } else {
        // No text; the separator is a tick at the far side of the layer at alpha 120.
        QCOMPARE(countPixels(image, name, text, 40), 0);
        const QPoint at = xy(row, 0);
        const int far   = at.y() + o()->cellHeight();
        const QColor tick = over(fill, m_viewer->getLightLineColor(), 120 / 255.0);
        QVERIFY(sameColour(image.pixelColor(at.x(), far - 2), tick, 2));
        QVERIFY(sameColour(image.pixelColor(at.x(), at.y() + o()->cellHeight() / 2), fill, 0));
      }
    }

    // A frame the level lacks is written in the error colour.
    QVERIFY(countPixels(image, nameRect(3, 0), error, 40) > 0);
    QCOMPARE(countPixels(image, nameRect(3, 0), text, 40), 0);

    // The stop frame: no text, a cross at alpha 0.75 over the sheet's background.
    const QRect stop = o()->rect(PredefinedRect::CELL).translated(xy(4, 0));
    const QColor background = m_viewer->getNotEmptyColumnColor();
    const QColor end        = m_viewer->getLevelEndColor();
    // (Where the two strokes cross they are darker: only glyph cores come this close.)
    QCOMPARE(countPixels(image, nameRect(4, 0), text, 10), 0);
    QCOMPARE(countPixels(image, nameRect(4, 0), error, 40), 0);
    QVERIFY(countPixels(image, stop, over(background, end, 0.75), 2) > 10);
    QCOMPARE(countPixels(image, stop, over(background, end, 0.3), 2), 0);
  }

  // Markers every 6 rows, seconds every 24: the line closing a frame is 2
  // pixels wide on marker rows, 3 on second rows, 1 elsewhere (1 on marker
  // rows too without second markers).
  void markerLines_data() {
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("secDistance");
    QTest::newRow("xsheet") << true << 24;
    QTest::newRow("timeline") << false << 24;
    QTest::newRow("xsheet, no seconds") << true << 0;
  }
  void markerLines() {
    QFETCH(bool, vertical);
    QFETCH(int, secDistance);
    // Column 1 has no column object: its rows are painted as empty frames.
    f.setColumns({"A1 A1", ".", "B1"});
    QVERIFY(!f.xsh()->getColumn(1));
    f.m_scene->getProperties()->setMarkers(6, 0, secDistance);
    useOrientation(vertical);
    const QImage image = paint(QString("markers_") + QTest::currentDataTag());

    // Pixels of the colour across the line closing the frame, mid-cell.
    auto width = [&](int row, const QColor &colour) {
      const QPoint at = xy(row, 1);
      const int f0    = o()->frameAxis(at);
      const int mid   = o()->layerAxis(at) + (vertical ? o()->cellWidth() : o()->cellHeight()) / 2;
      int count       = 0;
      for (int fa = f0 - 3; fa <= f0 + 3; ++fa) {
        const QPoint pixel = o()->frameLayerToXY(fa, mid);
        if (image.rect().contains(pixel) && sameColour(image.pixelColor(pixel), colour, 2))
          ++count;
      }
      return count;
    };
    const QColor marker = m_viewer->getMarkerLineColor(), sec = m_viewer->getSecMarkerLineColor();
    for (int row : {6, 12, 18}) QCOMPARE(width(row, marker), secDistance ? 2 : 1);
    if (secDistance) QCOMPARE(width(24, sec), 3);
    for (int row : {5, 7, 23}) QCOMPARE(width(row, m_viewer->getLightLineColor()), 1);
    QCOMPARE(width(0, marker), 0);
  }

  // With names shown on the column header, a column of one level shows none;
  // a cell of another level brings them back once the sheet reports the change.
  void levelNamesOfAOneLevelColumn() {
    Preferences::instance()->setValue(levelNameDisplayType,
                                      int(Preferences::ShowLevelNameOnColumnHeader), false);
    f.setColumns({"A1 A2 A2"});
    useOrientation(true);
    const QColor text = m_viewer->getTextColor();
    const QRect name0 = nameRect(0, 0);
    const QRect left  = name0.adjusted(0, 0, -2 * name0.width() / 3, 0);
    QCOMPARE(countPixels(paint("onelevel"), left, text, 40), 0);

    f.xsh()->setCell(3, 0, f.m_text.cell("B1"));
    TApp::instance()->getCurrentXsheet()->notifyXsheetChanged();
    QVERIFY(countPixels(paint("twolevels"), left, text, 40) > 0);
    Preferences::instance()->setValue(levelNameDisplayType,
                                      int(Preferences::ShowLevelName_Default), false);
  }

  // With keys shown the timeline writes a cell's name and number above the
  // keys' band, where a key diamond never covers them.
  void timelineTextKeepsClearOfKeys() {
    const bool keysShown = Preferences::instance()->getBoolValue(showKeyframesOnXsheetCellArea);
    Preferences::instance()->setValue(showKeyframesOnXsheetCellArea, true, false);
    TXshSimpleLevel *sl = new TXshSimpleLevel(L"ball");
    const TXshLevelP ball(sl);
    sl->setType(PLI_XSHLEVEL);
    sl->setFrame(TFrameId(1), TImageP());
    sl->setFrame(TFrameId(2), TImageP());
    // The key at row 4 lies under the start of a drawing, as a user sees it.
    for (int row = 0; row < 6; ++row) {
      f.xsh()->setCell(row, 0, TXshCell(ball, TFrameId(row < 4 ? 1 : 2)));
      f.xsh()->setCell(row, 1, TXshCell(ball, TFrameId(1)));
    }
    cellAreaSetKey(f.xsh(), 0, 4);
    useOrientation(false);
    const QImage image = paint("keys_timeline");
    const QColor text = m_viewer->getTextColor();
    const QRect keyPlace = o()->rect(PredefinedRect::KEY_ICON).translated(xy(0, 0));
    const QRect cell0    = o()->rect(PredefinedRect::CELL).translated(xy(0, 0));
    // (The smaller font's glyphs are lighter: a wider tolerance finds them.)
    QVERIFY(countPixels(image, cell0, text, 80) > 10);
    QCOMPARE(countPixels(image, keyPlace, text, 80), 0);
    // The name is written whole, not cut to a letter and "~": its letters
    // reach across the middle of the cell.
    const QRect middle(cell0.left() + 10, cell0.top(), 9, cell0.height());
    QVERIFY(countPixels(image, middle, text, 80) > 5);
    Preferences::instance()->setValue(showKeyframesOnXsheetCellArea, keysShown, false);
  }

  // Text gives way to a loop's start and end markers.
  void loopMarkersLeaveTheText_data() { orientations_data(); }
  void loopMarkersLeaveTheText() {
    QFETCH(bool, vertical);
    auto *sl = dynamic_cast<TXshSimpleLevel *>(f.m_text.level('A').getPointer());
    QVERIFY(sl);
    for (int frame = 1; frame <= 4; ++frame) sl->setFrame(TFrameId(frame), TImageP());
    f.setColumns({"A1 A2 A3 A4 A1 A2"});
    f.xsh()->getColumn(0)->addLoop(1, 3);
    useOrientation(vertical);
    const QImage image = paint(QString("loops_") + (vertical ? "xsheet" : "timeline"));
    const QColor text = m_viewer->getTextColor();
    for (auto [which, row] : {std::pair{PredefinedRect::LOOP_START_MARKER_AREA, 1},
                              std::pair{PredefinedRect::LOOP_END_MARKER_AREA, 3}}) {
      const QRect marker = o()->rect(which).translated(xy(row, 0));
      QVERIFY(countPixels(image, o()->rect(PredefinedRect::CELL).translated(xy(row, 0)), text,
                          40) > 10);
      QCOMPARE(countPixels(image, marker, text, 40), 0);
    }
  }

  void anEmptySheetHasNoNonEmptyBackground_data() { orientations_data(); }
  void anEmptySheetHasNoNonEmptyBackground() {
    QFETCH(bool, vertical);
    useOrientation(vertical);
    const QImage image = paint(QString("empty_") + (vertical ? "xsheet" : "timeline"));
    QCOMPARE(countPixels(image, image.rect(), m_viewer->getNotEmptyColumnColor(), 0), 0);
    QVERIFY(countPixels(image, image.rect(), m_viewer->getEmptyCellColor(), 0) > 0);
  }
};

QTEST_MAIN(TestCellAreaPaint)
#include "tst_cellareapaint.moc"
