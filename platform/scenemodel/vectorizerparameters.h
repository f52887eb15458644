#pragma once

// The scene's Convert to Vectors settings: one set for centerline tracing,
// one for outlines, and which of the two is in use.

#include "tpixel.h"
#include "tstream.h"

class CenterlineConfiguration;
class NewOutlineConfiguration;

class VectorizerParameters final : public TPersist {
  PERSIST_DECLARATION(VectorizerParameters)

  // Centerline: ink threshold and accuracy 1-10, specks up to this size
  // dropped, widest line kept, thickness at the first and last frame (%).
  int m_cThreshold    = 8;
  int m_cAccuracy     = 9;
  int m_cDespeckling  = 10;
  int m_cMaxThickness = 200;
  double m_cThicknessRatioFirst = 100.0;
  double m_cThicknessRatioLast  = 100.0;
  bool m_cMakeFrame                     = false;
  bool m_cPaintFill                     = false;
  bool m_cAlignBoundaryStrokesDirection = false;
  bool m_cNaaSource                     = false;

  // Outline: despeckling and accuracy 0-10, corner tolerances, colours of
  // full-colour pictures, tone threshold of colour-mapped ones (0-255).
  int m_oDespeckling  = 10;
  int m_oAccuracy     = 5;
  int m_oAdherence    = 50;
  int m_oAngle        = 45;
  int m_oRelative     = 25;
  int m_oMaxColors    = 50;
  int m_oToneThreshold = 128;
  TPixel32 m_oTransparentColor = TPixel32::White;
  bool m_oPaintFill                     = true;
  bool m_oAlignBoundaryStrokesDirection = false;

  // Which rows the settings dialog shows, one bit per row.
  int m_visibilityBits = -1;
  bool m_isOutline     = false;

  // The configuration for a frame at t in [0, 1] of the converted range.
  CenterlineConfiguration getCenterlineConfiguration(double t) const;
  NewOutlineConfiguration getOutlineConfiguration(double t) const;

  void saveData(TOStream &os) override;
  // Unknown elements are passed over; values out of range are clamped.
  void loadData(TIStream &is) override;
};
