#include "trandom.h"

uint32_t TRandom::getUInt(uint32_t end) {
  const uint32_t last = end == 0 ? UINT32_MAX : end - 1;
  return std::uniform_int_distribution<uint32_t>(0, last)(m_engine);
}
