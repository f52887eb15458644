#pragma once

// The two fxs handed to the movie renderer for one frame (B is the second
// field or eye, empty when unused).

#include "trasterfx.h"

class TFxPair {
public:
  // Declared A then B: members die in reverse order, so B is released first.
  TRasterFxP m_frameA;
  TRasterFxP m_frameB;

  TFxPair() = default;
  TFxPair(const TRasterFxP &frameA, const TRasterFxP &frameB)
      : m_frameA(frameA), m_frameB(frameB) {}
};
