// Strokes drawn into ink and traced back: one stroke per patch of ink, in
// its own style, where the ink lies.

#include "timageutils.h"
#include "tpalette.h"
#include "vectorizercore.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

TStroke *line(const TPointD &a, const TPointD &b, double thick, int style) {
  TStroke *stroke = new TStroke({TThickPoint(a, thick), TThickPoint((a + b) * 0.5, thick),
                                 TThickPoint(b, thick)});
  stroke->setStyle(style);
  return stroke;
}

// The stroke's ends, as a pair in either order, lie within tolerance of a and b.
bool endsNear(const TStroke *s, const TPointD &a, const TPointD &b, double tolerance) {
  const TPointD p = s->getControlPoint(0), q = s->getControlPoint(s->getControlPointCount() - 1);
  return (norm(p - a) < tolerance && norm(q - b) < tolerance) ||
         (norm(p - b) < tolerance && norm(q - a) < tolerance);
}

}  // namespace

class VectorizerTest : public QObject {
  Q_OBJECT

private slots:
  void roundTrip() {
    TVectorImageP drawing(new TVectorImage);
    drawing->addStroke(line(TPointD(2, 4), TPointD(30, 4), 1, 2));
    drawing->addStroke(line(TPointD(10, 12), TPointD(10, 28), 1.5, 5));
    TPaletteP palette(new TPalette);
    TKravoImageP ink = KravoImageUtils::vectorToKravoImage(
        drawing, TAffine(), palette.getPointer(), TPointD(0, 0), TDimension(40, 32), nullptr, true);

    VectorizerCore core;
    QSignalSpy progress(&core, &VectorizerCore::partialDone);
    VectorizerConfiguration config;
    TVectorImageP traced = core.vectorize(ink, config, palette.getPointer());
    QVERIFY(traced);
    QCOMPARE(traced->getPalette(), palette.getPointer());
    QCOMPARE(traced->getStrokeCount(), 2);
    QCOMPARE(progress.count(), 2);
    QCOMPARE(progress.last().at(0).toInt(), 2);
    QCOMPARE(traced->getStroke(0)->getStyle(), 2);
    QCOMPARE(traced->getStroke(1)->getStyle(), 5);
    QVERIFY(endsNear(traced->getStroke(0), TPointD(2, 4), TPointD(30, 4), 2.0));
    QVERIFY(endsNear(traced->getStroke(1), TPointD(10, 12), TPointD(10, 28), 2.0));
    QVERIFY(std::abs(traced->getStroke(1)->getControlPoint(1).thick - 1.5) < 0.6);

    // The configuration's affine and thickness factor reach every point.
    config.m_affine     = TTranslation(100, 0);
    config.m_thickScale = 2;
    TVectorImageP moved = VectorizerCore().vectorize(ink, config, palette.getPointer());
    QVERIFY(endsNear(moved->getStroke(0), TPointD(102, 4), TPointD(130, 4), 2.0));
    QVERIFY(moved->getStroke(0)->getControlPoint(0).thick >
            1.5 * traced->getStroke(0)->getControlPoint(0).thick);
  }

  // Dark opaque pixels of a picture trace in style 1; light ones do not.
  void fullColorPicture() {
    TRaster32P ras(20, 10);
    ras->fill(TPixel32::White);
    for (int x = 3; x < 15; ++x) ras->pixels(5)[x] = TPixel32::Black;
    TVectorImageP traced =
        VectorizerCore().vectorize(TRasterImageP(TRasterP(ras)), VectorizerConfiguration(), nullptr);
    QCOMPARE(traced->getStrokeCount(), 1);
    QCOMPARE(traced->getStroke(0)->getStyle(), 1);
  }

  void refusals() {
    VectorizerCore core;
    QVERIFY(!core.vectorize(TImageP(new TVectorImage), VectorizerConfiguration(), nullptr));
    TRasterCM32P ras(8, 8);
    ras->clear();
    ras->pixels(3)[3] = TPixelCM32(1, 0, 0);
    core.onCancel();
    TVectorImageP traced = core.vectorize(TKravoImageP(ras, TRect()), VectorizerConfiguration(), nullptr);
    QVERIFY(traced);
    QCOMPARE(traced->getStrokeCount(), 0);
  }
};

QTEST_GUILESS_MAIN(VectorizerTest)
#include "tst_vectorizer.moc"
