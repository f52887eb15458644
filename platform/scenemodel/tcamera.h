#pragma once

// A camera's frame: its size in inches and its resolution in pixels, whose
// ratio is the dpi. The frame is centred on the stage origin; one inch is
// Stage::inch stage units.

#include "tgeometry.h"

class TCamera {
  TDimensionD m_size;
  TDimension m_res;
  bool m_xPrevalence;

public:
  // Integer camera pixels; x1 and y1 are the last pixels inside. Empty when
  // no sub-camera is set.
  TRect m_interestRect;

  // 1920x1080 pixels over 16x9 inches, the standard dpi.
  TCamera();

  TDimensionD getSize() const { return m_size; }
  // With preserveDpi the resolution follows the new size at the current dpi
  // (the horizontal dpi when widthPrevails or the camera's x-prevalence,
  // the vertical one otherwise); without it the dpi follows.
  void setSize(const TDimensionD &size, bool preserveDpi = false, bool widthPrevails = false);
  TDimension getRes() const { return m_res; }
  void setRes(const TDimension &res);
  // When true the horizontal size fixes the dpi.
  bool isXPrevalence() const { return m_xPrevalence; }
  void setXPrevalence(bool on) { m_xPrevalence = on; }
  // Pixels per inch, in each direction; 0 along a side with no size.
  TPointD getDpi() const;
  double getAspectRatio() const { return m_size.ly > 0 ? m_size.lx / m_size.ly : 1; }

  void setInterestRect(const TRect &rect) { m_interestRect = rect; }
  TRect getInterestRect() const { return m_interestRect; }
  // The interest rectangle on the stage; the whole frame when none is set.
  TRectD getInterestStageRect() const;
  // The frame on the stage, centred on the origin.
  TRectD getStageRect() const;
  // Stage units to camera pixels (origin at the frame's lower-left corner),
  // and back.
  TAffine getStageToCameraRef() const;
  TAffine getCameraToStageRef() const;

  bool operator==(const TCamera &c) const {
    return m_size == c.m_size && m_res == c.m_res && m_xPrevalence == c.m_xPrevalence &&
           m_interestRect == c.m_interestRect;
  }
  bool operator!=(const TCamera &c) const { return !(*this == c); }
};

// Camera pixels to stage units, about the frame's centre.
TAffine getDpiAffine(const TCamera *camera);
