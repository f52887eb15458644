#pragma once

// An animatable double: a default value and keyframes in ascending frame
// order. Between two keyframes the value follows the segment type of the
// first; before the first and after the last it holds their values.
//
// Expression and file segments compute their own values: the keys around
// them take the values the segments reach there, so a neighbouring segment
// joins them without a jump. A similar-shape segment runs from its key's
// value to the next key's along the shape of the curve its expression names.
// A segment that cannot be computed (a text that does not parse, a reference
// to a curve that does not exist, curves that refer to each other in a
// circle, a file that cannot be read) holds the value its key had, and says
// why once to the message centre.

#include "tdoublekeyframe.h"
#include "tparam.h"

#include <set>
#include <vector>

class TIStream;
class TMeasure;
class TOStream;
class TExpressionGrammar;
class TParamChange;
class TParamObserver;

class TDoubleParam final : public TParam {
  double m_defaultValue;
  std::vector<TDoubleKeyframe> m_keyframes;
  std::string m_measureName;
  const TExpressionGrammar *m_grammar = nullptr;  // not owned
  std::set<TParamObserver *> m_observers;          // not owned, not copied

public:
  explicit TDoubleParam(double defaultValue = 0);
  TDoubleParam(const TDoubleParam &src);
  ~TDoubleParam() override;

  // Takes the other parameter's default value and keyframes (not its name).
  void copy(const TDoubleParam &src);
  TParam *clone() const override { return new TDoubleParam(*this); }
  void assignValues(const TParam *src) override;

  // The names its expressions resolve against; null for none. The grammar
  // outlives the parameter (its xsheet's stage object tree owns it).
  const TExpressionGrammar *getGrammar() const { return m_grammar; }
  void setGrammar(const TExpressionGrammar *grammar) { m_grammar = grammar; }

  // Observers hear of every edit, and of the parameter's end. Each editing
  // call below tells them once, after the edit, with m_keyframeChanged true
  // unless only the default value changed (setDefaultValue); a call that
  // finds nothing to do (no key at the frame, a refused slide or shift)
  // tells nothing.
  void addObserver(TParamObserver *observer) { m_observers.insert(observer); }
  void removeObserver(TParamObserver *observer) { m_observers.erase(observer); }
  const std::set<TParamObserver *> &getObservers() const { return m_observers; }
  void notify(const TParamChange &change);

  // The measure the values are kept in (a name of TMeasureManager); empty
  // for plain numbers. getMeasure is null for an empty or unknown name.
  void setMeasureName(const std::string &name) { m_measureName = name; }
  const std::string &getMeasureName() const { return m_measureName; }
  TMeasure *getMeasure() const;

  double getDefaultValue() const { return m_defaultValue; }
  void setDefaultValue(double value);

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
  // Moves the keyframe at from to the frame to when no other keyframe lies
  // between them (or at to); false, changing nothing, otherwise.
  bool slideKeyframe(double from, double to);
  bool canSlideKeyframe(double from, double to) const;
  // What a slide of the key at from to to would meet, found with one search
  // where the curve has the key: whether there is a key at from, at to, and
  // whether the key at from passes no other on its way.
  struct SlideFacts {
    bool m_keyAtFrom = false, m_keyAtTo = false, m_slides = false;
  };
  SlideFacts slideFacts(double from, double to) const;
  // Moves every keyframe at or after fromFrame by delta, in place (their
  // order stays). False, changing nothing, when the first would land on or
  // before the keyframe that stays in front of it.
  bool shiftKeyframes(double fromFrame, double delta);
  bool canShiftKeyframes(double fromFrame, double delta) const;
  void setKeyframes(const std::vector<TDoubleKeyframe> &keyframes);
  // All the keyframes in frame order, as stored; assignKeyframes takes such a
  // list back unchanged (it must come from getKeyframes).
  const std::vector<TDoubleKeyframe> &getKeyframes() const { return m_keyframes; }
  void assignKeyframes(const std::vector<TDoubleKeyframe> &keyframes);
  void clearKeyframes();

  // Index of the last keyframe at or before the frame (-1 when none), and of
  // the first one after it (-1 when none).
  int getPrevKeyframe(double frame) const;
  int getNextKeyframe(double frame) const;
  // Index of the keyframe nearest to the frame, -1 when there is none.
  int getClosestKeyframe(double frame) const;

  // The value at a possibly fractional frame. Any thread may ask while no
  // one edits the curve or the curves its expressions read.
  double getValue(double frame) const;
  // Keys the frame with the value: replaces the value of a keyframe there,
  // or adds one whose segment type is that of the segment it splits.
  void setValue(double frame, double value);

  // The default value and every keyframe, as children of the current element.
  void saveData(TOStream &os) const;
  // Reads what saveData wrote up to the end of the current element and then
  // takes it all at once: a damaged curve throws TException and leaves the
  // parameter untouched.
  void loadData(TIStream &is);

private:
  // The value of the segment that starts at keyframe index, at the frame.
  double segmentValue(int index, double frame) const;
  double startValue(int index) const;
  double endValue(int index) const;
  double computedValue(int index, double frame) const;
  void reportFailure(const TDoubleKeyframe &key, double frame, const std::string &why) const;

  void updatePrevTypes();
  // Tells the observers of an edit of the frames first..last.
  void notifyEdit(double first, double last, bool keyframeChanged);
  void notifyWholeEdit(bool keyframeChanged);
};

class TDoubleParamP final : public TDerivedSmartPointerT<TDoubleParam, TParam> {
public:
  TDoubleParamP() = default;
  TDoubleParamP(TDoubleParam *param) : DerivedSmartPointer(param) {}
  TDoubleParamP(const TParamP &param) : DerivedSmartPointer(param) {}
};
