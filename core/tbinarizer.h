#pragma once

// Turns a 32-bit raster into two levels: ink (opaque black) where the pixel,
// laid on white paper, is darker than the middle; paper elsewhere, which is
// opaque white, or transparent with the alpha option.

#include "traster.h"

class TBinarizer {
  bool m_alphaEnabled = false;

public:
  void enableAlpha(bool enabled) { m_alphaEnabled = enabled; }
  bool isAlphaEnabled() const { return m_alphaEnabled; }

  // In place; other pixel kinds are left alone.
  void process(const TRaster32P &ras) const;
};
