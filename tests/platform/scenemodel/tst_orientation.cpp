// The two grid orientations: every named geometry answers in both, unknown
// names throw, and pixel points and cell positions convert both ways.

#include "columnfan.h"
#include "orientation.h"

#include <QtTest>

#include <stdexcept>

Q_DECLARE_METATYPE(const Orientation *)
Q_DECLARE_METATYPE(CellPosition)

namespace {

// Every enumerator of an enumeration up to its last one answers; one past
// the last throws std::out_of_range.
template <class E, class Lookup>
QStringList missingNames(E last, Lookup lookup) {
  QStringList missing;
  for (int i = 0; i <= int(last); ++i) try {
      lookup(E(i));
    } catch (const std::out_of_range &) {
      missing << QString::number(i);
    }
  return missing;
}

template <class E, class Lookup>
bool pastLastThrows(E last, Lookup lookup) {
  try {
    lookup(E(int(last) + 1));
  } catch (const std::out_of_range &) {
    return true;
  }
  return false;
}

}  // namespace

class OrientationTest : public QObject {
  Q_OBJECT

private slots:
  void orientations_data() {
    QTest::addColumn<const Orientation *>("o");
    QTest::newRow("top to bottom") << Orientations::topToBottom();
    QTest::newRow("left to right") << Orientations::leftToRight();
  }

  void everyNameAnswers_data() { orientations_data(); }
  void everyNameAnswers() {
    QFETCH(const Orientation *, o);
    auto rect = [o](PredefinedRect r) { o->rect(r); };
    auto line = [o](PredefinedLine l) { o->line(l); };
    auto path = [o](PredefinedPath p) { o->path(p); };
    auto point = [o](PredefinedPoint p) { o->point(p); };
    auto dimension = [o](PredefinedDimension d) { o->dimension(d); };
    auto range = [o](PredefinedRange r) { o->range(r); };
    auto flag = [o](PredefinedFlag f) { o->flag(f); };
    QCOMPARE(missingNames(PredefinedRect::CAMERA_LAYER_HEADER, rect), QStringList());
    QCOMPARE(missingNames(PredefinedLine::EXTENDER_LINE, line), QStringList());
    QCOMPARE(missingNames(PredefinedPath::VOLUME_SLIDER_HEAD, path), QStringList());
    QCOMPARE(missingNames(PredefinedPoint::VOLUME_DIVISIONS_TOP_LEFT, point), QStringList());
    QCOMPARE(missingNames(PredefinedDimension::ONION_TURN, dimension), QStringList());
    QCOMPARE(missingNames(PredefinedRange::HEADER_LAYER, range), QStringList());
    QCOMPARE(missingNames(PredefinedFlag::PARENT_HANDLE_NAME_VISIBILE, flag), QStringList());
    QVERIFY(pastLastThrows(PredefinedRect::CAMERA_LAYER_HEADER, rect));
    QVERIFY(pastLastThrows(PredefinedPath::VOLUME_SLIDER_HEAD, path));
    QVERIFY(pastLastThrows(PredefinedRange::HEADER_LAYER, range));
    QVERIFY(pastLastThrows(PredefinedFlag::PARENT_HANDLE_NAME_VISIBILE, flag));
  }

  void axes() {
    const Orientation *v = Orientations::topToBottom();
    const Orientation *h = Orientations::leftToRight();
    QVERIFY(v->isVerticalTimeline() && !h->isVerticalTimeline());
    // frames run down in one, across in the other
    // the vertical sheet starts the columns after the camera column when shown
    int start = v->colToLayerAxis(0, nullptr);
    QCOMPARE(v->positionToXY(CellPosition(3, 2), nullptr),
             QPoint(start + 2 * v->cellWidth(), 3 * v->cellHeight()));
    QCOMPARE(h->positionToXY(CellPosition(3, 2), nullptr),
             QPoint(3 * h->cellWidth(), 2 * h->cellHeight()));
    QCOMPARE(v->dimension(PredefinedDimension::FRAME), v->cellHeight());
    QCOMPARE(h->dimension(PredefinedDimension::FRAME), h->cellWidth());
    QRect r(10, 20, 30, 40);
    QCOMPARE(v->frameSide(r), NumberRange(20, 59));
    QCOMPARE(h->frameSide(r), NumberRange(10, 39));
    QCOMPARE(v->frameLayerRect(v->frameSide(r), v->layerSide(r)), r);
    QCOMPARE(h->frameLayerRect(h->frameSide(r), h->layerSide(r)), r);
  }

  // Each pixel of a cell maps back to the cell, folded columns included.
  void pointsAndPositions_data() { orientations_data(); }
  void pointsAndPositions() {
    QFETCH(const Orientation *, o);
    ColumnFan fan;
    fan.deactivate(1);
    for (int layer = 0; layer < 4; ++layer)
      for (int frame = 0; frame < 3; ++frame) {
        CellPosition pos(frame, layer);
        QPoint xy = o->positionToXY(pos, &fan);
        int layerSize = layer == 1 ? o->foldedCellSize()
                                   : (o->isVerticalTimeline() ? o->cellWidth() : o->cellHeight());
        int frameSize = o->isVerticalTimeline() ? o->cellHeight() : o->cellWidth();
        QPoint last   = xy + o->frameLayerToXY(frameSize - 1, layerSize - 1);
        QCOMPARE(o->xyToPosition(xy, &fan), pos);
        QCOMPARE(o->xyToPosition(last, &fan), pos);
      }
    QCOMPARE(o->colToLayerAxis(2, &fan) - o->colToLayerAxis(1, &fan), o->foldedCellSize());
    QCOMPARE(o->xyToPosition(o->frameLayerToXY(-1, o->colToLayerAxis(0, &fan) - 1), &fan),
             CellPosition(-1, -1));
  }

  void names() {
    for (const Orientation *o : Orientations::all()) QCOMPARE(Orientations::byName(o->name()), o);
    QCOMPARE(Orientations::all().size(), size_t(2));
    QVERIFY(!Orientations::byName("Diagonal"));
  }

  // Which arrow steps frames and which steps layers; layer 0 is lowest in the timeline.
  void arrows_data() {
    QTest::addColumn<const Orientation *>("o");
    QTest::addColumn<int>("key");
    QTest::addColumn<CellPosition>("step");
    const Orientation *v = Orientations::topToBottom(), *h = Orientations::leftToRight();
    QTest::newRow("xsheet down") << v << int(Qt::Key_Down) << CellPosition(1, 0);
    QTest::newRow("xsheet left") << v << int(Qt::Key_Left) << CellPosition(0, -1);
    QTest::newRow("timeline right") << h << int(Qt::Key_Right) << CellPosition(1, 0);
    QTest::newRow("timeline up") << h << int(Qt::Key_Up) << CellPosition(0, 1);
    QTest::newRow("other key") << h << int(Qt::Key_A) << CellPosition(0, 0);
  }
  void arrows() {
    QFETCH(const Orientation *, o);
    QFETCH(int, key);
    QFETCH(CellPosition, step);
    QCOMPARE(o->arrowShift(key), step);
  }

  void numberRange() {
    QCOMPARE(NumberRange(9, 3), NumberRange(3, 9));
    QCOMPARE(NumberRange(3, 9).adjusted(10, -1), NumberRange(8, 13));
    QCOMPARE(NumberRange(0, 10).ratio(5), 0.5);
    QCOMPARE(CellRange(CellPosition(5, 1), CellPosition(2, 3)).from(), CellPosition(2, 1));
  }
};

QTEST_MAIN(OrientationTest)
#include "tst_orientation.moc"
