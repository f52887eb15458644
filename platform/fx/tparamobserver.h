#pragma once

// Who wants to hear of the edits of an animatable parameter.

class TParam;

// One edit of a parameter: the frames it touched, whether keyframes changed
// (rather than the default value only), whether it is an intermediate step
// of a drag (the last step comes with m_dragging false) and whether it is
// the undo or redo of an earlier edit.
class TParamChange {
public:
  TParam *m_param;
  double m_firstAffectedFrame;
  double m_lastAffectedFrame;
  bool m_keyframeChanged;
  bool m_dragging;
  bool m_undoing;

  TParamChange(TParam *param, double firstAffectedFrame, double lastAffectedFrame,
               bool keyframeChanged, bool dragging, bool undoing)
      : m_param(param)
      , m_firstAffectedFrame(firstAffectedFrame)
      , m_lastAffectedFrame(lastAffectedFrame)
      , m_keyframeChanged(keyframeChanged)
      , m_dragging(dragging)
      , m_undoing(undoing) {}
  virtual ~TParamChange() = default;
};

class TParamObserver {
public:
  virtual ~TParamObserver() = default;
  virtual void onChange(const TParamChange &change) = 0;
  // The parameter is being destroyed: it tells nothing more and must not be
  // used afterwards (its observers forget it here).
  virtual void onParamDestroyed(TParam *param) {}
};
