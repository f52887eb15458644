#include "xsheetcmd.h"

// Interpolation, speed and ease of a keyframe segment: the segment of the
// current object that holds the current frame. The keys change first; the
// record added afterwards takes the new keys as its redo state.

#include "cellcommandcontext.h"
#include "commandmanager.h"
#include "plasticskeletondeformation.h"
#include "plasticskeletonvertexdeformation.h"
#include "tapp.h"
#include "tdoublekeyframe.h"
#include "tframehandle.h"
#include "tgeometry.h"
#include "tobjecthandle.h"
#include "tscenehandle.h"
#include "tstageobject.h"
#include "tstageobjectid.h"
#include "tundo.h"
#include "txsheet.h"
#include "txsheethandle.h"

#include <QObject>
#include <QString>

namespace {

void keySegmentNotify() {
  setSceneDirty();
  app()->getCurrentObject()->notifyObjectIdChanged(false);
}

// The current object and its segment around the current frame; null when
// there is no object.
struct KeySegment {
  TStageObject *m_object = nullptr;
  TStageObjectId m_id;
  int m_r0 = 0, m_r1 = 0;
  double m_ease0 = 0, m_ease1 = 0;
  bool m_inside  = false;

  KeySegment() {
    TApp *app    = TApp::instance();
    TXsheet *xsh = app->getCurrentXsheet()->getXsheet();
    m_id         = app->getCurrentObject()->getObjectId();
    if (!xsh || m_id == TStageObjectId::NoneId) return;
    m_object = xsh->getStageObject(m_id);
    if (!m_object) return;
    m_inside = m_object->getKeyframeSpan(app->getCurrentFrame()->getFrame(), m_r0, m_ease0, m_r1, m_ease1);
  }

  // Two distinct keys of the object: a segment no command can create keys in.
  bool hasKeys() const {
    return m_object && m_r0 < m_r1 && m_object->isKeyframe(m_r0) && m_object->isKeyframe(m_r1);
  }
};

void keySegmentSetType(TDoubleKeyframe &first, TDoubleKeyframe &second, TDoubleKeyframe::Type type,
                       double speedOut, double speedIn) {
  first.m_type      = type;
  first.m_speedOut  = TPointD(speedOut, 0);
  second.m_prevType = type;
  second.m_speedIn  = TPointD(speedIn, 0);
}

}  // namespace

class KeyFrameHandleCommandUndo final : public TUndo {
  TStageObjectId m_objId;
  int m_rowFirst, m_rowSecond;
  TStageObject::Keyframe m_oldKeyframeFirst, m_oldKeyframeSecond;
  TStageObject::Keyframe m_newKeyframeFirst, m_newKeyframeSecond;

  static TStageObject *object(const TStageObjectId &id) {
    TXsheet *xsh = TApp::instance()->getCurrentXsheet()->getXsheet();
    return xsh ? xsh->getStageObject(id) : nullptr;
  }
  void write(const TStageObject::Keyframe &first, const TStageObject::Keyframe &second) const {
    if (TStageObject *obj = object(m_objId)) {
      obj->setKeyframeWithoutUndo(m_rowFirst, first);
      obj->setKeyframeWithoutUndo(m_rowSecond, second);
    }
    keySegmentNotify();
  }

public:
  KeyFrameHandleCommandUndo(const TStageObjectId &id, int r0, int r1)
      : m_objId(id), m_rowFirst(r0), m_rowSecond(r1) {
    TStageObject *obj   = object(id);
    m_oldKeyframeFirst  = obj->getKeyframe(r0);
    m_oldKeyframeSecond = obj->getKeyframe(r1);
  }

  void onAdd() override {
    TStageObject *obj   = object(m_objId);
    m_newKeyframeFirst  = obj->getKeyframe(m_rowFirst);
    m_newKeyframeSecond = obj->getKeyframe(m_rowSecond);
  }
  void undo() const override { write(m_oldKeyframeFirst, m_oldKeyframeSecond); }
  void redo() const override { write(m_newKeyframeFirst, m_newKeyframeSecond); }
  int getSize() const override { return int(sizeof(*this)); }
  QString getHistoryString() override {
    return QObject::tr("Set Keyframe : %1").arg(QString::fromStdString(m_objId.toString()));
  }
  int getHistoryType() override { return HistoryType::Xsheet; }
};

namespace {

// Writes the changed keys, then records them as one step.
void keySegmentCommit(const KeySegment &segment, KeyFrameHandleCommandUndo *undo,
                      const TStageObject::Keyframe &k0, const TStageObject::Keyframe &k1,
                      bool updateKeyframes) {
  segment.m_object->setKeyframeWithoutUndo(segment.m_r0, k0);
  segment.m_object->setKeyframeWithoutUndo(segment.m_r1, k1);
  if (updateKeyframes) segment.m_object->updateKeyframes();
  TUndoManager::manager()->add(undo);
  keySegmentNotify();
}

// The commands that only move ease values share their run; edit returns
// false when there is nothing to change.
template <class Edit>
void keySegmentEditEases(Edit edit) {
  KeySegment segment;
  if (!segment.hasKeys()) return;
  TStageObject::Keyframe k0 = segment.m_object->getKeyframe(segment.m_r0);
  TStageObject::Keyframe k1 = segment.m_object->getKeyframe(segment.m_r1);
  if (!edit(segment, k0, k1)) return;
  keySegmentCommit(segment, new KeyFrameHandleCommandUndo(segment.m_id, segment.m_r0, segment.m_r1),
                   k0, k1, false);
}

double keySegmentLength(const KeySegment &segment) {
  return segment.m_r1 > segment.m_r0 ? double(segment.m_r1 - segment.m_r0) : 0.0;
}

}  // namespace

class SetInterpolation final : public MenuItemHandler {
  TDoubleKeyframe::Type m_type;

public:
  SetInterpolation(CommandId id, TDoubleKeyframe::Type type) : MenuItemHandler(id), m_type(type) {}

  void execute() override {
    KeySegment segment;
    // Outside any segment there are no two keys to join: nothing to set.
    if (!segment.m_inside || !segment.hasKeys()) return;
    KeyFrameHandleCommandUndo *undo = new KeyFrameHandleCommandUndo(segment.m_id, segment.m_r0, segment.m_r1);
    TStageObject::Keyframe k0 = segment.m_object->getKeyframe(segment.m_r0);
    TStageObject::Keyframe k1 = segment.m_object->getKeyframe(segment.m_r1);

    double so = 0, si = 0;
    if (m_type == TDoubleKeyframe::SpeedInOut || m_type == TDoubleKeyframe::EaseInOut ||
        m_type == TDoubleKeyframe::EaseInOutPercentage) {
      so = segment.m_ease0;
      si = segment.m_ease1;
      // No eases of its own: handles a third of the segment long.
      if (so == -1 && si == -1) {
        so = double(segment.m_r1 - segment.m_r0) / 3;
        si = -so;
      }
    }
    for (int c = 0; c < TStageObject::T_ChannelCount; ++c)
      keySegmentSetType(k0.m_channels[c], k1.m_channels[c], m_type, so, si);

    auto &vertices0 = k0.m_skeletonKeyframe.m_vertexKeyframes;
    auto &vertices1 = k1.m_skeletonKeyframe.m_vertexKeyframes;
    for (auto v0 = vertices0.begin(), v1 = vertices1.begin(); v0 != vertices0.end() && v1 != vertices1.end();
         ++v0, ++v1)
      for (int p = 0; p < PlasticSkeletonVertexDeformation::PARAMS_COUNT; ++p)
        keySegmentSetType(v0->second.m_keyframes[p], v1->second.m_keyframes[p], m_type, so, si);

    keySegmentCommit(segment, undo, k0, k1, true);
  }
};

class ResetArrowCommand final : public MenuItemHandler {
public:
  ResetArrowCommand() : MenuItemHandler("MI_ResetInterpolation") {}
  void execute() override {
    keySegmentEditEases([](const KeySegment &, TStageObject::Keyframe &k0, TStageObject::Keyframe &k1) {
      for (double *ease : {&k0.m_easeOut, &k0.m_easeIn, &k1.m_easeOut, &k1.m_easeIn})
        if (*ease != 0) *ease = 1;
      return true;
    });
  }
};

class SetConstantSpeedCommand final : public MenuItemHandler {
public:
  SetConstantSpeedCommand() : MenuItemHandler("MI_SetConstantSpeed") {}
  void execute() override {
    keySegmentEditEases([](const KeySegment &, TStageObject::Keyframe &k0, TStageObject::Keyframe &k1) {
      k0.m_easeOut = 0;
      k1.m_easeIn  = 0;
      return true;
    });
  }
};

class SetAccelerationCommand final : public MenuItemHandler {
public:
  SetAccelerationCommand() : MenuItemHandler("MI_SetAcceleration") {}
  void execute() override {
    keySegmentEditEases([](const KeySegment &segment, TStageObject::Keyframe &k0, TStageObject::Keyframe &k1) {
      const double d = keySegmentLength(segment);
      if (k0.m_easeOut == d) return false;
      k0.m_easeOut = d;
      k1.m_easeIn  = 0;
      return true;
    });
  }
};

class SetDecelerationCommand final : public MenuItemHandler {
public:
  SetDecelerationCommand() : MenuItemHandler("MI_SetDeceleration") {}
  void execute() override {
    keySegmentEditEases([](const KeySegment &segment, TStageObject::Keyframe &k0, TStageObject::Keyframe &k1) {
      const double d = keySegmentLength(segment);
      if (k1.m_easeIn == d) return false;
      k1.m_easeIn  = d;
      k0.m_easeOut = 0;
      return true;
    });
  }
};

void XshCmd::installKeySegmentCommands() {
  // Made once: later calls find them registered.
  static SetInterpolation constant("MI_UseConstantInterpolation", TDoubleKeyframe::Constant);
  static SetInterpolation linear("MI_UseLinearInterpolation", TDoubleKeyframe::Linear);
  static SetInterpolation speedInOut("MI_UseSpeedInOutInterpolation", TDoubleKeyframe::SpeedInOut);
  static SetInterpolation easeInOut("MI_UseEaseInOutInterpolation", TDoubleKeyframe::EaseInOut);
  static SetInterpolation easeInOutPct("MI_UseEaseInOutPctInterpolation", TDoubleKeyframe::EaseInOutPercentage);
  static SetInterpolation exponential("MI_UseExponentialInterpolation", TDoubleKeyframe::Exponential);
  static SetInterpolation expression("MI_UseExpressionInterpolation", TDoubleKeyframe::Expression);
  static SetInterpolation file("MI_UseFileInterpolation", TDoubleKeyframe::File);
  static ResetArrowCommand resetArrow;
  static SetConstantSpeedCommand constantSpeed;
  static SetAccelerationCommand acceleration;
  static SetDecelerationCommand deceleration;
}
