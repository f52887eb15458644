#pragma once

// The settings of one render, copied by value into every render request.

#include "tgeometry.h"
#include "traster.h"
#include "trasterfxrenderdata.h"

#include <memory>
#include <string>
#include <vector>

class QOffscreenSurface;

class TRenderSettings {
public:
  enum ResampleQuality {
    HighResampleQuality                = 1,
    ImprovedResampleQuality            = 2,
    StandardResampleQuality            = 3,
    Triangle_FilterResampleQuality     = 4,
    Mitchell_FilterResampleQuality     = 5,
    Cubic5_FilterResampleQuality       = 6,
    Cubic75_FilterResampleQuality      = 7,
    Cubic1_FilterResampleQuality       = 8,
    Hann2_FilterResampleQuality        = 9,
    Hann3_FilterResampleQuality        = 10,
    Hamming2_FilterResampleQuality     = 11,
    Hamming3_FilterResampleQuality     = 12,
    Lanczos2_FilterResampleQuality     = 13,
    Lanczos3_FilterResampleQuality     = 14,
    Gauss_FilterResampleQuality        = 15,
    ClosestPixel_FilterResampleQuality = 16,
    Bilinear_FilterResampleQuality     = 17
  };

  enum FieldPrevalence { NoField = 0, EvenField = 1, OddField = 2 };

  TAffine m_affine;
  std::vector<TRasterFxRenderDataP> m_data;
  TRasterP m_mark;
  double m_gamma;
  double m_timeStretchFrom, m_timeStretchTo;
  double m_stereoscopicShift;
  int m_bpp;
  bool m_linearColorSpace;
  int m_maxTileSize;  // -1: no limit
  int m_shrinkX, m_shrinkY;
  ResampleQuality m_quality;
  FieldPrevalence m_fieldPrevalence;
  bool m_stereoscopic;
  bool m_isSwatch;
  bool m_userCachable;
  bool m_applyShrinkToViewer;
  bool m_getFullSizeBBox;
  TRectD m_cameraBox;
  int *m_isCanceled;  // set by the caller to cancel; not owned
  std::shared_ptr<QOffscreenSurface> m_offScreenSurface;
  double m_colorSpaceGamma;
  bool m_applyMask;
  bool m_invertedMask;
  bool m_useMaskBox;
  bool m_plasticMask;
  bool m_isAlphaLockMask;
  int m_lastFrame;

  TRenderSettings();
  ~TRenderSettings();
  TRenderSettings(const TRenderSettings &) = default;
  TRenderSettings &operator=(const TRenderSettings &) = default;

  // Equal when they would render the same pixels: the cancel flag and the GPU
  // surface are the caller's plumbing and are not compared; the mark and the
  // data entries compare by identity.
  bool operator==(const TRenderSettings &rs) const;
  bool operator!=(const TRenderSettings &rs) const { return !(*this == rs); }

  // A description of everything operator== compares but the mark raster,
  // usable as a cache key.
  std::string toString() const;
};
