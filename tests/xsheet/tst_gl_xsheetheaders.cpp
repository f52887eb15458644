// The column headers and the frame ruler as a user sees them on a real
// display, in the xsheet and in the timeline: the current column's frame,
// the play-range markers and a tag in its colour, grabbed from the screen.
// The pictures are kept as xsheetheaders_<orientation>.png.

#include "viewerfixture.h"

#include "navigationtags.h"
#include "orientation.h"
#include "playrange.h"
#include "preferences.h"
#include "stylesheet.h"
#include "txshsimplelevel.h"
#include "xshrowviewer.h"

#include <QImage>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QtTest>

namespace {

bool headersSameColour(const QColor &a, const QColor &b, int tolerance = 8) {
  return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
         qAbs(a.blue() - b.blue()) <= tolerance;
}

int headersCount(const QImage &image, const QRect &area, const QColor &colour) {
  int count      = 0;
  const QRect in = area.intersected(image.rect());
  for (int y = in.top(); y <= in.bottom(); ++y)
    for (int x = in.left(); x <= in.right(); ++x)
      if (headersSameColour(image.pixelColor(x, y), colour)) ++count;
  return count;
}

// A point well inside the path: its neighbours one pixel away are inside too.
QPoint headersInnerPoint(const QPainterPath &path) {
  const QRect box = path.boundingRect().toAlignedRect();
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) {
      bool inside = true;
      for (int dy = -2; dy <= 2 && inside; ++dy)
        for (int dx = -2; dx <= 2 && inside; ++dx) inside = path.contains(QPointF(x + dx, y + dy));
      if (inside) return QPoint(x, y);
    }
  return QPoint(-1, -1);
}

}  // namespace

class TestXsheetHeaders : public QObject {
  Q_OBJECT
  ViewerFixture f;

private slots:
  void initTestCase() {
    f.initProgram();
    qApp->setStyleSheet(RkGui::builtInStyleSheet());
    Preferences::instance()->setValue(onionSkinEnabled, true, false);
  }
  void cleanupTestCase() { f.cleanupProgram(); }
  void cleanup() { f.closeViewer(); }

  void headersAndRuler_data() {
    QTest::addColumn<bool>("timeline");
    QTest::newRow("xsheet") << false;
    QTest::newRow("timeline") << true;
  }
  void headersAndRuler() {
    QFETCH(bool, timeline);
    f.newScene();
    f.m_text = XsheetText();
    for (QChar name : {QChar('A'), QChar('B'), QChar('C')}) {
      auto *sl = dynamic_cast<TXshSimpleLevel *>(f.m_text.level(name).getPointer());
      QVERIFY(sl);
      for (int i = 1; i <= 4; ++i) sl->setFrame(TFrameId(i), TImageP());
    }
    f.setColumns({"A1 A1 A2 A2 A3 A3 A4 A4 A1 A1 A2 A2", "B1 B2 B3 B4 B1 B2 B3 B4 B1 B2",
                  "C1 C1 C1 C2 C2 C2 C3 C3"});
    const QColor tagColour(40, 200, 60);
    f.xsh()->getNavigationTags()->addTag(5, "walk");
    f.xsh()->getNavigationTags()->setTagColor(5, tagColour);
    XsheetGUI::setPlayRange(2, 8, 1, false);

    f.showViewer(timeline, QSize(900, 520));
    XsheetViewer *viewer = f.viewer();
    viewer->setCurrentColumn(1);
    viewer->setCurrentRow(3);
    viewer->updateAllAree();
    QApplication::processEvents();

    const QImage shot = viewer->screen()
                            ->grabWindow(viewer->winId())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    QVERIFY(shot.save(QCoreApplication::applicationDirPath() +
                      (timeline ? "/xsheetheaders_timeline.png" : "/xsheetheaders_xsheet.png")));

    const Orientation *o       = viewer->orientation();
    XsheetGUI::RowArea *ruler  = viewer->getRowArea();
    QWidget *headers           = viewer->getColumnArea();
    auto rowOrigin             = [&](int row) {
      QPoint xy = viewer->positionToXY(CellPosition(row, -1));
      return o->isVerticalTimeline() ? QPoint(0, xy.y()) : QPoint(xy.x(), 0);
    };
    auto inRuler = [&](const QPoint &p) { return ruler->mapTo(viewer, p); };

    // The current column's name box is framed in the focus colour.
    QRect name = o->rect(PredefinedRect::LAYER_NAME)
                     .translated(viewer->positionToXY(CellPosition(0, 1)));
    QPoint edge = headers->mapTo(viewer, QPoint(name.left(), name.center().y()));
    QVERIFY2(headersSameColour(shot.pixelColor(edge), viewer->getColumnFocusColor()),
             qPrintable(shot.pixelColor(edge).name()));
    QPoint other = headers->mapTo(
        viewer, QPoint(name.left(), name.center().y()) +
                    viewer->positionToXY(CellPosition(0, 2)) - viewer->positionToXY(CellPosition(0, 1)));
    QVERIFY(!headersSameColour(shot.pixelColor(other), viewer->getColumnFocusColor(), 0));

    // A set play range: white markers on its first and last frame only.
    for (int row : {2, 8}) {
      PredefinedPath which =
          row == 2 ? PredefinedPath::BEGIN_PLAY_RANGE : PredefinedPath::END_PLAY_RANGE;
      QPoint at = rowOrigin(row);
      if (row == 8) at -= viewer->getFrameZoomAdjustment();
      QPoint inner = headersInnerPoint(o->path(which).translated(at));
      QVERIFY(inner.x() >= 0);
      QVERIFY2(headersSameColour(shot.pixelColor(inRuler(inner)), Qt::white),
               qPrintable(QString("row %1: %2").arg(row).arg(shot.pixelColor(inRuler(inner)).name())));
    }
    QPoint noMarker = headersInnerPoint(o->path(PredefinedPath::BEGIN_PLAY_RANGE).translated(rowOrigin(4)));
    QVERIFY(!headersSameColour(shot.pixelColor(inRuler(noMarker)), Qt::white, 0));

    // The tag of frame 6 in its colour; none on the rows next to it.
    const QRect tagArea = o->rect(PredefinedRect::NAVIGATION_TAG_AREA);
    auto tagPixels      = [&](int row) {
      QRect area = tagArea.translated(rowOrigin(row));
      return headersCount(shot, QRect(inRuler(area.topLeft()), area.size()), tagColour);
    };
    QVERIFY2(tagPixels(5) >= 10, qPrintable(QString::number(tagPixels(5))));
    QCOMPARE(tagPixels(3), 0);
    QCOMPARE(tagPixels(7), 0);
  }
};

QTEST_MAIN(TestXsheetHeaders)
#include "tst_gl_xsheetheaders.moc"
