#include "levelproperties.h"

bool LevelOptions::operator==(const LevelOptions &o) const {
  return m_dpi == o.m_dpi && m_subsampling == o.m_subsampling && m_antialias == o.m_antialias &&
         m_dpiPolicy == o.m_dpiPolicy && m_whiteTransp == o.m_whiteTransp &&
         m_premultiply == o.m_premultiply && m_isStopMotionLevel == o.m_isStopMotionLevel &&
         m_colorSpaceGamma == o.m_colorSpaceGamma && m_vanishingPoints == o.m_vanishingPoints;
}
