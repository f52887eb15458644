#include "matchplacement.h"

#include "tropcmapped.h"
#include "txshcell.h"

#include <algorithm>
#include <cmath>

bool placeOverRaster(TAffine &aff, const TDimension &upper, const TDimension &lower,
                     TPoint &offset, TDimension &outSize) {
  const int mlx = upper.lx, mly = upper.ly, lx = lower.lx, ly = lower.ly;
  const TRectD in(-(mlx / 2), -(mly / 2), mlx - 1 - mlx / 2, mly - 1 - mly / 2);
  const TRectD out = aff * in;
  const auto nearest = [](double v) { return int(std::lround(v)); };
  offset.x = (lx - mlx) / 2 + nearest(out.x0 - in.x0);
  offset.y = (ly - mly) / 2 + nearest(out.y0 - in.y0);
  const int negX = std::min(offset.x, 0), negY = std::min(offset.y, 0);
  int lxout = nearest(out.getLx()) + 1 + negX;
  int lyout = nearest(out.getLy()) + 1 + negY;
  if (offset.x >= lx || offset.y >= ly || lxout <= 0 || lyout <= 0) return false;
  aff = aff.place(in.getLx() * 0.5, in.getLy() * 0.5, out.getLx() * 0.5 + negX,
                  out.getLy() * 0.5 + negY);
  offset.x = std::max(offset.x, 0);
  offset.y = std::max(offset.y, 0);
  lxout    = std::min(lxout, lx - offset.x);
  lyout    = std::min(lyout, ly - offset.y);
  outSize  = TDimension(lxout, lyout);
  return true;
}

TPalette *drawingPalette(const TImageP &image, const TXshCell &cell) {
  if (image && image->getPalette()) return image->getPalette();
  return cell.getPalette();
}

TRect layOverCmapped(const TRasterCM32P &lower, TRasterCM32P upper, const TAffine &pairAff,
                     const std::function<void(const TRasterCM32P &region,
                                              const TRasterCM32P &upper)> &op) {
  TAffine aff = pairAff;
  TPoint offset;
  TDimension outSize;
  if (!placeOverRaster(aff, upper->getSize(), lower->getSize(), offset, outSize)) return TRect();
  if (!aff.isIdentity(0.0001)) {
    TRasterCM32P resampled(outSize.lx, outSize.ly);
    TRop::resample(resampled, upper, aff, TRop::Triangle, 1.0);
    upper = resampled;
  }
  lower->lock();
  upper->lock();
  TRect region(offset, upper->getSize());
  const TRect placed = region;
  op(lower->extract(region), upper);
  lower->unlock();
  upper->unlock();
  return placed;
}
