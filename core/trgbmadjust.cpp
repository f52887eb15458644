#include "trgbmadjust.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One channel's map, on a 0..255 scale.
double mapValue(double v, int in0, int in1, int out0, int out1) {
  if (v <= in0) return out0;
  if (v >= in1) return out1;
  return out0 + (v - in0) * (out1 - out0) / double(in1 - in0);
}

// Tables for values 0..maxValue: the channel's own map, then the colour
// channels' common one (channels 1-3); the matte's alone (channel 4).
std::vector<std::vector<int>> tables(int maxValue, const int *in0, const int *in1,
                                     const int *out0, const int *out1) {
  std::vector<std::vector<int>> t(4, std::vector<int>(maxValue + 1));
  const double scale = maxValue / 255.0;
  for (int v = 0; v <= maxValue; ++v) {
    const double v8 = v / scale;
    for (int c = 1; c <= 3; ++c) {
      const double own = mapValue(v8, in0[c], in1[c], out0[c], out1[c]);
      t[c - 1][v] = int(std::lround(mapValue(own, in0[0], in1[0], out0[0], out1[0]) * scale));
    }
    t[3][v] = int(std::lround(mapValue(v8, in0[4], in1[4], out0[4], out1[4]) * scale));
  }
  return t;
}

template <class Pixel>
void adjustRgbm(const TRasterPT<Pixel> &out, const TRasterPT<Pixel> &in,
                const std::vector<std::vector<int>> &t, int maxValue) {
  for (int y = 0; y < in->getLy(); ++y) {
    const Pixel *src = in->pixels(y);
    Pixel *dst       = out->pixels(y);
    for (int x = 0; x < in->getLx(); ++x) {
      const Pixel p = src[x];
      const int m   = t[3][p.m];
      if (p.m == 0 || m == 0) {
        dst[x] = Pixel(0, 0, 0, m);
        continue;
      }
      if (p.m == maxValue && m == maxValue) {
        // Opaque before and after: straight values are the stored ones.
        dst[x] = Pixel(t[0][p.r], t[1][p.g], t[2][p.b], m);
        continue;
      }
      auto channel = [&](int value, const std::vector<int> &table) {
        const int straight = std::min(maxValue, int(std::lround(value * double(maxValue) / p.m)));
        return int(std::lround(table[straight] * double(m) / maxValue));
      };
      dst[x] = Pixel(channel(p.r, t[0]), channel(p.g, t[1]), channel(p.b, t[2]), m);
    }
  }
}

template <class Pixel>
void adjustGrey(const TRasterPT<Pixel> &out, const TRasterPT<Pixel> &in,
                const std::vector<std::vector<int>> &t) {
  // Grey is what the three colour tables agree on: take green's, the weightiest.
  for (int y = 0; y < in->getLy(); ++y)
    for (int x = 0; x < in->getLx(); ++x) out->pixels(y)[x].value = t[1][in->pixels(y)[x].value];
}

}  // namespace

void TRop::rgbmAdjust(const TRasterP &out, const TRasterP &in, const int *in0, const int *in1,
                      const int *out0, const int *out1) {
  if (!out || !in || out->getSize() != in->getSize() ||
      out->getPixelSize() != in->getPixelSize())
    return;
  in->lock();
  out->lock();
  if (TRaster32P in32 = in)
    adjustRgbm<TPixel32>(out, in32, tables(255, in0, in1, out0, out1), 255);
  else if (TRaster64P in64 = in)
    adjustRgbm<TPixel64>(out, in64, tables(65535, in0, in1, out0, out1), 65535);
  else if (TRasterGR8P gr8 = in)
    adjustGrey<TPixelGR8>(out, gr8, tables(255, in0, in1, out0, out1));
  else if (TRasterGR16P gr16 = in)
    adjustGrey<TPixelGR16>(out, gr16, tables(65535, in0, in1, out0, out1));
  out->unlock();
  in->unlock();
}
