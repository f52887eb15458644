#include "tstageobject.h"

TStageObject::TStageObject() = default;

TStageObject::~TStageObject() = default;

TStageObject::Keyframe TStageObject::getKeyframe(int frame) const {
  auto it = m_keyframes.find(frame);
  if (it != m_keyframes.end()) return it->second;
  Keyframe keyframe;
  for (TDoubleKeyframe &channel : keyframe.m_channels) channel.m_frame = frame;
  keyframe.m_skeletonKeyframe.m_skelIdKeyframe.m_frame = frame;
  return keyframe;
}

void TStageObject::setKeyframeWithoutUndo(int frame, const Keyframe &keyframe) {
  Keyframe &stored    = m_keyframes[frame] = keyframe;
  stored.m_isKeyframe = true;
  for (TDoubleKeyframe &channel : stored.m_channels) channel.m_frame = frame;
}
