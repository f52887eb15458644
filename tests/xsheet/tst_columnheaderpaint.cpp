// The column headers as painted, in both orientations: numbers, the camera
// column's toggles and the parent handle box.

#include "cellfixture.h"
#include "viewerfixture.h"

#include "orientation.h"
#include "stylesheet.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "txsheet.h"
#include "txshlevel.h"
#include "xshcolumnviewer.h"
#include "xsheetviewer.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <set>

namespace {

// The header area painted into an image kept beside the test as <name>.png.
QImage headerImage(XsheetViewer *viewer, const QString &name) {
  XsheetGUI::ColumnArea *area = viewer->getColumnArea();
  QImage image(area->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::magenta);
  area->render(&image, QPoint(), QRegion(area->rect()));
  image.save(QCoreApplication::applicationDirPath() + "/" + name + ".png");
  return image;
}

// The widget rectangle of a named header box of a column.
QRect headerBox(XsheetViewer *viewer, PredefinedRect which, int col) {
  return viewer->orientation()->rect(which).translated(
      viewer->positionToXY(CellPosition(0, col)));
}

int headerColourCount(const QImage &image, const QRect &box) {
  std::set<QRgb> colours;
  const QRect in = box.intersected(image.rect());
  for (int y = in.top(); y <= in.bottom(); ++y)
    for (int x = in.left(); x <= in.right(); ++x) colours.insert(image.pixel(x, y));
  return int(colours.size());
}

// The box of the image with the text drawn as the headers draw it, on the
// colour the box shows at its corner: equal to the box when the header shows
// that text there.
bool headerShowsText(const QImage &image, QRect box, const QString &text, int flags,
                     const QColor &pen, const QRect &compared) {
  QImage expected = image.copy(box);
  expected.fill(image.pixel(compared.topLeft()));
  QPainter p(&expected);
  QFont font("Helvetica", -1, QFont::Normal);
  font.setPixelSize(12);
  p.setFont(font);
  p.setPen(pen);
  p.drawText(QRect(QPoint(), box.size()), flags | Qt::TextSingleLine, text);
  p.end();
  const QRect local = compared.translated(-box.topLeft());
  return expected.copy(local) == image.copy(compared);
}

// Pixels of the image in the box close to the colour.
int headerInk(const QImage &image, const QRect &box, const QColor &colour) {
  int count      = 0;
  const QRect in = box.intersected(image.rect());
  for (int y = in.top(); y <= in.bottom(); ++y)
    for (int x = in.left(); x <= in.right(); ++x) {
      QColor c = image.pixelColor(x, y);
      if (qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green()) +
              qAbs(c.blue() - colour.blue()) < 60)
        ++count;
    }
  return count;
}

}  // namespace

class TestColumnHeaderPaint : public QObject {
  Q_OBJECT

  ViewerFixture f;

  void showSheet(bool timeline) {
    // Column 1 hangs from column 0 at a hook, column 2 from column 0 at its
    // centre, column 3 from a pegbar.
    f.setColumns({"A1 A2", "B1 B2", "C1 C2", "D1 D2"});
    TXsheet *xsh = f.xsh();
    xsh->getStageObject(TStageObjectId::ColumnId(1))->setParent(TStageObjectId::ColumnId(0));
    xsh->getStageObject(TStageObjectId::ColumnId(1))->setParentHandle("H3");
    xsh->getStageObject(TStageObjectId::ColumnId(2))->setParent(TStageObjectId::ColumnId(0));
    xsh->getStageObject(TStageObjectId::ColumnId(2))->setParentHandle("B");
    xsh->getStageObject(TStageObjectId::PegbarId(0));
    xsh->getStageObject(TStageObjectId::ColumnId(3))->setParent(TStageObjectId::PegbarId(0));
    f.showViewer(timeline, QSize(1000, 600));
    f.viewer()->updateAllAree();
    QApplication::processEvents();
  }

private slots:
  void initTestCase() {
    f.initProgram();
    qApp->setStyleSheet(RkGui::builtInStyleSheet());
    Preferences::instance()->setValue(showXsheetCameraColumn, true, false);
    Preferences::instance()->setValue(showKeyframesOnXsheetCellArea, true, false);
    Preferences::instance()->setValue(showColumnNumbers, true, false);
  }
  void init() { f.newScene(); }
  void cleanup() { f.closeViewer(); }
  void cleanupTestCase() { f.cleanupProgram(); }

  // The levels of a column and whether it can clip: only drawing levels can.
  void levelsAndMasks_data() {
    QTest::addColumn<int>("otherType");
    QTest::addColumn<bool>("withRaster");
    QTest::addColumn<bool>("mask");
    QTest::newRow("sub-xsheets only") << int(CHILD_XSHLEVEL) << false << false;
    QTest::newRow("dialogue only") << int(SND_TXT_XSHLEVEL) << false << false;
    QTest::newRow("one raster drawing") << int(CHILD_XSHLEVEL) << true << true;
  }
  void levelsAndMasks() {
    QFETCH(int, otherType);
    QFETCH(bool, withRaster);
    QFETCH(bool, mask);
    // Level A shows in two runs; R is a raster level. Fresh levels: a type
    // set by an earlier row would shape the new column.
    f.m_text = XsheetText();
    f.setColumns({withRaster ? "A1 A2 . A1 R1" : "A1 A2 . A1"});
    f.m_text.level('A')->setType(otherType);
    f.m_text.level('R')->setType(OVL_XSHLEVEL);
    QCOMPARE(getLevels(f.xsh()->getColumn(0)).size(), withRaster ? 2 : 1);
    QCOMPARE(canUseAsMask(0), mask);
    QVERIFY(getLevels(f.xsh()->getColumn(3)).isEmpty());
    QVERIFY(!canUseAsMask(3));
    QCOMPARE(XsheetGUI::ChangeObjectParent::getNameTr(TStageObjectId::TableId), QString("Table"));
  }

  void numbersAndCamera_data() {
    QTest::addColumn<bool>("timeline");
    QTest::newRow("xsheet") << false;
    QTest::newRow("timeline") << true;
  }
  void numbersAndCamera() {
    QFETCH(bool, timeline);
    showSheet(timeline);
    XsheetViewer *viewer = f.viewer();
    const QImage image   = headerImage(viewer, timeline ? "columnheaders_timeline"
                                                        : "columnheaders_xsheet");
    const QColor text    = viewer->getTextColor();

    // Numbers count from 1.
    const QRect number0 = headerBox(viewer, PredefinedRect::LAYER_NUMBER, 0);
    QVERIFY(headerInk(image, number0, text) > 0);
    if (!timeline)
      QVERIFY(headerShowsText(image, number0, "1", Qt::AlignHCenter | Qt::AlignVCenter, text,
                              number0.adjusted(1, 1, -1, -1)));

    // The camera column: no number; in the xsheet no render or camera-stand
    // toggle, only its lock and settings buttons.
    const QRect cameraHeader = headerBox(viewer, PredefinedRect::CAMERA_LAYER_HEADER, -1);
    const QRect cameraName   = headerBox(viewer, PredefinedRect::CAMERA_LAYER_NAME, -1);
    if (!timeline) {
      // Column 0 shows both toggles switched on; the camera header has neither.
      QColor eyeOn, standOn;
      QString svg;
      viewer->getButton(PREVIEW_ON_XSHBUTTON, eyeOn, svg, false);
      viewer->getButton(CAMSTAND_ON_XSHBUTTON, standOn, svg, false);
      QVERIFY(headerInk(image, headerBox(viewer, PredefinedRect::EYE_AREA, 0), eyeOn) > 0);
      QVERIFY(headerInk(image, headerBox(viewer, PredefinedRect::PREVIEW_LAYER_AREA, 0), standOn) > 0);
      int toggleColoured = 0;
      for (int y = cameraHeader.top(); y <= cameraHeader.bottom(); ++y)
        for (int x = cameraHeader.left(); x <= cameraHeader.right(); ++x) {
          const QRgb c = image.pixel(x, y);
          if (c == eyeOn.rgb() || c == standOn.rgb()) ++toggleColoured;
        }
      QCOMPARE(toggleColoured, 0);
      // The turned camera name reads in full: "Camera1" runs well down its box.
      int firstInk = -1, lastInk = -1;
      for (int y = cameraName.top(); y <= cameraName.bottom(); ++y)
        for (int x = cameraName.left() + 1; x < cameraName.right(); ++x)
          if (qGray(image.pixel(x, y)) < 100) {
            if (firstInk < 0) firstInk = y;
            lastInk = y;
          }
      QVERIFY2(lastInk - firstInk > 30, qPrintable(QString::number(lastInk - firstInk)));
      QVERIFY(headerColourCount(image, headerBox(viewer, PredefinedRect::CAMERA_LOCK_AREA, -1)) >
              2);
      QVERIFY(headerColourCount(image, headerBox(viewer, PredefinedRect::EYE_AREA, 0)) > 2);
    } else {
      QCOMPARE(headerInk(image, headerBox(viewer, PredefinedRect::LAYER_NUMBER, -1).adjusted(
                                            1, 1, -1, -1),
                         text),
               0);
      // The camera's name reads in full inside its box: its ink is as wide
      // as the text at the header's font and clear of the box's edges.
      QFont font("Helvetica", -1, QFont::Normal);
      font.setPixelSize(12);
      const QFontMetrics metrics(font);
      const QRect inside = cameraName.adjusted(2, 2, -2, -2);
      int left = -1, right = -1, top = -1, bottom = -1;
      for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
          if (qGray(image.pixel(x, y)) < 100) {
            left   = left < 0 ? x : qMin(left, x);
            right  = qMax(right, x);
            top    = top < 0 ? y : top;
            bottom = y;
          }
      QVERIFY(left >= 0);
      const int width = metrics.horizontalAdvance("Camera1");
      QVERIFY2(right - left + 1 >= width - 3,
               qPrintable(QString("%1 of %2 pixels").arg(right - left + 1).arg(width)));
      QVERIFY(right < inside.right() && top > inside.top() && bottom < inside.bottom());
      QVERIFY(metrics.height() <= cameraName.height());
    }

    // Without column numbers column 0 shows none.
    Preferences::instance()->setValue(showColumnNumbers, false, false);
    const QImage without = headerImage(viewer, "unused");
    Preferences::instance()->setValue(showColumnNumbers, true, false);
    if (!timeline)
      QVERIFY(!headerShowsText(without, number0, "1", Qt::AlignHCenter | Qt::AlignVCenter, text,
                               number0.adjusted(1, 1, -1, -1)));
  }

  void parentHandles_data() { numbersAndCamera_data(); }
  void parentHandles() {
    QFETCH(bool, timeline);
    showSheet(timeline);
    XsheetViewer *viewer = f.viewer();
    const QImage image   = headerImage(viewer, timeline ? "columnhandles_timeline"
                                                        : "columnhandles_xsheet");
    const int B          = timeline ? 0 : viewer->getXsheetBodyOffset();
    auto handleBox       = [&](int col) {
      return headerBox(viewer, PredefinedRect::PARENT_HANDLE_NAME, col).translated(0, B);
    };

    // Hook "H3" shows as "3", centred in the box.
    const QRect hook = handleBox(1);
    QVERIFY(headerShowsText(image, hook, "3", Qt::AlignCenter, viewer->getTextColor(),
                            hook.adjusted(3, 1, -1, -1)));
    QVERIFY(!headerShowsText(image, hook, "H3", Qt::AlignCenter, viewer->getTextColor(),
                             hook.adjusted(3, 1, -1, -1)));

    // Handle "B": a dotted line two pixels in, nothing else.
    const QRect centre = handleBox(2);
    const QColor line  = viewer->getVerticalLineColor();
    int on = 0, off = 0;
    for (int y = centre.top() + 1; y < centre.bottom(); ++y)
      (image.pixelColor(centre.left() + 2, y).rgb() == line.rgb() ? on : off)++;
    QVERIFY2(on > 3 && off > 3, qPrintable(QString("%1 on, %2 off").arg(on).arg(off)));
    // In the timeline the pegbar name runs on over a centre handle's box.
    if (!timeline)
      QCOMPARE(headerInk(image, centre.adjusted(4, 1, -1, -1), viewer->getTextColor()), 0);

    // Parented to a pegbar: the handle box stays blank (in the xsheet, where
    // the pegbar name keeps out of it).
    if (!timeline) QCOMPARE(headerColourCount(image, handleBox(3).adjusted(1, 1, -1, -1)), 1);
  }
};

QTEST_MAIN(TestColumnHeaderPaint)
#include "tst_columnheaderpaint.moc"
