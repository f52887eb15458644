#include "tdoublekeyframe.h"

TDoubleKeyframe::TDoubleKeyframe(double frame, double value)
    : m_type(Linear)
    , m_prevType(None)
    , m_frame(frame)
    , m_value(value)
    , m_isKeyframe(false)
    , m_step(1)
    , m_linkedHandles(true)
    , m_similarShapeOffset(0) {}

bool TDoubleKeyframe::isKeyframeBased(int type) {
  return type >= Constant && type <= Exponential;
}
