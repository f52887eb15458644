#pragma once

// Per-level settings: the options a level format rule or the user sets, and
// what the level knows of its images.

#include "tgeometry.h"

#include <vector>

class LevelOptions {
public:
  enum DpiPolicy { DP_ImageDpi = 0, DP_CustomDpi = 2 };

  double m_dpi             = 0;
  int m_subsampling        = 1;
  int m_antialias          = 0;
  DpiPolicy m_dpiPolicy    = DP_ImageDpi;
  bool m_whiteTransp       = false;
  bool m_premultiply       = false;
  bool m_isStopMotionLevel = false;
  double m_colorSpaceGamma = 2.2;
  std::vector<TPointD> m_vanishingPoints;

  bool operator==(const LevelOptions &o) const;
  bool operator!=(const LevelOptions &o) const { return !(*this == o); }
};

class LevelProperties {
  LevelOptions m_options;
  TPointD m_dpi;
  TPointD m_imageDpi;
  TDimension m_imageRes;
  int m_bpp        = 32;
  bool m_hasAlpha  = false;
  bool m_dirtyFlag = false;
  bool m_forbidden = false;

public:
  LevelOptions &options() { return m_options; }
  const LevelOptions &options() const { return m_options; }

  LevelOptions::DpiPolicy getDpiPolicy() const { return m_options.m_dpiPolicy; }
  void setDpiPolicy(LevelOptions::DpiPolicy policy) { m_options.m_dpiPolicy = policy; }
  TPointD getDpi() const { return m_dpi; }
  void setDpi(const TPointD &dpi) { m_dpi = dpi; }
  void setDpi(double dpi) { m_dpi = TPointD(dpi, dpi); }
  TPointD getImageDpi() const { return m_imageDpi; }
  void setImageDpi(const TPointD &dpi) { m_imageDpi = dpi; }
  TDimension getImageRes() const { return m_imageRes; }
  void setImageRes(const TDimension &res) { m_imageRes = res; }
  int getSubsampling() const { return m_options.m_subsampling; }
  void setSubsampling(int subsampling) { m_options.m_subsampling = subsampling; }
  int getBpp() const { return m_bpp; }
  void setBpp(int bpp) { m_bpp = bpp; }
  bool hasAlpha() const { return m_hasAlpha; }
  void setHasAlpha(bool hasAlpha) { m_hasAlpha = hasAlpha; }
  bool whiteTransp() const { return m_options.m_whiteTransp; }
  void setWhiteTransp(bool on) { m_options.m_whiteTransp = on; }
  bool premultiply() const { return m_options.m_premultiply; }
  void setDoPremultiply(bool on) { m_options.m_premultiply = on; }
  bool isStopMotionLevel() const { return m_options.m_isStopMotionLevel; }
  void setIsStopMotion(bool on) { m_options.m_isStopMotionLevel = on; }
  bool getDirtyFlag() const { return m_dirtyFlag; }
  void setDirtyFlag(bool on) { m_dirtyFlag = on; }
  // Set for a level that was not loaded because its file version is unsupported.
  bool isForbidden() const { return m_forbidden; }
  void setIsForbidden(bool on) { m_forbidden = on; }
  std::vector<TPointD> getVanishingPoints() const { return m_options.m_vanishingPoints; }
  void setVanishingPoints(const std::vector<TPointD> &points) {
    m_options.m_vanishingPoints = points;
  }
};
