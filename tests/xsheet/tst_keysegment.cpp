// The commands that set the interpolation, speed and eases of the segment
// between two keys of the current object: what each writes on both keys,
// what enters the history and what undo gives back.

#include "cellfixture.h"
#include "keyfixture.h"

#include "plasticskeletondeformation.h"
#include "plasticskeletonvertexdeformation.h"
#include "tframehandle.h"
#include "tobjecthandle.h"
#include "xsheetcommands.h"

#include <QSignalSpy>

namespace {

// Every channel of a key with its types, handles and eases, to compare keys
// whole.
QString keySegmentText(const TStageObject::Keyframe &k) {
  QString text = QString("key %1 ease %2/%3").arg(k.m_isKeyframe).arg(k.m_easeIn).arg(k.m_easeOut);
  for (const TDoubleKeyframe &c : k.m_channels)
    text += QString(" [%1 %2 %3/%4 in %5,%6 out %7,%8]")
                .arg(c.m_isKeyframe)
                .arg(c.m_value)
                .arg(c.m_prevType)
                .arg(c.m_type)
                .arg(c.m_speedIn.x)
                .arg(c.m_speedIn.y)
                .arg(c.m_speedOut.x)
                .arg(c.m_speedOut.y);
  for (const auto &vertex : k.m_skeletonKeyframe.m_vertexKeyframes)
    for (const TDoubleKeyframe &p : vertex.second.m_keyframes)
      text += QString(" %1:[%2 %3/%4 in %5 out %6]")
                  .arg(vertex.first)
                  .arg(p.m_isKeyframe)
                  .arg(p.m_prevType)
                  .arg(p.m_type)
                  .arg(p.m_speedIn.x)
                  .arg(p.m_speedOut.x);
  const TDoubleKeyframe &id = k.m_skeletonKeyframe.m_skelIdKeyframe;
  text += QString(" id [%1 %2/%3]").arg(id.m_isKeyframe).arg(id.m_prevType).arg(id.m_type);
  return text;
}

}  // namespace

class KeySegmentTest : public QObject {
  Q_OBJECT

  CellFixture f;

  void run(const char *id) { QVERIFY2(CommandManager::instance()->execute(id), id); }
  TStageObject *object() { return keyObject(f.xsh(), 0); }
  QString keyText(int row) { return keySegmentText(object()->getKeyframe(row)); }

  // Column 0's object current, keyed on every channel at r0 and r1 with the
  // given eases; the current frame inside the segment.
  void makeSegment(int r0, int r1, double ease0In, double ease0Out, double ease1In, double ease1Out) {
    f.setColumns({"A1"});
    setKey(f.xsh(), 0, r0, 1);
    setKey(f.xsh(), 0, r1, 5);
    setEases(r0, ease0In, ease0Out);
    setEases(r1, ease1In, ease1Out);
    f.app()->getCurrentObject()->setObjectId(TStageObjectId::ColumnId(0));
    f.app()->getCurrentFrame()->setFrame(r0 + 1);
  }
  void setEases(int row, double in, double out) {
    TStageObject::Keyframe key = object()->getKeyframe(row);
    key.m_easeIn = in, key.m_easeOut = out;
    object()->setKeyframeWithoutUndo(row, key);
  }

  // One step named after the object; undo gives both keys back whole, redo
  // the keys the command made.
  void checkStep(int r0, int r1, const QString &old0, const QString &old1, int history) {
    const QString new0 = keyText(r0), new1 = keyText(r1);
    QCOMPARE(f.historyCount(), history + 1);
    QCOMPARE(f.lastHistoryText(), QString("Set Keyframe : Col1"));
    f.app()->getCurrentScene()->setDirtyFlag(false);
    QVERIFY(TUndoManager::manager()->undo());
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    QCOMPARE(keyText(r0), old0);
    QCOMPARE(keyText(r1), old1);
    QVERIFY(TUndoManager::manager()->redo());
    QCOMPARE(keyText(r0), new0);
    QCOMPARE(keyText(r1), new1);
  }

private slots:
  void initTestCase() {
    f.initProgram();
    XsheetGUI::installXsheetCommands();
  }
  void init() { f.newScene(); }
  void cleanupTestCase() { f.cleanupProgram(); }

  // Eases of -1 give handles a third of the segment long on all 11 channels.
  void speedInOutWithoutEases() {
    makeSegment(10, 22, -1, -1, -1, -1);
    const QString old0 = keyText(10), old1 = keyText(22);
    const int history  = f.historyCount();
    QSignalSpy changed(f.app()->getCurrentObject(), &TObjectHandle::objectChanged);

    run("MI_UseSpeedInOutInterpolation");
    const TStageObject::Keyframe k0 = object()->getKeyframe(10), k1 = object()->getKeyframe(22);
    for (int c = 0; c < TStageObject::T_ChannelCount; ++c) {
      QCOMPARE(int(k0.m_channels[c].m_type), int(TDoubleKeyframe::SpeedInOut));
      QCOMPARE(k0.m_channels[c].m_speedOut, TPointD(4, 0));
      QCOMPARE(int(k1.m_channels[c].m_prevType), int(TDoubleKeyframe::SpeedInOut));
      QCOMPARE(k1.m_channels[c].m_speedIn, TPointD(-4, 0));
    }
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toBool(), false);
    QVERIFY(f.app()->getCurrentScene()->getDirtyFlag());
    checkStep(10, 22, old0, old1, history);
  }

  // Types without handles flatten them; the second key remembers the type.
  void setTypes_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("type");
    QTest::newRow("constant") << QByteArray("MI_UseConstantInterpolation") << int(TDoubleKeyframe::Constant);
    QTest::newRow("linear") << QByteArray("MI_UseLinearInterpolation") << int(TDoubleKeyframe::Linear);
    QTest::newRow("exponential") << QByteArray("MI_UseExponentialInterpolation")
                                 << int(TDoubleKeyframe::Exponential);
  }
  void setTypes() {
    QFETCH(QByteArray, command);
    QFETCH(int, type);
    makeSegment(4, 10, 0, 2, 3, 0);
    run("MI_UseSpeedInOutInterpolation");
    QCOMPARE(object()->getKeyframe(4).m_channels[0].m_speedOut, TPointD(2, 0));
    const QString old0 = keyText(4), old1 = keyText(10);
    const int history  = f.historyCount();

    run(command.constData());
    const TStageObject::Keyframe k0 = object()->getKeyframe(4), k1 = object()->getKeyframe(10);
    for (int c = 0; c < TStageObject::T_ChannelCount; ++c) {
      QCOMPARE(int(k0.m_channels[c].m_type), type);
      QCOMPARE(int(k1.m_channels[c].m_prevType), type);
      QCOMPARE(k0.m_channels[c].m_speedOut, TPointD(0, 0));
      QCOMPARE(k1.m_channels[c].m_speedIn, TPointD(0, 0));
    }
    checkStep(4, 10, old0, old1, history);
  }

  // The skeleton's vertex keys take the type and handles too, its id key
  // does not; undo gives them back.
  void skeletonKeys() {
    makeSegment(10, 22, -1, -1, -1, -1);
    PlasticSkeletonDeformationP sd = new PlasticSkeletonDeformation();
    object()->setPlasticSkeletonDeformation(sd);
    for (int row : {10, 22}) {
      for (const QString &name : {QString("arm"), QString("leg")})
        for (int p = 0; p < PlasticSkeletonVertexDeformation::PARAMS_COUNT; ++p) {
          TDoubleKeyframe key(row, row + p);
          key.m_isKeyframe = true;
          sd->vertexDeformation(name).m_params[p]->setKeyframe(key);
        }
      TDoubleKeyframe id(row, 1);
      id.m_isKeyframe = true;
      id.m_type       = TDoubleKeyframe::Constant;
      sd->skeletonIdsParam()->setKeyframe(id);
    }
    const QString old0 = keyText(10), old1 = keyText(22);
    const int history  = f.historyCount();

    run("MI_UseSpeedInOutInterpolation");
    const TStageObject::Keyframe k0 = object()->getKeyframe(10), k1 = object()->getKeyframe(22);
    QCOMPARE(int(k0.m_skeletonKeyframe.m_vertexKeyframes.size()), 2);
    for (const QString &name : {QString("arm"), QString("leg")})
      for (int p = 0; p < PlasticSkeletonVertexDeformation::PARAMS_COUNT; ++p) {
        const TDoubleKeyframe &out = k0.m_skeletonKeyframe.m_vertexKeyframes.at(name).m_keyframes[p];
        const TDoubleKeyframe &in  = k1.m_skeletonKeyframe.m_vertexKeyframes.at(name).m_keyframes[p];
        QCOMPARE(int(out.m_type), int(TDoubleKeyframe::SpeedInOut));
        QCOMPARE(out.m_speedOut, TPointD(4, 0));
        QCOMPARE(int(in.m_prevType), int(TDoubleKeyframe::SpeedInOut));
        QCOMPARE(in.m_speedIn, TPointD(-4, 0));
      }
    QCOMPARE(int(k0.m_skeletonKeyframe.m_skelIdKeyframe.m_type), int(TDoubleKeyframe::Constant));
    checkStep(10, 22, old0, old1, history);
  }

  // Every ease that is not 0 becomes 1, the neighbouring segments' too.
  void resetInterpolation() {
    makeSegment(3, 9, 2.5, 0, 7, 0);
    const QString old0 = keyText(3), old1 = keyText(9);
    const int history  = f.historyCount();
    run("MI_ResetInterpolation");
    const TStageObject::Keyframe k0 = object()->getKeyframe(3), k1 = object()->getKeyframe(9);
    QCOMPARE(k0.m_easeOut, 0.0);
    QCOMPARE(k0.m_easeIn, 1.0);
    QCOMPARE(k1.m_easeOut, 0.0);
    QCOMPARE(k1.m_easeIn, 1.0);
    checkStep(3, 9, old0, old1, history);
  }

  // Acceleration takes the whole segment once; a second run is no step.
  void accelerationAndDeceleration_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<double>("easeOut");
    QTest::addColumn<double>("easeIn");
    QTest::newRow("acceleration") << QByteArray("MI_SetAcceleration") << 7.0 << 0.0;
    QTest::newRow("deceleration") << QByteArray("MI_SetDeceleration") << 0.0 << 7.0;
  }
  void accelerationAndDeceleration() {
    QFETCH(QByteArray, command);
    QFETCH(double, easeOut);
    QFETCH(double, easeIn);
    makeSegment(5, 12, 0, 2, 3, 0);
    const QString old0 = keyText(5), old1 = keyText(12);
    const int history  = f.historyCount();

    run(command.constData());
    QCOMPARE(object()->getKeyframe(5).m_easeOut, easeOut);
    QCOMPARE(object()->getKeyframe(12).m_easeIn, easeIn);
    const QString done0 = keyText(5), done1 = keyText(12);
    f.app()->getCurrentScene()->setDirtyFlag(false);
    run(command.constData());
    QCOMPARE(f.historyCount(), history + 1);
    QCOMPARE(keyText(5), done0);
    QCOMPARE(keyText(12), done1);
    QVERIFY(!f.app()->getCurrentScene()->getDirtyFlag());
    checkStep(5, 12, old0, old1, history);
  }

  // Constant speed is a step each time, even when nothing changes.
  void constantSpeedTwice() {
    makeSegment(0, 6, 0, 2, 3, 0);
    const int history = f.historyCount();
    run("MI_SetConstantSpeed");
    QCOMPARE(object()->getKeyframe(0).m_easeOut, 0.0);
    QCOMPARE(object()->getKeyframe(6).m_easeIn, 0.0);
    run("MI_SetConstantSpeed");
    QCOMPARE(f.historyCount(), history + 2);
  }

  // Outside a segment, or without a current object, no command makes a key
  // or a step.
  void nothingOutsideASegment_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("frame");
    QTest::addColumn<bool>("noObject");
    for (const char *id : {"MI_UseLinearInterpolation", "MI_UseSpeedInOutInterpolation", "MI_ResetInterpolation",
                           "MI_SetConstantSpeed", "MI_SetAcceleration", "MI_SetDeceleration"}) {
      QTest::newRow(QByteArray(id) + " after the keys") << QByteArray(id) << 30 << false;
      QTest::newRow(QByteArray(id) + " before the keys") << QByteArray(id) << 1 << false;
      QTest::newRow(QByteArray(id) + " without object") << QByteArray(id) << 6 << true;
    }
  }
  void nothingOutsideASegment() {
    QFETCH(QByteArray, command);
    QFETCH(int, frame);
    QFETCH(bool, noObject);
    makeSegment(4, 10, 0, 2, 3, 0);
    f.app()->getCurrentFrame()->setFrame(frame);
    if (noObject) f.app()->getCurrentObject()->setObjectId(TStageObjectId::NoneId);
    const QString before = f.dump();
    const int history    = f.historyCount();
    run(command.constData());
    QCOMPARE(f.historyCount(), history);
    QCOMPARE(f.dump(), before);
    QVERIFY(!object()->isKeyframe(0));
  }
};

QTEST_MAIN(KeySegmentTest)
#include "tst_keysegment.moc"
