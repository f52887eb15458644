// The frame ruler marks the row the next stop-motion capture goes to, while
// live view runs and captures are placed in the xsheet.

#include "viewerfixture.h"

#include "orientation.h"
#include "stopmotion.h"
#include "stylesheet.h"
#include "xshrowviewer.h"

#include <QImage>
#include <QtTest>

class TestCaptureRowIndicator : public QObject {
  Q_OBJECT
  ViewerFixture f;

  QColor headerPixel(int row) const {
    XsheetGUI::RowArea *ruler = f.viewer()->getRowArea();
    QImage image(ruler->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);
    ruler->render(&image);
    const Orientation *o = f.viewer()->orientation();
    QPoint xy            = f.viewer()->positionToXY(CellPosition(row, -1));
    QPoint at            = o->isVerticalTimeline() ? QPoint(0, xy.y()) : QPoint(xy.x(), 0);
    return image.pixelColor(o->rect(PredefinedRect::FRAME_HEADER).translated(at).topLeft() +
                            QPoint(2, 2));
  }

private slots:
  void initTestCase() {
    f.initProgram();
    qApp->setStyleSheet(RkGui::builtInStyleSheet());
  }
  void cleanupTestCase() { f.cleanupProgram(); }
  void init() {
    f.newScene();
    f.m_text = XsheetText();
    f.setColumns({"A1 A2 A3 A4 A5 A6 A7 A8"});
  }
  void cleanup() {
    StopMotion *engine          = StopMotion::instance();
    engine->m_liveViewStatus    = StopMotion::LiveViewClosed;
    engine->m_placeOnXSheet     = true;
    engine->m_xSheetFrameNumber = 1;
    f.closeViewer();
  }

  void indicator_data() {
    QTest::addColumn<bool>("timeline");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("place");
    QTest::addColumn<bool>("shown");
    QTest::newRow("open") << false << int(StopMotion::LiveViewOpen) << true << true;
    QTest::newRow("open, timeline") << true << int(StopMotion::LiveViewOpen) << true << true;
    QTest::newRow("paused") << false << int(StopMotion::LiveViewPaused) << true << true;
    QTest::newRow("closed") << false << int(StopMotion::LiveViewClosed) << true << false;
    QTest::newRow("not placed") << true << int(StopMotion::LiveViewOpen) << false << false;
  }
  void indicator() {
    QFETCH(bool, timeline);
    QFETCH(int, status);
    QFETCH(bool, place);
    QFETCH(bool, shown);
    StopMotion *engine          = StopMotion::instance();
    engine->m_liveViewStatus    = status;
    engine->m_placeOnXSheet     = place;
    engine->m_xSheetFrameNumber = 6;  // row 5
    f.showViewer(timeline);
    f.viewer()->setCurrentRow(1);
    QCOMPARE(headerPixel(5) == QColor(Qt::darkGreen), shown);
    QVERIFY(headerPixel(4) != QColor(Qt::darkGreen));
  }
};

QTEST_MAIN(TestCaptureRowIndicator)
#include "tst_capturerowindicator.moc"
