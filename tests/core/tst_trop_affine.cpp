// A raster laid over another through an affine map: exact on the pixel
// grid, blended elsewhere, with antialiased edges, clipped to the target.

#include "trop.h"

#include <QCryptographicHash>
#include <QtTest>

namespace {

struct PixelAt {
  int x, y;
  TPixel32 pixel;
};

TRaster32P raster(int lx, int ly, std::initializer_list<TPixel32> pixels) {
  TRaster32P ras(lx, ly);
  auto it = pixels.begin();
  for (int y = 0; y < ly; ++y)
    for (int x = 0; x < lx; ++x) ras->pixels(y)[x] = pixels.size() == 1 ? *pixels.begin() : *it++;
  return ras;
}

const TPixel32 c1(255, 0, 0, 255), c2(0, 255, 0, 255), c3(0, 0, 255, 255),
    c4(255, 255, 0, 255), c5(0, 255, 255, 255), c6(255, 0, 255, 255);
const TPixel32 grey(0, 0, 0, 255), light(200, 0, 0, 255);

QByteArray show(const TPixel32 &p) {
  return QByteArray::number(p.r) + "," + QByteArray::number(p.g) + "," +
         QByteArray::number(p.b) + "," + QByteArray::number(p.m);
}

}  // namespace

Q_DECLARE_METATYPE(TRaster32P)
Q_DECLARE_METATYPE(TAffine)
Q_DECLARE_METATYPE(TDimension)
Q_DECLARE_METATYPE(TPointD)
Q_DECLARE_METATYPE(QVector<PixelAt>)

class RopAffineTest : public QObject {
  Q_OBJECT

private slots:
  void overThroughAffine_data() {
    QTest::addColumn<TRaster32P>("up");
    QTest::addColumn<TAffine>("aff");
    QTest::addColumn<TDimension>("outSize");
    QTest::addColumn<QVector<PixelAt>>("expected");
    QTest::addColumn<int>("changed");  // out pixels that are no longer blank

    const TRaster32P quad = raster(2, 2, {c1, c2, c3, c4});
    QTest::newRow("integer shift") << quad << TAffine(TTranslation(3, 1)) << TDimension(6, 4)
                                   << QVector<PixelAt>{{3, 1, c1}, {4, 1, c2}, {3, 2, c3},
                                                       {4, 2, c4}}
                                   << 4;
    QTest::newRow("integer shift, rounding noise")
        << quad << TAffine(TTranslation(3 + 1e-9, 1 - 1e-9)) << TDimension(6, 4)
        << QVector<PixelAt>{{3, 1, c1}, {4, 1, c2}, {3, 2, c3}, {4, 2, c4}} << 4;
    // Pixel centres fall a quarter and three quarters between the two.
    const TRaster32P pair = raster(2, 1, {grey, light});
    QVector<PixelAt> scaled;
    for (int y = 1; y <= 2; ++y)
      scaled << PixelAt{1, y, grey} << PixelAt{2, y, TPixel32(50, 0, 0, 255)}
             << PixelAt{3, y, TPixel32(150, 0, 0, 255)} << PixelAt{4, y, light};
    QTest::newRow("scale 2, bilinear")
        << pair << TTranslation(1, 1) * TScale(2) << TDimension(6, 4) << scaled << 8;
    // (x, y) -> (2 - y, x): up's pixel (i, j) lands on out's (1 - j, i).
    const TRaster32P six = raster(3, 2, {c1, c2, c3, c4, c5, c6});
    QVector<PixelAt> turned;
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 3; ++i) turned << PixelAt{1 - j, i, six->pixels(j)[i]};
    QTest::newRow("rotation 90") << six << TAffine(0, -1, 2, 1, 0, 0) << TDimension(4, 5)
                                 << turned << 6;
    QTest::newRow("scaled, clipped at the edges")
        << raster(3, 3, {c2}) << TTranslation(-3, -3) * TScale(2) << TDimension(4, 4)
        << QVector<PixelAt>{{0, 0, c2}, {2, 2, c2}, {2, 0, c2}} << 9;
    QTest::newRow("shifted, clipped at the edges")
        << raster(4, 4, {c3}) << TAffine(TTranslation(-2, 3)) << TDimension(4, 4)
        << QVector<PixelAt>{{0, 3, c3}, {1, 3, c3}} << 2;
    // Half a pixel off the grid the edge pixels are half covered.
    const TPixel32 half(128, 128, 128, 128);
    QTest::newRow("half-pixel shift, antialiased edges")
        << raster(2, 1, {TPixel32::White}) << TAffine(TTranslation(0.5, 0)) << TDimension(4, 1)
        << QVector<PixelAt>{{0, 0, half}, {1, 0, TPixel32::White}, {2, 0, half}} << 3;
  }

  void overThroughAffine() {
    QFETCH(TRaster32P, up);
    QFETCH(TAffine, aff);
    QFETCH(TDimension, outSize);
    QFETCH(QVector<PixelAt>, expected);
    QFETCH(int, changed);
    TRaster32P out(outSize.lx, outSize.ly);
    out->clear();
    TRop::over(out, up, aff);
    for (const PixelAt &e : expected)
      QVERIFY2(out->pixels(e.y)[e.x] == e.pixel,
               QByteArray::number(e.x) + "," + QByteArray::number(e.y) + ": " +
                   show(out->pixels(e.y)[e.x]) + " instead of " + show(e.pixel));
    int count = 0;
    for (int y = 0; y < out->getLy(); ++y)
      for (int x = 0; x < out->getLx(); ++x) count += out->pixels(y)[x] != TPixel32::Transparent;
    QCOMPARE(count, changed);
  }

  // A picture moved by a fraction of a pixel over a busy background: clear,
  // uniform and mixed neighbourhoods, edges inside and outside the target.
  // The figures are what the per-pixel resampling gave for these pictures.
  void overShifted_data() {
    QTest::addColumn<TPointD>("shift");
    QTest::addColumn<QByteArray>("sum");
    QTest::newRow("both fractions") << TPointD(3.3, 2.7) << QByteArray("b5910c26c10d2b72");
    QTest::newRow("left and up") << TPointD(-5.25, 1.5) << QByteArray("72da52189f637496");
    QTest::newRow("half across") << TPointD(0.5, 0) << QByteArray("dd73ada4690a4e11");
    QTest::newRow("down only") << TPointD(0, 0.75) << QByteArray("41f17c62c9b5baab");
    QTest::newRow("past two sides") << TPointD(50.9, 30.1) << QByteArray("53c8becd5eea7412");
    QTest::newRow("near the grid") << TPointD(-0.001, 0.002) << QByteArray("e90b26447fd61e69");
    QTest::newRow("odd width left") << TPointD(7.996, -3.5) << QByteArray("972e6e95bef236c6");
  }
  void overShifted() {
    QFETCH(TPointD, shift);
    QFETCH(QByteArray, sum);
    unsigned seed = 12345;
    const auto next = [&seed](int n) {
      seed = seed * 1103515245u + 12345u;
      return int((seed >> 16) % unsigned(n));
    };
    const auto premultiplied = [&](int m) {
      return TPixel32(next(m + 1), next(m + 1), next(m + 1), m);
    };
    TRaster32P out(80, 40), up(61, 23);
    for (int y = 0; y < out->getLy(); ++y)
      for (int x = 0; x < out->getLx(); ++x) out->pixels(y)[x] = premultiplied(next(256));
    for (int y = 0; y < up->getLy(); ++y)
      for (int x = 0; x < up->getLx(); ++x) {
        TPixel32 &p = up->pixels(y)[x];
        if (y < 6 || x % 13 == 5)
          p = TPixel32::Transparent;
        else if (y < 11)
          p = TPixel32(40, 60, 20, 128);
        else
          p = next(4) == 0 ? TPixel32(0, 0, 0, 0) : premultiplied(next(3) == 0 ? 255 : next(256));
      }
    TRop::over(out, up, TTranslation(shift));
    QCryptographicHash hash(QCryptographicHash::Md5);
    for (int y = 0; y < out->getLy(); ++y)
      for (int x = 0; x < out->getLx(); ++x) {
        const TPixel32 &p = out->pixels(y)[x];
        const char bytes[4] = {char(p.r), char(p.g), char(p.b), char(p.m)};
        hash.addData(bytes, 4);
      }
    QCOMPARE(hash.result().toHex().left(16), sum);
  }

  // Colour-mapped pixels are never blended: a turned raster moves whole
  // pixels.
  void colorMappedTakesTheNearestPixel() {
    TRasterCM32P up(2, 1), out(1, 2);
    up->pixels(0)[0] = TPixelCM32(1, 0, 0);
    up->pixels(0)[1] = TPixelCM32(2, 0, 0);
    out->clear();
    TRop::over(out, up, TAffine(0, -1, 1, 1, 0, 0));
    QCOMPARE(out->pixels(0)[0].getInk(), 1);
    QCOMPARE(out->pixels(1)[0].getInk(), 2);
  }

  // A map that flattens the raster or puts it far away draws nothing; a
  // huge one covers the target without overflowing its bounds.
  void extremeMaps() {
    TRaster32P out(4, 4);
    out->clear();
    const auto all = [&](const TPixel32 &p) {
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
          if (out->pixels(y)[x] != p) return false;
      return true;
    };
    TRop::over(out, raster(2, 2, {c1}), TScale(0, 1));
    TRop::over(out, raster(2, 2, {c1}), TTranslation(1e12, 0) * TScale(1.5));
    QVERIFY(all(TPixel32::Transparent));
    TRop::over(out, raster(2, 2, {c1}), TTranslation(-1e12, -1e12) * TScale(1e12));
    QVERIFY(all(c1));
  }
};

QTEST_GUILESS_MAIN(RopAffineTest)
#include "tst_trop_affine.moc"
