// Frame-based views scroll together while registered, each at its own zoom
// and orientation.

#include "framescroller.h"
#include "orientation.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

namespace {

struct FrameView {
  QScrollArea area;
  Spreadsheet::FrameScroller scroller;
  double zoom = 1.0;  // zoomed pixels per unzoomed pixel
  QList<QPointF> prepared;

  FrameView(const Orientation *o, QSize content) {
    area.resize(200, 200);
    QWidget *w = new QWidget();
    w->setFixedSize(content);
    area.setWidget(w);
    area.show();
    scroller.setFrameScrollArea(&area);
    scroller.setOrientation(o);
    QObject::connect(&scroller, &Spreadsheet::FrameScroller::zoomScrollAdjust,
                     [this](QPointF &offset, bool toZoom) {
                       offset *= toZoom ? zoom : 1.0 / zoom;
                     });
    QObject::connect(&scroller, &Spreadsheet::FrameScroller::prepareToScrollOffset,
                     [this](const QPointF &offset) { prepared << offset; });
  }
};

}  // namespace

class FrameScrollerTest : public QObject {
  Q_OBJECT

private slots:
  void followsAcrossZoomAndOrientation() {
    FrameView sheet(Orientations::topToBottom(), QSize(150, 5000));
    FrameView timeline(Orientations::leftToRight(), QSize(5000, 150));
    timeline.zoom = 0.5;
    sheet.scroller.registerFrameScroller();
    timeline.scroller.registerFrameScroller();

    sheet.area.verticalScrollBar()->setValue(400);
    QCOMPARE(timeline.area.horizontalScrollBar()->value(), 200);
    QCOMPARE(timeline.area.verticalScrollBar()->value(), 0);

    timeline.area.horizontalScrollBar()->setValue(300);
    QCOMPARE(sheet.area.verticalScrollBar()->value(), 600);

    // a layer-axis scroll moves no other view
    sheet.area.horizontalScrollBar()->setValue(20);
    QCOMPARE(timeline.area.horizontalScrollBar()->value(), 300);

    timeline.scroller.unregisterFrameScroller();
    QVERIFY(!timeline.scroller.isRegistered());
    sheet.area.verticalScrollBar()->setValue(100);
    QCOMPARE(timeline.area.horizontalScrollBar()->value(), 300);
  }

  // A view too short for the frame asks for room first.
  void asksForRoom() {
    FrameView a(Orientations::topToBottom(), QSize(150, 5000));
    FrameView b(Orientations::topToBottom(), QSize(150, 300));
    a.scroller.registerFrameScroller();
    b.scroller.registerFrameScroller();
    a.area.verticalScrollBar()->setValue(1000);
    QCOMPARE(b.prepared.size(), 1);
    QCOMPARE(b.prepared[0].y(), 1000.0);
  }
};

QTEST_MAIN(FrameScrollerTest)
#include "tst_framescroller.moc"
