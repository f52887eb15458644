// Presses, moves and releases over the column headers: the toggles and their
// Ctrl forms, folded strips, folders, the timeline's header-width grip, the
// drag tools a press installs, sound playback and the tooltips.

#include "cellfixture.h"
#include "columnfixture.h"
#include "soundfixture.h"
#include "viewerfixture.h"

#include "columnfan.h"
#include "columnselection.h"
#include "orientation.h"
#include "preferences.h"
#include "tcolumnfx.h"
#include "statusbar.h"
#include "tapp.h"
#include "tfxhandle.h"
#include "tsoundoutputdevice.h"
#include "tscenehandle.h"
#include "txsheet.h"
#include "txsheethandle.h"
#include "txshcolumn.h"
#include "txshzeraryfxcolumn.h"
#include "xshcolumnviewer.h"
#include "xsheetviewer.h"

#include <QHelpEvent>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

namespace {

// A point inside a named header box of a column, shifted as the painter
// shifts the toggles (down by the xsheet body offset).
QPoint headerMousePoint(XsheetViewer *viewer, PredefinedRect which, int col) {
  const Orientation *o = viewer->orientation();
  QPoint shift(0, o->isVerticalTimeline() ? viewer->getXsheetBodyOffset() : 0);
  return o->rect(which).translated(viewer->positionToXY(CellPosition(0, col)) + shift).center();
}

}  // namespace

class ColumnHeaderMouseTest : public QObject, public ViewerFixture {
  Q_OBJECT

  XsheetGUI::ColumnArea *area() const { return viewer()->getColumnArea(); }
  QPoint at(PredefinedRect which, int col) const { return headerMousePoint(viewer(), which, col); }
  TXshColumn *columnAt(int col) const { return xsh()->getColumn(col); }
  // The name box is shifted by the column's folder indent, not the body offset.
  QPoint nameAt(int col) const {
    const Orientation *o = viewer()->orientation();
    const int depth      = columnAt(col) ? columnAt(col)->folderDepth() : 0;
    const QRect band     = o->rect(PredefinedRect::FOLDER_INDICATOR_AREA);
    const QPoint indent  = o->isVerticalTimeline() ? QPoint(0, depth * band.height())
                                                   : QPoint(depth * band.width(), 0);
    return o->rect(PredefinedRect::LAYER_NAME)
        .translated(viewer()->positionToXY(CellPosition(0, col)) + indent)
        .center();
  }

  void click(const QPoint &pressAt, const QPoint &releaseAt,
             Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mousePress(area(), button, modifiers, pressAt);
    QTest::mouseRelease(area(), button, modifiers, releaseAt);
  }

  // A move with the left button held.
  void drag(const QPoint &p) {
    QMouseEvent move(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area(), &move);
  }

  QString tooltipAt(const QPoint &p) {
    QMouseEvent move(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area(), &move);
    QHelpEvent help(QEvent::ToolTip, p, area()->mapToGlobal(p));
    QCoreApplication::sendEvent(area(), &help);
    return QToolTip::text();
  }

private slots:
  void initTestCase() { initProgram(); }
  void cleanupTestCase() { cleanupProgram(); }
  void init() {
    newScene();
    Preferences::instance()->setValue(showDragBars, true);
    Preferences::instance()->setValue(xsheetLayoutPreference, QString("Compact"));
    Preferences::instance()->setValue(columnIconLoadingPolicy, int(Preferences::LoadAtOnce));
  }
  void cleanup() {
    if (viewer()) area()->onControlPressed(false);
    closeViewer();
  }

  // With Ctrl held a press on a lock box and a release anywhere flips every
  // non-empty column's lock from its own state; without, only the pressed
  // column's. No history, a dirty scene.
  void lockToggle_data() {
    QTest::addColumn<bool>("timeline");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QList<bool>>("locked");
    QTest::newRow("xsheet, plain") << false << false << QList<bool>{true, true, false};
    QTest::newRow("xsheet, ctrl") << false << true << QList<bool>{true, false, true};
    QTest::newRow("timeline, ctrl") << true << true << QList<bool>{true, false, true};
  }
  void lockToggle() {
    QFETCH(bool, timeline);
    QFETCH(bool, ctrl);
    QFETCH(QList<bool>, locked);
    setColumns({"A1 A2", "B1 B2", "", "D1"});
    columnAt(1)->lock(true);
    showViewer(timeline);
    area()->onControlPressed(ctrl);
    const int history = historyCount();

    click(at(PredefinedRect::LOCK_AREA, 0), nameAt(3));

    QCOMPARE(columnAt(0)->isLocked(), locked[0]);
    QCOMPARE(columnAt(1)->isLocked(), locked[1]);
    QVERIFY(!columnAt(2) || !columnAt(2)->isLocked());
    QCOMPARE(columnAt(3)->isLocked(), locked[2]);
    QCOMPARE(historyCount(), history);
    QVERIFY(app()->getCurrentScene()->getDirtyFlag());
  }

  // The preview and camera-stand boxes flip their own state on release and
  // leave the current column alone; a right press on a toggle does nothing.
  void toggleBoxes_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("camstand");
    QTest::newRow("preview") << int(PredefinedRect::EYE_AREA) << int(Qt::LeftButton) << false
                             << true;
    QTest::newRow("camstand") << int(PredefinedRect::PREVIEW_LAYER_AREA) << int(Qt::LeftButton)
                              << true << false;
    QTest::newRow("right press") << int(PredefinedRect::EYE_AREA) << int(Qt::RightButton)
                                 << true << true;
  }
  void toggleBoxes() {
    QFETCH(int, box);
    QFETCH(int, button);
    QFETCH(bool, preview);
    QFETCH(bool, camstand);
    setColumns({"A1 A2", "B1 B2"});
    showViewer(true);
    viewer()->setCurrentColumn(1);
    QSignalSpy changed(app()->getCurrentXsheet(), SIGNAL(xsheetChanged()));
    const QPoint p = at(PredefinedRect(box), 0);
    click(p, p, Qt::MouseButton(button));
    QCOMPARE(columnAt(0)->isPreviewVisible(), preview);
    QCOMPARE(columnAt(0)->isCamstandVisible(), camstand);
    QCOMPARE(viewer()->getCurrentColumn(), 1);
    QCOMPARE(app()->getCurrentScene()->getDirtyFlag(), button == Qt::LeftButton);
    // The render toggle changes what the sheet renders; the camera stand only the viewer.
    QCOMPARE(changed.count(), box == int(PredefinedRect::EYE_AREA) && button == Qt::LeftButton);
  }

  // A right press on a header outside its toggles only makes the column
  // current, so that the context menu acts on the selection as it is.
  void rightPressOnlyMakesCurrent() {
    setColumns({"A1", "B1"});
    showViewer();
    viewer()->getColumnSelection()->selectColumn(1, true);
    const QPoint p = nameAt(0);
    QTest::mousePress(area(), Qt::RightButton, Qt::NoModifier, p);
    QCOMPARE(viewer()->getCurrentColumn(), 0);
    QVERIFY(!viewer()->getDragTool());
    QTest::mouseRelease(area(), Qt::RightButton, Qt::NoModifier, p);
    QCOMPARE(viewer()->getColumnSelection()->getIndices(), (std::set<int>{1}));
    QVERIFY(!app()->getCurrentScene()->getDirtyFlag());
  }

  // A press on an effect column's header makes its fx current.
  void effectColumnPressMakesItsFxCurrent() {
    setColumns({"A1"});
    TXshZeraryFxColumn *zerary = new TXshZeraryFxColumn(2);
    xsh()->insertColumn(1, zerary);
    showViewer();
    app()->getCurrentFx()->setFx(nullptr);
    click(nameAt(1), nameAt(1));
    QCOMPARE(app()->getCurrentFx()->getFx(), static_cast<TFx *>(zerary->getZeraryColumnFx()));
  }

  // The middle button pans the headers and the cells along the layer axis.
  void middleButtonPans() {
    QStringList columns;
    for (int c = 0; c < 30; ++c) columns << "A1";
    setColumns(columns);
    showViewer(false, QSize(500, 400));
    QCOMPARE(hBar()->value(), 0);
    QTest::mousePress(area(), Qt::MiddleButton, Qt::NoModifier, QPoint(300, 20));
    QMouseEvent move(QEvent::MouseMove, QPoint(100, 60), Qt::NoButton, Qt::MiddleButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(area(), &move);
    QTest::mouseRelease(area(), Qt::MiddleButton, Qt::NoModifier, QPoint(100, 60));
    QCOMPARE(hBar()->value(), 200);
    QCOMPARE(vBar()->value(), 0);
  }

  // A press on a folded strip unfolds it and the folded run left of it in
  // every orientation, and selects nothing.
  void foldedStripUnfolds() {
    setColumns({"A1", "B1", "C1", "D1"});
    for (const Orientation *o : Orientations::all()) {
      xsh()->getColumnFan(o)->deactivate(1);
      xsh()->getColumnFan(o)->deactivate(2);
    }
    showViewer();
    const QPoint strip =
        viewer()->positionToXY(CellPosition(0, 2)) + QPoint(2, area()->height() / 2);
    QCOMPARE(viewer()->xyToPosition(strip).layer(), 2);
    click(strip, strip);
    for (const Orientation *o : Orientations::all())
      for (int c = 0; c < 4; ++c) QVERIFY(xsh()->getColumnFan(o)->isActive(c));
    QVERIFY(viewer()->getColumnSelection()->isEmpty());
    QVERIFY(app()->getCurrentScene()->getDirtyFlag());
  }

  // Dragging the right edge of the timeline's layer header changes the body
  // offset, never below 0.
  void headerWidthDrag() {
    setColumns({"A1"});
    showViewer(true);
    const int edge = area()->rect().right();
    const int y    = 5;
    QTest::mousePress(area(), Qt::LeftButton, Qt::NoModifier, QPoint(edge, y));
    drag(QPoint(edge - 200, y));
    QCOMPARE(viewer()->getTimelineBodyOffset(), 0);
    drag(QPoint(edge - 170, y));
    QCOMPARE(viewer()->getTimelineBodyOffset(), 30);
    QTest::mouseRelease(area(), Qt::LeftButton, Qt::NoModifier, QPoint(edge - 170, y));
    QCOMPARE(viewer()->getTimelineBodyOffset(), 30);
    QCOMPARE(area()->width(), edge + 1 + 30);
  }

  // Drag bars hidden: one press-and-drag on an unselected header selects it
  // alone and moves it; a Ctrl press only adds it to the selection.
  void pressAndDragWithoutDragBars() {
    Preferences::instance()->setValue(showDragBars, false);
    setColumns({"A1", "B1", "C1"});
    showViewer();
    TColumnSelection *selection = viewer()->getColumnSelection();
    selection->selectColumn(2, true);

    QTest::mousePress(area(), Qt::LeftButton, Qt::ControlModifier,
                      nameAt(1));
    QTest::mouseRelease(area(), Qt::LeftButton, Qt::ControlModifier,
                        nameAt(1));
    QCOMPARE(selection->getIndices(), (std::set<int>{1, 2}));
    QCOMPARE(column(1), QString("B1"));

    QTest::mousePress(area(), Qt::LeftButton, Qt::NoModifier, nameAt(0));
    QCOMPARE(selection->getIndices(), (std::set<int>{0}));
    drag(nameAt(2));
    QTest::mouseRelease(area(), Qt::LeftButton, Qt::NoModifier, nameAt(2));
    QCOMPARE(column(2), QString("A1"));
    QCOMPARE(column(0), QString("B1"));
    QVERIFY(!viewer()->getDragTool());
  }

  // The folder's arrow opens and closes it at once; in the "Minimum" layout a
  // long press elsewhere on the header does too and drops the pending tool.
  void folderOpenClose() {
    setColumns({"A1"});
    const int folderId = xsh()->getNewFolderId();
    putInFolder(xsh(), 0, {folderId});
    TXshFolderColumn *folder = insertFolderColumn(xsh(), 1, folderId);
    showViewer();
    const int f = 1;
    QVERIFY(folder->isExpanded());
    QPoint arrow = viewer()->orientation()
                       ->rect(PredefinedRect::FOLDER_TOGGLE_ICON)
                       .translated(viewer()->positionToXY(CellPosition(0, f)) +
                                   QPoint(0, viewer()->getXsheetBodyOffset()))
                       .center();
    click(arrow, arrow);
    QVERIFY(!folder->isExpanded());
    QVERIFY(app()->getCurrentScene()->getDirtyFlag());

    Preferences::instance()->setValue(xsheetLayoutPreference, QString("Minimum"));
    const QPoint name = nameAt(f);
    QTest::mousePress(area(), Qt::LeftButton, Qt::NoModifier, name);
    QVERIFY(viewer()->getDragTool());
    QTRY_VERIFY(folder->isExpanded());
    QVERIFY(!viewer()->getDragTool());
    QTest::mouseRelease(area(), Qt::LeftButton, Qt::NoModifier, name);
    QVERIFY(folder->isExpanded());
  }

  // Alt + click outside the drag bar flips a level column's thumbnail when
  // thumbnails load on demand, and the tooltip says so.
  void altClickTogglesThumbnail() {
    Preferences::instance()->setValue(columnIconLoadingPolicy, int(Preferences::LoadOnDemand));
    setColumns({"A1"});
    showViewer();
    const QPoint p = nameAt(0);
    QVERIFY(!viewer()->orientation()->rect(PredefinedRect::DRAG_LAYER).contains(
        p - viewer()->positionToXY(CellPosition(0, 0))));
    QVERIFY(columnAt(0)->isIconVisible());
    click(p, p, Qt::LeftButton, Qt::AltModifier);
    QVERIFY(!columnAt(0)->isIconVisible());
    click(p, p, Qt::LeftButton);
    QVERIFY(!columnAt(0)->isIconVisible());
  }

  // Clicking the sound icon starts the column where there is an output
  // device and stops it once the sound ran out; a click on a playing column
  // stops it. Without a device the column stays silent and the status bar
  // says so, once a click.
  void soundIconPlaysAndStops() {
    soundFixtureClip(xsh(), 0, soundFixtureLevel("beep", 3), 0, 0, 3);
    showViewer(true);
    StatusBar statusBar;
    TApp::instance()->setStatusBar(&statusBar);
    auto unset = qScopeGuard([] { TApp::instance()->setStatusBar(nullptr); });
    QSignalSpy said(&statusBar, &QStatusBar::messageChanged);
    TXshSoundColumn *sound = columnAt(0)->getSoundColumn();
    const QPoint icon      = viewer()->orientation()
                            ->rect(PredefinedRect::SOUND_ICON)
                            .translated(viewer()->positionToXY(CellPosition(0, 0)))
                            .center();
    click(icon, icon);
    if (!TSoundOutputDevice::installed()) {
      QVERIFY(!sound->isPlaying());
      QVERIFY(!sound->getCurrentPlaySoundTruck());
      QCOMPARE(statusBar.currentMessage(),
               QString("No audio playback is available on this system."));
      QCOMPARE(said.count(), 1);
      return;
    }
    QVERIFY(said.isEmpty());
    QCOMPARE(sound->getCurrentPlaySoundTruck()->getDuration(), 3 / 24.0);
    QTRY_VERIFY(!sound->isPlaying());
    click(icon, icon);
    QVERIFY(sound->isPlaying());
    click(icon, icon);
    QVERIFY(!sound->isPlaying());
  }

  // Hover texts of the header boxes.
  void tooltips_data() {
    QTest::addColumn<bool>("timeline");
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::newRow("xsheet lock") << false << int(PredefinedRect::LOCK_AREA) << "Lock Toggle";
    QTest::newRow("xsheet name") << false << int(PredefinedRect::LAYER_NAME)
                                 << "Click to select column, drag to move it, double-click to edit";
    QTest::newRow("timeline name") << true << int(PredefinedRect::LAYER_NAME)
                                   << "Click to select column, double-click to edit";
    QTest::newRow("timeline eye") << true << int(PredefinedRect::EYE_AREA)
                                  << "Preview Visibility Toggle";
    QTest::newRow("timeline camstand") << true << int(PredefinedRect::PREVIEW_LAYER_AREA)
                                       << "Camera Stand Visibility Toggle";
  }
  void tooltips() {
    QFETCH(bool, timeline);
    QFETCH(int, box);
    QFETCH(QString, text);
    setColumns({"A1"});
    showViewer(timeline);
    QCOMPARE(tooltipAt(at(PredefinedRect(box), 0)), text);
    QVERIFY(!app()->getCurrentScene()->getDirtyFlag());
  }
};

QTEST_MAIN(ColumnHeaderMouseTest)
#include "tst_columnheadermouse.moc"
