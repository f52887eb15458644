#include "tdoubleparam.h"

#include <algorithm>

TDoubleParam::TDoubleParam(double defaultValue) : m_defaultValue(defaultValue) {}

TDoubleParam::TDoubleParam(const TDoubleParam &src)
    : TParam(src), m_defaultValue(src.m_defaultValue), m_keyframes(src.m_keyframes) {}

TDoubleParam::~TDoubleParam() = default;

void TDoubleParam::copy(const TDoubleParam &src) {
  if (&src == this) return;
  m_defaultValue = src.m_defaultValue;
  m_keyframes    = src.m_keyframes;
}

bool TDoubleParam::isKeyframe(double frame) const {
  auto it = std::lower_bound(m_keyframes.begin(), m_keyframes.end(), TDoubleKeyframe(frame));
  return it != m_keyframes.end() && it->m_frame == frame;
}

TDoubleKeyframe TDoubleParam::getKeyframeAt(double frame) const {
  auto it = std::lower_bound(m_keyframes.begin(), m_keyframes.end(), TDoubleKeyframe(frame));
  if (it != m_keyframes.end() && it->m_frame == frame) return *it;
  return TDoubleKeyframe(frame, m_defaultValue);
}

void TDoubleParam::setKeyframe(const TDoubleKeyframe &keyframe) {
  auto it = std::lower_bound(m_keyframes.begin(), m_keyframes.end(), keyframe);
  if (it != m_keyframes.end() && it->m_frame == keyframe.m_frame)
    *it = keyframe;
  else
    it = m_keyframes.insert(it, keyframe);
  it->m_isKeyframe = true;
}

void TDoubleParam::deleteKeyframe(double frame) {
  auto it = std::lower_bound(m_keyframes.begin(), m_keyframes.end(), TDoubleKeyframe(frame));
  if (it != m_keyframes.end() && it->m_frame == frame) m_keyframes.erase(it);
}
