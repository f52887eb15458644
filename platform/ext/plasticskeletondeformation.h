#pragma once

// The animated deformation of a plastic skeleton, held by a stage object:
// one vertex deformation per named skeleton vertex, and the id of the
// skeleton in use, animated too.

#include "plasticskeletonvertexdeformation.h"
#include "tsmartpointer.h"

#include <QString>

#include <map>

// The deformation's keys at one frame.
class PlasticSkeletonDeformationKeyframe {
public:
  std::map<QString, PlasticSkeletonVertexDeformation::Keyframe> m_vertexKeyframes;
  TDoubleKeyframe m_skelIdKeyframe;
};

typedef PlasticSkeletonDeformationKeyframe SkDKey;

class PlasticSkeletonDeformation final : public TSmartObject {
  std::map<QString, PlasticSkeletonVertexDeformation> m_vertexDeformations;
  TDoubleParamP m_skelIdsParam;

public:
  PlasticSkeletonDeformation();
  ~PlasticSkeletonDeformation() override;

  PlasticSkeletonDeformation(const PlasticSkeletonDeformation &)            = delete;
  PlasticSkeletonDeformation &operator=(const PlasticSkeletonDeformation &) = delete;

  int vertexDeformationsCount() const { return int(m_vertexDeformations.size()); }
  // The vertex's deformation, added when missing.
  PlasticSkeletonVertexDeformation &vertexDeformation(const QString &vertexName);
  // Null when the vertex has none.
  const PlasticSkeletonVertexDeformation *findVertexDeformation(const QString &vertexName) const;
  void deleteVertex(const QString &vertexName);
  const TDoubleParamP &skeletonIdsParam() const { return m_skelIdsParam; }

  bool isKeyframe(double frame) const;
  SkDKey getKeyframe(double frame) const;
  // Vertices named by the key are added when missing.
  void setKeyframe(const SkDKey &key);
  void deleteKeyframe(double frame);
};

typedef TSmartPointerT<PlasticSkeletonDeformation> PlasticSkeletonDeformationP;
