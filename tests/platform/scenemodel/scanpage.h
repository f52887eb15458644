#pragma once

// A scanned page of pencil drawing: cream paper at 150 dpi (A4, 1240 x
// 1754), curves of soft pencil 1.5 to 4 pixels wide, the scanner's blur and
// its noise, and a few specks of dust. The same page on every run.

#include "traster.h"
#include "timage.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ScanPage {

const int Width = 1240, Height = 1754;
const QColor Paper(244, 236, 214);
const QColor Pencil(72, 70, 78);

struct Curve {
  QPainterPath path;
  double width = 0;
  int alpha    = 255;  // how hard the pencil pressed
};

struct Page {
  QImage picture;              // the scan, RGB32
  std::vector<Curve> curves;   // what was drawn
  std::vector<QPoint> specks;  // dust, 2 x 2 pixels
};

struct Random {
  unsigned seed;
  int next(int n) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) % unsigned(n));
  }
};

// One pass of a blur of a pixel either way, along rows and then columns.
// A curve's ends and handles: anywhere on the page but its margin, each
// point near the one before.
struct CurvePoints {
  QPointF a, b, c, d;
};

inline CurvePoints curvePoints(Random &random) {
  const QPointF a(60 + random.next(Width - 120), 60 + random.next(Height - 120));
  auto near = [&](const QPointF &p) {
    const QPointF q = p + QPointF(random.next(361) - 180, random.next(361) - 180);
    return QPointF(std::max(20.0, std::min(Width - 20.0, q.x())),
                   std::max(20.0, std::min(Height - 20.0, q.y())));
  };
  const QPointF b = near(a), c = near(b), d = near(c);
  return {a, b, c, d};
}

inline void blur(QImage &image) {
  const int w = image.width(), h = image.height();
  std::vector<int> line(size_t(std::max(w, h)) * 3);
  auto pass = [&](bool rows) {
    const int count = rows ? h : w, length = rows ? w : h;
    for (int i = 0; i < count; ++i) {
      auto pixel = [&](int k) -> QRgb & {
        return rows ? reinterpret_cast<QRgb *>(image.scanLine(i))[k]
                    : reinterpret_cast<QRgb *>(image.scanLine(k))[i];
      };
      for (int k = 0; k < length; ++k) {
        const QRgb c          = pixel(k);
        line[size_t(k) * 3]     = qRed(c);
        line[size_t(k) * 3 + 1] = qGreen(c);
        line[size_t(k) * 3 + 2] = qBlue(c);
      }
      for (int k = 0; k < length; ++k) {
        int v[3];
        const int a = std::max(0, k - 1), b = std::min(length - 1, k + 1);
        for (int c = 0; c < 3; ++c)
          v[c] = (line[size_t(a) * 3 + c] + 2 * line[size_t(k) * 3 + c] + line[size_t(b) * 3 + c] + 2) / 4;
        pixel(k) = qRgb(v[0], v[1], v[2]);
      }
    }
  };
  pass(true);
  pass(false);
}

inline Page make() {
  Page page;
  page.picture = QImage(Width, Height, QImage::Format_RGB32);
  page.picture.fill(Paper);
  Random random{20251u};
  {
    QPainter painter(&page.picture);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int s = 0; s < 120; ++s) {
      const CurvePoints points = curvePoints(random);
      const QPointF &a = points.a, &b = points.b, &c = points.c, &d = points.d;
      Curve curve;
      curve.path = QPainterPath(a);
      curve.path.cubicTo(b, c, d);
      curve.width = 1.5 + random.next(6) * 0.5;
      // Soft pencil: not quite opaque.
      QColor pencil = Pencil;
      curve.alpha = 150 + random.next(106);
      pencil.setAlpha(curve.alpha);
      painter.setPen(QPen(pencil, curve.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      painter.drawPath(curve.path);
      page.curves.push_back(curve);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Pencil);
    for (int k = 0; k < 60; ++k) {
      const QPoint p(random.next(Width - 4), random.next(Height - 4));
      painter.drawRect(QRect(p, QSize(2, 2)));
      page.specks.push_back(p);
    }
  }
  // The scanner's optics: about a pixel and a half of blur.
  for (int pass = 0; pass < 3; ++pass) blur(page.picture);
  // The scanner's noise: a few levels either way on each channel.
  for (int y = 0; y < Height; ++y) {
    QRgb *row = reinterpret_cast<QRgb *>(page.picture.scanLine(y));
    for (int x = 0; x < Width; ++x) {
      auto noisy = [&](int v) { return std::max(0, std::min(255, v + random.next(17) - 8)); };
      row[x] = qRgb(noisy(qRed(row[x])), noisy(qGreen(row[x])), noisy(qBlue(row[x])));
    }
  }
  return page;
}

// The scan as a full-colour raster: the picture's rows as they are, opaque.
inline TRasterImageP image(const QImage &picture) {
  TRaster32P ras(picture.width(), picture.height());
  for (int y = 0; y < picture.height(); ++y) {
    const QRgb *in = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
    TPixel32 *out  = ras->pixels(y);
    for (int x = 0; x < picture.width(); ++x)
      out[x] = TPixel32(qRed(in[x]), qGreen(in[x]), qBlue(in[x]), 255);
  }
  return TRasterImageP(TRasterP(ras));
}

}  // namespace ScanPage
