#pragma once

// A listener of a render: receives its rasters as they are made. The
// renderer calls its ports on the GUI thread. Every notification that a
// port does not override does nothing.

#include "texception.h"
#include "traster.h"
#include "trendersettings.h"

#include <vector>

class TRenderPort {
public:
  // One raster of a render: the frames it stands for, the settings it was
  // made with, and the result (m_rasA; m_rasB is the second eye of a
  // stereoscopic render).
  struct RenderData {
    std::vector<double> m_frames;
    TRenderSettings m_info;
    TRasterP m_rasA, m_rasB;
    unsigned long m_renderId = 0;
  };

  TRenderPort() = default;
  virtual ~TRenderPort() = default;

  virtual void onRenderRasterStarted(const RenderData &data) {}
  virtual void onRenderRasterCompleted(const RenderData &data) {}
  virtual void onRenderFailure(const RenderData &data, TException &e) {}
  // The whole render ended; isCanceled when it was stopped first.
  virtual void onRenderFinished(bool isCanceled = false) {}
};
