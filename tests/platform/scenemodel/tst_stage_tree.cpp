#include "stage.h"
#include "tcamera.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tstageobjectspline.h"
#include "tstageobjecttree.h"

#include <QtTest>

namespace {

typedef TStageObjectId Id;

// Column objects as "index:name:first key row", in column order.
QStringList columns(const TStageObjectTree &tree) {
  QStringList out;
  for (int i = 0; i < tree.getStageObjectCount(); ++i) {
    TStageObject *object = tree.getStageObject(i);
    if (!object->getId().isColumn()) continue;
    int r0, r1;
    object->getKeyframeRange(r0, r1);
    out << QString("%1:%2:%3")
               .arg(object->getId().getIndex())
               .arg(QString::fromStdString(object->getName()))
               .arg(r0);
  }
  return out;
}

// Columns 0..3; column c has its first key at row 10 + c, and column 1 has
// the name "hero".
void makeColumns(TStageObjectTree &tree) {
  for (int c = 0; c < 4; ++c) tree.getStageObject(Id::ColumnId(c))->setKeyframeWithoutUndo(10 + c);
  tree.getStageObject(Id::ColumnId(1))->setName("hero");
}

}  // namespace

class TestStageTree : public QObject {
  Q_OBJECT

private slots:
  void ids_data() {
    QTest::addColumn<unsigned>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::newRow("none") << Id::NoneId.getCode() << "None" << -1;
    QTest::newRow("table") << Id::TableId.getCode() << "Table" << -1;
    QTest::newRow("camera") << Id::CameraId(0).getCode() << "Camera1" << 0;
    QTest::newRow("pegbar") << Id::PegbarId(2).getCode() << "Peg3" << 2;
    QTest::newRow("column") << Id::ColumnId(9).getCode() << "Col10" << 9;
  }

  void ids() {
    QFETCH(unsigned, code);
    QFETCH(QString, text);
    QFETCH(int, index);
    Id id(code);
    QCOMPARE(QString::fromStdString(id.toString()), text);
    QCOMPARE(id.getIndex(), index);
    QVERIFY(Id(id.getCode()) == id);
  }

  void idKindsAreDistinct() {
    QVERIFY(Id::ColumnId(0) != Id::CameraId(0));
    QVERIFY(Id::ColumnId(0).isColumn() && !Id::ColumnId(0).isCamera());
    QVERIFY(Id::TableId.isTable());
    QVERIFY(Id::PegbarId(1).isPegbar());
    QVERIFY(Id::ColumnId(1) < Id::ColumnId(2));
    QVERIFY(Id::ColumnId(-1) == Id::NoneId);
  }

  void objectsAreMadeOnDemand() {
    TStageObjectTree tree;
    // The table and the first camera always exist.
    QCOMPARE(tree.getStageObjectCount(), 2);
    QCOMPARE(tree.getCameraCount(), 1);
    QVERIFY(tree.getCurrentCameraId() == Id::CameraId(0));
    QVERIFY(!tree.getStageObject(Id::ColumnId(3), false));
    TStageObject *column = tree.getStageObject(Id::ColumnId(3));
    QVERIFY(column);
    QCOMPARE(tree.getStageObjectCount(), 3);
    QVERIFY(tree.getStageObject(Id::ColumnId(3), false) == column);
    QVERIFY(column->getParent() == Id::TableId);
    QVERIFY(tree.getStageObject(Id::TableId)->getParent() == Id::NoneId);
    QVERIFY(!tree.getStageObject(Id::NoneId));
    // Tree order: table, cameras, pegbars, columns.
    tree.getStageObject(Id::PegbarId(0));
    QVERIFY(tree.getStageObject(0)->getId().isTable());
    QVERIFY(tree.getStageObject(1)->getId().isCamera());
    QVERIFY(tree.getStageObject(2)->getId().isPegbar());
    QVERIFY(tree.getStageObject(3)->getId().isColumn());
    QVERIFY(!tree.getStageObject(4));
  }

  void names() {
    TStageObjectTree tree;
    TStageObject *peg = tree.getStageObject(Id::PegbarId(0));
    QCOMPARE(peg->getName(), std::string("Peg1"));
    QVERIFY(!peg->hasSpecifiedName());
    peg->setName("arm");
    QVERIFY(peg->hasSpecifiedName());
    QCOMPARE(peg->getName(), std::string("arm"));
    peg->setName("");
    QCOMPARE(peg->getName(), std::string("Peg1"));
    QCOMPARE(tree.getStageObject(Id::TableId)->getName(), std::string("Table"));
    QCOMPARE(tree.getStageObject(Id::CameraId(1))->getName(), std::string("Camera2"));
  }

  void columnEdits_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("insert at 1") << "insert 1"
                                 << QStringList{"0:Col1:10", "2:hero:11", "3:Col4:12", "4:Col5:13"};
    QTest::newRow("insert after the last") << "insert 9"
                                           << QStringList{"0:Col1:10", "1:hero:11", "2:Col3:12",
                                                          "3:Col4:13"};
    QTest::newRow("remove 1") << "remove 1" << QStringList{"0:Col1:10", "1:Col2:12", "2:Col3:13"};
    QTest::newRow("remove 0") << "remove 0" << QStringList{"0:hero:11", "1:Col2:12", "2:Col3:13"};
    QTest::newRow("swap 1 3") << "swap 1 3"
                              << QStringList{"0:Col1:10", "1:Col2:13", "2:Col3:12", "3:hero:11"};
    QTest::newRow("swap with a missing column")
        << "swap 0 6" << QStringList{"1:hero:11", "2:Col3:12", "3:Col4:13", "6:Col7:10"};
  }

  void columnEdits() {
    QFETCH(QString, edit);
    QFETCH(QStringList, expected);
    TStageObjectTree tree;
    makeColumns(tree);
    QStringList words = edit.split(' ');
    if (words[0] == "insert") tree.insertColumn(words[1].toInt());
    if (words[0] == "remove") tree.removeColumn(words[1].toInt());
    if (words[0] == "swap") tree.swapColumns(words[1].toInt(), words[2].toInt());
    QCOMPARE(columns(tree), expected);
  }

  void removingAParentHandsItsChildrenOn() {
    TStageObjectTree tree;
    TStageObject *peg   = tree.getStageObject(Id::PegbarId(0));
    TStageObject *col0  = tree.getStageObject(Id::ColumnId(0));
    TStageObject *col1  = tree.getStageObject(Id::ColumnId(1));
    QVERIFY(col0->setParent(Id::PegbarId(0)));
    QVERIFY(col1->setParent(Id::ColumnId(0)));
    QVERIFY(col1->isAncestor(peg));
    tree.removeColumn(0);
    // Column 1 became column 0 and its parent is the removed column's parent.
    TStageObject *moved = tree.getStageObject(Id::ColumnId(0), false);
    QVERIFY(moved == col1);
    QVERIFY(moved->getParent() == Id::PegbarId(0));
  }

  void aKeptObjectCanBePutBack() {
    TStageObjectP kept;
    {
      TStageObjectTree tree;
      makeColumns(tree);
      kept = tree.getStageObject(Id::ColumnId(1));
      tree.removeColumn(1);
      QVERIFY(!kept->getTree());
      QVERIFY(kept->getParent() == Id::NoneId);
      tree.insertColumn(1);
      tree.insertStageObject(kept.getPointer());
      QCOMPARE(columns(tree), (QStringList{"0:Col1:10", "1:hero:11", "2:Col3:12", "3:Col4:13"}));
      QVERIFY(kept->getParent() == Id::TableId);
      QVERIFY(kept->getTree() == &tree);
      tree.removeColumn(1);
    }
    // Outliving its tree is harmless.
    QVERIFY(!kept->setParent(Id::PegbarId(0)));
  }

  void parentLinksRefuseLoops() {
    TStageObjectTree tree;
    TStageObject *a = tree.getStageObject(Id::PegbarId(0));
    TStageObject *b = tree.getStageObject(Id::PegbarId(1));
    QVERIFY(b->setParent(a->getId()));
    QVERIFY(!a->setParent(b->getId()));
    QVERIFY(!a->setParent(a->getId()));
    QVERIFY(a->getParent() == Id::TableId);
    QCOMPARE(int(a->getChildren().size()), 1);
  }

  void placementFollowsTheParentChain() {
    TStageObjectTree tree;
    TStageObject *peg = tree.getStageObject(Id::PegbarId(0));
    TStageObject *col = tree.getStageObject(Id::ColumnId(0));
    col->setParent(peg->getId());
    peg->getParam(TStageObject::T_X)->setValue(0, 1);     // one inch right
    peg->getParam(TStageObject::T_Angle)->setValue(0, 90);
    col->getParam(TStageObject::T_X)->setValue(0, 2);
    col->getParam(TStageObject::T_Scale)->setValue(0, 0.5);
    peg->getParam(TStageObject::T_Z)->setValue(0, 3);
    col->getParam(TStageObject::T_Z)->setValue(0, 4);

    TAffine aff = col->getPlacement(0);
    TPointD origin = aff * TPointD(0, 0);
    // The column sits 2 inches along the peg's rotated x axis.
    QVERIFY(std::abs(origin.x - 1 * Stage::inch) < 1e-9);
    QVERIFY(std::abs(origin.y - 2 * Stage::inch) < 1e-9);
    TPointD unit = aff * TPointD(1, 0) - origin;
    QVERIFY(std::abs(unit.x) < 1e-9);
    QVERIFY(std::abs(unit.y - 0.5) < 1e-9);
    QCOMPARE(col->getZ(0), 7.0);
  }

  void shearAndAxisScales() {
    TStageObjectTree tree;
    TStageObject *peg = tree.getStageObject(Id::PegbarId(0));
    peg->getParam(TStageObject::T_ScaleX)->setValue(0, 2);
    peg->getParam(TStageObject::T_ScaleY)->setValue(0, 3);
    peg->getParam(TStageObject::T_ShearX)->setValue(0, 1);
    TAffine aff = peg->getPlacement(0);
    QCOMPARE(aff * TPointD(1, 0), TPointD(2, 0));
    QCOMPARE(aff * TPointD(0, 1), TPointD(3, 3));
  }

  void currentCamera() {
    TStageObjectTree tree;
    tree.setCurrentCameraId(Id::CameraId(2));
    QVERIFY(tree.getCurrentCameraId() == Id::CameraId(2));
    // Only cameras can be current.
    tree.setCurrentCameraId(Id::ColumnId(0));
    QVERIFY(tree.getCurrentCameraId() == Id::CameraId(2));
    TCamera *camera = tree.getCurrentCamera();
    QVERIFY(camera);
    QVERIFY(tree.getStageObject(Id::CameraId(2))->getCamera() == camera);
    QCOMPARE(tree.getCameraCount(), 2);
    QVERIFY(!tree.getStageObject(Id::ColumnId(0))->getCamera());
  }

  void splines() {
    TStageObjectTree tree;
    TStageObjectSpline *a = tree.createSpline();
    TStageObjectSpline *b = tree.createSpline();
    QCOMPARE(tree.getSplineCount(), 2);
    QVERIFY(a->getId() != b->getId());
    QCOMPARE(a->getName(), std::string("Path1"));
    TStageObject *peg = tree.getStageObject(Id::PegbarId(0));
    peg->setSpline(b);
    tree.removeSpline(b);
    QCOMPARE(tree.getSplineCount(), 1);
    QVERIFY(!peg->getSpline());

    TStageObjectSplineP copy(a->clone());
    copy->setColor(42);
    QCOMPARE(copy->getColor(), 10);
    tree.insertSpline(copy.getPointer());
    QVERIFY(copy->getId() != a->getId());
    QCOMPARE(tree.getSplineCount(), 2);
  }

  void paramsCopyAnObject() {
    TStageObjectTree tree;
    TStageObject *src = tree.getStageObject(Id::ColumnId(0));
    src->setName("walk");
    src->setParent(Id::PegbarId(0));
    src->getParam(TStageObject::T_Y)->setValue(4, 2);
    src->setKeyframeWithoutUndo(4);
    src->enableCycle(true);
    std::unique_ptr<TStageObjectParams> params(src->getParams());

    TStageObject *dst = tree.getStageObject(Id::ColumnId(5));
    dst->assignParams(params.get(), true);
    QCOMPARE(dst->getName(), std::string("walk"));
    QVERIFY(dst->getParent() == Id::PegbarId(0));
    QVERIFY(dst->isFullKeyframe(4));
    QVERIFY(dst->isCycleEnabled());
    // A cloned channel is independent.
    src->getParam(TStageObject::T_Y)->setValue(4, 9);
    QCOMPARE(dst->getParamValue(TStageObject::T_Y, 4), 2.0);
  }
};

QTEST_GUILESS_MAIN(TestStageTree)
#include "tst_stage_tree.moc"
