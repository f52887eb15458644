#include "trop.h"

#include "texception.h"
#include "tpalette.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

inline bool isBlank(const TPixelCM32 &p) { return p.getPaint() == 0 && p.getTone() == 255; }

inline void overPixel(TPixel32 &out, const TPixel32 &up) {
  if (up.m == 255) {
    out = up;
    return;
  }
  if (up.m == 0) return;
  const int k = 255 - up.m;
  out.r       = UCHAR(std::min(255, up.r + (out.r * k + 127) / 255));
  out.g       = UCHAR(std::min(255, up.g + (out.g * k + 127) / 255));
  out.b       = UCHAR(std::min(255, up.b + (out.b * k + 127) / 255));
  out.m       = UCHAR(std::min(255, up.m + (out.m * k + 127) / 255));
}

inline void overPixel(TPixel64 &out, const TPixel64 &up) {
  if (up.m == 65535) {
    out = up;
    return;
  }
  if (up.m == 0) return;
  const int k = 65535 - up.m;
  out.r       = USHORT(std::min(65535, up.r + int((qint64(out.r) * k + 32767) / 65535)));
  out.g       = USHORT(std::min(65535, up.g + int((qint64(out.g) * k + 32767) / 65535)));
  out.b       = USHORT(std::min(65535, up.b + int((qint64(out.b) * k + 32767) / 65535)));
  out.m       = USHORT(std::min(65535, up.m + int((qint64(out.m) * k + 32767) / 65535)));
}

inline void overPixel(TPixelCM32 &out, const TPixelCM32 &up) {
  if (isBlank(up)) return;
  TPixelCM32 result = out;
  if (up.getTone() < 255 && up.getTone() <= out.getTone()) {
    result.setInk(up.getInk());
    result.setTone(up.getTone());
  }
  if (up.getPaint() != 0) result.setPaint(up.getPaint());
  out = result;
}

inline void overPixel(TPixelGR8 &out, const TPixelGR8 &up) { out = up; }
inline void overPixel(TPixelGR16 &out, const TPixelGR16 &up) { out = up; }

inline TPixel32 premultiplied(const TPixel32 &c) {
  return TPixel32((c.r * c.m + 127) / 255, (c.g * c.m + 127) / 255, (c.b * c.m + 127) / 255, c.m);
}

inline TPixel64 to64(const TPixel32 &c) {
  return TPixel64(c.r * 257, c.g * 257, c.b * 257, c.m * 257);
}

// Premultiplied colours of every style of the palette, by id.
std::vector<TPixel32> styleColors(const TPalette *palette) {
  std::vector<TPixel32> colors;
  if (!palette) return colors;
  colors.resize(size_t(palette->getStyleCount()), TPixel32::Transparent);
  for (int id = 1; id < palette->getStyleCount(); ++id)
    if (const TColorStyle *style = palette->getStyle(id))
      colors[size_t(id)] = premultiplied(style->getMainColor());
  return colors;
}

inline TPixel32 colorOf(const TPixelCM32 &p, const std::vector<TPixel32> &colors) {
  const auto color = [&](int id) {
    return id > 0 && id < int(colors.size()) ? colors[size_t(id)] : TPixel32::Transparent;
  };
  const TPixel32 paint = color(p.getPaint());
  const int tone       = p.getTone();
  if (tone == 255) return paint;
  const TPixel32 ink = color(p.getInk());
  if (tone == 0) return ink;
  const auto mix = [tone](int i, int q) { return (i * (255 - tone) + q * tone + 127) / 255; };
  return TPixel32(mix(ink.r, paint.r), mix(ink.g, paint.g), mix(ink.b, paint.b),
                  mix(ink.m, paint.m));
}

// The out pixels the transformed up covers, and the map from their centres
// back into up's coordinates.
struct Placement {
  TRect outRect;  // in out's pixels, clipped
  TAffine back;   // out point -> up point
  bool identity;
};

Placement place(const TRasterP &out, const TRasterP &up, const TPoint &pos, const TAffine &aff) {
  Placement p;
  const TAffine linear(aff.a11, aff.a12, 0, aff.a21, aff.a22, 0);
  p.identity = linear.isIdentity();
  const TRectD box = linear * TRectD(0, 0, up->getLx(), up->getLy());
  TRect target;
  if (p.identity)
    target = TRect(pos, up->getSize());
  else {
    target = TRect(pos.x, pos.y, pos.x + int(std::ceil(box.getLx() - 1e-9)) - 1,
                   pos.y + int(std::ceil(box.getLy() - 1e-9)) - 1);
  }
  p.outRect = target * out->getBounds();
  // q = pos + linear * u - box.p00, so u = linear^-1 (q - pos + box.p00).
  p.back = linear.inv() * TTranslation(box.x0 - pos.x, box.y0 - pos.y);
  return p;
}

template <class PIXEL>
void overPlain(TRasterT<PIXEL> &out, TRasterT<PIXEL> &up, const TPoint &pos) {
  const TRect rect = TRect(pos, up.getSize()) * out.getBounds();
  if (rect.isEmpty()) return;
  for (int y = rect.y0; y <= rect.y1; ++y) {
    PIXEL *o       = out.pixels(y) + rect.x0;
    const PIXEL *u = up.pixels(y - pos.y) + (rect.x0 - pos.x);
    for (int x = rect.x0; x <= rect.x1; ++x, ++o, ++u) overPixel(*o, *u);
  }
}

template <class PIXEL>
PIXEL nearest(const TRasterT<PIXEL> &up, const TPointD &p, bool &inside) {
  const int x = int(std::floor(p.x)), y = int(std::floor(p.y));
  inside = x >= 0 && y >= 0 && x < up.getLx() && y < up.getLy();
  return inside ? up.pixels(y)[x] : PIXEL();
}

// Bilinear sample of premultiplied channels around p (pixel centres at
// half units); points outside the raster give nothing, neighbours past its
// edge repeat the edge.
template <class PIXEL>
PIXEL bilinear(const TRasterT<PIXEL> &up, const TPointD &p, bool &inside) {
  inside = p.x >= 0 && p.y >= 0 && p.x < up.getLx() && p.y < up.getLy();
  if (!inside) return PIXEL();
  const double fx = p.x - 0.5, fy = p.y - 0.5;
  const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  const double ax = fx - x0, ay = fy - y0;
  double acc[4]   = {0, 0, 0, 0};
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      const int x    = std::max(0, std::min(x0 + i, up.getLx() - 1));
      const int y    = std::max(0, std::min(y0 + j, up.getLy() - 1));
      const double w = (i ? ax : 1 - ax) * (j ? ay : 1 - ay);
      const PIXEL &q = up.pixels(y)[x];
      acc[0] += w * q.r;
      acc[1] += w * q.g;
      acc[2] += w * q.b;
      acc[3] += w * q.m;
    }
  return PIXEL(int(acc[0] + 0.5), int(acc[1] + 0.5), int(acc[2] + 0.5), int(acc[3] + 0.5));
}

template <class PIXEL, class SAMPLE>
void overTransformed(TRasterT<PIXEL> &out, const TRasterT<PIXEL> &up, const Placement &p,
                     SAMPLE sample) {
  for (int y = p.outRect.y0; y <= p.outRect.y1; ++y) {
    PIXEL *o = out.pixels(y);
    for (int x = p.outRect.x0; x <= p.outRect.x1; ++x) {
      bool inside   = false;
      const PIXEL u = sample(up, p.back * TPointD(x + 0.5, y + 0.5), inside);
      if (inside) overPixel(o[x], u);
    }
  }
}

// Full-colour pixels are blended by the filter; the others take the
// nearest pixel.
template <class PIXEL>
void overAffine(TRasterT<PIXEL> &out, const TRasterT<PIXEL> &up, const Placement &p,
                TRop::ResampleFilterType filter) {
  constexpr bool blends =
      std::is_same<PIXEL, TPixel32>::value || std::is_same<PIXEL, TPixel64>::value;
  if constexpr (blends)
    if (filter != TRop::ClosestPixel) {
      overTransformed(out, up, p, bilinear<PIXEL>);
      return;
    }
  overTransformed(out, up, p, nearest<PIXEL>);
}

template <class OUT>
void overThroughPalette(TRasterT<OUT> &out, const TRasterCM32 &up, const Placement &p,
                        const TPoint &pos, const std::vector<TPixel32> &colors,
                        OUT (*toOut)(const TPixel32 &)) {
  for (int y = p.outRect.y0; y <= p.outRect.y1; ++y) {
    OUT *o = out.pixels(y);
    for (int x = p.outRect.x0; x <= p.outRect.x1; ++x) {
      bool inside      = true;
      TPixelCM32 pixel = p.identity ? up.pixels(y - pos.y)[x - pos.x]
                                    : nearest(up, p.back * TPointD(x + 0.5, y + 0.5), inside);
      if (inside) overPixel(o[x], toOut(colorOf(pixel, colors)));
    }
  }
}

TPixel32 same32(const TPixel32 &c) { return c; }
TPixel64 wide64(const TPixel32 &c) { return to64(c); }

[[noreturn]] void mismatch() { throw TRopException("over: the rasters hold different pixels"); }

}  // namespace

namespace {

// Calls f with the two rasters as the pixel type they both hold; throws when
// they differ.
template <class F>
void withPixels(const TRasterP &out, const TRasterP &up, F f) {
  const auto as = [&](auto typed) {
    using P = decltype(typed);
    P o = out, u = up;
    if (!o) return false;
    if (!u) mismatch();
    f(*o, *u);
    return true;
  };
  if (!as(TRaster32P()) && !as(TRasterCM32P()) && !as(TRaster64P()) && !as(TRasterGR8P()) &&
      !as(TRasterGR16P()))
    mismatch();
}

}  // namespace

void TRop::over(const TRasterP &out, const TRasterP &up, const TPoint &pos) {
  if (!out || !up) return;
  withPixels(out, up, [&](auto &o, auto &u) { overPlain(o, u, pos); });
}

void TRop::over(const TRasterP &out, const TRasterP &up, const TPoint &pos, const TAffine &aff,
                ResampleFilterType filter) {
  if (!out || !up || up->isEmpty()) return;
  const Placement p = place(out, up, pos, aff);
  if (p.identity) {
    over(out, up, pos);
    return;
  }
  if (p.outRect.isEmpty() || std::abs(aff.det()) < 1e-12) return;
  withPixels(out, up, [&](auto &o, auto &u) { overAffine(o, u, p, filter); });
}

void TRop::over(const TRasterP &out, const TRasterCM32P &up, const TPalette *palette,
                const TPoint &pos, const TAffine &aff) {
  if (!out || !up || up->isEmpty()) return;
  const Placement p = place(out, up, pos, aff);
  if (p.outRect.isEmpty() || (!p.identity && std::abs(aff.det()) < 1e-12)) return;
  const std::vector<TPixel32> colors = styleColors(palette);
  if (TRaster32P o = out)
    overThroughPalette(*o, *up, p, pos, colors, &same32);
  else if (TRaster64P o = out)
    overThroughPalette(*o, *up, p, pos, colors, &wide64);
  else
    mismatch();
}

void TRop::convert(const TRaster32P &out, const TRasterCM32P &in, const TPalette *palette) {
  if (!out || !in) return;
  if (out->getSize() != in->getSize()) throw TRopException("convert: the sizes differ");
  const std::vector<TPixel32> colors = styleColors(palette);
  for (int y = 0; y < in->getLy(); ++y) {
    const TPixelCM32 *i = in->pixels(y);
    TPixel32 *o         = out->pixels(y);
    for (int x = 0; x < in->getLx(); ++x) o[x] = colorOf(i[x], colors);
  }
}

namespace {

template <class PIXEL, class FULL>
TRect boundsOf(const TRasterT<PIXEL> &ras, FULL holds) {
  int x0 = ras.getLx(), y0 = ras.getLy(), x1 = -1, y1 = -1;
  for (int y = 0; y < ras.getLy(); ++y) {
    const PIXEL *row = ras.pixels(y);
    for (int x = 0; x < ras.getLx(); ++x)
      if (holds(row[x])) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  }
  return x1 < 0 ? TRect() : TRect(x0, y0, x1, y1);
}

}  // namespace

void TRop::computeBBox(const TRasterP &raster, TRect &bbox) {
  bbox = TRect();
  if (!raster) return;
  if (TRaster32P r = raster)
    bbox = boundsOf(*r, [](const TPixel32 &p) { return p.m != 0; });
  else if (TRasterCM32P r = raster)
    bbox = boundsOf(*r, [](const TPixelCM32 &p) { return !isBlank(p); });
  else if (TRaster64P r = raster)
    bbox = boundsOf(*r, [](const TPixel64 &p) { return p.m != 0; });
  else
    bbox = raster->getBounds();
}
