#include "plasticskeletondeformation.h"

PlasticSkeletonDeformation::PlasticSkeletonDeformation() : m_skelIdsParam(new TDoubleParam(1)) {}

PlasticSkeletonDeformation::~PlasticSkeletonDeformation() = default;

PlasticSkeletonVertexDeformation &PlasticSkeletonDeformation::vertexDeformation(
    const QString &vertexName) {
  return m_vertexDeformations[vertexName];
}

const PlasticSkeletonVertexDeformation *PlasticSkeletonDeformation::findVertexDeformation(
    const QString &vertexName) const {
  auto it = m_vertexDeformations.find(vertexName);
  return it == m_vertexDeformations.end() ? nullptr : &it->second;
}

void PlasticSkeletonDeformation::deleteVertex(const QString &vertexName) {
  m_vertexDeformations.erase(vertexName);
}

bool PlasticSkeletonDeformation::isKeyframe(double frame) const {
  if (m_skelIdsParam->isKeyframe(frame)) return true;
  for (const auto &entry : m_vertexDeformations)
    if (entry.second.isKeyframe(frame)) return true;
  return false;
}

SkDKey PlasticSkeletonDeformation::getKeyframe(double frame) const {
  SkDKey key;
  key.m_skelIdKeyframe = m_skelIdsParam->getKeyframeAt(frame);
  for (const auto &entry : m_vertexDeformations)
    key.m_vertexKeyframes[entry.first] = entry.second.getKeyframe(frame);
  return key;
}

void PlasticSkeletonDeformation::setKeyframe(const SkDKey &key) {
  if (key.m_skelIdKeyframe.m_isKeyframe) m_skelIdsParam->setKeyframe(key.m_skelIdKeyframe);
  for (const auto &entry : key.m_vertexKeyframes)
    m_vertexDeformations[entry.first].setKeyframe(entry.second);
}

void PlasticSkeletonDeformation::deleteKeyframe(double frame) {
  m_skelIdsParam->deleteKeyframe(frame);
  for (auto &entry : m_vertexDeformations) entry.second.deleteKeyframe(frame);
}
