#include "strokeoutline.h"

#include "tpalette.h"
#include "tstroke.h"
#include "timage.h"

#include <QImage>
#include <QPainter>

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

QPainterPath strokeOutline(const TStroke &stroke, const TAffine &toPicture, double thickScale,
                           double sampleSpacing, int maxSamples) {
  const double length = stroke.getLength() * thickScale;
  const int steps =
      std::max(1, std::min(maxSamples, int(std::ceil(length / std::max(0.1, sampleSpacing)))));
  std::vector<QPointF> points, left, right;
  std::vector<double> widths;
  points.reserve(steps + 1);
  widths.reserve(steps + 1);
  for (int k = 0; k <= steps; ++k) {
    const TThickPoint q = stroke.getThickPoint(double(k) / steps);
    const TPointD pos   = toPicture * TPointD(q);
    points.emplace_back(pos.x, pos.y);
    widths.push_back(std::max(0.35, q.thick * thickScale));
  }
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  // The round ends turn the way the outline does, so that the winding rule
  // fills their overlap instead of cutting it out.
  double turn = 1;
  if (length > 0) {
    for (int k = 0; k <= steps; ++k) {
      const QPointF d = points[std::min(steps, k + 1)] - points[std::max(0, k - 1)];
      const double n  = std::hypot(d.x(), d.y());
      const QPointF normal = n > 0 ? QPointF(-d.y() / n, d.x() / n) : QPointF(0, 0);
      left.push_back(points[k] + normal * widths[k]);
      right.push_back(points[k] - normal * widths[k]);
    }
    QPolygonF outline;
    outline.reserve(int(left.size() + right.size()));
    for (const QPointF &p : left) outline << p;
    for (auto it = right.rbegin(); it != right.rend(); ++it) outline << *it;
    double area = 0;
    for (int k = 0; k < outline.size(); ++k) {
      const QPointF &a = outline[k], &b = outline[(k + 1) % outline.size()];
      area += a.x() * b.y() - b.x() * a.y();
    }
    if (area < 0) turn = -1;
    path.addPolygon(outline);
    path.closeSubpath();
  }
  for (int end = 0; end < 2; ++end) {
    const QPointF centre = end ? points.back() : points.front();
    const double radius  = end ? widths.back() : widths.front();
    const int segments   = std::max(8, std::min(64, int(radius * 2)));
    QPolygonF cap;
    for (int k = 0; k < segments; ++k) {
      const double angle = turn * 2 * M_PI * k / segments;
      cap << centre + QPointF(std::cos(angle), std::sin(angle)) * radius;
    }
    path.addPolygon(cap);
    path.closeSubpath();
  }
  return path;
}

bool isBareFillEdge(const TStroke &stroke) { return stroke.getMaxThickness() <= 0; }

std::vector<VectorFill> vectorFills(const TVectorImage &vi) {
  std::vector<VectorFill> fills;
  for (int i = 0; i < vi.getStrokeCount(); ++i) {
    const TStroke *stroke = vi.getStroke(i);
    if (stroke->joinsFillBefore()) {
      if (!fills.empty() && fills.back().lastStroke == i - 1) fills.back().lastStroke = i;
    } else if (stroke->getFillStyle() > 0) {
      fills.push_back(VectorFill{i, i, stroke->getFillStyle()});
    }
  }
  return fills;
}

QPainterPath vectorFillPath(const TVectorImage &vi, const VectorFill &fill,
                            const TAffine &toPicture, double sampleSpacing) {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  const double scale = std::sqrt(std::abs(toPicture.det()));
  for (int i = fill.firstStroke; i <= fill.lastStroke; ++i) {
    const TStroke *stroke = vi.getStroke(i);
    if (!stroke || stroke->getChunkCount() == 0) continue;
    QPolygonF loop;
    // Each quadratic piece sampled on its own, so its ends, where corners
    // sit, are always points of the loop.
    const int chunks = stroke->getChunkCount();
    for (int c = 0; c < chunks; ++c) {
      const double w0 = double(c) / chunks, w1 = double(c + 1) / chunks;
      const double length = stroke->getLength(w0, w1) * scale;
      const int steps = std::max(1, std::min(64, int(std::ceil(length / std::max(0.1, sampleSpacing)))));
      for (int k = 0; k < steps; ++k) {
        const TPointD p = toPicture * stroke->getPoint(w0 + (w1 - w0) * k / steps);
        loop << QPointF(p.x, p.y);
      }
    }
    const TPointD last = toPicture * stroke->getPoint(1);
    loop << QPointF(last.x, last.y);
    path.addPolygon(loop);
    path.closeSubpath();
  }
  return path;
}

void drawVectorStrokes(const TRaster32P &picture, const TVectorImage &vi, const TPalette *palette,
                       const TAffine &toPicture) {
  QImage image(reinterpret_cast<uchar *>(picture->getRawData()), picture->getLx(),
               picture->getLy(), picture->getWrap() * 4, QImage::Format_ARGB32_Premultiplied);
  // The raster's row 0 (the bottom one) is the image's first scan line, so
  // picture coordinates are the image's as they are.
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const TRectD visible(0, 0, picture->getLx(), picture->getLy());
  const double thickScale = std::sqrt(std::abs(toPicture.det()));
  const std::vector<VectorFill> fills = vectorFills(vi);
  auto nextFill = fills.begin();
  int fillEnd   = -1;
  for (int i = 0; i < vi.getStrokeCount(); ++i) {
    if (nextFill != fills.end() && nextFill->firstStroke == i) {
      const VectorFill &fill = *nextFill++;
      fillEnd                = fill.lastStroke;
      TPixel32 color         = TPixel32::Black;
      const TColorStyle *style = palette ? palette->getStyle(fill.styleId) : nullptr;
      if (style) color = style->getMainColor();
      if ((!palette || style) && color.m > 0) {
        const QPainterPath path = vectorFillPath(vi, fill, toPicture, 2.0);
        if (path.boundingRect().intersects(QRectF(0, 0, picture->getLx(), picture->getLy())))
          painter.fillPath(path, QColor(color.r, color.g, color.b, color.m));
      }
    }
    const TStroke *stroke = vi.getStroke(i);
    if (i <= fillEnd && isBareFillEdge(*stroke)) continue;
    TPixel32 color        = TPixel32::Black;
    if (palette) {
      const TColorStyle *style = palette->getStyle(stroke->getStyle());
      if (!style) continue;
      color = style->getMainColor();
    }
    if (color.m == 0) continue;
    double maxThick = 0;
    for (int k = 0; k < stroke->getControlPointCount(); ++k)
      maxThick = std::max(maxThick, stroke->getControlPoint(k).thick);
    if (!(toPicture * stroke->getBBox()).enlarge(maxThick * thickScale + 2).overlaps(visible))
      continue;
    const QPainterPath path = strokeOutline(*stroke, toPicture, thickScale, 2.0, 4096);
    painter.fillPath(path, QColor(color.r, color.g, color.b, color.m));
  }
}
