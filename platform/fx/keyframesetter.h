#pragma once

// Edits one keyframe of an animatable double. With undo on, what the setter
// changed becomes one record of the history when the setter goes away, so a
// caller that changes several things of the key makes a single step.

#include "tdoubleparam.h"
#include "tdoublekeyframe.h"

class KeyframeSetter {
public:
  // An index that is not one of the parameter's keyframes leaves the setter
  // with nothing to edit: its setters then change nothing.
  KeyframeSetter(TDoubleParam *param, int kIndex, bool enableUndo = true);
  ~KeyframeSetter();

  KeyframeSetter(const KeyframeSetter &)            = delete;
  KeyframeSetter &operator=(const KeyframeSetter &) = delete;

  bool hasKeyframe() const { return m_hasKeyframe; }

  // The segment after the key shows a new value every step frames; a step
  // below 1 is refused.
  void setStep(int step);
  // The segment after the key follows the expression (an Expression key).
  // Each setter that changes the key tells the parameter's observers at once
  // (undo and redo tell them again); one that changes nothing records nothing.
  void setExpression(const std::string &text);
  // The segment after the key follows the shape of the curve the expression
  // names, shifted by offset (a SimilarShape key).
  void setSimilarShape(const std::string &text, double offset);

private:
  TDoubleParamP m_param;
  bool m_hasKeyframe;
  bool m_enableUndo;
  bool m_changed = false;
  TDoubleKeyframe m_old;
  TDoubleKeyframe m_keyframe;

  void apply();
};
