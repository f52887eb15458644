#include "tstageobject.h"

#include "stage.h"
#include "tstageobjectspline.h"
#include "tstageobjecttree.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

bool isIntegral(double frame) { return frame == std::floor(frame); }

bool hasSkeletonKeys(const PlasticSkeletonDeformationKeyframe &key) {
  if (key.m_skelIdKeyframe.m_isKeyframe) return true;
  for (const auto &entry : key.m_vertexKeyframes)
    for (const TDoubleKeyframe &k : entry.second.m_keyframes)
      if (k.m_isKeyframe) return true;
  return false;
}

// The same key with every entry placed at the frame.
PlasticSkeletonDeformationKeyframe skeletonKeyAt(PlasticSkeletonDeformationKeyframe key,
                                                 int frame) {
  key.m_skelIdKeyframe.m_frame = frame;
  for (auto &entry : key.m_vertexKeyframes)
    for (TDoubleKeyframe &k : entry.second.m_keyframes) k.m_frame = frame;
  return key;
}

}  // namespace

const char *TStageObject::channelName(int channel) {
  static const char *const names[T_ChannelCount] = {
      "angle", "x", "y", "z", "so", "scalex", "scaley", "scale", "path", "shearx", "sheary"};
  return names[channel];
}

double TStageObject::channelDefault(int channel) {
  switch (channel) {
  case T_ScaleX:
  case T_ScaleY:
  case T_Scale:
    return 1;
  default:
    return 0;
  }
}

const char *TStageObject::channelMeasureName(int channel) {
  switch (channel) {
  case T_X:
    return "length.x";
  case T_Y:
    return "length.y";
  case T_ScaleX:
  case T_ScaleY:
  case T_Scale:
    return "percentage";
  default:
    return "";
  }
}

TStageObject::TStageObject() : TStageObject(nullptr, TStageObjectId::NoneId) {}

TStageObject::TStageObject(TStageObjectTree *tree, const TStageObjectId &id)
    : m_tree(tree), m_id(id) {
  for (int c = 0; c < T_ChannelCount; ++c) {
    m_channels[c] = new TDoubleParam(channelDefault(c));
    m_channels[c]->setName(channelName(c));
    m_channels[c]->setMeasureName(channelMeasureName(c));
  }
  if (id.isCamera()) m_camera.reset(new TCamera());
}

TStageObject::~TStageObject() {
  if (m_parent) m_parent->removeChild(this);
  for (TStageObject *child : m_children) child->m_parent = nullptr;
  if (m_spline) m_spline->release();
}

void TStageObject::setId(const TStageObjectId &id) {
  m_id = id;
  if (id.isCamera() && !m_camera) m_camera.reset(new TCamera());
}

std::string TStageObject::getName() const { return m_name.empty() ? m_id.toString() : m_name; }

std::string TStageObject::getFullName() const {
  if (m_id.isColumn() && !m_name.empty()) return m_name + " (" + m_id.toString() + ")";
  return getName();
}

TStageObjectId TStageObject::getParent() const {
  return m_parent ? m_parent->m_id : TStageObjectId::NoneId;
}

bool TStageObject::setParent(const TStageObjectId &parentId) {
  if (parentId.isNone()) {
    detachFromParent();
    return true;
  }
  if (!m_tree || parentId == m_id) return false;
  TStageObject *parent = m_tree->getStageObject(parentId, true);
  if (!parent || parent == this || parent->isAncestor(this)) return false;
  if (parent == m_parent) return true;
  detachFromParent();
  m_parent = parent;
  parent->m_children.push_back(this);
  return true;
}

void TStageObject::detachFromParent() {
  if (!m_parent) return;
  m_parent->removeChild(this);
  m_parent = nullptr;
}

bool TStageObject::isAncestor(const TStageObject *object) const {
  for (const TStageObject *p = m_parent; p; p = p->m_parent)
    if (p == object) return true;
  return false;
}

TDoubleParam *TStageObject::getParam(Channel channel) const {
  if (channel < 0 || channel >= T_ChannelCount) return nullptr;
  return m_channels[channel].getPointer();
}

void TStageObject::setGrammar(const TExpressionGrammar *grammar) {
  for (TDoubleParamP &channel : m_channels) channel->setGrammar(grammar);
}

double TStageObject::cycledFrame(double frame) const {
  if (!m_cycleEnabled) return frame;
  int r0, r1;
  if (!getKeyframeRange(r0, r1) || r1 <= r0 || frame <= r1) return frame;
  return r0 + std::fmod(frame - r0, double(r1 - r0));
}

double TStageObject::getParamValue(Channel channel, double frame) const {
  const TDoubleParam *param = getParam(channel);
  return param ? param->getValue(cycledFrame(frame)) : 0;
}

TPointD TStageObject::getCenter(double) const { return m_center; }

void TStageObject::setCenter(double frame, const TPointD &center) {
  setCenter(frame, center, m_center, true);
}

void TStageObject::setCenter(double frame, const TPointD &center, const TPointD &oldCenter,
                             bool keepPlacement) {
  if (keepPlacement) {
    // Rotating, shearing and scaling about c moves a point by (I - M) c, so
    // a new pivot needs the offset to take up (M - I) (new - old).
    TAffine local = getLocalPlacement(frame);
    TPointD d     = center - oldCenter;
    m_offset += TPointD((local.a11 - 1) * d.x + local.a12 * d.y,
                        local.a21 * d.x + (local.a22 - 1) * d.y);
  }
  m_center = center;
}

void TStageObject::getCenterAndOffset(TPointD &center, TPointD &offset) const {
  center = m_center;
  offset = m_offset;
}

void TStageObject::setCenterAndOffset(const TPointD &center, const TPointD &offset) {
  m_center = center;
  m_offset = offset;
}

// --- keyframes -------------------------------------------------------------

namespace {

std::set<int> keyRows(const TDoubleParamP *channels, const PlasticSkeletonDeformationP &sd) {
  // Each curve is sorted: merging them keeps this linear in the keys.
  std::vector<int> rows, curve, merged;
  auto addCurve = [&](const TDoubleParam &param) {
    curve.clear();
    for (int i = 0; i < param.getKeyframeCount(); ++i) {
      const double f = param.keyframeIndexToFrame(i);
      if (isIntegral(f)) curve.push_back(int(f));
    }
    merged.clear();
    std::set_union(rows.begin(), rows.end(), curve.begin(), curve.end(),
                   std::back_inserter(merged));
    rows.swap(merged);
  };
  for (int c = 0; c < TStageObject::T_ChannelCount; ++c) addCurve(*channels[c]);
  if (sd) addCurve(*sd->skeletonIdsParam());
  return std::set<int>(rows.begin(), rows.end());
}

// The curves that make keys: the channels and the skeleton's ids.
template <class F>
void forEachKeyCurve(const TDoubleParamP *channels, const PlasticSkeletonDeformationP &sd, F f) {
  for (int c = 0; c < TStageObject::T_ChannelCount; ++c) f(*channels[c]);
  if (sd) f(*sd->skeletonIdsParam());
}

// The nearest key row at or before row (INT_MIN when none), and at or after
// it (INT_MAX when none), found by search in each curve: without gathering
// every key, as keyRows does.
int keyRowAtOrBefore(const TDoubleParamP *channels, const PlasticSkeletonDeformationP &sd,
                     int row) {
  int best = INT_MIN;
  forEachKeyCurve(channels, sd, [&](const TDoubleParam &param) {
    int i = param.getPrevKeyframe(row + 0.5);
    while (i >= 0 && !isIntegral(param.keyframeIndexToFrame(i))) --i;
    if (i >= 0) best = std::max(best, int(param.keyframeIndexToFrame(i)));
  });
  return best;
}

int keyRowAtOrAfter(const TDoubleParamP *channels, const PlasticSkeletonDeformationP &sd,
                    int row) {
  int best = INT_MAX;
  forEachKeyCurve(channels, sd, [&](const TDoubleParam &param) {
    int i = param.getNextKeyframe(row - 0.5);
    while (i >= 0 && i < param.getKeyframeCount() && !isIntegral(param.keyframeIndexToFrame(i)))
      ++i;
    if (i >= 0 && i < param.getKeyframeCount())
      best = std::min(best, int(param.keyframeIndexToFrame(i)));
  });
  return best;
}

}  // namespace

bool TStageObject::isKeyframe(int frame) const {
  for (const TDoubleParamP &param : m_channels)
    if (param->isKeyframe(frame)) return true;
  return m_skeletonDeformation && m_skeletonDeformation->isKeyframe(frame);
}

bool TStageObject::isFullKeyframe(int frame) const {
  for (const TDoubleParamP &param : m_channels)
    if (!param->isKeyframe(frame)) return false;
  return true;
}

TStageObject::Keyframe TStageObject::getKeyframe(int frame) const {
  Keyframe key;
  for (int c = 0; c < T_ChannelCount; ++c) {
    const TDoubleParam *param = m_channels[c].getPointer();
    if (param->isKeyframe(frame))
      key.m_channels[c] = param->getKeyframeAt(frame);
    else
      key.m_channels[c] = TDoubleKeyframe(frame, param->getValue(frame));
  }
  if (m_skeletonDeformation)
    key.m_skeletonKeyframe = m_skeletonDeformation->getKeyframe(frame);
  else
    key.m_skeletonKeyframe.m_skelIdKeyframe.m_frame = frame;
  key.m_isKeyframe = isKeyframe(frame);
  if (key.m_isKeyframe) {
    auto it = m_eases.find(frame);
    if (it != m_eases.end()) key.m_easeIn = it->second.first, key.m_easeOut = it->second.second;
  }
  return key;
}

void TStageObject::setChannelKey(Channel channel, int frame, TDoubleKeyframe key,
                                 const Keyframe &record) {
  key.m_frame      = frame;
  key.m_isKeyframe = true;
  // Ease segments take their ease lengths from the object's key.
  if (key.m_type == TDoubleKeyframe::EaseInOut) key.m_speedOut = TPointD(record.m_easeOut, 0);
  if (key.m_prevType == TDoubleKeyframe::EaseInOut) key.m_speedIn = TPointD(-record.m_easeIn, 0);
  m_channels[channel]->setKeyframe(key);
}

void TStageObject::setKeyframeWithoutUndo(int frame, const Keyframe &record) {
  bool anyChannel = false;
  for (const TDoubleKeyframe &k : record.m_channels) anyChannel = anyChannel || k.m_isKeyframe;
  bool skeleton = hasSkeletonKeys(record.m_skeletonKeyframe);
  bool allChannels = !anyChannel && !skeleton;

  for (int c = 0; c < T_ChannelCount; ++c) {
    if (allChannels || record.m_channels[c].m_isKeyframe)
      setChannelKey(Channel(c), frame, record.m_channels[c], record);
    else
      m_channels[c]->deleteKeyframe(frame);
  }
  if (m_skeletonDeformation) m_skeletonDeformation->deleteKeyframe(frame);
  if (skeleton) {
    if (!m_skeletonDeformation) m_skeletonDeformation = new PlasticSkeletonDeformation();
    m_skeletonDeformation->setKeyframe(skeletonKeyAt(record.m_skeletonKeyframe, frame));
  }
  m_eases[frame] = std::make_pair(record.m_easeIn, record.m_easeOut);
}

void TStageObject::setKeyframeWithoutUndo(int frame) {
  for (TDoubleParamP &param : m_channels) {
    if (param->isKeyframe(frame)) continue;
    TDoubleKeyframe key(frame, param->getValue(frame));
    // A key set inside a segment keeps the segment's kind of motion.
    int prev = param->getPrevKeyframe(frame);
    if (prev >= 0) key.m_type = param->getKeyframe(prev).m_type;
    param->setKeyframe(key);
  }
  m_eases.emplace(frame, std::make_pair(0.0, 0.0));
}

void TStageObject::removeKeyframeWithoutUndo(int frame) {
  for (TDoubleParamP &param : m_channels) param->deleteKeyframe(frame);
  if (m_skeletonDeformation) m_skeletonDeformation->deleteKeyframe(frame);
  m_eases.erase(frame);
}

bool TStageObject::moveKeyframe(int dst, int src) {
  if (dst == src) return isKeyframe(src);
  // A key that passes no other key slides where it stands in every curve;
  // the general move takes it out and puts it back, shifting the curves.
  // Each curve is searched once for both rows: drags move thousands of keys.
  const bool skeletonAtSrc = m_skeletonDeformation && m_skeletonDeformation->isKeyframe(src);
  bool keyAtSrc = skeletonAtSrc, keyAtDst = false, slides = true;
  bool channelKeyed[T_ChannelCount];
  for (int c = 0; c < T_ChannelCount; ++c) {
    const TDoubleParam::SlideFacts facts = m_channels[c]->slideFacts(src, dst);
    channelKeyed[c] = facts.m_keyAtFrom;
    keyAtSrc = keyAtSrc || facts.m_keyAtFrom;
    keyAtDst = keyAtDst || facts.m_keyAtTo;
    slides   = slides && (!facts.m_keyAtFrom || facts.m_slides);
  }
  if (!keyAtSrc) return false;
  keyAtDst = keyAtDst || (m_skeletonDeformation && m_skeletonDeformation->isKeyframe(dst));
  slides   = slides && dst >= 0 && !keyAtDst && !skeletonAtSrc;
  if (!slides) return moveKeyframes(std::set<int>{src}, dst - src);
  for (int c = 0; c < T_ChannelCount; ++c)
    if (channelKeyed[c]) m_channels[c]->slideKeyframe(src, dst);
  auto eases = m_eases.find(src);
  if (eases != m_eases.end()) {
    const std::pair<double, double> value = eases->second;
    m_eases.erase(eases);
    m_eases[dst] = value;
  }
  return true;
}

bool TStageObject::moveKeyframes(const std::set<int> &rows, int delta) {
  std::set<int> moving;
  for (int row : rows)
    if (isKeyframe(row)) moving.insert(row);
  if (moving.empty()) return false;
  if (delta == 0) return true;
  for (int row : moving) {
    int dst = row + delta;
    if (dst < 0 || (isKeyframe(dst) && !moving.count(dst))) return false;
  }

  // Take every key out first, so keys moving onto each other's rows never
  // meet.
  struct Taken {
    int row;
    std::vector<TDoubleKeyframe> channels[T_ChannelCount];
    bool hasSkeleton = false;
    PlasticSkeletonDeformationKeyframe skeleton;
    bool hasEases = false;
    std::pair<double, double> eases;
  };
  std::vector<Taken> taken;
  for (int row : moving) {
    Taken t;
    t.row = row;
    for (int c = 0; c < T_ChannelCount; ++c)
      if (m_channels[c]->isKeyframe(row)) t.channels[c].push_back(m_channels[c]->getKeyframeAt(row));
    if (m_skeletonDeformation && m_skeletonDeformation->isKeyframe(row)) {
      t.hasSkeleton = true;
      t.skeleton    = m_skeletonDeformation->getKeyframe(row);
    }
    auto it = m_eases.find(row);
    if (it != m_eases.end()) t.hasEases = true, t.eases = it->second;
    taken.push_back(t);
    removeKeyframeWithoutUndo(row);
  }
  for (Taken &t : taken) {
    int dst = t.row + delta;
    for (int c = 0; c < T_ChannelCount; ++c)
      for (TDoubleKeyframe &k : t.channels[c]) {
        k.m_frame = dst;
        m_channels[c]->setKeyframe(k);
      }
    if (t.hasSkeleton) m_skeletonDeformation->setKeyframe(skeletonKeyAt(t.skeleton, dst));
    if (t.hasEases) m_eases[dst] = t.eases;
  }
  return true;
}

bool TStageObject::shiftKeyframesFrom(int frame, int delta) {
  if (m_skeletonDeformation) return false;
  if (delta == 0) return true;
  for (const TDoubleParamP &param : m_channels) {
    if (!param->canShiftKeyframes(frame, delta)) return false;
    const std::vector<TDoubleKeyframe> &keys = param->getKeyframes();
    auto first = std::lower_bound(keys.begin(), keys.end(), double(frame),
                                  [](const TDoubleKeyframe &k, double f) { return k.m_frame < f; });
    if (first != keys.end() && first->m_frame + delta < 0) return false;
  }
  for (TDoubleParamP &param : m_channels) param->shiftKeyframes(frame, delta);
  // The eases of the moved keys are relinked, not copied.
  std::map<int, std::pair<double, double>> moved;
  for (auto it = m_eases.lower_bound(frame); it != m_eases.end();) {
    auto node = m_eases.extract(it++);
    node.key() += delta;
    moved.insert(moved.end(), std::move(node));
  }
  m_eases.merge(moved);
  return true;
}

void TStageObject::getKeySnapshot(KeySnapshot &snapshot) const {
  for (int c = 0; c < T_ChannelCount; ++c) snapshot.m_channels[c] = m_channels[c]->getKeyframes();
  snapshot.m_eases        = m_eases;
  snapshot.m_cycleEnabled = m_cycleEnabled;
  snapshot.m_center       = m_center;
  snapshot.m_offset       = m_offset;
}

void TStageObject::setKeySnapshot(const KeySnapshot &snapshot) {
  for (int c = 0; c < T_ChannelCount; ++c) m_channels[c]->assignKeyframes(snapshot.m_channels[c]);
  m_eases        = snapshot.m_eases;
  m_cycleEnabled = snapshot.m_cycleEnabled;
  m_center       = snapshot.m_center;
  m_offset       = snapshot.m_offset;
}

void TStageObject::getKeyframes(KeyframeMap &keyframes) const {
  keyframes.clear();
  for (int row : keyRows(m_channels, m_skeletonDeformation)) keyframes[row] = getKeyframe(row);
}

std::set<int> TStageObject::getKeyframeRows() const {
  return keyRows(m_channels, m_skeletonDeformation);
}

bool TStageObject::getKeyframeRange(int &r0, int &r1) const {
  const int first = keyRowAtOrAfter(m_channels, m_skeletonDeformation, INT_MIN + 1);
  if (first == INT_MAX) {
    r0 = 0, r1 = -1;
    return false;
  }
  r0 = first;
  r1 = keyRowAtOrBefore(m_channels, m_skeletonDeformation, INT_MAX - 1);
  return true;
}

bool TStageObject::getKeyframeSpan(int row, int &r0, double &ease0, int &r1,
                                   double &ease1) const {
  const int next = keyRowAtOrAfter(m_channels, m_skeletonDeformation, row + 1);
  const int prev = next == INT_MAX ? INT_MIN : keyRowAtOrBefore(m_channels, m_skeletonDeformation, row);
  if (prev == INT_MIN) {
    r0 = r1 = 0;
    ease0 = ease1 = 0;
    return false;
  }
  r1 = next;
  r0 = prev;
  auto e0 = m_eases.find(r0), e1 = m_eases.find(r1);
  ease0   = e0 != m_eases.end() ? e0->second.second : 0;
  ease1   = e1 != m_eases.end() ? e1->second.first : 0;
  return true;
}

int TStageObject::getPrevKeyframe(int row) const {
  const int prev = keyRowAtOrBefore(m_channels, m_skeletonDeformation, row - 1);
  return prev == INT_MIN ? -1 : prev;
}

int TStageObject::getNextKeyframe(int row) const {
  const int next = keyRowAtOrAfter(m_channels, m_skeletonDeformation, row + 1);
  return next == INT_MAX ? -1 : next;
}

int TStageObject::getClosestKeyframe(double frame) const {
  std::set<int> rows = keyRows(m_channels, m_skeletonDeformation);
  int best           = -1;
  for (int row : rows)
    if (best < 0 || std::abs(row - frame) < std::abs(best - frame)) best = row;
  return best;
}

void TStageObject::updateKeyframes() {
  std::set<int> rows = keyRows(m_channels, m_skeletonDeformation);
  for (auto it = m_eases.begin(); it != m_eases.end();)
    it = rows.count(it->first) ? std::next(it) : m_eases.erase(it);
}

// --- placement -------------------------------------------------------------

TAffine TStageObject::getLocalPlacement(double frame) const {
  double f     = cycledFrame(frame);
  auto value   = [&](Channel c) { return m_channels[c]->getValue(f); };
  double scale = value(T_Scale);
  TPointD c    = m_center * Stage::inch;
  TPointD pos  = TPointD(value(T_X) + m_offset.x, value(T_Y) + m_offset.y) * Stage::inch;
  TAffine shear(1, value(T_ShearX), 0, value(T_ShearY), 1, 0);
  return TTranslation(pos) * TTranslation(c) * TRotation(value(T_Angle)) * shear *
         TScale(value(T_ScaleX) * scale, value(T_ScaleY) * scale) * TTranslation(-c);
}

TAffine TStageObject::getPlacement(double frame) const {
  TAffine local = getLocalPlacement(frame);
  return m_parent ? m_parent->getPlacement(frame) * local : local;
}

double TStageObject::getZ(double frame) const {
  double z = getParamValue(T_Z, frame);
  return m_parent ? m_parent->getZ(frame) + z : z;
}

double TStageObject::getSO(double frame) const { return getParamValue(T_SO, frame); }

double TStageObject::getGlobalNoScaleZ() const {
  return m_parent ? m_parent->getGlobalNoScaleZ() + m_noScaleZ : m_noScaleZ;
}

namespace {
// The camera's distance from the stage plane at z 0.
const double focus = 1000;
}  // namespace

bool TStageObject::perspective(TAffine &out, const TAffine &cameraAff, double cameraZ,
                               const TAffine &objectAff, double objectZ,
                               double objectNoScaleZ) {
  double distance = focus + cameraZ - objectZ;
  if (distance <= 0) {
    out = objectAff;
    return false;
  }
  double s       = (focus + objectNoScaleZ) / distance;
  TPointD centre = cameraAff * TPointD(0, 0);
  out            = TScale(centre, s) * objectAff;
  return true;
}

TAffine TStageObject::perspective(const TAffine &cameraAff, double cameraZ,
                                  const TAffine &objectAff, double objectZ,
                                  double objectNoScaleZ) {
  TAffine out;
  perspective(out, cameraAff, cameraZ, objectAff, objectZ, objectNoScaleZ);
  return out;
}

// --- spline, groups, params ------------------------------------------------

void TStageObject::setSpline(TStageObjectSpline *spline) {
  if (spline == m_spline) return;
  if (spline) spline->addRef();
  if (m_spline) m_spline->release();
  m_spline = spline;
  if (spline && m_tree && !m_tree->containsSpline(spline)) m_tree->insertSpline(spline);
}

TStageObjectParams *TStageObject::getParams() const {
  TStageObjectParams *p = new TStageObjectParams();
  p->m_id               = m_id;
  p->m_parentId         = getParent();
  p->m_name             = m_name;
  p->m_handle           = m_handle;
  p->m_parentHandle     = m_parentHandle;
  for (int c = 0; c < T_ChannelCount; ++c) p->m_channels[c] = new TDoubleParam(*m_channels[c]);
  p->m_center              = m_center;
  p->m_offset              = m_offset;
  p->m_noScaleZ            = m_noScaleZ;
  p->m_cycleEnabled        = m_cycleEnabled;
  p->m_eases               = m_eases;
  p->m_spline              = m_spline;
  p->m_skeletonDeformation = m_skeletonDeformation;
  p->m_hasCamera           = bool(m_camera);
  if (m_camera) p->m_camera = *m_camera;
  return p;
}

void TStageObject::assignParams(const TStageObjectParams *src, bool doParametersClone) {
  if (!src) return;
  m_name         = src->m_name;
  m_handle       = src->m_handle;
  m_parentHandle = src->m_parentHandle;
  for (int c = 0; c < T_ChannelCount; ++c) {
    if (!src->m_channels[c]) continue;
    if (doParametersClone)
      m_channels[c]->copy(*src->m_channels[c]);
    else
      m_channels[c] = src->m_channels[c];
  }
  // Shared channels name things of this object's sheet from now on.
  if (!doParametersClone && m_tree) setGrammar(m_tree->getGrammar());
  m_center              = src->m_center;
  m_offset              = src->m_offset;
  m_noScaleZ            = src->m_noScaleZ;
  m_cycleEnabled        = src->m_cycleEnabled;
  m_eases               = src->m_eases;
  m_skeletonDeformation = src->m_skeletonDeformation;
  setSpline(src->m_spline);
  if (src->m_hasCamera && m_camera) *m_camera = src->m_camera;
  if (m_tree && !src->m_parentId.isNone() && src->m_parentId != m_id) setParent(src->m_parentId);
}
