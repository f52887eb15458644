// A scanned pencil page traced back: the cream paper, its grain and its dust
// are left out, every line is traced whole in a few shades, the outlines
// keep few control points for their length, and centerlines are as wide as
// the pencil drew, however blurred the scan, or however faint the line. A
// line gone over twice is one stroke; two lines that cross stay two.

#include "pencilpage.h"
#include "scanpage.h"

#include "strokeoutline.h"
#include "tpalette.h"
#include "tstroke.h"
#include "vectorizercore.h"
#include "vectorizerparameters.h"

#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

using namespace ScanPage;

TVectorImageP trace(const TImageP &image, const VectorizerParameters &params, TPalette *palette) {
  if (params.m_isOutline)
    return VectorizerCore().vectorize(image, params.getOutlineConfiguration(0), palette);
  return VectorizerCore().vectorize(image, params.getCenterlineConfiguration(0), palette);
}

// Points along the curve, every two pixels or so, but for the last 20 pixels
// at each end, where the pencil lifts.
std::vector<QPointF> along(const Curve &curve) {
  std::vector<QPointF> points;
  const double length = curve.path.length();
  for (double s = 20; s <= length - 20; s += 2)
    points.push_back(curve.path.pointAtPercent(curve.path.percentAtLength(s)));
  return points;
}

// Points (x, y and a value) found by where they lie, in cells of 4 pixels.
struct PointGrid {
  int columns = Width / 4 + 1, rows = Height / 4 + 1;
  std::vector<std::vector<TThickPoint>> cells;
  PointGrid() : cells(size_t(columns) * size_t(rows)) {}
  void add(const TThickPoint &p) {
    const int c = std::max(0, std::min(columns - 1, int(p.x) / 4));
    const int r = std::max(0, std::min(rows - 1, int(p.y) / 4));
    cells[size_t(r) * columns + c].push_back(p);
  }
  // The nearest point within reach (at most 8 pixels) of p, if any.
  const TThickPoint *nearest(const QPointF &p, double reach) const {
    const TThickPoint *best = nullptr;
    double bestDistance     = reach;
    const int c = int(p.x()) / 4, r = int(p.y()) / 4;
    for (int rr = r - 2; rr <= r + 2; ++rr)
      for (int cc = c - 2; cc <= c + 2; ++cc) {
        if (rr < 0 || cc < 0 || rr >= rows || cc >= columns) continue;
        for (const TThickPoint &q : cells[size_t(rr) * columns + cc]) {
          const double d = std::hypot(q.x - p.x(), q.y - p.y());
          if (d < bestDistance) bestDistance = d, best = &q;
        }
      }
    return best;
  }
};

// Picture rows go down, raster rows up: the traced pixel under the
// picture's point.
int coverAt(const TRaster32P &drawn, const QPointF &p) {
  const int x = int(p.x()), y = int(p.y());
  int best = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int xx = x + dx, yy = y + dy;
      if (xx >= 0 && yy >= 0 && xx < drawn->getLx() && yy < drawn->getLy())
        best = std::max(best, int(drawn->pixels(yy)[xx].m));
    }
  return best;
}

int colourDistance(const TPixel32 &a, const QColor &b) {
  return std::max({std::abs(a.r - b.red()), std::abs(a.g - b.green()), std::abs(a.b - b.blue())});
}

// The median of the widths the strokes have at the line's points.
double tracedWidth(const TVectorImageP &vi, const std::vector<QPointF> &points) {
  PointGrid samples;
  for (int s = 0; s < vi->getStrokeCount(); ++s) {
    const TStroke *stroke = vi->getStroke(s);
    const int n = std::max(2, int(stroke->getLength()));
    for (int k = 0; k <= n; ++k) samples.add(stroke->getThickPoint(double(k) / n));
  }
  std::vector<double> widths;
  for (const QPointF &q : points)
    if (const TThickPoint *t = samples.nearest(q, 2)) widths.push_back(2 * t->thick);
  if (widths.empty()) return 0;
  std::sort(widths.begin(), widths.end());
  return widths[widths.size() / 2];
}

}  // namespace

class VectorizerScanTest : public QObject {
  Q_OBJECT

  Page m_page;
  TImageP m_image;

private slots:
  void initTestCase() {
    m_page  = make();
    m_image = image(m_page.picture);
  }

  void outlinesLeaveThePaperAndItsDust() {
    VectorizerParameters params;
    params.m_isOutline = true;
    TPaletteP palette(new TPalette);
    const TVectorImageP vi = trace(m_image, params, palette.getPointer());
    QVERIFY(vi && vi->getStrokeCount() > 0);
    // No style of the paper's colour, and a few shades of pencil at most.
    int styles = 0;
    for (int s = 1; s < palette->getStyleCount(); ++s) {
      const TPixel32 c = palette->getStyle(s)->getMainColor();
      QVERIFY2(colourDistance(c, Paper) > 48, qPrintable(QString("%1 %2 %3").arg(c.r).arg(c.g).arg(c.b)));
      ++styles;
    }
    QVERIFY2(styles <= 4, qPrintable(QString::number(styles)));
    // No shape below the despeckling size (its pixels' box, less the pixel
    // that smoothing takes off its edges).
    long long points = 0;
    double length    = 0;
    for (int s = 0; s < vi->getStrokeCount(); ++s) {
      const TStroke *stroke = vi->getStroke(s);
      points += stroke->getControlPointCount();
      length += stroke->getLength();
      if (stroke->joinsFillBefore()) continue;
      const TRectD box = stroke->getBBox();
      QVERIFY2(box.getLx() > params.m_oDespeckling - 1 || box.getLy() > params.m_oDespeckling - 1,
               qPrintable(QString("a speck at %1, %2: %3 x %4").arg(box.x0).arg(box.y0).arg(box.getLx()).arg(box.getLy())));
    }
    // Smooth lines need a piece every several pixels of their edge, whatever
    // the paper's grain.
    const double pieces = double(points - vi->getStrokeCount()) / 2;
    QVERIFY2(length / pieces > 5, qPrintable(QString::number(length / pieces)));

    TRaster32P drawn(Width, Height);
    drawn->clear();
    drawVectorStrokes(drawn, *vi, palette.getPointer(), TAffine());
    // The dust away from the lines is gone.
    PointGrid lines;
    for (const Curve &curve : m_page.curves)
      for (int k = 0; k <= 1000; ++k) {
        const QPointF q = curve.path.pointAtPercent(k / 1000.0);
        lines.add(TThickPoint(q.x(), q.y(), 0));
      }
    int dust = 0;
    for (const QPoint &speck : m_page.specks) {
      const QPointF centre(speck.x() + 1, speck.y() + 1);
      if (lines.nearest(centre, 8)) continue;
      QVERIFY2(coverAt(drawn, centre) == 0, qPrintable(QString("dust at %1, %2").arg(speck.x()).arg(speck.y())));
      ++dust;
    }
    QVERIFY(dust > 30);
    // Every line drawn firmly is there all along.
    for (size_t c = 0; c < m_page.curves.size(); ++c) {
      if (m_page.curves[c].alpha < 200 || m_page.curves[c].width < 2) continue;
      const std::vector<QPointF> points = along(m_page.curves[c]);
      int missing = 0;
      for (const QPointF &p : points) missing += coverAt(drawn, p) < 128;
      QVERIFY2(missing <= int(points.size()) / 50,
               qPrintable(QString("curve %1: %2 of %3 points bare").arg(c).arg(missing).arg(points.size())));
    }
  }

  // Centerlines take the width the pencil drew, within a fifth of it or
  // what the blur adds to the thinnest lines. A line less than twice as
  // dark as the threshold's level shows wider than the threshold takes it,
  // at half its darkness: it takes the width it shows, within a quarter.
  void centerlinesAreAsWideAsThePencil() {
    VectorizerParameters params;
    TPaletteP palette(new TPalette);
    const TVectorImageP vi = trace(m_image, params, palette.getPointer());
    QVERIFY(vi && vi->getStrokeCount() > 0);
    const int paper    = std::max({Paper.red(), Paper.green(), Paper.blue()});
    const double level = paper - params.getCenterlineConfiguration(0).m_threshold;
    int faintGroups    = 0;
    for (double width = 1.5; width <= 4; width += 0.5)
      for (const bool faint : {false, true}) {
        std::vector<QPointF> points;
        std::vector<QPainterPath> lines;
        for (const Curve &curve : m_page.curves) {
          if (curve.width != width) continue;
          std::vector<double> middle;
          for (const QPointF &p : along(curve)) middle.push_back(PencilPage::darkness(m_page.picture, p));
          if ((PencilPage::median(middle) < 2 * level) != faint) continue;
          for (const QPointF &p : along(curve)) points.push_back(p);
          lines.push_back(curve.path);
        }
        // A median of a line or two says little of a width.
        if (lines.size() < 3) continue;
        const double traced = tracedWidth(vi, points);
        if (faint) {
          const double shown = PencilPage::scannedWidth(m_page.picture, lines);
          QVERIFY2(std::abs(traced - shown) <= 0.25 * shown,
                   qPrintable(QString("faint %1 px lines showing %2 px traced %3 px wide").arg(width).arg(shown).arg(traced)));
          ++faintGroups;
        } else {
          QVERIFY2(std::abs(traced - width) <= std::max(0.6, 0.2 * width),
                   qPrintable(QString("%1 px traced %2 px wide").arg(width).arg(traced)));
        }
      }
    QVERIFY(faintGroups >= 2);
  }

  // A line much blurred, taken as ink far out into its blur by a high
  // threshold: the stroke is as wide as the line is where it is darker
  // than half its darkest, not as wide as the threshold reaches.
  void blurredLinesTakeTheirMeasuredWidth() {
    QImage picture(200, 120, QImage::Format_RGB32);
    picture.fill(Paper);
    {
      QPainter painter(&picture);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(QPen(Pencil, 3, Qt::SolidLine, Qt::RoundCap));
      painter.drawLine(QPointF(20, 60), QPointF(180, 60));
    }
    for (int pass = 0; pass < 8; ++pass) blur(picture);
    // Across the line: its width at half its darkness, and how far the
    // threshold (225 on the brightest channel) reaches.
    const int paper = std::max({Paper.red(), Paper.green(), Paper.blue()});
    std::vector<double> dark;
    int thresholded = 0;
    for (int y = 0; y < picture.height(); ++y) {
      const QRgb c = picture.pixel(100, y);
      const int hi = std::max({qRed(c), qGreen(c), qBlue(c)});
      dark.push_back(paper - hi);
      thresholded += hi < 225;
    }
    const double peak = *std::max_element(dark.begin(), dark.end());
    double measured = 0;
    for (size_t y = 1; y < dark.size(); ++y) {
      const double a = dark[y - 1] - peak / 2, b = dark[y] - peak / 2;
      if ((a < 0) != (b < 0)) measured += (a < 0 ? -1 : 1) * (y - 1 + a / (a - b));
    }
    QVERIFY2(thresholded > measured + 2, qPrintable(QString("%1 against %2").arg(thresholded).arg(measured)));

    VectorizerParameters params;
    params.m_cThreshold = 9;
    TPaletteP palette(new TPalette);
    const TVectorImageP vi = trace(image(picture), params, palette.getPointer());
    QVERIFY(vi && vi->getStrokeCount() > 0);
    std::vector<QPointF> points;
    for (double x = 50; x <= 150; x += 5) points.push_back(QPointF(x, 60));
    const double traced = tracedWidth(vi, points);
    QVERIFY2(std::abs(traced - measured) <= 0.1 * measured,
             qPrintable(QString("traced %1 px wide, measured %2").arg(traced).arg(measured)));
  }
  // Small scans of sketchy pencil, traced into centerlines: how many strokes
  // come out, each as long as a line drawn, and how wide they are.
  void sketchyLinesTraceAsDrawn_data() {
    QTest::addColumn<QString>("drawing");
    QTest::addColumn<int>("strokes");
    QTest::addColumn<int>("blurs");
    QTest::addColumn<int>("pressed");
    QTest::newRow("a line gone over twice") << "twice" << 1 << 3 << 255;
    QTest::newRow("two lines that cross") << "crossing" << 2 << 3 << 255;
    QTest::newRow("a faint thin line") << "faint" << 1 << 3 << PencilPage::FaintAlpha;
    // Without the blur a line shows as the pencil drew it, however faint.
    QTest::newRow("a fainter thin line, scanned sharp") << "faint" << 1 << 0 << 120;
  }
  void sketchyLinesTraceAsDrawn() {
    QFETCH(QString, drawing);
    QFETCH(int, strokes);
    QFETCH(int, blurs);
    QFETCH(int, pressed);
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(Paper);
    ScanPage::Random random{7u};
    std::vector<QPainterPath> lines;
    double width = 2.5;
    QColor pencil = Pencil;
    if (drawing == "crossing") {
      lines.push_back(PencilPage::cubic(QPointF(40, 40), QPointF(120, 60), QPointF(200, 150), QPointF(280, 200)));
      lines.push_back(PencilPage::cubic(QPointF(40, 200), QPointF(120, 170), QPointF(200, 90), QPointF(280, 40)));
    } else {
      lines.push_back(PencilPage::cubic(QPointF(40, 160), QPointF(110, 40), QPointF(200, 220), QPointF(280, 80)));
      if (drawing == "faint") width = 1.5, pencil.setAlpha(pressed);
    }
    {
      QPainter painter(&picture);
      painter.setRenderHint(QPainter::Antialiasing);
      for (const QPainterPath &line : lines) {
        PencilPage::drawPass(painter, line, width, pencil);
        if (drawing == "twice") PencilPage::drawPass(painter, PencilPage::goneOver(line, random), width, pencil);
      }
    }
    PencilPage::scan(picture, random, blurs);

    VectorizerParameters params;
    TPaletteP palette(new TPalette);
    const TVectorImageP vi = trace(image(picture), params, palette.getPointer());
    QVERIFY(vi);
    QCOMPARE(vi->getStrokeCount(), strokes);
    // Each stroke runs the length of a line, within its ends' blur.
    std::vector<double> lengths;
    for (int s = 0; s < strokes; ++s) lengths.push_back(vi->getStroke(s)->getLength());
    for (size_t k = 0; k < lines.size(); ++k) {
      const double drawn = lines[k].length();
      QVERIFY2(std::any_of(lengths.begin(), lengths.end(), [&](double l) { return std::abs(l - drawn) < 0.05 * drawn; }),
               qPrintable(QString("a line of %1 px, strokes of %2 px").arg(drawn).arg(lengths[std::min(k, lengths.size() - 1)])));
    }
    std::vector<double> widths;
    const PencilPage::StrokeSamples samples(vi, picture.width(), picture.height());
    for (const QPainterPath &line : lines)
      for (const auto &p : PencilPage::along(line, 20)) {
        const double w = samples.widthAt(p.first, 2);
        if (w >= 0) widths.push_back(w);
      }
    const double traced = PencilPage::median(widths);
    // No blot where the lines cross, nor where the passes part or merge.
    const double widest = *std::max_element(widths.begin(), widths.end());
    QVERIFY2(widest <= 1.2 * traced, qPrintable(QString("%1 px at most, %2 px mostly").arg(widest).arg(traced)));
    // A faint line as wide as it shows on the scan, at half its darkness,
    // within a quarter of it; scanned sharp, that is as the pencil drew it.
    if (drawing == "faint") {
      const double shown = PencilPage::scannedWidth(picture, lines);
      QVERIFY2(std::abs(traced - shown) <= 0.25 * shown,
               qPrintable(QString("%1 px showing %2 px traced %3 px wide").arg(width).arg(shown).arg(traced)));
      if (blurs == 0)
        QVERIFY2(std::abs(traced - width) <= 0.25 * width,
                 qPrintable(QString("%1 px traced %2 px wide").arg(width).arg(traced)));
    }
  }
};

QTEST_GUILESS_MAIN(VectorizerScanTest)
#include "tst_vectorizer_scan.moc"
