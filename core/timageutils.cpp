#include "timageutils.h"

#include "trop.h"

#include <algorithm>
#include <cmath>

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
