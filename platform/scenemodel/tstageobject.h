#pragma once

// An object of the stage (column, pegbar, camera, table) that can be placed
// and animated. Each channel is an animatable double; a keyframe of the
// object at a row is the set of its channel keyframes there, with the
// object's eases and skeleton keys.

#include "plasticskeletondeformation.h"
#include "tcamera.h"
#include "tdoublekeyframe.h"
#include "tdoubleparam.h"
#include "tconst.h"
#include "tgeometry.h"
#include "tgroupstack.h"
#include "tpinnedrangeset.h"
#include "tsmartpointer.h"
#include "tstageobjectid.h"

#include <QStack>

#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TExpressionGrammar;
class TStageObjectTree;
class TStageObjectSpline;
class TStageObjectParams;

class TStageObject final : public TSmartObject {
  friend class TStageObjectTree;  // sets m_tree when the object enters or leaves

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

  // The name of a channel in scene files, and its value before any key.
  static const char *channelName(int channel);
  static double channelDefault(int channel);
  // The measure its values are kept in: lengths in inches, scales as ratios;
  // empty for the channels shown as plain numbers.
  static const char *channelMeasureName(int channel);

  // The object's keys at one frame: one per channel plus the skeleton keys.
  struct Keyframe {
    TDoubleKeyframe m_channels[T_ChannelCount];
    PlasticSkeletonDeformationKeyframe m_skeletonKeyframe;
    bool m_isKeyframe = false;
    double m_easeIn   = 0;  // in rows
    double m_easeOut  = 0;
  };

  typedef std::map<int, Keyframe> KeyframeMap;

private:
  TStageObjectTree *m_tree = nullptr;
  TStageObjectId m_id;
  std::string m_name;
  TStageObject *m_parent = nullptr;
  std::list<TStageObject *> m_children;
  std::string m_handle       = "B";
  std::string m_parentHandle = "B";

  TDoubleParamP m_channels[T_ChannelCount];
  TPointD m_center;  // inches, in the object's frame
  TPointD m_offset;  // inches
  double m_noScaleZ   = 0;
  bool m_cycleEnabled = false;
  std::map<int, std::pair<double, double>> m_eases;  // row -> (ease in, ease out)

  std::unique_ptr<TCamera> m_camera;  // camera objects only
  TStageObjectSpline *m_spline = nullptr;  // one reference
  PlasticSkeletonDeformationP m_skeletonDeformation;
  TPinnedRangeSet m_pinnedRangeSet;  // rows where the skeleton is pinned to this object
  TGroupStack m_groups;
  TPointD m_dagNodePos = TConst::nowhere;

public:
  // A free object: no tree, no id.
  TStageObject();
  TStageObject(TStageObjectTree *tree, const TStageObjectId &id);
  ~TStageObject() override;

  TStageObject(const TStageObject &)            = delete;
  TStageObject &operator=(const TStageObject &) = delete;

  TStageObjectTree *getTree() const { return m_tree; }
  TStageObjectId getId() const { return m_id; }
  // The tree renumbers column objects when columns move; a camera id gives
  // the object a camera.
  void setId(const TStageObjectId &id);

  // The name of its own, or the id's default ("Table", "Camera1", "Peg1",
  // "Col1").
  std::string getName() const;
  void setName(const std::string &name) { m_name = name; }
  bool hasSpecifiedName() const { return !m_name.empty(); }
  // The name, with the column number after a column's own name.
  std::string getFullName() const;

  // Parent links go through the tree, which makes a missing parent. A link
  // that would close a loop, or to itself, is refused.
  TStageObjectId getParent() const;
  bool setParent(const TStageObjectId &parentId);
  void detachFromParent();
  std::list<TStageObject *> getChildren() const { return m_children; }
  // True when the object is this one's parent, its parent's parent, ...
  bool isAncestor(const TStageObject *object) const;
  std::string getHandle() const { return m_handle; }
  void setHandle(const std::string &handle) { m_handle = handle; }
  std::string getParentHandle() const { return m_parentHandle; }
  void setParentHandle(const std::string &handle) { m_parentHandle = handle; }

  TDoubleParam *getParam(Channel channel) const;
  // Every channel resolves the names of its expressions with the grammar
  // (its tree's, given when the object is made or enters a tree).
  void setGrammar(const TExpressionGrammar *grammar);
  // The channel's value at a frame, the cycle applied.
  double getParamValue(Channel channel, double frame) const;

  // The centre is the pivot of rotation, scale and shear; the offset moves
  // the object without moving its keys. Both in inches.
  TPointD getCenter(double frame) const;
  // Moves the pivot keeping the object where it is at that frame.
  void setCenter(double frame, const TPointD &center);
  // The form the keyframe commands call: the pivot becomes center; with
  // keepPlacement the offset takes up the move from oldCenter.
  void setCenter(double frame, const TPointD &center, const TPointD &oldCenter,
                 bool keepPlacement);
  TPointD getOffset() const { return m_offset; }
  void setOffset(const TPointD &offset) { m_offset = offset; }
  void getCenterAndOffset(TPointD &center, TPointD &offset) const;
  void setCenterAndOffset(const TPointD &center, const TPointD &offset);

  bool isKeyframe(int frame) const;
  // Every channel keyed.
  bool isFullKeyframe(int frame) const;
  // The keyframe at the frame; elsewhere a record whose channels sit at that
  // frame with the values there and are not keyframes.
  Keyframe getKeyframe(int frame) const;
  // The frame's keys become the record's: its keyed channels are keyed,
  // the others are not. A record with no keyed channel keys every channel
  // with its values.
  void setKeyframeWithoutUndo(int frame, const Keyframe &keyframe);
  // Keys every channel at the frame with its present value.
  void setKeyframeWithoutUndo(int frame);
  void removeKeyframeWithoutUndo(int frame);
  // False, changing nothing, when the source is not a key, the destination
  // is below 0 or holds another key.
  bool moveKeyframe(int dst, int src);
  // Moves the keys at the rows by delta. Refused (false, nothing changed)
  // when a key would land below row 0 or on a key that does not move; also
  // false when none of the rows is a key.
  bool moveKeyframes(const std::set<int> &rows, int delta);
  // Moves every key at or after the frame by delta without taking the keys
  // apart. Refused (false, nothing changed) when a key would land below
  // row 0 or on or before a key that stays, and for skeleton keys.
  bool shiftKeyframesFrom(int frame, int delta);
  // In ascending frame order.
  void getKeyframes(KeyframeMap &keyframes) const;
  // The rows of the keys alone, cheaper than the keys themselves.
  std::set<int> getKeyframeRows() const;
  // First and last key rows; false (0, -1) when there is none.
  bool getKeyframeRange(int &r0, int &r1) const;
  // The keys around row (r0 <= row < r1) with the ease out of r0 and the
  // ease in of r1; false when row is not inside such a span.
  bool getKeyframeSpan(int row, int &r0, double &ease0, int &r1, double &ease1) const;
  // The nearest key rows before and after row; -1 when none.
  int getPrevKeyframe(int row) const;
  int getNextKeyframe(int row) const;
  // The key row nearest to a frame, -1 when there is none.
  int getClosestKeyframe(double frame) const;
  // Call after editing the channels directly: drops eases of rows that are
  // no longer keys.
  void updateKeyframes();

  // Every key of the object as it stands, with the eases, the cycle, the
  // centre and the offset; a drag that starts over from its snapshot at each
  // step puts it back whole instead of key by key. Skeleton keys are not
  // kept: an object with a skeleton deformation has to go key by key.
  struct KeySnapshot {
    std::vector<TDoubleKeyframe> m_channels[T_ChannelCount];
    std::map<int, std::pair<double, double>> m_eases;
    bool m_cycleEnabled = false;
    TPointD m_center, m_offset;
  };
  bool hasSkeletonDeformation() const { return bool(m_skeletonDeformation); }
  void getKeySnapshot(KeySnapshot &snapshot) const;
  void setKeySnapshot(const KeySnapshot &snapshot);

  // With the cycle on, the motion from the first key to the last repeats
  // after the last.
  bool isCycleEnabled() const { return m_cycleEnabled; }
  void enableCycle(bool on) { m_cycleEnabled = on; }

  // Stage placement at a frame: the parent's placement times the object's
  // own translation, rotation, shear and scale about its centre.
  TAffine getPlacement(double frame) const;
  TAffine getLocalPlacement(double frame) const;
  // Depth, added along the parent chain, and the object's own stacking order.
  double getZ(double frame) const;
  double getSO(double frame) const;
  double getNoScaleZ() const { return m_noScaleZ; }
  void setNoScaleZ(double z) { m_noScaleZ = z; }
  double getGlobalNoScaleZ() const;
  // How an object at objectZ looks through a camera at cameraZ: scaled
  // about the camera's centre by the ratio of distances. False when the
  // object is at or behind the camera.
  static bool perspective(TAffine &out, const TAffine &cameraAff, double cameraZ,
                          const TAffine &objectAff, double objectZ, double objectNoScaleZ);
  static TAffine perspective(const TAffine &cameraAff, double cameraZ, const TAffine &objectAff,
                             double objectZ, double objectNoScaleZ);

  // Null unless the object is a camera.
  TCamera *getCamera() { return m_camera.get(); }
  const TCamera *getCamera() const { return m_camera.get(); }

  TStageObjectSpline *getSpline() const { return m_spline; }
  // Holds a reference to the spline; the tree learns of it.
  void setSpline(TStageObjectSpline *spline);

  PlasticSkeletonDeformationP getPlasticSkeletonDeformation() const {
    return m_skeletonDeformation;
  }
  void setPlasticSkeletonDeformation(const PlasticSkeletonDeformationP &sd) {
    m_skeletonDeformation = sd;
  }

  // The groups of the stage schematic the object is in.
  TGroupStack &groups() { return m_groups; }
  const TGroupStack &groups() const { return m_groups; }
  bool isGrouped() const { return m_groups.isGrouped(); }
  QStack<int> getGroupIdStack() const { return m_groups.getGroupIdStack(); }
  QStack<std::wstring> getGroupNameStack() const { return m_groups.getGroupNameStack(); }
  int getGroupId() const { return m_groups.getGroupId(); }
  std::wstring getGroupName(bool fromEditor) const { return m_groups.getGroupName(fromEditor); }
  void setGroupId(int groupId) { m_groups.setGroupId(groupId); }
  void setGroupName(const std::wstring &name) { m_groups.setGroupName(name); }
  int getEditingGroupId() const { return m_groups.getEditingGroupId(); }
  void editGroup() { m_groups.editGroup(); }
  void closeEditingGroup(int groupId) { m_groups.closeEditingGroup(groupId); }
  void removeFromAllGroup() { m_groups.removeFromAllGroup(); }

  // The node's place in the stage schematic; TConst::nowhere when it has none.
  const TPointD &getDagNodePos() const { return m_dagNodePos; }
  void setDagNodePos(const TPointD &pos) { m_dagNodePos = pos; }

  // A new copy of what the object is (channels cloned); the caller owns it.
  TStageObjectParams *getParams() const;
  // Takes the given state, the parent link included when the object is in
  // a tree; with doParametersClone the channels are copied, otherwise shared.
  void assignParams(const TStageObjectParams *src, bool doParametersClone = true);

  TPinnedRangeSet *getPinnedRangeSet() { return &m_pinnedRangeSet; }
  const TPinnedRangeSet *getPinnedRangeSet() const { return &m_pinnedRangeSet; }

  // No placement is cached; kept for callers that invalidate after edits.
  void invalidate() {}

private:
  void removeChild(TStageObject *child) { m_children.remove(child); }
  // The frame the channels are read at, the cycle applied.
  double cycledFrame(double frame) const;
  void setChannelKey(Channel channel, int frame, TDoubleKeyframe key, const Keyframe &record);
};

typedef TSmartPointerT<TStageObject> TStageObjectP;

// A snapshot of a stage object's state, to copy it into another object.
class TStageObjectParams {
public:
  TStageObjectId m_id;
  TStageObjectId m_parentId;
  std::string m_name;
  std::string m_handle       = "B";
  std::string m_parentHandle = "B";
  TDoubleParamP m_channels[TStageObject::T_ChannelCount];
  TPointD m_center, m_offset;
  double m_noScaleZ   = 0;
  bool m_cycleEnabled = false;
  std::map<int, std::pair<double, double>> m_eases;
  TStageObjectSpline *m_spline = nullptr;  // not counted
  PlasticSkeletonDeformationP m_skeletonDeformation;
  bool m_hasCamera = false;
  TCamera m_camera;
};
