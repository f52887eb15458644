#pragma once

// A seedable source of uniform pseudo-random numbers: the same seed gives the
// same sequence.

#include <cstdint>
#include <random>

class TRandom {
  std::mt19937 m_engine;

public:
  explicit TRandom(uint32_t seed = 0) : m_engine(seed) {}

  void reset(uint32_t seed) { m_engine.seed(seed); }
  // Uniform in 0 .. end - 1; end 0 stands for the whole 32-bit range.
  uint32_t getUInt(uint32_t end);
};
