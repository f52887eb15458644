// The keyframe clipboard record: keys taken relative to the corner of their
// set, written back at another anchor with the segment types mended at the
// borders, into the columns that can take them.

#include "cellfixture.h"
#include "keyfixture.h"

#include "keyframedata.h"

#include "txshcolumn.h"
#include "txshfoldercolumn.h"
#include "txshsoundcolumn.h"

#include <memory>

namespace {

typedef TKeyframeData::Position KeyPos;
typedef std::set<KeyPos> KeyPositions;

QString keyDataPositions(const KeyPositions &positions) {
  QStringList out;
  for (const auto &p : positions) out << QString("%1,%2").arg(p.first).arg(p.second);
  return out.join(" ");
}

}  // namespace

class KeyframeDataTest : public QObject {
  Q_OBJECT

  CellFixture f;

  TDoubleKeyframe channelAt(int col, int row, int ch = TStageObject::T_X) {
    return keyObject(f.xsh(), col)->getKeyframe(row).m_channels[ch];
  }

private slots:
  void initTestCase() { f.initProgram(); }
  void init() {
    f.newScene();
    Preferences::instance()->setValue(keyframeType, int(TDoubleKeyframe::Linear), false);
  }
  void cleanupTestCase() { f.cleanupProgram(); }

  // Keys at rows 10, 12, 15 of column 2 (row 11 has none) go to 20, 22, 25
  // of column 4; a copy of the record pastes the same.
  void copyAndPaste_data() {
    QTest::addColumn<bool>("viaClone");
    QTest::newRow("record") << false;
    QTest::newRow("clone") << true;
  }
  void copyAndPaste() {
    QFETCH(bool, viaClone);
    setKey(f.xsh(), 2, 10, 1);
    setKey(f.xsh(), 2, 12, 2);
    setKey(f.xsh(), 2, 15, 3);
    keyObject(f.xsh(), 2)->enableCycle(true);
    TKeyframeData source;
    source.setKeyframes({{10, 2}, {11, 2}, {12, 2}, {15, 2}}, f.xsh());
    QCOMPARE(source.m_keyData.size(), size_t(3));
    QVERIFY(source.m_keyData.count({0, 0}) && source.m_keyData.count({2, 0}) &&
            source.m_keyData.count({5, 0}));
    QCOMPARE(source.m_centerData.size(), size_t(3));
    QCOMPARE(source.getRowSpanCount(), 6);
    QCOMPARE(source.getColumnSpanCount(), 1);
    QCOMPARE(source.getKeyframesOffset(), KeyPos(0, 0));
    QCOMPARE(source.m_isPegbarsCycleEnabled, (std::map<int, bool>{{2, true}}));

    std::unique_ptr<TKeyframeData> copy(source.clone());
    const TKeyframeData &data = viaClone ? *copy : source;
    keyObject(f.xsh(), 2)->enableCycle(false);
    KeyPositions positions{{20, 4}};
    QVERIFY(data.getKeyframes(positions, f.xsh()));
    QCOMPARE(keyDataPositions(positions), QString("20,4 22,4 25,4"));
    QCOMPARE(keysOf(f.xsh(), 4), QString("20=1 22=2 25=3"));
    QCOMPARE(keysOf(f.xsh(), 2), QString("10=1 12=2 15=3"));
    // cycle flags go back to the columns they were taken from
    QVERIFY(keyObject(f.xsh(), 2)->isCycleEnabled());
    QVERIFY(!keyObject(f.xsh(), 4)->isCycleEnabled());
  }

  // The corner of a 3 x 2 block at (10, 4) becomes the keys' anchor: a key
  // at (12, 5) is stored at (0, 0) with offset (2, 1). Without a start the
  // offset stays as it was.
  void offsetFromStart() {
    setKey(f.xsh(), 5, 12, 7);
    KeyPositions block;
    for (int r = 10; r <= 12; ++r)
      for (int c = 4; c <= 5; ++c)
        if (keyObject(f.xsh(), c)->isKeyframe(r)) block.insert({r, c});
    TKeyframeData data;
    data.setKeyframes(block, f.xsh(), KeyPos(10, 4));
    QCOMPARE(data.m_keyData.size(), size_t(1));
    QVERIFY(data.m_keyData.count({0, 0}));
    QCOMPARE(data.getKeyframesOffset(), KeyPos(2, 1));
    data.setKeyframesOffset(-3, -3);
    data.setKeyframes(block, f.xsh());
    QCOMPARE(data.getKeyframesOffset(), KeyPos(-3, -3));
  }

  void anchors() {
    setKey(f.xsh(), 0, 0, 1);
    setKey(f.xsh(), 2, 0, 2);
    TKeyframeData data;
    data.setKeyframes({{0, 0}, {0, 2}}, f.xsh());
    KeyPositions where{{5, 3}, {5, 1}};
    data.getKeyframes(where);
    QCOMPARE(keyDataPositions(where), QString("5,1 5,3"));
    KeyPositions empty;
    data.getKeyframes(empty);
    QVERIFY(empty.empty());
    KeyPositions paste{{5, 3}, {4, 7}};
    QVERIFY(data.getKeyframes(paste, f.xsh()));
    QCOMPARE(keyDataPositions(paste), QString("4,3 4,5"));
    QCOMPARE(keysOf(f.xsh(), 3), QString("4=1"));
    QCOMPARE(keysOf(f.xsh(), 5), QString("4=2"));
  }

  // Columns that cannot take keys are skipped, yet their destination is
  // still reported; a missing column takes them.
  void refusingColumns_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("locked") << "locked";
    QTest::newRow("sound") << "sound";
    QTest::newRow("folder") << "folder";
  }
  void refusingColumns() {
    QFETCH(QString, kind);
    setKey(f.xsh(), 0, 3, 1);
    TKeyframeData data;
    data.setKeyframes({{3, 0}}, f.xsh());
    if (kind == "locked") {
      f.setColumns({"A1", "B1"});
      f.xsh()->getColumn(1)->lock(true);
    } else if (kind == "sound") {
      f.xsh()->insertColumn(1, new TXshSoundColumn());
    } else {
      f.xsh()->insertColumn(1, new TXshFolderColumn());
    }
    const QString before = f.dump();
    KeyPositions positions{{6, 1}};
    QVERIFY(!data.getKeyframes(positions, f.xsh()));
    QCOMPARE(keyDataPositions(positions), QString("6,1"));
    QCOMPARE(f.dump(), before);

    KeyPositions missing{{6, 9}};
    QVERIFY(data.getKeyframes(missing, f.xsh()));
    QCOMPARE(keysOf(f.xsh(), 9), QString("6=1"));
  }

  // The camera column takes keys through the current camera.
  void cameraColumn() {
    setKey(f.xsh(), -1, 2, 5);
    TKeyframeData data;
    data.setKeyframes({{2, -1}}, f.xsh());
    KeyPositions positions{{8, -1}};
    QVERIFY(data.getKeyframes(positions, f.xsh()));
    QCOMPARE(keysOf(f.xsh(), -1), QString("2=5 8=5"));
    QCOMPARE(keysOf(f.xsh(), 0), QString());
  }

  // A pasted run after the last key or before the first joins the existing
  // keys with the preferred type; inside, it follows the segment it lands in.
  void segmentTypes_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("prevRow");
    QTest::addColumn<int>("prevType");   // the pasted key's incoming type
    QTest::addColumn<int>("nextRow");
    QTest::addColumn<int>("nextPrevType");  // incoming type of the key after it
    QTest::newRow("after the last") << 30 << 20 << int(TDoubleKeyframe::Constant) << -1 << 0;
    QTest::newRow("before the first") << 2 << -1 << 0 << 10 << int(TDoubleKeyframe::Constant);
    QTest::newRow("inside") << 15 << 10 << int(TDoubleKeyframe::Exponential) << -1 << 0;
  }
  void segmentTypes() {
    QFETCH(int, row);
    QFETCH(int, prevRow);
    QFETCH(int, prevType);
    QFETCH(int, nextRow);
    QFETCH(int, nextPrevType);
    Preferences::instance()->setValue(keyframeType, int(TDoubleKeyframe::Constant), false);
    // the source key, alone in column 0
    setKey(f.xsh(), 0, 0, 1);
    TKeyframeData data;
    data.setKeyframes({{0, 0}}, f.xsh());
    // column 1: keys at 10 and 20, the segment between them exponential
    setKey(f.xsh(), 1, 10, 2);
    setKey(f.xsh(), 1, 20, 3);
    TStageObject *object = keyObject(f.xsh(), 1);
    TStageObject::Keyframe k10 = object->getKeyframe(10);
    for (auto &ch : k10.m_channels) ch.m_type = TDoubleKeyframe::Exponential;
    object->setKeyframeWithoutUndo(10, k10);

    KeyPositions positions{{row, 1}};
    QVERIFY(data.getKeyframes(positions, f.xsh()));
    const TDoubleKeyframe pasted = channelAt(1, row);
    QVERIFY(pasted.m_isKeyframe);
    if (prevRow >= 0) {
      QCOMPARE(int(pasted.m_prevType), prevType);
      QCOMPARE(int(channelAt(1, prevRow).m_type), prevType);
    }
    if (nextRow >= 0) {
      QCOMPARE(int(pasted.m_type), nextPrevType);
      QCOMPARE(int(channelAt(1, nextRow).m_prevType), nextPrevType);
    }
  }
};

QTEST_MAIN(KeyframeDataTest)
#include "tst_keyframedata.moc"
