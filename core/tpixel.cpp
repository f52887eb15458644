#include "tpixel.h"

#include <algorithm>
#include <cmath>

const TPixelRGBM32 TPixelRGBM32::Red(255, 0, 0);
const TPixelRGBM32 TPixelRGBM32::Green(0, 255, 0);
const TPixelRGBM32 TPixelRGBM32::Blue(0, 0, 255);
const TPixelRGBM32 TPixelRGBM32::Yellow(255, 255, 0);
const TPixelRGBM32 TPixelRGBM32::Cyan(0, 255, 255);
const TPixelRGBM32 TPixelRGBM32::Magenta(255, 0, 255);
const TPixelRGBM32 TPixelRGBM32::White(255, 255, 255);
const TPixelRGBM32 TPixelRGBM32::Black(0, 0, 0);
const TPixelRGBM32 TPixelRGBM32::Transparent(0, 0, 0, 0);

const TPixelRGBM64 TPixelRGBM64::Red(65535, 0, 0);
const TPixelRGBM64 TPixelRGBM64::Green(0, 65535, 0);
const TPixelRGBM64 TPixelRGBM64::Blue(0, 0, 65535);
const TPixelRGBM64 TPixelRGBM64::White(65535, 65535, 65535);
const TPixelRGBM64 TPixelRGBM64::Black(0, 0, 0);
const TPixelRGBM64 TPixelRGBM64::Transparent(0, 0, 0, 0);

const TPixelGR8 TPixelGR8::White(255);
const TPixelGR8 TPixelGR8::Black(0);
const TPixelGR16 TPixelGR16::White(65535);
const TPixelGR16 TPixelGR16::Black(0);

void rgb2hsv(int dstHsv[3], const TPixel32 &src, int maxHsv) {
  double r = src.r / 255.0, g = src.g / 255.0, b = src.b / 255.0;
  double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  double h = 0, s = mx == 0 ? 0 : d / mx, v = mx;
  if (d > 0) {
    if (mx == r) h = 60 * std::fmod((g - b) / d, 6.0);
    else if (mx == g) h = 60 * ((b - r) / d + 2);
    else h = 60 * ((r - g) / d + 4);
    if (h < 0) h += 360;
  }
  dstHsv[0] = int(std::lround(h));
  dstHsv[1] = int(std::lround(s * maxHsv));
  dstHsv[2] = int(std::lround(v * maxHsv));
}

void hsv2rgb(TPixel32 &dst, int srcHsv[3], int maxHsv) {
  double h = std::fmod(double(srcHsv[0]), 360.0), s = double(srcHsv[1]) / maxHsv,
         v = double(srcHsv[2]) / maxHsv;
  if (h < 0) h += 360;
  double c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.0, 2.0) - 1)), m = v - c;
  double r = 0, g = 0, b = 0;
  switch (int(h / 60) % 6) {
  case 0: r = c, g = x; break;
  case 1: r = x, g = c; break;
  case 2: g = c, b = x; break;
  case 3: g = x, b = c; break;
  case 4: r = x, b = c; break;
  default: r = c, b = x; break;
  }
  dst.r = UCHAR(std::lround((r + m) * 255));
  dst.g = UCHAR(std::lround((g + m) * 255));
  dst.b = UCHAR(std::lround((b + m) * 255));
  dst.m = 255;
}

void rgb2hls(double r, double g, double b, double *h, double *l, double *s) {
  double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  *l = (mx + mn) / 2;
  if (d == 0) {
    *h = 0, *s = 0;
    return;
  }
  *s = *l <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
  double hh;
  if (mx == r) hh = (g - b) / d;
  else if (mx == g) hh = 2 + (b - r) / d;
  else hh = 4 + (r - g) / d;
  hh *= 60;
  if (hh < 0) hh += 360;
  *h = hh;
}

static double hueChannel(double n1, double n2, double h) {
  h = std::fmod(h, 360.0);
  if (h < 0) h += 360;
  if (h < 60) return n1 + (n2 - n1) * h / 60;
  if (h < 180) return n2;
  if (h < 240) return n1 + (n2 - n1) * (240 - h) / 60;
  return n1;
}

void hls2rgb(double h, double l, double s, double *r, double *g, double *b) {
  if (s == 0) {
    *r = *g = *b = l;
    return;
  }
  double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s, m1 = 2 * l - m2;
  *r = hueChannel(m1, m2, h + 120);
  *g = hueChannel(m1, m2, h);
  *b = hueChannel(m1, m2, h - 120);
}

TPixelD toPixelD(const TPixel32 &p) {
  return TPixelD(p.r / 255.0, p.g / 255.0, p.b / 255.0, p.m / 255.0);
}
TPixelD toPixelD(const TPixel64 &p) {
  return TPixelD(p.r / 65535.0, p.g / 65535.0, p.b / 65535.0, p.m / 65535.0);
}
static int to8(double v) { return int(std::lround(std::min(1.0, std::max(0.0, v)) * 255)); }
TPixel32 toPixel32(const TPixelD &p) { return TPixel32(to8(p.r), to8(p.g), to8(p.b), to8(p.m)); }
TPixel32 toPixel32(const TPixel64 &p) {
  return TPixel32(p.r >> 8, p.g >> 8, p.b >> 8, p.m >> 8);
}
TPixel64 toPixel64(const TPixel32 &p) {
  return TPixel64(p.r * 257, p.g * 257, p.b * 257, p.m * 257);
}
