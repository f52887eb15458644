#pragma once

// An object of the stage (column, pegbar, camera, table) that can be placed
// and animated. This skeleton keeps whole-object keyframes by frame.

#include "plasticskeletondeformation.h"
#include "tdoublekeyframe.h"
#include "tsmartpointer.h"

#include <map>

class TStageObject final : public TSmartObject {
public:
  enum Channel {
    T_Angle        = 0,
    T_X            = 1,
    T_Y            = 2,
    T_Z            = 3,
    T_SO           = 4,
    T_ScaleX       = 5,
    T_ScaleY       = 6,
    T_Scale        = 7,
    T_Path         = 8,
    T_ShearX       = 9,
    T_ShearY       = 10,
    T_ChannelCount = 11
  };

  // The object's keys at one frame: one per channel plus the skeleton keys.
  struct Keyframe {
    TDoubleKeyframe m_channels[T_ChannelCount];
    PlasticSkeletonDeformationKeyframe m_skeletonKeyframe;
    bool m_isKeyframe = false;
    double m_easeIn   = 0;
    double m_easeOut  = 0;
  };

  typedef std::map<int, Keyframe> KeyframeMap;

private:
  KeyframeMap m_keyframes;

public:
  TStageObject();
  ~TStageObject() override;

  bool isKeyframe(int frame) const { return m_keyframes.count(frame) > 0; }
  // The keyframe at the frame; elsewhere a record whose channels sit at that
  // frame and are not keyframes.
  Keyframe getKeyframe(int frame) const;
  void setKeyframeWithoutUndo(int frame, const Keyframe &keyframe);
  void removeKeyframeWithoutUndo(int frame) { m_keyframes.erase(frame); }
  // In ascending frame order.
  void getKeyframes(KeyframeMap &keyframes) const { keyframes = m_keyframes; }
};
