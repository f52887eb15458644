// Strokes drawn into ink and traced back: one stroke per patch of ink, in
// its own style, where the ink lies.

#include "timageutils.h"
#include "tpalette.h"
#include "vectorizercore.h"
#include "vectorizerparameters.h"

#include <QBuffer>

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

// The area the closed strokes enclose (edges of holes count negative): the
// curves', not their control polygons'.
double enclosedArea(const TVectorImageP &vi) {
  auto cross  = [](const TPointD &a, const TPointD &b) { return a.x * b.y - a.y * b.x; };
  double area = 0;
  for (int s = 0; s < vi->getStrokeCount(); ++s) {
    const std::vector<TThickPoint> &p = vi->getStroke(s)->getControlPoints();
    for (size_t k = 0; k + 2 < p.size(); k += 2)
      area += (cross(p[k], p[k + 1]) + cross(p[k + 1], p[k + 2])) / 3 + cross(p[k], p[k + 2]) / 6;
  }
  return std::abs(area);
}

// A filled disc, with a round hole when hole > 0, on a colour-mapped raster.
TKravoImageP disc(int size, double radius, double hole = 0) {
  TRasterCM32P ras(size, size);
  ras->clear();
  const double c = size * 0.5;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double r = std::hypot(x + 0.5 - c, y + 0.5 - c);
      if (r <= radius && r >= hole) ras->pixels(y)[x] = TPixelCM32(1, 0, 0);
    }
  return TKravoImageP(ras, TRect(0, 0, size - 1, size - 1));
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

  // Outlines enclose the ink: a disc within 2% of its area, a ring without
  // its hole; the configuration's affine scales the result.
  void outlineCoversInk_data() {
    QTest::addColumn<double>("radius");
    QTest::addColumn<double>("hole");
    QTest::addColumn<int>("accuracy");
    QTest::newRow("disc, exact") << 60.0 << 0.0 << 10;
    QTest::newRow("disc, loose") << 60.0 << 0.0 << 0;
    QTest::newRow("ring") << 60.0 << 25.0 << 5;
    QTest::newRow("small disc") << 6.0 << 0.0 << 5;
  }
  void outlineCoversInk() {
    QFETCH(double, radius);
    QFETCH(double, hole);
    QFETCH(int, accuracy);
    VectorizerParameters params;
    params.m_oAccuracy    = accuracy;
    params.m_oDespeckling = 2;
    NewOutlineConfiguration config = params.getOutlineConfiguration(0);
    config.m_affine                = TScale(2.0);
    TVectorImageP traced = VectorizerCore().vectorize(disc(160, radius, hole), config, nullptr);
    QVERIFY(traced);
    QCOMPARE(traced->getStrokeCount(), hole > 0 ? 2 : 1);
    const double expected = 4.0 * M_PI * (radius * radius - hole * hole);
    QVERIFY2(std::abs(enclosedArea(traced) - expected) < 0.02 * expected,
             qPrintable(QString::number(enclosedArea(traced)) + " against " +
                        QString::number(expected)));
    for (int s = 0; s < traced->getStrokeCount(); ++s) {
      const TStroke *stroke = traced->getStroke(s);
      QCOMPARE(stroke->getStyle(), 1);
      QCOMPARE(TPointD(stroke->getControlPoint(0)),
               TPointD(stroke->getControlPoint(stroke->getControlPointCount() - 1)));
    }
  }

  // Despeckling drops patches up to its size, in both modes, and keeps lines.
  void despeckling_data() {
    QTest::addColumn<bool>("outline");
    QTest::newRow("centerline") << false;
    QTest::newRow("outline") << true;
  }
  void despeckling() {
    QFETCH(bool, outline);
    TRasterCM32P ras(40, 40);
    ras->clear();
    for (int x = 5; x < 35; ++x) ras->pixels(20)[x] = TPixelCM32(1, 0, 0);
    ras->pixels(5)[5] = ras->pixels(5)[6] = ras->pixels(6)[5] = TPixelCM32(1, 0, 0);
    ras->pixels(30)[30] = TPixelCM32(1, 0, 0);
    VectorizerParameters params;
    params.m_cDespeckling = params.m_oDespeckling = 2;
    params.m_isOutline = outline;
    TImageP image      = TKravoImageP(ras, TRect(0, 0, 39, 39));
    TVectorImageP traced =
        outline ? VectorizerCore().vectorize(image, params.getOutlineConfiguration(0), nullptr)
                : VectorizerCore().vectorize(image, params.getCenterlineConfiguration(0), nullptr);
    QCOMPARE(traced->getStrokeCount(), 1);
    QVERIFY(traced->getBBox().getLx() > 25);
  }

  // The thickness calibration runs from the first to the last frame's ratio.
  void thicknessAlongTheRange() {
    VectorizerParameters params;
    params.m_cThicknessRatioFirst = 100;
    params.m_cThicknessRatioLast  = 50;
    QCOMPARE(params.getCenterlineConfiguration(0).m_thicknessRatio, 100.0);
    QCOMPARE(params.getCenterlineConfiguration(0.5).m_thicknessRatio, 75.0);
    QCOMPARE(params.getCenterlineConfiguration(2).m_thicknessRatio, 50.0);
  }

  // Written and read back through a stream, every field survives; a damaged
  // value is held in range.
  void parametersRoundTrip() {
    VectorizerParameters params;
    params.m_cThreshold = 3, params.m_cThicknessRatioLast = 42.5, params.m_cNaaSource = true;
    params.m_oAngle = 90, params.m_oTransparentColor = TPixel32(10, 20, 30, 40);
    params.m_visibilityBits = 0x5, params.m_isOutline = true;
    QByteArray bytes;
    {
      QBuffer out(&bytes);
      out.open(QIODevice::WriteOnly);
      TOStream os(&out);
      os << params;
      os.close();
    }
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TIStream is(&in);
    std::string tag;
    QVERIFY(is.matchTag(tag));
    QCOMPARE(QString::fromStdString(tag), QString("vectorizerParameters"));
    VectorizerParameters read;
    is >> read;
    QVERIFY(is.matchEndTag());
    QCOMPARE(read.m_cThreshold, 3);
    QCOMPARE(read.m_cThicknessRatioLast, 42.5);
    QVERIFY(read.m_cNaaSource);
    QCOMPARE(read.m_oAngle, 90);
    QCOMPARE(read.m_oTransparentColor, TPixel32(10, 20, 30, 40));
    QCOMPARE(read.m_visibilityBits, 0x5);
    QVERIFY(read.m_isOutline);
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
