// The xsheet viewer's navigation and input: wheel zoom and scroll, auto-pan,
// arrow keys over a cell selection, Page Up/Down, Home/End, the Hand-tool
// key, following the current frame, holds skipped with Shift+arrows.

#include "viewerfixture.h"

#include "activeviewer.h"
#include "tcolumnhandle.h"
#include "tframehandle.h"
#include "tsceneproperties.h"
#include "txsheethandle.h"

#include <QAction>

class XsheetNavigationTest : public QObject {
  Q_OBJECT

  ViewerFixture f;

  static TApp *app() { return TApp::instance(); }
  static int frame() { return app()->getCurrentFrame()->getFrame(); }
  static int column() { return app()->getCurrentColumn()->getColumnIndex(); }

  void wheel(QWidget *w, QPoint angle, Qt::KeyboardModifiers modifiers,
             Qt::MouseEventSource source = Qt::MouseEventNotSynthesized, QPoint pixels = QPoint()) {
    QPointF pos(w->width() / 2, w->height() / 2);
    QWheelEvent event(pos, w->mapToGlobal(pos.toPoint()), pixels, angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false, source);
    QCoreApplication::sendEvent(w, &event);
  }

  // A sheet long enough to scroll in both orientations.
  void longSheet() {
    QStringList columns;
    QString cells;
    for (int r = 0; r < 400; ++r) cells += QString("A%1 ").arg(r / 3 + 1);
    for (int c = 0; c < 30; ++c) columns << cells.trimmed();
    f.setColumns(columns);
    app()->getCurrentXsheet()->notifyXsheetChanged();
  }

private slots:
  void initTestCase() {
    f.initProgram();
    CommandManager::instance()->define("T_Hand", ToolCommandType, "Space",
                                       new QAction("Hand Tool", this));
  }
  void init() {
    f.newScene();
    app()->getCurrentFrame()->setFrame(0);
    app()->getCurrentColumn()->setColumnIndex(0);
  }
  void cleanup() {
    f.closeViewer();
    app()->getCurrentSelection()->setSelection(nullptr);
    Preferences::instance()->setValue(useArrowKeyToShiftCellSelection, false, false);
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  // Ctrl+wheel steps the stored zoom by 10 and stops at 20 and 100.
  void ctrlWheelZoom_data() {
    QTest::addColumn<bool>("timeline");
    QTest::newRow("vertical") << false;
    QTest::newRow("timeline") << true;
  }
  void ctrlWheelZoom() {
    QFETCH(bool, timeline);
    longSheet();
    f.showViewer(timeline);
    XsheetViewer *v = f.viewer();
    QList<int> seen;
    for (int i = 0; i < 10; ++i) {
      wheel(v, QPoint(0, -120), Qt::ControlModifier);
      seen << v->getLayerFooterPanel()->getZoomSliderValue();
    }
    QCOMPARE(seen, QList<int>({90, 80, 70, 60, 50, 40, 30, 20, 20, 20}));
    for (int i = 0; i < 9; ++i) wheel(v, QPoint(0, 120), Qt::ControlModifier);
    QCOMPARE(v->getLayerFooterPanel()->getZoomSliderValue(), 100);
    QCOMPARE(v->getFrameZoomFactor(), 100);
  }

  // A plain wheel notch scrolls one marker interval of frames in the sheet.
  void wheelScrolls() {
    longSheet();
    f.showViewer();
    XsheetViewer *v = f.viewer();
    int markers = 0, offset = 0;
    f.m_scene->getProperties()->getMarkers(markers, offset);
    wheel(v, QPoint(0, -120), Qt::NoModifier);
    QCOMPARE(f.vBar()->value(), markers * v->orientation()->cellHeight());
    wheel(v, QPoint(0, 0), Qt::NoModifier, Qt::MouseEventSynthesizedBySystem, QPoint(0, -7));
    QCOMPARE(f.vBar()->value(), markers * v->orientation()->cellHeight() + 7);
    wheel(v, QPoint(0, -120), Qt::NoModifier, Qt::MouseEventSynthesizedByQt);
    QCOMPARE(f.vBar()->value(), markers * v->orientation()->cellHeight() + 7);
  }

  // Pixels per tick for a mouse that far past an edge.
  void autoPanSpeed_data() {
    QTest::addColumn<QPoint>("mouse");
    QTest::addColumn<QPoint>("speed");
    // bounds (0, 0) to (99, 99)
    QTest::newRow("inside") << QPoint(50, 50) << QPoint(0, 0);
    QTest::newRow("10 past right") << QPoint(109, 50) << QPoint(4, 0);
    QTest::newRow("2 past right") << QPoint(101, 50) << QPoint(1, 0);
    QTest::newRow("250 past right") << QPoint(349, 50) << QPoint(100, 0);
    QTest::newRow("far past right") << QPoint(2000, 50) << QPoint(100, 0);
    QTest::newRow("10 above") << QPoint(50, -10) << QPoint(0, -4);
    QTest::newRow("corner") << QPoint(-10, 109) << QPoint(-4, 4);
  }
  void autoPanSpeed() {
    QFETCH(QPoint, mouse);
    QFETCH(QPoint, speed);
    f.showViewer();
    f.viewer()->setAutoPanSpeed(QRect(0, 0, 100, 100), mouse);
    QCOMPARE(f.viewer()->getAutoPanSpeed(), speed);
    QCOMPARE(f.viewer()->isAutoPanning(), !speed.isNull());
    f.viewer()->stopAutoPan();
    QVERIFY(!f.viewer()->isAutoPanning());
  }

  // Each tick scrolls by the speed and replays the move to the drag tool.
  void autoPanTick() {
    longSheet();
    f.showViewer();
    XsheetViewer *v = f.viewer();
    QStringList log;
    v->setDragTool(new RecordingDragTool(v, &log));
    QPoint mouse(50, v->getCellScrollArea()->viewport()->height() + 9);
    v->setAutoPanSpeed(QRect(QPoint(0, 0), v->getCellScrollArea()->viewport()->size()), mouse);
    QCOMPARE(v->getAutoPanSpeed(), QPoint(0, 4));
    QTimerEvent tick(0);
    QCoreApplication::sendEvent(v, &tick);
    QCoreApplication::sendEvent(v, &tick);
    QCOMPARE(f.vBar()->value(), 8);
    QCOMPARE(log.size(), 2);
    QVERIFY(log[0].startsWith("drag"));
    v->stopAutoPan();
    QCoreApplication::sendEvent(v, &tick);
    QCOMPARE(f.vBar()->value(), 8);
    QEvent leave(QEvent::Leave);
    v->dragToolLeave(&leave);
  }

  // Arrow keys move a selected 3 x 2 block by its size and the current cell
  // with it, never above frame 0 nor before column 0.
  void arrowsMoveSelection_data() {
    QTest::addColumn<bool>("timeline");
    QTest::addColumn<int>("key");
    QTest::addColumn<QList<int>>("block");  // r0 c0 r1 c1, then frame and column
    QTest::newRow("sheet down") << false << int(Qt::Key_Down) << QList<int>({5, 1, 7, 2, 5, 1});
    QTest::newRow("sheet right") << false << int(Qt::Key_Right) << QList<int>({2, 3, 4, 4, 2, 3});
    QTest::newRow("sheet up clamps") << false << int(Qt::Key_Up) << QList<int>({0, 1, 2, 2, 0, 1});
    QTest::newRow("sheet left clamps")
        << false << int(Qt::Key_Left) << QList<int>({2, 0, 4, 1, 2, 0});
    QTest::newRow("timeline right") << true << int(Qt::Key_Right) << QList<int>({5, 1, 7, 2, 5, 1});
    QTest::newRow("timeline up") << true << int(Qt::Key_Up) << QList<int>({2, 3, 4, 4, 2, 3});
  }
  void arrowsMoveSelection() {
    QFETCH(bool, timeline);
    QFETCH(int, key);
    QFETCH(QList<int>, block);
    Preferences::instance()->setValue(useArrowKeyToShiftCellSelection, true, false);
    Preferences::instance()->setValue(showXsheetCameraColumn, false, false);
    longSheet();
    f.showViewer(timeline);
    XsheetViewer *v = f.viewer();
    f.select(*v->getCellSelection(), 2, 1, 4, 2);
    app()->getCurrentFrame()->setFrame(2);
    v->setCurrentColumn(1);
    QTest::keyClick(v, Qt::Key(key));
    int r0, c0, r1, c1;
    v->getCellSelection()->getSelectedCells(r0, c0, r1, c1);
    QCOMPARE(QList<int>({r0, c0, r1, c1, frame(), column()}), block);
    Preferences::instance()->setValue(showXsheetCameraColumn, true, false);
  }

  // Ctrl+arrow keeps the edge on the anchor and moves the other one.
  void ctrlArrowGrows() {
    Preferences::instance()->setValue(useArrowKeyToShiftCellSelection, true, false);
    longSheet();
    f.showViewer();
    XsheetViewer *v = f.viewer();
    f.select(*v->getCellSelection(), 2, 1, 4, 1);
    app()->getCurrentFrame()->setFrame(2);
    v->setCurrentColumn(1);
    QTest::keyPress(v, Qt::Key_Control);
    QTest::keyClick(v, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(v, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyRelease(v, Qt::Key_Control);
    int r0, c0, r1, c1;
    v->getCellSelection()->getSelectedCells(r0, c0, r1, c1);
    QCOMPARE(QList<int>({r0, c0, r1, c1}), QList<int>({2, 1, 5, 2}));
    QCOMPARE(frame(), 2);
  }

  // Without a selection the arrows move the current cell; the camera column
  // is reached only while it is shown.
  void arrowsMoveCurrentCell() {
    Preferences::instance()->setValue(showXsheetCameraColumn, false, false);
    longSheet();
    f.showViewer();
    XsheetViewer *v = f.viewer();
    QTest::keyClick(v, Qt::Key_Down);
    QTest::keyClick(v, Qt::Key_Left);
    QCOMPARE(QList<int>({frame(), column()}), QList<int>({1, 0}));
    Preferences::instance()->setValue(showXsheetCameraColumn, true, false);
    Preferences::instance()->setValue(showKeyframesOnXsheetCellArea, true, false);
    QTest::keyClick(v, Qt::Key_Left);
    QCOMPARE(column(), -1);
    QTest::keyClick(v, Qt::Key_Up);
    QTest::keyClick(v, Qt::Key_Up);
    QCOMPARE(frame(), 0);
  }

  // Page Down scrolls a whole number of cell heights; Home goes to the top,
  // End to the end of the sheet.
  void pageKeys() {
    longSheet();
    f.showViewer();
    XsheetViewer *v = f.viewer();
    int cellH   = v->orientation()->cellHeight();
    int visible = v->getCellScrollArea()->viewport()->height();
    QTest::keyClick(v, Qt::Key_PageDown);
    int rows = visible / cellH;
    QCOMPARE(f.vBar()->value(), rows * cellH);
    QTest::keyClick(v, Qt::Key_PageUp);
    QCOMPARE(f.vBar()->value(), 0);
    QTest::keyClick(v, Qt::Key_End);
    QVERIFY(f.vBar()->value() > 0);
    QCOMPARE(f.vBar()->value() + visible - 1, 401 * cellH);
    QTest::keyClick(v, Qt::Key_Home);
    QCOMPARE(f.vBar()->value(), 0);
  }

  // Holding the Hand tool's key arms panning; its release or a leave disarms it.
  void handKey() {
    f.showViewer();
    XsheetViewer *v = f.viewer();
    QAction *hand   = CommandManager::instance()->getAction("T_Hand");
    QTest::keyPress(v, Qt::Key_Space);
    QVERIFY(v->isPanningArmed());
    QVERIFY(!hand->isEnabled());
    QTest::keyRelease(v, Qt::Key_Space);
    QVERIFY(!v->isPanningArmed());
    QVERIFY(hand->isEnabled());
    QTest::keyPress(v, Qt::Key_Space);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(v, &leave);
    QVERIFY(!v->isPanningArmed());
    QTest::keyRelease(v, Qt::Key_Space);
  }

  // The sheet follows the current frame, except during playback with
  // auto-pan off: it catches up when playback stops.
  void followsCurrentFrame() {
    longSheet();
    f.showViewer();
    app()->getCurrentFrame()->setFrame(200);
    QVERIFY(f.vBar()->value() > 0);
    int followed = f.vBar()->value();
    Preferences::instance()->setValue(xsheetAutopanEnabled, false, false);
    app()->getCurrentFrame()->setPlaying(true);
    app()->getCurrentFrame()->setFrame(350);
    QCOMPARE(f.vBar()->value(), followed);
    app()->getCurrentFrame()->setPlaying(false);
    QVERIFY(f.vBar()->value() > followed);
    Preferences::instance()->setValue(xsheetAutopanEnabled, true, false);
  }

  // Shift+Down goes to the first row after the hold (the last one too), Shift+Up to the start
  // of the hold before; other keys and level frames are left alone.
  void skipHolds_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("taken");
    // rows: A1 A1 A1 . . A2 A3 A3
    QTest::newRow("down over a hold") << 0 << int(Qt::Key_Down) << 3 << true;
    QTest::newRow("down from empty") << 3 << int(Qt::Key_Down) << 5 << true;
    QTest::newRow("down at the last hold") << 6 << int(Qt::Key_Down) << 8 << true;
    QTest::newRow("down on the last row") << 7 << int(Qt::Key_Down) << 8 << true;
    QTest::newRow("down past the column") << 8 << int(Qt::Key_Down) << 8 << false;
    QTest::newRow("up from a hold's middle") << 7 << int(Qt::Key_Up) << 5 << true;
    QTest::newRow("up over empty") << 5 << int(Qt::Key_Up) << 0 << true;
    QTest::newRow("up at the top") << 1 << int(Qt::Key_Up) << 1 << false;
  }
  void skipHolds() {
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, end);
    QFETCH(bool, taken);
    f.setColumns({"A1 A1 A1 . . A2 A3 A3"});
    app()->getCurrentColumn()->setColumnIndex(0);
    app()->getCurrentFrame()->setFrame(start);
    QKeyEvent press(QEvent::KeyPress, key, Qt::ShiftModifier);
    QCOMPARE(changeFrameSkippingHolds(&press), taken);
    QCOMPARE(frame(), end);
    QKeyEvent plain(QEvent::KeyPress, key, Qt::NoModifier);
    QVERIFY(!changeFrameSkippingHolds(&plain));
  }
};

QTEST_MAIN(XsheetNavigationTest)
#include "tst_xsheetnavigation.moc"
