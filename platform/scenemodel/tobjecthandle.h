#pragma once

#include "tstageobjectid.h"

#include <QObject>

class TStageObjectSpline;

// The current stage object, and whether its motion path is being edited
// instead of the object itself (spline mode).
class TObjectHandle final : public QObject {
  Q_OBJECT

public:
  explicit TObjectHandle(QObject *parent = nullptr);
  ~TObjectHandle() override;

  TStageObjectId getObjectId() const { return m_objectId; }
  // Another object also leaves spline mode.
  void setObjectId(const TStageObjectId &id);

  bool isSpline() const { return m_isSpline; }
  // objectSwitched follows a change only when notify is true.
  void setIsSpline(bool isSpline, bool notify = true);

  // The path edited in spline mode; not owned.
  TStageObjectSpline *getCurrentSpline() const { return m_currentSpline; }
  void setSplineObject(TStageObjectSpline *spline) { m_currentSpline = spline; }

  void notifyObjectIdSwitched() { emit objectSwitched(); }
  void notifyObjectIdChanged(bool isDragging) { emit objectChanged(isDragging); }
  void notifySplineChanged() { emit splineChanged(); }

signals:
  void objectSwitched();
  // The animation of the current object changed.
  void objectChanged(bool isDragging);
  void splineChanged();

private:
  TStageObjectId m_objectId            = TStageObjectId::NoneId;
  bool m_isSpline                      = false;
  TStageObjectSpline *m_currentSpline = nullptr;
};
