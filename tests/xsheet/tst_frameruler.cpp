// The frame ruler: its frame labels in every display style and frame rate,
// and what it paints in both orientations.

#include "viewerfixture.h"

#include "cellareaimage.h"
#include "navigationtags.h"
#include "orientation.h"
#include "stylesheet.h"
#include "playrange.h"
#include "preferences.h"
#include "tonionskinmaskhandle.h"
#include "toutputproperties.h"
#include "tsceneproperties.h"
#include "xshrowviewer.h"

#include <QImage>
#include <QMenu>
#include <QTimer>
#include <QtTest>

#include <climits>

namespace {

// Labels of rows 0 .. rows-1 as the ruler computes them, "_" where none.
QStringList rulerLabels(int style, int frameRate, bool simpleView, int rows) {
  QStringList labels;
  int z = 0;
  for (int r = 0; r < rows; ++r) {
    QString text =
        XsheetGUI::RowArea::frameLabel(style, r, z, frameRate, 6, simpleView, 0);
    labels << (text.isEmpty() ? QString("_") : text);
  }
  return labels;
}

// The ruler painted into an image, kept as <name>.png to be looked at.
QImage rulerImage(XsheetViewer *viewer, const QString &name) {
  XsheetGUI::RowArea *ruler = viewer->getRowArea();
  const QRect region(0, 0, std::min(ruler->width(), 1400), std::min(ruler->height(), 700));
  QImage image(region.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::magenta);
  ruler->render(&image, QPoint(), QRegion(region));
  image.save(QCoreApplication::applicationDirPath() + "/" + name + ".png");
  return image;
}

}  // namespace

class TestFrameRuler : public QObject {
  Q_OBJECT
  ViewerFixture f;

  // Where the ruler draws the marker path of the row.
  QRect markerBox(PredefinedPath which, int row) const {
    const Orientation *o = f.viewer()->orientation();
    QPoint xy            = f.viewer()->positionToXY(CellPosition(row, -1));
    QPoint at            = o->isVerticalTimeline() ? QPoint(0, xy.y()) : QPoint(xy.x(), 0);
    if (which == PredefinedPath::END_PLAY_RANGE) at -= f.viewer()->getFrameZoomAdjustment();
    if (f.viewer()->getRowArea()->checkExpandFrameArea())
      at.rx() -= o->dimension(PredefinedDimension::FRAME_AREA_EXPANSION);
    return o->path(which).boundingRect().toAlignedRect().translated(at);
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
  }
  void cleanup() { f.closeViewer(); }

  // Without a play range, grabbing the start marker first stores the whole
  // scene as the range, in one undo step.
  void implicitRangeMarker_data() { paint_data(); }
  void implicitRangeMarker() {
    QFETCH(bool, timeline);
    f.setColumns({"A1 A2 A3 A4 A5 A6 A7 A8 A9 A10"});
    f.showViewer(timeline);
    XsheetGUI::RowArea *ruler = f.viewer()->getRowArea();
    QPoint at = markerBox(PredefinedPath::BEGIN_PLAY_RANGE, 0).center();
    QTest::mousePress(ruler, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(ruler, Qt::LeftButton, Qt::NoModifier, at);
    int r0 = -1, r1 = -1, step = 0;
    QVERIFY(XsheetGUI::getPlayRange(r0, r1, step));
    QCOMPARE(QString("%1 %2 %3").arg(r0).arg(r1).arg(step), QString("0 9 1"));
    QCOMPARE(f.historyCount(), 1);
    TUndoManager::manager()->undo();
    QVERIFY(!XsheetGUI::getPlayRange(r0, r1, step));
  }

  // The labels of the range's first and last frames are frames like the
  // others: a click off the marker makes the frame current and grabs nothing.
  void rangeEndLabelsSetTheFrame_data() { paint_data(); }
  void rangeEndLabelsSetTheFrame() {
    QFETCH(bool, timeline);
    f.setColumns({"A1 A2 A3 A4 A5 A6 A7 A8 A9 A10"});
    f.showViewer(timeline);
    XsheetGUI::RowArea *ruler = f.viewer()->getRowArea();
    const Orientation *o      = f.viewer()->orientation();
    for (int row : {0, 9}) {
      f.viewer()->setCurrentRow(4);
      const QPoint xy = f.viewer()->positionToXY(CellPosition(row, -1));
      QPoint origin   = o->isVerticalTimeline() ? QPoint(0, xy.y()) : QPoint(xy.x(), 0);
      if (ruler->checkExpandFrameArea())
        origin.rx() -= o->dimension(PredefinedDimension::FRAME_AREA_EXPANSION);
      const QRect label = o->rect(PredefinedRect::FRAME_LABEL).translated(origin);
      const QRect begin = markerBox(PredefinedPath::BEGIN_PLAY_RANGE, row);
      const QRect end   = markerBox(PredefinedPath::END_PLAY_RANGE, row);
      // The point of the label nearest its middle that no marker covers.
      QPoint at(-1, -1);
      int best = INT_MAX;
      for (int y = label.top(); y <= label.bottom(); ++y)
        for (int x = label.left(); x <= label.right(); ++x) {
          const QPoint p(x, y);
          const int d = (p - label.center()).manhattanLength();
          if (d < best && !begin.contains(p) && !end.contains(p)) best = d, at = p;
        }
      QVERIFY(label.contains(at));
      QTest::mousePress(ruler, Qt::LeftButton, Qt::NoModifier, at);
      QTest::mouseRelease(ruler, Qt::LeftButton, Qt::NoModifier, at);
      QCOMPARE(f.viewer()->getCurrentRow(), row);
    }
    int r0 = -1, r1 = -1, step = 0;
    QVERIFY(!XsheetGUI::getPlayRange(r0, r1, step));
    QCOMPARE(f.historyCount(), 0);
  }

  // The tag submenu: one disabled "Empty" without tags; otherwise an entry per
  // tag in frame order, labels shown as written, that jumps to the tag.
  void tagsMenu() {
    f.setColumns({"A1 A2 A3 A4 A5 A6 A7 A8 A9 A10"});
    f.showViewer();
    XsheetGUI::RowArea *ruler = f.viewer()->getRowArea();
    QString shown;
    QString pick;
    auto openMenu = [&](int row) {
      shown.clear();
      QTimer::singleShot(0, ruler, [&]() {
        QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction *action : menu->actions()) {
          if (!action->menu() || action->text() != "Tags") continue;
          QStringList entries;
          for (QAction *entry : action->menu()->actions()) {
            if (entry->isSeparator()) continue;
            entries << entry->text() + (entry->isEnabled() ? "" : " (off)");
            if (entry->text() == pick) entry->trigger();
          }
          shown = entries.join('|');
        }
        menu->close();
      });
      QPoint pos = f.viewer()->positionToXY(CellPosition(row, -1)) + QPoint(30, 5);
      pos.setX(30);
      QContextMenuEvent event(QContextMenuEvent::Mouse, pos, ruler->mapToGlobal(pos));
      QCoreApplication::sendEvent(ruler, &event);
    };
    openMenu(2);
    QCOMPARE(shown, QString("Empty (off)"));
    QTRY_COMPARE(ruler->getContextMenuRow(), -1);

    f.xsh()->getNavigationTags()->addTag(6, "Walk & run");
    f.xsh()->getNavigationTags()->addTag(3);
    pick = "Frame 7: Walk && run";
    openMenu(2);
    QCOMPARE(shown, QString("Frame 4|Frame 7: Walk && run"));
    QCOMPARE(f.viewer()->getCurrentRow(), 6);
    QCOMPARE(ruler->getContextMenuRow(), 2);
    QTRY_COMPARE(ruler->getContextMenuRow(), -1);
  }

  // Hovering a tag shows its label as plain text, whatever it holds.
  void tagTooltip() {
    f.setColumns({"A1 A2 A3 A4 A5 A6 A7 A8 A9 A10"});
    f.xsh()->getNavigationTags()->addTag(5, "<b>walk</b> & run");
    f.xsh()->getNavigationTags()->addTag(7);
    f.xsh()->getNavigationTags()->addTag(8, "walk & run");
    f.showViewer();
    XsheetGUI::RowArea *ruler = f.viewer()->getRowArea();
    const Orientation *o      = f.viewer()->orientation();
    auto hover                = [&](int row) {
      QPoint at = QPoint(0, f.viewer()->positionToXY(CellPosition(row, -1)).y()) +
                  o->rect(PredefinedRect::NAVIGATION_TAG_AREA).center();
      QTest::mouseMove(ruler, at);
      return ruler->getTooltip();
    };
    QCOMPARE(hover(5), QString("<p>Tag: &lt;b&gt;walk&lt;/b&gt; &amp; run</p>"));
    QCOMPARE(hover(8), QString("Tag: walk & run"));
    QCOMPARE(hover(7), QString("Tag: -"));
  }

  // The onion-skin column shows the marks of the current mask around the
  // current row, nothing on rows without a mark.
  void onionMarks_data() { paint_data(); }
  void onionMarks() {
    QFETCH(bool, timeline);
    Preferences::instance()->setValue(onionSkinEnabled, true, false);
    f.setColumns({"A1 A2 A3 A4 A5 A6 A7 A8 A9 A10"});
    OnionSkinMask mask;
    mask.enable(true);
    mask.setMos(-1, true);
    mask.setMos(2, true);
    mask.setFos(8, true);
    f.app()->getCurrentOnionSkin()->setOnionSkinMask(mask);
    f.showViewer(timeline);
    f.viewer()->setCurrentRow(4);
    f.viewer()->updateAllAree();
    QImage image = rulerImage(f.viewer(), timeline ? "frameruler_onion_timeline"
                                                    : "frameruler_onion_xsheet");
    const Orientation *o = f.viewer()->orientation();
    auto dotCentre = [&](PredefinedRect which, int row) {
      QPoint xy = f.viewer()->positionToXY(CellPosition(row, -1));
      QPoint at = o->isVerticalTimeline() ? QPoint(0, xy.y()) : QPoint(xy.x(), 0);
      return o->rect(which).translated(at).center();
    };
    // Rows 1 and 9 hold no mark.
    const QColor relativeBg = image.pixelColor(dotCentre(PredefinedRect::ONION_DOT, 1));
    const QColor fixedBg    = image.pixelColor(dotCentre(PredefinedRect::ONION_DOT_FIXED, 1));
    QCOMPARE(image.pixelColor(dotCentre(PredefinedRect::ONION_DOT, 9)), relativeBg);
    QCOMPARE(image.pixelColor(dotCentre(PredefinedRect::ONION_DOT_FIXED, 9)), fixedBg);
    for (int row : {3, 6})
      QVERIFY2(image.pixelColor(dotCentre(PredefinedRect::ONION_DOT, row)) != relativeBg,
               qPrintable(QString::number(row)));
    QVERIFY(image.pixelColor(dotCentre(PredefinedRect::ONION_DOT_FIXED, 8)) != fixedBg);
    f.app()->getCurrentOnionSkin()->setOnionSkinMask(OnionSkinMask());
  }

  void labels_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("frameRate");
    QTest::addColumn<bool>("simpleView");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("label");
    const int sec = XsheetViewer::SecAndFrame, six = XsheetViewer::SixSecSheet,
              three = XsheetViewer::ThreeSecSheet, frame = XsheetViewer::Frame;
    QTest::newRow("sec, frame 1") << sec << 24 << false << 0 << "00' 01\"";
    QTest::newRow("sec, frame 2") << sec << 24 << false << 1 << "02\"";
    QTest::newRow("sec, frame 24") << sec << 24 << false << 23 << "24\"";
    QTest::newRow("sec, frame 25") << sec << 24 << false << 24 << "01' 01\"";
    QTest::newRow("six, frame 1") << six << 24 << false << 0 << "p1 001";
    QTest::newRow("six, frame 144") << six << 24 << false << 143 << "144";
    QTest::newRow("six, frame 145") << six << 24 << false << 144 << "p2 001";
    QTest::newRow("three, frame 1") << three << 24 << false << 0 << "p1  01";
    QTest::newRow("three, frame 72") << three << 24 << false << 71 << "72";
    QTest::newRow("frame, simple, off the markers") << frame << 24 << true << 3 << "_";
    QTest::newRow("frame, simple, on a marker") << frame << 24 << true << 5 << "6";
    QTest::newRow("sec, simple, second frame") << sec << 24 << true << 1 << "_";
  }
  void labels() {
    QFETCH(int, style);
    QFETCH(int, frameRate);
    QFETCH(bool, simpleView);
    QFETCH(int, row);
    QFETCH(QString, label);
    QCOMPARE(rulerLabels(style, frameRate, simpleView, row + 1).last(), label);
  }

  // Low frame rates used to divide by zero: the ruler labels every frame.
  void lowFrameRates_data() {
    QTest::addColumn<int>("frameRate");
    QTest::addColumn<QString>("secAndFrame");
    QTest::newRow("0 fps") << 0 << "1 2 3 4 5 6 7 8 9 10";
    QTest::newRow("1 fps") << 1 << "01\" 01\" 01\" 01\" 01\" 01\" 01\" 01\" 01\" 01\"";
    QTest::newRow("4 fps") << 4 << "00' 01\" 02\" 03\" 04\" 01' 01\" 02\" 03\" 04\" 02' 01\" 02\"";
  }
  void lowFrameRates() {
    QFETCH(int, frameRate);
    QFETCH(QString, secAndFrame);
    for (int style = XsheetViewer::Frame; style <= XsheetViewer::ThreeSecSheet; ++style)
      for (bool simple : {false, true}) {
        QStringList labels = rulerLabels(style, frameRate, simple, 10);
        if (style != XsheetViewer::Frame)
          QVERIFY2(!labels.contains("_"), qPrintable(labels.join(' ')));
        if (style == XsheetViewer::SecAndFrame) QCOMPARE(labels.join(' '), secAndFrame);
      }
    // In simple view 24 fps leaves labels out.
    QVERIFY(rulerLabels(XsheetViewer::SecAndFrame, 24, true, 48).contains("_"));
  }

  // Without a play range the grey markers sit on the first and last frames;
  // a play range shows white ones; an empty scene none. Tags show their colour.
  void paint_data() {
    QTest::addColumn<bool>("timeline");
    QTest::newRow("xsheet") << false;
    QTest::newRow("timeline") << true;
  }
  void paint() {
    QFETCH(bool, timeline);
    const QString name = timeline ? "frameruler_timeline" : "frameruler_xsheet";
    f.m_scene->getProperties()->getOutputProperties()->setFrameRate(24);
    f.showViewer(timeline);
    f.viewer()->setFrameDisplayStyle(XsheetViewer::SecAndFrame);
    QImage empty = rulerImage(f.viewer(), name + "_empty");
    const QColor grey(150, 150, 150);
    QCOMPARE(cellAreaExactCount(empty, markerBox(PredefinedPath::BEGIN_PLAY_RANGE, 0), grey), 0);

    f.setColumns({"A1 A2 A3 A4 A5 A6 A7 A8 A9 A10"});
    f.xsh()->getNavigationTags()->addTag(4, "walk");
    f.xsh()->getNavigationTags()->setTagColor(4, QColor(20, 200, 40));
    f.app()->getCurrentXsheet()->notifyXsheetChanged();
    f.viewer()->updateAllAree();
    QImage image = rulerImage(f.viewer(), name);
    QVERIFY(cellAreaExactCount(image, markerBox(PredefinedPath::BEGIN_PLAY_RANGE, 0), grey) > 5);
    QVERIFY(cellAreaExactCount(image, markerBox(PredefinedPath::END_PLAY_RANGE, 9), grey) > 5);
    QCOMPARE(cellAreaExactCount(image, markerBox(PredefinedPath::BEGIN_PLAY_RANGE, 3), grey), 0);
    QVERIFY(cellAreaExactCount(image, image.rect(), QColor(20, 200, 40)) > 10);

    XsheetGUI::setPlayRange(2, 6, 1, false);
    f.viewer()->updateAllAree();
    QImage ranged = rulerImage(f.viewer(), name + "_range");
    QVERIFY(cellAreaExactCount(ranged, markerBox(PredefinedPath::BEGIN_PLAY_RANGE, 2),
                               Qt::white) > 5);
    QVERIFY(cellAreaExactCount(ranged, markerBox(PredefinedPath::END_PLAY_RANGE, 6),
                               Qt::white) > 5);
    QCOMPARE(cellAreaExactCount(ranged, markerBox(PredefinedPath::BEGIN_PLAY_RANGE, 0), grey),
             0);
  }
};

QTEST_MAIN(TestFrameRuler)
#include "tst_frameruler.moc"
