#include "texception.h"
#include "tpalette.h"
#include "tropcmapped.h"

#include <algorithm>
#include <cmath>

namespace {

template <class PIXEL>
void resampleNearest(TRasterT<PIXEL> &out, const TRasterT<PIXEL> &in, const TAffine &back) {
  const int lx = in.getLx(), ly = in.getLy();
  for (int y = 0; y < out.getLy(); ++y) {
    PIXEL *row = out.pixels(y);
    for (int x = 0; x < out.getLx(); ++x) {
      const TPointD p = back * TPointD(x, y);
      const int sx = int(std::floor(p.x + 0.5)), sy = int(std::floor(p.y + 0.5));
      row[x] = (sx >= 0 && sy >= 0 && sx < lx && sy < ly) ? in.pixels(sy)[sx] : PIXEL();
    }
  }
}

// Bilinear on premultiplied channels; pixel indices are sample points.
template <class PIXEL>
void resampleLinear(TRasterT<PIXEL> &out, const TRasterT<PIXEL> &in, const TAffine &back) {
  const int lx = in.getLx(), ly = in.getLy();
  for (int y = 0; y < out.getLy(); ++y) {
    PIXEL *row = out.pixels(y);
    for (int x = 0; x < out.getLx(); ++x) {
      const TPointD p = back * TPointD(x, y);
      if (p.x < -0.5 || p.y < -0.5 || p.x >= lx - 0.5 || p.y >= ly - 0.5) {
        row[x] = PIXEL();
        continue;
      }
      const int x0 = int(std::floor(p.x)), y0 = int(std::floor(p.y));
      const double ax = p.x - x0, ay = p.y - y0;
      double acc[4] = {0, 0, 0, 0};
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
          const int sx   = std::max(0, std::min(x0 + i, lx - 1));
          const int sy   = std::max(0, std::min(y0 + j, ly - 1));
          const double w = (i ? ax : 1 - ax) * (j ? ay : 1 - ay);
          const PIXEL &q = in.pixels(sy)[sx];
          acc[0] += w * q.r;
          acc[1] += w * q.g;
          acc[2] += w * q.b;
          acc[3] += w * q.m;
        }
      row[x] = PIXEL(int(acc[0] + 0.5), int(acc[1] + 0.5), int(acc[2] + 0.5), int(acc[3] + 0.5));
    }
  }
}

// A new style id for a match ink: after the palette's styles and the ids
// already handed out.
int newInkId(const TPalette *palette, const std::map<int, int> &usedInks) {
  int next = palette ? palette->getStyleCount() : 1;
  for (const auto &entry : usedInks) next = std::max(next, entry.second + 1);
  return next;
}

bool sameStyle(const TPalette *a, const TPalette *b, int id) {
  if (!a || !b || id <= 0 || id >= a->getStyleCount()) return false;
  const TColorStyle *sa = a->getStyle(id);
  const TColorStyle *sb = b->getStyle(id);
  return sa && sb && sa->getMainColor() == sb->getMainColor();
}

}  // namespace

void TRop::resample(const TRasterP &out, const TRasterP &in, const TAffine &aff,
                    ResampleFilterType filter, double) {
  if (!out || !in) return;
  const TAffine back = aff.inv();
  if (TRaster32P o = out) {
    TRaster32P i = in;
    if (!i) throw TRopException("resample: rasters of different pixel types");
    if (filter == ClosestPixel)
      resampleNearest(*o, *i, back);
    else
      resampleLinear(*o, *i, back);
  } else if (TRaster64P o = out) {
    TRaster64P i = in;
    if (!i) throw TRopException("resample: rasters of different pixel types");
    if (filter == ClosestPixel)
      resampleNearest(*o, *i, back);
    else
      resampleLinear(*o, *i, back);
  } else if (TRasterCM32P o = out) {
    TRasterCM32P i = in;
    if (!i) throw TRopException("resample: rasters of different pixel types");
    resampleNearest(*o, *i, back);
  } else if (TRasterGR8P o = out) {
    TRasterGR8P i = in;
    if (!i) throw TRopException("resample: rasters of different pixel types");
    resampleNearest(*o, *i, back);
  } else if (TRasterGR16P o = out) {
    TRasterGR16P i = in;
    if (!i) throw TRopException("resample: rasters of different pixel types");
    resampleNearest(*o, *i, back);
  } else
    throw TRopException("resample: unsupported pixel type");
}

void TRop::applyMatchLines(const TRasterCM32P &out, const TRasterCM32P &matchRas,
                           const TPalette *targetPalette, const TPalette *matchPalette,
                           int inkIndex, int prevalence, std::map<int, int> &usedInks) {
  if (!out || !matchRas) return;
  const int lx = std::min(out->getLx(), matchRas->getLx());
  const int ly = std::min(out->getLy(), matchRas->getLy());
  const double w = std::max(0, std::min(100, prevalence)) / 100.0;
  for (int y = 0; y < ly; ++y) {
    TPixelCM32 *o       = out->pixels(y);
    const TPixelCM32 *m = matchRas->pixels(y);
    for (int x = 0; x < lx; ++x) {
      const int mTone = m[x].getTone();
      if (mTone == 255) continue;
      const int oTone = o[x].getTone();
      // Darkness against darkness, weighed by the prevalence.
      if (oTone < 255 && (255 - mTone) * w < (255 - oTone) * (1 - w)) continue;
      const int mInk = m[x].getInk();
      int ink        = inkIndex;
      if (inkIndex < 0) {
        auto it = usedInks.find(mInk);
        if (it != usedInks.end())
          ink = it->second;
        else {
          ink = (inkIndex == -2 && sameStyle(targetPalette, matchPalette, mInk))
                    ? mInk
                    : newInkId(targetPalette, usedInks);
          usedInks[mInk] = ink;
        }
      }
      o[x].setInk(ink);
      o[x].setTone(mTone);
    }
  }
}

void TRop::eraseColors(const TRasterCM32P &ras, const std::vector<int> *colorIds, bool eraseInks,
                       bool keepListed) {
  if (!ras || !colorIds) return;
  const auto listed = [colorIds](int id) {
    return std::find(colorIds->begin(), colorIds->end(), id) != colorIds->end();
  };
  for (int y = 0; y < ras->getLy(); ++y) {
    TPixelCM32 *p = ras->pixels(y);
    for (int x = 0; x < ras->getLx(); ++x) {
      if (eraseInks) {
        if (p[x].getTone() == 255 || listed(p[x].getInk()) == keepListed) continue;
        p[x].setInk(0);
        p[x].setTone(255);
      } else {
        if (p[x].getPaint() == 0 || listed(p[x].getPaint()) == keepListed) continue;
        p[x].setPaint(0);
      }
    }
  }
}

void TRop::overlayCmapped(const TRasterCM32P &out, const TRasterCM32P &up, const TPalette *,
                          const TPalette *, std::map<int, int> &usedColors) {
  if (!out || !up) return;
  const int lx = std::min(out->getLx(), up->getLx());
  const int ly = std::min(out->getLy(), up->getLy());
  for (int y = 0; y < ly; ++y) {
    TPixelCM32 *o       = out->pixels(y);
    const TPixelCM32 *u = up->pixels(y);
    for (int x = 0; x < lx; ++x) {
      const int paint = u[x].getPaint(), tone = u[x].getTone();
      if (paint != 0) {
        o[x].setPaint(paint);
        usedColors[paint] = paint;
      }
      if (tone < 255 && tone <= o[x].getTone()) {
        o[x].setInk(u[x].getInk());
        o[x].setTone(tone);
        usedColors[u[x].getInk()] = u[x].getInk();
      }
    }
  }
}
