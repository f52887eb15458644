#include "plasticskeletonvertexdeformation.h"

PlasticSkeletonVertexDeformation::PlasticSkeletonVertexDeformation() {
  for (TDoubleParamP &param : m_params) param = new TDoubleParam();
}

bool PlasticSkeletonVertexDeformation::isKeyframe(double frame) const {
  for (const TDoubleParamP &param : m_params)
    if (param->isKeyframe(frame)) return true;
  return false;
}

PlasticSkeletonVertexDeformation::Keyframe PlasticSkeletonVertexDeformation::getKeyframe(
    double frame) const {
  Keyframe values;
  for (int p = 0; p < PARAMS_COUNT; ++p) values.m_keyframes[p] = m_params[p]->getKeyframeAt(frame);
  return values;
}

void PlasticSkeletonVertexDeformation::setKeyframe(const Keyframe &values) {
  for (int p = 0; p < PARAMS_COUNT; ++p)
    if (values.m_keyframes[p].m_isKeyframe) m_params[p]->setKeyframe(values.m_keyframes[p]);
}

void PlasticSkeletonVertexDeformation::deleteKeyframe(double frame) {
  for (TDoubleParamP &param : m_params) param->deleteKeyframe(frame);
}
