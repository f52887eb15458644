#include "tstageobject.h"
#include "tstageobjecttree.h"

#include <QtTest>

#include <set>

namespace {

typedef TStageObject SO;

// A compact picture of an object's keys: "row:channels-keyed" per key, and
// the channel values at a few rows, so a refused edit can be checked to
// have changed nothing.
QString dump(const TStageObject *object) {
  QStringList out;
  TStageObject::KeyframeMap keys;
  object->getKeyframes(keys);
  for (const auto &entry : keys) {
    int keyed = 0;
    for (const TDoubleKeyframe &k : entry.second.m_channels) keyed += k.m_isKeyframe ? 1 : 0;
    out << QString("%1:%2:%3/%4/%5")
               .arg(entry.first)
               .arg(keyed)
               .arg(entry.second.m_channels[SO::T_X].m_value)
               .arg(entry.second.m_easeIn)
               .arg(entry.second.m_easeOut);
  }
  for (int row = 0; row < 12; ++row) out << QString::number(object->getParamValue(SO::T_X, row));
  return out.join(' ');
}

void keyX(TStageObject *object, int row, double x) {
  object->getParam(SO::T_X)->setValue(row, x);
  object->setKeyframeWithoutUndo(row);
}

}  // namespace

class TestStageKeyframes : public QObject {
  Q_OBJECT

private slots:
  void setAndRemoveFullKeyframe() {
    TStageObjectTree tree;
    TStageObject *object = tree.getStageObject(TStageObjectId::ColumnId(0));
    QVERIFY(!object->isKeyframe(3));
    object->setKeyframeWithoutUndo(3);
    QVERIFY(object->isKeyframe(3));
    QVERIFY(object->isFullKeyframe(3));
    TStageObject::Keyframe key = object->getKeyframe(3);
    QVERIFY(key.m_isKeyframe);
    for (const TDoubleKeyframe &k : key.m_channels) {
      QVERIFY(k.m_isKeyframe);
      QCOMPARE(k.m_frame, 3.0);
    }
    // A new key takes the present values: scale 1, everything else 0.
    QCOMPARE(key.m_channels[SO::T_ScaleX].m_value, 1.0);
    QCOMPARE(key.m_channels[SO::T_Angle].m_value, 0.0);

    object->removeKeyframeWithoutUndo(3);
    QVERIFY(!object->isKeyframe(3));
    int r0 = 7, r1 = 7;
    QVERIFY(!object->getKeyframeRange(r0, r1));
    QCOMPARE(r0, 0);
    QCOMPARE(r1, -1);
  }

  void partialRecordKeysOnlyItsChannels() {
    TStageObjectTree tree;
    TStageObject *object = tree.getStageObject(TStageObjectId::PegbarId(0));
    object->setKeyframeWithoutUndo(5);
    TStageObject::Keyframe key = object->getKeyframe(5);
    key.m_channels[SO::T_Y].m_isKeyframe = false;
    key.m_channels[SO::T_X].m_value      = 4;
    key.m_easeIn                         = 2;
    key.m_easeOut                        = 3;
    object->setKeyframeWithoutUndo(5, key);
    QVERIFY(object->isKeyframe(5));
    QVERIFY(!object->isFullKeyframe(5));
    TStageObject::Keyframe back = object->getKeyframe(5);
    QVERIFY(!back.m_channels[SO::T_Y].m_isKeyframe);
    QCOMPARE(back.m_channels[SO::T_X].m_value, 4.0);
    QCOMPARE(back.m_easeIn, 2.0);
    QCOMPARE(back.m_easeOut, 3.0);
  }

  void keyframesAreListedAscending() {
    TStageObjectTree tree;
    TStageObject *object = tree.getStageObject(TStageObjectId::ColumnId(2));
    for (int row : {9, 1, 4}) object->setKeyframeWithoutUndo(row);
    TStageObject::KeyframeMap keys;
    object->getKeyframes(keys);
    QList<int> rows;
    for (const auto &entry : keys) rows << entry.first;
    QCOMPARE(rows, (QList<int>{1, 4, 9}));
    int r0, r1;
    QVERIFY(object->getKeyframeRange(r0, r1));
    QCOMPARE(r0, 1);
    QCOMPARE(r1, 9);
    QCOMPARE(object->getPrevKeyframe(4), 1);
    QCOMPARE(object->getNextKeyframe(4), 9);
    QCOMPARE(object->getNextKeyframe(9), -1);
  }

  // Key rows gather the keys of every channel; keys between rows are no rows.
  void keyRowsMergeTheChannels() {
    TStageObjectTree tree;
    TStageObject *object = tree.getStageObject(TStageObjectId::ColumnId(0));
    for (double frame : {1.0, 7.5, 12.0})
      object->getParam(SO::T_X)->setKeyframe(TDoubleKeyframe(frame, frame));
    for (double frame : {4.0, 20.0})
      object->getParam(SO::T_Angle)->setKeyframe(TDoubleKeyframe(frame, frame));
    object->getParam(SO::T_ShearY)->setKeyframe(TDoubleKeyframe(0.5, 1));
    int r0, r1;
    QVERIFY(object->getKeyframeRange(r0, r1));
    QCOMPARE(QPoint(r0, r1), QPoint(1, 20));
    double e0, e1;
    QVERIFY(object->getKeyframeSpan(5, r0, e0, r1, e1));
    QCOMPARE(QPoint(r0, r1), QPoint(4, 12));
    QVERIFY(object->getKeyframeSpan(12, r0, e0, r1, e1));
    QCOMPARE(QPoint(r0, r1), QPoint(12, 20));
    QVERIFY(!object->getKeyframeSpan(0, r0, e0, r1, e1));
    QVERIFY(!object->getKeyframeSpan(20, r0, e0, r1, e1));
    QCOMPARE(object->getPrevKeyframe(12), 4);
    QCOMPARE(object->getPrevKeyframe(1), -1);
    QCOMPARE(object->getNextKeyframe(4), 12);
    QCOMPARE(object->getNextKeyframe(0), 1);
    QCOMPARE(object->getNextKeyframe(20), -1);
  }

  void moveKeyframes_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QList<int>>("moved");
    QTest::addColumn<int>("delta");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QList<int>>("after");

    QTest::newRow("one key down") << QList<int>{2, 6} << QList<int>{2} << 2 << true
                                  << QList<int>{4, 6};
    QTest::newRow("all keys up") << QList<int>{2, 6} << QList<int>{2, 6} << -2 << true
                                 << QList<int>{0, 4};
    QTest::newRow("over each other") << QList<int>{2, 3, 4} << QList<int>{2, 3, 4} << 1 << true
                                     << QList<int>{3, 4, 5};
    QTest::newRow("onto a key that stays") << QList<int>{2, 6} << QList<int>{2} << 4 << false
                                           << QList<int>{2, 6};
    QTest::newRow("below row 0") << QList<int>{1, 6} << QList<int>{1, 6} << -2 << false
                                 << QList<int>{1, 6};
    QTest::newRow("no key in the rows") << QList<int>{1, 6} << QList<int>{3} << 1 << false
                                        << QList<int>{1, 6};
  }

  void moveKeyframes() {
    QFETCH(QList<int>, keys);
    QFETCH(QList<int>, moved);
    QFETCH(int, delta);
    QFETCH(bool, accepted);
    QFETCH(QList<int>, after);

    TStageObjectTree tree;
    TStageObject *object = tree.getStageObject(TStageObjectId::ColumnId(0));
    for (int i = 0; i < keys.size(); ++i) keyX(object, keys[i], 10 * (i + 1));
    TStageObject::Keyframe eased = object->getKeyframe(keys[0]);
    eased.m_easeOut              = 1.5;
    object->setKeyframeWithoutUndo(keys[0], eased);
    QString before = dump(object);

    std::set<int> rows(moved.begin(), moved.end());
    QCOMPARE(object->moveKeyframes(rows, delta), accepted);

    TStageObject::KeyframeMap map;
    object->getKeyframes(map);
    QList<int> now;
    for (const auto &entry : map) now << entry.first;
    QCOMPARE(now, after);
    if (!accepted) {
      QCOMPARE(dump(object), before);
      return;
    }
    // Values and eases travel with their keys.
    int first = moved.contains(keys[0]) ? keys[0] + delta : keys[0];
    QCOMPARE(object->getKeyframe(first).m_channels[SO::T_X].m_value, 10.0);
    QCOMPARE(object->getKeyframe(first).m_easeOut, 1.5);
  }

  // The keys from a row on slide together, in place, as a scene frame
  // opens or closes; refused without a change where a key would land on or
  // before one that stays, or below row 0.
  void shiftKeyframesFrom_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("delta");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QList<int>>("after");
    QTest::newRow("open a frame") << QList<int>{2, 6, 9} << 3 << 1 << true << QList<int>{2, 7, 10};
    QTest::newRow("from a key") << QList<int>{2, 6} << 2 << 1 << true << QList<int>{3, 7};
    QTest::newRow("close a frame") << QList<int>{2, 6} << 4 << -1 << true << QList<int>{2, 5};
    QTest::newRow("onto a key that stays") << QList<int>{2, 3, 6} << 3 << -1 << false << QList<int>{2, 3, 6};
    QTest::newRow("below row 0") << QList<int>{0, 4} << 0 << -1 << false << QList<int>{0, 4};
    QTest::newRow("no key from there") << QList<int>{1, 2} << 5 << 1 << true << QList<int>{1, 2};
  }
  void shiftKeyframesFrom() {
    QFETCH(QList<int>, keys);
    QFETCH(int, frame);
    QFETCH(int, delta);
    QFETCH(bool, accepted);
    QFETCH(QList<int>, after);
    TStageObjectTree tree;
    TStageObject *object = tree.getStageObject(TStageObjectId::ColumnId(0));
    for (int i = 0; i < keys.size(); ++i) keyX(object, keys[i], 10 * (i + 1));
    TStageObject::Keyframe eased = object->getKeyframe(keys.last());
    eased.m_easeIn               = 2.5;
    object->setKeyframeWithoutUndo(keys.last(), eased);
    const QString before = dump(object);

    QCOMPARE(object->shiftKeyframesFrom(frame, delta), accepted);
    TStageObject::KeyframeMap map;
    object->getKeyframes(map);
    QList<int> now;
    for (const auto &entry : map) now << entry.first;
    QCOMPARE(now, after);
    if (!accepted) {
      QCOMPARE(dump(object), before);
      return;
    }
    QCOMPARE(object->getKeyframe(after.last()).m_channels[SO::T_X].m_value, 10.0 * keys.size());
    QCOMPARE(object->getKeyframe(after.last()).m_easeIn, 2.5);
  }

  void moveSingleKeyframe() {
    TStageObjectTree tree;
    TStageObject *object = tree.getStageObject(TStageObjectId::CameraId(0));
    keyX(object, 1, 5);
    keyX(object, 4, 7);
    QVERIFY(!object->moveKeyframe(4, 1));
    QVERIFY(!object->moveKeyframe(2, 3));
    QVERIFY(object->moveKeyframe(2, 1));
    QVERIFY(object->isKeyframe(2));
    QVERIFY(!object->isKeyframe(1));
    QCOMPARE(object->getKeyframe(2).m_channels[SO::T_X].m_value, 5.0);
  }

  void keyframeSpan_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<int>("r0");
    QTest::addColumn<int>("r1");
    QTest::addColumn<double>("ease0");
    QTest::addColumn<double>("ease1");
    // Keys at 2 (eases 0/1), 6 (eases 2/3), 10 (eases 4/0).
    QTest::newRow("before the first key") << 1 << false << 0 << 0 << 0.0 << 0.0;
    QTest::newRow("on the first key") << 2 << true << 2 << 6 << 1.0 << 2.0;
    QTest::newRow("inside the first span") << 4 << true << 2 << 6 << 1.0 << 2.0;
    QTest::newRow("on a middle key") << 6 << true << 6 << 10 << 3.0 << 4.0;
    QTest::newRow("on the last key") << 10 << false << 0 << 0 << 0.0 << 0.0;
    QTest::newRow("after the last key") << 12 << false << 0 << 0 << 0.0 << 0.0;
  }

  void keyframeSpan() {
    QFETCH(int, row);
    QFETCH(bool, inside);
    QFETCH(int, r0);
    QFETCH(int, r1);
    QFETCH(double, ease0);
    QFETCH(double, ease1);

    TStageObjectTree tree;
    TStageObject *object = tree.getStageObject(TStageObjectId::ColumnId(0));
    const double eases[3][2] = {{0, 1}, {2, 3}, {4, 0}};
    const int rows[3]        = {2, 6, 10};
    for (int i = 0; i < 3; ++i) {
      object->setKeyframeWithoutUndo(rows[i]);
      TStageObject::Keyframe key = object->getKeyframe(rows[i]);
      key.m_easeIn               = eases[i][0];
      key.m_easeOut              = eases[i][1];
      object->setKeyframeWithoutUndo(rows[i], key);
    }
    int a = -1, b = -1;
    double e0 = -1, e1 = -1;
    QCOMPARE(object->getKeyframeSpan(row, a, e0, b, e1), inside);
    if (!inside) return;
    QCOMPARE(a, r0);
    QCOMPARE(b, r1);
    QCOMPARE(e0, ease0);
    QCOMPARE(e1, ease1);
  }

  void easesShapeEaseSegments() {
    TStageObjectTree tree;
    TStageObject *object = tree.getStageObject(TStageObjectId::ColumnId(0));
    keyX(object, 0, 0);
    keyX(object, 10, 10);
    TStageObject::Keyframe k0 = object->getKeyframe(0);
    k0.m_channels[SO::T_X].m_type = TDoubleKeyframe::EaseInOut;
    k0.m_easeOut                  = 4;
    object->setKeyframeWithoutUndo(0, k0);
    TStageObject::Keyframe k1 = object->getKeyframe(10);
    k1.m_easeIn               = 4;
    object->setKeyframeWithoutUndo(10, k1);
    // Symmetric eases: slow at both ends, halfway in the middle.
    QVERIFY(object->getParamValue(SO::T_X, 1) < 1);
    QCOMPARE(object->getParamValue(SO::T_X, 5), 5.0);
    QVERIFY(object->getParamValue(SO::T_X, 9) > 9);
  }

  void cycleRepeatsTheKeyedMotion() {
    TStageObjectTree tree;
    TStageObject *object = tree.getStageObject(TStageObjectId::ColumnId(0));
    keyX(object, 2, 0);
    keyX(object, 6, 8);
    QVERIFY(!object->isCycleEnabled());
    QCOMPARE(object->getParamValue(SO::T_X, 8), 8.0);
    object->enableCycle(true);
    QVERIFY(object->isCycleEnabled());
    QCOMPARE(object->getParamValue(SO::T_X, 4), 4.0);
    QCOMPARE(object->getParamValue(SO::T_X, 8), 4.0);
    QCOMPARE(object->getParamValue(SO::T_X, 10), 0.0);
    QCOMPARE(object->getParamValue(SO::T_X, 11), 2.0);
    QCOMPARE(object->getPlacement(11).a13, object->getPlacement(3).a13);
  }

  void centerMovesWithoutMovingTheObject() {
    TStageObjectTree tree;
    TStageObject *object = tree.getStageObject(TStageObjectId::PegbarId(0));
    object->getParam(SO::T_Angle)->setValue(0, 90);
    TAffine before = object->getPlacement(0);
    object->setCenter(0, TPointD(1, 2));
    QCOMPARE(object->getCenter(0), TPointD(1, 2));
    TAffine after = object->getPlacement(0);
    QVERIFY(std::abs(after.a13 - before.a13) < 1e-9);
    QVERIFY(std::abs(after.a23 - before.a23) < 1e-9);

    TPointD c, o;
    object->getCenterAndOffset(c, o);
    object->setCenterAndOffset(TPointD(0, 0), TPointD(0, 0));
    object->setCenterAndOffset(c, o);
    TPointD c2, o2;
    object->getCenterAndOffset(c2, o2);
    QCOMPARE(c2, c);
    QCOMPARE(o2, o);
  }
};

QTEST_GUILESS_MAIN(TestStageKeyframes)
#include "tst_stage_keyframes.moc"
