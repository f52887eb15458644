// Sound, dialogue and folder columns as painted, in both orientations.

#include "cellareaimage.h"
#include "cellfixture.h"
#include "soundfixture.h"

#include "orientation.h"
#include "stylesheet.h"
#include "xsheetviewer.h"

#include <QApplication>
#include <QImage>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

bool soundPaintClose(const QColor &a, const QColor &b, int tolerance) {
  return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
         qAbs(a.blue() - b.blue()) <= tolerance;
}

QColor soundPaintOver(const QColor &background, const QColor &colour, double alpha) {
  auto mix = [alpha](int b, int c) { return int(std::lround(b * (1 - alpha) + c * alpha)); };
  return QColor(mix(background.red(), colour.red()), mix(background.green(), colour.green()),
                mix(background.blue(), colour.blue()));
}

// Dark grey pixels: glyphs (not the red current-time line).
int soundPaintInk(const QImage &image, const QRect &area, QRect *bounds = nullptr) {
  int count      = 0;
  const QRect in = area.intersected(image.rect());
  QRect box;
  for (int y = in.top(); y <= in.bottom(); ++y)
    for (int x = in.left(); x <= in.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::max({c.red(), c.green(), c.blue()}) < 110) {
        ++count;
        box |= QRect(x, y, 1, 1);
      }
    }
  if (bounds) *bounds = box;
  return count;
}

}  // namespace

class TestSoundColumnPaint : public QObject {
  Q_OBJECT

  CellFixture f;
  std::unique_ptr<XsheetViewer> m_viewer;

  const Orientation *o() const { return m_viewer->orientation(); }
  QPoint xy(int row, int col) const { return m_viewer->positionToXY(CellPosition(row, col)); }
  QImage paint(bool vertical, const QString &name) {
    cellAreaUseOrientation(m_viewer.get(), vertical);
    return cellAreaImage(m_viewer.get(),
                         "soundcolumnpaint_" + name + (vertical ? "_xsheet" : "_timeline"));
  }
  // The frame-axis line that closes the row, across the middle of the cell
  // (clear of the waveform's axis): separator pixels on it.
  int separatorPixels(const QImage &image, int row, int col) {
    const QPoint at  = xy(row, col);
    const int frame  = o()->frameAxis(at);
    const int layer0 = o()->layerAxis(at);
    const int size   = o()->isVerticalTimeline() ? o()->cellWidth() : o()->cellHeight();
    int count        = 0;
    for (int l = layer0 + 2; l < layer0 + size - 2; ++l) {
      const QPoint pixel = o()->frameLayerToXY(frame, l);
      if (!image.rect().contains(pixel)) continue;
      const QRgb colour = image.pixelColor(pixel).rgb();
      if (colour == m_viewer->getLightLineColor().rgb() ||
          colour == m_viewer->getMarkerLineColor().rgb())
        ++count;
    }
    return count;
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

  void orientations_data() {
    QTest::addColumn<bool>("vertical");
    QTest::newRow("xsheet") << true;
    QTest::newRow("timeline") << false;
  }

  // A whole sound of 8 frames at rows 3-10: one bar in the timeline, a
  // separator closing every row in the sheet; a waveform in every cell.
  void aSoundIsOneBarInTheTimeline_data() { orientations_data(); }
  void aSoundIsOneBarInTheTimeline() {
    QFETCH(bool, vertical);
    soundFixtureClip(f.xsh(), 0, soundFixtureLevel("S", 8), 3, 0, 8);
    const QImage image = paint(vertical, "bar");
    for (int row = 4; row <= 10; ++row) {
      const int separators = separatorPixels(image, row, 0);
      if (vertical)
        QVERIFY2(separators > o()->cellWidth() / 2, qPrintable(QString::number(row)));
      else
        QVERIFY2(separators == 0, qPrintable(QString::number(row)));
    }
    // Cells in the sound colours, a waveform in each.
    const QColor track = m_viewer->getSoundColumnTrackColor();
    for (int row = 3; row <= 10; ++row) {
      const QRect wave = o()->rect(PredefinedRect::SOUND_TRACK).translated(xy(row, 0));
      QVERIFY(cellAreaExactCount(image, wave, track) > 10);
      QVERIFY(cellAreaExactCount(image, wave, m_viewer->getSoundColumnColor()) > 10);
    }
    // No trim, no handles.
    QCOMPARE(cellAreaExactCount(image, image.rect(), QColor(235, 255, 115)), 0);
    // Rows outside the sound have their separators in both orientations.
    QVERIFY(separatorPixels(image, 13, 0) > 0);
  }

  // Rows 3-6 play offsets 2-5 of an 8-frame sound: both ends trimmed. An
  // untrimmed sound in the next column has no handles.
  void trimmedEndsShowHandles_data() { orientations_data(); }
  void trimmedEndsShowHandles() {
    QFETCH(bool, vertical);
    TXshSoundLevelP sound = soundFixtureLevel("S", 8);
    soundFixtureClip(f.xsh(), 0, sound, 3, 2, 4);
    soundFixtureClip(f.xsh(), 1, soundFixtureLevel("T", 4), 3, 0, 4);
    const QImage image  = paint(vertical, "trimmed");
    const QColor handle(235, 255, 115);
    const QRect begin = o()->rect(PredefinedRect::BEGIN_SOUND_EDIT).translated(xy(3, 0));
    const QRect end =
        o()->rect(PredefinedRect::END_SOUND_EDIT)
            .translated(xy(6, 0) - m_viewer->getFrameZoomAdjustment());
    QVERIFY(cellAreaExactCount(image, begin, handle) >= begin.width() * begin.height() / 2);
    QVERIFY(cellAreaExactCount(image, end, handle) >= end.width() * end.height() / 2);
    for (int row = 4; row <= 5; ++row) {
      const QRect cell = o()->rect(PredefinedRect::CELL).translated(xy(row, 0));
      QCOMPARE(cellAreaExactCount(image, cell, handle), 0);
    }
    // (The timeline stacks columns upwards: its ranges run from the top column down.)
    const QRect other = m_viewer->rangeToXYRect(
        CellRange(CellPosition(3, 1), CellPosition(7, vertical ? 2 : 0)));
    QVERIFY(cellAreaExactCount(image, other, m_viewer->getSoundColumnTrackColor()) > 10);
    QCOMPARE(cellAreaExactCount(image, other, handle), 0);
  }

  // "ABCD" held four rows: one letter per row in the sheet, each centred
  // in its row.
  void aDialogueBlockSharesItsLettersOut() {
    soundFixtureDialogue(f.xsh(), 0, {{"ABCD", 4}, {"", 2}, {"Hi", 1}});
    const QImage image = paint(true, "dialogue");
    QFont font("Helvetica");
    font.setPixelSize(15);
    const int twoLetters = QFontMetrics(font).horizontalAdvance("AB");
    for (int row = 0; row < 4; ++row) {
      QRect cell = o()->rect(PredefinedRect::CELL_NAME).translated(xy(row, 0)).adjusted(-3, 1, 0, -1);
      QRect ink;
      QVERIFY2(soundPaintInk(image, cell, &ink) > 5, qPrintable(QString::number(row)));
      QVERIFY2(ink.width() < twoLetters * 3 / 4, qPrintable(QString::number(row)));
    }
    // A block without text shows none.
    const QRect empty =
        m_viewer->rangeToXYRect(CellRange(CellPosition(4, 0), CellPosition(6, 1)));
    QCOMPARE(soundPaintInk(image, empty.adjusted(2, 2, -2, -2)), 0);
    QVERIFY(soundPaintInk(image, o()->rect(PredefinedRect::CELL_NAME).translated(xy(6, 0))) > 5);
    // The block is one block: no separators inside it along the cell.
    const QColor fill = m_viewer->getSoundTextColumnColor();
    const QPoint mid = xy(1, 0) + QPoint(o()->cellWidth() - 6, 3);
    QVERIFY(soundPaintClose(image.pixelColor(mid), fill, 0));
  }

  // A text longer than its cells ends with "~" in the timeline.
  void aLongDialogueIsElidedInTheTimeline() {
    soundFixtureDialogue(f.xsh(), 0, {{"A rather long line of dialogue", 1}});
    const QImage image = paint(false, "elided");
    const QRect name   = o()->rect(PredefinedRect::CELL_NAME).translated(xy(0, 0));
    QRect ink;
    QVERIFY(soundPaintInk(image, name.adjusted(-2, -2, 4, 2), &ink) > 5);
    // Nothing spills into the next cell.
    QCOMPARE(soundPaintInk(image, o()->rect(PredefinedRect::CELL).translated(xy(1, 0)).adjusted(4, 0, 0, 0)), 0);
  }

  // Every row of a folder is tinted at alpha 50 and has no text.
  void folderRowsAreTinted_data() { orientations_data(); }
  void folderRowsAreTinted() {
    QFETCH(bool, vertical);
    f.setColumns({".", "A1 A2 A3 A4 A5 A6"});
    soundFixtureFolder(f.xsh(), 0);
    QVERIFY(f.xsh()->getColumn(0)->getFolderColumn());
    const QImage image = paint(vertical, "folder");
    const QColor tint  = soundPaintOver(m_viewer->getNotEmptyColumnColor(),
                                       m_viewer->getFolderColumnColor(), 50 / 255.0);
    for (int row = 0; row < 5; ++row) {
      const QRect cell = o()->rect(PredefinedRect::CELL).translated(xy(row, 0));
      // Clear of the current-time line down the middle.
      const QPoint centre = cell.center() + QPoint(cell.width() / 4, 0);
      QVERIFY2(soundPaintClose(image.pixelColor(centre), tint, 2),
               qPrintable(image.pixelColor(centre).name() + " " + tint.name()));
      QCOMPARE(soundPaintInk(image, cell.adjusted(2, 2, -2, -2)), 0);
    }
  }
};

QTEST_MAIN(TestSoundColumnPaint)
#include "tst_soundcolumnpaint.moc"
