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
  for (int i = 0; i < vi.getStrokeCount(); ++i) {
    const TStroke *stroke = vi.getStroke(i);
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
