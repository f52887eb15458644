#pragma once

// Reading and writing single samples and header fields from bytes. Tracks
// keep their samples little-endian, interleaved, in the layout of the WAV
// data chunk, so readers, writers and the audio output copy them as they are.

#include "tcommon.h"
#include "tsoundtrackformat.h"

#include <cmath>
#include <cstring>

namespace TSoundSample {

inline TUINT32 readLE16(const UCHAR *p) { return TUINT32(p[0]) | (TUINT32(p[1]) << 8); }
inline TUINT32 readLE32(const UCHAR *p) {
  return TUINT32(p[0]) | (TUINT32(p[1]) << 8) | (TUINT32(p[2]) << 16) | (TUINT32(p[3]) << 24);
}
inline TUINT32 readBE16(const UCHAR *p) { return (TUINT32(p[0]) << 8) | TUINT32(p[1]); }
inline TUINT32 readBE32(const UCHAR *p) {
  return (TUINT32(p[0]) << 24) | (TUINT32(p[1]) << 16) | (TUINT32(p[2]) << 8) | TUINT32(p[3]);
}

inline void writeLE16(UCHAR *p, TUINT32 v) {
  p[0] = UCHAR(v);
  p[1] = UCHAR(v >> 8);
}
inline void writeLE32(UCHAR *p, TUINT32 v) {
  p[0] = UCHAR(v);
  p[1] = UCHAR(v >> 8);
  p[2] = UCHAR(v >> 16);
  p[3] = UCHAR(v >> 24);
}
inline void writeBE16(UCHAR *p, TUINT32 v) {
  p[0] = UCHAR(v >> 8);
  p[1] = UCHAR(v);
}
inline void writeBE32(UCHAR *p, TUINT32 v) {
  p[0] = UCHAR(v >> 24);
  p[1] = UCHAR(v >> 16);
  p[2] = UCHAR(v >> 8);
  p[3] = UCHAR(v);
}

// One channel sample of the track layout as a value in [-1, 1].
inline double decode(const UCHAR *p, const TSoundTrackFormat &f) {
  switch (f.m_bitPerSample) {
  case 8:
    return f.m_signedSample ? double(int8_t(p[0])) / 128.0 : (double(p[0]) - 128.0) / 128.0;
  case 16:
    return double(int16_t(readLE16(p))) / 32768.0;
  case 24: {
    TINT32 v = TINT32(TUINT32(p[0]) << 8 | TUINT32(p[1]) << 16 | TUINT32(p[2]) << 24) >> 8;
    return double(v) / 8388608.0;
  }
  case 32:
    if (f.m_floatSample) {
      const TUINT32 bits = readLE32(p);
      float v;
      std::memcpy(&v, &bits, 4);
      if (!std::isfinite(v)) return 0.0;
      return v < -1.0f ? -1.0 : (v > 1.0f ? 1.0 : double(v));
    }
    return double(TINT32(readLE32(p))) / 2147483648.0;
  }
  return 0.0;
}

inline TINT64 quantize(double v, double scale, TINT64 lo, TINT64 hi) {
  const double x = std::round(v * scale);
  if (!(x > double(lo))) return lo;  // also catches NaN
  if (x >= double(hi)) return hi;
  return TINT64(x);
}

// Writes a value in [-1, 1] (clipped) as one channel sample of the layout.
inline void encode(UCHAR *p, const TSoundTrackFormat &f, double v) {
  switch (f.m_bitPerSample) {
  case 8: {
    const TINT64 x = quantize(v, 128.0, -128, 127);
    p[0]           = f.m_signedSample ? UCHAR(int8_t(x)) : UCHAR(x + 128);
    break;
  }
  case 16:
    writeLE16(p, TUINT32(quantize(v, 32768.0, -32768, 32767)));
    break;
  case 24: {
    const TUINT32 x = TUINT32(quantize(v, 8388608.0, -8388608, 8388607));
    p[0]            = UCHAR(x);
    p[1]            = UCHAR(x >> 8);
    p[2]            = UCHAR(x >> 16);
    break;
  }
  case 32:
    if (f.m_floatSample) {
      float x = std::isfinite(v) ? float(v < -1.0 ? -1.0 : (v > 1.0 ? 1.0 : v)) : 0.0f;
      TUINT32 bits;
      std::memcpy(&bits, &x, 4);
      writeLE32(p, bits);
    } else
      writeLE32(p, TUINT32(quantize(v, 2147483648.0, -2147483647LL - 1, 2147483647LL)));
    break;
  }
}

}  // namespace TSoundSample
