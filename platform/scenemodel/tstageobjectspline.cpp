#include "tstageobjectspline.h"

#include <algorithm>

TStageObjectSpline::TStageObjectSpline() = default;

TStageObjectSpline::~TStageObjectSpline() = default;

TStageObjectSpline *TStageObjectSpline::clone() const {
  TStageObjectSpline *spline    = new TStageObjectSpline();
  spline->m_name                = m_name;
  spline->m_stroke              = m_stroke;
  spline->m_interpolationStroke = m_interpolationStroke;
  spline->m_active              = m_active;
  spline->m_colorIndex          = m_colorIndex;
  spline->m_steps               = m_steps;
  spline->m_width               = m_width;
  spline->m_currentStep         = m_currentStep;
  spline->m_isPlaying           = m_isPlaying;
  return spline;
}

std::string TStageObjectSpline::getName() const {
  if (!m_name.empty()) return m_name;
  return "Path" + std::to_string(m_id + 1);
}

void TStageObjectSpline::setColor(int index) { m_colorIndex = std::clamp(index, 0, 10); }
