// The xsheet viewer's frame: orientation, pixel geometry, zoom, the drag-tool
// protocol, section layout and the room settings.

#include "viewerfixture.h"

#include "preferences.h"
#include "toutputproperties.h"
#include "tscenehandle.h"
#include "tsceneproperties.h"
#include "tselectionhandle.h"
#include "txsheethandle.h"

#include <QMimeData>
#include <QSettings>

class XsheetViewerTest : public QObject {
  Q_OBJECT

  ViewerFixture f;

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    f.setColumns({"A1 A1 A2", "B1", "C1 C2 C3 C4"});
    app()->getCurrentXsheet()->notifyXsheetChanged();
  }
  void cleanup() { f.closeViewer(); }
  void cleanupTestCase() { f.cleanupProgram(); }

  void builtVertical() {
    f.showViewer();
    XsheetViewer *v = f.viewer();
    QCOMPARE(v->objectName(), QString("XsheetViewer"));
    QVERIFY(v->orientation()->isVerticalTimeline());
    QCOMPARE(v->getCurrentNoteIndex(), 0);
    QVERIFY(!v->getDragTool());
    v->flipOrientation();
    QVERIFY(!v->orientation()->isVerticalTimeline());
    v->flipOrientation();
    QVERIFY(v->orientation()->isVerticalTimeline());
  }

  // Stored 20..100 shows 50..100 % when vertical, itself in the timeline.
  void effectiveZoom_data() {
    QTest::addColumn<bool>("timeline");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("vertical 20") << false << 20 << 50;
    QTest::newRow("vertical 60") << false << 60 << 75;
    QTest::newRow("vertical 100") << false << 100 << 100;
    QTest::newRow("timeline 40") << true << 40 << 40;
    QTest::newRow("timeline 20") << true << 20 << 20;
  }
  void effectiveZoom() {
    QFETCH(bool, timeline);
    QFETCH(int, stored);
    QFETCH(int, shown);
    f.showViewer(timeline);
    f.viewer()->setFrameZoomFactor(stored);
    QCOMPARE(f.viewer()->getFrameZoomFactor(), shown);
  }

  // Each pixel of a cell maps back to it at any zoom; in the timeline column
  // 0 lies lowest and below it come the camera column -1, then -2.
  void pointsAndCells_data() {
    QTest::addColumn<bool>("timeline");
    QTest::addColumn<int>("zoom");
    QTest::newRow("vertical 100") << false << 100;
    QTest::newRow("vertical 20") << false << 20;
    QTest::newRow("timeline 100") << true << 100;
    QTest::newRow("timeline 40") << true << 40;
  }
  void pointsAndCells() {
    QFETCH(bool, timeline);
    QFETCH(int, zoom);
    f.showViewer(timeline);
    XsheetViewer *v = f.viewer();
    v->setFrameZoomFactor(zoom);
    const Orientation *o = v->orientation();
    for (int col = 0; col < 3; ++col)
      for (int row = 0; row < 4; ++row) {
        QPoint xy = v->positionToXY(CellPosition(row, col));
        QCOMPARE(v->xyToPosition(xy), CellPosition(row, col));
        QPoint far = xy + o->frameLayerToXY(v->rowToFrameAxis(1) - 1,
                                            (timeline ? o->cellHeight() : o->cellWidth()) - 1);
        QCOMPARE(v->xyToPosition(far), CellPosition(row, col));
      }
    if (!timeline) return;
    QVERIFY(v->positionToXY(CellPosition(0, 0)).y() > v->positionToXY(CellPosition(0, 2)).y());
    int below = v->positionToXY(CellPosition(0, 0)).y() + o->cellHeight();
    QCOMPARE(v->xyToPosition(QPoint(0, below)).layer(), -1);
    QCOMPARE(v->xyToPosition(QPoint(0, below + o->cellHeight())).layer(), -2);
    QCOMPARE(v->positionToXY(CellPosition(0, -1)).y(), below);
  }

  void rangesAndRects() {
    f.showViewer();
    XsheetViewer *v = f.viewer();
    CellRange range(CellPosition(3, 2), CellPosition(1, 0));
    QRect rect = v->rangeToXYRect(range);
    QCOMPARE(rect.topLeft(), v->positionToXY(CellPosition(1, 0)));
    QCOMPARE(v->xyRectToRange(rect), range);
  }

  // The viewer holds one tool; a release or a leave deletes it.
  void dragToolProtocol() {
    f.showViewer();
    XsheetViewer *v = f.viewer();
    QStringList log;
    QPoint p = v->positionToXY(CellPosition(2, 1)) + QPoint(3, 3);
    QMouseEvent press(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    v->dragToolClick(&press);  // no tool: nothing
    v->setDragTool(new RecordingDragTool(v, &log));
    v->dragToolClick(&press);
    v->dragToolDrag(&press);
    v->dragToolRelease(&release);
    QCOMPARE(log, QStringList({"click 2,1", "drag 2,1", "release 2,1", "deleted"}));
    QVERIFY(!v->getDragTool());

    log.clear();
    v->setDragTool(new RecordingDragTool(v, &log));
    QEvent leave(QEvent::Leave);
    v->dragToolLeave(&leave);
    QCOMPARE(log, QStringList({"deleted"}));
    QVERIFY(!v->getDragTool());

    log.clear();
    QMimeData data;
    QDropEvent drop(p, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    v->setDragTool(new RecordingDragTool(v, &log));
    v->dragToolClick(&drop);
    v->dragToolDrag(&drop);
    v->dragToolRelease(&drop);
    QCOMPARE(log, QStringList({"drop click", "drop drag", "drop release", "deleted"}));
    QVERIFY(!v->getDragTool());
  }

  // The toolbar and the path bar each move the headers and the cells 29
  // pixels along the frame axis (vertical) or the layer axis (timeline).
  void stripsShiftSections_data() {
    QTest::addColumn<bool>("timeline");
    QTest::newRow("vertical") << false;
    QTest::newRow("timeline") << true;
  }
  void stripsShiftSections() {
    QFETCH(bool, timeline);
    Preferences *prefs = Preferences::instance();
    prefs->setValue(showQuickToolbar, false, false);
    prefs->setValue(showXsheetBreadcrumbs, false, false);
    f.showViewer(timeline);
    XsheetViewer *v = f.viewer();
    QRect cellsBefore  = v->getCellScrollArea()->geometry();
    QRect columnBefore = v->getColumnScrollArea()->geometry();
    prefs->setValue(showQuickToolbar, true, false);
    prefs->setValue(showXsheetBreadcrumbs, true, false);
    v->onPreferenceChanged("QuickToolbar");
    // both axes lie along y here: frames in the sheet, layers in the timeline
    QCOMPARE(v->getCellScrollArea()->geometry().topLeft(), cellsBefore.topLeft() + QPoint(0, 58));
    QCOMPARE(v->getColumnScrollArea()->geometry().topLeft(),
             columnBefore.topLeft() + QPoint(0, 58));
    prefs->setValue(showQuickToolbar, false, false);
    prefs->setValue(showXsheetBreadcrumbs, false, false);
  }

  // With the cells 600 pixels (30 frames) high at 100 %, 24 fps offers 36
  // and 48 frames per page; 30 frames zoom to 100, 60 frames to 20.
  void framesPerPage() {
    f.showViewer();
    XsheetViewer *v = f.viewer();
    QWidget *vp     = v->getCellScrollArea()->viewport();
    v->resize(v->width(), v->height() + 600 - vp->height());
    QTRY_COMPARE(vp->height(), 600);
    f.m_scene->getProperties()->getOutputProperties()->setFrameRate(24);
    QCOMPARE(v->availableFramesPerPage(), QList<int>({36, 48}));
    f.m_scene->getProperties()->getOutputProperties()->setFrameRate(25);
    QCOMPARE(v->availableFramesPerPage(), QList<int>({50}));
    v->zoomToFramesPerPage(60);
    QCOMPARE(v->getLayerFooterPanel()->getZoomSliderValue(), 20);
    v->zoomToFramesPerPage(30);
    QCOMPARE(v->getLayerFooterPanel()->getZoomSliderValue(), 100);
  }

  // Hidden while the toolbar preference changes, the viewer lays out the
  // same when shown again.
  void layoutAfterHiddenChange() {
    Preferences *prefs = Preferences::instance();
    prefs->setValue(showQuickToolbar, false, false);
    f.showViewer();
    XsheetViewer *v = f.viewer();
    v->hide();
    prefs->setValue(showQuickToolbar, true, false);
    v->show();
    QRect shownAfter = v->getCellScrollArea()->geometry();
    v->onPreferenceChanged("QuickToolbar");
    QCOMPARE(v->getCellScrollArea()->geometry(), shownAfter);
    QCOMPARE(v->getToolbarScrollArea()->geometry().height(), XsheetGUI::TOOLBAR_HEIGHT);
    prefs->setValue(showQuickToolbar, false, false);
  }

  void roomSettings() {
    QTemporaryDir dir;
    QString path = dir.filePath("room.ini");
    f.showViewer();
    XsheetViewer *v = f.viewer();
    v->flipOrientation();
    v->zoomOnFrame(0, 40);
    v->setXsheetBodyOffset(7);
    v->setTimelineBodyOffset(11);
    {
      QSettings settings(path, QSettings::IniFormat);
      v->save(settings);
    }
    f.showViewer();
    v = f.viewer();
    QSettings settings(path, QSettings::IniFormat);
    QCOMPARE(settings.value("orientation").toString(), QString("LeftToRight"));
    v->load(settings);
    QVERIFY(!v->orientation()->isVerticalTimeline());
    QCOMPARE(v->getFrameZoomFactor(), 40);
    QCOMPARE(v->getLayerFooterPanel()->getZoomSliderValue(), 40);
    QCOMPARE(v->getXsheetBodyOffset(), 7);
    QCOMPARE(v->getTimelineBodyOffset(), 11);

    // keys missing from the room leave the defaults
    f.showViewer();
    QSettings empty(dir.filePath("empty.ini"), QSettings::IniFormat);
    f.viewer()->load(empty);
    QVERIFY(f.viewer()->orientation()->isVerticalTimeline());
    QCOMPARE(f.viewer()->getFrameZoomFactor(), 100);
  }

  // A zoom outside 20..100 or an unknown orientation in a room file does
  // not reach the viewer.
  void roomSettingsOutOfRange() {
    QTemporaryDir dir;
    QSettings settings(dir.filePath("bad.ini"), QSettings::IniFormat);
    settings.setValue("orientation", "Diagonal");
    settings.setValue("frameZoomFactor", 500);
    f.showViewer();
    f.viewer()->load(settings);
    QVERIFY(f.viewer()->orientation()->isVerticalTimeline());
    QCOMPARE(f.viewer()->getLayerFooterPanel()->getZoomSliderValue(), 100);
    QCOMPARE(f.viewer()->getFrameZoomFactor(), 100);
  }

  // Entering makes the viewer the application's current one; a viewer that
  // goes leaves no dangling current viewer behind.
  void currentViewer() {
    f.showViewer();
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(f.viewer(), &enter);
    QCOMPARE(app()->getCurrentXsheetViewer(), f.viewer());
    f.closeViewer();
    QVERIFY(!app()->getCurrentXsheetViewer());
  }

  // The panel's title: scene name, dirty mark, frame count, selection size.
  void windowTitle() {
    QWidget panel;
    XsheetViewer *v = new XsheetViewer(&panel);
    panel.resize(800, 600);
    panel.show();
    v->changeWindowTitle();
    QCOMPARE(panel.windowTitle(), QString("Scene: Untitled   |   4 Frames"));
    app()->getCurrentScene()->setDirtyFlag(true);
    f.select(*v->getCellSelection(), 1, 2, 1, 2);
    v->changeWindowTitle();
    QCOMPARE(panel.windowTitle(),
             QString("Scene: Untitled*   |   4 Frames   |   Selected: 1 frame : 1 column"));
    f.select(*v->getCellSelection(), 0, 0, 2, 1);
    v->changeWindowTitle();
    QVERIFY(panel.windowTitle().endsWith("Selected: 3 frames * 2 columns"));
    app()->getCurrentSelection()->setSelection(nullptr);
  }

  void frameNumberWithLetters_data() {
    QTest::addColumn<int>("frame");
    QTest::addColumn<QString>("label");
    QTest::newRow("0") << 0 << "0";
    QTest::newRow("1") << 1 << "0A";
    QTest::newRow("9") << 9 << "0I";
    QTest::newRow("10") << 10 << "1";
    QTest::newRow("11") << 11 << "1A";
    QTest::newRow("20") << 20 << "2";
    QTest::newRow("25") << 25 << "2E";
  }
  void frameNumberWithLetters() {
    QFETCH(int, frame);
    QFETCH(QString, label);
    f.showViewer();
    QCOMPARE(f.viewer()->getFrameNumberWithLetters(frame), label);
  }

private:
  static TApp *app() { return TApp::instance(); }
};

QTEST_MAIN(XsheetViewerTest)
#include "tst_xsheetviewer.moc"
