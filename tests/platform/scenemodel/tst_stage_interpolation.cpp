#include "tdoubleparam.h"

#include <QtTest>

Q_DECLARE_METATYPE(TPointD)

#include <cmath>

namespace {

// A param with keys (0, 10) and (10, 30), the first starting a segment of
// the given type.
TDoubleParamP segment(TDoubleKeyframe::Type type, TPointD speedOut = TPointD(),
                      TPointD speedIn = TPointD()) {
  TDoubleParamP param(new TDoubleParam(5));
  TDoubleKeyframe a(0, 10), b(10, 30);
  a.m_type     = type;
  a.m_speedOut = speedOut;
  b.m_speedIn  = speedIn;
  param->setKeyframe(a);
  param->setKeyframe(b);
  return param;
}

}  // namespace

class TestStageInterpolation : public QObject {
  Q_OBJECT

private slots:
  void segmentValues_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<TPointD>("speedOut");
    QTest::addColumn<TPointD>("speedIn");
    QTest::addColumn<double>("frame");
    QTest::addColumn<double>("expected");

    const TPointD none;
    QTest::newRow("linear middle") << int(TDoubleKeyframe::Linear) << none << none << 5.0 << 20.0;
    QTest::newRow("linear fraction") << int(TDoubleKeyframe::Linear) << none << none << 2.5 << 15.0;
    QTest::newRow("constant") << int(TDoubleKeyframe::Constant) << none << none << 9.0 << 10.0;
    QTest::newRow("constant at the next key") << int(TDoubleKeyframe::Constant) << none << none
                                              << 10.0 << 30.0;
    // Handles along the straight line give the straight line.
    QTest::newRow("speed, straight handles")
        << int(TDoubleKeyframe::SpeedInOut) << TPointD(2, 4) << TPointD(-2, -4) << 5.0 << 20.0;
    // Flat handles: symmetric S curve, halfway in the middle.
    QTest::newRow("speed, flat handles middle")
        << int(TDoubleKeyframe::SpeedInOut) << TPointD(4, 0) << TPointD(-4, 0) << 5.0 << 20.0;
    // Eases of 2 frames each: top speed 1/8 per frame; one frame in covers
    // half a frame's worth at top speed.
    QTest::newRow("ease in/out, in the ease")
        << int(TDoubleKeyframe::EaseInOut) << TPointD(2, 0) << TPointD(-2, 0) << 1.0
        << 10 + 20 * (0.5 * 0.125 * 1 / 2);
    QTest::newRow("ease in/out, ease-in handle pointing forward")
        << int(TDoubleKeyframe::EaseInOut) << TPointD(2, 0) << TPointD(2, 0) << 9.0
        << 30 - 20 * (0.5 * 0.125 * 1 / 2);
    QTest::newRow("ease in/out, flat part")
        << int(TDoubleKeyframe::EaseInOut) << TPointD(2, 0) << TPointD(-2, 0) << 5.0 << 20.0;
    // 20 % of 10 frames is the same 2-frame ease.
    QTest::newRow("ease in/out percentage")
        << int(TDoubleKeyframe::EaseInOutPercentage) << TPointD(20, 0) << TPointD(-20, 0) << 1.0
        << 10 + 20 * (0.5 * 0.125 * 1 / 2);
    QTest::newRow("exponential") << int(TDoubleKeyframe::Exponential) << none << none << 5.0
                                 << 10 * std::sqrt(3.0);
    // The segment's expression text is empty: it holds its key's value.
    QTest::newRow("an expression that does not parse")
        << int(TDoubleKeyframe::Expression) << none << none << 5.0 << 10.0;
    QTest::newRow("before the first key") << int(TDoubleKeyframe::Linear) << none << none << -3.0
                                          << 10.0;
    QTest::newRow("after the last key") << int(TDoubleKeyframe::Linear) << none << none << 40.0
                                        << 30.0;
  }

  void segmentValues() {
    QFETCH(int, type);
    QFETCH(TPointD, speedOut);
    QFETCH(TPointD, speedIn);
    QFETCH(double, frame);
    QFETCH(double, expected);
    TDoubleParamP param = segment(TDoubleKeyframe::Type(type), speedOut, speedIn);
    QVERIFY2(std::abs(param->getValue(frame) - expected) < 1e-6,
             qPrintable(QString::number(param->getValue(frame))));
  }

  void flatSpeedHandlesEaseTheEnds() {
    TDoubleParamP param = segment(TDoubleKeyframe::SpeedInOut, TPointD(4, 0), TPointD(-4, 0));
    double linear = 10 + 2 * 1;
    QVERIFY(param->getValue(1) < linear);
    QVERIFY(param->getValue(9) > 10 + 2 * 9);
    // Still a function of the frame: never goes back.
    double last = param->getValue(0);
    for (double f = 0.25; f <= 10; f += 0.25) {
      QVERIFY(param->getValue(f) >= last - 1e-9);
      last = param->getValue(f);
    }
  }

  void exponentialNeedsValuesOfOneSign() {
    TDoubleParamP param(new TDoubleParam());
    TDoubleKeyframe a(0, -10), b(10, 10);
    a.m_type = TDoubleKeyframe::Exponential;
    param->setKeyframe(a);
    param->setKeyframe(b);
    QCOMPARE(param->getValue(5), 0.0);
  }

  void stepHoldsValues() {
    TDoubleParamP param(new TDoubleParam());
    TDoubleKeyframe a(0, 0), b(10, 10);
    a.m_step = 3;
    param->setKeyframe(a);
    param->setKeyframe(b);
    QCOMPARE(param->getValue(2), 0.0);
    QCOMPARE(param->getValue(4), 3.0);
    QCOMPARE(param->getValue(9), 9.0);
  }

  void noKeysGivesTheDefault() {
    TDoubleParamP param(new TDoubleParam(7));
    QCOMPARE(param->getValue(12), 7.0);
  }

  void previousTypesFollowTheKeys() {
    TDoubleParamP param(new TDoubleParam());
    TDoubleKeyframe a(0, 0), b(5, 1), c(10, 2);
    a.m_type = TDoubleKeyframe::Constant;
    b.m_type = TDoubleKeyframe::EaseInOut;
    param->setKeyframe(c);
    param->setKeyframe(a);
    param->setKeyframe(b);
    QCOMPARE(param->getKeyframe(0).m_prevType, TDoubleKeyframe::None);
    QCOMPARE(param->getKeyframe(1).m_prevType, TDoubleKeyframe::Constant);
    QCOMPARE(param->getKeyframe(2).m_prevType, TDoubleKeyframe::EaseInOut);
    param->deleteKeyframe(5);
    QCOMPARE(param->getKeyframe(1).m_prevType, TDoubleKeyframe::Constant);
  }

  void setValueSplitsASegmentKeepingItsType() {
    TDoubleParamP param = segment(TDoubleKeyframe::Constant);
    param->setValue(4, 99);
    QCOMPARE(param->getKeyframeCount(), 3);
    QCOMPARE(param->getKeyframe(1).m_type, TDoubleKeyframe::Constant);
    param->setValue(4, 98);
    QCOMPARE(param->getKeyframeCount(), 3);
    QCOMPARE(param->getValue(6), 98.0);
  }
};

QTEST_GUILESS_MAIN(TestStageInterpolation)
#include "tst_stage_interpolation.moc"
