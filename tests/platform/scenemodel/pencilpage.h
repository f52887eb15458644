#pragma once

// A scanned page of sketchy pencil: ScanPage's paper and scanner, 120
// curves of which some are drawn twice, the second pass a few pixels off
// the first, and some drawn faintly and thin. Also how such a page and its
// tracing are measured: the ink's area against what the strokes paint, and
// a line's width where it is darker than half its darkest.

#include "scanpage.h"

#include "strokeoutline.h"
#include "tpalette.h"
#include "tstroke.h"
#include "timage.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace PencilPage {

using ScanPage::Height;
using ScanPage::Paper;
using ScanPage::Pencil;
using ScanPage::Width;

// How far the second pass of a doubled curve strays from the first.
const int Jitter = 3;
// How hard a faint line was pressed: dark enough for the threshold to take
// its middle only.
const int FaintAlpha = 190;

struct SketchCurve {
  QPainterPath path;
  double width = 0;
  int alpha    = 255;
  bool faint   = false;
  QPainterPath again;  // the second pass, empty when drawn once
};

struct SketchPage {
  QImage picture;  // the scan, RGB32
  QImage ink;      // what the pencil covered, Grayscale8, 255 where it did
  std::vector<SketchCurve> curves;
};

inline void drawPass(QPainter &painter, const QPainterPath &path, double width, const QColor &colour) {
  painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(path);
}

inline QPainterPath cubic(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d) {
  QPainterPath path(a);
  path.cubicTo(b, c, d);
  return path;
}

// The hand going over a line again, up to Jitter pixels off it, wavering
// either side of it every wavering to three times wavering pixels.
inline QPainterPath goneOver(const QPainterPath &path, ScanPage::Random &random, int wavering = 10) {
  QPainterPath again;
  const double length = path.length();
  double offset = random.next(2 * Jitter + 1) - Jitter, target = offset;
  double until  = 0;
  for (double at = 0; at <= length; at += 2) {
    if (at >= until) until = at + wavering + random.next(2 * wavering + 1), target = random.next(2 * Jitter + 1) - Jitter;
    offset += (target - offset) * 0.2;
    const qreal t       = path.percentAtLength(at);
    const double angle  = path.angleAtPercent(t) * M_PI / 180;
    const QPointF point = path.pointAtPercent(t) + QPointF(std::sin(angle), std::cos(angle)) * offset;
    if (at == 0) again.moveTo(point);
    else again.lineTo(point);
  }
  return again;
}

// The scanner's noise, up to amount either way; the same in the three
// channels when grey.
inline void noise(QImage &picture, ScanPage::Random &random, int amount = 8, bool grey = false) {
  for (int y = 0; y < picture.height(); ++y) {
    QRgb *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
      const int common = grey ? random.next(2 * amount + 1) - amount : 0;
      auto noisy = [&](int v) {
        return std::max(0, std::min(255, v + (grey ? common : random.next(2 * amount + 1) - amount)));
      };
      row[x] = qRgb(noisy(qRed(row[x])), noisy(qGreen(row[x])), noisy(qBlue(row[x])));
    }
  }
}

// The blur and the noise of ScanPage's scanner, or of a sharper one with
// fewer passes of the blur.
inline void scan(QImage &picture, ScanPage::Random &random, int passes = 3) {
  for (int pass = 0; pass < passes; ++pass) ScanPage::blur(picture);
  noise(picture, random);
}

// Graphite lies on the paper's tooth: the line, and its soft edge, come out
// speckled, each pixel's darkness one to 2.7 times what it was.
inline void tooth(QImage &picture, ScanPage::Random &random) {
  const int paper[3] = {Paper.red(), Paper.green(), Paper.blue()};
  for (int y = 0; y < picture.height(); ++y) {
    QRgb *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
      const int f = 100 + random.next(170);
      auto grained = [&](int v, int c) { return std::max(0, std::min(255, paper[c] - (paper[c] - v) * f / 100)); };
      row[x] = qRgb(grained(qRed(row[x]), 0), grained(qGreen(row[x]), 1), grained(qBlue(row[x]), 2));
    }
  }
}

// Every other curve drawn twice, every fifth of the others faint and 1.5
// or 2 pixels wide; the pencil pressed hard elsewhere. The same page on
// every run.
inline SketchPage make() {
  SketchPage page;
  page.picture = QImage(Width, Height, QImage::Format_RGB32);
  page.picture.fill(Paper);
  page.ink = QImage(Width, Height, QImage::Format_Grayscale8);
  page.ink.fill(0);
  ScanPage::Random random{48485u};
  {
    QPainter painter(&page.picture), ink(&page.ink);
    painter.setRenderHint(QPainter::Antialiasing);
    ink.setRenderHint(QPainter::Antialiasing);
    int faint = 0;
    for (int s = 0; s < 120; ++s) {
      const ScanPage::CurvePoints points = ScanPage::curvePoints(random);
      const QPointF &a = points.a, &b = points.b, &c = points.c, &d = points.d;
      SketchCurve curve;
      curve.path  = cubic(a, b, c, d);
      curve.width = 2 + random.next(6) * 0.5;
      curve.alpha = 210 + random.next(46);
      if (s % 2 == 0) {
        curve.again = goneOver(curve.path, random, 25);
      } else if (s % 5 == 0) {
        curve.faint = true;
        curve.width = faint++ % 2 ? 2 : 1.5;
        curve.alpha = FaintAlpha;
      }
      QColor pencil = Pencil;
      pencil.setAlpha(curve.alpha);
      drawPass(painter, curve.path, curve.width, pencil);
      drawPass(ink, curve.path, curve.width, Qt::white);
      if (!curve.again.isEmpty()) {
        drawPass(painter, curve.again, curve.width, pencil);
        drawPass(ink, curve.again, curve.width, Qt::white);
      }
      page.curves.push_back(curve);
    }
  }
  // A soft scan of grainy graphite: the edges ragged as far as the blur
  // reaches, the noise grainy too.
  for (int pass = 0; pass < 5; ++pass) ScanPage::blur(page.picture);
  tooth(page.picture, random);
  noise(page.picture, random, 52, true);
  ScanPage::blur(page.picture);
  noise(page.picture, random);
  return page;
}

// Pixels at least half covered.
inline long long coveredPixels(const QImage &grey) {
  long long n = 0;
  for (int y = 0; y < grey.height(); ++y) {
    const uchar *row = grey.constScanLine(y);
    for (int x = 0; x < grey.width(); ++x) n += row[x] >= 128;
  }
  return n;
}

// The pixels the strokes paint at their thickness, at least half covered.
inline long long paintedPixels(const TVectorImageP &vi, int lx, int ly) {
  TPaletteP palette(new TPalette);
  TRaster32P drawn(lx, ly);
  drawn->clear();
  drawVectorStrokes(drawn, *vi, palette.getPointer(), TAffine());
  long long n = 0;
  for (int y = 0; y < ly; ++y) {
    const TPixel32 *row = drawn->pixels(y);
    for (int x = 0; x < lx; ++x) n += row[x].m >= 128;
  }
  return n;
}

// How far the strokes paint beyond the ink: their painted area against
// the ink's.
inline double cover(const TVectorImageP &vi, const QImage &ink) {
  const long long inked = coveredPixels(ink);
  return inked ? double(paintedPixels(vi, ink.width(), ink.height())) / double(inked) : 0;
}

// How dark the picture is at p (bilinear, pixel centres at + 0.5), 0 on
// the paper.
inline double darkness(const QImage &picture, const QPointF &p) {
  const int paper = std::max({Paper.red(), Paper.green(), Paper.blue()});
  auto at = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height()) return 0.0;
    const QRgb c = picture.pixel(x, y);
    return double(std::max(0, paper - std::max({qRed(c), qGreen(c), qBlue(c)})));
  };
  const double fx = p.x() - 0.5, fy = p.y() - 0.5;
  const int x = int(std::floor(fx)), y = int(std::floor(fy));
  const double u = fx - x, v = fy - y;
  return (at(x, y) * (1 - u) + at(x + 1, y) * u) * (1 - v) +
         (at(x, y + 1) * (1 - u) + at(x + 1, y + 1) * u) * v;
}

// The width of the line through p across the unit normal, where it is
// darker than half its darkest.
inline double widthAcross(const QImage &picture, const QPointF &p, const QPointF &normal) {
  const double step = 0.05, reach = 8;
  double peak = 0;
  for (double t = -1; t <= 1; t += step) peak = std::max(peak, darkness(picture, p + normal * t));
  if (peak <= 0) return 0;
  auto side = [&](double sign) {
    double t = 0;
    while (t < reach && darkness(picture, p + normal * (sign * t)) >= peak / 2) t += step;
    return t;
  };
  return side(1) + side(-1);
}

// Points along the path every two pixels, but for margin at each end, with
// the path's normal there.
inline std::vector<std::pair<QPointF, QPointF>> along(const QPainterPath &path, double margin) {
  std::vector<std::pair<QPointF, QPointF>> points;
  const double length = path.length();
  for (double s = margin; s <= length - margin; s += 2) {
    const qreal t = path.percentAtLength(s);
    const double angle = path.angleAtPercent(t) * M_PI / 180;
    // Angles go counter-clockwise with y up; the picture's y goes down.
    points.push_back({path.pointAtPercent(t), QPointF(std::sin(angle), std::cos(angle))});
  }
  return points;
}

inline double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The strokes' points every half pixel, found by where they lie.
struct StrokeSamples {
  static const int Cell = 4;
  int columns = 0, rows = 0;
  std::vector<std::vector<TThickPoint>> cells;

  StrokeSamples(const TVectorImageP &vi, int lx, int ly)
      : columns(lx / Cell + 1), rows(ly / Cell + 1), cells(size_t(columns) * size_t(rows)) {
    for (int s = 0; s < vi->getStrokeCount(); ++s) {
      const TStroke *stroke = vi->getStroke(s);
      const int n = std::max(2, int(2 * stroke->getLength()));
      for (int k = 0; k <= n; ++k) {
        const TThickPoint p = stroke->getThickPoint(double(k) / n);
        const int c = std::max(0, std::min(columns - 1, int(p.x) / Cell));
        const int r = std::max(0, std::min(rows - 1, int(p.y) / Cell));
        cells[size_t(r) * size_t(columns) + size_t(c)].push_back(p);
      }
    }
  }
  // The width (twice the thickness) of the stroke nearest p, -1 when none
  // is within reach (at most Cell pixels).
  double widthAt(const QPointF &p, double reach) const {
    double best = -1, nearest = reach;
    const int c = int(p.x()) / Cell, r = int(p.y()) / Cell;
    for (int rr = r - 1; rr <= r + 1; ++rr)
      for (int cc = c - 1; cc <= c + 1; ++cc) {
        if (rr < 0 || cc < 0 || rr >= rows || cc >= columns) continue;
        for (const TThickPoint &q : cells[size_t(rr) * size_t(columns) + size_t(cc)]) {
          const double d = std::hypot(q.x - p.x(), q.y - p.y());
          if (d < nearest) nearest = d, best = 2 * q.thick;
        }
      }
    return best;
  }
};

// The median width these lines show on the scan, at half their darkness
// above the paper, across them every two pixels but for margin at each end.
inline double scannedWidth(const QImage &picture, const std::vector<QPainterPath> &lines, double margin = 20) {
  std::vector<double> widths;
  for (const QPainterPath &line : lines)
    for (const auto &p : along(line, margin)) {
      const double w = widthAcross(picture, p.first, p.second);
      if (w > 0) widths.push_back(w);
    }
  return median(widths);
}

// The same for the faint lines of this drawn width.
inline double scannedFaintWidth(const SketchPage &page, double width) {
  std::vector<QPainterPath> lines;
  for (const SketchCurve &curve : page.curves)
    if (curve.faint && curve.width == width) lines.push_back(curve.path);
  return scannedWidth(page.picture, lines);
}

// The median width the strokes have along the faint lines of this width,
// where they were traced, and the share of the points where they were.
inline double tracedFaintWidth(const SketchPage &page, const TVectorImageP &vi, double width,
                               double *found = nullptr) {
  const StrokeSamples samples(vi, page.picture.width(), page.picture.height());
  std::vector<double> widths;
  int points = 0;
  for (const SketchCurve &curve : page.curves)
    if (curve.faint && curve.width == width)
      for (const auto &p : along(curve.path, 20)) {
        ++points;
        const double w = samples.widthAt(p.first, 2);
        if (w >= 0) widths.push_back(w);
      }
  if (found) *found = points ? double(widths.size()) / points : 0;
  return median(widths);
}

}  // namespace PencilPage
