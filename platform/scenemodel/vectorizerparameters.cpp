#include "vectorizerparameters.h"

#include "vectorizercore.h"

#include <algorithm>
#include <cmath>

PERSIST_IDENTIFIER(VectorizerParameters, "vectorizerParameters")

namespace {

int clampInt(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

}  // namespace

CenterlineConfiguration VectorizerParameters::getCenterlineConfiguration(double t) const {
  t = std::max(0.0, std::min(t, 1.0));
  CenterlineConfiguration c;
  c.m_outline       = false;
  c.m_threshold     = clampInt(m_cThreshold, 1, 10) * 25;
  c.m_leaveUnpainted = !m_cPaintFill;
  c.m_alignBoundaryStrokesDirection = m_cAlignBoundaryStrokesDirection;
  c.m_despeckling    = m_cDespeckling;
  c.m_maxThickness   = std::max(0, m_cMaxThickness);
  c.m_penalty        = 10 - clampInt(m_cAccuracy, 1, 10);
  c.m_thicknessRatio = m_cThicknessRatioFirst * (1 - t) + m_cThicknessRatioLast * t;
  c.m_makeFrame      = m_cMakeFrame;
  c.m_naaSource      = m_cNaaSource;
  return c;
}

NewOutlineConfiguration VectorizerParameters::getOutlineConfiguration(double t) const {
  (void)t;  // outlines do not change along the range
  NewOutlineConfiguration c;
  c.m_threshold      = clampInt(m_oToneThreshold, 0, 255);
  c.m_leaveUnpainted = !m_oPaintFill;
  c.m_alignBoundaryStrokesDirection = m_oAlignBoundaryStrokesDirection;
  c.m_adherenceTol     = m_oAdherence * 0.01;
  c.m_angleTol         = m_oAngle / 180.0;
  c.m_relativeTol      = m_oRelative * 0.01;
  // Accuracy 10 follows the pixel steps within a quarter pixel, 0 smooths
  // them away by up to three pixels; each step multiplies the drift alike.
  c.m_mergeTol = 0.25 * std::pow(12.0, (10 - clampInt(m_oAccuracy, 0, 10)) / 10.0);
  c.m_despeckling      = m_oDespeckling;
  c.m_maxColors        = m_oMaxColors;
  c.m_transparentColor = m_oTransparentColor;
  c.m_toneTol          = c.m_threshold;
  return c;
}

void VectorizerParameters::saveData(TOStream &os) {
  os.child("centerline") << m_cThreshold << m_cAccuracy << m_cDespeckling << m_cMaxThickness
                         << m_cThicknessRatioFirst << m_cThicknessRatioLast << int(m_cMakeFrame)
                         << int(m_cPaintFill) << int(m_cAlignBoundaryStrokesDirection)
                         << int(m_cNaaSource);
  os.child("outline") << m_oDespeckling << m_oAccuracy << m_oAdherence << m_oAngle << m_oRelative
                      << m_oMaxColors << m_oToneThreshold << int(m_oPaintFill)
                      << int(m_oAlignBoundaryStrokesDirection);
  os.child("transparentColor") << m_oTransparentColor;
  os.child("visibility") << m_visibilityBits;
  os.child("mode") << int(m_isOutline);
}

void VectorizerParameters::loadData(TIStream &is) {
  std::string tag;
  while (is.matchTag(tag)) {
    if (tag == "centerline") {
      int frame = 0, fill = 0, align = 0, naa = 0;
      is >> m_cThreshold >> m_cAccuracy >> m_cDespeckling >> m_cMaxThickness >>
          m_cThicknessRatioFirst >> m_cThicknessRatioLast >> frame >> fill >> align >> naa;
      m_cThreshold    = clampInt(m_cThreshold, 1, 10);
      m_cAccuracy     = clampInt(m_cAccuracy, 1, 10);
      m_cDespeckling  = clampInt(m_cDespeckling, 1, 10);
      m_cMaxThickness = std::max(0, m_cMaxThickness);
      m_cThicknessRatioFirst = std::max(0.0, std::min(m_cThicknessRatioFirst, 100.0));
      m_cThicknessRatioLast  = std::max(0.0, std::min(m_cThicknessRatioLast, 100.0));
      m_cMakeFrame = frame != 0, m_cPaintFill = fill != 0;
      m_cAlignBoundaryStrokesDirection = align != 0, m_cNaaSource = naa != 0;
    } else if (tag == "outline") {
      int fill = 0, align = 0;
      is >> m_oDespeckling >> m_oAccuracy >> m_oAdherence >> m_oAngle >> m_oRelative >>
          m_oMaxColors >> m_oToneThreshold >> fill >> align;
      m_oDespeckling   = clampInt(m_oDespeckling, 0, 10);
      m_oAccuracy      = clampInt(m_oAccuracy, 0, 10);
      m_oAdherence     = clampInt(m_oAdherence, 0, 100);
      m_oAngle         = clampInt(m_oAngle, 0, 180);
      m_oRelative      = clampInt(m_oRelative, 0, 100);
      m_oMaxColors     = clampInt(m_oMaxColors, 1, 256);
      m_oToneThreshold = clampInt(m_oToneThreshold, 0, 255);
      m_oPaintFill = fill != 0, m_oAlignBoundaryStrokesDirection = align != 0;
    } else if (tag == "transparentColor") {
      is >> m_oTransparentColor;
    } else if (tag == "visibility") {
      is >> m_visibilityBits;
    } else if (tag == "mode") {
      int outline = 0;
      is >> outline;
      m_isOutline = outline != 0;
    }
    is.closeChild();
  }
}
