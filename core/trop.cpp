#include "trop.h"

#include "texception.h"
#include "tpalette.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
void overRow(PIXEL *o, const PIXEL *u, int count) {
  for (int x = 0; x < count; ++x) overPixel(o[x], u[x]);
}

#ifdef __SSE2__
// Four pixels at a time, the same sums as overPixel: (v * k + 127) / 255 is
// (t + (t >> 8)) >> 8 with t = v * k + 128 for every v * k up to 255 * 255,
// which 16 bits hold; the sum with up saturates at 255. A transparent up
// leaves out as it was, an opaque one (k = 0) gives itself.
inline void over4(__m128i *at, __m128i up) {
  static_assert(sizeof(TPixel32) == 4, "four bytes a pixel");
  const __m128i zero = _mm_setzero_si128(), alpha = _mm_set1_epi32(int(0xff000000u));
  const __m128i half = _mm_set1_epi16(128), full = _mm_set1_epi16(255);
  const __m128i clear = _mm_cmpeq_epi32(_mm_and_si128(up, alpha), zero);
  if (_mm_movemask_epi8(clear) == 0xffff) return;
  const __m128i out = _mm_loadu_si128(at);
  const auto blend = [&](__m128i up16, __m128i out16) {
    // The matte of each pixel in its four channels, then 255 less it.
    __m128i m = _mm_shufflelo_epi16(up16, _MM_SHUFFLE(3, 3, 3, 3));
    m         = _mm_shufflehi_epi16(m, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(out16, _mm_sub_epi16(full, m)), half);
    return _mm_add_epi16(up16, _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8));
  };
  const __m128i lo  = blend(_mm_unpacklo_epi8(up, zero), _mm_unpacklo_epi8(out, zero));
  const __m128i hi  = blend(_mm_unpackhi_epi8(up, zero), _mm_unpackhi_epi8(out, zero));
  const __m128i sum = _mm_packus_epi16(lo, hi);
  _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(clear, out), _mm_andnot_si128(clear, sum)));
}

template <>
void overRow<TPixel32>(TPixel32 *o, const TPixel32 *u, int count) {
  int x = 0;
  for (; x + 4 <= count; x += 4)
    over4(reinterpret_cast<__m128i *>(o + x),
          _mm_loadu_si128(reinterpret_cast<const __m128i *>(u + x)));
  for (; x < count; ++x) overPixel(o[x], u[x]);
}

// Four 8-bit pixels times factors in 255ths (16-bit lanes b, g, r, m twice),
// rounded as (v * f + 127) / 255 is.
inline __m128i scale4(__m128i up, __m128i lanes) {
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
  const auto times = [&](__m128i v16) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(v16, lanes), half);
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
  };
  return _mm_packus_epi16(times(_mm_unpacklo_epi8(up, zero)), times(_mm_unpackhi_epi8(up, zero)));
}

// a * b / 65535 rounded, in eight unsigned 16-bit lanes: the products are
// taken whole in 32 bits, (t + 32768 + ((t + 32768) >> 16)) >> 16 divides
// them exactly for every t up to 65535 * 65535, and the results are packed
// back through the signed range.
inline __m128i mulDiv65535(__m128i a, __m128i b) {
  const __m128i lo = _mm_mullo_epi16(a, b), hi = _mm_mulhi_epu16(a, b);
  const __m128i half = _mm_set1_epi32(32768);
  const auto divide = [&](__m128i t) {
    const __m128i h = _mm_add_epi32(t, half);
    return _mm_sub_epi32(_mm_srli_epi32(_mm_add_epi32(h, _mm_srli_epi32(h, 16)), 16), half);
  };
  const __m128i packed =
      _mm_packs_epi32(divide(_mm_unpacklo_epi16(lo, hi)), divide(_mm_unpackhi_epi16(lo, hi)));
  return _mm_xor_si128(packed, _mm_set1_epi16(short(0x8000)));
}

// Two 64-bit pixels over two of out, the same sums as overPixel: a clear up
// leaves its out pixel as it was.
inline void over2x64(TPixel64 *at, __m128i up) {
  static_assert(sizeof(TPixel64) == 8, "eight bytes a pixel");
  const __m128i zero = _mm_setzero_si128();
  __m128i m = _mm_shufflelo_epi16(up, _MM_SHUFFLE(3, 3, 3, 3));
  m         = _mm_shufflehi_epi16(m, _MM_SHUFFLE(3, 3, 3, 3));
  const __m128i clear = _mm_cmpeq_epi16(m, zero);
  if (_mm_movemask_epi8(clear) == 0xffff) return;
  __m128i *p        = reinterpret_cast<__m128i *>(at);
  const __m128i out = _mm_loadu_si128(p);
  const __m128i k   = _mm_xor_si128(m, _mm_set1_epi16(-1));
  const __m128i sum = _mm_adds_epu16(up, mulDiv65535(out, k));
  _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(clear, out), _mm_andnot_si128(clear, sum)));
}
#endif

inline TPixel64 widen(const TPixel32 &c) {
  return TPixel64(c.r * 257, c.g * 257, c.b * 257, c.m * 257);
}

inline TPixel32 narrow(const TPixel64 &c) {
  const auto n = [](int v) { return (v * 255 + 32767) / 65535; };
  return TPixel32(n(c.r), n(c.g), n(c.b), n(c.m));
}

// How a sampled 8-bit pixel is laid on out: plain, scaled, or widened to 16
// bits and scaled there. One of these is a template argument of the loops
// below, so the choice costs nothing per pixel.
struct LayPlain32 {
  typedef TPixel32 Out;
  void pixel(TPixel32 &o, const TPixel32 &u) const { overPixel(o, u); }
#ifdef __SSE2__
  void four(TPixel32 *o, __m128i u) const { over4(reinterpret_cast<__m128i *>(o), u); }
#endif
};

struct LayScaled32 {
  typedef TPixel32 Out;
  int r, g, b, m;  // 255ths
#ifdef __SSE2__
  __m128i lanes;
#endif
  explicit LayScaled32(const TRop::ColorScale &s)
      : r(int((s.r * 255 + 32767) / 65535))
      , g(int((s.g * 255 + 32767) / 65535))
      , b(int((s.b * 255 + 32767) / 65535))
      , m(int((s.m * 255 + 32767) / 65535)) {
#ifdef __SSE2__
    lanes = _mm_setr_epi16(short(b), short(g), short(r), short(m), short(b), short(g), short(r),
                           short(m));
#endif
  }
  TPixel32 scaled(const TPixel32 &u) const {
    return TPixel32((u.r * r + 127) / 255, (u.g * g + 127) / 255, (u.b * b + 127) / 255,
                    (u.m * m + 127) / 255);
  }
  void pixel(TPixel32 &o, const TPixel32 &u) const {
    if (u.m != 0) overPixel(o, scaled(u));
  }
#ifdef __SSE2__
  void four(TPixel32 *o, __m128i u) const {
    over4(reinterpret_cast<__m128i *>(o), scale4(u, lanes));
  }
#endif
};

struct LayWide64 {
  typedef TPixel64 Out;
  TRop::ColorScale s;
#ifdef __SSE2__
  __m128i lanes;
#endif
  explicit LayWide64(const TRop::ColorScale &scale) : s(scale) {
#ifdef __SSE2__
    lanes = _mm_setr_epi16(short(s.b), short(s.g), short(s.r), short(s.m), short(s.b),
                           short(s.g), short(s.r), short(s.m));
#endif
  }
  TPixel64 scaled(const TPixel64 &u) const {
    const auto t = [](unsigned v, unsigned f) {
      return int((quint64(v) * f + 32767) / 65535);
    };
    return TPixel64(t(u.r, s.r), t(u.g, s.g), t(u.b, s.b), t(u.m, s.m));
  }
  void pixel(TPixel64 &o, const TPixel32 &u) const {
    if (u.m != 0) overPixel(o, scaled(widen(u)));
  }
#ifdef __SSE2__
  void four(TPixel64 *o, __m128i u) const {
    const __m128i clear =
        _mm_cmpeq_epi32(_mm_and_si128(u, _mm_set1_epi32(int(0xff000000u))), _mm_setzero_si128());
    if (_mm_movemask_epi8(clear) == 0xffff) return;
    // Unpacking a byte with itself gives it times 257.
    over2x64(o, mulDiv65535(_mm_unpacklo_epi8(u, u), lanes));
    over2x64(o + 2, mulDiv65535(_mm_unpackhi_epi8(u, u), lanes));
  }
#endif
};

template <class Lay>
void layRow(typename Lay::Out *o, const TPixel32 *u, int count, const Lay &lay) {
  int x = 0;
#ifdef __SSE2__
  for (; x + 4 <= count; x += 4)
    lay.four(o + x, _mm_loadu_si128(reinterpret_cast<const __m128i *>(u + x)));
#endif
  for (; x < count; ++x) lay.pixel(o[x], u[x]);
}

template <class Lay>
void layPlain32(TRasterT<typename Lay::Out> &out, const TRaster32 &up, const TPoint &pos,
                const Lay &lay) {
  const TRect rect = TRect(pos, up.getSize()) * out.getBounds();
  if (rect.isEmpty()) return;
  for (int y = rect.y0; y <= rect.y1; ++y)
    layRow(out.pixels(y) + rect.x0, up.pixels(y - pos.y) + (rect.x0 - pos.x),
           rect.x1 - rect.x0 + 1, lay);
}

template <class PIXEL>
void overPlain(TRasterT<PIXEL> &out, TRasterT<PIXEL> &up, const TPoint &pos) {
  const TRect rect = TRect(pos, up.getSize()) * out.getBounds();
  if (rect.isEmpty()) return;
  for (int y = rect.y0; y <= rect.y1; ++y)
    overRow(out.pixels(y) + rect.x0, up.pixels(y - pos.y) + (rect.x0 - pos.x),
            rect.x1 - rect.x0 + 1);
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

// Bilinear sample of premultiplied 8-bit channels with fixed-point weights,
// as the form above: the renderer's inner loop.
inline TPixel32 bilinear32(const TRaster32 &up, const TPointD &p, bool &inside) {
  const int lx = up.getLx(), ly = up.getLy();
  inside = p.x >= 0 && p.y >= 0 && p.x < lx && p.y < ly;
  if (!inside) return TPixel32();
  const double fx = p.x - 0.5, fy = p.y - 0.5;
  const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  const int ax = int((fx - x0) * 256 + 0.5), ay = int((fy - y0) * 256 + 0.5);
  const int xa = std::max(x0, 0), xb = std::min(x0 + 1, lx - 1);
  const int ya = std::max(y0, 0), yb = std::min(y0 + 1, ly - 1);
  const TPixel32 *r0 = up.pixels(ya), *r1 = up.pixels(yb);
  const TPixel32 &a = r0[xa], &b = r0[xb], &c = r1[xa], &d = r1[xb];
  const int w00 = (256 - ax) * (256 - ay), w10 = ax * (256 - ay), w01 = (256 - ax) * ay,
            w11 = ax * ay;
  const auto mix = [&](int pa, int pb, int pc, int pd) {
    return (pa * w00 + pb * w10 + pc * w01 + pd * w11 + 32768) >> 16;
  };
  return TPixel32(mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b),
                  mix(a.m, b.m, c.m, d.m));
}

// As bilinear32, with the pixels on the raster's border weighed by how much
// of out's pixel the raster covers: its footprint in up reaches hx and hy
// from p. Edges of a moved, scaled or turned raster come out antialiased,
// and a raster on the pixel grid keeps its border pixels whole.
inline TPixel32 coveredBilinear32(const TRaster32 &up, const TPointD &p, double hx, double hy,
                                  bool &inside) {
  const int lx = up.getLx(), ly = up.getLy();
  inside = p.x > -hx && p.y > -hy && p.x < lx + hx && p.y < ly + hy;
  if (!inside) return TPixel32();
  const auto cover = [](double v, double h, int l) {
    if (v >= h && v <= l - h) return 1.0;
    return std::max(0.0, std::min(1.0, (v + h) / (2 * h))) *
           std::max(0.0, std::min(1.0, (l - v + h) / (2 * h)));
  };
  const double coverage = cover(p.x, hx, lx) * cover(p.y, hy, ly);
  if (coverage <= 0) {
    inside = false;
    return TPixel32();
  }
  const TPointD q(std::max(0.0, std::min(p.x, lx - 1e-9)),
                  std::max(0.0, std::min(p.y, ly - 1e-9)));
  TPixel32 c = bilinear32(up, q, inside);
  if (coverage < 1) {
    const int k = int(coverage * 256 + 0.5);
    c = TPixel32((c.r * k + 128) >> 8, (c.g * k + 128) >> 8, (c.b * k + 128) >> 8,
                 (c.m * k + 128) >> 8);
  }
  return c;
}

template <class PIXEL, class SAMPLE>
void overTransformed(TRasterT<PIXEL> &out, const TRasterT<PIXEL> &up, const Placement &p,
                     SAMPLE sample) {
  // Along a row the sample point moves by the back map's first column.
  const double stepX = p.back.a11, stepY = p.back.a21;
  for (int y = p.outRect.y0; y <= p.outRect.y1; ++y) {
    PIXEL *o  = out.pixels(y);
    TPointD q = p.back * TPointD(p.outRect.x0 + 0.5, y + 0.5);
    for (int x = p.outRect.x0; x <= p.outRect.x1; ++x, q.x += stepX, q.y += stepY) {
      bool inside   = false;
      const PIXEL u = sample(up, q, inside);
      if (inside) overPixel(o[x], u);
    }
  }
}

// Bilinear samples of up shifted by a fraction of a pixel laid over a row
// of out: every sample has the weights ax, ay (in 256ths), and out's k-th
// pixel mixes r[k], r[k + 1] and the same two a row (wrap) further.
template <class Lay>
void overShiftedRow(typename Lay::Out *o, const TPixel32 *r, int wrap, int count, int ax, int ay,
                    const Lay &lay) {
  const int w00 = (256 - ax) * (256 - ay), w10 = ax * (256 - ay), w01 = (256 - ax) * ay,
            w11 = ax * ay;
  int k = 0;
#ifdef __SSE2__
  // The same sums in two exact steps, as (256 - ay) * (a (256 - ax) + b ax)
  // + ay * (c (256 - ax) + d ax): the inner sums reach 255 * 256, which 16
  // unsigned bits hold, the outer ones are taken in 32 bits.
  const __m128i zero = _mm_setzero_si128(), alpha = _mm_set1_epi32(int(0xff000000u));
  const __m128i wx0 = _mm_set1_epi16(short(256 - ax)), wx1 = _mm_set1_epi16(short(ax));
  const __m128i wy0 = _mm_set1_epi16(short(256 - ay)), wy1 = _mm_set1_epi16(short(ay));
  const __m128i round = _mm_set1_epi32(32768);
  const auto mix = [&](__m128i a, __m128i b, __m128i c, __m128i d) {
    const __m128i h0 = _mm_add_epi16(_mm_mullo_epi16(a, wx0), _mm_mullo_epi16(b, wx1));
    const __m128i h1 = _mm_add_epi16(_mm_mullo_epi16(c, wx0), _mm_mullo_epi16(d, wx1));
    const __m128i l0 = _mm_mullo_epi16(h0, wy0), g0 = _mm_mulhi_epu16(h0, wy0);
    const __m128i l1 = _mm_mullo_epi16(h1, wy1), g1 = _mm_mulhi_epu16(h1, wy1);
    const __m128i lo = _mm_add_epi32(_mm_add_epi32(_mm_unpacklo_epi16(l0, g0),
                                                   _mm_unpacklo_epi16(l1, g1)), round);
    const __m128i hi = _mm_add_epi32(_mm_add_epi32(_mm_unpackhi_epi16(l0, g0),
                                                   _mm_unpackhi_epi16(l1, g1)), round);
    return _mm_packs_epi32(_mm_srli_epi32(lo, 16), _mm_srli_epi32(hi, 16));
  };
  for (; k + 4 <= count; k += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(r + k));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(r + k + 1));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(r + wrap + k));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(r + wrap + k + 1));
    const __m128i any = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(any, alpha), zero)) == 0xffff) continue;
    const __m128i lo = mix(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero),
                           _mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i hi = mix(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero),
                           _mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(d, zero));
    lay.four(o + k, _mm_packus_epi16(lo, hi));
  }
#endif
  for (; k < count; ++k) {
    const TPixel32 &a = r[k], &b = r[k + 1], &c = r[wrap + k], &d = r[wrap + k + 1];
    // Four clear neighbours mix to clear, four equal ones to themselves
    // (the weights sum to 65536): no sums for either.
    if ((a.m | b.m | c.m | d.m) == 0) continue;
    TPixel32 u = a;
    if (!(a == b && a == c && a == d)) {
      const auto mix = [&](int pa, int pb, int pc, int pd) {
        return (pa * w00 + pb * w10 + pc * w01 + pd * w11 + 32768) >> 16;
      };
      u = TPixel32(mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b),
                   mix(a.m, b.m, c.m, d.m));
    }
    lay.pixel(o[k], u);
  }
}

// The antialiased bilinear form for 32-bit pixels, on 16.16 fixed-point
// coordinates: samples whose four neighbours lie inside up take a path
// without tests, the rest go through coveredBilinear32.
template <class Lay>
void overCovered32(TRasterT<typename Lay::Out> &out, const TRaster32 &up, const Placement &p,
                   double hx, double hy, const Lay &lay) {
  const int lx = up.getLx(), ly = up.getLy();
  const int wrap = up.getWrap();
  // Every in-range sample is whole when an out pixel is no wider than one
  // of up's.
  const bool wholeInside = hx <= 0.5 && hy <= 0.5;
  const qint64 stepX = std::llround(p.back.a11 * 65536), stepY = std::llround(p.back.a21 * 65536);
  for (int y = p.outRect.y0; y <= p.outRect.y1; ++y) {
    typename Lay::Out *o = out.pixels(y);
    const TPointD q = p.back * TPointD(p.outRect.x0 + 0.5, y + 0.5);
    const double reach =
        std::max(std::abs(q.x), std::abs(q.y)) + (p.outRect.x1 - p.outRect.x0 + 1) * 2.0;
    if (!wholeInside || reach > 1e9) {
      TPointD r = q;
      for (int x = p.outRect.x0; x <= p.outRect.x1; ++x, r.x += p.back.a11, r.y += p.back.a21) {
        bool inside      = false;
        const TPixel32 u = coveredBilinear32(up, r, hx, hy, inside);
        if (inside) lay.pixel(o[x], u);
      }
      continue;
    }
    // The sample point less half a pixel: its floor is the cell's corner.
    qint64 fx = std::llround((q.x - 0.5) * 65536), fy = std::llround((q.y - 0.5) * 65536);
    // Shifted only: the samples whose four neighbours lie inside up are one
    // run, all with the same weights.
    int runFrom = p.outRect.x1 + 1, runTo = p.outRect.x1;
    if (stepX == 65536 && stepY == 0) {
      const int ix = int(fx >> 16), iy = int(fy >> 16), x0 = p.outRect.x0;
      const int from = std::max(x0, x0 - ix), to = std::min(p.outRect.x1, x0 + (lx - 2 - ix));
      if (unsigned(iy) < unsigned(ly - 1) && from <= to) runFrom = from, runTo = to;
    }
    for (int x = p.outRect.x0; x <= p.outRect.x1; ++x, fx += stepX, fy += stepY) {
      if (x == runFrom) {
        overShiftedRow(o + x, up.pixels(int(fy >> 16)) + int(fx >> 16), wrap, runTo - x + 1,
                       int((fx >> 8) & 255), int((fy >> 8) & 255), lay);
        fx += qint64(runTo - x) * 65536;
        x = runTo;
        continue;
      }
      const int ix = int(fx >> 16), iy = int(fy >> 16);
      if (unsigned(ix) < unsigned(lx - 1) && unsigned(iy) < unsigned(ly - 1)) {
        const int ax = int((fx >> 8) & 255), ay = int((fy >> 8) & 255);
        const TPixel32 *r0 = up.pixels(iy) + ix, *r1 = r0 + wrap;
        const TPixel32 &a = r0[0], &b = r0[1], &c = r1[0], &d = r1[1];
        // Four clear neighbours mix to clear, four equal ones to themselves
        // (the weights sum to 65536): no sums for either.
        if ((a.m | b.m | c.m | d.m) == 0) continue;
        TPixel32 u = a;
        if (!(a == b && a == c && a == d)) {
          const int w00 = (256 - ax) * (256 - ay), w10 = ax * (256 - ay),
                    w01 = (256 - ax) * ay, w11 = ax * ay;
          const auto mix = [&](int pa, int pb, int pc, int pd) {
            return (pa * w00 + pb * w10 + pc * w01 + pd * w11 + 32768) >> 16;
          };
          u = TPixel32(mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b),
                       mix(a.m, b.m, c.m, d.m));
        }
        lay.pixel(o[x], u);
        continue;
      }
      bool inside      = false;
      const TPixel32 u = coveredBilinear32(
          up, TPointD(fx / 65536.0 + 0.5, fy / 65536.0 + 0.5), hx, hy, inside);
      if (inside) lay.pixel(o[x], u);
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
      if constexpr (std::is_same<PIXEL, TPixel32>::value)
        overTransformed(out, up, p, bilinear32);
      else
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

namespace {

enum class Through { Nothing, Shift, Map };

// How up lies on out through aff: a whole-pixel shift (to shift), a map
// sampled over p's out pixels, or nothing to draw.
Through placeThrough(const TRasterP &out, const TRasterP &up, const TAffine &aff, TPoint &shift,
                     Placement &p) {
  const double tx = std::round(aff.a13), ty = std::round(aff.a23);
  const TAffine linear(aff.a11, aff.a12, 0, aff.a21, aff.a22, 0);
  if (linear.isIdentity(1e-9) && std::abs(aff.a13 - tx) < 1e-6 &&
      std::abs(aff.a23 - ty) < 1e-6 && std::abs(tx) < 1e9 && std::abs(ty) < 1e9) {
    shift = TPoint(int(tx), int(ty));
    return Through::Shift;
  }
  if (std::abs(aff.det()) < 1e-12) return Through::Nothing;
  // The out pixels the transformed raster touches; clamped before rounding
  // so that a huge map cannot overflow.
  const TRectD box = aff * TRectD(0, 0, up->getLx(), up->getLy());
  const double x0 = std::max(box.x0 - 1, -1.0), y0 = std::max(box.y0 - 1, -1.0);
  const double x1 = std::min(box.x1 + 1, out->getLx() + 1.0);
  const double y1 = std::min(box.y1 + 1, out->getLy() + 1.0);
  if (x0 >= x1 || y0 >= y1) return Through::Nothing;
  p.identity = false;
  p.outRect  = TRect(int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1)) - 1,
                     int(std::ceil(y1)) - 1) *
              out->getBounds();
  if (p.outRect.isEmpty()) return Through::Nothing;
  p.back = aff.inv();
  return Through::Map;
}

// The 8-bit up of a map laid through lay: antialiased bilinear, or nearest.
template <class Lay>
void layMapped32(TRasterT<typename Lay::Out> &out, const TRaster32 &up, const Placement &p,
                 TRop::ResampleFilterType filter, const Lay &lay) {
  if (filter != TRop::ClosestPixel) {
    // Half the extent of an out pixel seen in up, along each axis.
    const double hx = 0.5 * (std::abs(p.back.a11) + std::abs(p.back.a12));
    const double hy = 0.5 * (std::abs(p.back.a21) + std::abs(p.back.a22));
    overCovered32(out, up, p, hx, hy, lay);
    return;
  }
  const double stepX = p.back.a11, stepY = p.back.a21;
  for (int y = p.outRect.y0; y <= p.outRect.y1; ++y) {
    typename Lay::Out *o = out.pixels(y);
    TPointD q            = p.back * TPointD(p.outRect.x0 + 0.5, y + 0.5);
    for (int x = p.outRect.x0; x <= p.outRect.x1; ++x, q.x += stepX, q.y += stepY) {
      bool inside      = false;
      const TPixel32 u = nearest(up, q, inside);
      if (inside) lay.pixel(o[x], u);
    }
  }
}

// A 16-bit up, scaled at 16 bits, then laid as it is on a 64-bit out or
// rounded to 8 bits on a 32-bit one.
template <class OUT>
void layWide(TRasterT<OUT> &out, const TRaster64 &up, Through through, const TPoint &shift,
             const Placement &p, TRop::ResampleFilterType filter, const TRop::ColorScale &scale) {
  const LayWide64 scaler(scale);
  const bool identity = scale.isIdentity();
  const auto lay = [&](OUT &o, TPixel64 u) {
    if (u.m == 0) return;
    if (!identity) u = scaler.scaled(u);
    if constexpr (std::is_same<OUT, TPixel32>::value)
      overPixel(o, narrow(u));
    else
      overPixel(o, u);
  };
  if (through == Through::Shift) {
    const TRect rect = TRect(shift, up.getSize()) * out.getBounds();
    for (int y = rect.y0; y <= rect.y1; ++y) {
      OUT *o            = out.pixels(y);
      const TPixel64 *u = up.pixels(y - shift.y);
      for (int x = rect.x0; x <= rect.x1; ++x) lay(o[x], u[x - shift.x]);
    }
    return;
  }
  const double stepX = p.back.a11, stepY = p.back.a21;
  for (int y = p.outRect.y0; y <= p.outRect.y1; ++y) {
    OUT *o    = out.pixels(y);
    TPointD q = p.back * TPointD(p.outRect.x0 + 0.5, y + 0.5);
    for (int x = p.outRect.x0; x <= p.outRect.x1; ++x, q.x += stepX, q.y += stepY) {
      bool inside = false;
      const TPixel64 u =
          filter == TRop::ClosestPixel ? nearest(up, q, inside) : bilinear(up, q, inside);
      if (inside) lay(o[x], u);
    }
  }
}

}  // namespace

void TRop::over(const TRasterP &out, const TRasterP &up, const TAffine &aff,
                ResampleFilterType filter) {
  if (!out || !up || up->isEmpty()) return;
  TPoint shift;
  Placement p;
  switch (placeThrough(out, up, aff, shift, p)) {
  case Through::Nothing:
    return;
  case Through::Shift:
    over(out, up, shift);
    return;
  case Through::Map:
    break;
  }
  TRaster32P out32 = out, up32 = up;
  if (out32 && up32) {
    layMapped32(*out32, *up32, p, filter, LayPlain32());
    return;
  }
  withPixels(out, up, [&](auto &o, auto &u) { overAffine(o, u, p, filter); });
}

TRop::ColorScale TRop::ColorScale::fromFilter(const TPixel32 &filter, int opacity) {
  const unsigned op = unsigned(std::max(0, std::min(255, opacity)));
  const auto channel = [op](unsigned c) { return (c * op * 257 + 127) / 255; };
  ColorScale s;
  s.r = channel(filter.r);
  s.g = channel(filter.g);
  s.b = channel(filter.b);
  s.m = op * 257;
  return s;
}

void TRop::over(const TRasterP &out, const TRasterP &up, const TAffine &aff,
                ResampleFilterType filter, const ColorScale &scale) {
  if (!out || !up || up->isEmpty()) return;
  TRaster32P out32 = out, up32 = up;
  TRaster64P out64 = out, up64 = up;
  if ((!out32 && !out64) || (!up32 && !up64)) mismatch();
  if (out32 && up32 && scale.isIdentity()) {
    over(out, up, aff, filter);
    return;
  }
  TPoint shift;
  Placement p;
  const Through through = placeThrough(out, up, aff, shift, p);
  if (through == Through::Nothing) return;
  if (up64) {
    if (out32)
      layWide(*out32, *up64, through, shift, p, filter, scale);
    else
      layWide(*out64, *up64, through, shift, p, filter, scale);
    return;
  }
  const auto lay = [&](auto &o, const auto &layer) {
    if (through == Through::Shift)
      layPlain32(o, *up32, shift, layer);
    else
      layMapped32(o, *up32, p, filter, layer);
  };
  if (out32)
    lay(*out32, LayScaled32(scale));
  else
    lay(*out64, LayWide64(scale));
}

namespace {

template <class O, class M>
void matteRows(TRasterT<O> &out, const TRasterT<M> &mask, bool inverted) {
  const quint64 full = quint64(M::maxChannelValue);
  for (int y = 0; y < out.getLy(); ++y) {
    O *o       = out.pixels(y);
    const M *k = mask.pixels(y);
    for (int x = 0; x < out.getLx(); ++x) {
      const quint64 f = inverted ? full - k[x].m : k[x].m;
      if (f == full) continue;
      if (f == 0) {
        o[x] = O();
        continue;
      }
      O &q      = o[x];
      const auto t = [&](quint64 v) { return int((v * f + full / 2) / full); };
      q = O(t(q.r), t(q.g), t(q.b), t(q.m));
    }
  }
}

}  // namespace

void TRop::applyMatte(const TRasterP &out, const TRasterP &mask, bool inverted) {
  if (!out || !mask) return;
  if (out->getSize() != mask->getSize()) throw TRopException("applyMatte: the sizes differ");
  TRaster32P out32 = out, mask32 = mask;
  TRaster64P out64 = out, mask64 = mask;
  if ((!out32 && !out64) || (!mask32 && !mask64))
    throw TRopException("applyMatte: the rasters are not full colour");
  if (out32 && mask32)
    matteRows(*out32, *mask32, inverted);
  else if (out32)
    matteRows(*out32, *mask64, inverted);
  else if (mask32)
    matteRows(*out64, *mask32, inverted);
  else
    matteRows(*out64, *mask64, inverted);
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

// The sums of a block's channels are kept in 32 bits: 255 times the
// pixels of a block of 4096 x 4096 still fits.
const int MaxReduceFactor = 4096;

// Adds the channels of count 32-bit pixels into sum, four lanes in the
// order the channels lie in memory.
inline void addPixels32(std::uint32_t *sum, const TPixel32 *p, int count) {
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  __m128i acc        = _mm_loadu_si128(reinterpret_cast<const __m128i *>(sum));
  int i              = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
    // Pixels 0 + 2 and 1 + 3 in 16-bit lanes, then both into the sums.
    const __m128i pair =
        _mm_add_epi16(_mm_unpacklo_epi8(four, zero), _mm_unpackhi_epi8(four, zero));
    acc = _mm_add_epi32(acc, _mm_unpacklo_epi16(pair, zero));
    acc = _mm_add_epi32(acc, _mm_unpackhi_epi16(pair, zero));
  }
  for (; i < count; ++i) {
    int bits;
    std::memcpy(&bits, p + i, sizeof(bits));
    const __m128i one = _mm_cvtsi32_si128(bits);
    acc = _mm_add_epi32(acc, _mm_unpacklo_epi16(_mm_unpacklo_epi8(one, zero), zero));
  }
  _mm_storeu_si128(reinterpret_cast<__m128i *>(sum), acc);
#else
  for (int i = 0; i < count; ++i) {
    unsigned char bytes[4];
    std::memcpy(bytes, p + i, sizeof(bytes));
    for (int c = 0; c < 4; ++c) sum[c] += bytes[c];
  }
#endif
}

inline void averageInto(TPixel32 &out, const std::uint32_t *sum, std::uint32_t n) {
  unsigned char bytes[4];
  for (int c = 0; c < 4; ++c) bytes[c] = UCHAR((sum[c] + n / 2) / n);
  std::memcpy(&out, bytes, sizeof(bytes));
}

inline void averageInto(TPixelGR8 &out, const std::uint32_t *sum, std::uint32_t n) {
  out.value = UCHAR((sum[0] + n / 2) / n);
}

// One pass over in's rows: the pixels of each block of factor columns of a
// row are added into the sums of its out pixel (add(sum, pixels, count)),
// then each out row takes the averages.
template <class OUT, class IN, class ADD>
void reduceRows(TRasterT<OUT> &out, const TRasterT<IN> &in, int factor, ADD add) {
  const int n  = std::is_same<OUT, TPixel32>::value ? 4 : 1;
  const int lx = in.getLx(), ly = in.getLy();
  std::vector<std::uint32_t> sums(size_t(out.getLx()) * n);
  for (int oy = 0; oy < out.getLy(); ++oy) {
    std::fill(sums.begin(), sums.end(), 0u);
    const int y0 = oy * factor, y1 = std::min(ly, y0 + factor);
    for (int y = y0; y < y1; ++y) {
      const IN *row      = in.pixels(y);
      std::uint32_t *sum = sums.data();
      for (int x0 = 0; x0 < lx; x0 += factor, sum += n) add(sum, row + x0, std::min(factor, lx - x0));
    }
    OUT *o = out.pixels(oy);
    for (int ox = 0; ox < out.getLx(); ++ox) {
      const int columns = std::min(lx, (ox + 1) * factor) - ox * factor;
      averageInto(o[ox], sums.data() + size_t(ox) * n, std::uint32_t(columns * (y1 - y0)));
    }
  }
}

}  // namespace

TRasterP TRop::reduce(const TRasterP &in, int factor, const TPalette *palette) {
  if (!in || in->isEmpty() || factor < 1 || factor > MaxReduceFactor) return TRasterP();
  const int lx = (in->getLx() + factor - 1) / factor;
  const int ly = (in->getLy() + factor - 1) / factor;
  if (TRaster32P r = in) {
    TRaster32P out(lx, ly);
    reduceRows(*out, *r, factor, &addPixels32);
    return out;
  }
  if (TRasterGR8P r = in) {
    TRasterGR8P out(lx, ly);
    reduceRows(*out, *r, factor, [](std::uint32_t *sum, const TPixelGR8 *p, int count) {
      for (int i = 0; i < count; ++i) sum[0] += p[i].value;
    });
    return out;
  }
  if (TRasterCM32P r = in) {
    const std::vector<TPixel32> colors = styleColors(palette);
    TRaster32P out(lx, ly);
    reduceRows(*out, *r, factor,
               [&colors](std::uint32_t *sum, const TPixelCM32 *p, int count) {
                 // Bare paper (no paint, no ink tone), most of a drawing,
                 // adds nothing; it is passed over four pixels at a time.
                 const TUINT32 bareMask = TPixelCM32::PAINT_MASK | TPixelCM32::TONE_MASK;
                 int i                  = 0;
#ifdef __SSE2__
                 const __m128i mask = _mm_set1_epi32(int(bareMask));
                 const __m128i bare = _mm_set1_epi32(int(TPixelCM32::TONE_MASK));
                 for (; i + 4 <= count; i += 4) {
                   const __m128i four = _mm_and_si128(
                       _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i)), mask);
                   if (_mm_movemask_epi8(_mm_cmpeq_epi32(four, bare)) == 0xffff) continue;
                   for (int k = i; k < i + 4; ++k) {
                     if ((p[k].getValue() & bareMask) == TPixelCM32::TONE_MASK) continue;
                     const TPixel32 color = colorOf(p[k], colors);
                     addPixels32(sum, &color, 1);
                   }
                 }
#endif
                 for (; i < count; ++i) {
                   if ((p[i].getValue() & bareMask) == TPixelCM32::TONE_MASK) continue;
                   const TPixel32 color = colorOf(p[i], colors);
                   addPixels32(sum, &color, 1);
                 }
               });
    return out;
  }
  return TRasterP();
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
