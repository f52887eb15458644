// Keys, ease handles, the cycle toggle and loop markers as the cell area
// paints them, in both orientations.

#include "cellareaimage.h"
#include "cellfixture.h"

#include "cellarea.h"
#include "keyframeselection.h"
#include "orientation.h"
#include "stylesheet.h"
#include "tstageobject.h"
#include "tstageobjecttree.h"
#include "txshcolumn.h"
#include "xsheetviewer.h"

#include <QApplication>
#include <QImage>
#include <QtTest>

#include <memory>

class TestCellAreaKeys : public QObject {
  Q_OBJECT

  CellFixture f;
  std::unique_ptr<XsheetViewer> m_viewer;

  const Orientation *o() const { return m_viewer->orientation(); }
  QPoint xy(int row, int col) const { return m_viewer->positionToXY(CellPosition(row, col)); }

  void useOrientation(bool vertical) { cellAreaUseOrientation(m_viewer.get(), vertical); }
  QImage paint(const QString &name) { return cellAreaImage(m_viewer.get(), "cellareakeys_" + name); }

  // Where a key diamond is centred; key lines and ease handles run through it.
  QPoint keyCentre(int row, int col) const {
    const QRect marker = o()->rect(PredefinedRect::FRAME_MARKER_AREA).translated(xy(row, col));
    return QPoint((marker.left() + marker.right() + 2) / 2,
                  (marker.top() + marker.bottom() + 2) / 2);
  }
  QRect cellRect(int row, int col) const {
    return o()->rect(PredefinedRect::CELL).translated(xy(row, col)).adjusted(1, 1, -1, -1);
  }
  QRect loopArea(PredefinedRect which, int row, int col) const {
    return o()->rect(which).translated(xy(row, col)).adjusted(-1, -1, 1, 1);
  }

  TStageObject *object(int col) const {
    return f.xsh()->getStageObject(TStageObjectId::ColumnId(col));
  }
  void setKey(int col, int row, double easeIn = 0, double easeOut = 0) {
    cellAreaSetKey(f.xsh(), col, row, easeIn, easeOut);
  }

private slots:
  void initTestCase() {
    f.initProgram();
    qApp->setStyleSheet(RkGui::builtInStyleSheet());
    QVERIFY(Preferences::instance()->getBoolValue(showKeyframesOnXsheetCellArea));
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

  void easeHandles_data() {
    QTest::addColumn<int>("r0");
    QTest::addColumn<int>("r1");
    QTest::addColumn<double>("e0");
    QTest::addColumn<double>("e1");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("rh0");
    QTest::addColumn<int>("rh1");
    QTest::newRow("eases 4 and 4") << 0 << 10 << 4.0 << 4.0 << true << 4 << 6;
    QTest::newRow("eases 8 and 8 meet") << 0 << 10 << 8.0 << 8.0 << true << 5 << 6;
    QTest::newRow("3 rows") << 0 << 2 << 0.0 << 0.0 << false << 0 << 2;
    QTest::newRow("4 rows, no eases") << 5 << 8 << 0.0 << 0.0 << true << 6 << 7;
    QTest::newRow("4 rows, long ease in") << 5 << 8 << 0.0 << 3.0 << true << 6 << 7;
    QTest::newRow("ease in only") << 0 << 10 << 0.0 << 3.0 << true << 1 << 7;
    QTest::newRow("ease out only") << 0 << 10 << 3.0 << 1.0 << true << 3 << 9;
    QTest::newRow("negative ease") << 0 << 10 << -1.0 << 2.0 << false << 0 << 10;
  }
  void easeHandles() {
    QFETCH(int, r0);
    QFETCH(int, r1);
    QFETCH(double, e0);
    QFETCH(double, e1);
    QFETCH(bool, shown);
    QFETCH(int, rh0);
    QFETCH(int, rh1);
    int h0 = -1, h1 = -1;
    QCOMPARE(m_viewer->getCellArea()->getEaseHandles(r0, r1, e0, e1, h0, h1), shown);
    QCOMPARE(QPoint(h0, h1), QPoint(rh0, rh1));
  }

  void keysHandlesCycleAndLoops_data() {
    QTest::addColumn<bool>("vertical");
    QTest::newRow("xsheet") << true;
    QTest::newRow("timeline") << false;
  }
  void keysHandlesCycleAndLoops() {
    QFETCH(bool, vertical);
    const QString cells = "A1 A1 A1 A1 A1 A1 A1 A1 A1 A1 A1 A1 A1 A1 A1 A1";
    f.setColumns({cells, cells, cells, cells});
    setKey(0, 0, 0, 4);
    setKey(0, 10, 4, 0);
    setKey(1, 0, 0, 8);
    setKey(1, 10, 8, 0);
    setKey(2, 0);
    setKey(2, 2);
    object(2)->enableCycle(true);
    setKey(3, 5);
    f.xsh()->getColumn(0)->addLoop(12, 14);
    m_viewer->getKeyframeSelection()->select(10, 0);
    useOrientation(vertical);
    const int objectsBefore = f.xsh()->getStageObjectTree()->getStageObjectCount();

    const QImage image = paint(vertical ? "xsheet" : "timeline");
    // Painting looks objects up; it never adds them for the empty columns.
    QCOMPARE(f.xsh()->getStageObjectTree()->getStageObjectCount(), objectsBefore);

    const QColor white(Qt::white), line = m_viewer->getKeyframeLineColor();
    auto at = [&](int row, int col) { return image.pixelColor(keyCentre(row, col)); };

    // Key icons: the selected one in its own blue, the other white.
    QCOMPARE(at(10, 0), QColor(85, 157, 255));
    QCOMPARE(at(0, 0), white);

    // Ease handles (white) on the key line, between the keys.
    for (int row = 1; row <= 9; ++row)
      QCOMPARE(at(row, 0), row == 4 || row == 6 ? white : line);
    for (int row = 1; row <= 9; ++row)
      QCOMPARE(at(row, 1), row == 5 || row == 6 ? white : line);
    QCOMPARE(at(1, 2), line);  // a 3-row interval: joined, no handle

    // The cycle toggle after the last key of two or more, not after a lone key.
    QVERIFY(cellAreaExactCount(image, cellRect(11, 0), white) > 20);
    QVERIFY(cellAreaExactCount(image, cellRect(11, 0), Qt::black) > 10);
    QVERIFY(cellAreaExactCount(image, cellRect(3, 2), white) > 20);
    QCOMPARE(cellAreaExactCount(image, cellRect(6, 3), white), 0);
    QCOMPARE(cellAreaExactCount(image, cellRect(6, 3), Qt::black), 0);

    // The cycling column zigzags on; the others have no line after the toggle.
    QVERIFY(cellAreaExactCount(image, cellRect(6, 2), line) > 3);
    QCOMPARE(cellAreaExactCount(image, cellRect(13, 0), line), 0);
    QCOMPARE(cellAreaExactCount(image, cellRect(8, 3), line), 0);

    // Loop markers: the start on the loop's first row, the end on its last.
    const auto start = PredefinedRect::LOOP_START_MARKER_AREA;
    const auto end   = PredefinedRect::LOOP_END_MARKER_AREA;
    QVERIFY(cellAreaExactCount(image, loopArea(start, 12, 0), white) > 8);
    QCOMPARE(cellAreaExactCount(image, loopArea(start, 13, 0), white), 0);
    QCOMPARE(cellAreaExactCount(image, loopArea(end, 13, 0), white), 0);
    QVERIFY(cellAreaExactCount(image, loopArea(end, 14, 0), white) > 8);
    QCOMPARE(cellAreaExactCount(image, loopArea(start, 14, 0), white), 0);
  }

  // A loop of one row shows only its start marker.
  void oneRowLoop() {
    f.setColumns({"A1 A1 A1 A1"});
    f.xsh()->getColumn(0)->addLoop(2, 2);
    useOrientation(true);
    const QImage image = paint("oneRowLoop");
    QVERIFY(cellAreaExactCount(image, loopArea(PredefinedRect::LOOP_START_MARKER_AREA, 2, 0),
                        Qt::white) > 8);
    QCOMPARE(cellAreaExactCount(image, loopArea(PredefinedRect::LOOP_END_MARKER_AREA, 2, 0),
                         Qt::white),
             0);
  }
};

QTEST_MAIN(TestCellAreaKeys)
#include "tst_cellareakeys.moc"
