#include "vectorizercore.h"

#include "tpalette.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// Ink style per pixel, 0 where there is none.
struct InkMap {
  int lx = 0, ly = 0;
  std::vector<int> ink;
  int at(int x, int y) const { return ink[size_t(y) * size_t(lx) + size_t(x)]; }
};

InkMap inkOf(const TImageP &image, int threshold, const TPixel32 *transparent) {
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
        if (transparent && p == *transparent) continue;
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
  const double pixelHalfWidth = 0.5 * n / (hi - lo + 1.0);
  // The ends sit half a width inside the patch, so the stroke's round caps
  // end where the ink does.
  const double inset = std::min(pixelHalfWidth, 0.5 * (hi - lo));
  lo += inset, hi -= inset;
  double halfWidth = pixelHalfWidth * config.m_thickScale;
  if (auto *c = dynamic_cast<const CenterlineConfiguration *>(&config)) {
    halfWidth *= c->m_thicknessRatio / 100.0;
    if (c->m_maxThickness > 0) halfWidth = std::min(halfWidth, 0.5 * c->m_maxThickness);
  }
  const TPointD a = config.m_affine * TPointD(mx + lo * ux, my + lo * uy);
  const TPointD b = config.m_affine * TPointD(mx + hi * ux, my + hi * uy);
  return new TStroke({TThickPoint(a, halfWidth), TThickPoint((a + b) * 0.5, halfWidth),
                      TThickPoint(b, halfWidth)});
}

// A vertex of the pixel grid, (x, y) packed; coordinates from -1 up.
typedef long long Vertex;
Vertex vertexOf(int x, int y) { return (Vertex(y + 1) << 32) | Vertex(x + 1); }
TPointD pointOf(Vertex v) {
  return TPointD(double(int(v & 0xffffffff) - 1), double(int(v >> 32) - 1));
}

// The closed edges of patch number id (labels: the patch number of every
// pixel, 0 for none), each a loop of grid vertices with the patch on its
// left; the outer edge first.
std::vector<std::vector<TPointD>> edgesOf(const std::vector<TPoint> &patch, int id,
                                          const std::vector<int> &labels, int lx, int ly) {
  auto in = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < lx && y < ly && labels[size_t(y) * size_t(lx) + size_t(x)] == id;
  };
  // Directed boundary edges by start vertex; a vertex where two patch
  // corners touch diagonally starts two.
  std::unordered_map<Vertex, std::vector<Vertex>> next;
  for (const TPoint &p : patch) {
    const int x = p.x, y = p.y;
    if (!in(x, y - 1)) next[vertexOf(x, y)].push_back(vertexOf(x + 1, y));
    if (!in(x + 1, y)) next[vertexOf(x + 1, y)].push_back(vertexOf(x + 1, y + 1));
    if (!in(x, y + 1)) next[vertexOf(x + 1, y + 1)].push_back(vertexOf(x, y + 1));
    if (!in(x - 1, y)) next[vertexOf(x, y + 1)].push_back(vertexOf(x, y));
  }
  std::vector<std::vector<TPointD>> loops;
  // Start at the patch's first pixel's top-left corner: on the outer edge.
  std::vector<Vertex> starts{vertexOf(patch.front().x, patch.front().y)};
  for (const auto &e : next) starts.push_back(e.first);
  for (Vertex start : starts) {
    auto it = next.find(start);
    if (it == next.end() || it->second.empty()) continue;
    std::vector<TPointD> loop;
    Vertex v = start;
    while (true) {
      auto at = next.find(v);
      if (at == next.end() || at->second.empty()) break;
      const Vertex w = at->second.back();
      at->second.pop_back();
      loop.push_back(pointOf(v));
      v = w;
      if (v == start) break;
    }
    if (loop.size() >= 4) loops.push_back(std::move(loop));
  }
  return loops;
}

double distanceToSegment(const TPointD &p, const TPointD &a, const TPointD &b) {
  const TPointD d = b - a;
  const double len2 = d.x * d.x + d.y * d.y;
  if (len2 <= 0) return norm(p - a);
  const double t = std::max(0.0, std::min(1.0, ((p - a).x * d.x + (p - a).y * d.y) / len2));
  return norm(p - (a + d * t));
}

// Keeps the points of the open run [i, j] that hold it within tolerance.
void simplifyRun(const std::vector<TPointD> &pts, size_t i, size_t j, double tolerance,
                 std::vector<char> &keep) {
  if (j <= i + 1) return;
  double worst = -1;
  size_t at    = i;
  for (size_t k = i + 1; k < j; ++k) {
    const double d = distanceToSegment(pts[k], pts[i], pts[j % pts.size()]);
    if (d > worst) worst = d, at = k;
  }
  if (worst <= tolerance) return;
  keep[at] = 1;
  simplifyRun(pts, i, at, tolerance, keep);
  simplifyRun(pts, at, j, tolerance, keep);
}

// A closed polygon with fewer corners that strays at most tolerance.
std::vector<TPointD> simplifyLoop(const std::vector<TPointD> &loop, double tolerance) {
  // Split at the first point and the point farthest from it.
  size_t far = 0;
  double best = -1;
  for (size_t k = 1; k < loop.size(); ++k) {
    const double d = norm(loop[k] - loop[0]);
    if (d > best) best = d, far = k;
  }
  std::vector<char> keep(loop.size(), 0);
  keep[0] = keep[far] = 1;
  simplifyRun(loop, 0, far, tolerance, keep);
  simplifyRun(loop, far, loop.size(), tolerance, keep);
  std::vector<TPointD> out;
  for (size_t k = 0; k < loop.size(); ++k)
    if (keep[k]) out.push_back(loop[k]);
  return out;
}

// A closed stroke of straight pieces through the polygon's corners.
TStroke *closedStrokeOf(const std::vector<TPointD> &polygon, const TAffine &aff) {
  std::vector<TThickPoint> points;
  const size_t n = polygon.size();
  for (size_t k = 0; k < n; ++k) {
    const TPointD a = aff * polygon[k], b = aff * polygon[(k + 1) % n];
    points.push_back(TThickPoint(a, 0));
    points.push_back(TThickPoint((a + b) * 0.5, 0));
  }
  points.push_back(points.front());
  return new TStroke(points);
}

bool isSpeck(const std::vector<TPoint> &patch, int despeckling) {
  if (despeckling <= 0) return false;
  int x0 = patch.front().x, x1 = x0, y0 = patch.front().y, y1 = y0;
  for (const TPoint &p : patch)
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  return x1 - x0 < despeckling && y1 - y0 < despeckling;
}

}  // namespace

TVectorImageP VectorizerCore::vectorize(const TImageP &image,
                                        const VectorizerConfiguration &configuration,
                                        TPalette *palette) {
  if (!TKravoImageP(image) && !TRasterImageP(image)) return TVectorImageP();
  TVectorImageP result(new TVectorImage);
  result->setPalette(palette);
  auto *outline    = dynamic_cast<const NewOutlineConfiguration *>(&configuration);
  auto *centerline = dynamic_cast<const CenterlineConfiguration *>(&configuration);
  const InkMap map = inkOf(image, configuration.m_threshold,
                           outline ? &outline->m_transparentColor : nullptr);
  const std::vector<std::vector<TPoint>> patches = patchesOf(map);
  const int despeckling =
      outline ? outline->m_despeckling : centerline ? centerline->m_despeckling : 0;
  const double tolerance = outline ? std::max(0.5, outline->m_mergeTol) : 1.0;
  const int total = int(patches.size());
  std::vector<int> labels;
  if (configuration.m_outline) {
    labels.assign(map.ink.size(), 0);
    for (int i = 0; i < total; ++i)
      for (const TPoint &p : patches[size_t(i)]) labels[size_t(p.y) * size_t(map.lx) + size_t(p.x)] = i + 1;
  }
  for (int i = 0; i < total && !m_canceled; ++i) {
    const std::vector<TPoint> &patch = patches[size_t(i)];
    const int style                  = map.at(patch.front().x, patch.front().y);
    if (!isSpeck(patch, despeckling)) {
      if (configuration.m_outline) {
        for (const std::vector<TPointD> &loop : edgesOf(patch, i + 1, labels, map.lx, map.ly)) {
          TStroke *stroke = closedStrokeOf(simplifyLoop(loop, tolerance), configuration.m_affine);
          stroke->setStyle(style);
          result->addStroke(stroke);
        }
      } else {
        TStroke *stroke = strokeOf(patch, configuration);
        stroke->setStyle(style);
        result->addStroke(stroke);
      }
    }
    emit partialDone(i + 1, total);
  }
  return result;
}
