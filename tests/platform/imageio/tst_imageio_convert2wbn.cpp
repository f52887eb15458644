// Building wbn levels from full-colour pictures: inks and paints of the
// palette, soft edges, colour tolerance, closing gaps, the default palette.
// Every result is read back through the level reader.

#include "convert2wbn.h"
#include "kravorasterformats.h"
#include "palettefile.h"
#include "tenv.h"
#include "tiio.h"
#include "tlevelio.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QRgb kYellow = qRgb(255, 255, 0), kBlue = qRgb(0, 0, 255), kRed = qRgb(255, 0, 0),
           kGrey = qRgb(128, 128, 128), kNear = qRgb(20, 20, 20), kWhite = qRgb(255, 255, 255),
           kBlack = qRgb(0, 0, 0);

// Columns of one colour each, as many rows as asked.
QImage columns(const QVector<QRgb> &colours, int rows = 6) {
  QImage image(colours.size(), rows, QImage::Format_ARGB32);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < colours.size(); ++x) image.setPixel(x, y, colours[x]);
  return image;
}

// Yellow area, a black line with a grey soft edge, blue area, a red line,
// paper.
QVector<QRgb> paintedRow() {
  QVector<QRgb> row(6, kYellow);
  row << kBlack << kGrey;
  row << QVector<QRgb>(6, kBlue) << kRed << kRed << QVector<QRgb>(4, kWhite);
  return row;
}

QVector<QRgb> linesRow() {
  QVector<QRgb> row = paintedRow();
  for (QRgb &c : row)
    if (c == kYellow || c == kBlue) c = kWhite;
  return row;
}

QString letter(const TPalette *palette, int id) {
  const TColorStyle *style = palette->getStyle(id);
  if (!style) return "?";
  const TPixel32 c = style->getMainColor();
  const QRgb rgb   = qRgb(c.r, c.g, c.b);
  if (rgb == kBlack) return "K";
  if (rgb == kGrey) return "G";
  if (rgb == kRed) return "R";
  if (rgb == kYellow) return "Y";
  if (rgb == kBlue) return "B";
  return QString("#%1").arg(rgb & 0xffffff, 6, 16, QChar('0'));
}

// A row of the frame read back: "." paper, ink letter ("~" when soft),
// "/" and the paint letter.
QString rowOf(const TFilePath &wbn, int y = 2) {
  TLevelReaderP reader(wbn);
  if (!reader) return "no reader";
  const TKravoImageP image(reader->getFrameReader(TFrameId(1))->load());
  const TPaletteP palette = KravoRasterFormats::loadPalette(wbn.withType("qsd"));
  if (!image || !palette) return "nothing read";
  QStringList tokens;
  const TPixelCM32 *row = image->getRaster()->pixels(y);
  for (int x = 0; x < image->getRaster()->getLx(); ++x) {
    const TPixelCM32 p = row[x];
    QString token;
    if (p.getTone() < 255) token = letter(palette.getPointer(), p.getInk());
    if (p.getTone() > 0 && p.getTone() < 255) token += "~";
    if (p.getPaint() != 0) token += "/" + letter(palette.getPointer(), p.getPaint());
    tokens << (token.isEmpty() ? "." : token);
  }
  return tokens.join(' ');
}

struct Build {
  bool autoclose = false, noAntialias = false, appendDefault = false;
  int tolerance = 0, antialiasMode = 0, antialiasValue = 0;
};

}  // namespace

class TestConvert2Wbn : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;
  int m_serial = 0;

  TFilePath save(const QImage &image, const QString &name) {
    const QString path = m_dir.filePath(name);
    image.save(path);
    return TFilePath(path);
  }

  // Builds the level and gives its path, or the builder's error.
  QString build(const TFilePath &source, const TFilePath &unpainted, const Build &b,
                TFilePath &out) {
    Convert2Wbn builder(source, unpainted, TFilePath(m_dir.path()),
                        QString("out%1").arg(++m_serial), -1, -1, b.autoclose, TFilePath(),
                        b.tolerance, b.antialiasMode, b.antialiasValue, b.noAntialias,
                        b.appendDefault, 0);
    std::string error;
    if (!builder.init(error)) return QString::fromStdString(error);
    for (int i = 0; i < builder.getFramesToConvertCount(); ++i)
      if (!builder.convertNext(error)) return QString::fromStdString(error);
    out = builder.m_levelOut;
    return QString();
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    Tiio::defineStd();
    registerKravoRasterFormats();
  }

  void modesAndSoftEdges_data() {
    QTest::addColumn<bool>("twoImages");
    QTest::addColumn<bool>("noAntialias");
    QTest::addColumn<int>("antialiasMode");
    QTest::addColumn<int>("antialiasValue");
    QTest::addColumn<QString>("row");
    QTest::newRow("unpainted keeps soft edges")
        << false << false << 0 << 0 << ". . . . . . K K~ . . . . . . R R . . . .";
    QTest::newRow("non AA: every colour full ink")
        << false << true << 0 << 0 << ". . . . . . K G . . . . . . R R . . . .";
    QTest::newRow("soft edge under the threshold goes")
        << false << false << 2 << 60 << ". . . . . . K . . . . . . . R R . . . .";
    QTest::newRow("soft edge over the threshold is ink")
        << false << false << 2 << 40 << ". . . . . . K K . . . . . . R R . . . .";
    QTest::newRow("added soft edges take the nearest line")
        << false << true << 1 << 50
        << ". . . . . K~ K~ G~ G~ . . . . R~ R~ R~ R~ . . .";
    QTest::newRow("painted from two images")
        << true << false << 0 << 0
        << "/Y /Y /Y /Y /Y /Y K/Y K~/B /B /B /B /B /B /B R/B R . . . .";
  }
  void modesAndSoftEdges() {
    QFETCH(bool, twoImages);
    QFETCH(bool, noAntialias);
    QFETCH(int, antialiasMode);
    QFETCH(int, antialiasValue);
    QFETCH(QString, row);
    const TFilePath lines = save(columns(linesRow()), QString("lines%1.png").arg(m_serial));
    TFilePath source = lines, unpainted;
    if (twoImages) {
      source    = save(columns(paintedRow()), QString("painted%1.png").arg(m_serial));
      unpainted = lines;
    }
    Build b;
    b.noAntialias    = noAntialias;
    b.antialiasMode  = antialiasMode;
    b.antialiasValue = antialiasValue;
    TFilePath out;
    QCOMPARE(build(source, unpainted, b, out), QString());
    QCOMPARE(rowOf(out), row);
  }

  void toleranceMergesNearColours_data() {
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<QString>("row");
    QTest::newRow("0 keeps them apart") << 0 << ". K . #141414 .";
    QTest::newRow("19 keeps them apart") << 19 << ". K . #141414 .";
    QTest::newRow("20 merges them") << 20 << ". K . K .";
  }
  void toleranceMergesNearColours() {
    QFETCH(int, tolerance);
    QFETCH(QString, row);
    const TFilePath source = save(columns({kWhite, kBlack, kWhite, kNear, kWhite}),
                                  QString("near%1.png").arg(m_serial));
    Build b;
    b.noAntialias = true;
    b.tolerance   = tolerance;
    TFilePath out;
    QCOMPARE(build(source, TFilePath(), b, out), QString());
    QCOMPARE(rowOf(out), row);
  }

  // A wall with a two-pixel gap between a red and a blue area; the red side
  // is the larger, so without closing both sides are red.
  void autocloseClosesASmallGap_data() {
    QTest::addColumn<bool>("autoclose");
    QTest::addColumn<QString>("rightSide");
    QTest::newRow("gap open") << false << "/R";
    QTest::newRow("gap closed") << true << "/B";
  }
  void autocloseClosesASmallGap() {
    QFETCH(bool, autoclose);
    QFETCH(QString, rightSide);
    const int lx = 12, ly = 12, wall = 6;
    QImage lines(lx, ly, QImage::Format_ARGB32), painted(lx, ly, QImage::Format_ARGB32);
    for (int y = 0; y < ly; ++y)
      for (int x = 0; x < lx; ++x) {
        const bool gap = y == 5 || y == 6;
        lines.setPixel(x, y, x == wall && !gap ? kBlack : kWhite);
        painted.setPixel(x, y, x == wall && !gap ? kBlack : (x <= wall ? kRed : kBlue));
      }
    const QString n = QString::number(m_serial);
    Build b;
    b.autoclose = autoclose;
    TFilePath out;
    QCOMPARE(build(save(painted, "gap" + n + ".png"), save(lines, "gap" + n + "_np.png"), b, out),
             QString());
    for (int y : {0, 5, 11}) {
      const QStringList row = rowOf(out, y).split(' ');
      QCOMPARE(row.first(), QString("/R"));
      QCOMPARE(row.last(), rightSide);
    }
  }

  void defaultPaletteIsAppended() {
    const QString studio = m_dir.filePath("studio");
    QVERIFY(QDir().mkpath(studio));
    QVERIFY(TEnv::setArgPathValue("STUDIOPALETTE", studio.toStdString()));
    const TFilePath source = save(columns({kWhite, kRed, kWhite}), "withdefault.png");
    Build b;
    b.appendDefault = true;
    TFilePath out;
    QVERIFY(build(source, TFilePath(), b, out).contains("cleanup_default.qsd"));

    TPaletteP defaults(new TPalette);
    defaults->getPage(0)->setName(L"cleanup");
    defaults->getPage(0)->addStyle(TPixel32(10, 20, 30));
    PaletteFile::save(TFilePath(studio + "/cleanup_default.qsd"), defaults.getPointer());
    QCOMPARE(build(source, TFilePath(), b, out), QString());
    QCOMPARE(rowOf(out), QString(". R ."));
    const TPaletteP palette = KravoRasterFormats::loadPalette(out.withType("qsd"));
    QCOMPARE(palette->getPageCount(), 2);
    const TPalette::Page *appended = palette->getPage(1);
    QCOMPARE(appended->getName(), std::wstring(L"cleanup"));
    QCOMPARE(appended->getStyleCount(), 2);  // black and the added colour
    QCOMPARE(appended->getStyle(1)->getMainColor(), TPixel32(10, 20, 30));
    TEnv::setArgPathValue("STUDIOPALETTE", "");
  }

  // More colours than a pixel can name styles: the last ones share the
  // nearest style instead of wrapping round to "no style".
  void coloursBeyondTheStyleLimit() {
    QImage image(80, 60, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 3, y * 4, 100));
    Build b;
    b.noAntialias = true;
    TFilePath out;
    QCOMPARE(build(save(image, "many.png"), TFilePath(), b, out), QString());
    TLevelReaderP reader(out);
    const TKravoImageP wbn(reader->getFrameReader(TFrameId(1))->load());
    const TPaletteP palette = KravoRasterFormats::loadPalette(out.withType("qsd"));
    QCOMPARE(palette->getStyleCount(), 4096);
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 80; ++x) {
        const TPixelCM32 p = wbn->getRaster()->pixels(y)[x];
        QVERIFY(p.getInk() > 0 && p.getTone() == 0);
      }
  }

  void unpaintedLevelMustMatch() {
    const TFilePath painted = save(columns(paintedRow()), "lonely.png");
    TFilePath out;
    const QString missing = build(painted, TFilePath(m_dir.filePath("lonely_np.png")), Build(), out);
    QVERIFY2(missing.contains("lonely_np.png"), qPrintable(missing));
    const TFilePath small = save(columns(linesRow(), 3), "small_np.png");
    QVERIFY(build(painted, small, Build(), out).contains("another size"));
    QVERIFY(!QFileInfo::exists(m_dir.filePath("out%1.wbn").arg(m_serial)));
  }
};

QTEST_MAIN(TestConvert2Wbn)
#include "tst_imageio_convert2wbn.moc"
