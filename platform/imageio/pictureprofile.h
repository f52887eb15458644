#pragma once

// The colours of a picture as its file describes them (an ICC profile, or a
// PNG's gamma and chromaticities), brought to sRGB with lcms2. A picture that
// describes none is sRGB already and is left untouched.

#include <QByteArray>

#include <memory>

class QImage;

class PictureProfile {
public:
  PictureProfile() = default;

  // The embedded profile; null for none, for one that cannot be read, or one
  // of other colours than RGB or grey (CMYK and the like stay as they are).
  static PictureProfile fromIcc(const QByteArray &icc);
  // A PNG file's iCCP profile, else its gAMA and cHRM chunks; null where an
  // sRGB chunk says the colours are sRGB, or where nothing is said.
  static PictureProfile fromPng(const QByteArray &file);
  // A JPEG file's profile, kept in APP2 markers.
  static PictureProfile fromJpeg(const QByteArray &file);

  bool isNull() const { return !m_transform; }
  // The colours come as one grey value a pixel, else as red, green, blue.
  bool isGrey() const { return m_grey; }

  // count straight pixels of 1 (grey) or 3 floats to 3 floats of sRGB; out
  // may be beyond 0..1 where in is.
  void toSrgb(const float *in, float *out, int count) const;
  // A picture as Qt reads it, in sRGB: 8-bit straight ARGB or 16-bit
  // straight RGBA. Black-and-white pictures stay as they are.
  QImage toSrgb(const QImage &image) const;

private:
  std::shared_ptr<void> m_transform;
  bool m_grey = false;
};
