#include "tdoubleparam.h"

#include "curvedatafile.h"
#include "texpression.h"
#include "tparamobserver.h"

#include "tmessagerepository.h"

#include "tstream.h"
#include "tunit.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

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

// The failures already told, per curve: a failing segment fails again at
// every frame.
std::mutex &reportedMutex() {
  static std::mutex mutex;
  return mutex;
}
std::map<const TDoubleParam *, std::set<std::string>> &reportedFailures() {
  static std::map<const TDoubleParam *, std::set<std::string>> failures;
  return failures;
}
std::atomic<bool> anyReported(false);

}  // namespace

TDoubleParam::TDoubleParam(double defaultValue) : m_defaultValue(defaultValue) {}

TDoubleParam::TDoubleParam(const TDoubleParam &src)
    : TParam(src)
    , m_defaultValue(src.m_defaultValue)
    , m_keyframes(src.m_keyframes)
    , m_measureName(src.m_measureName)
    , m_grammar(src.m_grammar) {}

TDoubleParam::~TDoubleParam() {
  // A later curve at the same address tells its own failures.
  if (anyReported) {
    std::lock_guard<std::mutex> lock(reportedMutex());
    reportedFailures().erase(this);
  }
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

namespace {

// A key copied over another; the texts only when either has some: most keys
// have none, and a drag puts thousands of keys back at every step.
void assignKeyframe(TDoubleKeyframe &dst, const TDoubleKeyframe &src) {
  if (!dst.m_expressionText.empty() || !src.m_expressionText.empty() ||
      !dst.m_unitName.empty() || !src.m_unitName.empty() ||
      !dst.m_fileParams.m_path.isEmpty() || !src.m_fileParams.m_path.isEmpty()) {
    dst = src;
    return;
  }
  dst.m_type                     = src.m_type;
  dst.m_prevType                 = src.m_prevType;
  dst.m_frame                    = src.m_frame;
  dst.m_value                    = src.m_value;
  dst.m_isKeyframe               = src.m_isKeyframe;
  dst.m_step                     = src.m_step;
  dst.m_speedIn                  = src.m_speedIn;
  dst.m_speedOut                 = src.m_speedOut;
  dst.m_linkedHandles            = src.m_linkedHandles;
  dst.m_fileParams.m_fieldIndex  = src.m_fileParams.m_fieldIndex;
  dst.m_similarShapeOffset       = src.m_similarShapeOffset;
}

}  // namespace

void TDoubleParam::assignKeyframes(const std::vector<TDoubleKeyframe> &keyframes) {
  if (m_keyframes.size() > keyframes.size()) m_keyframes.resize(keyframes.size());
  for (size_t i = 0; i < m_keyframes.size(); ++i) assignKeyframe(m_keyframes[i], keyframes[i]);
  m_keyframes.insert(m_keyframes.end(), keyframes.begin() + m_keyframes.size(), keyframes.end());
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
  auto it = std::lower_bound(m_keyframes.begin(), m_keyframes.end(), from, doubleKeyBefore);
  if (it == m_keyframes.end() || it->m_frame != from) return false;
  if (!((it == m_keyframes.begin() || std::prev(it)->m_frame < to) &&
        (std::next(it) == m_keyframes.end() || std::next(it)->m_frame > to)))
    return false;
  it->m_frame = to;
  notifyWholeEdit(true);
  return true;
}

TDoubleParam::SlideFacts TDoubleParam::slideFacts(double from, double to) const {
  SlideFacts facts;
  auto it = std::lower_bound(m_keyframes.begin(), m_keyframes.end(), from, doubleKeyBefore);
  facts.m_keyAtFrom = it != m_keyframes.end() && it->m_frame == from;
  if (facts.m_keyAtFrom) {
    // Between its neighbours the key meets none: there is no key at to.
    facts.m_slides = (it == m_keyframes.begin() || std::prev(it)->m_frame < to) &&
                     (std::next(it) == m_keyframes.end() || std::next(it)->m_frame > to);
    facts.m_keyAtTo = !facts.m_slides && isKeyframe(to);
  } else
    facts.m_keyAtTo = isKeyframe(to);
  return facts;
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
double speedValue(const TDoubleKeyframe &k0, const TDoubleKeyframe &k1, double v0, double v1,
                  double f) {
  double len = k1.m_frame - k0.m_frame;
  TPointD h0 = k0.m_speedOut, h1 = k1.m_speedIn;
  if (h0.x < 0) h0 = TPointD(0, 0);
  if (h1.x > 0) h1 = TPointD(0, 0);
  // Scale each handle down along its direction when it leaves the segment.
  if (h0.x > len) h0 = h0 * (len / h0.x);
  if (-h1.x > len) h1 = h1 * (len / -h1.x);
  double x0 = k0.m_frame, x1 = x0 + h0.x, x2 = k1.m_frame + h1.x, x3 = k1.m_frame;
  double y0 = v0, y1 = y0 + h0.y, y2 = v1 + h1.y, y3 = v1;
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

namespace {

// Segments whose values do not come from the keys at their ends.
bool isFreeSegment(int type) {
  return type == TDoubleKeyframe::Expression || type == TDoubleKeyframe::File;
}

// Curves whose computed segments are being evaluated on this thread, the
// outermost first: meeting one of them again closes a circle.
thread_local std::vector<const TDoubleParam *> computingCurves;

// Thrown by the curve that closes a circle, caught by its own evaluation
// further out: the curves in between give no value of their own.
struct CurveCircle {
  const TDoubleParam *m_curve;
};

// Chains of curves longer than this are cut: the stack stays small.
const size_t maxComputingDepth = 64;


// The unit the values of a computed key are given in: the one the key names
// when its curve's measure has it, else the one the measure shows.
const TUnit *keyUnit(const TMeasure *measure, const TDoubleKeyframe &key, bool fromFile) {
  if (!measure) return nullptr;
  if (!key.m_unitName.empty())
    if (const TUnit *unit = measure->getUnit(QString::fromStdString(key.m_unitName).toStdWString()))
      return unit;
  // Data files hold what the curve export writes: the measure's own unit.
  return fromFile ? nullptr : measure->getCurrentUnit();
}

}  // namespace

double TDoubleParam::getValue(double frame) const {
  const int count = int(m_keyframes.size());
  if (count == 0) return m_defaultValue;
  // No frame at all reads as the first key: no segment lies after it.
  if (std::isnan(frame)) frame = m_keyframes.front().m_frame;
  if (frame <= m_keyframes.front().m_frame) return count > 1 ? startValue(0) : m_keyframes[0].m_value;
  if (frame >= m_keyframes.back().m_frame)
    return count > 1 ? endValue(count - 1) : m_keyframes.back().m_value;
  const int i              = getPrevKeyframe(frame);
  const TDoubleKeyframe &a = m_keyframes[size_t(i)];
  // A step holds each computed value for that many frames.
  if (a.m_step > 1) {
    double f = a.m_frame + std::floor((frame - a.m_frame) / a.m_step) * a.m_step;
    if (f != frame) return getValue(f);
  }
  return segmentValue(i, frame);
}

double TDoubleParam::startValue(int index) const {
  const TDoubleKeyframe &k = m_keyframes[size_t(index)];
  if (isFreeSegment(k.m_type) && index + 1 < int(m_keyframes.size()))
    return computedValue(index, k.m_frame);
  if (index > 0 && isFreeSegment(m_keyframes[size_t(index - 1)].m_type))
    return computedValue(index - 1, k.m_frame);
  return k.m_value;
}

double TDoubleParam::endValue(int index) const {
  const TDoubleKeyframe &k = m_keyframes[size_t(index)];
  if (index > 0 && isFreeSegment(m_keyframes[size_t(index - 1)].m_type))
    return computedValue(index - 1, k.m_frame);
  if (isFreeSegment(k.m_type) && index + 1 < int(m_keyframes.size()))
    return computedValue(index, k.m_frame);
  return k.m_value;
}

double TDoubleParam::segmentValue(int index, double frame) const {
  const TDoubleKeyframe &a = m_keyframes[size_t(index)];
  const TDoubleKeyframe &b = m_keyframes[size_t(index + 1)];
  if (isFreeSegment(a.m_type) || a.m_type == TDoubleKeyframe::SimilarShape)
    return computedValue(index, frame);
  const double v0 = startValue(index);
  if (frame == a.m_frame) return v0;
  const double v1 = endValue(index + 1);
  double len = b.m_frame - a.m_frame, t = frame - a.m_frame;
  double lerp = v0 + (v1 - v0) * t / len;
  switch (a.m_type) {
  case TDoubleKeyframe::Constant:
    return v0;
  case TDoubleKeyframe::SpeedInOut:
    return speedValue(a, b, v0, v1, frame);
  // Ease lengths are the handles' horizontal sizes, whichever way the
  // ease-in handle points.
  case TDoubleKeyframe::EaseInOut:
    return v0 + (v1 - v0) * easeProgress(t, len, std::abs(a.m_speedOut.x), std::abs(b.m_speedIn.x));
  case TDoubleKeyframe::EaseInOutPercentage:
    return v0 + (v1 - v0) * easeProgress(t, len, std::abs(a.m_speedOut.x) * len / 100,
                                         std::abs(b.m_speedIn.x) * len / 100);
  case TDoubleKeyframe::Exponential:
    // Only defined between values of the same sign, neither zero.
    if (v0 * v1 > 0) return v0 * std::pow(v1 / v0, t / len);
    return lerp;
  default:
    return lerp;
  }
}

double TDoubleParam::computedValue(int index, double frame) const {
  const TDoubleKeyframe &a = m_keyframes[size_t(index)];
  // A similar-shape segment's ends, read before this curve counts as busy:
  // they may come from the free segments beside it.
  double v0 = 0, v1 = 0;
  if (a.m_type == TDoubleKeyframe::SimilarShape)
    v0 = startValue(index), v1 = endValue(index + 1);
  std::vector<const TDoubleParam *> &computing = computingCurves;
  if (std::find(computing.begin(), computing.end(), this) != computing.end())
    throw CurveCircle{this};
  if (computing.size() >= maxComputingDepth) {
    reportFailure(a, frame, "It reads a chain of too many curves.");
    return a.m_value;
  }
  computing.push_back(this);
  struct Leave {
    std::vector<const TDoubleParam *> &m_computing;
    ~Leave() { m_computing.pop_back(); }
  } leave{computing};

  std::string why;
  try {
    const TMeasure *measure = getMeasure();
    double value            = 0;
    switch (a.m_type) {
    case TDoubleKeyframe::Expression:
      if (calculateExpression(a.m_expressionText, m_grammar, frame, value, why)) {
        const TUnit *unit = keyUnit(measure, a, false);
        return unit ? unit->convertFrom(value) : value;
      }
      break;
    case TDoubleKeyframe::File:
      if (CurveDataFile::value(a.m_fileParams.m_path, a.m_fileParams.m_fieldIndex, frame, value,
                               why)) {
        const TUnit *unit = keyUnit(measure, a, true);
        return unit ? unit->convertFrom(value) : value;
      }
      break;
    case TDoubleKeyframe::SimilarShape: {
      // The reference curve's course between the ends, stretched to run
      // from this key's value to the next one's.
      const TDoubleKeyframe &b = m_keyframes[size_t(index + 1)];
      const double offset      = a.m_similarShapeOffset;
      double r0 = 0, r1 = 0, r = 0;
      if (calculateExpression(a.m_expressionText, m_grammar, a.m_frame + offset, r0, why) &&
          calculateExpression(a.m_expressionText, m_grammar, b.m_frame + offset, r1, why) &&
          calculateExpression(a.m_expressionText, m_grammar, frame + offset, r, why)) {
        const TUnit *unit = keyUnit(measure, a, false);
        if (unit) r0 = unit->convertFrom(r0), r1 = unit->convertFrom(r1), r = unit->convertFrom(r);
        // A reference that ends where it starts lends its course unscaled.
        if (std::abs(r1 - r0) < 1e-12) return v0 + (r - r0) + (v1 - v0) * (frame - a.m_frame) /
                                                                   (b.m_frame - a.m_frame);
        return v0 + (r - r0) * (v1 - v0) / (r1 - r0);
      }
      break;
    }
    default:
      break;
    }
  } catch (const CurveCircle &circle) {
    if (circle.m_curve != this) throw;
    why = "It reads itself through the curves it refers to.";
  }
  reportFailure(a, frame, why);
  return a.m_value;
}

void TDoubleParam::reportFailure(const TDoubleKeyframe &key, double frame,
                                 const std::string &why) const {
  const std::string text = key.m_type == TDoubleKeyframe::File
                               ? key.m_fileParams.m_path.getQString().toStdString()
                               : key.m_expressionText;
  {
    std::lock_guard<std::mutex> lock(reportedMutex());
    // Once per key and text: the next failing frame says nothing new.
    if (!reportedFailures()[this].insert(std::to_string(key.m_frame) + '\n' + text).second)
      return;
    anyReported = true;
  }
  const QString what =
      key.m_type == TDoubleKeyframe::File ? QString("data file") : QString("expression");
  TMessageRepository::instance()->post(
      TMessageRepository::Warning,
      QString("The curve \"%1\" cannot compute its %2 \"%3\" at frame %4 and keeps the value "
              "of its key at frame %5. %6")
          .arg(QString::fromStdString(getName()), what, QString::fromStdString(text))
          .arg(frame + 1)
          .arg(key.m_frame + 1)
          .arg(QString::fromStdString(why)));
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
