#pragma once

// A motion path objects can follow. The path is kept as its control points
// (stage units); the interpolation stroke is the list of points of its cubic
// pieces, consecutive pieces sharing their end points.

#include "tgeometry.h"
#include "tsmartpointer.h"
#include "tstageobjectid.h"

#include <string>
#include <vector>

class TStageObjectSpline final : public TSmartObject {
  int m_id = -1;  // -1 until a tree gives it one
  std::string m_name;
  std::vector<TPointD> m_stroke;
  std::vector<TPointD> m_interpolationStroke;
  bool m_active    = false;
  int m_colorIndex = 0;
  int m_steps      = 40;
  int m_width      = 1;
  int m_currentStep = 0;
  bool m_isPlaying  = false;

public:
  TStageObjectSpline();
  ~TStageObjectSpline() override;

  TStageObjectSpline(const TStageObjectSpline &)            = delete;
  TStageObjectSpline &operator=(const TStageObjectSpline &) = delete;

  // A new spline with the same path and settings and no id.
  TStageObjectSpline *clone() const;

  int getId() const { return m_id; }
  void setId(int id) { m_id = id; }
  TStageObjectId getStageObjectId() const { return TStageObjectId::SplineId(m_id); }

  // Its own name, or "Path" followed by its id plus one.
  std::string getName() const;
  void setName(const std::string &name) { m_name = name; }

  const std::vector<TPointD> &getStroke() const { return m_stroke; }
  void setStroke(const std::vector<TPointD> &points) { m_stroke = points; }
  const std::vector<TPointD> &getInterpolationStroke() const { return m_interpolationStroke; }
  void setInterpolationStroke(const std::vector<TPointD> &points) {
    m_interpolationStroke = points;
  }

  bool getActive() const { return m_active; }
  void setActive(bool on) { m_active = on; }
  // 0 to 10; out-of-range values are clamped.
  int getColor() const { return m_colorIndex; }
  void setColor(int index);
  int getSteps() const { return m_steps; }
  void setSteps(int steps) { m_steps = steps < 1 ? 1 : steps; }
  int getWidth() const { return m_width; }
  void setWidth(int width) { m_width = width < 1 ? 1 : width; }
  int getCurrentStep() const { return m_currentStep; }
  void setCurrentStep(int step) { m_currentStep = step; }
  bool getIsPlaying() const { return m_isPlaying; }
  void setIsPlaying(bool on) { m_isPlaying = on; }
};

typedef TSmartPointerT<TStageObjectSpline> TStageObjectSplineP;
