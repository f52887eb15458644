#include "matchplacement.h"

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
