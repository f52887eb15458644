#pragma once

// The animated deformation of one skeleton vertex: angle, distance and
// stacking order, each an animatable double.

#include "tdoublekeyframe.h"
#include "tdoubleparam.h"

class PlasticSkeletonVertexDeformation {
public:
  enum Params { ANGLE = 0, DISTANCE, SO, PARAMS_COUNT };

  // The keyframes of the three parameters at one frame.
  struct Keyframe {
    TDoubleKeyframe m_keyframes[PARAMS_COUNT];
  };

  TDoubleParamP m_params[PARAMS_COUNT];

  PlasticSkeletonVertexDeformation();
  // A copy would share the parameters; deformations are built, not copied.
  PlasticSkeletonVertexDeformation(const PlasticSkeletonVertexDeformation &)            = delete;
  PlasticSkeletonVertexDeformation &operator=(const PlasticSkeletonVertexDeformation &) = delete;

  bool isKeyframe(double frame) const;
  // Every parameter's entry at the frame (non-keyframe entries included).
  Keyframe getKeyframe(double frame) const;
  // Sets only the entries marked as keyframes.
  void setKeyframe(const Keyframe &values);
  void deleteKeyframe(double frame);
};
