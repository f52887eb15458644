#include "vectorizercore.h"

#include "tpalette.h"

#include <algorithm>
#include <cmath>

namespace {

// Ink style per pixel, 0 where there is none.
struct InkMap {
  int lx = 0, ly = 0;
  std::vector<int> ink;
  int at(int x, int y) const { return ink[size_t(y) * size_t(lx) + size_t(x)]; }
};

InkMap inkOf(const TImageP &image, int threshold) {
  InkMap map;
  if (TKravoImageP cm = image) {
    TRasterCM32P ras = cm->getRaster();
    if (!ras) return map;
    map.lx = ras->getLx(), map.ly = ras->getLy();
    map.ink.assign(size_t(map.lx) * size_t(map.ly), 0);
    for (int y = 0; y < map.ly; ++y)
      for (int x = 0; x < map.lx; ++x) {
        const TPixelCM32 &p = ras->pixels(y)[x];
        if (p.getTone() < threshold && p.getInk() > 0) map.ink[size_t(y) * map.lx + x] = p.getInk();
      }
  } else if (TRasterImageP ri = image) {
    TRaster32P ras = ri->getRaster();
    if (!ras) return map;
    map.lx = ras->getLx(), map.ly = ras->getLy();
    map.ink.assign(size_t(map.lx) * size_t(map.ly), 0);
    for (int y = 0; y < map.ly; ++y)
      for (int x = 0; x < map.lx; ++x) {
        const TPixel32 &p = ras->pixels(y)[x];
        if (p.m >= 128 && std::max({p.r, p.g, p.b}) * 255 < threshold * p.m)
          map.ink[size_t(y) * map.lx + x] = 1;
      }
  }
  return map;
}

// The pixels of each 8-connected patch of one ink, in scan order.
std::vector<std::vector<TPoint>> patchesOf(const InkMap &map) {
  std::vector<std::vector<TPoint>> patches;
  std::vector<char> seen(map.ink.size(), 0);
  for (int y = 0; y < map.ly; ++y)
    for (int x = 0; x < map.lx; ++x) {
      const int ink = map.at(x, y);
      if (!ink || seen[size_t(y) * map.lx + x]) continue;
      std::vector<TPoint> patch, stack{TPoint(x, y)};
      seen[size_t(y) * map.lx + x] = 1;
      while (!stack.empty()) {
        const TPoint p = stack.back();
        stack.pop_back();
        patch.push_back(p);
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = p.x + dx, ny = p.y + dy;
            if (nx < 0 || ny < 0 || nx >= map.lx || ny >= map.ly) continue;
            const size_t i = size_t(ny) * map.lx + nx;
            if (seen[i] || map.ink[i] != ink) continue;
            seen[i] = 1;
            stack.push_back(TPoint(nx, ny));
          }
      }
      patches.push_back(std::move(patch));
    }
  return patches;
}

// A stroke through the patch along its principal direction.
TStroke *strokeOf(const std::vector<TPoint> &patch, const VectorizerConfiguration &config) {
  const double n = double(patch.size());
  double mx = 0, my = 0;
  for (const TPoint &p : patch) mx += p.x + 0.5, my += p.y + 0.5;
  mx /= n, my /= n;
  double sxx = 0, syy = 0, sxy = 0;
  for (const TPoint &p : patch) {
    const double dx = p.x + 0.5 - mx, dy = p.y + 0.5 - my;
    sxx += dx * dx, syy += dy * dy, sxy += dx * dy;
  }
  const double angle = 0.5 * std::atan2(2 * sxy, sxx - syy);
  const double ux = std::cos(angle), uy = std::sin(angle);
  double lo = 0, hi = 0;
  for (const TPoint &p : patch) {
    const double s = (p.x + 0.5 - mx) * ux + (p.y + 0.5 - my) * uy;
    lo = std::min(lo, s), hi = std::max(hi, s);
  }
  // Each pixel along the line counts one unit of length.
  const double halfWidth = 0.5 * n / (hi - lo + 1.0) * config.m_thickScale;
  const TPointD a = config.m_affine * TPointD(mx + lo * ux, my + lo * uy);
  const TPointD b = config.m_affine * TPointD(mx + hi * ux, my + hi * uy);
  return new TStroke({TThickPoint(a, halfWidth), TThickPoint((a + b) * 0.5, halfWidth),
                      TThickPoint(b, halfWidth)});
}

}  // namespace

TVectorImageP VectorizerCore::vectorize(const TImageP &image,
                                        const VectorizerConfiguration &configuration,
                                        TPalette *palette) {
  if (!TKravoImageP(image) && !TRasterImageP(image)) return TVectorImageP();
  TVectorImageP result(new TVectorImage);
  result->setPalette(palette);
  const InkMap map = inkOf(image, configuration.m_threshold);
  const std::vector<std::vector<TPoint>> patches = patchesOf(map);
  const int total = int(patches.size());
  for (int i = 0; i < total && !m_canceled; ++i) {
    const TPoint first = patches[size_t(i)].front();
    TStroke *stroke    = strokeOf(patches[size_t(i)], configuration);
    stroke->setStyle(map.at(first.x, first.y));
    result->addStroke(stroke);
    emit partialDone(i + 1, total);
  }
  return result;
}
