#pragma once

// An animatable double: a default value and keyframes in ascending frame
// order. Values between keyframes are computed by the full parameter model.

#include "tdoublekeyframe.h"
#include "tparam.h"

#include <vector>

class TDoubleParam final : public TParam {
  double m_defaultValue;
  std::vector<TDoubleKeyframe> m_keyframes;

public:
  explicit TDoubleParam(double defaultValue = 0);
  TDoubleParam(const TDoubleParam &src);
  ~TDoubleParam() override;

  // Takes the other parameter's default value and keyframes (not its name).
  void copy(const TDoubleParam &src);

  double getDefaultValue() const { return m_defaultValue; }
  void setDefaultValue(double value) { m_defaultValue = value; }

  bool hasKeyframes() const override { return !m_keyframes.empty(); }
  int getKeyframeCount() const { return int(m_keyframes.size()); }
  // Throws std::out_of_range for an index that is not a keyframe's.
  const TDoubleKeyframe &getKeyframe(int index) const { return m_keyframes.at(index); }
  double keyframeIndexToFrame(int index) const { return getKeyframe(index).m_frame; }
  bool isKeyframe(double frame) const;
  // The keyframe at the frame; elsewhere a non-keyframe entry holding the
  // default value.
  TDoubleKeyframe getKeyframeAt(double frame) const;

  // Adds the keyframe, or replaces the one at the same frame; the stored
  // entry is marked as a keyframe.
  void setKeyframe(const TDoubleKeyframe &keyframe);
  void deleteKeyframe(double frame);
};

class TDoubleParamP final : public TDerivedSmartPointerT<TDoubleParam, TParam> {
public:
  TDoubleParamP() = default;
  TDoubleParamP(TDoubleParam *param) : DerivedSmartPointer(param) {}
  TDoubleParamP(const TParamP &param) : DerivedSmartPointer(param) {}
};
