#include "tdoubleparam.h"

#include "tparamobserver.h"

#include "tstream.h"
#include "tunit.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <limits>

namespace {

// After one keyframe was set or removed at index, only the keyframe there
// and the one after it can have a new previous segment type.
// Searches by frame alone: a whole keyframe made to compare with would cost
// more than the search.
bool doubleKeyBefore(const TDoubleKeyframe &k, double frame) { return k.m_frame < frame; }
bool doubleKeyAfter(double frame, const TDoubleKeyframe &k) { return frame < k.m_frame; }

void refreshDoubleKeyPrevTypes(std::vector<TDoubleKeyframe> &keyframes, int index) {
  const int last = std::min(index + 1, int(keyframes.size()) - 1);
  for (int i = index; i <= last; ++i)
    keyframes[i].m_prevType = i > 0 ? keyframes[i - 1].m_type : TDoubleKeyframe::None;
}

}  // namespace

TDoubleParam::TDoubleParam(double defaultValue) : m_defaultValue(defaultValue) {}

TDoubleParam::TDoubleParam(const TDoubleParam &src)
    : TParam(src)
    , m_defaultValue(src.m_defaultValue)
    , m_keyframes(src.m_keyframes)
    , m_measureName(src.m_measureName)
    , m_grammar(src.m_grammar) {}

TDoubleParam::~TDoubleParam() {
  // An observer may stop observing while it hears of the end.
  const std::set<TParamObserver *> observers = m_observers;
  for (TParamObserver *observer : observers) observer->onParamDestroyed(this);
}

void TDoubleParam::assignValues(const TParam *src) {
  if (const TDoubleParam *param = dynamic_cast<const TDoubleParam *>(src)) copy(*param);
}

void TDoubleParam::notify(const TParamChange &change) {
  const std::set<TParamObserver *> observers = m_observers;
  for (TParamObserver *observer : observers)
    if (m_observers.count(observer)) observer->onChange(change);
}

void TDoubleParam::notifyEdit(double first, double last, bool keyframeChanged) {
  if (m_observers.empty()) return;
  notify(TParamChange(this, first, last, keyframeChanged, false, false));
}

void TDoubleParam::notifyWholeEdit(bool keyframeChanged) {
  notifyEdit(std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(),
             keyframeChanged);
}

void TDoubleParam::copy(const TDoubleParam &src) {
  if (&src == this) return;
  m_defaultValue = src.m_defaultValue;
  m_keyframes    = src.m_keyframes;
  notifyWholeEdit(true);
}

void TDoubleParam::setDefaultValue(double value) {
  m_defaultValue = value;
  notifyWholeEdit(false);
}

void TDoubleParam::assignKeyframes(const std::vector<TDoubleKeyframe> &keyframes) {
  m_keyframes = keyframes;
  notifyWholeEdit(true);
}

void TDoubleParam::clearKeyframes() {
  if (m_keyframes.empty()) return;
  m_keyframes.clear();
  notifyWholeEdit(true);
}

TMeasure *TDoubleParam::getMeasure() const {
  return m_measureName.empty() ? nullptr : TMeasureManager::instance()->get(m_measureName);
}

bool TDoubleParam::isKeyframe(double frame) const {
  auto it = std::lower_bound(m_keyframes.begin(), m_keyframes.end(), frame, doubleKeyBefore);
  return it != m_keyframes.end() && it->m_frame == frame;
}

TDoubleKeyframe TDoubleParam::getKeyframeAt(double frame) const {
  auto it = std::lower_bound(m_keyframes.begin(), m_keyframes.end(), frame, doubleKeyBefore);
  if (it != m_keyframes.end() && it->m_frame == frame) return *it;
  return TDoubleKeyframe(frame, m_defaultValue);
}

void TDoubleParam::setKeyframe(const TDoubleKeyframe &keyframe) {
  auto it = std::lower_bound(m_keyframes.begin(), m_keyframes.end(), keyframe.m_frame, doubleKeyBefore);
  if (it != m_keyframes.end() && it->m_frame == keyframe.m_frame)
    *it = keyframe;
  else
    it = m_keyframes.insert(it, keyframe);
  it->m_isKeyframe = true;
  const int index  = int(it - m_keyframes.begin());
  refreshDoubleKeyPrevTypes(m_keyframes, index);
  // The segments on both sides of the key change.
  notifyEdit(index > 0 ? m_keyframes[size_t(index - 1)].m_frame : keyframe.m_frame,
             index + 1 < int(m_keyframes.size()) ? m_keyframes[size_t(index + 1)].m_frame
                                                 : keyframe.m_frame,
             true);
}

void TDoubleParam::deleteKeyframe(double frame) {
  auto it = std::lower_bound(m_keyframes.begin(), m_keyframes.end(), frame, doubleKeyBefore);
  if (it != m_keyframes.end() && it->m_frame == frame) {
    const int index = int(it - m_keyframes.begin());
    m_keyframes.erase(it);
    if (index < int(m_keyframes.size())) refreshDoubleKeyPrevTypes(m_keyframes, index);
    notifyEdit(index > 0 ? m_keyframes[size_t(index - 1)].m_frame : frame,
               index < int(m_keyframes.size()) ? m_keyframes[size_t(index)].m_frame : frame, true);
  }
}

bool TDoubleParam::canSlideKeyframe(double from, double to) const {
  auto it = std::lower_bound(m_keyframes.begin(), m_keyframes.end(), from, doubleKeyBefore);
  if (it == m_keyframes.end() || it->m_frame != from) return false;
  return (it == m_keyframes.begin() || std::prev(it)->m_frame < to) &&
         (std::next(it) == m_keyframes.end() || std::next(it)->m_frame > to);
}

bool TDoubleParam::slideKeyframe(double from, double to) {
  if (!canSlideKeyframe(from, to)) return false;
  std::lower_bound(m_keyframes.begin(), m_keyframes.end(), from, doubleKeyBefore)->m_frame = to;
  notifyWholeEdit(true);
  return true;
}

bool TDoubleParam::canShiftKeyframes(double fromFrame, double delta) const {
  auto first = std::lower_bound(m_keyframes.begin(), m_keyframes.end(), fromFrame, doubleKeyBefore);
  return first == m_keyframes.end() || first == m_keyframes.begin() ||
         std::prev(first)->m_frame < first->m_frame + delta;
}

bool TDoubleParam::shiftKeyframes(double fromFrame, double delta) {
  if (!canShiftKeyframes(fromFrame, delta)) return false;
  auto first = std::lower_bound(m_keyframes.begin(), m_keyframes.end(), fromFrame, doubleKeyBefore);
  if (first == m_keyframes.end()) return true;
  for (auto it = first; it != m_keyframes.end(); ++it) it->m_frame += delta;
  notifyWholeEdit(true);
  return true;
}

void TDoubleParam::setKeyframes(const std::vector<TDoubleKeyframe> &keyframes) {
  m_keyframes = keyframes;
  std::stable_sort(m_keyframes.begin(), m_keyframes.end());
  // One keyframe per frame: the last given wins.
  std::vector<TDoubleKeyframe> unique;
  for (const TDoubleKeyframe &k : m_keyframes) {
    if (!unique.empty() && unique.back().m_frame == k.m_frame)
      unique.back() = k;
    else
      unique.push_back(k);
    unique.back().m_isKeyframe = true;
  }
  m_keyframes.swap(unique);
  updatePrevTypes();
  notifyWholeEdit(true);
}

void TDoubleParam::updatePrevTypes() {
  TDoubleKeyframe::Type prev = TDoubleKeyframe::None;
  for (TDoubleKeyframe &k : m_keyframes) {
    k.m_prevType = prev;
    prev         = k.m_type;
  }
}

int TDoubleParam::getPrevKeyframe(double frame) const {
  auto it = std::upper_bound(m_keyframes.begin(), m_keyframes.end(), frame, doubleKeyAfter);
  return int(it - m_keyframes.begin()) - 1;
}

int TDoubleParam::getNextKeyframe(double frame) const {
  auto it = std::upper_bound(m_keyframes.begin(), m_keyframes.end(), frame, doubleKeyAfter);
  return it == m_keyframes.end() ? -1 : int(it - m_keyframes.begin());
}

int TDoubleParam::getClosestKeyframe(double frame) const {
  int prev = getPrevKeyframe(frame), next = getNextKeyframe(frame);
  if (prev < 0) return next;
  if (next < 0) return prev;
  return frame - m_keyframes[prev].m_frame <= m_keyframes[next].m_frame - frame ? prev : next;
}

namespace {

// Position (0..1) along a segment of length len at time t when the speed
// rises linearly for `in` frames, stays flat, then falls for `out` frames.
double easeProgress(double t, double len, double in, double out) {
  in  = std::max(0.0, in);
  out = std::max(0.0, out);
  if (in + out > len) {
    double k = len / (in + out);
    in *= k, out *= k;
  }
  double v = 1.0 / (len - 0.5 * in - 0.5 * out);  // top speed
  if (t < in) return 0.5 * v * t * t / in;
  if (t <= len - out) return v * (0.5 * in + (t - in));
  double r = len - t;
  return 1.0 - 0.5 * v * r * r / out;
}

// The value of a cubic Bezier through (f0, v0) .. (f1, v1) with the given
// handles, at frame f. Handles are kept inside the segment so the curve
// stays a function of the frame.
double speedValue(const TDoubleKeyframe &k0, const TDoubleKeyframe &k1, double f) {
  double len = k1.m_frame - k0.m_frame;
  TPointD h0 = k0.m_speedOut, h1 = k1.m_speedIn;
  if (h0.x < 0) h0 = TPointD(0, 0);
  if (h1.x > 0) h1 = TPointD(0, 0);
  // Scale each handle down along its direction when it leaves the segment.
  if (h0.x > len) h0 = h0 * (len / h0.x);
  if (-h1.x > len) h1 = h1 * (len / -h1.x);
  double x0 = k0.m_frame, x1 = x0 + h0.x, x2 = k1.m_frame + h1.x, x3 = k1.m_frame;
  double y0 = k0.m_value, y1 = y0 + h0.y, y2 = k1.m_value + h1.y, y3 = k1.m_value;
  auto bez = [](double a, double b, double c, double d, double t) {
    double s = 1 - t;
    return s * s * s * a + 3 * s * s * t * b + 3 * s * t * t * c + t * t * t * d;
  };
  // x(t) is non-decreasing with these handles: bisection finds t.
  double lo = 0, hi = 1;
  for (int i = 0; i < 60; ++i) {
    double mid = 0.5 * (lo + hi);
    if (bez(x0, x1, x2, x3, mid) < f)
      lo = mid;
    else
      hi = mid;
  }
  return bez(y0, y1, y2, y3, 0.5 * (lo + hi));
}

}  // namespace

double TDoubleParam::getValue(double frame) const {
  if (m_keyframes.empty()) return m_defaultValue;
  if (frame <= m_keyframes.front().m_frame) return m_keyframes.front().m_value;
  if (frame >= m_keyframes.back().m_frame) return m_keyframes.back().m_value;
  int i                    = getPrevKeyframe(frame);
  const TDoubleKeyframe &a = m_keyframes[i];
  const TDoubleKeyframe &b = m_keyframes[i + 1];
  if (frame == a.m_frame) return a.m_value;
  // A step holds each computed value for that many frames.
  if (a.m_step > 1) {
    double f = a.m_frame + std::floor((frame - a.m_frame) / a.m_step) * a.m_step;
    if (f != frame) return getValue(f);
  }
  double len = b.m_frame - a.m_frame, t = frame - a.m_frame;
  double lerp = a.m_value + (b.m_value - a.m_value) * t / len;
  switch (a.m_type) {
  case TDoubleKeyframe::Constant:
    return a.m_value;
  case TDoubleKeyframe::SpeedInOut:
    return speedValue(a, b, frame);
  // Ease lengths are the handles' horizontal sizes, whichever way the
  // ease-in handle points.
  case TDoubleKeyframe::EaseInOut:
    return a.m_value + (b.m_value - a.m_value) *
                           easeProgress(t, len, std::abs(a.m_speedOut.x), std::abs(b.m_speedIn.x));
  case TDoubleKeyframe::EaseInOutPercentage:
    return a.m_value + (b.m_value - a.m_value) *
                           easeProgress(t, len, std::abs(a.m_speedOut.x) * len / 100,
                                        std::abs(b.m_speedIn.x) * len / 100);
  case TDoubleKeyframe::Exponential:
    // Only defined between values of the same sign, neither zero.
    if (a.m_value * b.m_value > 0)
      return a.m_value * std::pow(b.m_value / a.m_value, t / len);
    return lerp;
  default:
    return lerp;
  }
}

void TDoubleParam::setValue(double frame, double value) {
  auto it = std::lower_bound(m_keyframes.begin(), m_keyframes.end(), frame, doubleKeyBefore);
  if (it != m_keyframes.end() && it->m_frame == frame) {
    it->m_value = value;
    notifyEdit(it != m_keyframes.begin() ? std::prev(it)->m_frame : frame,
               std::next(it) != m_keyframes.end() ? std::next(it)->m_frame : frame, true);
    return;
  }
  TDoubleKeyframe k(frame, value);
  if (it != m_keyframes.begin()) k.m_type = (it - 1)->m_type;
  setKeyframe(k);
}

void TDoubleParam::saveData(TOStream &os) const {
  os.child("default") << m_defaultValue;
  os.openChild("keyframes");
  for (const TDoubleKeyframe &k : m_keyframes) {
    os.openChild("keyframe");
    k.saveData(os);
    os.closeChild();
  }
  os.closeChild();
}

void TDoubleParam::loadData(TIStream &is) {
  double defaultValue = m_defaultValue;
  std::vector<TDoubleKeyframe> keyframes;
  std::string tag;
  while (is.matchTag(tag)) {
    if (tag == "default") {
      is >> defaultValue;
    } else if (tag == "keyframes") {
      while (is.matchTag(tag)) {
        if (tag == "keyframe") {
          TDoubleKeyframe k;
          k.loadData(is);
          keyframes.push_back(k);
        }
        is.closeChild();
      }
    }
    is.closeChild();
  }
  // One notice for the whole curve: setKeyframes tells of both.
  m_defaultValue = defaultValue;
  setKeyframes(keyframes);
}
