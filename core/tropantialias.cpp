#include "tropantialias.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// Premultiplied channels blend toward the neighbourhood's mean; no channel
// may pass the matte afterwards.
void smoothRgbm(const TRaster32P &src, const TRaster32P &dst, int threshold, int softness) {
  const int lx = src->getLx(), ly = src->getLy();
  for (int y = 0; y < ly; ++y)
    for (int x = 0; x < lx; ++x) {
      const TPixel32 p = src->pixels(y)[x];
      const std::array<int, 4> pc{p.r, p.g, p.b, p.m};
      std::array<int, 4> sum{0, 0, 0, 0};
      bool edge = false;
      int count = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= lx || ny >= ly) continue;
          const TPixel32 n = src->pixels(ny)[nx];
          const std::array<int, 4> nc{n.r, n.g, n.b, n.m};
          for (int i = 0; i < 4; ++i) {
            sum[i] += nc[i];
            if (std::abs(nc[i] - pc[i]) > threshold) edge = true;
          }
          ++count;
        }
      if (!edge) {
        dst->pixels(y)[x] = p;
        continue;
      }
      std::array<int, 4> out;
      for (int i = 0; i < 4; ++i)
        out[i] = int(pc[i] + (double(sum[i]) / count - pc[i]) * softness / 100.0 + 0.5);
      const int m       = std::min(255, std::max(0, out[3]));
      dst->pixels(y)[x] = TPixel32(std::min(std::max(out[0], 0), m),
                                   std::min(std::max(out[1], 0), m),
                                   std::min(std::max(out[2], 0), m), m);
    }
}

// Tones blend; a paint pixel that takes some ink takes the ink of its darkest
// neighbour, so the soft edge has the line's colour.
void smoothTone(const TRasterCM32P &src, const TRasterCM32P &dst, int threshold, int softness) {
  const int lx = src->getLx(), ly = src->getLy();
  for (int y = 0; y < ly; ++y)
    for (int x = 0; x < lx; ++x) {
      TPixelCM32 p   = src->pixels(y)[x];
      const int tone = p.getTone();
      int sum = 0, count = 0, darkest = tone, ink = p.getInk();
      bool edge = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= lx || ny >= ly) continue;
          const TPixelCM32 n = src->pixels(ny)[nx];
          sum += n.getTone();
          ++count;
          if (std::abs(n.getTone() - tone) > threshold) edge = true;
          if (n.getTone() < darkest) darkest = n.getTone(), ink = n.getInk();
        }
      if (edge) {
        const int out = int(tone + (double(sum) / count - tone) * softness / 100.0 + 0.5);
        if (tone == 255 && out < 255) p.setInk(ink);
        p.setTone(std::min(255, std::max(0, out)));
      }
      dst->pixels(y)[x] = p;
    }
}

}  // namespace

void TRop::antialias(const TRasterP &src, const TRasterP &dst, int threshold, int softness) {
  if (!src || !dst || src->getSize() != dst->getSize() ||
      src->getPixelSize() != dst->getPixelSize() || src.getPointer() == dst.getPointer())
    return;
  threshold = std::min(std::max(threshold, 0), 255);
  softness  = std::min(std::max(softness, 0), 100);
  if (TRaster32P s32 = src)
    smoothRgbm(s32, dst, threshold, softness);
  else if (TRasterCM32P cm = src)
    smoothTone(cm, dst, threshold, softness);
}
