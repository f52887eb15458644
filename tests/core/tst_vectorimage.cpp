// The vector image's stroke ids, groups, reordering, change signals and its
// table of control points.

#include "timage.h"
#include "tstroke.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

namespace {

// A stroke of the given piece count along y = row, style and thickness set.
TStroke *vectorTestStroke(int pieces, double row, int style = 1) {
  std::vector<TThickPoint> points;
  for (int k = 0; k <= 2 * pieces; ++k) points.emplace_back(0.5 * k, row, 1 + 0.25 * k);
  auto *stroke = new TStroke(points);
  stroke->setStyle(style);
  return stroke;
}

QString vectorTestCell(const QAbstractItemModel &model, int row, int column) {
  return model.index(row, column).data().toString();
}

QStringList vectorTestRow(const QAbstractItemModel &model, int row) {
  QStringList cells;
  for (int c = 0; c < model.columnCount(); ++c) cells << vectorTestCell(model, row, c);
  return cells;
}

}  // namespace

class VectorImageTest : public QObject {
  Q_OBJECT

private slots:
  // One row per control point; the point two pieces share is P2 of the first.
  void strokeListHasOneRowPerControlPoint() {
    TVectorImageP image(new TVectorImage);
    image->addStroke(vectorTestStroke(2, 3.0, 5));  // 5 rows
    image->addStroke(new TStroke({TThickPoint(7, 8, 2)}));  // a dot: 1 row
    // Closed: its last point is its first.
    image->addStroke(new TStroke({TThickPoint(0, 0, 1), TThickPoint(4, 4, 1),
                                  TThickPoint(0, 0, 1)}));  // 3 rows

    // A model holding old rows and too few columns is emptied and widened.
    QStandardItemModel model(40, 3);
    image->getStrokeListData(nullptr, &model);
    QCOMPARE(model.rowCount(), 9);
    QCOMPARE(model.columnCount(), 10);

    const int id0 = image->getStrokeId(0);
    QCOMPARE(vectorTestRow(model, 0), (QStringList{"0", "0", QString::number(id0), "5", "No",
                                                   "0", "0", "0", "3", "1"}));
    QStringList pieces, params;
    for (int r = 0; r < 5; ++r) {
      pieces << vectorTestCell(model, r, 5);
      params << vectorTestCell(model, r, 6);
    }
    QCOMPARE(pieces, (QStringList{"0", "0", "0", "1", "1"}));
    QCOMPARE(params, (QStringList{"0", "1", "2", "1", "2"}));
    // Decimal coordinates and thicknesses keep their fractions.
    QCOMPARE(vectorTestCell(model, 1, 7), QString("0.5"));
    QCOMPARE(vectorTestCell(model, 3, 9), QString("1.75"));

    QCOMPARE(vectorTestRow(model, 5).mid(0, 1), QStringList{"1"});
    QCOMPARE(vectorTestCell(model, 5, 6), QString("0"));
    QCOMPARE(vectorTestCell(model, 6, 4), QString("Yes"));

    // Refilling after a removal drops the old rows.
    image->removeStroke(0);
    image->getStrokeListData(nullptr, &model);
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(vectorTestCell(model, 0, 0), QString("0"));
  }

  // Ids stay with their strokes through removal, reordering and copying.
  void idsFollowTheirStrokes() {
    TVectorImageP image(new TVectorImage);
    for (int i = 0; i < 4; ++i) image->addStroke(vectorTestStroke(1, i));
    const int idA = image->getStrokeId(0), idD = image->getStrokeId(3);
    QVERIFY(idA != idD);
    image->removeStroke(1);
    QCOMPARE(image->getStrokeIndexById(idD), 2);
    image->moveStrokes(2, 1, 0);
    QCOMPARE(image->getStrokeId(0), idD);
    QCOMPARE(image->getStrokeIndexById(idA), 1);
    TVectorImageP copy(static_cast<TVectorImage *>(image->cloneImage()));
    QCOMPARE(copy->getStrokeId(0), idD);
    // A stroke added to the copy gets an id none of the copied ones has.
    copy->addStroke(vectorTestStroke(1, 9));
    for (int i = 0; i < 3; ++i) QVERIFY(copy->getStrokeId(3) != copy->getStrokeId(i));
  }

  void moveStrokes_data() {
    QTest::addColumn<int>("fromIndex");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("moveBefore");
    QTest::addColumn<QString>("order");  // the original indexes, in the new order
    QTest::newRow("down to the front") << 3 << 1 << 1 << "0 3 1 2 4";
    QTest::newRow("up") << 1 << 1 << 4 << "0 2 3 1 4";
    QTest::newRow("two to the end") << 0 << 2 << 5 << "2 3 4 0 1";
    QTest::newRow("onto itself") << 2 << 1 << 2 << "0 1 2 3 4";
    QTest::newRow("just after itself") << 2 << 1 << 3 << "0 1 2 3 4";
    QTest::newRow("out of range") << 4 << 2 << 0 << "0 1 2 3 4";
  }
  void moveStrokes() {
    QFETCH(int, fromIndex);
    QFETCH(int, count);
    QFETCH(int, moveBefore);
    QFETCH(QString, order);
    TVectorImageP image(new TVectorImage);
    std::vector<int> ids;
    for (int i = 0; i < 5; ++i) {
      image->addStroke(vectorTestStroke(1, i));
      ids.push_back(image->getStrokeId(i));
    }
    QSignalSpy spy(image.getPointer(), &TVectorImage::changedStrokeOrder);
    image->moveStrokes(fromIndex, count, moveBefore, false);
    QStringList got;
    for (int i = 0; i < 5; ++i)
      got << QString::number(std::find(ids.begin(), ids.end(), image->getStrokeId(i)) - ids.begin());
    QCOMPARE(got.join(' '), order);
    const bool moved = order != "0 1 2 3 4";
    QCOMPARE(spy.count(), moved ? 1 : 0);
    if (moved)
      QCOMPARE(spy.first(), (QVariantList{fromIndex, count, moveBefore, false}));
  }

  // Groups nest; the entered group shows in parentheses; ungrouping and
  // leaving announce themselves.
  void groupsAndTheirIds() {
    TVectorImageP image(new TVectorImage);
    for (int i = 0; i < 4; ++i) image->addStroke(vectorTestStroke(1, i));
    QSignalSpy changed(image.getPointer(), &TVectorImage::changedStrokes);
    QSignalSpy entered(image.getPointer(), &TVectorImage::enteredGroup);
    QSignalSpy exited(image.getPointer(), &TVectorImage::exitedGroup);

    const int outer = image->group({0, 1, 2, 99});
    const int inner = image->group({1, 2});
    QCOMPARE(changed.count(), 2);
    QCOMPARE(image->getGroupPath(1), (std::vector<int>{outer, inner}));
    QCOMPARE(image->getGroupIdText(0), QString::number(outer));
    QCOMPARE(image->getGroupIdText(2), QString("%1.%2").arg(outer).arg(inner));
    QCOMPARE(image->getGroupIdText(3), QString("0"));
    QVERIFY(image->sameGroup(1, 2));
    QVERIFY(!image->sameGroup(0, 1));
    QVERIFY(!image->enterGroup(3));

    QVERIFY(image->enterGroup(0));
    QCOMPARE(entered.count(), 1);
    QCOMPARE(image->getGroupIdText(2), QString("(%1).%2").arg(outer).arg(inner));
    QCOMPARE(image->getGroupIdText(3), QString("0"));

    // Taking the outer group apart leaves the inner one and no entered group.
    QCOMPARE(image->ungroup(0), 3);
    QCOMPARE(image->getGroupPath(1), std::vector<int>{inner});
    QVERIFY(image->getInsideGroup().empty());
    QVERIFY(!image->exitGroup());
    QCOMPARE(exited.count(), 0);
    QVERIFY(image->enterGroup(1));
    QVERIFY(image->exitGroup());
    QCOMPARE(exited.count(), 1);
  }

  // Edits of the stroke list announce themselves.
  void editsAnnounceChangedStrokes() {
    TVectorImageP image(new TVectorImage);
    QSignalSpy changed(image.getPointer(), &TVectorImage::changedStrokes);
    image->addStroke(vectorTestStroke(1, 0));
    image->insertStroke(0, vectorTestStroke(1, 1));
    image->removeStroke(1);
    image->removeStrokes({0});
    QCOMPARE(changed.count(), 4);
    // Removing nothing changes nothing.
    image->removeStrokes({5});
    image->removeStroke(3);
    QCOMPARE(changed.count(), 4);
  }
};

QTEST_GUILESS_MAIN(VectorImageTest)
#include "tst_vectorimage.moc"
