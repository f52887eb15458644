// Laying a raster with its channels scaled (a column's colour filter and
// opacity), at 8 and 16 bits a channel and across the two, and clipping a
// raster by another's matte.

#include "texception.h"
#include "trop.h"

#include <QtTest>

#include <cmath>

namespace {

// Premultiplied pixels of every kind: clear, opaque, half and faint, in a
// pattern that does not repeat along a row.
TRaster32P busy32(int lx, int ly, unsigned seed) {
  TRaster32P ras(lx, ly);
  for (int y = 0; y < ly; ++y)
    for (int x = 0; x < lx; ++x) {
      seed = seed * 1103515245u + 12345u;
      const int kind = int((seed >> 16) % 5);
      const int m    = kind == 0 ? 0 : kind == 1 ? 255 : kind == 2 ? 128 : int((seed >> 8) & 255);
      const auto c   = [&](int shift) { return int(((seed >> shift) & 255) * m / 255); };
      ras->pixels(y)[x] = TPixel32(c(3), c(11), c(19), m);
    }
  return ras;
}

TRaster64P widened(const TRaster32P &ras, int spread) {
  TRaster64P wide(ras->getLx(), ras->getLy());
  for (int y = 0; y < ras->getLy(); ++y)
    for (int x = 0; x < ras->getLx(); ++x) {
      const TPixel32 &p = ras->pixels(y)[x];
      // Below the full 16-bit value by up to spread: values no 8-bit
      // picture holds, still premultiplied.
      const auto w = [&](int v) { return std::max(0, v * 257 - (v ? (x + y) % (spread + 1) : 0)); };
      wide->pixels(y)[x] = TPixel64(std::min(w(p.r), w(p.m)), std::min(w(p.g), w(p.m)),
                                    std::min(w(p.b), w(p.m)), w(p.m));
    }
  return wide;
}

TPixel64 wide(const TPixel32 &p) { return TPixel64(p.r * 257, p.g * 257, p.b * 257, p.m * 257); }
TPixel32 narrow(const TPixel64 &p) {
  const auto n = [](int v) { return (v * 255 + 32767) / 65535; };
  return TPixel32(n(p.r), n(p.g), n(p.b), n(p.m));
}

// The sums each pixel must get: scaled, rounded, then laid as the plain
// over lays it.
template <class P>
P scaledBy(const P &p, const TRop::ColorScale &s) {
  const qint64 full = P::maxChannelValue;
  const auto f      = [&](unsigned v) {
    return full == 255 ? qint64((v * 255 + 32767) / 65535) : qint64(v);
  };
  const auto t = [&](int v, unsigned k) { return int((v * f(k) + full / 2) / full); };
  return P(t(p.r, s.r), t(p.g, s.g), t(p.b, s.b), t(p.m, s.m));
}

template <class P>
void overOne(P &out, const P &up) {
  const qint64 full = P::maxChannelValue;
  if (up.m == full) {
    out = up;
    return;
  }
  if (up.m == 0) return;
  const qint64 k = full - up.m;
  const auto c   = [&](int u, int o) { return int(std::min(full, u + (o * k + full / 2) / full)); };
  out = P(c(up.r, out.r), c(up.g, out.g), c(up.b, out.b), c(up.m, out.m));
}

}  // namespace

Q_DECLARE_METATYPE(TAffine)

class RopScaledTest : public QObject {
  Q_OBJECT

private slots:
  // Every way of laying gives the same pixels as sampling the picture plainly
  // (onto a clear raster of its depth), scaling that sample and laying it
  // with the plain over's sums: the fast loops change no rounding.
  void scaledOverEqualsItsSums_data() {
    QTest::addColumn<int>("outBits");
    QTest::addColumn<int>("upBits");
    QTest::addColumn<TAffine>("aff");
    QTest::addColumn<int>("filter");
    QTest::addColumn<int>("opacity");
    QTest::addColumn<QColor>("color");
    const TAffine shift     = TTranslation(5, -3);
    const TAffine fraction  = TTranslation(4.3, 2.7);
    const TAffine scaled    = TTranslation(-2, 1.5) * TScale(1.5, 0.75);
    const TAffine turned    = TTranslation(30, 1) * TRotation(30);
    const int bilinear      = TRop::Bilinear, closest = TRop::ClosestPixel;
    for (int outBits : {32, 64})
      for (int upBits : {32, 64}) {
        const QByteArray depth = QByteArray::number(upBits) + " on " + QByteArray::number(outBits);
        QTest::newRow(depth + ", shift, half red") << outBits << upBits << shift << bilinear << 128
                                                   << QColor(255, 0, 0);
        QTest::newRow(depth + ", fraction, dark yellow")
            << outBits << upBits << fraction << bilinear << 200 << QColor(128, 128, 0);
        QTest::newRow(depth + ", scaled, opaque white")
            << outBits << upBits << scaled << bilinear << 255 << QColor(255, 255, 255);
        QTest::newRow(depth + ", turned, nearest")
            << outBits << upBits << turned << closest << 77 << QColor(10, 200, 90);
        QTest::newRow(depth + ", clear") << outBits << upBits << fraction << bilinear << 0
                                         << QColor(255, 255, 255);
      }
  }

  void scaledOverEqualsItsSums() {
    QFETCH(int, outBits);
    QFETCH(int, upBits);
    QFETCH(TAffine, aff);
    QFETCH(int, filter);
    QFETCH(int, opacity);
    QFETCH(QColor, color);
    const auto type  = TRop::ResampleFilterType(filter);
    const TRop::ColorScale scale =
        TRop::ColorScale::fromFilter(TPixel32(color.red(), color.green(), color.blue()), opacity);
    const TRaster32P up8 = busy32(37, 23, 7), base8 = busy32(41, 29, 11);
    const TRasterP up    = upBits == 32 ? TRasterP(up8) : TRasterP(widened(up8, 300));
    const TRasterP base  = outBits == 32 ? TRasterP(base8) : TRasterP(widened(base8, 200));

    // The plain samples at the up's depth.
    TRasterP samples = up->create(base->getLx(), base->getLy());
    samples->clear();
    TRop::over(samples, up, aff, type);

    TRasterP out = base->clone();
    TRop::over(out, up, aff, type, scale);

    int checked = 0;
    for (int y = 0; y < base->getLy(); ++y)
      for (int x = 0; x < base->getLx(); ++x) {
        if (outBits == 32) {
          TPixel32 expected = TRaster32P(base)->pixels(y)[x];
          TPixel32 sample;
          if (upBits == 32) {
            sample = scaledBy(TRaster32P(samples)->pixels(y)[x], scale);
          } else {
            sample = narrow(scaledBy(TRaster64P(samples)->pixels(y)[x], scale));
          }
          overOne(expected, sample);
          const TPixel32 got = TRaster32P(out)->pixels(y)[x];
          QVERIFY2(got == expected, qPrintable(QString("%1,%2: %3 %4 %5 %6 instead of %7 %8 %9 %10")
                                                    .arg(x).arg(y).arg(got.r).arg(got.g).arg(got.b)
                                                    .arg(got.m).arg(expected.r).arg(expected.g)
                                                    .arg(expected.b).arg(expected.m)));
        } else {
          TPixel64 expected = TRaster64P(base)->pixels(y)[x];
          const TPixel64 sample =
              upBits == 32 ? scaledBy(wide(TRaster32P(samples)->pixels(y)[x]), scale)
                           : scaledBy(TRaster64P(samples)->pixels(y)[x], scale);
          overOne(expected, sample);
          const TPixel64 got = TRaster64P(out)->pixels(y)[x];
          QVERIFY2(got == expected, qPrintable(QString("%1,%2: %3 %4 %5 %6 instead of %7 %8 %9 %10")
                                                    .arg(x).arg(y).arg(got.r).arg(got.g).arg(got.b)
                                                    .arg(got.m).arg(expected.r).arg(expected.g)
                                                    .arg(expected.b).arg(expected.m)));
        }
        ++checked;
      }
    QCOMPARE(checked, 41 * 29);
  }

  // A half-transparent picture filtered red over an opaque one: the sums
  // done by hand, at both depths.
  void handComputedBlend_data() {
    QTest::addColumn<int>("bits");
    QTest::newRow("8 bits") << 32;
    QTest::newRow("16 bits") << 64;
  }

  void handComputedBlend() {
    QFETCH(int, bits);
    const TPixel32 lower(200, 100, 50), upper(60, 180, 240);
    TRaster32P up(6, 6), base(6, 6);
    up->fill(upper);
    base->fill(lower);
    const TRasterP out = bits == 32 ? TRasterP(base) : TRasterP(widened(base, 0));
    TRop::over(out, up, TTranslation(0.25, 0), TRop::Bilinear,
               TRop::ColorScale::fromFilter(TPixel32::Red, 128));
    const double a = 128 / 255.0, full = bits == 32 ? 255 : 65535, unit = full / 255;
    const double r = (upper.r * a + lower.r * (1 - a)) * unit;
    const double g = lower.g * (1 - a) * unit, b = lower.b * (1 - a) * unit;
    double got[4];
    if (bits == 32) {
      const TPixel32 p = TRaster32P(out)->pixels(3)[3];
      got[0] = p.r, got[1] = p.g, got[2] = p.b, got[3] = p.m;
    } else {
      const TPixel64 p = TRaster64P(out)->pixels(3)[3];
      got[0] = p.r, got[1] = p.g, got[2] = p.b, got[3] = p.m;
    }
    QVERIFY2(std::abs(got[0] - r) <= 1, qPrintable(QString::number(got[0])));
    QVERIFY2(std::abs(got[1] - g) <= 1, qPrintable(QString::number(got[1])));
    QVERIFY2(std::abs(got[2] - b) <= 1, qPrintable(QString::number(got[2])));
    QCOMPARE(got[3], full);
  }

  // A matte keeps each pixel in proportion to the mask's matte there, or to
  // what the mask leaves clear when inverted.
  void matteClips_data() {
    QTest::addColumn<int>("outBits");
    QTest::addColumn<int>("maskBits");
    QTest::addColumn<bool>("inverted");
    for (int outBits : {32, 64})
      for (int maskBits : {32, 64})
        for (bool inverted : {false, true})
          QTest::newRow(qPrintable(QString("%1 by %2%3").arg(outBits).arg(maskBits)
                                       .arg(inverted ? ", inverted" : "")))
              << outBits << maskBits << inverted;
  }

  void matteClips() {
    QFETCH(int, outBits);
    QFETCH(int, maskBits);
    QFETCH(bool, inverted);
    TRaster32P base(3, 1), mask(3, 1);
    base->fill(TPixel32(200, 100, 50, 255));
    mask->pixels(0)[0] = TPixel32(0, 0, 0, 0);
    mask->pixels(0)[1] = TPixel32(51, 51, 51, 51);  // a fifth
    mask->pixels(0)[2] = TPixel32(9, 9, 9, 255);
    const TRasterP out = outBits == 32 ? TRasterP(base) : TRasterP(widened(base, 0));
    TRop::applyMatte(out, maskBits == 32 ? TRasterP(mask) : TRasterP(widened(mask, 0)),
                     inverted);
    const double kept[3] = {inverted ? 1.0 : 0.0, inverted ? 0.8 : 0.2, inverted ? 0.0 : 1.0};
    for (int x = 0; x < 3; ++x) {
      const double unit = outBits == 32 ? 1 : 257;
      const double r    = outBits == 32 ? TRaster32P(out)->pixels(0)[x].r
                                        : TRaster64P(out)->pixels(0)[x].r;
      const double m    = outBits == 32 ? TRaster32P(out)->pixels(0)[x].m
                                        : TRaster64P(out)->pixels(0)[x].m;
      QVERIFY2(std::abs(r - 200 * unit * kept[x]) <= 1, qPrintable(QString::number(r)));
      QVERIFY2(std::abs(m - 255 * unit * kept[x]) <= 1, qPrintable(QString::number(m)));
    }
  }

  // Anything but full-colour rasters is refused.
  void otherPixelsThrow() {
    TRasterCM32P cm(2, 2);
    TRaster32P out(2, 2);
    QVERIFY_EXCEPTION_THROWN(
        TRop::over(out, cm, TAffine(), TRop::Bilinear, TRop::ColorScale::fromFilter(
                                                           TPixel32::White, 128)),
        TRopException);
    QVERIFY_EXCEPTION_THROWN(TRop::applyMatte(out, cm, false), TRopException);
  }
};

QTEST_GUILESS_MAIN(RopScaledTest)
#include "tst_trop_scaled.moc"
