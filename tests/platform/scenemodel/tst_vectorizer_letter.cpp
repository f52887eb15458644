// A scanned-looking letter "A" traced back: centerlines along its legs and
// bar, split where they meet; outlines as filled shapes on the ink's edge,
// holding as many pixels as the ink at the tone threshold, colour-mapped or
// in full colour; and every setting of the Convert-to-Vector dialog changing
// the result.

#include "letterpicture.h"
#include "strokeoutline.h"
#include "tpalette.h"
#include "tstroke.h"
#include "vectorizercore.h"
#include "vectorizerparameters.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using namespace LetterPicture;

const double PenWidth = 7;
// Specks of dirt, well away from the letter.
const TPoint Specks[] = {TPoint(15, 15), TPoint(180, 40), TPoint(20, 120)};

// Light noise, the same on every run.
struct Noise {
  unsigned seed = 7u;
  int next(int n) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) % unsigned(n));
  }
};

// The letter drawn with a round pencil-like line on paper, grey values
// jittered; with paint, its counter is painted in style 2.
QImage letterPicture(const QColor &ink = Qt::black) {
  QImage picture(W, H, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(ink, PenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  auto q = [](const TPointD &p) { return QPointF(p.x, p.y); };
  painter.drawLine(q(LeftFoot), q(Apex));
  painter.drawLine(q(Apex), q(RightFoot));
  painter.drawLine(q(BarLeft), q(BarRight));
  painter.setPen(Qt::NoPen);
  painter.setBrush(ink);
  for (const TPoint &s : Specks) painter.drawRect(QRect(s.x, s.y, 3, 3));
  return picture;
}

TKravoImageP letter(bool painted = false) {
  const QImage picture = letterPicture();
  Noise noise;
  TRasterCM32P ras(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const int grey = qGray(picture.pixel(x, y));
      const int tone = std::max(0, std::min(255, grey + noise.next(41) - 20));
      // The counter: inside the triangle over the bar.
      const double t    = (y - Apex.y) / (BarLeft.y - Apex.y);
      const bool inside = t > 0.15 && t < 0.85 && std::abs(x - Apex.x) < t * (BarRight.x - Apex.x) - 6;
      ras->pixels(y)[x] = TPixelCM32(1, painted && inside ? 2 : 0, tone);
    }
  return TKravoImageP(ras, TRect(0, 0, W - 1, H - 1));
}

// The picture as an opaque full-colour raster, row for row.
TRasterImageP fullColour(const QImage &picture) {
  TRaster32P ras(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const QRgb c      = picture.pixel(x, y);
      ras->pixels(y)[x] = TPixel32(qRed(c), qGreen(c), qBlue(c), 255);
    }
  return TRasterImageP(TRasterP(ras));
}

// Black, red and blue lines on white paper, without antialiasing.
TRasterImageP colourPicture() {
  QImage picture(W, H, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setPen(QPen(Qt::black, 5));
  painter.drawLine(20, 20, 180, 20);
  painter.setPen(QPen(Qt::red, 5));
  painter.drawLine(20, 80, 180, 80);
  painter.setPen(QPen(Qt::blue, 5));
  painter.drawLine(20, 140, 180, 200);
  painter.end();
  return fullColour(picture);
}

double distanceToSegment(const TPointD &p, const TPointD &a, const TPointD &b) {
  const TPointD d   = b - a;
  const double len2 = norm2(d);
  const double t    = len2 > 0 ? std::max(0.0, std::min(1.0, ((p - a).x * d.x + (p - a).y * d.y) / len2)) : 0;
  return norm(p - (a + d * t));
}

double distanceToLetter(const TPointD &p) {
  return std::min({distanceToSegment(p, LeftFoot, Apex), distanceToSegment(p, Apex, RightFoot),
                   distanceToSegment(p, BarLeft, BarRight)});
}

std::vector<TPointD> samplesOf(const TVectorImageP &vi) {
  std::vector<TPointD> samples;
  for (int s = 0; s < vi->getStrokeCount(); ++s)
    for (int k = 0; k <= 400; ++k) samples.push_back(vi->getStroke(s)->getPoint(k / 400.0));
  return samples;
}

double signedArea(const TStroke *s) {
  double area = 0;
  for (int k = 0; k < 400; ++k) {
    const TPointD a = s->getPoint(k / 400.0), b = s->getPoint((k + 1) / 400.0);
    area += a.x * b.y - b.x * a.y;
  }
  return area * 0.5;
}

// Everything that makes up the result, to tell two results apart.
std::vector<double> fingerprint(const TVectorImageP &vi) {
  std::vector<double> out;
  for (int s = 0; s < vi->getStrokeCount(); ++s) {
    const TStroke *stroke = vi->getStroke(s);
    out.push_back(stroke->getStyle());
    out.push_back(stroke->getFillStyle());
    out.push_back(stroke->joinsFillBefore());
    for (const TThickPoint &p : stroke->getControlPoints())
      out.insert(out.end(), {p.x, p.y, p.thick});
  }
  return out;
}

double meanThickness(const TVectorImageP &vi) {
  double sum = 0;
  int count  = 0;
  for (int s = 0; s < vi->getStrokeCount(); ++s)
    for (const TThickPoint &p : vi->getStroke(s)->getControlPoints()) sum += p.thick, ++count;
  return count ? sum / count : 0;
}

int fillCount(const TVectorImageP &vi) { return int(vectorFills(*vi).size()); }

// How far p lies from the nearest edge between an ink pixel (ink(x, y)) and
// a paper pixel within three pixels of it; 1e9 when there is none.
template <class Ink>
double distanceToInkEdge(const TPointD &p, const Ink &ink) {
  double nearest = 1e9;
  for (int y = int(p.y) - 3; y <= int(p.y) + 3; ++y)
    for (int x = int(p.x) - 3; x <= int(p.x) + 3; ++x) {
      if (!ink(x, y)) continue;
      if (!ink(x - 1, y)) nearest = std::min(nearest, distanceToSegment(p, TPointD(x, y), TPointD(x, y + 1)));
      if (!ink(x + 1, y)) nearest = std::min(nearest, distanceToSegment(p, TPointD(x + 1, y), TPointD(x + 1, y + 1)));
      if (!ink(x, y - 1)) nearest = std::min(nearest, distanceToSegment(p, TPointD(x, y), TPointD(x + 1, y)));
      if (!ink(x, y + 1)) nearest = std::min(nearest, distanceToSegment(p, TPointD(x, y + 1), TPointD(x + 1, y + 1)));
    }
  return nearest;
}

// The farthest the outline strays from the edges between the ink (tone below
// threshold) and the paper, sampled every quarter pixel or so along it.
double strayFromInk(const TVectorImageP &vi, const TRasterCM32P &ras, int threshold) {
  auto ink = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < W && y < H && ras->pixels(y)[x].getTone() < threshold;
  };
  double worst = 0;
  for (int s = 0; s < vi->getStrokeCount(); ++s) {
    const std::vector<TThickPoint> &cp = vi->getStroke(s)->getControlPoints();
    std::vector<TPointD> samples;
    for (size_t k = 0; k + 2 < cp.size(); k += 2) {
      const TPointD a = cp[k], b = cp[k + 1], c = cp[k + 2];
      const int n     = std::max(1, int(std::ceil((norm(b - a) + norm(c - b)) / 0.25)));
      for (int j = 0; j < n; ++j) {
        const double t = double(j) / n, u = 1 - t;
        samples.push_back(a * (u * u) + b * (2 * u * t) + c * (t * t));
      }
    }
    for (const TPointD &p : samples) worst = std::max(worst, distanceToInkEdge(p, ink));
  }
  return worst;
}

TImageP asImage(const QImage &picture, bool colourMapped) {
  if (colourMapped) {
    TRasterCM32P ras(W, H);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) ras->pixels(y)[x] = TPixelCM32(1, 0, qGray(picture.pixel(x, y)));
    return TKravoImageP(ras, TRect(0, 0, W - 1, H - 1));
  }
  return fullColour(picture);
}

// The area a closed chain of quadratic pieces encloses.
double enclosedArea(const TStroke *stroke) {
  const std::vector<TThickPoint> &p = stroke->getControlPoints();
  auto cross  = [](const TPointD &a, const TPointD &b) { return a.x * b.y - a.y * b.x; };
  double area = 0;
  for (size_t k = 0; k + 2 < p.size(); k += 2)
    area += (cross(p[k], p[k + 1]) + cross(p[k + 1], p[k + 2])) / 3 + cross(p[k], p[k + 2]) / 6;
  return std::abs(area);
}

// The pixels of each patch of the mask, with 4- or 8-connected neighbours.
std::vector<int> patchSizes(const std::vector<char> &mask, bool eight) {
  std::vector<int> label(mask.size(), -1), sizes, stack;
  for (int start = 0; start < W * H; ++start) {
    if (!mask[size_t(start)] || label[size_t(start)] >= 0) continue;
    sizes.push_back(0);
    stack = {start};
    label[size_t(start)] = int(sizes.size()) - 1;
    while (!stack.empty()) {
      const int p = stack.back();
      stack.pop_back();
      ++sizes.back();
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          if ((dx == 0 && dy == 0) || (!eight && dx != 0 && dy != 0)) continue;
          const int x = p % W + dx, y = p / W + dy;
          if (x < 0 || y < 0 || x >= W || y >= H) continue;
          const int q = y * W + x;
          if (mask[size_t(q)] && label[size_t(q)] < 0)
            label[size_t(q)] = label[size_t(p)], stack.push_back(q);
        }
    }
  }
  return sizes;
}

}  // namespace

class VectorizerLetterTest : public QObject {
  Q_OBJECT

private slots:
  void centerlinesFollowTheLetter() {
    VectorizerParameters params;
    const TVectorImageP vi =
        VectorizerCore().vectorize(letter(), params.getCenterlineConfiguration(0), nullptr);
    QVERIFY(vi);
    // Two legs each split at the bar, the bar, and the top joining the legs
    // over the apex: no stray pieces.
    QVERIFY2(vi->getStrokeCount() >= 3 && vi->getStrokeCount() <= 6,
             qPrintable(QString::number(vi->getStrokeCount())));
    // Every stroke runs inside the letter's lines.
    for (const TPointD &p : samplesOf(vi))
      QVERIFY2(distanceToLetter(p) < PenWidth / 2,
               qPrintable(QString("(%1, %2) is off the letter").arg(p.x).arg(p.y)));
    // Both legs and the bar are followed all along, within the line's half
    // width; the sharp apex, where the middle of the ink turns below the
    // letter's tip, is rounded off by less than one and a half widths.
    double apex = 1e9;
    for (const TPointD &q : samplesOf(vi)) apex = std::min(apex, norm(q - Apex));
    QVERIFY2(apex < 1.5 * PenWidth, qPrintable(QString::number(apex)));
    const std::vector<TPointD> samples = samplesOf(vi);
    const std::pair<TPointD, TPointD> lines[] = {
        {LeftFoot, Apex}, {Apex, RightFoot}, {BarLeft, BarRight}};
    for (const auto &line : lines) {
      const double length = norm(line.second - line.first);
      for (double s = 0; s <= length; s += 2) {
        const TPointD p = line.first + (line.second - line.first) * (s / length);
        if (norm(p - LeftFoot) < 6 || norm(p - RightFoot) < 6 || norm(p - Apex) < 3 * PenWidth)
          continue;
        double nearest = 1e9;
        for (const TPointD &q : samples) nearest = std::min(nearest, norm(q - p));
        QVERIFY2(nearest < PenWidth / 2,
                 qPrintable(QString("(%1, %2) is not followed").arg(p.x).arg(p.y)));
      }
    }
    // Strokes meet where the bar meets each leg.
    for (const TPointD &junction : {BarLeft, BarRight}) {
      int meeting = 0;
      for (int s = 0; s < vi->getStrokeCount(); ++s) {
        const TStroke *stroke = vi->getStroke(s);
        if (norm(stroke->getPoint(0) - junction) < 5 || norm(stroke->getPoint(1) - junction) < 5)
          ++meeting;
      }
      QVERIFY2(meeting >= 3, qPrintable(QString::number(meeting)));
    }
    // As thick as the pencil line.
    QVERIFY2(std::abs(meanThickness(vi) - PenWidth / 2) < 1.5,
             qPrintable(QString::number(meanThickness(vi))));
  }

  void outlinesLieOnTheInk() {
    VectorizerParameters params;
    params.m_isOutline   = true;
    const TKravoImageP a = letter();
    const TVectorImageP vi = VectorizerCore().vectorize(a, params.getOutlineConfiguration(0), nullptr);
    QVERIFY(vi);
    // One filled shape: the letter's outer edge and its counter's.
    QCOMPARE(vi->getStrokeCount(), 2);
    QCOMPARE(fillCount(vi), 1);
    QCOMPARE(vi->getStroke(0)->getFillStyle(), 1);
    QVERIFY(vi->getStroke(1)->joinsFillBefore());

    // The ink as traced: tone below the threshold.
    const TRasterCM32P ras = a->getRaster();
    auto ink = [&](int x, int y) {
      return x >= 0 && y >= 0 && x < W && y < H && ras->pixels(y)[x].getTone() < params.m_oToneThreshold;
    };
    // Every point of the outline lies within a pixel of an edge between ink
    // and paper.
    for (const TPointD &p : samplesOf(vi)) {
      const double nearest = distanceToInkEdge(p, ink);
      QVERIFY2(nearest <= 1.0, qPrintable(QString("(%1, %2) is %3 from the ink's edge")
                                              .arg(p.x).arg(p.y).arg(nearest)));
    }
    // Drawn, the shape covers the ink and leaves the paper and the counter
    // clear, away from the edge.
    TRaster32P picture(W, H);
    picture->clear();
    drawVectorStrokes(picture, *vi, nullptr, TAffine());
    int wrong = 0;
    for (int y = 2; y < H - 2; ++y)
      for (int x = 2; x < W - 2; ++x) {
        bool uniform = true;
        for (int dy = -2; dy <= 2 && uniform; ++dy)
          for (int dx = -2; dx <= 2; ++dx) uniform = uniform && ink(x + dx, y + dy) == ink(x, y);
        if (!uniform || distanceToLetter(TPointD(x + 0.5, y + 0.5)) > 30) continue;
        if ((picture->pixels(y)[x].m > 128) != ink(x, y)) ++wrong;
      }
    QCOMPARE(wrong, 0);
  }

  // The filled shapes hold the ink: as many pixels as are darker than the
  // threshold, in one style, with no thin regions of other colours along
  // the lines' antialiased edges.
  void outlinesHoldTheInksArea_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<bool>("colourMapped");
    for (const char *shape : {"A", "O", "S"})
      for (double width : {3.0, 7.0})
        for (int threshold : {64, 128, 192})
          for (bool colourMapped : {true, false})
            QTest::addRow("%s %g px, below %d, %s", shape, width, threshold,
                          colourMapped ? "colour-mapped" : "full colour")
                << QString(shape) << width << threshold << colourMapped;
  }
  void outlinesHoldTheInksArea() {
    QFETCH(QString, shape);
    QFETCH(double, width);
    QFETCH(int, threshold);
    QFETCH(bool, colourMapped);
    const QImage picture = shapePicture(shape, width);
    std::vector<char> ink(size_t(W) * H);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) ink[size_t(y) * W + x] = qGray(picture.pixel(x, y)) < threshold;
    const int inkPixels = int(std::count(ink.begin(), ink.end(), 1));

    VectorizerParameters params;
    params.m_isOutline      = true;
    params.m_oToneThreshold = threshold;
    TPaletteP palette(new TPalette);
    const TVectorImageP vi = VectorizerCore().vectorize(asImage(picture, colourMapped),
                                                        params.getOutlineConfiguration(0),
                                                        palette.getPointer());
    QVERIFY(vi);
    double area = 0;
    int regions = 0;
    std::set<int> styles;
    for (int s = 0; s < vi->getStrokeCount(); ++s) {
      const TStroke *stroke = vi->getStroke(s);
      const double a        = enclosedArea(stroke);
      if (stroke->joinsFillBefore()) {
        area -= a;
        continue;
      }
      QVERIFY(stroke->getFillStyle() != 0);
      styles.insert(stroke->getFillStyle());
      QVERIFY2(a >= width * width, qPrintable(QString("a sliver of %1 pixels").arg(a)));
      area += a, ++regions;
    }
    QCOMPARE(int(styles.size()), 1);
    QVERIFY(regions >= int(patchSizes(ink, true).size()));
    QVERIFY(regions <= int(patchSizes(ink, false).size()));
    QVERIFY2(std::abs(area - inkPixels) <= 0.02 * inkPixels,
             qPrintable(QString("%1 pixels filled for %2 of ink").arg(area).arg(inkPixels)));
    // Drawn, the shapes cover the ink and leave the paper, but for pixels
    // next to the edge between them.
    TRaster32P drawn(W, H);
    drawn->clear();
    drawVectorStrokes(drawn, *vi, nullptr, TAffine());
    int wrong = 0;
    for (int y = 1; y + 1 < H; ++y)
      for (int x = 1; x + 1 < W; ++x) {
        const char here = ink[size_t(y) * W + x];
        bool uniform    = true;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) uniform = uniform && ink[size_t(y + dy) * W + x + dx] == here;
        if (uniform && (drawn->pixels(y)[x].m > 128) != bool(here)) ++wrong;
      }
    QCOMPARE(wrong, 0);
  }

  // Each field of the dialog, at two values, changes the result as its
  // label says.
  void everySettingCounts_data() {
    QTest::addColumn<QString>("field");
    for (const char *field :
         {"cThreshold", "cAccuracy", "cDespeckling", "cMaxThickness", "cThicknessRatioFirst",
          "cThicknessRatioLast", "cPaintFill", "cAlignBoundaryStrokesDirection", "cMakeFrame",
          "cNaaSource", "oAccuracy", "oDespeckling", "oPaintFill", "oAlignBoundaryStrokesDirection",
          "oAdherence", "oAngle", "oRelative", "oMaxColors", "oTransparentColor", "oToneThreshold"})
      QTest::newRow(field) << QString(field);
  }
  void everySettingCounts() {
    QFETCH(QString, field);
    VectorizerParameters low, high;
    low.m_isOutline = high.m_isOutline = field.startsWith('o');
    TImageP image = letter();
    double t      = 0;
    // Paper noise stays above 235.
    if (field == "cThreshold") low.m_cThreshold = 2, high.m_cThreshold = 9;
    if (field == "cAccuracy") low.m_cAccuracy = 1, high.m_cAccuracy = 10;
    if (field == "cDespeckling") low.m_cDespeckling = 1, high.m_cDespeckling = 10;
    if (field == "cMaxThickness") low.m_cMaxThickness = 2, high.m_cMaxThickness = 0;
    if (field == "cThicknessRatioFirst") low.m_cThicknessRatioFirst = 50;
    if (field == "cThicknessRatioLast") low.m_cThicknessRatioLast = 50, t = 1;
    if (field == "cPaintFill") high.m_cPaintFill = true, image = letter(true);
    if (field == "cAlignBoundaryStrokesDirection")
      low.m_cPaintFill = high.m_cPaintFill = true, high.m_cAlignBoundaryStrokesDirection = true,
      image = letter(true);
    if (field == "cMakeFrame") high.m_cMakeFrame = true;
    if (field == "cNaaSource") high.m_cNaaSource = true, image = colourPicture();
    if (field == "oAccuracy") low.m_oAccuracy = 0, high.m_oAccuracy = 10;
    if (field == "oDespeckling") low.m_oDespeckling = 0, high.m_oDespeckling = 10;
    if (field == "oPaintFill") low.m_oPaintFill = false, high.m_oPaintFill = true, image = letter(true);
    if (field == "oAlignBoundaryStrokesDirection") high.m_oAlignBoundaryStrokesDirection = true;
    if (field == "oAdherence") low.m_oAdherence = 0, high.m_oAdherence = 100;
    if (field == "oAngle") low.m_oAngle = 0, high.m_oAngle = 180;
    if (field == "oRelative") low.m_oRelative = 0, high.m_oRelative = 100;
    if (field == "oMaxColors") low.m_oMaxColors = 1, high.m_oMaxColors = 256, image = colourPicture();
    if (field == "oTransparentColor")
      high.m_oTransparentColor = TPixel32::Black, image = colourPicture();
    if (field == "oToneThreshold") low.m_oToneThreshold = 60, high.m_oToneThreshold = 220;

    auto trace = [&](const VectorizerParameters &params) {
      TPaletteP palette(new TPalette);
      if (params.m_isOutline)
        return VectorizerCore().vectorize(image, params.getOutlineConfiguration(t), palette.getPointer());
      return VectorizerCore().vectorize(image, params.getCenterlineConfiguration(t), palette.getPointer());
    };
    const TVectorImageP a = trace(low), b = trace(high);
    QVERIFY(a && b);
    QVERIFY2(fingerprint(a) != fingerprint(b), "the setting changed nothing");

    if (field == "cThreshold") QVERIFY(meanThickness(b) > meanThickness(a));
    if (field == "oToneThreshold")
      QVERIFY(std::abs(signedArea(b->getStroke(0))) > std::abs(signedArea(a->getStroke(0))));
    if (field == "cAccuracy" || field == "oAccuracy")
      QVERIFY(fingerprint(b).size() > fingerprint(a).size());
    if (field == "oAccuracy") {
      // The most accurate outline keeps to the noisy edge of the ink; the
      // least smooths its steps away, by a pixel or so, not more.
      const TRasterCM32P ras = TKravoImageP(image)->getRaster();
      const double close = strayFromInk(b, ras, high.m_oToneThreshold);
      const double loose = strayFromInk(a, ras, low.m_oToneThreshold);
      QVERIFY2(close <= 0.5, qPrintable(QString::number(close)));
      QVERIFY2(loose > close + 0.3 && loose < 1.5,
               qPrintable(QString("%1 against %2").arg(loose).arg(close)));
    }
    if (field == "cDespeckling" || field == "oDespeckling")
      QVERIFY(b->getStrokeCount() < a->getStrokeCount());
    if (field == "cMaxThickness")
      for (int s = 0; s < a->getStrokeCount(); ++s)
        QVERIFY(a->getStroke(s)->getMaxThickness() <= 1.0 + 1e-9);
    if (field.startsWith("cThicknessRatio"))
      QVERIFY(std::abs(meanThickness(a) / meanThickness(b) - 0.5) < 0.02);
    if (field == "cPaintFill" || field == "oPaintFill") {
      // The painted counter becomes a filled shape under the lines.
      QCOMPARE(fillCount(a), field == "oPaintFill" ? 1 : 0);
      QVERIFY(fillCount(b) > fillCount(a));
      QCOMPARE(vectorFills(*b).front().styleId, 2);
    }
    if (field.contains("AlignBoundary")) {
      bool anyCounter = false;
      for (int s = 0; s < b->getStrokeCount(); ++s) {
        const TStroke *stroke = b->getStroke(s);
        if (stroke->getFillStyle() == 0 && !stroke->joinsFillBefore()) continue;
        QVERIFY(signedArea(stroke) < 0);
      }
      for (int s = 0; s < a->getStrokeCount(); ++s)
        if ((a->getStroke(s)->getFillStyle() || a->getStroke(s)->joinsFillBefore()) &&
            signedArea(a->getStroke(s)) > 0)
          anyCounter = true;
      QVERIFY(anyCounter);
    }
    if (field == "cMakeFrame") {
      QCOMPARE(b->getStrokeCount(), a->getStrokeCount() + 1);
      const TRectD box = b->getStroke(b->getStrokeCount() - 1)->getBBox();
      QVERIFY(box.getLx() >= W && box.getLy() >= H);
    }
    if (field == "cNaaSource") {
      // The red line counts as ink only with enhanced recognition.
      auto near = [](const TVectorImageP &vi, double y) {
        for (const TPointD &p : samplesOf(vi))
          if (std::abs(p.y - y) < 4) return true;
        return false;
      };
      QVERIFY(!near(a, 80.5) && near(b, 80.5));
      QVERIFY(near(a, 20.5) && near(b, 20.5));
    }
    if (field == "oMaxColors") {
      std::set<int> styles[2];
      for (int s = 0; s < a->getStrokeCount(); ++s) styles[0].insert(a->getStroke(s)->getStyle());
      for (int s = 0; s < b->getStrokeCount(); ++s) styles[1].insert(b->getStroke(s)->getStyle());
      QCOMPARE(int(styles[0].size()), 1);
      QCOMPARE(int(styles[1].size()), 3);
    }
    if (field == "oTransparentColor")
      // The white paper is traced once black is the colour left out.
      QVERIFY(b->getBBox().getLx() > a->getBBox().getLx());
  }

  void cancelStopsEarly() {
    VectorizerCore core;
    core.onCancel();
    VectorizerParameters params;
    const TVectorImageP vi =
        core.vectorize(letter(), params.getCenterlineConfiguration(0), nullptr);
    QVERIFY(vi);
    QCOMPARE(vi->getStrokeCount(), 0);
  }
};

QTEST_GUILESS_MAIN(VectorizerLetterTest)
#include "tst_vectorizer_letter.moc"
