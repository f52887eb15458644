#include "timage.h"
#include "tpalette.h"
#include "tstroke.h"

#include <QtTest>

#include <cmath>

namespace {

// A straight stroke from (0, 0) to (10, 0), evenly parametrised.
TStroke straightStroke() {
  return TStroke({TThickPoint(0, 0, 1), TThickPoint(2.5, 0, 1), TThickPoint(5, 0, 1),
                  TThickPoint(7.5, 0, 3), TThickPoint(10, 0, 1)});
}

bool near(double a, double b, double eps = 1e-6) { return std::abs(a - b) <= eps; }

}  // namespace

class StrokeTest : public QObject {
  Q_OBJECT

private slots:
  void evenPointCountsGetTheirLastPointRepeated() {
    TStroke s({TThickPoint(0, 0), TThickPoint(4, 4)});
    QCOMPARE(s.getControlPointCount(), 3);
    QCOMPARE(s.getChunkCount(), 1);
    QVERIFY(s.getControlPoint(2) == TThickPoint(4, 4));
    QVERIFY(TStroke({TThickPoint(1, 1, 2)}).getChunkCount() == 0);
  }

  void pointsAlongTheStroke() {
    const TStroke s = straightStroke();
    QVERIFY(near(s.getLength(), 10));
    QVERIFY(near(s.getLength(0.5, 1), 5));
    QVERIFY(near(s.getPoint(0.25).x, 2.5));
    QVERIFY(near(s.getPointAtLength(7.5).x, 7.5, 1e-6));
    QVERIFY(near(s.getParameterAtLength(100), 1));
    QVERIFY(near(s.getParameterAtLength(-3), 0));
    // Parameters outside [0, 1] are clamped.
    QVERIFY(s.getPoint(2) == s.getPoint(1));
  }

  void boundsHoldTheCurveAndItsThickness() {
    // The middle control point pulls the curve up to y = 5, not to 10.
    const TStroke arc({TThickPoint(0, 0, 1), TThickPoint(5, 10, 1), TThickPoint(10, 0, 1)});
    const TRectD box = arc.getBBox();
    QVERIFY(near(box.x0, -1) && near(box.x1, 11));
    QVERIFY(near(box.y0, -1) && near(box.y1, 6));
    // Part of a stroke: only its own points count, thickest point included
    // (half way between thickness 1, 3 and 1: 2).
    const TRectD half = straightStroke().getBBox(0.5, 1);
    QVERIFY(near(half.x0, 5 - 2) && near(half.x1, 10 + 2));
    QCOMPARE(straightStroke().getMaxThickness(), 3.0);
  }

  void transform() {
    TStroke s = straightStroke();
    s.transform(TScale(2), true);
    QVERIFY(near(s.getLength(), 20));
    QCOMPARE(s.getControlPoint(3).thick, 6.0);
    s.transform(TTranslation(1, 1));
    QVERIFY(s.getControlPoint(0) == TThickPoint(1, 1, 2));
  }

  void vectorImageOwnsAndClonesItsStrokes() {
    TPaletteP palette(new TPalette);
    TVectorImageP image(new TVectorImage);
    image->setPalette(palette.getPointer());
    for (int i = 0; i < 4; ++i) {
      TStroke *s = new TStroke({TThickPoint(i, 0, 1)});
      s->setStyle(i);
      QCOMPARE(image->addStroke(s), i);
    }
    QCOMPARE(image->addStroke(nullptr), -1);

    TVectorImageP copy(image->cloneImage());
    QCOMPARE(copy->getStrokeCount(), 4);
    QVERIFY(copy->getStroke(1) != image->getStroke(1));
    QCOMPARE(copy->getPalette(), palette.getPointer());
    copy->getStroke(1)->setStyle(99);
    QCOMPARE(image->getStroke(1)->getStyle(), 1);

    auto removed = image->removeStrokes({3, 1, 1, 42}, false);
    QCOMPARE(int(removed.size()), 2);
    QCOMPARE(removed[0]->getStyle(), 1);
    QCOMPARE(removed[1]->getStyle(), 3);
    QCOMPARE(image->getStrokeCount(), 2);
    QCOMPARE(image->getStroke(1)->getStyle(), 2);
    QVERIFY(image->removeStroke(0));
    QVERIFY(!image->removeStroke(5));
    QCOMPARE(image->getStrokeCount(), 1);
    QVERIFY(!image->getStroke(1));

    const TRectD box = copy->getBBox();
    QVERIFY(near(box.x0, -1) && near(box.x1, 4) && near(box.y0, -1) && near(box.y1, 1));
  }
};

QTEST_GUILESS_MAIN(StrokeTest)
#include "tst_stroke.moc"
