#include "timageutils.h"

#include "trop.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// World coordinates put the origin on the pixel corner nearest the raster's
// centre, so that whole world units fall on pixel corners.
TPoint centreOf(const TDimension &size) { return TPoint(size.lx / 2, size.ly / 2); }

TRect worldToRaster(const TRectD &area, const TDimension &size) {
  if (area.isEmpty()) return TRect();
  const TPoint c = centreOf(size);
  return convert(TRectD(area.x0 + c.x, area.y0 + c.y, area.x1 + c.x, area.y1 + c.y));
}

TRectD rasterToWorld(const TRect &area, const TDimension &size) {
  if (area.isEmpty()) return TRectD();
  const TPoint c = centreOf(size);
  return TRectD(area.x0 - c.x, area.y0 - c.y, area.x1 + 1 - c.x, area.y1 + 1 - c.y);
}

TDimension sizeOf(const TRasterP &raster) { return raster ? raster->getSize() : TDimension(); }

// Lays pure ink of one style on every pixel whose centre lies within radius
// of (cx, cy).
void stampDisc(TRasterCM32 &ras, double cx, double cy, double radius, int ink) {
  const int x0 = std::max(0, int(std::floor(cx - radius - 0.5)));
  const int x1 = std::min(ras.getLx() - 1, int(std::ceil(cx + radius - 0.5)));
  const int y0 = std::max(0, int(std::floor(cy - radius - 0.5)));
  const int y1 = std::min(ras.getLy() - 1, int(std::ceil(cy + radius - 0.5)));
  const double r2 = radius * radius;
  for (int y = y0; y <= y1; ++y) {
    TPixelCM32 *row = ras.pixels(y);
    const double dy = y + 0.5 - cy;
    for (int x = x0; x <= x1; ++x) {
      const double dx = x + 0.5 - cx;
      if (dx * dx + dy * dy > r2) continue;
      row[x].setInk(ink);
      row[x].setTone(0);
    }
  }
}

// Paints every pixel whose centre lies inside the loops (even-odd rule).
void paintLoops(TRasterCM32 &ras, const std::vector<std::vector<TPointD>> &loops, int paint) {
  double y0 = 1e300, y1 = -1e300;
  for (const auto &loop : loops)
    for (const TPointD &p : loop) y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  const int row0 = std::max(0, int(std::floor(y0 - 0.5)));
  const int row1 = std::min(ras.getLy() - 1, int(std::ceil(y1 - 0.5)));
  std::vector<double> crossings;
  for (int y = row0; y <= row1; ++y) {
    const double cy = y + 0.5;
    crossings.clear();
    for (const auto &loop : loops)
      for (size_t k = 0; k < loop.size(); ++k) {
        const TPointD &a = loop[k], &b = loop[(k + 1) % loop.size()];
        if ((a.y <= cy) == (b.y <= cy)) continue;
        crossings.push_back(a.x + (cy - a.y) / (b.y - a.y) * (b.x - a.x));
      }
    std::sort(crossings.begin(), crossings.end());
    TPixelCM32 *row = ras.pixels(y);
    for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
      const int x0 = std::max(0, int(std::ceil(crossings[k] - 0.5)));
      const int x1 = std::min(ras.getLx() - 1, int(std::floor(crossings[k + 1] - 0.5)));
      for (int x = x0; x <= x1; ++x) row[x].setPaint(paint);
    }
  }
}

}  // namespace

TRect KravoImageUtils::convertWorldToRaster(const TRectD &area, const TKravoImageP &image) {
  if (!image) return TRect();
  return worldToRaster(area, sizeOf(image->getRaster()));
}

TRectD KravoImageUtils::convertRasterToWorld(const TRect &area, const TKravoImageP &image) {
  if (!image) return TRectD();
  return rasterToWorld(area, sizeOf(image->getRaster()));
}

TRect TRasterImageUtils::convertWorldToRaster(const TRectD &area, const TRasterImageP &image) {
  if (!image) return TRect();
  return worldToRaster(area, sizeOf(image->getRaster()));
}

TRectD TRasterImageUtils::convertRasterToWorld(const TRect &area, const TRasterImageP &image) {
  if (!image) return TRectD();
  return rasterToWorld(area, sizeOf(image->getRaster()));
}

TKravoImageP KravoImageUtils::vectorToKravoImage(
    const TVectorImageP &vi, const TAffine &aff, TPalette *palette, const TPointD &offset,
    const TDimension &size, const std::vector<TSmartPointerT<TRasterFxRenderData>> *,
    bool transformThickness) {
  if (size.lx <= 0 || size.ly <= 0) return TKravoImageP();
  TRasterCM32P raster(size.lx, size.ly);
  raster->clear();
  if (vi) {
    const double thickScale = transformThickness ? std::sqrt(std::abs(aff.det())) : 1.0;
    const TAffine toRaster  = TTranslation(-offset.x, -offset.y) * aff;
    // Filled shapes become paint; their loops follow the strokes' centre lines.
    for (int i = 0; i < vi->getStrokeCount();) {
      const TStroke *first = vi->getStroke(i);
      if (first->getFillStyle() <= 0 || first->joinsFillBefore()) {
        ++i;
        continue;
      }
      std::vector<std::vector<TPointD>> loops;
      do {
        TStroke stroke(*vi->getStroke(i));
        stroke.transform(toRaster, false);
        const int steps = std::max(2, std::min(100000, int(std::ceil(stroke.getLength() / 0.5))));
        loops.emplace_back();
        for (int k = 0; k < steps; ++k) loops.back().push_back(stroke.getPoint(double(k) / steps));
        ++i;
      } while (i < vi->getStrokeCount() && vi->getStroke(i)->joinsFillBefore());
      paintLoops(*raster, loops, std::min(first->getFillStyle(), 4095));
    }
    for (int i = 0; i < vi->getStrokeCount(); ++i) {
      TStroke stroke(*vi->getStroke(i));
      stroke.transform(toRaster, false);
      const int ink = std::max(0, std::min(stroke.getStyle(), 4095));
      // Half-pixel steps along the stroke leave no gap between the stamps.
      const int steps = std::max(1, int(std::ceil(stroke.getLength() / 0.5)));
      for (int k = 0; k <= steps; ++k) {
        const TThickPoint p = stroke.getThickPoint(double(k) / steps);
        stampDisc(*raster, p.x, p.y, std::max(p.thick * thickScale, 0.5), ink);
      }
    }
  }
  TRect ink;
  TRop::computeBBox(raster, ink);
  TKravoImageP image(raster, ink);
  image->setPalette(palette);
  return image;
}
