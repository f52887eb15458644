#include "tcamera.h"

#include "stage.h"

#include <cmath>

TCamera::TCamera()
    : m_size(1920 / Stage::standardDpi, 1080 / Stage::standardDpi)
    , m_res(1920, 1080)
    , m_xPrevalence(true) {}

void TCamera::setSize(const TDimensionD &size, bool preserveDpi, bool widthPrevails) {
  if (preserveDpi) {
    TPointD dpi = getDpi();
    double d    = (widthPrevails || m_xPrevalence) ? dpi.x : dpi.y;
    if (d <= 0) d = dpi.x > 0 ? dpi.x : dpi.y;
    if (d > 0)
      m_res = TDimension(std::max(1, int(std::lround(size.lx * d))),
                         std::max(1, int(std::lround(size.ly * d))));
  }
  m_size = size;
}

void TCamera::setRes(const TDimension &res) {
  m_res = res;
  // A sub-camera larger than the frame would render outside it.
  if (!m_interestRect.isEmpty()) m_interestRect *= TRect(res);
}

TPointD TCamera::getDpi() const {
  return TPointD(m_size.lx > 0 ? m_res.lx / m_size.lx : 0,
                 m_size.ly > 0 ? m_res.ly / m_size.ly : 0);
}

TRectD TCamera::getStageRect() const {
  double w = m_size.lx * Stage::inch, h = m_size.ly * Stage::inch;
  return TRectD(-0.5 * w, -0.5 * h, 0.5 * w, 0.5 * h);
}

TAffine TCamera::getStageToCameraRef() const {
  TPointD dpi = getDpi();
  double sx = dpi.x / Stage::inch, sy = dpi.y / Stage::inch;
  return TTranslation(0.5 * m_res.lx, 0.5 * m_res.ly) * TScale(sx, sy);
}

TAffine TCamera::getCameraToStageRef() const { return getStageToCameraRef().inv(); }

TRectD TCamera::getInterestStageRect() const {
  if (m_interestRect.isEmpty()) return getStageRect();
  const TRect &r = m_interestRect;
  return getCameraToStageRef() * TRectD(r.x0, r.y0, r.x1 + 1, r.y1 + 1);
}

TAffine getDpiAffine(const TCamera *camera) {
  if (!camera) return TAffine();
  TPointD dpi = camera->getDpi();
  return TScale(dpi.x > 0 ? Stage::inch / dpi.x : 1, dpi.y > 0 ? Stage::inch / dpi.y : 1);
}
