#include "tinbetween.h"
#include "tpalette.h"

#include <QtTest>

#include <cmath>

Q_DECLARE_METATYPE(TInbetween::TweenAlgorithm)

namespace {

TVectorImageP drawing(const std::vector<std::vector<TThickPoint>> &strokes, int style = 1) {
  TVectorImageP image(new TVectorImage);
  for (const auto &points : strokes) {
    TStroke *stroke = new TStroke(points);
    stroke->setStyle(style);
    image->addStroke(stroke);
  }
  return image;
}

// A straight stroke along y = height, thick all along.
std::vector<TThickPoint> flat(double height, double thick, int points = 3) {
  std::vector<TThickPoint> out;
  for (int i = 0; i < points; ++i) out.emplace_back(10.0 * i, height, thick);
  return out;
}

bool near(const TThickPoint &a, const TThickPoint &b) {
  return std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9 &&
         std::abs(a.thick - b.thick) < 1e-9;
}

}  // namespace

class InbetweenTest : public QObject {
  Q_OBJECT

private slots:
  void easing_data() {
    QTest::addColumn<TInbetween::TweenAlgorithm>("kind");
    QTest::addColumn<double>("atThird");
    QTest::addColumn<double>("atTwoThirds");
    QTest::newRow("linear") << TInbetween::LinearInterpolation << 1.0 / 3 << 2.0 / 3;
    QTest::newRow("ease in") << TInbetween::EaseInInterpolation << 1.0 / 9 << 4.0 / 9;
    QTest::newRow("ease out") << TInbetween::EaseOutInterpolation << 5.0 / 9 << 8.0 / 9;
    QTest::newRow("ease in-out") << TInbetween::EaseInOutInterpolation << 7.0 / 27 << 20.0 / 27;
  }
  void easing() {
    QFETCH(TInbetween::TweenAlgorithm, kind);
    QFETCH(double, atThird);
    QFETCH(double, atTwoThirds);
    QCOMPARE(TInbetween::interpolation(1.0 / 3, kind), atThird);
    QCOMPARE(TInbetween::interpolation(2.0 / 3, kind), atTwoThirds);
    QCOMPARE(TInbetween::interpolation(0, kind), 0.0);
    QCOMPARE(TInbetween::interpolation(1, kind), 1.0);
    QCOMPARE(TInbetween::interpolation(-0.5, kind), 0.0);
    QCOMPARE(TInbetween::interpolation(1.5, kind), 1.0);
  }

  // Ease in lags behind linear time, ease out runs ahead of it, ease in-out
  // lags then leads, symmetrically.
  void easingShapes() {
    for (int i = 1; i < 10; ++i) {
      const double t = i / 10.0;
      QVERIFY(TInbetween::interpolation(t, TInbetween::EaseInInterpolation) < t);
      QVERIFY(TInbetween::interpolation(t, TInbetween::EaseOutInterpolation) > t);
      const double inOut = TInbetween::interpolation(t, TInbetween::EaseInOutInterpolation);
      QVERIFY(std::abs(inOut + TInbetween::interpolation(1 - t, TInbetween::EaseInOutInterpolation) -
                       1) < 1e-12);
      if (t < 0.5) QVERIFY(inOut < t);
      if (t > 0.5) QVERIFY(inOut > t);
    }
  }

  // Paired strokes move point by point, thickness included.
  void tweenMovesPoints_data() {
    QTest::addColumn<double>("t");
    QTest::newRow("1/3") << 1.0 / 3;
    QTest::newRow("2/3") << 2.0 / 3;
  }
  void tweenMovesPoints() {
    QFETCH(double, t);
    TVectorImageP first = drawing({flat(0, 1)}), last = drawing({flat(30, 4)});
    TPaletteP palette(new TPalette);
    first->setPalette(palette.getPointer());
    TInbetween inbetween(first, last);
    TVectorImageP tween = inbetween.tween(t);
    QCOMPARE(tween->getStrokeCount(), 1);
    QCOMPARE(tween->getPalette(), palette.getPointer());
    const TStroke *stroke = tween->getStroke(0);
    QCOMPARE(stroke->getControlPointCount(), 3);
    for (int i = 0; i < 3; ++i)
      QVERIFY(near(stroke->getControlPoint(i), TThickPoint(10.0 * i, 30 * t, 1 + 3 * t)));
    // The keys themselves are left as they were.
    QCOMPARE(first->getStroke(0)->getControlPoint(1), TThickPoint(10, 0, 1));
  }

  // The eased position drives the tween: the same drawings tweened by the
  // eased value land where the linear tween at that value lands.
  void easedTweensDiffer() {
    TInbetween inbetween(drawing({flat(0, 1)}), drawing({flat(90, 1)}));
    const auto heightAt = [&](TInbetween::TweenAlgorithm kind) {
      return inbetween.tween(TInbetween::interpolation(1.0 / 3, kind))->getStroke(0)->getControlPoint(0).y;
    };
    QCOMPARE(heightAt(TInbetween::LinearInterpolation), 30.0);
    QCOMPARE(heightAt(TInbetween::EaseInInterpolation), 10.0);
    QCOMPARE(heightAt(TInbetween::EaseOutInterpolation), 50.0);
  }

  // A stroke with fewer points is resampled: the ends still meet the keys.
  void differentPointCounts() {
    TInbetween inbetween(drawing({flat(0, 1, 3)}), drawing({flat(20, 1, 7)}));
    TVectorImageP atStart = inbetween.tween(0), atEnd = inbetween.tween(1);
    QCOMPARE(atStart->getStroke(0)->getControlPointCount(), 7);
    QVERIFY(near(atStart->getStroke(0)->getControlPoint(0), TThickPoint(0, 0, 1)));
    QVERIFY(near(atStart->getStroke(0)->getControlPoint(6), TThickPoint(20, 0, 1)));
    for (int i = 0; i < 7; ++i)
      QVERIFY(near(atEnd->getStroke(0)->getControlPoint(i), TThickPoint(10.0 * i, 20, 1)));
  }

  // A stroke without a partner belongs to the nearer key; styles follow the
  // nearer key too.
  void unpairedStrokes() {
    TVectorImageP first = drawing({flat(0, 1), flat(5, 1)}, 2);
    TVectorImageP last  = drawing({flat(10, 1)}, 3);
    TInbetween inbetween(first, last);
    TVectorImageP early = inbetween.tween(0.25), late = inbetween.tween(0.75);
    QCOMPARE(early->getStrokeCount(), 2);
    QCOMPARE(early->getStroke(0)->getStyle(), 2);
    QCOMPARE(early->getStroke(1)->getControlPoint(0), TThickPoint(0, 5, 1));
    QCOMPARE(late->getStrokeCount(), 1);
    QCOMPARE(late->getStroke(0)->getStyle(), 3);
  }

  // Changing a key after the inbetweener was made changes no tween.
  void keysAreCopied() {
    TVectorImageP first = drawing({flat(0, 1)});
    TInbetween inbetween(first, drawing({flat(30, 1)}));
    first->getStroke(0)->setControlPoint(0, TThickPoint(100, 100, 9));
    QVERIFY(near(inbetween.tween(0)->getStroke(0)->getControlPoint(0), TThickPoint(0, 0, 1)));
  }
};

QTEST_GUILESS_MAIN(InbetweenTest)
#include "tst_inbetween.moc"
