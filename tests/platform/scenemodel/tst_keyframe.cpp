#include "onionskinmask.h"
#include "tdoubleparam.h"
#include "tstageobject.h"

#include <QtTest>

namespace {

PlasticSkeletonVertexDeformation::Keyframe vertexKey(double base) {
  PlasticSkeletonVertexDeformation::Keyframe key;
  for (int p = 0; p < PlasticSkeletonVertexDeformation::PARAMS_COUNT; ++p)
    key.m_keyframes[p] = TDoubleKeyframe(10, base + p);
  return key;
}

}  // namespace

class TestKeyframe : public QObject {
  Q_OBJECT

private slots:
  void defaultStageKeyframe() {
    TStageObject::Keyframe key;
    for (int c = 0; c < TStageObject::T_ChannelCount; ++c) {
      QCOMPARE(key.m_channels[c].m_frame, 0.0);
      QCOMPARE(key.m_channels[c].m_value, 0.0);
    }
    QVERIFY(key.m_skeletonKeyframe.m_vertexKeyframes.empty());
    QCOMPARE(key.m_skeletonKeyframe.m_skelIdKeyframe.m_frame, 0.0);
    QCOMPARE(key.m_skeletonKeyframe.m_skelIdKeyframe.m_value, 0.0);
    QVERIFY(!key.m_isKeyframe);
    QCOMPARE(key.m_easeIn, 0.0);
    QCOMPARE(key.m_easeOut, 0.0);
  }

  void stageKeyframeCopiesAreIndependent() {
    TStageObject::Keyframe original;
    original.m_skeletonKeyframe.m_vertexKeyframes["hip"]  = vertexKey(1);
    original.m_skeletonKeyframe.m_vertexKeyframes["knee"] = vertexKey(5);
    original.m_channels[TStageObject::T_X].m_expressionText = "frame*2";

    TStageObject::Keyframe copy = original;
    QCOMPARE(int(copy.m_skeletonKeyframe.m_vertexKeyframes.size()), 2);
    for (const auto &entry : copy.m_skeletonKeyframe.m_vertexKeyframes) {
      const auto &expected = original.m_skeletonKeyframe.m_vertexKeyframes.at(entry.first);
      for (int p = 0; p < PlasticSkeletonVertexDeformation::PARAMS_COUNT; ++p)
        QCOMPARE(entry.second.m_keyframes[p].m_value, expected.m_keyframes[p].m_value);
    }

    copy.m_skeletonKeyframe.m_vertexKeyframes["hip"].m_keyframes[0].m_value = 99;
    copy.m_skeletonKeyframe.m_vertexKeyframes.erase("knee");
    copy.m_channels[TStageObject::T_X].m_expressionText = "0";
    QCOMPARE(int(original.m_skeletonKeyframe.m_vertexKeyframes.size()), 2);
    QCOMPARE(original.m_skeletonKeyframe.m_vertexKeyframes["hip"].m_keyframes[0].m_value, 1.0);
    QCOMPARE(original.m_channels[TStageObject::T_X].m_expressionText, std::string("frame*2"));
  }

  void stageObjectKeepsKeyframesByFrame() {
    TStageObject object;
    TStageObject::Keyframe key;
    key.m_channels[TStageObject::T_Angle].m_value = 45;
    object.setKeyframeWithoutUndo(5, key);
    QVERIFY(object.isKeyframe(5));
    TStageObject::Keyframe stored = object.getKeyframe(5);
    QVERIFY(stored.m_isKeyframe);
    QCOMPARE(stored.m_channels[TStageObject::T_Angle].m_value, 45.0);
    QCOMPARE(stored.m_channels[TStageObject::T_Y].m_frame, 5.0);
    TStageObject::Keyframe elsewhere = object.getKeyframe(3);
    QVERIFY(!elsewhere.m_isKeyframe);
    QCOMPARE(elsewhere.m_channels[TStageObject::T_Angle].m_frame, 3.0);
    object.removeKeyframeWithoutUndo(5);
    QVERIFY(!object.isKeyframe(5));
  }

  void skeletonDeformationRoundTrip() {
    PlasticSkeletonDeformationP deformation(new PlasticSkeletonDeformation);
    SkDKey key;
    PlasticSkeletonVertexDeformation::Keyframe hip = vertexKey(1);
    for (TDoubleKeyframe &k : hip.m_keyframes) k.m_isKeyframe = true;
    key.m_vertexKeyframes["hip"] = hip;
    deformation->setKeyframe(key);
    QVERIFY(deformation->isKeyframe(10));
    QVERIFY(!deformation->isKeyframe(11));
    SkDKey back = deformation->getKeyframe(10);
    QCOMPARE(int(back.m_vertexKeyframes.size()), 1);
    QCOMPARE(back.m_vertexKeyframes["hip"].m_keyframes[2].m_value, 3.0);
    deformation->deleteKeyframe(10);
    QVERIFY(!deformation->isKeyframe(10));
  }

  void doubleParamKeepsKeyframesAscending() {
    TDoubleParamP param(new TDoubleParam(7));
    param->setKeyframe(TDoubleKeyframe(20, 1));
    param->setKeyframe(TDoubleKeyframe(5, 2));
    param->setKeyframe(TDoubleKeyframe(20, 3));
    QCOMPARE(param->getKeyframeCount(), 2);
    QCOMPARE(param->keyframeIndexToFrame(0), 5.0);
    QCOMPARE(param->getKeyframe(1).m_value, 3.0);
    QVERIFY(param->getKeyframe(1).m_isKeyframe);
    QCOMPARE(param->getKeyframeAt(8).m_value, 7.0);
    QVERIFY(!param->getKeyframeAt(8).m_isKeyframe);

    TDoubleParamP copy(new TDoubleParam(*param));
    copy->deleteKeyframe(5);
    QCOMPARE(param->getKeyframeCount(), 2);
    QCOMPARE(copy->getKeyframeCount(), 1);
  }

  void keyframeBasedSegments_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("based");
    QTest::newRow("none") << int(TDoubleKeyframe::None) << false;
    QTest::newRow("constant") << int(TDoubleKeyframe::Constant) << true;
    QTest::newRow("exponential") << int(TDoubleKeyframe::Exponential) << true;
    QTest::newRow("expression") << int(TDoubleKeyframe::Expression) << false;
    QTest::newRow("file") << int(TDoubleKeyframe::File) << false;
    QTest::newRow("similar shape") << int(TDoubleKeyframe::SimilarShape) << false;
  }

  void keyframeBasedSegments() {
    QFETCH(int, type);
    QFETCH(bool, based);
    QCOMPARE(TDoubleKeyframe::isKeyframeBased(type), based);
  }

  void ghostFlipKeys_data() {
    QTest::addColumn<QList<int>>("appended");
    QTest::addColumn<QList<int>>("removed");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("distinct") << QList<int>{1, 2, 3} << QList<int>{} << QList<int>{1, 2, 3};
    QTest::newRow("held key moves to the end")
        << QList<int>{1, 2, 1} << QList<int>{} << QList<int>{2, 1};
    QTest::newRow("same key thrice") << QList<int>{4, 4, 4} << QList<int>{} << QList<int>{4};
    QTest::newRow("removed") << QList<int>{1, 2, 3} << QList<int>{2, 9} << QList<int>{1, 3};
  }

  void ghostFlipKeys() {
    QFETCH(QList<int>, appended);
    QFETCH(QList<int>, removed);
    QFETCH(QList<int>, expected);
    OnionSkinMask mask;
    for (int key : appended) mask.appendGhostFlipKey(key);
    for (int key : removed) mask.removeGhostFlipKey(key);
    QCOMPARE(mask.getGhostFlipKey(), expected);
  }

  void relativeListRouting_data() {
    QTest::addColumn<bool>("relativeMode");
    QTest::newRow("relative frames: moving list") << true;
    QTest::newRow("marked frames: drawing list") << false;
  }

  void relativeListRouting() {
    QFETCH(bool, relativeMode);
    OnionSkinMask mask;
    mask.setMos(-2, true);
    mask.setMos(-1, true);
    mask.setDos(5, true);
    mask.setRelativeFrameMode(relativeMode);

    QCOMPARE(mask.getRosCount(), relativeMode ? 2 : 1);
    QCOMPARE(mask.getRos(0), relativeMode ? -2 : 5);
    const int first = mask.getRos(0);
    mask.setRosOpacity(first, 0.25);
    QCOMPARE(mask.getRosOpacity(first), 0.25);
    QCOMPARE(mask.getMosOpacity(-2), relativeMode ? 0.25 : -1.0);
    QCOMPARE(mask.getDosOpacity(5), relativeMode ? -1.0 : 0.25);
  }

  void framesStayOrderedAndUnique() {
    OnionSkinMask mask;
    QVERIFY(mask.isEmpty());
    mask.setFos(8, true);
    mask.setFos(2, true);
    mask.setFosOpacity(8, 0.5);
    mask.setFos(8, true);
    QCOMPARE(mask.getFosCount(), 2);
    QCOMPARE(mask.getFos(0), 2);
    QCOMPARE(mask.getFosOpacity(8), 0.5);
    QCOMPARE(mask.getFosOpacity(2), -1.0);
    QVERIFY(!mask.isEmpty());
    mask.setFos(2, false);
    mask.setFos(8, false);
    QVERIFY(mask.isEmpty());
    QCOMPARE(mask.getFos(3), 0);
  }

  void editingACopyLeavesTheOriginal() {
    OnionSkinMask original;
    original.setMos(-1, true);
    original.appendGhostFlipKey(1);

    OnionSkinMask copy = original;
    copy.enable(true);
    copy.setMos(1, true);
    copy.setMosOpacity(-1, 0.1);
    copy.appendGhostFlipKey(2);
    copy.setShiftTraceStatus(OnionSkinMask::EDITING_GHOST);
    copy.setShiftTraceGhostAff(1, TTranslation(3, 4));
    copy.setShiftTraceGhostFrameOffset(0, -3);
    copy.setLightTableStatus(true);

    QVERIFY(!original.isEnabled());
    QCOMPARE(original.getMosCount(), 1);
    QCOMPARE(original.getMosOpacity(-1), -1.0);
    QCOMPARE(original.getGhostFlipKey(), QList<int>{1});
    QCOMPARE(original.getShiftTraceStatus(), OnionSkinMask::DISABLED);
    QVERIFY(original.getShiftTraceGhostAff(1) == TAffine());
    QCOMPARE(original.getShiftTraceGhostFrameOffset(0), -1);
    QVERIFY(!original.getLightTableStatus());

    original = copy;
    QCOMPARE(original.getMosCount(), 2);
    QCOMPARE(original.getGhostFlipKey(), (QList<int>{1, 2}));
    QVERIFY(original.getShiftTraceGhostAff(1) == TAffine(TTranslation(3, 4)));
  }

  void ghostIndicesOutOfRangeAreIgnored() {
    OnionSkinMask mask;
    mask.setShiftTraceGhostFrameOffset(2, 9);
    mask.setShiftTraceGhostCenter(-1, TPointD(1, 1));
    QCOMPARE(mask.getShiftTraceGhostFrameOffset(2), 0);
    QCOMPARE(mask.getShiftTraceGhostFrameOffset(1), 1);
    QVERIFY(mask.getShiftTraceGhostCenter(-1) == TPointD());
  }
};

QTEST_GUILESS_MAIN(TestKeyframe)
#include "tst_keyframe.moc"
