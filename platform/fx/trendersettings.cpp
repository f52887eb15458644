#include "trendersettings.h"

#include <sstream>

TRenderSettings::TRenderSettings()
    : m_gamma(1.0)
    , m_timeStretchFrom(25.0)
    , m_timeStretchTo(25.0)
    , m_stereoscopicShift(0.05)
    , m_bpp(32)
    , m_linearColorSpace(false)
    , m_maxTileSize(-1)
    , m_shrinkX(1)
    , m_shrinkY(1)
    , m_quality(StandardResampleQuality)
    , m_fieldPrevalence(NoField)
    , m_stereoscopic(false)
    , m_isSwatch(false)
    , m_userCachable(true)
    , m_applyShrinkToViewer(false)
    , m_getFullSizeBBox(false)
    , m_isCanceled(nullptr)
    , m_colorSpaceGamma(2.2)
    , m_applyMask(false)
    , m_invertedMask(false)
    , m_useMaskBox(false)
    , m_plasticMask(false)
    , m_isAlphaLockMask(false)
    , m_lastFrame(0) {}

TRenderSettings::~TRenderSettings() = default;

bool TRenderSettings::operator==(const TRenderSettings &rs) const {
  return m_affine == rs.m_affine && m_data == rs.m_data && m_mark == rs.m_mark &&
         m_gamma == rs.m_gamma && m_timeStretchFrom == rs.m_timeStretchFrom &&
         m_timeStretchTo == rs.m_timeStretchTo &&
         m_stereoscopicShift == rs.m_stereoscopicShift && m_bpp == rs.m_bpp &&
         m_linearColorSpace == rs.m_linearColorSpace && m_maxTileSize == rs.m_maxTileSize &&
         m_shrinkX == rs.m_shrinkX && m_shrinkY == rs.m_shrinkY && m_quality == rs.m_quality &&
         m_fieldPrevalence == rs.m_fieldPrevalence && m_stereoscopic == rs.m_stereoscopic &&
         m_isSwatch == rs.m_isSwatch && m_userCachable == rs.m_userCachable &&
         m_applyShrinkToViewer == rs.m_applyShrinkToViewer &&
         m_getFullSizeBBox == rs.m_getFullSizeBBox && m_cameraBox == rs.m_cameraBox &&
         m_colorSpaceGamma == rs.m_colorSpaceGamma && m_applyMask == rs.m_applyMask &&
         m_invertedMask == rs.m_invertedMask && m_useMaskBox == rs.m_useMaskBox &&
         m_plasticMask == rs.m_plasticMask && m_isAlphaLockMask == rs.m_isAlphaLockMask &&
         m_lastFrame == rs.m_lastFrame;
}

std::string TRenderSettings::toString() const {
  std::ostringstream ss;
  ss.precision(17);
  ss << m_affine.a11 << "," << m_affine.a12 << "," << m_affine.a13 << "," << m_affine.a21 << ","
     << m_affine.a22 << "," << m_affine.a23;
  ss << ";" << m_gamma << ";" << m_timeStretchFrom << "," << m_timeStretchTo << ";"
     << m_stereoscopicShift << ";" << m_bpp << ";" << m_linearColorSpace << ";"
     << m_maxTileSize << ";" << m_shrinkX << "," << m_shrinkY << ";" << int(m_quality) << ";"
     << int(m_fieldPrevalence) << ";" << m_stereoscopic << m_isSwatch << m_userCachable
     << m_applyShrinkToViewer << m_getFullSizeBBox << ";" << m_cameraBox.x0 << ","
     << m_cameraBox.y0 << "," << m_cameraBox.x1 << "," << m_cameraBox.y1 << ";"
     << m_colorSpaceGamma << ";" << m_applyMask << m_invertedMask << m_useMaskBox
     << m_plasticMask << m_isAlphaLockMask << ";" << m_lastFrame;
  for (const TRasterFxRenderDataP &data : m_data) ss << ";" << (data ? data->toString() : "");
  return ss.str();
}
