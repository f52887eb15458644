#pragma once

// Pixel types. Full-colour pixels are laid out blue, green, red, matte in
// memory, as camera frames and QImage's ARGB32 are on little-endian machines.

#include "tcommon.h"

class TPixelRGBM32 {
public:
  typedef UCHAR Channel;
  static const int maxChannelValue = 255;

  UCHAR b, g, r, m;

  // constexpr: the named colours are then constant-initialized, ready for
  // other files' static objects whatever the order of initialization.
  constexpr TPixelRGBM32() : b(0), g(0), r(0), m(0) {}
  constexpr TPixelRGBM32(int rr, int gg, int bb, int mm = maxChannelValue)
      : b(UCHAR(bb)), g(UCHAR(gg)), r(UCHAR(rr)), m(UCHAR(mm)) {}

  bool operator==(const TPixelRGBM32 &p) const {
    return r == p.r && g == p.g && b == p.b && m == p.m;
  }
  bool operator!=(const TPixelRGBM32 &p) const { return !(*this == p); }
  bool operator<(const TPixelRGBM32 &p) const {
    return toUInt() < p.toUInt();
  }
  TUINT32 toUInt() const {
    return (TUINT32(m) << 24) | (TUINT32(r) << 16) | (TUINT32(g) << 8) | TUINT32(b);
  }

  static const TPixelRGBM32 Red, Green, Blue, Yellow, Cyan, Magenta, White, Black,
      Transparent;
};
typedef TPixelRGBM32 TPixel32;
typedef TPixelRGBM32 TPixel;

class TPixelRGBM64 {
public:
  typedef USHORT Channel;
  static const int maxChannelValue = 65535;

  USHORT b, g, r, m;

  constexpr TPixelRGBM64() : b(0), g(0), r(0), m(0) {}
  constexpr TPixelRGBM64(int rr, int gg, int bb, int mm = maxChannelValue)
      : b(USHORT(bb)), g(USHORT(gg)), r(USHORT(rr)), m(USHORT(mm)) {}
  bool operator==(const TPixelRGBM64 &p) const {
    return r == p.r && g == p.g && b == p.b && m == p.m;
  }
  bool operator!=(const TPixelRGBM64 &p) const { return !(*this == p); }

  static const TPixelRGBM64 Red, Green, Blue, White, Black, Transparent;
};
typedef TPixelRGBM64 TPixel64;

class TPixelD {
public:
  double r, g, b, m;
  TPixelD() : r(0), g(0), b(0), m(0) {}
  TPixelD(double rr, double gg, double bb, double mm = 1.0) : r(rr), g(gg), b(bb), m(mm) {}
  bool operator==(const TPixelD &p) const {
    return r == p.r && g == p.g && b == p.b && m == p.m;
  }
  bool operator!=(const TPixelD &p) const { return !(*this == p); }
};

class TPixelGR8 {
public:
  typedef UCHAR Channel;
  static const int maxChannelValue = 255;
  UCHAR value;
  constexpr TPixelGR8(int v = 0) : value(UCHAR(v)) {}
  bool operator==(const TPixelGR8 &p) const { return value == p.value; }
  bool operator!=(const TPixelGR8 &p) const { return value != p.value; }
  static const TPixelGR8 White, Black;
};

class TPixelGR16 {
public:
  typedef USHORT Channel;
  static const int maxChannelValue = 65535;
  USHORT value;
  constexpr TPixelGR16(int v = 0) : value(USHORT(v)) {}
  bool operator==(const TPixelGR16 &p) const { return value == p.value; }
  bool operator!=(const TPixelGR16 &p) const { return value != p.value; }
  static const TPixelGR16 White, Black;
};

// A colour-mapped pixel: ink style (12 bits), paint style (12 bits) and tone
// (8 bits, 255 = pure paint, 0 = pure ink) packed in one word.
class TPixelCM32 {
  TUINT32 m_value;

public:
  enum : TUINT32 {
    TONE_BITS = 8, PAINT_BITS = 12, INK_BITS = 12,
    TONE_MASK = 0xff, PAINT_SHIFT = 8, PAINT_MASK = 0xfff00, INK_SHIFT = 20,
    INK_MASK = 0xfff00000
  };
  static int getMaxTone() { return 255; }

  TPixelCM32() : m_value(255) {}
  explicit TPixelCM32(TUINT32 v) : m_value(v) {}
  TPixelCM32(int ink, int paint, int tone)
      : m_value((TUINT32(ink) << INK_SHIFT) | (TUINT32(paint) << PAINT_SHIFT) |
                TUINT32(tone & 0xff)) {}

  int getInk() const { return int(m_value >> INK_SHIFT); }
  int getPaint() const { return int((m_value & PAINT_MASK) >> PAINT_SHIFT); }
  int getTone() const { return int(m_value & TONE_MASK); }
  TUINT32 getValue() const { return m_value; }

  void setInk(int ink) { m_value = (m_value & ~TUINT32(INK_MASK)) | (TUINT32(ink) << INK_SHIFT); }
  void setPaint(int paint) {
    m_value = (m_value & ~TUINT32(PAINT_MASK)) | ((TUINT32(paint) << PAINT_SHIFT) & PAINT_MASK);
  }
  void setTone(int tone) { m_value = (m_value & ~TUINT32(TONE_MASK)) | TUINT32(tone & 0xff); }

  bool isPurePaint() const { return getTone() == 255; }
  bool isPureInk() const { return getTone() == 0; }

  bool operator==(const TPixelCM32 &p) const { return m_value == p.m_value; }
  bool operator!=(const TPixelCM32 &p) const { return m_value != p.m_value; }
};

// Colour conversions; hue in degrees, the other channels in [0, 1] unless a
// maximum is given.
void rgb2hsv(int dstHsv[3], const TPixel32 &srcRgb, int maxHsv = 255);
void hsv2rgb(TPixel32 &dstRgb, int srcHsv[3], int maxHsv = 255);
void rgb2hls(double r, double g, double b, double *h, double *l, double *s);
void hls2rgb(double h, double l, double s, double *r, double *g, double *b);

TPixelD toPixelD(const TPixel32 &p);
TPixelD toPixelD(const TPixel64 &p);
TPixel32 toPixel32(const TPixelD &p);
TPixel32 toPixel32(const TPixel64 &p);
TPixel64 toPixel64(const TPixel32 &p);
